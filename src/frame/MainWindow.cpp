/*
 * Builds the main window: its menu bar, toolbar and status bar, and the dispatch of every menu and
 * toolbar command. Each menu item is a QAction registered in items under its object name. A click
 * calls RunCommand with that name, which runs the function stored for it in commands. Some
 * functions are stored here in BuildMenus; others are added from outside through SetCommand.
 * Toolbar buttons are kept in buttons by key and run the command of the menu item they mirror.
 * Other code reaches the single window through MainForm. It switches command states around
 * simulation runs, lays out the docked child windows in twips, and checks for unsaved work in
 * closeEvent before the window closes.
 */
#include "frame/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "base/Help.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/UserSettings.h"
#include "comm/CommSettings.h"
#include "comm/ConfigIni.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerState.h"
#include "document/EditorView.h"
#include "document/FileCommands.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "editor/EditorState.h"
#include "editor/Find.h"
#include "editor/GridView.h"
#include "editor/UndoRedo.h"
#include "frame/DrawnIcons.h"
#include "frame/ModelDialog.h"
#include "frame/SplashWindows.h"
#include "frame/WindowPlacement.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

// Set by the constructor and cleared by the destructor only while it still points at that window.
frmMain* gMainForm = nullptr;

// Layout sizes and stored positions are in twips: 1000 px is 15000 twips, and a twip value divided
// by 15 gives pixels (integer division).
constexpr int kTwipsPerPixel = 15;

QString Text(int id) { return QString::fromStdString(ResText(id)); }

std::string Setting(const char* app, const char* section, const char* key, const char* fallback) {
    return UserSettingsStore().GetSetting(app, section, key, fallback);
}

void StoreSetting(const char* app, const char* section, const char* key, const QString& value) {
    UserSettingsStore().SaveSetting(app, section, key, value.toStdString());
}

}  // namespace

frmMain* MainForm() { return gMainForm; }

// Gives null while no main window exists.
QWidget* MainErrorWindow() { return gMainForm ? gMainForm->ErrorWindow() : nullptr; }

frmMain::frmMain() {
    gMainForm = this;
    setObjectName("frmMain");
    setWindowTitle("Taleron");
    setWindowIcon(TileIcon("T", QColor(0x30, 0x60, 0xA0)));
    clientArea = new QWidget(this);
    clientArea->setObjectName("MDIClient");
    // Without auto-fill the Window colour of the palette set below would not be painted behind the
    // child windows.
    clientArea->setAutoFillBackground(true);
    QPalette pal = clientArea->palette();
    pal.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));
    clientArea->setPalette(pal);
    setCentralWidget(clientArea);
    // The menus, including the toolbar's Print menu, must exist before the loop below hooks every
    // QMenu child for F1.
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Application-wide, so F1 also works while another window of the program has the focus.
    f1->setContext(Qt::ApplicationShortcut);
    connect(f1, &QShortcut::activated, this, [this] { Help().ShowHelp(CurrentHelpContext()); });
    // F1 while a menu is open: the highlighted item's topic.
    for (QMenu* menu : findChildren<QMenu*>()) {
        // hoveredItem holds the highlighted item only while its menu is open, so
        // CurrentHelpContext ignores it once the menu hides.
        connect(menu, &QMenu::hovered, this, [this](QAction* a) { hoveredItem = a; });
        connect(menu, &QMenu::aboutToHide, this, [this] { hoveredItem = nullptr; });
        // The filter catches F1 pressed inside an open menu (see eventFilter).
        menu->installEventFilter(this);
    }
    // One-shot timer whose timeout clears DelayPending, which is what ends the wait loop in
    // WaitDelay.
    tmrPrint = new QTimer(this);
    tmrPrint->setObjectName("tmrPrint");
    tmrPrint->setSingleShot(true);
    connect(tmrPrint, &QTimer::timeout, this, [] { Shell().DelayPending = false; });
    ResetDstSettings();
    // Stored in twips plus 100: a status bar of 22 px gives 22*15 + 100 = 430.
    Shell().StatusBarHeight = statusBar()->sizeHint().height() * kTwipsPerPixel + 100;
}

frmMain::~frmMain() {
    if (gMainForm == this) gMainForm = nullptr;
}

// An unknown name gives null, so callers that dereference the result need a name that was
// registered.
QAction* frmMain::Item(const QString& name) const { return items.value(name, nullptr); }

