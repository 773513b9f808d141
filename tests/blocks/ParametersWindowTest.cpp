// The Parameters window on the offscreen platform: its toggle and the marks
// it keeps on the main window, its rows and texts in two languages, the live
// refresh of the shown tab, the double click that opens a block's dialog, and
// its picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <memory>

#include "editor/ui/EditCommands.h"
#include "app/ListWindows.h"
#include "frame/MainWindow.h"
#include "base/Language.h"
#include "blocks/ParametersProgram.h"
#include "blocks/ui/run_parameters.h"
#include "comm/DeviceGates.h"
#include "comm/Transfer.h"
#include "comm/ui/TransferDialog.h"
#include "compiler/CompilerState.h"
#include "compiler/ElementNumbering.h"
#include "sim/ui/IoPanel.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"
#include "support/StartedApplication.h"
#include "support/TextsFit.h"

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
    // Closed: deleted, or at least no longer on the screen.
    static bool Gone(const QPointer<run_parameters>& w) {
        QApplication::processEvents();
        return !w || !w->isVisible();
    }
    static int ShownWindows() {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<run_parameters*>(w) && w->isVisible()) ++shown;
        return shown;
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

TEST_F(ParametersWindowFixture, EveryWayOfClosingTakesTheWindowAwayAndKeepsTheMarks) {
    EXPECT_FALSE(Marked());
    Toggle();
    QPointer<run_parameters> w = ParametersWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(Marked());
    Toggle();
    EXPECT_TRUE(Gone(w));
    EXPECT_EQ(ParametersWindow(), nullptr);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(checkRuns, 1);  // closing runs the program checks

    // Escape closes it whichever control has the focus.
    Toggle();
    w = ParametersWindow();
    w->gd1->setFocus();
    QTest::keyClick(w->gd1, Qt::Key_Escape);
    EXPECT_TRUE(Gone(w)) << "Escape";
    EXPECT_FALSE(Marked());

    // The Close button; opening again gives one window.
    Toggle();
    w = ParametersWindow();
    QTest::mouseClick(w->CloseButton, Qt::LeftButton);
    EXPECT_TRUE(Gone(w)) << "Close";
    EXPECT_FALSE(Marked());
    Toggle();
    ShowParametersWindow();
    EXPECT_EQ(ShownWindows(), 1);
    CloseParametersWindow();
    EXPECT_EQ(ShownWindows(), 0);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(checkRuns, 4);
    EXPECT_TRUE(RefreshParametersWindow());  // nothing loaded: nothing to refresh
}

// The Transfer dialog's close only redraws the timers grid: outside a
// simulation the live columns stay empty.
TEST_F(ParametersWindowFixture, ClosingTheTransferDialogLeavesTheLiveColumnsEmpty) {
    ConnectTransfer(*main);
    Toggle();
    run_parameters* w = ParametersWindow();
    ASSERT_EQ(w->gd1->rowCount(), 2);
    bool closed = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<transfer_form*>(QApplication::activeModalWidget())) {
            dialog->Command2->click();
            closed = true;
        }
    });
    main->Item("mnuTransferProg")->trigger();
    EXPECT_TRUE(closed);
    for (int r = 0; r < 2; ++r)
        for (int c : {1, 2, 6, 7}) EXPECT_EQ(Cell(w->gd1, r, c), "") << "row " << r << " column " << c;
    TransferHooks() = TransferServices{};
    DeviceGateServices() = GateServices{};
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

// Texts sized for the longest of the three languages: the five tabs fit their
// strip and every column header fits its column.
TEST_F(ParametersWindowFixture, TabsAndHeadersFitInEveryLanguage) {
    int width = 0;
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        Toggle();
        run_parameters* w = ParametersWindow();
        if (width == 0) width = w->width();
        EXPECT_EQ(w->width(), width) << "one size in every language";
        QTabBar* tabs = w->tabParameters;
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                << offset << " tab " << i;
            EXPECT_LE(tabs->tabRect(i).right(), tabs->width()) << offset << " tab " << i;
        }
        for (QTableWidget* grid : {w->gd1, w->gd2, w->gd3, w->gd4, w->MSFlexGrid1})
            for (int c = 1; c < grid->columnCount(); ++c)
                EXPECT_LE(grid->horizontalHeader()->sectionSizeHint(c), grid->columnWidth(c))
                    << offset << " " << grid->objectName().toStdString() << " column " << c << " "
                    << grid->horizontalHeaderItem(c)->text().toStdString();
        Toggle();
    }
}

