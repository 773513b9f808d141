// A PC simulation through the real windows: the I/O panel's inputs drive the
// program, the lamps and the ladder cells show the states, Stop ends the run.
#include "app/ApplicationFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "app/Application.h"
#include "app/EditorWiring.h"
#include "app/MainWindow.h"
#include "compiler/ProgramChecks.h"
#include "compiler/ui/ErrorForm.h"
#include "document/FileCommands.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "sim/SimulationState.h"
#include "sim/ui/IoPanel.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using testing::ApplicationTest;

TEST_F(ApplicationTest, RunWithThePanelAndStop) {
    Start();
    frmMain* main = app->main.get();
    const ChildWindows& w = app->windows;
    // I1 drives Q1; M1 follows I2 and shows on the lamp of Q2 a scan later.
    auto line = [](int l, int code, int n, int coil, int m) {
        int16_t cells[12] = {int16_t(code), int16_t(209 + n), 133, 133, 133, 133, 133, 133, 133,
                             kCoilNormal, int16_t(coil), int16_t(209 + m)};
        for (int i = 0; i < 12; ++i) Program().Cell(l, i) = cells[i];
    };
    line(0, 'I', 1, 'Q', 1);
    line(1, 'I', 2, 'M', 1);
    line(2, 'M', 1, 'Q', 2);
    w.editor->RefreshLadderView(-1);

    int passes = 0;
    bool litWhileRunning = false, lampWhileRunning = false, sidesHidden = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* panel = main->findChild<I_O_form*>();
        if (!panel) return;
        ++passes;
        sidesHidden = !w.toolbox->isVisible() && !w.errors->isVisible();
        panel->Check1[0]->setChecked(true);
        panel->Check1[1]->setChecked(true);
        if (passes > 5) {
            lampWhileRunning = panel->LampOn(0) && panel->LampOn(1);
            litWhileRunning = w.editor->Pict_contact(3)->backColor() == 0x80C0FF &&
                              w.editor->Pict_contact(0)->backColor() == 0xFFC0C0;  // the selected cell
            main->mnuSimulationEnd_Click();
        }
    });
    driver.start(10);
    main->mnuSimulateWithPC_Click();  // returns when the run has ended
    driver.stop();
    EXPECT_GT(passes, 5);
    EXPECT_TRUE(sidesHidden);
    EXPECT_TRUE(lampWhileRunning);
    EXPECT_TRUE(litWhileRunning);
    EXPECT_FALSE(Simulation().RunMode);
    EXPECT_EQ(main->findChild<I_O_form*>(), nullptr);  // unloaded at the end
    EXPECT_TRUE(w.toolbox->isVisible());
    EXPECT_TRUE(w.errors->isVisible());
    EXPECT_EQ(w.editor->Pict_contact(0)->backColor(), 0xFFFFFFu);  // live colours gone
    EXPECT_TRUE(main->Item("mnuFileNew")->isEnabled());
    EXPECT_TRUE(messages.shown.empty());

    // A program with errors does not start: the gate's message, no panel.
    Program().Cell(5, 0) = kWireCell;
    Program().Cell(5, 1) = kWireCell;
    Program().Cell(5, 9) = kCoilNormal;
    Program().Cell(5, 10) = 'Q';
    Program().Cell(5, 11) = 212;
    w.editor->RefreshLadderView(-1);
    main->mnuSimulateWithPC_Click();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(messages.shown.back().text.find("Few errors"), std::string::npos);
    EXPECT_FALSE(Simulation().RunMode);
}

TEST(SimulationTest, AnalogSlidersAndInputsSevenAndEight) {
    Program() = ProgramModel();
    I_O_form panel(nullptr);
    panel.HScroll1[0]->setValue(819);
    EXPECT_TRUE(panel.Check1[6]->isChecked());
    EXPECT_EQ(panel.Label1[0]->text(), "V1 = 0819");
    panel.HScroll1[0]->setValue(409);
    EXPECT_TRUE(panel.Check1[6]->isChecked());  // inside the band: unchanged
    panel.HScroll1[0]->setValue(408);
    EXPECT_FALSE(panel.Check1[6]->isChecked());
    panel.HScroll1[1]->setValue(817);
    panel.Check1[7]->setChecked(true);
    EXPECT_EQ(panel.HScroll1[1]->value(), 1023);
    panel.HScroll1[1]->setValue(409);
    panel.Check1[7]->setChecked(false);
    EXPECT_EQ(panel.HScroll1[1]->value(), 409);
    EXPECT_EQ(Simulation().AnalogInputValue[1], 409);
}

}  // namespace
}  // namespace taleron
