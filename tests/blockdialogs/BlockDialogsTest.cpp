// The block dialogs as windows: what OK, Update and the block list write,
// the questions and refusals they show, the lock in run mode, the live
// refresh, one window per kind, and pictures of every dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "editor/ui/EditCommands.h"
#include "base/Language.h"
#include "base/StringTable.h"
#include "blocks/BlockSimulationLink.h"
#include "blocks/ui/BlockForms.h"
#include "blocks/ui/TimeswitchForm.h"
#include "blocks/ui/TimerForm.h"
#include "blocks/ui/run_parameters.h"
#include "compiler/ElementNumbering.h"
#include "compiler/CompilerState.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "sim/SimulationState.h"
#include "softtext/DeviceScreen.h"
#include "softtext/SoftTextStore.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

// Fixture for the block dialog tests. It captures every message box in a FakeMessages member and
// counts calls of the program-check hook in checksRun, so a test can assert on what a dialog
// showed, the answers it got and whether it ran the checks.
class BlockDialogsTest : public ::testing::Test {
protected:
    // The program, dialog state, simulation, block link and compiled network are shared objects,
    // so each is reset here; without it a previous test's block parameters, modified flag or run
    // mode would leak into the next test. Offset 0 selects English texts such as "Save Counter 1
    // ?", and the '.' separator matches expected displays such as "000.1".
    void SetUp() override {
        Program() = ProgramModel();
        BlockDialogs() = BlockDialogState();
        Simulation() = SimulationState();
        BlockSimulation() = BlockSimulationLink();
        Network() = CompiledNetwork();
        // The hook captures this fixture, which is why TearDown clears it before the fixture is
        // destroyed.
        Hooks().RunProgramChecks = [this] { ++checksRun; };
        Language().LanguageOffset = 0;
        Shell().DecimalSeparator = '.';
    }
    // TearDown closes the dialogs the registry still holds and drops the hook that points into
    // this fixture. It also switches off run mode, which several tests turn on.
    void TearDown() override {
        CloseBlockDialogs();
        Hooks().RunProgramChecks = nullptr;
        Simulation().RunMode = false;
    }

    // Open shows a new dialog and processes pending events so its show-time setup has run before
    // the test reads any control. The caller owns the result; assigning a new dialog to the same
    // pointer destroys the previous one.
    template <class Dialog>
    std::unique_ptr<Dialog> Open() {
        auto d = std::make_unique<Dialog>();
        d->show();
        QApplication::processEvents();
        return d;
    }

    // Selecting all first makes the keys replace the text rather than append to it. Each key
    // passes through the box's own filtering, which is how typing "1000" ends as "999.9".
    static void Type(QLineEdit* box, const char* text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The focus leaves a box.
    static void Leave(QLineEdit* box) {
        // Sending the event straight to the box runs its focus-out correction without any real
        // focus change.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }

    // Keeps only the texts, in the order shown, so a whole exchange of questions and refusals
    // compares in one vector equality.
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : messages.shown) t.push_back(m.text);
        return t;
    }

    // Tests queue the replies in messages.answers and read each shown message's text, buttons,
    // title and icon from messages.shown.
    testing::FakeMessages messages;
    int checksRun = 0;
};

TEST_F(BlockDialogsTest, TimerOkStoresTheCorrectedPresetOfAFreshTimer) {
    // A fresh timer shows 000.0; leaving the box corrects it to the smallest
    // preset, and that correction counts as an edit: OK stores it.
    auto d = Open<timer_form>();
    // A fresh timer opens with lock No, grid row 1 and a single preset frame titled "SP"; the
    // third frame stays hidden.
    EXPECT_TRUE(d->LockNo->isChecked());
    EXPECT_EQ(d->GridRow(), 1);
    EXPECT_EQ(d->Frame2[0]->title(), "SP");
    EXPECT_FALSE(d->Frame2[2]->isVisible());
    EXPECT_EQ(d->Text1[0]->text(), "000.0");
    Leave(d->Text1[0]);
    EXPECT_EQ(d->Text1[0]->text(), "000.1");
    d->Command3->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(Program().ProgramModified);
    // Bytes 3 to 6 hold the four digits of the first preset, so the corrected 000.1 is stored as
    // 0,0,0,1, and bytes 7 to 10 stay zero.
    const auto& t = Program().Ladder.Blocks.TimerParams[0];
    EXPECT_EQ((std::array<uint8_t, 8>{t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10]}),
              (std::array<uint8_t, 8>{0, 0, 0, 1, 0, 0, 0, 0}));

    // A timer whose preset needs no correction: OK without an edit writes nothing.
    Program().ProgramModified = false;
    // The reopened timer already holds 000.1, so leaving the box corrects nothing and OK leaves
    // the modified flag false.
    d = Open<timer_form>();
    Leave(d->Text1[0]);
    d->Command3->click();
    EXPECT_FALSE(Program().ProgramModified) << "OK without an edit writes nothing";

    d = Open<timer_form>();
    // The comment box drops commas and ampersands both when they are typed and when the whole text
    // is set. Removal inserts nothing, so "pasted, text & more" keeps both spaces that surrounded
    // the &.
    QTest::keyClicks(d->Text2, "a,b&c");
    EXPECT_EQ(d->Text2->text(), "abc");
    d->Text2->setText("pasted, text & more");
    EXPECT_EQ(d->Text2->text(), "pasted text  more");
    d->Command3->click();
    EXPECT_TRUE(Program().ProgramModified);
    EXPECT_EQ(Program().Comments.TimerComments[0], "pasted text  more");
}