QToolButton* frmMain::Button(const QString& key) const { return buttons.value(key, nullptr); }

QAction* frmMain::AddItem(QMenu* menu, const char* name, int textId, const QKeySequence& shortcut) {
    // Id 0 gives an item with empty text; the textId property lets ApplyLanguage translate the
    // item later.
    auto* action = menu->addAction(textId ? Text(textId) : QString());
    action->setObjectName(name);
    action->setProperty("textId", textId);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    items.insert(name, action);
    QString itemName = name;
    // Check marks are kept by the commands themselves: a click's own toggle is undone first.
    connect(action, &QAction::triggered, this, [this, action, itemName] {
        // Qt has already flipped a checkable item before triggered fires; flipping it back leaves
        // the mark to the command, so an item without a command keeps its mark.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        RunCommand(itemName);
    });
    return action;
}

void frmMain::BuildMenus() {
    auto* bar = menuBar();
    // Both the menu and its menu action carry the name; the action goes into items, so Item works
    // for menus too, and ItemsWithoutCommand skips it because it has a menu.
    auto menu = [&](const char* name, int textId) {
        QMenu* m = bar->addMenu(Text(textId));
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m->menuAction()->setProperty("textId", textId);
        items.insert(name, m->menuAction());
        return m;
    };

    QMenu* file = menu("mnuFile", 101);
    AddItem(file, "mnuFileNew", 102, QKeySequence("Ctrl+N"));
    AddItem(file, "mnuFileOpen", 103, QKeySequence("Ctrl+O"));
    file->addSeparator();
    AddItem(file, "mnuFileSave", 104, QKeySequence("Ctrl+S"));
    AddItem(file, "mnuFileSaveAs", 105);
    file->addSeparator();
    // The check of this item is read elsewhere: while it is checked, resizing does not dock the
    // windows and the line buttons are not switched.
    AddItem(file, "mnuEditPrintFooter", 107)->setCheckable(true);
    // Built by hand like the lambda above, because this menu hangs under File and not on the menu
    // bar.
    QMenu* print = file->addMenu(Text(4200));
    print->setObjectName("mnuPrint");
    print->menuAction()->setObjectName("mnuPrint");
    print->menuAction()->setProperty("textId", 4200);
    items.insert("mnuPrint", print->menuAction());
    AddItem(print, "mnuFilePrintShort", 4201);
    AddItem(print, "mnuFilePrintDetail", 4202);
    AddItem(print, "mnuPrintParameters", 4203);
    AddItem(print, "mnuPrintComments", 4204);
    file->addSeparator();
    AddItem(file, "mnuFileSend", 110);
    file->addSeparator();
    AddItem(file, "mnuFileUpdateFirware", 4199);
    file->addSeparator();
    AddItem(file, "mnuFileExit", 114, QKeySequence("Ctrl+Q"));

    mnuEdit = menu("mnuEdit", 121);
    AddItem(mnuEdit, "mnuEditCut", 122, QKeySequence("Ctrl+X"));
    AddItem(mnuEdit, "mnuEditCopy", 123, QKeySequence("Ctrl+C"));
    AddItem(mnuEdit, "mnuEditPaste", 124, QKeySequence("Ctrl+V"));
    mnuEdit->addSeparator();
    AddItem(mnuEdit, "mnuEditUndo", 125, QKeySequence("Ctrl+Z"));
    AddItem(mnuEdit, "mnuEditRedo", 126, QKeySequence("Ctrl+Y"));
    // Separators that are named and kept in items so that they can be shown or hidden by name;
    // ItemsWithoutCommand skips them.
    QAction* bar2 = mnuEdit->addSeparator();
    bar2->setObjectName("mnuEditBar2");
    items.insert("mnuEditBar2", bar2);
    AddItem(mnuEdit, "mnuEditFind", 127, QKeySequence("Ctrl+F"));
    QAction* bar3 = mnuEdit->addSeparator();
    bar3->setObjectName("mnuEditBar3");
    items.insert("mnuEditBar3", bar3);
    for (int i = 0; i < 10; ++i) {
        QByteArray name = "mnuEditProperties" + QByteArray::number(i);
        // Ten hidden items with no text id; ApplyLanguage gives them no text, since id 0 is never
        // looked up.
        AddItem(mnuEdit, name.constData(), 0)->setVisible(false);
    }

    QMenu* view = menu("mnuView", 141);
    QAction* errors = AddItem(view, "mnuViewErrors", 144);
    errors->setCheckable(true);
    errors->setChecked(true);
    QAction* selector = AddItem(view, "mnuViewFuncSelector", 145);
    selector->setCheckable(true);
    selector->setChecked(true);
    view->addSeparator();
    QAction* screen = AddItem(view, "mnuViewTextDisplay", 325);
    screen->setCheckable(true);
    // Disabled until EnableEditingCommands(false) turns it on during a run.
    screen->setEnabled(false);
    QAction* viewBar3 = view->addSeparator();
    viewBar3->setObjectName("mnuViewBar3");
    items.insert("mnuViewBar3", viewBar3);
    QMenu* mode = view->addMenu(Text(149));
    mode->setObjectName("mnuViewRefresh");
    mode->menuAction()->setObjectName("mnuViewRefresh");
    mode->menuAction()->setProperty("textId", 149);
    items.insert("mnuViewRefresh", mode->menuAction());
    for (int i = 0; i < 3; ++i) {
        QByteArray name = "mnuViewEditModeMode" + QByteArray::number(i);
        // The three modes (ids 150 to 152) exclude each other only through
        // mnuViewEditModeMode_Click and LoadViewMode, not through an action group.
        AddItem(mode, name.constData(), 150 + i)->setCheckable(true);
    }
    view->addSeparator();
    AddItem(view, "mnuViewParameters", 154)->setCheckable(true);
    AddItem(view, "mnuViewComments", 155);
    view->addSeparator();
    QAction* toolbarItem = AddItem(view, "mnuViewToolbar", 156);
    toolbarItem->setCheckable(true);
    toolbarItem->setChecked(true);

    QMenu* config = menu("mnuConfig", 161);
    AddItem(config, "mnuConfigModel", 162);
    AddItem(config, "mnuConfigDeviceUtilities", 163);

    QMenu* sim = menu("mnuSimulation", 181);
    AddItem(sim, "mnuSimulateWithPLC", 182, QKeySequence("Ctrl+F5"));
    AddItem(sim, "mnuSimulateWithPC", 183, QKeySequence("F5"));
    // Enabled only while a run is in progress, through EnableEditingCommands.
    AddItem(sim, "mnuSimulationEnd", 184, QKeySequence("Shift+F5"))->setEnabled(false);

    QMenu* transfer = menu("mnuTransfer", 201);
    AddItem(transfer, "mnuTransferProg", 202);
    AddItem(transfer, "mnuTransferDeviceClock", 203);

    QMenu* options = menu("mnuOptionS", 261);
    AddItem(options, "mnuOptionCommPort", 265);
    AddItem(options, "mnuOptionUSBDrv", 268);
    options->addSeparator();
    AddItem(options, "mnuOptionDevSim", 266);

    QMenu* help = menu("mnuHelp", 241);
    AddItem(help, "mnuHelpContents", 242);
    help->addSeparator();
    AddItem(help, "mnuHelpAbout", 243);

    // Help context numbers of the window and of some items.
    setProperty("helpContext", 10);
    for (auto [name, id] : {std::pair{"mnuSimulateWithPC", 250}, {"mnuSimulateWithPLC", 260},
                            {"mnuTransfer", 280}, {"mnuTransferProg", 280}, {"mnuConfig", 290},
                            {"mnuConfigModel", 290}, {"mnuFilePrintShort", 310},
                            {"mnuFilePrintDetail", 310}}) {
        // Every name in this list must already be in items, since the result is used without a
        // null check.
        items.value(name)->setProperty("helpContext", id);
    }

    // Commands the shell carries out itself.
    commands.insert("mnuFileExit", [this] { close(); });
    commands.insert("mnuViewToolbar", [this] { mnuViewToolbar_Click(); });
    commands.insert("mnuViewFuncSelector", [this] { mnuViewFuncSelector_Click(); });
    commands.insert("mnuViewTextDisplay", [this] { mnuViewTextDisplay_Click(); });
    commands.insert("mnuViewParameters", [this] { mnuViewParameters_Click(); });
    for (int i = 0; i < 3; ++i)
        commands.insert("mnuViewEditModeMode" + QString::number(i), [this, i] { mnuViewEditModeMode_Click(i); });
    commands.insert("mnuSimulateWithPC", [this] { mnuSimulateWithPC_Click(); });
    commands.insert("mnuSimulateWithPLC", [this] { mnuSimulateWithPLC_Click(); });
    commands.insert("mnuSimulationEnd", [this] { mnuSimulationEnd_Click(); });
    commands.insert("mnuOptionDevSim", [this] { mnuOptionDevSim_Click(); });
    commands.insert("mnuOptionUSBDrv", [this] { mnuOptionUSBDrv_Click(); });
    commands.insert("mnuFileUpdateFirware", [this] { mnuFileUpdateFirware_Click(); });
    commands.insert("mnuConfigModel", [this] { mnuConfigModel_Click(); });
    commands.insert("mnuHelpAbout", [this] { mnuHelpAbout_Click(); });
    commands.insert("mnuHelpContents", [] { Help().ShowHelp(0); });
}

