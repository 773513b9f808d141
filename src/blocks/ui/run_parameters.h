// The Parameters window: a modeless window owned by the main window that
// lists the used blocks on five tabs, one read-only grid row per block, and
// while a simulation runs refreshes the live columns of the shown tab after
// every scan. A double click on a row opens that block's dialog. The View menu
// item and the toolbar button "Parameters" show whether it is loaded.
#pragma once

#include <QDialog>

#include "blocks/ParameterRows.h"

class QPushButton;
class QTabBar;
class QTableWidget;

namespace taleron {

class run_parameters : public QDialog {
    Q_OBJECT
public:
    explicit run_parameters(QWidget* owner = nullptr);
    ~run_parameters() override;

    // Refreshes the live columns of the shown tab; false after a failure
    // whose message has been shown (the simulation then ends).
    bool ShowRunParameters();
    // Recomputes the used marks and rebuilds the rows of all five grids.
    void Form_Activate();
    // A double click on the current row of a tab's grid.
    void GridDblClick(ParamTab tab);
    void CloseButton_Click();

    QTableWidget* Grid(ParamTab tab) const;
    ParamTab CurrentTab() const;

    QTabBar* tabParameters = nullptr;
    QTableWidget* gd1 = nullptr;          // timers
    QTableWidget* gd2 = nullptr;          // counters
    QTableWidget* gd3 = nullptr;          // analog functions
    QTableWidget* gd4 = nullptr;          // time switches
    QTableWidget* MSFlexGrid1 = nullptr;  // compare counters
    QPushButton* CloseButton = nullptr;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Unload(bool runChecks);
    void tabParameters_Click();
    void FillGrid(ParamTab tab);
    bool UpdateRunParams(ParamTab tab);
    ParamTextContext TextContext() const;

    bool unloaded = false;
};

// The loaded Parameters window, or nullptr.
run_parameters* ParametersWindow();
// Shows the window modeless, owned by the main window (loads it first).
void ShowParametersWindow();
// Unloads the window when it is loaded (the toggle, the end of a simulation).
void CloseParametersWindow();
// The per-scan refresh: ShowRunParameters while the window is loaded; true
// when it is not loaded.
bool RefreshParametersWindow();
// Redraws the timers grid of the loaded window as it stands; nothing is
// recomputed, so live columns stay empty outside a simulation.
void RedrawParametersTimers();

}  // namespace taleron