TEST_F(BlockDialogsTest, TimerPresetBoxesCorrectWhatIsTyped) {
    auto d = Open<timer_form>();
    // The fourth digit pushes the value past the maximum: the box clamps it to 999.9 and shows
    // exactly one message.
    Type(d->Text1[0], "1000");
    EXPECT_EQ(d->Text1[0]->text(), "999.9");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Maximum Value is 999.9");
    Type(d->Text1[0], "1a2");
    EXPECT_EQ(d->Text1[0]->text(), "12") << "letters are refused";

    // Seconds with a second decimal are rounded as the box shows them, halves up.
    const struct {
        const char* typed;
        const char* shown;
        std::array<uint8_t, 4> stored;
    } rounded[] = {{"1.25", "001.3", {0, 0, 1, 3}}, {"0.75", "000.8", {0, 0, 0, 8}}, {"12.35", "012.4", {0, 1, 2, 4}}};
    for (const auto& c : rounded) {
        // Each case uses a fresh dialog on timer 0, so OK writes TimerParams[0] and the next case
        // overwrites it.
        auto r = Open<timer_form>();
        Type(r->Text1[0], c.typed);
        Leave(r->Text1[0]);
        EXPECT_EQ(r->Text1[0]->text().toStdString(), c.shown) << c.typed;
        r->Command3->click();
        const auto& t = Program().Ladder.Blocks.TimerParams[0];
        EXPECT_EQ((std::array<uint8_t, 4>{t[3], t[4], t[5], t[6]}), c.stored) << c.typed;
    }
    messages.shown.clear();

    // The second option switches the presets to a two-box form whose second box tops out at 59, so
    // "75" becomes "59".
    QTest::mouseClick(d->Option2[1], Qt::LeftButton);
    EXPECT_TRUE(d->Text1[1]->isVisible());
    EXPECT_EQ(d->Text1[0]->text(), "00");
    EXPECT_EQ(d->Text1[1]->text(), "00");
    Type(d->Text1[1], "75");
    EXPECT_EQ(d->Text1[1]->text(), "59");
    d->Text1[1]->setText("00");
    // With both boxes at 00, OK stores the smallest preset, 00:01, as 0,0,0,1; byte 1 records the
    // unit chosen, 1 for Option2[1].
    d->OkClick();
    const auto& t = Program().Ladder.Blocks.TimerParams[0];
    EXPECT_EQ(t[1], 1);
    EXPECT_EQ((std::array<uint8_t, 4>{t[3], t[4], t[5], t[6]}), (std::array<uint8_t, 4>{0, 0, 0, 1})) << "00:01";
}

TEST_F(BlockDialogsTest, TimerModeRowsAndEmbeddedFields) {
    auto& text = Program().Ladder.SoftText;
    const uint8_t field[5] = {96, 1, 1, 0, 32};
    for (int i = 0; i < 5; ++i) SoftTextCell(text, 0, i) = field[i];
    // The stale 0x20 in byte 1 shows that a one-preset mode rewrites the byte rather than leaving
    // it.
    Program().Ladder.Blocks.TimerParams[0][1] = 0x20;  // a stale second unit

    // A -> B never makes a two-preset row current: the fields stay.
    auto d = Open<timer_form>();
    Type(d->Text1[0], "5");
    // Grid rows map to modes as row minus one: row 2 is stored as mode 1 at byte 2, row 4 as 3,
    // row 3 as 2 and row 5 as 4.
    d->SelectGridRow(2);
    d->gd1_Click();
    EXPECT_EQ(d->Text1[0]->text(), "000.1") << "a new row starts from the smallest preset";
    d->OkClick();
    EXPECT_EQ(Program().Ladder.Blocks.TimerParams[0][2], 1);
    EXPECT_EQ(Program().Ladder.Blocks.TimerParams[0][1], 0) << "one preset: second unit written 0";
    // Cell 0 keeps 96, so the field written above survives a change to a one-preset mode.
    EXPECT_EQ(SoftTextCell(text, 0, 0), 96);

    // Row D shows both preset frames; OK then blanks the timer's fields.
    d = Open<timer_form>();
    // Row 4, mode 3, shows both preset frames; on OK the timer's field cells become 32.
    d->SelectGridRow(4);
    d->gd1_Click();
    EXPECT_TRUE(d->Frame2[2]->isVisible());
    EXPECT_EQ(d->Frame2[0]->title(), "SP ON");
    EXPECT_EQ(d->Frame2[2]->title(), "SP OFF");
    d->OkClick();
    EXPECT_EQ(Program().Ladder.Blocks.TimerParams[0][2], 3);
    EXPECT_EQ(SoftTextCell(text, 0, 0), 32);
    EXPECT_EQ(SoftTextCell(text, 0, 2), 32);
}