void frmMain::BuildToolbar() {
    // The 24 px icon size matches the default size of TileIcon.
    toolbarMain = addToolBar("toolbarMain");
    toolbarMain->setObjectName("toolbarMain");
    toolbarMain->setMovable(false);
    toolbarMain->setIconSize(QSize(24, 24));
    struct ToolbarButton {
        const char* key;
        int tipId;
        const char* item;  // the menu item it mirrors
        const char* mark;
        QColor colour;
    };
    // An entry with a null key stands for a separator.
    const ToolbarButton buttonsToMake[] = {
        {"New", 2000, "mnuFileNew", "N", QColor(0x4A, 0x7A, 0xB8)},
        {"Open", 2001, "mnuFileOpen", "O", QColor(0xC8, 0x96, 0x2E)},
        {"Save", 2002, "mnuFileSave", "S", QColor(0x3E, 0x6E, 0x9E)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"Print", 4200, nullptr, "P", QColor(0x60, 0x60, 0x60)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"Cut", 2004, "mnuEditCut", "X", QColor(0xA0, 0x40, 0x40)},
        {"Copy", 2005, "mnuEditCopy", "C", QColor(0x40, 0x80, 0x40)},
        {"Paste", 2006, "mnuEditPaste", "V", QColor(0x80, 0x60, 0x30)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"Undo", 2007, "mnuEditUndo", "\u21B6", QColor(0x50, 0x50, 0x90)},
        {"Redo", 2008, "mnuEditRedo", "\u21B7", QColor(0x50, 0x50, 0x90)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"Find", 2009, "mnuEditFind", "F", QColor(0x30, 0x80, 0x90)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"SimulationWithPC", 2010, "mnuSimulateWithPC", "PC", QColor(0x20, 0x90, 0x40)},
        {"SimulationWithPLC", 2011, "mnuSimulateWithPLC", "DEV", QColor(0x20, 0x70, 0x90)},
        {"SimulationEnd", 2012, "mnuSimulationEnd", "\u25A0", QColor(0xB0, 0x20, 0x20)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"Parameters", 2013, "mnuViewParameters", "T", QColor(0x70, 0x50, 0x90)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"Transfer", 2014, "mnuTransferProg", "\u21C4", QColor(0x20, 0x60, 0xA0)},
        {"ClockTransfer", 2015, "mnuTransferDeviceClock", "CL", QColor(0x20, 0x60, 0xA0)},
        {nullptr, 0, nullptr, nullptr, {}},
        {"Help", 241, "mnuHelpContents", "?", QColor(0x30, 0x50, 0x80)},
    };
    for (const auto& made : buttonsToMake) {
        if (!made.key) {
            toolbarMain->addSeparator();
            continue;
        }
        auto* button = new QToolButton(toolbarMain);
        button->setObjectName(made.key);
        button->setIcon(TileIcon(QString::fromUtf8(made.mark), made.colour));
        button->setToolTip(Text(made.tipId));
        // The tipId property lets ApplyLanguage replace the English tooltip set just above.
        button->setProperty("tipId", made.tipId);
        button->setAutoRaise(true);
        toolbarMain->addWidget(button);
        buttons.insert(made.key, button);
        // A button with a mirrored item runs exactly that item's command, so a command added later
        // with SetCommand serves both; Print has no item.
        if (made.item) {
            QString item = made.item;
            buttonItem.insert(made.key, item);
            connect(button, &QToolButton::clicked, this, [this, item] { RunCommand(item); });
        }
    }
    // The Print button's own click does nothing; its menu runs the four prints.
    auto* printMenu = new QMenu(this);
    for (auto [key, id, item] : {std::tuple{"Program In Short", 4201, "mnuFilePrintShort"},
                                 {"Program In Detail", 4202, "mnuFilePrintDetail"},
                                 {"Parameters", 4144, "mnuPrintParameters"},
                                 {"Comments", 4152, "mnuPrintComments"}}) {
        QAction* a = printMenu->addAction(Text(id));
        a->setObjectName(key);
        a->setProperty("textId", id);
        QString target = item;
        connect(a, &QAction::triggered, this, [this, target] { RunCommand(target); });
    }
    // With MenuButtonPopup, the arrow part of the button opens the menu.
    buttons.value("Print")->setMenu(printMenu);
    buttons.value("Print")->setPopupMode(QToolButton::MenuButtonPopup);
}

