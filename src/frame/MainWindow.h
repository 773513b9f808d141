// The main window: menu bar, toolbar, status bar and the frame that holds the
// ladder editor, the Program Errors list and the function toolbox. Commands
// that belong to other subsystems are connected through SetCommand; the ones
// that the shell decides itself (view toggles, symbol style, simulation
// commands, the Device Simulator gate, the USB cable driver, the firmware
// question) live here.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>

#include "base/Hook.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace taleron {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // A menu item by its control name ("mnuFileNew", "mnuEditProperties3",
    // "mnuViewEditModeMode1"), or nullptr.
    QAction* Item(const QString& name) const;
    // A toolbar button by its key ("New", "Print", ...), or nullptr.
    QToolButton* Button(const QString& key) const;
    QToolBar* Toolbar() const { return toolbarMain; }
    QMenu* EditMenu() const { return mnuEdit; }
    // The client area that holds the docked child windows.
    QWidget* Frame() const { return clientArea; }

    // Connects a command of another subsystem to a menu item (by control
    // name) and to the toolbar button that mirrors it.
    void SetCommand(const QString& itemName, std::function<void()> command);
    // Menu items that run nothing when chosen, and items whose command was
    // set more than once (each item has one command, set once at start-up).
    QStringList ItemsWithoutCommand() const;
    QStringList CommandsRegisteredTwice() const;

    // Places a child window into the client area.
    void AddChildWindow(QWidget* window);
    void SetEditorWindow(QWidget* w) { editorWindow = w; }
    void SetErrorWindow(QWidget* w) { errorWindow = w; }
    QWidget* ErrorWindow() const { return errorWindow; }
    void SetToolboxWindow(QWidget* w) { toolboxWindow = w; }

    // Edit mode (true) or run mode (false) for the commands of the table.
    void EnableEditingCommands(bool enabled);
    // Maximises the window and docks the three child windows.
    void ArrangeMainWindows();
    // The symbol style: the checked Edit Mode item (0 device, 1 PLC, 2 electrical).
    int SymbolStyle() const;
    void LoadViewMode();
    void SaveViewMode();
    // Waits the given time on the delay timer while window messages are handled.
    void WaitDelay(int milliseconds);
    // The model caption in the first status bar panel.
    void SetStatusText(const QString& text);
    // The title bar text of the program (TitleBarText).
    void SetTitleBar();
    // Restores the window position of the per-user settings.
    void RestoreGeometrySettings();

    // Hooks of the editor: the line-number buttons' enabling, the clipboard
    // and undo commands, the Find dialog.
    Hook<void(bool)> EnableLineButtons{"frmMain.EnableLineButtons"};
    Hook<void(bool)> EnableClipboardCommands{"frmMain.EnableClipboardCommands"};
    Hook<void()> CloseFindDialog{"frmMain.CloseFindDialog"};
    Hook<void()> ShowDeviceSimulator{"frmMain.ShowDeviceSimulator"};
    // Closes an open Device Simulator, which reads the device's program back.
    Hook<void()> CloseDeviceSimulator{"frmMain.CloseDeviceSimulator"};
    Hook<void()> ShowFirmwareUpdate{"frmMain.ShowFirmwareUpdate"};
    Hook<void()> RunPcSimulation{"frmMain.RunPcSimulation"};
    Hook<void()> RunDeviceSimulation{"frmMain.RunDeviceSimulation"};
    Hook<void()> ShowDeviceScreen{"frmMain.ShowDeviceScreen"};
    Hook<void()> HideDeviceScreen{"frmMain.HideDeviceScreen"};
    Hook<void()> ShowParameters{"frmMain.ShowParameters"};
    Hook<void()> CloseParameters{"frmMain.CloseParameters"};
    Hook<void()> RedockToolbox{"frmMain.RedockToolbox"};  // a shown toolbox takes its place at the right edge
    Hook<void(QSize)> FitEditorToClientArea{"frmMain.FitEditorToClientArea"};  // the editor's cells follow the window

    // Menu handlers that the shell implements.
    void mnuViewToolbar_Click();
    void mnuViewFuncSelector_Click();
    void mnuViewTextDisplay_Click();
    void mnuViewParameters_Click();
    void mnuViewEditModeMode_Click(int index);
    void mnuSimulateWithPC_Click();
    void mnuSimulateWithPLC_Click();
    void mnuSimulationEnd_Click();
    void mnuOptionDevSim_Click();
    void mnuOptionUSBDrv_Click();
    void mnuFileUpdateFirware_Click();
    void mnuConfigModel_Click();
    void mnuHelpAbout_Click();

    // F1: the help context of the highlighted menu item, else of the active
    // child window (its "helpContext" property), else the main window's 10.
    int CurrentHelpContext() const;

    // Shows or hides View > Device Screen with its separator (display models only).
    void ShowDeviceScreenItem(bool visible);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddItem(QMenu* menu, const char* name, int textId, const QKeySequence& shortcut = {});
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void RunCommand(const QString& itemName);
    void StoreGeometrySettings();
    void DockChildWindows();
    void CloseIfAskedDuringRun();

    QHash<QString, QAction*> items;
    QHash<QString, QToolButton*> buttons;
    QHash<QString, QString> buttonItem;  // toolbar key -> menu item it mirrors
    QHash<QString, std::function<void()>> commands;
    QHash<QString, int> commandRegistrations;
    QMenu* mnuEdit = nullptr;
    QToolBar* toolbarMain = nullptr;
    QWidget* clientArea = nullptr;
    QLabel* statusPanels[3] = {};
    QTimer* clockTimer = nullptr;
    QTimer* tmrPrint = nullptr;
    QWidget* editorWindow = nullptr;
    QWidget* errorWindow = nullptr;
    QWidget* toolboxWindow = nullptr;
    bool closing = false;
    bool closeAfterRun = false;  // a close during a simulation waits for its end
    QAction* hoveredItem = nullptr;
};

// The main window of the running application, or nullptr before start-up made it.
frmMain* MainForm();
// The Program Errors window of the main window while both exist, else nullptr.
QWidget* MainErrorWindow();

}  // namespace taleron