// Tab walks the dialog's controls: from the mode list it goes on to the first
// preset box and back, never from cell to cell, which would pick another mode
// and reset the presets typed.
TEST_F(BlockDialogsTest, TabPassesOverTheModeListWithoutChangingTheMode) {
    auto d = Open<timer_form>();
    // Activating the window makes the Tab and Backtab key clicks below move real focus.
    d->activateWindow();
    d->SelectGridRow(3);
    d->gd1_Click();
    Type(d->Text1[0], "5");
    Leave(d->Text1[0]);
    const QString preset = d->Text1[0]->text();
    d->gd1->setFocus();
    // Tab from the mode list must land on the first preset box. Moving to the next cell would
    // select another row and reset the preset typed above.
    QTest::keyClick(d->gd1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->Text1[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), d->gd1);
    // A second Backtab leaves the list altogether. Row 3 (mode 2) and the typed preset are
    // unchanged, and OK stores mode 2.
    QTest::keyClick(d->gd1, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), d->gd1);
    EXPECT_EQ(d->GridRow(), 3);
    EXPECT_EQ(d->Text1[0]->text(), preset);
    d->OkClick();
    EXPECT_EQ(Program().Ladder.Blocks.TimerParams[0][2], 2);
}

// Numeric boxes take digits only, whatever way a text arrives (an insert is
// checked as a paste is).
TEST_F(BlockDialogsTest, NumericBoxesTakeDigitsOnly) {
    auto c = Open<counter_form>();
    auto p = Open<compare_form>();
    auto a = Open<analog_form>();
    auto s = Open<frmTimeswitchBlock>();
    // The same four refusals go to one numeric box of each dialog: a sign, a decimal point, an
    // exponent and a letter each leave the box empty, and only plain digits are kept.
    for (QLineEdit* box : {c->Text1, p->Text2, a->Text1, s->Text1}) {
        box->clear();
        for (const char* refused : {"-5", "1.5", "1e3", "x"}) {
            box->insert(refused);
            EXPECT_EQ(box->text(), "") << box->objectName().toStdString() << " " << refused;
        }
        box->insert("12");
        EXPECT_EQ(box->text(), "12") << box->objectName().toStdString();
    }
}

TEST_F(BlockDialogsTest, ATwoPresetTimerKeepsItsEmbeddedFieldsUnlessItsModeChanges) {
    auto& text = Program().Ladder.SoftText;
    // Two fields of T1 are placed at row 3 column 0 and row 5 column 12. The copy taken after the
    // mode is set to 4 (E) is the baseline for every later comparison.
    ASSERT_TRUE(WriteField(text, 3, 0, EmbeddedField::Timer(1, 2)));
    ASSERT_TRUE(WriteField(text, 5, 12, EmbeddedField::Timer(1, 1)));
    SetTimerMode(Program().Ladder.Blocks, 0, 4);  // E
    const auto before = text;

    // Moving through the mode list and back to E, then OK: the fields stay.
    auto d = Open<timer_form>();
    d->gd1->setFocus();
    // Passing through row 2 and ending on row 5 returns to mode 4. Because the mode on OK equals
    // the starting one, byte 2 stays 4 and the soft text still equals the copy.
    for (int row : {2, 5}) {
        d->SelectGridRow(row);
        d->gd1_Click();
    }
    d->Command3->click();
    EXPECT_EQ(Program().Ladder.Blocks.TimerParams[0][2], 4);
    EXPECT_TRUE(text == before) << "the fields of T1 stay";

    // Clicking the selected row E and OK: the mode did not change either.
    d = Open<timer_form>();
    // Clicking the row already selected is not a mode change either.
    d->gd1_Click();
    d->Command3->click();
    EXPECT_TRUE(text == before) << "the fields of T1 stay";

    // E to D really changes the mode: every field of T1 is blanked.
    d = Open<timer_form>();
    // Row 4 stores mode 3, which differs from 4, so both fields of T1 are cleared and ReadField
    // finds nothing at either place.
    d->SelectGridRow(4);
    d->gd1_Click();
    d->Command3->click();
    EXPECT_EQ(Program().Ladder.Blocks.TimerParams[0][2], 3);
    EXPECT_FALSE(ReadField(text, 3, 0).has_value());
    EXPECT_FALSE(ReadField(text, 5, 12).has_value());
}