void frmMain::BuildStatusBar() {
    auto* bar = statusBar();
    bar->setObjectName("sbStatusBar");
    // Panel 0 stretches for status text; panels 1 and 2 stay at the right for the date and time.
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(bar);
        statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusPanels[i]->setMargin(2);
    }
    statusPanels[0]->setObjectName("Status");
    bar->addWidget(statusPanels[0], 1);
    bar->addPermanentWidget(statusPanels[1]);
    bar->addPermanentWidget(statusPanels[2]);
    clockTimer = new QTimer(this);
    auto tick = [this] {
        QLocale locale;
        statusPanels[1]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
        statusPanels[2]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    };
    connect(clockTimer, &QTimer::timeout, this, tick);
    // Filled once at once, so the panels are not empty during the first second.
    tick();
    clockTimer->start(1000);
}

void frmMain::SetStatusText(const QString& text) { statusPanels[0]->setText(text); }

void frmMain::SetTitleBar() { setWindowTitle(QString::fromStdString(TitleBarText())); }

void frmMain::SetCommand(const QString& itemName, std::function<void()> command) {
    // Counts every registration so that CommandsRegisteredTwice can report names set more than
    // once; the newest function replaces the older one.
    ++commandRegistrations[itemName];
    commands.insert(itemName, std::move(command));
}

