// The Parameters window on the offscreen platform: its toggle and the marks
// it keeps on the main window, its rows and texts in two languages, the live
// refresh of the shown tab, the double click that opens a block's dialog, and
// its picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <memory>

#include "app/EditCommands.h"
#include "app/ListWindows.h"
#include "app/MainWindow.h"
#include "base/Language.h"
#include "blocks/ParametersProgram.h"
#include "blocks/ui/run_parameters.h"
#include "compiler/CompilerState.h"
#include "compiler/ElementNumbering.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

struct ParametersWindowFixture : ::testing::Test {
    std::unique_ptr<frmMain> main;
    taleron::testing::FakeMessages messages;
    int checkRuns = 0;

    void SetUp() override {
        Program() = ProgramModel{};
        Simulation() = SimulationState{};
        Network() = CompiledNetwork{};
        BlockDialogs() = BlockDialogState{};
        PropertyDialogs() = PropertyWindows{};
        Language().LanguageOffset = 0;
        testing::FillEveryBlockProgram(Program());
        Hooks().RunProgramChecks = [this] { ++checkRuns; };
        main = std::make_unique<frmMain>();
        ConnectListWindows(*main);
    }
    void TearDown() override {
        CloseParametersWindow();
        QApplication::processEvents();
        main.reset();
        Hooks().RunProgramChecks = nullptr;
        PropertyDialogs() = PropertyWindows{};
        Language().LanguageOffset = 0;
        Program() = ProgramModel{};
        Simulation() = SimulationState{};
    }
    void Toggle() { main->Item("mnuViewParameters")->trigger(); }
    QString Cell(QTableWidget* grid, int row, int col) {
        QTableWidgetItem* item = grid->item(row, col);
        return item ? item->text() : QString();
    }
    bool Marked() {
        QToolButton* button = main->Button("Parameters");
        bool checked = main->Item("mnuViewParameters")->isChecked();
        EXPECT_EQ(button->isChecked(), checked);
        EXPECT_EQ(button->toolTip(), checked ? "Hide Parameters" : "Show Parameters");
        EXPECT_EQ(BlockDialogs().ParamsWndOpen, checked);
        return checked;
    }
};

TEST_F(ParametersWindowFixture, ToggleAndEveryWayOfClosingKeepTheMarks) {
    EXPECT_FALSE(Marked());
    Toggle();
    ASSERT_NE(ParametersWindow(), nullptr);
    EXPECT_TRUE(ParametersWindow()->isVisible());
    EXPECT_TRUE(Marked());
    Toggle();
    QApplication::processEvents();
    EXPECT_EQ(ParametersWindow(), nullptr);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(checkRuns, 1);  // closing runs the program checks

    // Escape closes it whichever control has the focus.
    Toggle();
    run_parameters* w = ParametersWindow();
    w->gd1->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->gd1, &esc);
    QApplication::processEvents();
    EXPECT_EQ(ParametersWindow(), nullptr);
    EXPECT_FALSE(Marked());

    // The Close button, and the end of a simulation.
    Toggle();
    ParametersWindow()->CloseButton->click();
    QApplication::processEvents();
    EXPECT_FALSE(Marked());
    Toggle();
    CloseParametersWindow();
    EXPECT_FALSE(Marked());
    EXPECT_EQ(checkRuns, 4);
    EXPECT_TRUE(RefreshParametersWindow());  // nothing loaded: nothing to refresh
}

TEST_F(ParametersWindowFixture, RowsAndTextsInEnglishAndPortuguese) {
    Toggle();
    run_parameters* w = ParametersWindow();
    EXPECT_EQ(w->windowTitle(), "Parameters");
    EXPECT_EQ(w->tabParameters->tabText(3), "Time switches (RTC)");
    EXPECT_EQ(w->CloseButton->text(), "&Close");
    EXPECT_EQ(w->gd1->horizontalHeaderItem(4)->text(), "Preset on");
    EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(5)->text(), "Current F2");
    EXPECT_EQ(w->gd1->rowCount(), 2);
    EXPECT_EQ(Cell(w->gd1, 1, 0), "T 3");
    EXPECT_EQ(Cell(w->gd1, 1, 5), "01:00 m:s");
    EXPECT_EQ(Cell(w->gd2, 1, 4), "00150");
    EXPECT_EQ(w->gd4->rowCount(), 1);
    EXPECT_EQ(Cell(w->MSFlexGrid1, 0, 7), "NO");
    EXPECT_TRUE(w->gd1->isVisible());
    EXPECT_FALSE(w->gd2->isVisible());
    const int presetWidth = w->gd1->columnWidth(4);
    Toggle();

    Language().LanguageOffset = 900;
    Toggle();
    w = ParametersWindow();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Parâmetros"));
    EXPECT_EQ(w->tabParameters->tabText(0), "Temporizadores");
    EXPECT_EQ(w->CloseButton->text(), "&Fechar");
    EXPECT_EQ(w->gd1->horizontalHeaderItem(6)->text(), "Atual");
    EXPECT_EQ(w->gd2->horizontalHeaderItem(8)->text(), "Retentivo");
    // Cell texts and column widths stay as in English.
    EXPECT_EQ(Cell(w->gd1, 1, 8), "Yes");
    EXPECT_EQ(w->gd1->columnWidth(4), presetWidth);
}