// One rounding of a half tenth wherever an elapsed time is shown: the timer
// dialog's live display, the Parameters window and the Device Screen.
TEST_F(BlockDialogsTest, AnElapsedTimeReadsTheSameInTheDialogTheParametersAndTheDeviceScreen) {
    Simulation().RunMode = true;
    Program().Cell(0, 0) = 84;  // a T1 contact
    Program().Cell(0, 1) = 210;
    // After the used blocks are marked, the Parameters window lists exactly one row, as asserted
    // below.
    MarkUsedBlocks(Program().Ladder);
    // A preset of 999.9, the largest, keeps the elapsed values below from being capped at the
    // preset.
    SetTimerPreset(Program().Ladder.Blocks, 0, 1, {{9, 9, 9, 9}});
    ASSERT_TRUE(WriteField(Program().Ladder.SoftText, 0, 0, EmbeddedField::Timer(1, 1)));
    // Message 1 shows T1's current time; its enable line 3 is on.
    std::vector<int16_t> operands(501, 0), rungs(250, 0), analog(8, 0);
    // These vectors are the scan inputs for the Device Screen evaluation. xd[0] = 3 and rungs[3] =
    // 1 turn on message 1's enable line, as the comment above says.
    std::vector<uint16_t> xd(16, 255), xr(16, 255);
    std::vector<double> presets(16, 999.9), zeros(16, 0.0), elapsedTimes(16, 0.0);
    std::vector<float> counterValues(16, 0.0f);
    std::vector<uint8_t> phases(16, 0);
    xd[0] = 3;
    rungs[3] = 1;
    auto& link = BlockSimulation();
    link.TimerPresetSec = [](int) { return 999.9; };
    // 12.25 and 0.75 each fall exactly on a half of the last shown digit. All three displays must
    // round it up, giving 012.3 and 000.8.
    for (const auto& [elapsed, shown] : {std::pair{12.25, "012.3"}, std::pair{0.75, "000.8"}}) {
        // The init-capture copies the current elapsed value into the lambda; the simulation's
        // float copy feeds the other readers.
        link.TimerElapsed = [elapsed = elapsed](int) { return elapsed; };
        Simulation().TimerElapsed[0] = static_cast<float>(elapsed);

        auto d = Open<timer_form>();
        d->RefreshLive();
        EXPECT_EQ(d->Text1[2]->text().toStdString(), shown) << "timer dialog";

        run_parameters parameters(nullptr);
        parameters.Form_Activate();
        ASSERT_TRUE(parameters.ShowRunParameters());
        ASSERT_EQ(parameters.gd1->rowCount(), 1);
        // Column 6 of the Parameters grid shows the elapsed time followed by " s".
        EXPECT_EQ(parameters.gd1->item(0, 6)->text().toStdString(), std::string(shown) + " s") << "Parameters window";

        // The elapsed time is written before the inputs are gathered on the next line.
        elapsedTimes[0] = elapsed;
        const SoftTextScanInputs in{operands, rungs, xd, xr, presets, zeros, elapsedTimes, phases, counterValues, analog, '.'};
        DeviceScreenCells cells;
        SoftTextDisplayState state;
        // The listener does nothing and the clock returns a fixed time and weekday, so only T1's
        // elapsed time reaches the captions.
        struct : PositionListener {
            void PositionChanged() override {}
        } listener;
        struct : ScreenClock {
            LocalTime Now() const override { return {}; }
            std::string UpperWeekdayName(int) const override { return "MONDAY"; }
        } clock;
        ASSERT_TRUE(EvaluateSoftTextDisplay(true, Program(), in, clock, state, cells, listener));
        std::string screen;
        // The first five captions hold the field, one character each: "012.3" fills exactly five.
        for (int c = 0; c < 5; ++c) screen += cells.captions[static_cast<std::size_t>(c)];
        EXPECT_EQ(screen, shown) << "Device Screen";
    }
}

TEST_F(BlockDialogsTest, BlockListAsksBeforeSwitching) {
    SetCounterSetPoint(Program().Ladder.Blocks, 2, 345);
    auto d = Open<counter_form>();
    // Counter 1 gets the unsaved edit 120; counter 3, index 2, already holds 345.
    Type(d->Text1, "120");
    messages.answers = {MsgResult::No};
    d->Combo1->setCurrentIndex(2);
    d->BlockList_Click(2);
    // Switching with unsaved edits asks a Yes/No question titled "Taleron". The answer No discards
    // 120, so counter 1 stays 0, the program stays unmodified, and counter 3 loads padded to five
    // digits as 00345.
    ASSERT_EQ(Texts(), (std::vector<std::string>{"Save Counter 1 ?"}));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[0].title, "Taleron");
    EXPECT_EQ(CounterSetPoint(Program().Ladder.Blocks, 0), 0);
    EXPECT_FALSE(Program().ProgramModified);
    EXPECT_EQ(BlockDialogs().CurCounterNo, 2);
    EXPECT_EQ(d->Text1->text(), "00345");

    Type(d->Text1, "77");
    messages.answers = {MsgResult::Yes};
    // Answering Yes saves 77 into counter 3 before moving on to index 5, and the dirty count
    // returns to 0.
    d->BlockList_Click(5);
    EXPECT_EQ(messages.shown.back().text, "Save Counter 3 ?");
    EXPECT_EQ(CounterSetPoint(Program().Ladder.Blocks, 2), 77);
    EXPECT_TRUE(Program().ProgramModified);
    EXPECT_EQ(BlockDialogs().CurCounterNo, 5);
    EXPECT_EQ(d->dirty, 0);
}