QStringList frmMain::ItemsWithoutCommand() const {
    QStringList names;
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QAction* item = it.value();
        // Only plain items count: submenu actions and separators are never expected to have a
        // command. The list is sorted.
        if (!item->menu() && !item->isSeparator() && !commands.contains(it.key())) names.append(it.key());
    }
    names.sort();
    return names;
}

QStringList frmMain::CommandsRegisteredTwice() const {
    QStringList names;
    for (auto it = commandRegistrations.begin(); it != commandRegistrations.end(); ++it)
        if (it.value() > 1) names.append(it.key());
    names.sort();
    return names;
}

void frmMain::RunCommand(const QString& itemName) {
    auto it = commands.find(itemName);
    // An unknown name or an empty function does nothing.
    if (it != commands.end() && *it) (*it)();
}

void frmMain::AddChildWindow(QWidget* window) {
    window->setParent(clientArea);
    // Changing a widget's parent hides it in Qt, so it is shown again.
    window->show();
}

// Called with false for the length of a run and with true afterwards; the few items used only
// during a run get the opposite state.
void frmMain::EnableEditingCommands(bool enabled) {
    for (const char* name : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuPrint",
                             "mnuFilePrintShort", "mnuFilePrintDetail", "mnuPrintParameters",
                             "mnuPrintComments", "mnuFileSend", "mnuFileUpdateFirware"})
        items.value(name)->setEnabled(enabled);
    for (const char* key : {"New", "Open", "Save", "Print"}) buttons.value(key)->setEnabled(enabled);
    // When a clipboard hook is set, it decides the state of cut, copy and paste in place of the
    // plain switch below.
    if (EnableClipboardCommands) {
        EnableClipboardCommands(enabled);
    } else {
        for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
            items.value(name)->setEnabled(enabled);
        for (const char* key : {"Cut", "Copy", "Paste"}) buttons.value(key)->setEnabled(enabled);
    }
    items.value("mnuEditPrintFooter")->setEnabled(enabled);
    items.value("mnuViewFuncSelector")->setEnabled(enabled);
    items.value("mnuViewErrors")->setEnabled(enabled);
    items.value("mnuViewTextDisplay")->setEnabled(!enabled);
    items.value("mnuViewToolbar")->setEnabled(enabled);
    items.value("mnuConfigModel")->setEnabled(enabled);
    items.value("mnuConfigDeviceUtilities")->setEnabled(enabled);
    items.value("mnuSimulateWithPC")->setEnabled(enabled);
    items.value("mnuSimulateWithPLC")->setEnabled(enabled);
    buttons.value("SimulationWithPC")->setEnabled(enabled);
    buttons.value("SimulationWithPLC")->setEnabled(enabled);
    items.value("mnuSimulationEnd")->setEnabled(!enabled);
    buttons.value("SimulationEnd")->setEnabled(!enabled);
    items.value("mnuTransferProg")->setEnabled(enabled);
    items.value("mnuTransferDeviceClock")->setEnabled(enabled);
    buttons.value("Transfer")->setEnabled(enabled);
    buttons.value("ClockTransfer")->setEnabled(enabled);
    items.value("mnuOptionCommPort")->setEnabled(enabled);
    items.value("mnuOptionDevSim")->setEnabled(enabled);
    items.value("mnuOptionUSBDrv")->setEnabled(enabled);
    // The line buttons are left alone while the print footer is being edited.
    if (!items.value("mnuEditPrintFooter")->isChecked()) EnableLineButtons(enabled);
    // A program file dropped on the editor is an Open: refused while Open is.
    if (editorWindow) editorWindow->setAcceptDrops(enabled);
}

