#include "app/Application.h"

#include <QApplication>
#include <QAction>
#include <QLocale>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/SplashWindows.h"
#include "base/AppPaths.h"
#include "base/Messages.h"
#include "compiler/ProgramChecks.h"
#include "compiler/ui/ErrorForm.h"
#include "document/FileCommands.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "editor/UndoRedo.h"
#include "platform/QtFileDialogs.h"
#include "platform/XdgMail.h"

namespace taleron {

// Connects the main window's commands to the subsystems that carry them out.
void ConnectMainWindow(frmMain& main) {
    main.SetCommand("mnuFileNew", [] { mnuFileNew_Click(); });
    main.SetCommand("mnuFileOpen", [] { OpenProgram(); });
    main.SetCommand("mnuFileSave", [] { SaveProgram(false); });
    main.SetCommand("mnuFileSaveAs", [] { SaveProgram(true); });
    main.SetCommand("mnuFileSend", [] { SendProgramByMail(); });
    main.SetCommand("mnuEditUndo", [] { UndoEdit(); });
    main.SetCommand("mnuEditRedo", [] { RedoEdit(); });
    main.SaveProgram = [] { return SaveProgram(false) == kSaveDone; };
    main.ReleaseProgram = [] { ReleaseProgramFile(Program().ProgramPath); };
    main.RefreshUndoRedoCommands = [](bool on) { RefreshUndoRedoCommands(on); };

    auto& hooks = Hooks();
    frmMain* w = &main;
    hooks.SetTitleBar = [w] { w->SetTitleBar(); };
    hooks.ClearUndoHistory = [] { ClearUndoHistory(); };
    FileHooks().ResetDstSettings = [] { ResetDstSettings(); };
    UndoHooks().SetUndoRedoEnabled = [w](bool undo, bool redo) {
        w->Item("mnuEditUndo")->setEnabled(undo);
        w->Item("mnuEditRedo")->setEnabled(redo);
        w->Button("Undo")->setEnabled(undo);
        w->Button("Redo")->setEnabled(redo);
    };
}

int RunApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Taleron");
    QApplication::setOrganizationName("Taleron");

    auto& doc = Program();
    auto& shell = Shell();
    ResetRunFlags(doc);
    shell.StartDate = std::chrono::system_clock::now();
    const QString half = QLocale().toString(0.5, 'f', 1);
    shell.DecimalSeparator = half.size() >= 2 ? half.at(1).toLatin1() : '.';
    shell.HelpFile = JoinPath(ProgramFolder(), "ZEZADIVIREV.chm");
    InitFileCommands();

    frmMain main;
    QtFileDialogs dialogs(&main);
    SetFileDialogs(&dialogs);
    XdgMail mail;
    SetMailService(&mail);
    ConnectMainWindow(main);
    InitProgramChecks();
    InstallErrorWindow(main);
    if (!OpenFileFromCommandLine(argc > 1 ? argv[1] : "")) return 1;
    shell.DockedLayout = true;
    main.RestoreGeometrySettings();
    main.SetTitleBar();
    main.show();
    main.LoadViewMode();
    {
        opening_form splash(&main);
        splash.exec();
    }
    LoadStartupProgram(doc);
    main.SetTitleBar();
    main.ArrangeMainWindows();
    main.EnableEditingCommands(true);
    RefreshUndoRedoCommands(true);
    int result = app.exec();
    SetFileDialogs(nullptr);
    SetMailService(nullptr);
    EndUndoManager();
    return result;
}

}  // namespace taleron
