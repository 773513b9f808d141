// The Program Errors window: a child window of the main window that lists the
// rows of the last program check. Closing it only hides it; it docks under
// the ladder editor and gives the editor its room back when hidden.
#pragma once

#include <QWidget>

class QTableWidget;

namespace taleron {

class frmMain;
struct ProgramErrorList;

class error_form : public QWidget {
    Q_OBJECT
public:
    explicit error_form(QWidget* parent = nullptr);
    ~error_form() override;

    // Refills the grid from the rows of a list.
    void FillFromList(const ProgramErrorList& list);
    // Pages the grid by one wheel notch: rotation 0 or below pages down.
    void MouseWheel(int mouseKeys, int rotation, int xpos, int ypos);
    // View > Program Errors: hide (and give the editor the room) or show.
    void ToggleFromViewMenu();
    // The resize rules: minimum size, grid and description column, docking
    // with the editor and the toolbox's left edge.
    void Form_Resize();

    // The editor window and the function toolbox, whose geometry the resize
    // rules read and set (their frames when they sit in the main window).
    void SetEditorWindow(QWidget* w) { editorWindow = w; }
    void SetToolboxWindow(QWidget* w) { toolboxWindow = w; }
    // Set while this window's resize moves the editor.
    bool ResizeGuard() const { return resizeGuard; }
    // The window as the main window places it: its frame in the main window,
    // or itself when it stands alone.
    QWidget* Frame() const;
    // The top row of the grid, counting the header as row 0.
    int TopRow() const;

    QTableWidget* gd1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitErrorFormHelp();
    void Form_Load();
    // Hides the window, unchecks the menu item and, docked, gives the
    // editor its height.
    void HideAndGiveRoom();
    void FitDescriptionColumn();

    QWidget* editorWindow = nullptr;
    QWidget* toolboxWindow = nullptr;
    bool resizeGuard = false;
};

// The new top row of a wheel notch: a page down (rotation 0 or below) or up,
// within rows 1 .. rowCount - 1 (row 0 is the header).
int WheelTopRow(int topRow, int rowCount, int page, int rotation);

// Creates the Program Errors window in the main window: shown, filled, its
// menu item checked.
error_form* InstallErrorWindow(frmMain& main);
// View > Program Errors shows and hides the window, and every check run
// refills it.
void ConnectErrorList(frmMain& main, error_form& form);

}  // namespace taleron