void frmMain::ArrangeMainWindows() {
    // The docking here uses the size at hand; resizeEvent docks again when the final maximised
    // size arrives.
    showMaximized();
    DockChildWindows();
}

// The child windows are docked again at every new size: the maximised window
// gets its final size from the window manager only after showMaximized
// returns, and a restored or resized window keeps its children inside it.
// (While the print footer is edited, the editor keeps the size of that mode.)
void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!isMinimized() && !items.value("mnuEditPrintFooter")->isChecked()) DockChildWindows();
}

void frmMain::DockChildWindows() {
    if (!editorWindow) return;
    // Example: a window of 1000 by 700 px with a 20 px status bar gives an editor of (15000 - 730)
    // / 15 = 951 px by (10500 - 300 - 3070) / 15 = 475 px.
    const int mainW = width() * kTwipsPerPixel;
    const int mainH = height() * kTwipsPerPixel;
    const int statusH = statusBar()->height() * kTwipsPerPixel;
    QWidget* editor = editorWindow;
    const int editorW = mainW - 730;
    const int editorH = mainH - statusH - 3070;
    // The toolbox first stands aside at the right edge, so that the editor
    // takes its full width (the editor never reaches under a shown toolbox);
    // then the toolbox takes its place as its panel shows it, expanded or
    // collapsed, from that width, and docks the editor beside it.
    FitEditorToClientArea(clientArea->size());
    // Moved to x equal to the client width, out of view at the right, before the editor is sized.
    if (toolboxWindow) toolboxWindow->move(clientArea->width(), 0);
    // Never below 1 px, even when the window is smaller than the margins.
    editor->setGeometry(0, 0, std::max(1, editorW / kTwipsPerPixel), std::max(1, editorH / kTwipsPerPixel));
    RedockToolbox();
    QWidget* errors = errorWindow;
    if (errors && errors->isVisible()) {
        // Above the error list the editor is as high as its ten lines need at
        // its width, while the error list keeps at least its designed height.
        const int lines = editor->heightForWidth(editor->width());
        const int most = clientArea->height() - kErrorListLeastTwips / kTwipsPerPixel;
        if (lines > 0) editor->resize(editor->width(), std::max(1, std::min(lines, most)));
    }
    // The error list goes straight below the editor, whether it is shown or hidden.
    if (errors) errors->move(0, editor->height());
}

int frmMain::SymbolStyle() const {
    // The first checked mode wins; with none checked the style is 2.
    if (items.value("mnuViewEditModeMode0")->isChecked()) return 0;
    if (items.value("mnuViewEditModeMode1")->isChecked()) return 1;
    return 2;
}

void frmMain::LoadViewMode() {
    int mode = ParseViewMode(Setting("Taleron", "Startup", "ViewMode", "0"));
    // A mode outside 0 to 2 leaves every item unchecked, and SymbolStyle then reports 2.
    for (int i = 0; i < 3; ++i) items.value("mnuViewEditModeMode" + QString::number(i))->setChecked(i == mode);
}