TEST_F(BlockDialogsTest, AnalogSwitchWhoseSaveIsRefusedKeepsTheEdits) {
    auto d = Open<analog_form>();
    d->Combo1->setCurrentIndex(2);  // V3 on module A, which the program lacks
    d->dirty = 1;
    messages.answers = {MsgResult::Yes};
    d->Combo4->setCurrentIndex(3);
    // The answer Yes tries to save, and the save is refused with text 4216. The whole switch is
    // then undone: the dialog stays on analog 0, Combo4 goes back to 0, the chosen input and the
    // dirty flag stay, and byte 3 keeps its 128.
    d->BlockList_Click(3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Save Analog Function1 ?", ResText(4216)}));
    EXPECT_EQ(BlockDialogs().CurAnalogNo, 0);
    EXPECT_EQ(d->Combo4->currentIndex(), 0);
    EXPECT_EQ(d->Combo1->currentIndex(), 2);
    EXPECT_EQ(d->dirty, 1);
    EXPECT_EQ(Program().Ladder.Blocks.AnalogParams[0][3], 128);

    // No: the record stays, the program is marked modified all the same.
    Program().ProgramModified = false;
    messages.answers = {MsgResult::No};
    // The answer No switches to analog 3 without saving, yet the program is still marked modified.
    d->BlockList_Click(3);
    EXPECT_EQ(BlockDialogs().CurAnalogNo, 3);
    EXPECT_TRUE(Program().ProgramModified);
}

TEST_F(BlockDialogsTest, CompareRefusesTheSameCounterAndRunsTheChecks) {
    auto d = Open<compare_form>();
    EXPECT_EQ(d->Combo1->currentText(), "C1");
    EXPECT_EQ(d->Combo2->currentText(), "C1");
    EXPECT_EQ(d->Combo3->currentText(), ">");
    EXPECT_FALSE(d->Frame4->isVisible());
    // Both combos start at C1, so the first OK is refused with an information message and the
    // dialog stays open.
    d->OkClick();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"The compare function is not allowed for same counter"}));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_TRUE(d->isVisible());

    d->Combo2->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, which fires only on a user's choice, so the
    // test emits it to run the dialog's handler.
    emit d->Combo2->activated(0);
    EXPECT_TRUE(d->Frame4->isVisible());
    Type(d->Text2, "12345");
    d->Combo1->setCurrentIndex(4);
    d->Combo3->setCurrentIndex(3);
    QTest::mouseClick(d->LockYes, Qt::LeftButton);
    d->OkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // An accepted compare runs the program checks through the hook exactly once.
    EXPECT_EQ(checksRun, 1);
    const auto& c = Program().Ladder.Blocks.CompareParams[0];
    EXPECT_EQ((std::array<uint8_t, 7>{c[0], c[1], c[2], c[3], c[4], c[5], c[6]}),
              (std::array<uint8_t, 7>{0x3A, 1, 2, 3, 4, 5, 4}));
}

TEST_F(BlockDialogsTest, AnalogChecksModulesAndSameInput) {
    auto d = Open<analog_form>();
    // A fresh analog block shows 0128 against VREF, and typing 1500 clamps to 1023.
    EXPECT_EQ(d->Text1->text(), "0128");
    EXPECT_EQ(d->Combo2->currentText(), "VREF");
    EXPECT_TRUE(d->Frame3->isVisible());
    Type(d->Text1, "1500");
    EXPECT_EQ(d->Text1->text(), "1023");
    d->Combo1->setCurrentIndex(3);
    d->Combo2->setCurrentIndex(7);
    d->OkClick();
    // Inputs on modules the program lacks are refused with text 4216.
    EXPECT_EQ(Texts(), (std::vector<std::string>{ResText(4216)}));
    // With the modules present, the module check passes and the same input on both sides is
    // refused next.
    Program().ExtModulePresent = {1, 0, 1};
    d->Combo1->setCurrentIndex(0);
    d->Combo2->setCurrentIndex(1);
    d->OkClick();
    EXPECT_EQ(messages.shown.back().text, "The compare function is not allowed for same analog input.");
    d->Combo1->setCurrentIndex(3);
    d->Combo2->setCurrentIndex(7);
    d->Combo3->setCurrentIndex(1);
    d->OkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(Program().Ladder.Blocks.AnalogParams[0][3], 102);
    EXPECT_EQ(Program().Ladder.Blocks.AnalogParams[0][4], 1);
    EXPECT_EQ(checksRun, 0) << "the analog dialog leaves the checks to its opener";
}