// Every tab shows all of its columns side by side, the comments filling what
// the others leave, without a scroll bar across, in every language.
TEST_F(ParametersWindowFixture, EveryTabShowsItsColumnsWithoutScrollingAcross) {
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        Toggle();
        run_parameters* w = ParametersWindow();
        for (int tab = 0; tab < w->tabParameters->count(); ++tab) {
            w->tabParameters->setCurrentIndex(tab);
            QApplication::processEvents();
            QTableWidget* grid = w->Grid(w->CurrentTab());
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << offset << " tab " << tab;
            EXPECT_EQ(testing::ClippedTexts(w), std::vector<std::string>{}) << offset << " tab " << tab;
        }
        Toggle();
    }
}

// A comment changed while the window stays open shows whole too: the
// comments column takes it, and the grid scrolls across to one wider than the
// window, in every language.
TEST_F(ParametersWindowFixture, CommentsChangedWhileOpenShowWhole) {
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        Program().Comments.TimerComments[2] = "Pump delay";
        Toggle();
        run_parameters* w = ParametersWindow();
        QApplication::processEvents();
        EXPECT_FALSE(w->gd1->horizontalScrollBar()->isVisible()) << offset;
        for (const std::string& comment : {std::string("Pump 2 waits until the tank reads full and settles"),
                                           std::string(kMaxCommentLength, 'W')}) {
            Program().Comments.TimerComments[2] = comment;
            w->Form_Activate();  // as when its dialog closes
            QApplication::processEvents();
            ASSERT_EQ(w->gd1->item(1, w->gd1->columnCount() - 1)->text().toStdString(), comment);
            EXPECT_EQ(testing::ClippedTexts(w), std::vector<std::string>{}) << offset << " " << comment;
        }
        EXPECT_TRUE(w->gd1->horizontalScrollBar()->isVisible()) << offset;
        Toggle();
    }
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
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        Toggle();
        QApplication::processEvents();
        for (int tab : {0, 1}) {
            ParametersWindow()->tabParameters->setCurrentIndex(tab);
            ASSERT_TRUE(ParametersWindow()->ShowRunParameters());
            ParametersWindow()->grab().save(QString("%1/parameters_%2_%3.png").arg(dir).arg(offset).arg(tab));
        }
        Toggle();
    }
}

// The end of a simulation closes the window: Stop leaves nothing of it on the
// screen, and its live columns do not stay behind.
TEST(ParametersWindowInASimulation, TheEndOfTheSimulationClosesIt) {
    testing::FakeMessages messages;
    Program() = ProgramModel();
    Simulation() = SimulationState();
    BlockDialogs() = BlockDialogState{};
    Language().LanguageOffset = 0;
    FileCommands().CommandLineFile.clear();
    testing::StartedApplication app;
    frmMain* main = app.main;
    // I1 triggers T1 (999.9 s); T1 switches Q1.
    const int16_t trigger[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilTrigger, 'T', 210};
    const int16_t output[12] = {'T', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
    for (int i = 0; i < 12; ++i) {
        Program().Cell(0, i) = trigger[i];
        Program().Cell(1, i) = output[i];
    }
    SetTimerPreset(Program().Ladder.Blocks, 0, 1, {{9, 9, 9, 9}});
    app.w.editor->RefreshLadderView(-1);

    QPointer<run_parameters> shown;
    QString triggerWhileRunning;
    int passes = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* panel = main->findChild<I_O_form*>();
        if (!panel) return;
        panel->Check1[0]->setChecked(true);
        if (++passes == 2) {
            main->Item("mnuViewParameters")->trigger();
            shown = ParametersWindow();
        } else if (passes > 5 && shown) {
            QTableWidgetItem* cell = shown->gd1->item(0, 1);
            triggerWhileRunning = cell ? cell->text() : QString();
            main->mnuSimulationEnd_Click();
        }
    });
    driver.start(10);
    main->mnuSimulateWithPC_Click();  // returns when the run has ended
    driver.stop();
    QApplication::processEvents();
    EXPECT_EQ(triggerWhileRunning, "Y");
    EXPECT_TRUE(!shown || !shown->isVisible());
    int visible = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<run_parameters*>(w) && w->isVisible()) ++visible;
    EXPECT_EQ(visible, 0);
    EXPECT_FALSE(main->Item("mnuViewParameters")->isChecked());
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace taleron