void frmMain::SaveViewMode() {
    // Checked mode 1 or 2 is saved as such; anything else is saved as 0.
    int mode = items.value("mnuViewEditModeMode1")->isChecked()   ? 1
               : items.value("mnuViewEditModeMode2")->isChecked() ? 2
                                                                  : 0;
    StoreSetting("Taleron", "Startup", "ViewMode", QString::number(mode));
}

void frmMain::RestoreGeometrySettings() {
    // A restored window is never smaller than the docked windows need to show
    // their contents (the designed default of 6500 twips square is not): the
    // smallest screen they are laid out for, 800 x 600, on a screen that has
    // room for it with its frame.
    QSize least(800, 600);
    // The least size shrinks on a small screen: with 1024 by 600 available, 90% is 922 by 540, so
    // the minimum becomes 800 by 540.
    if (QScreen* screen = this->screen()) least = least.boundedTo(screen->availableGeometry().size() * 0.9);
    setMinimumSize(least);
    setGeometry(StoredMainWindowGeometry(UserSettingsStore()));
}

void frmMain::StoreGeometrySettings() {
    // A minimised window stores nothing; a maximised one stores its normal geometry, so the next
    // start opens at the unmaximised size. Values are in twips (x of 100 px is stored as 1500).
    if (isMinimized()) return;
    QRect g = isMaximized() ? normalGeometry() : geometry();
    StoreSetting("Ladrix II", "Settings", "MainLeft", QString::number(g.x() * kTwipsPerPixel));
    StoreSetting("Ladrix II", "Settings", "MainTop", QString::number(g.y() * kTwipsPerPixel));
    StoreSetting("Ladrix II", "Settings", "MainWidth", QString::number(g.width() * kTwipsPerPixel));
    StoreSetting("Ladrix II", "Settings", "MainHeight", QString::number(g.height() * kTwipsPerPixel));
}

void frmMain::WaitDelay(int milliseconds) {
    auto& shell = Shell();
    tmrPrint->start(milliseconds);
    shell.DelayPending = true;
    while (shell.DelayPending) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void frmMain::mnuViewToolbar_Click() {
    QAction* item = items.value("mnuViewToolbar");
    // The command flips the mark itself, because AddItem undid Qt's own flip.
    item->setChecked(!item->isChecked());
    toolbarMain->setVisible(item->isChecked());
}

void frmMain::mnuViewFuncSelector_Click() {
    QAction* item = items.value("mnuViewFuncSelector");
    if (item->isChecked()) {
        item->setChecked(false);
        if (toolboxWindow) {
            toolboxWindow->hide();
            if (Shell().DockedLayout && editorWindow)
                editorWindow->resize(editorWindow->width() + toolboxWindow->width() - 120 / kTwipsPerPixel,
                                     editorWindow->height());
        }
    } else {
        item->setChecked(true);
        if (toolboxWindow) {
            toolboxWindow->show();
            // Showing the toolbox again re-runs the whole layout.
            ArrangeMainWindows();
        }
    }
}

void frmMain::mnuViewTextDisplay_Click() {
    QAction* item = items.value("mnuViewTextDisplay");
    if (item->isChecked()) {
        HideDeviceScreen();
        item->setChecked(false);
    } else if (Simulation().RunMode) {
        ShowDeviceScreen();
        item->setChecked(true);
    }
}

void frmMain::mnuViewParameters_Click() {
    // The Parameters window keeps the check mark itself.
    if (items.value("mnuViewParameters")->isChecked()) {
        CloseParameters();
    } else {
        ShowParameters();
    }
}

void frmMain::mnuViewEditModeMode_Click(int index) {
    for (int i = 0; i < 3; ++i) items.value("mnuViewEditModeMode" + QString::number(i))->setChecked(i == index);
    // The view mode goes to the editor and the ladder is redrawn before the choice is saved.
    Editor().ViewMode = static_cast<taleron::SymbolStyle>(SymbolStyle());
    TheEditorView().RefreshLadderViewNoChecks();
    SaveViewMode();
}

void frmMain::mnuSimulateWithPC_Click() {
    // The editing and undo commands are disabled for the run and come back only after
    // RunPcSimulation returns; a close asked during the run is carried out last.
    CloseFindDialog();
    RefreshUndoRedoCommands(false);
    EnableEditingCommands(false);
    RunPcSimulation();
    RefreshUndoRedoCommands(true);
    EnableEditingCommands(true);
    CloseIfAskedDuringRun();
}

// A close that ended the simulation is asked again once the run has ended.
void frmMain::CloseIfAskedDuringRun() {
    if (!closeAfterRun) return;
    // Cleared before close() so that a refused close does not repeat.
    closeAfterRun = false;
    close();
}

void frmMain::mnuSimulateWithPLC_Click() {
    CloseFindDialog();
    // Without a device run hook nothing else happens beyond closing the Find dialog.
    if (!RunDeviceSimulation) return;
    RefreshUndoRedoCommands(false);
    EnableEditingCommands(false);
    RunDeviceSimulation();
    RefreshUndoRedoCommands(true);
    EnableEditingCommands(true);
    CloseIfAskedDuringRun();
}

void frmMain::mnuSimulationEnd_Click() {
    AbortSimulation();
}

void frmMain::mnuOptionDevSim_Click() {
    const bool found = FindRungLines(Program().Ladder.LadderCells, Network()) > 0;
    // A true result from CompileAndVerify ends the command before the simulator opens.
    if (!found) DumpCompiledNetwork();
    // Only an empty grid opens unchecked: a grid whose rungs all run on down
    // into nothing counts no rung, yet it holds errors.
    if ((found || LastUsedLine(Program()) != 0) && CompileAndVerify()) return;
    ShowDeviceSimulator();
}

void frmMain::mnuOptionUSBDrv_Click() {
    // The kernel carries the driver of the cable's USB-to-serial bridge: nothing
    // is installed, the user is told what the cable needs.
    ShowMessage(ResText(4342), MsgButtons::OK, MsgIcon::Information, kAppTitle);
    // The flag is set and written to Config.ini once the message is dismissed.
    Comm().UsbDriverInstalled = 1;
    WriteConfigIni();
}

void frmMain::mnuFileUpdateFirware_Click() {
    std::string question = ResText(4286) + "\"Orvex Smart Programmable Relay\"";
    // Yes opens the firmware update; any other answer does nothing.
    if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::None, kAppTitle) == MsgResult::Yes) ShowFirmwareUpdate();
}