TEST_F(BlockDialogsTest, TimeSwitchNeedsBothWeekdays) {
    auto d = Open<frmTimeswitchBlock>();
    Type(d->Text1, "30");
    // Typing 30 in the hour box clamps it to 23.
    EXPECT_EQ(d->Text1->text(), "23");
    d->OkClick();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Please select \"From\" Weekday"}));
    d->Combo1->setCurrentIndex(4);
    d->OkClick();
    EXPECT_EQ(messages.shown.back().text, "Please select \"To\" Weekday");
    // The refusals store nothing: byte 1 of ClockParams[0] is still 0.
    EXPECT_TRUE(Program().Ladder.Blocks.ClockParams[0][1] == 0);
    d->Combo2->setCurrentIndex(1);
    // The minute box clamps 75 to 59, so the period ends at 00:59.
    Type(d->Text4, "75");
    d->Command3->click();
    // 23:00 to 00:59 runs over midnight: a bar and its continuation a day.
    EXPECT_EQ(d->Picture1->Bars().size(), 10u) << "View draws Friday to Tuesday before saving";
    // Each weekday is stored as its combo index plus one (index 4 is stored as 5, index 1 as 2),
    // followed by 23:00 and 00:59.
    d->OkClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const auto& c = Program().Ladder.Blocks.ClockParams[0];
    EXPECT_EQ((std::array<uint8_t, 6>{c[1], c[2], c[3], c[4], c[5], c[6]}),
              (std::array<uint8_t, 6>{5, 2, 23, 0, 0, 59}));
}

TEST_F(BlockDialogsTest, RunModeChangesOnlyUnlockedBlocks) {
    Simulation().RunMode = true;
    // Locking every kind's block 0 shows what run mode offers for a locked block.
    SetBlockLocked(Program().Ladder.Blocks, BlockKind::Timer, 0, true);
    SetBlockLocked(Program().Ladder.Blocks, BlockKind::Counter, 0, true);
    SetBlockLocked(Program().Ladder.Blocks, BlockKind::Compare, 0, true);
    SetBlockLocked(Program().Ladder.Blocks, BlockKind::Analog, 0, true);
    SetBlockLocked(Program().Ladder.Blocks, BlockKind::Clock, 0, true);
    {
        auto t = Open<timer_form>();
        // In run mode OK reads "&Update" and Cancel reads "&Close". For a locked block every
        // editing control is disabled, the running display appears, and the time switch hides
        // Frame4.
        EXPECT_EQ(t->Command3->text(), "&Update");
        EXPECT_EQ(t->Command4->text(), "&Close");
        EXPECT_FALSE(t->Command3->isEnabled());
        for (int box : {0, 1, 4, 5}) EXPECT_FALSE(t->Text1[box]->isEnabled());
        EXPECT_FALSE(t->LockNo->isEnabled());
        EXPECT_FALSE(t->gd1->isEnabled());
        EXPECT_TRUE(t->timer_running->isVisible());
        auto c = Open<counter_form>();
        EXPECT_FALSE(c->Text1->isEnabled());
        EXPECT_FALSE(c->chkRetentive->isEnabled());
        auto p = Open<compare_form>();
        EXPECT_FALSE(p->Combo1->isEnabled() || p->Text2->isEnabled());
        auto a = Open<analog_form>();
        EXPECT_FALSE(a->Combo2->isEnabled() || a->Text1->isEnabled());
        auto s = Open<frmTimeswitchBlock>();
        EXPECT_FALSE(s->Combo1->isEnabled() || s->Text1->isEnabled() || s->Command3->isEnabled());
        EXPECT_FALSE(s->Frame4->isVisible());
    }

    int timerLoads = 0, counterLoads = 0;
    std::vector<std::array<int, 3>> raised;
    // These stubs count how often the presets are reloaded and record each raised timer change as
    // its number and two flags.
    BlockSimulation().LoadTimerPresets = [&] { ++timerLoads; };
    BlockSimulation().LoadCounterPresets = [&] { ++counterLoads; };
    BlockSimulation().RaiseTimerChanges = [&](int n, bool u, bool p) { raised.push_back({n, u, p}); };
    // Timer 2, index 1, is not locked, so its preset box is enabled in run mode.
    BlockDialogs().CurTimerNo = 1;
    auto t = Open<timer_form>();
    EXPECT_TRUE(t->Text1[0]->isEnabled());
    Type(t->Text1[0], "0");
    EXPECT_FALSE(t->Command3->isEnabled()) << "a zero preset cannot be applied";
    Type(t->Text1[0], "5");
    EXPECT_TRUE(t->Command3->isEnabled());
    // Update keeps the dialog open, reloads the timer presets once and raises one change for timer
    // 1. The typed 5 lands in byte 5, the third preset digit, and the comment stays empty.
    t->OkClick();
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(timerLoads, 1);
    EXPECT_EQ(raised, (std::vector<std::array<int, 3>>{{1, 0, 1}}));
    EXPECT_EQ(Program().Ladder.Blocks.TimerParams[1][5], 5);
    EXPECT_EQ(Program().Comments.TimerComments[1], "");

    BlockDialogs().CurCounterNo = 1;
    auto c = Open<counter_form>();
    Type(c->Text1, "42");
    c->OkClick();
    EXPECT_EQ(counterLoads, 1);
    EXPECT_EQ(CounterSetPoint(Program().Ladder.Blocks, 1), 42);

    BlockDialogs().CurCompareNo = 1;
    auto p = Open<compare_form>();
    p->Combo2->setCurrentIndex(1);
    // Command1[0] follows the validity of the choice live: it is disabled while both sides name
    // the same counter and enabled once they differ.
    emit p->Combo2->activated(1);
    EXPECT_FALSE(p->Command1[0]->isEnabled()) << "same counter on both sides";
    p->Combo2->setCurrentIndex(3);
    emit p->Combo2->activated(3);
    EXPECT_TRUE(p->Command1[0]->isEnabled());
}

