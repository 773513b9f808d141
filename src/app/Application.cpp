/*
 * Builds the editor application and takes it down again. StartApplication reads the settings,
 * creates the main window, creates the editor, error list and toolbox without loading them, and
 * connects every hook. It then logs any hook left unset or set twice, and only after that loads
 * and docks the windows, so the hooks are in place when the windows load. StartedApplication owns
 * the main window, and its destructor clears the hooks after that window is gone. RunApplication
 * puts the mail, USB-bridge and file-dialog services in place around the event loop and unsets
 * them once the application has ended.
 */
#include "app/Application.h"

#include <QApplication>
#include <QAction>
#include <QLocale>
#include <QToolButton>

#include "app/ListWindows.h"
#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Hook.h"
#include "base/Messages.h"
#include "blocks/ui/BlockDialog.h"
#include "comm/CommSettings.h"
#include "comm/ConfigIni.h"
#include "comm/ui/CommErrorDialog.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "comm/ui/TransferDialog.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerState.h"
#include "compiler/ElementNumbering.h"
#include "compiler/ProgramChecks.h"
#include "compiler/ui/ErrorForm.h"
#include "document/FileCommands.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/EditorWiring.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/SplashWindows.h"
#include "frame/WindowFrames.h"
#include "maintenance/ui/ClockWiring.h"
#include "maintenance/ui/frmUpdateFirmware.h"
#include "platform/PlatformServices.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtSerialPort.h"
#include "platform/QtUsbBridges.h"
#include "platform/XdgMail.h"
#include "print/ui/PrintCommands.h"
#include "sim/SimulationState.h"
#include "sim/ui/SimulationWiring.h"
#include "sim/ui/frmDevSimulation.h"
#include "softtext/ui/SoftTextWindow.h"