void frmMain::mnuConfigModel_Click() {
    // Modal: exec returns when the dialog closes, and the dialog is destroyed with the stack
    // frame.
    config_form dialog(this);
    dialog.exec();
}

void frmMain::mnuHelpAbout_Click() {
    about_form dialog(this);
    dialog.exec();
}

int frmMain::CurrentHelpContext() const {
    // The highlighted menu item comes first, then the focus widget and its parents up to the main
    // window, and finally the window's own number; missing or non-positive properties are skipped.
    if (hoveredItem && hoveredItem->property("helpContext").toInt() > 0)
        return hoveredItem->property("helpContext").toInt();
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        const int id = w->property("helpContext").toInt();
        if (id > 0) return id;
    }
    return property("helpContext").toInt();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        qobject_cast<QMenu*>(watched)) {
        Help().ShowHelp(CurrentHelpContext());
        // Consumed, so the menu does not handle F1 as well.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::ShowDeviceScreenItem(bool visible) {
    // The item and its separator are shown and hidden together.
    items.value("mnuViewTextDisplay")->setVisible(visible);
    items.value("mnuViewBar3")->setVisible(visible);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // After one confirmed close, later close events are accepted without asking again.
    if (closing) {
        event->accept();
        return;
    }
    // The Device Simulator brings the emulated device's program back before
    // the save question, while its image file is still there.
    CloseDeviceSimulator();
    CloseServices services;
    // These hooks let QueryUnload end a running simulation, save the program, or defer the close
    // until the run ends (see CloseIfAskedDuringRun).
    services.StopSimulation = [this] { mnuSimulationEnd_Click(); };
    services.SaveProgram = [] { return SaveProgram(false) == kSaveDone; };
    services.CloseAfterRun = [this] { closeAfterRun = true; };
    // A refused close keeps the window and leaves closing false, so the next close asks again.
    if (!QueryUnload(Program(), services)) {
        event->ignore();
        return;
    }
    closing = true;
    // Unload: the position (unless minimised), then the program's lock and side files.
    StoreGeometrySettings();
    ReleaseProgramFile(Program().ProgramPath);
    event->accept();
}

}  // namespace taleron