TEST_F(BlockDialogsTest, LiveRefreshOfTheOpenDialogs) {
    Simulation().RunMode = true;
    auto& link = BlockSimulation();
    link.TimerPhase = [](int) { return 0; };
    link.TimerElapsed = [](int) { return 7.3; };
    link.TimerPresetSec = [](int) { return 5.0; };
    // Only operands 72 and 257 and rung 4 read as on; the tests below check the labels this
    // produces.
    link.OperandState = [](int i) { return i == 72 || i == 257 ? 1 : 0; };
    link.RungState = [](int r) { return r == 4 ? 1 : 0; };
    link.AnalogInputValue = [](int i) { return 500 + i; };
    Network().TT[0] = 4;
    Network().CC[0] = 2;
    Simulation().CounterValue[0] = 42;
    Program().Ladder.Blocks.CompareParams[0][0] |= kBlockUsedBit;
    // The time switch reads the time through a replaceable clock. Fixing it at a Sunday midnight
    // makes the cursor position exact; the last line restores the real clock for later tests.
    frmTimeswitchBlock::Clock() = [] { return QDateTime(QDate(2026, 12, 13), QTime(0, 0)); };  // a Sunday

    // Registering lets ShowBlockDialog and OpenBlockDialog track one dialog per kind. The false
    // argument opens them modeless, and both refreshes must report success.
    RegisterBlockDialogs();
    BlockDialogs().CurAnalogNo = 1;
    for (BlockKind k : {BlockKind::Timer, BlockKind::Counter, BlockKind::Analog, BlockKind::Clock, BlockKind::Compare})
        ShowBlockDialog(k, false);
    QApplication::processEvents();
    ASSERT_TRUE(BlockSimulation().RefreshBlockDialogs());
    ASSERT_TRUE(BlockSimulation().RefreshBlockDialogs());

    auto* t = static_cast<timer_form*>(OpenBlockDialog(BlockKind::Timer));
    // The elapsed 7.3 is past the 5.0 preset, so the display stops at 005.0.
    EXPECT_EQ(t->Text1[2]->text(), "005.0") << "not past the preset";
    EXPECT_EQ(t->Label6[0]->text(), "Trigger: Active");
    EXPECT_EQ(t->Label6[1]->text(), "Reset: Unconnected");
    EXPECT_EQ(t->Label6[2]->text(), "Output: Active");
    auto* c = static_cast<counter_form*>(OpenBlockDialog(BlockKind::Counter));
    EXPECT_EQ(c->Label3->text(), "00042");
    EXPECT_EQ(c->Label2[0]->text(), "Count: Not Active");
    EXPECT_EQ(c->Label2[2]->text(), "Direction: Unconnected");
    auto* a = static_cast<analog_form*>(OpenBlockDialog(BlockKind::Analog));
    EXPECT_EQ(a->Label3[0]->text(), "V1 Base = 0500");
    EXPECT_EQ(a->Label3[1]->text(), "Vref = 0128");
    EXPECT_EQ(a->Label4->text(), "Output: Active");
    auto* p = static_cast<compare_form*>(OpenBlockDialog(BlockKind::Compare));
    EXPECT_EQ(p->Label3[0]->text(), "C1 :- 00042");
    auto* s = static_cast<frmTimeswitchBlock*>(OpenBlockDialog(BlockKind::Clock));
    EXPECT_TRUE(s->Picture1->CursorVisible());
    // At Sunday 00:00 the cursor stands at x 1200 on day row 6.
    EXPECT_DOUBLE_EQ(s->Picture1->TimeX(), 1200);
    EXPECT_EQ(s->Picture1->DayRow(), 6);

    // A second opening of a kind replaces its dialog; the end closes all.
    ShowBlockDialog(BlockKind::Counter, false);
    // Showing a kind that is already open replaces its dialog: the registry now holds a different
    // object, and the kind still counts as open.
    EXPECT_NE(OpenBlockDialog(BlockKind::Counter), c);
    EXPECT_TRUE(BlockDialogs().CounterDialogOpen);
    OpenBlockDialog(BlockKind::Timer)->close();
    // Closing takes effect through the event loop; once events are processed the timer's open flag
    // is clear.
    QApplication::processEvents();
    EXPECT_FALSE(BlockDialogs().TimerDialogOpen);
    BlockSimulation().CloseBlockDialogs();
    for (int k = 0; k < kBlockKindCount; ++k) EXPECT_FALSE(BlockDialogs().DialogOpen(static_cast<BlockKind>(k)));
    frmTimeswitchBlock::Clock() = [] { return QDateTime::currentDateTime(); };
}