namespace taleron {
namespace {

// The main window's own commands and the hooks that reach it.
void ConnectMainWindow(frmMain& main) {
    main.SetCommand("mnuFileNew", [] { mnuFileNew_Click(); });
    main.SetCommand("mnuFileOpen", [] { OpenProgram(); });
    main.SetCommand("mnuFileSave", [] { SaveProgram(false); });
    main.SetCommand("mnuFileSaveAs", [] { SaveProgram(true); });
    main.SetCommand("mnuFileSend", [] { SendProgramByMail(); });
    main.SetCommand("mnuEditUndo", [] { UndoEdit(); });
    main.SetCommand("mnuEditRedo", [] { RedoEdit(); });
    frmMain* owner = &main;
    main.SetCommand("mnuOptionCommPort", [owner] { ShowSerialSettings(owner); });

    auto& hooks = Hooks();
    // These lambdas keep a raw pointer to the main window; the StartedApplication destructor
    // clears every hook once that window has been destroyed.
    frmMain* w = &main;
    hooks.SetTitleBar = [w] { w->SetTitleBar(); };
    // The menu items and the toolbar buttons are switched together, so the two always agree.
    UndoHooks().SetUndoRedoEnabled = [w](bool undo, bool redo) {
        w->Item("mnuEditUndo")->setEnabled(undo);
        w->Item("mnuEditRedo")->setEnabled(redo);
        w->Button("Undo")->setEnabled(undo);
        w->Button("Redo")->setEnabled(redo);
    };
}

// The document's resets, the file commands and the checks reach the rest of
// the program.
void ConnectDocument() {
    // Each hook only forwards to a free function, so it holds no state of its own.
    auto& hooks = Hooks();
    hooks.ClearUndoHistory = [] { ClearUndoHistory(); };
    hooks.MarkUsedBlocks = [] { MarkUsedBlocks(); };
    FileHooks().ResetDstSettings = [] { ResetDstSettings(); };
    ConnectSimulationToDocument();
    InitFileCommands();
    InitProgramChecks();
}

// The editor (its load reads the command-line program or starts a new one),
// the error list and the toolbox, created in the main window but not loaded yet.
ChildWindows CreateChildWindows(frmMain& main) {
    // The toolbox takes the main window's frame as its parent and stays hidden until
    // LoadChildWindows shows it.
    ChildWindows w;
    w.editor = new Form1();
    main.AddChildWindow(w.editor);
    main.SetEditorWindow(w.editor);
    w.errors = InstallErrorWindow(main);
    w.toolbox = new Form2(main.Frame());
    w.toolbox->hide();
    return w;
}

// Loads the child windows and docks them: start-up from the editor's load to
// the toolbox's Inputs page.
void LoadChildWindows(frmMain& main, const ChildWindows& w) {
    // The view mode must come from the main window before the editor loads, because the load draws
    // with it.
    Editor().ViewMode = static_cast<SymbolStyle>(main.SymbolStyle());
    w.editor->Form_Load();
    w.toolbox->ApplyModelToSelector();
    main.SetTitleBar();
    main.ArrangeMainWindows();
    w.editor->show();
    main.ArrangeMainWindows();
    w.editor->Pict_contact(0)->setFocus();
    // Selection starts on cell kind 0, at whatever index the editor state already holds.
    Editor().SelectedCellKind = 0;
    w.editor->SelectCell(0, Editor().SelectedCellIndex);
    w.toolbox->show();
    w.toolbox->OpenToolBar();
    main.EnableEditingCommands(true);
    RefreshUndoRedoCommands(true);
}

}  // namespace

// ConnectApplication and HookProblems are separate steps, so a caller can wire everything and then
// list what went wrong.
void ConnectApplication(frmMain& main, const ChildWindows& w) {
    // Every hook from nothing, so that each is counted once.
    ClearAllHooks();
    // ClearAllHooks runs first; without it, a second start in the same process would report every
    // hook as registered twice.
    ConnectMainWindow(main);
    ConnectDocument();
    ConnectPrinting(main);
    ConnectFirmwareUpdate(main);
    ConnectEditor(main, *w.editor);
    ConnectEditorMouse(*w.editor);
    ConnectToolbox(main, *w.toolbox);
    ConnectErrorWindow(main, *w.editor, *w.toolbox, *w.errors);
    ConnectBlockDialogs(main);
    ConnectSimulation(main, *w.editor, *w.toolbox, *w.errors);
    ConnectSoftTextWindows(main);
    ConnectCommErrorDialog();
    ConnectTransfer(main);
    ConnectDeviceClock(main);
    ConnectListWindows(main);
    ConnectDeviceSimulator(main);
    InstallQtDateFormats();
}

// Returns an empty list when the wiring is complete. Otherwise each entry reads "unset: name" or
// "registered twice: name", with "command " put before the names of main-window commands.
std::vector<std::string> HookProblems(const frmMain& main) {
    std::vector<std::string> problems;
    for (const auto& name : UnsetHooks()) problems.push_back("unset: " + name);
    for (const auto& name : HooksRegisteredTwice()) problems.push_back("registered twice: " + name);
    for (const auto& name : main.ItemsWithoutCommand()) problems.push_back("unset: command " + name.toStdString());
    for (const auto& name : main.CommandsRegisteredTwice())
        problems.push_back("registered twice: command " + name.toStdString());
    return problems;
}

StartedApplication::StartedApplication() = default;
StartedApplication::StartedApplication(StartedApplication&&) noexcept = default;

StartedApplication::~StartedApplication() {
    // The main window is destroyed before the hooks are cleared.
    main.reset();
    // The hooks reached the windows that are gone now.
    ClearAllHooks();
}

std::unique_ptr<StartedApplication> StartApplication(const std::string& commandLine, bool showSplash) {
    auto& doc = Program();
    auto& shell = Shell();
    // Under a file-size limit a write that passes it fails and is told,
    // rather than ending the program with the user's work.
    IgnoreFileSizeSignal();
    ResetRunFlags(doc);
    ReadConfigIni();
    shell.StartDate = std::chrono::system_clock::now();
    // 0.5 is formatted in the user's locale and its second character is taken, e.g. "0,5" gives
    // ','. Any result shorter than two characters falls back to '.'.
    const QString half = QLocale().toString(0.5, 'f', 1);
    shell.DecimalSeparator = half.size() >= 2 ? half.at(1).toLatin1() : '.';
    shell.HelpFile = JoinPath(ProgramFolder(), "ZEZADIVIREV.chm");

    KeepFixedWindowsShown();
    auto app = std::make_unique<StartedApplication>();
    app->main = std::make_unique<frmMain>();
    frmMain& main = *app->main;
    // On failure this returns nullptr before any child window exists. The app object is then
    // destroyed, and RunApplication returns 1 without entering the event loop.
    if (!OpenFileFromCommandLine(commandLine)) return nullptr;
    shell.DockedLayout = true;
    // The main window's load: language (the dialog until one was confirmed),
    // position, caption.
    InitLanguage(&main);
    main.RestoreGeometrySettings();
    main.SetTitleBar();
    main.show();
    main.LoadViewMode();
    // The splash is modal: exec blocks until it closes, before the child windows are created.
    if (showSplash) {
        opening_form splash(&main);
        splash.exec();
    }
    app->windows = CreateChildWindows(main);
    ConnectApplication(main, app->windows);
    // Problems are only logged, and start-up carries on.
    for (const auto& problem : HookProblems(main)) qCritical("Taleron start-up: hook %s", problem.c_str());
    LoadChildWindows(main, app->windows);
    return app;
}

int RunApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Taleron");
    QApplication::setOrganizationName("Taleron");
    InstallPlatformServices();
    XdgMail mail;
    SetMailService(&mail);
    QtUsbBridges bridges;
    SetUsbBridgeFinder(&bridges);

    int result = 1;
    // Only the first argument is used; with none, an empty command line is passed.
    if (auto started = StartApplication(argc > 1 ? argv[1] : "", true)) {
        QtFileDialogs dialogs(started->main.get());
        SetFileDialogs(&dialogs);
        result = app.exec();
        // Resetting here takes down the windows and hooks while the services are still set; they
        // are unset and the undo manager is ended only afterwards.
        started.reset();
    }
    SetFileDialogs(nullptr);
    SetMailService(nullptr);
    SetUsbBridgeFinder(nullptr);
    EndUndoManager();
    return result;
}

}  // namespace taleron