TEST_F(ParametersWindowFixture, LiveRefreshWritesTheShownTabOnly) {
    Toggle();
    run_parameters* w = ParametersWindow();
    EXPECT_EQ(Cell(w->gd1, 1, 6), "");  // empty until the first refresh
    Network().TT[2] = 4;
    Simulation().RungState[4] = 1;
    Simulation().TimerElapsed[2] = 12.3f;
    Simulation().OperandState[74] = 1;
    Simulation().CounterValue[1] = 7;
    EXPECT_TRUE(RefreshParametersWindow());
    EXPECT_EQ(Cell(w->gd1, 1, 1), "Y");
    EXPECT_EQ(Cell(w->gd1, 1, 2), "");  // no reset coil
    EXPECT_EQ(Cell(w->gd1, 1, 6), "012.3 s");
    EXPECT_EQ(Cell(w->gd1, 1, 7), "Yes");
    EXPECT_EQ(Cell(w->gd1, 0, 7), "No");

    // Only a changed cell is written again.
    QSignalSpy writes(w->gd1->model(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(w->ShowRunParameters());
    EXPECT_EQ(writes.count(), 0);
    Simulation().TimerElapsed[2] = 12.4f;
    EXPECT_TRUE(w->ShowRunParameters());
    EXPECT_EQ(writes.count(), 1);

    // Another tab: its live columns stay empty until the next refresh, and
    // the hidden timers grid is no longer refreshed.
    w->tabParameters->setCurrentIndex(1);
    EXPECT_TRUE(w->gd2->isVisible());
    EXPECT_FALSE(w->gd1->isVisible());
    EXPECT_EQ(Cell(w->gd2, 1, 5), "");
    Simulation().OperandState[74] = 0;
    EXPECT_TRUE(RefreshParametersWindow());
    EXPECT_EQ(Cell(w->gd2, 1, 5), "00007");
    EXPECT_EQ(Cell(w->gd1, 1, 7), "Yes");

    // Rows keep their own blocks when the used blocks change under them:
    // with T1 gone, the row of T3 still shows T3.
    Program().Cell(0, 0) = kEmptyCell;
    Program().Cell(0, 1) = kEmptyCell;
    MarkUsedBlocks(Program().Ladder);
    w->tabParameters->setCurrentIndex(0);
    Simulation().TimerElapsed[2] = 1.0f;
    EXPECT_TRUE(RefreshParametersWindow());
    EXPECT_EQ(Cell(w->gd1, 1, 0), "T 3");
    EXPECT_EQ(Cell(w->gd1, 1, 6), "001.0 s");
    // The next activation rebuilds the rows.
    w->Form_Activate();
    EXPECT_EQ(w->gd1->rowCount(), 1);
    EXPECT_EQ(Cell(w->gd1, 0, 0), "T 3");
}

TEST_F(ParametersWindowFixture, DoubleClickOpensTheBlocksDialog) {
    std::vector<std::string> calls;
    PropertyDialogs().Timer = [&](bool modal) {
        calls.push_back(std::string(modal ? "modal T" : "modeless T") + std::to_string(BlockDialogs().CurTimerNo));
    };
    PropertyDialogs().CloseTimer = [&] { calls.push_back("close T"); };
    PropertyDialogs().Clock = [&](bool modal) {
        calls.push_back(std::string(modal ? "modal RTC" : "modeless RTC") + std::to_string(BlockDialogs().CurClockNo));
    };
    Toggle();
    run_parameters* w = ParametersWindow();
    w->gd1->setCurrentCell(1, 4);
    w->GridDblClick(ParamTab::Timers);
    w->gd4->setCurrentCell(0, 2);
    w->GridDblClick(ParamTab::TimeSwitches);
    // In run mode the open dialog of the kind is closed first.
    Simulation().RunMode = true;
    BlockDialogs().TimerDialogOpen = true;
    w->gd1->setCurrentCell(1, 3);
    w->GridDblClick(ParamTab::Timers);
    EXPECT_EQ(w->gd1->currentColumn(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"modal T2", "modal RTC0", "close T", "modeless T2"}));

    // A grid without rows does nothing.
    calls.clear();
    Program().Ladder.LadderCells.fill(kEmptyCell);
    w->Form_Activate();
    w->GridDblClick(ParamTab::Timers);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ParametersWindowFixture, ViewCommentsOpensTheAllCommentsWindowModally) {
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    main->Item("mnuViewComments")->trigger();
    EXPECT_EQ(opened, "frmAllComments");
}

TEST_F(ParametersWindowFixture, Picture) {
    const char* dir = std::getenv("TALERON_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "TALERON_SHOT_DIR not set";
    Network().TT[2] = 4;
    Simulation().RungState[4] = 1;
    Simulation().TimerElapsed[2] = 12.3f;
    Simulation().TimerPhase[2] = 1;
    Simulation().OperandState[74] = 1;
    Program().Comments.TimerComments[0] = "Conveyor start";
    for (int offset : {0, 900}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        Toggle();
        QApplication::processEvents();
        ASSERT_TRUE(ParametersWindow()->ShowRunParameters());
        ParametersWindow()->grab().save(QString("%1/parameters_%2.png").arg(dir).arg(offset));
        Toggle();
    }
}

}  // namespace
}  // namespace taleron