TEST_F(BlockDialogsTest, RefreshFailuresAreShownOnce) {
    Simulation().RunMode = true;
    RegisterBlockDialogs();
    // Every refresh that reads operand state now throws.
    BlockSimulation().OperandState = [](int) -> int { throw std::runtime_error("scan state lost"); };
    // The time switch traps its own failure: one message, the run goes on.
    ShowBlockDialog(BlockKind::Clock, false);
    // The time switch catches its own failure: the first refresh shows one critical message, the
    // second adds none, and both return true.
    EXPECT_TRUE(RefreshBlockDialogs());
    EXPECT_TRUE(RefreshBlockDialogs());
    ASSERT_EQ(Texts(), (std::vector<std::string>{"scan state lost"}));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    // Any other dialog's failure ends the simulation.
    ShowBlockDialog(BlockKind::Counter, false);
    // A counter dialog's failure makes the refresh return false, which ends the simulation, and
    // shows a second critical message.
    EXPECT_FALSE(RefreshBlockDialogs());
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Critical);
}

TEST_F(BlockDialogsTest, EditModeOpensModal) {
    RegisterBlockDialogs();
    bool sawOpen = false;
    // Opening in edit mode blocks inside the dialog's own event loop. The zero-delay timer runs in
    // that loop, records whether the dialog is registered and modal, then rejects it so
    // Compare(true) returns.
    QTimer::singleShot(0, [&] {
        sawOpen = BlockDialogs().CompareDialogOpen && OpenBlockDialog(BlockKind::Compare)->isModal();
        OpenBlockDialog(BlockKind::Compare)->reject();
    });
    PropertyDialogs().Compare(true);
    EXPECT_TRUE(sawOpen);
    // After the modal dialog ends, its open flag is clear and the registry holds no compare
    // dialog.
    EXPECT_FALSE(BlockDialogs().CompareDialogOpen);
    EXPECT_EQ(OpenBlockDialog(BlockKind::Compare), nullptr);
}

TEST_F(BlockDialogsTest, PicturesOfEveryDialog) {
    // Without TALERON_SHOTS the pictures are only checked to be non-empty; with it each is saved
    // as objectName-mode-offset.png in that folder.
    const char* dir = std::getenv("TALERON_SHOTS");
    // Mode 4 shows both timer preset frames, and the clock parameters give the time switch a
    // period to draw.
    Program().Ladder.Blocks.TimerParams[0][2] = 4;
    Program().Ladder.Blocks.ClockParams[0] = {0, 1, 5, 22, 0, 6, 0};
    for (bool run : {false, true}) {
        for (int offset : {0, 900}) {
            Simulation().RunMode = run;
            Language().LanguageOffset = static_cast<int16_t>(offset);
            std::vector<std::unique_ptr<BlockDialog>> dialogs;
            dialogs.push_back(Open<timer_form>());
            dialogs.push_back(Open<counter_form>());
            dialogs.push_back(Open<compare_form>());
            dialogs.push_back(Open<analog_form>());
            dialogs.push_back(Open<frmTimeswitchBlock>());
            for (auto& d : dialogs) {
                d->RefreshLive();
                QApplication::processEvents();
                const QImage shot = d->grab().toImage();
                EXPECT_FALSE(shot.isNull());
                if (dir)
                    shot.save(QDir(dir).filePath(
                        QString("%1-%2-%3.png").arg(d->objectName(), run ? "run" : "edit").arg(offset)));
            }
        }
    }
    // The loop leaves the offset at 900, so English is restored here.
    Language().LanguageOffset = 0;
}

}  // namespace
}  // namespace taleron
