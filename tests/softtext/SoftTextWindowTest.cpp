// The soft text window in both modes and the Embedded Data dialog, driven by
// keys and clicks; set TALERON_SHOTS to a folder to get pictures of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QFrame>
#include <cstdlib>
#include <map>

#include "editor/ui/EditCommands.h"
#include "frame/MainWindow.h"
#include "base/Language.h"
#include "blocks/BlockParams.h"
#include "comm/ModbusLink.h"
#include "sim/SimulationState.h"
#include "softtext/ui/EmbeddedDataDialog.h"
#include "softtext/ui/SoftTextWindow.h"
#include "support/TextsFit.h"

namespace taleron {
namespace {

// Saves a picture of the widget as it is drawn now, under the given file name in the folder
// TALERON_SHOTS names; with the variable unset it does nothing, so the tests behave alike either
// way.
void Shot(QWidget& w, const char* name) {
    if (const char* out = std::getenv("TALERON_SHOTS")) w.grab().save(QString(out) + "/" + name);
}

// Each test starts with an empty, unmodified program, text number 2 chosen for editing and the
// simulation stopped, because the windows read these program-wide states when they are built;
// tests that change the language offset set it back to 0 themselves.
class SoftTextWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearProgram(Program());
        Program().ProgramModified = false;
        // Text number 2 is the window titled "Soft text message 3", so the title counts from one.
        BlockDialogs().CurTextNo = 2;
        Simulation().RunMode = false;
    }
};

// A timer field is stored at cell 17 before the window opens, and the embedded-data prompt is a
// lambda returning a fixed field string, so the insert button needs no dialog.
TEST_F(SoftTextWindowTest, EditorTypesInsertsAndStoresOnOk) {
    auto& text = Program().Ladder.SoftText[2];
    ASSERT_TRUE(WriteField(Program().Ladder.SoftText, 2, 17, EmbeddedField::Timer(5, 1)));
    // false builds the editor; the device screen is built with true.
    run_text_form form(nullptr, false);
    form.AskEmbeddedData = [](QWidget*) { return std::string("`2120"); };
    form.show();
    EXPECT_EQ(form.windowTitle(), "Soft text message 3");
    EXPECT_EQ(text[0], 32);  // the zeros became blanks on opening
    EXPECT_TRUE(form.Label2[2]->isVisible());
    EXPECT_EQ(form.Label2[2]->text().toStdString(), "T  05 :- PV");
    EXPECT_FALSE(form.Command5->isEnabled());

    // Each typed character takes its own cell label, and '<' and '&' are expected to show exactly
    // as typed.
    QTest::keyClicks(form.Picture1, "Hi<&>");
    EXPECT_EQ(form.Label1[3]->text(), "&");
    EXPECT_EQ(form.Label1[2]->text(), "<");
    // The field is inserted at cell 6 of row 0; with 12 cells a line the cursor then stands at
    // cell 12, row 1 column 0.
    form.editor.SetEditCursor(6, 0);
    form.Command4->click();
    EXPECT_TRUE(form.Label2[0]->isVisible());
    EXPECT_EQ(form.Label1[7]->text(), "2");
    EXPECT_EQ(form.editor.CursorCell(), 12);  // behind the field: the next line
    Shot(form, "softtext-editor.png");
    // Return moves the cursor from cell 12 to 24, the start of the following line.
    QTest::keyClick(form.Picture1, Qt::Key_Return);
    EXPECT_EQ(form.editor.CursorCell(), 24);
    // OK writes the window's cells back to stored text 2 and marks the program modified; cells 6
    // and 17 are expected to begin with the same byte, one for the inserted field and one for the
    // field stored before opening.
    form.Command3->click();
    EXPECT_TRUE(Program().ProgramModified);
    EXPECT_EQ(text[0], 'H');
    EXPECT_EQ(text[6], 96);
    EXPECT_EQ(text[8], 12);
    EXPECT_EQ(text[17], 96);
}

// The device shows byte 128 as its blank: the editor refuses it as it
// refuses the other characters the device cannot show.
TEST_F(SoftTextWindowTest, EditorRefusesTheDevicesBlank) {
    // The characters the editor accepts depend on the code page the offset selects, yet both
    // passes expect the same stored result.
    for (int offset : {0, 1800}) {  // the Western and the Central European code page
        Language().LanguageOffset = static_cast<int16_t>(offset);
        run_text_form form(nullptr, false);
        form.show();
        // The key events carry only text, as a typed character does; a refused character fills no
        // cell, so 'B' lands right after 'A'.
        for (char16_t ch : {u'A', u'\u20AC', u'\u00E9', u'B'}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(ch)));
            QApplication::sendEvent(form.Picture1, &key);
        }
        form.Command3->click();
        const auto& text = Program().Ladder.SoftText[2];
        EXPECT_EQ(text[0], 'A') << offset;
        EXPECT_EQ(text[1], 'B') << offset << ": the euro sign (byte 128) and the e acute (233) are not taken";
    }
    Language().LanguageOffset = 0;
}

// A date field at cell 0 gives the pictures a field; in both languages the insert button's caption
// is expected to differ from the English one.
TEST_F(SoftTextWindowTest, EditorInEveryLanguage) {
    ASSERT_TRUE(WriteField(Program().Ladder.SoftText, 2, 0, EmbeddedField::Date()));
    for (int offset : {900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        run_text_form form(nullptr, false);
        form.show();
        EXPECT_NE(form.Command4->text(), "&Insert embedded data");
        Shot(form, offset == 900 ? "softtext-editor-pt.png" : "softtext-editor-pl.png");
    }
    Language().LanguageOffset = 0;
}

// Clear all empties only the window's cells; Escape closes without writing back, so text 2 keeps
// its 'A's and the program stays unmodified.
TEST_F(SoftTextWindowTest, CancelKeepsTheStore) {
    Program().Ladder.SoftText[2].fill('A');
    run_text_form form(nullptr, false);
    form.show();
    form.Command1->click();  // Clear all
    EXPECT_EQ(form.Label1[0]->text(), " ");
    QTest::keyClick(form.Picture1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Program().Ladder.SoftText[2][0], 'A');
    EXPECT_FALSE(Program().ProgramModified);
}

TEST_F(SoftTextWindowTest, EmbeddedDataDialogOffersUsedBlocks) {
    auto& blocks = Program().Ladder.Blocks;
    // A timer in a two-preset mode used on line 0.
    Program().Cell(0, 0) = 84;
    Program().Cell(0, 1) = 214;
    SetTimerMode(blocks, 4, 4);
    dlgEmbeddedData dialog(nullptr);
    EXPECT_EQ(dialog.cmbTimerNo->count(), 1);
    dialog.optTimer->click();
    dialog.cmbTimerNo->setCurrentIndex(0);
    EXPECT_EQ(dialog.options[0]->text(), "SP ON");
    EXPECT_EQ(dialog.options[2]->text(), "SP OFF");
    dialog.options[2]->click();
    dialog.show();
    Shot(dialog, "embedded-data.png");
    dialog.OKButton_Click();
    EXPECT_EQ(dialog.gstrEmbeddedChar, "`1 50");
}

// The width from the first language is the one every language must keep; no text may be clipped,
// each kind's button must end left of the counter combo, and that combo must end left of Frame1.
TEST_F(SoftTextWindowTest, EmbeddedDataTextsFitInEveryLanguage) {
    Program().ModelIndex = 1;  // analog inputs offered
    Program().Cell(0, 0) = 84;
    Program().Cell(0, 1) = 214;
    SetTimerMode(Program().Ladder.Blocks, 4, 4);
    int width = 0;
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        dlgEmbeddedData dialog(nullptr);
        dialog.optTimer->click();
        dialog.cmbTimerNo->setCurrentIndex(0);
        dialog.show();
        if (width == 0) width = dialog.width();
        EXPECT_EQ(dialog.width(), width) << "one size in every language";
        EXPECT_EQ(testing::ClippedTexts(&dialog), std::vector<std::string>{}) << offset;
        for (QRadioButton* kind : {dialog.optCounter, dialog.optTimer, dialog.optAnalog, dialog.optDate, dialog.optTime})
            EXPECT_LT(kind->geometry().right(), dialog.cmbCounterNo->geometry().left()) << offset;
        EXPECT_LT(dialog.cmbCounterNo->geometry().right(), dialog.Frame1->geometry().left()) << offset;
        Shot(dialog, offset == 0 ? "embedded-data-en.png" : offset == 900 ? "embedded-data-pt.png" : "embedded-data-pl.png");
    }
    Language().LanguageOffset = 0;
}

// Loading the device screen checks the view menu item; the screen is then shown for PC simulation
// with run mode on.
TEST_F(SoftTextWindowTest, DeviceScreenKeysAndDrawing) {
    frmMain main;
    ConnectSoftTextWindows(main);
    Simulation().OperandState.fill(0);
    Program().ModelIndex = 1;
    Simulation().RunMode = true;
    LoadDeviceScreen();
    ASSERT_NE(DeviceScreenWindow(), nullptr);
    EXPECT_TRUE(main.Item("mnuViewTextDisplay")->isChecked());
    ShowDeviceScreenForPcSimulation();
    run_text_form& screen = *DeviceScreenWindow();
    EXPECT_EQ(screen.windowTitle(), "Device Screen");
    EXPECT_EQ(screen.HideKeyWndButton->text(), "<<");

    // Inputs for one evaluation of the text display, all zero or 255 except xd[4] = 7 and rungs[7]
    // = 1; the test expects this to make stored text 4 the single priority message, whose first
    // cell shows 'T'.
    std::vector<int16_t> rungs(250, 0), ops(501, 0);
    std::vector<uint16_t> xd(16, 255), xr(16, 255);
    std::vector<double> zeros(16, 0.0);
    std::vector<float> counters(16, 0.0f);
    std::vector<uint8_t> phase(16, 0);
    std::vector<int16_t> analog(8, 0);
    xd[4] = 7;
    rungs[7] = 1;
    const std::string msg = "Tank level  ok          Pump on     ";
    // The 36 characters fill three lines of 12 cells.
    for (int c = 0; c < 36; ++c) Program().Ladder.SoftText[4][static_cast<std::size_t>(c)] = static_cast<uint8_t>(msg[static_cast<std::size_t>(c)]);
    const SoftTextScanInputs in{ops, rungs, xd, xr, zeros, zeros, zeros, phase, counters, analog, '.'};
    ASSERT_TRUE(EvaluateSoftTextDisplay(in));
    EXPECT_EQ(screen.lblMessageNum->text(), "Priority Message 1 of 1");
    EXPECT_EQ(screen.Label1[0]->text(), "T");
    Shot(screen, "device-screen.png");

    // Each key's name shows once, beside its key.
    for (const char* name : {"DEL", "ALT", "ESC", "OK"}) {
        int shown = 0;
        // Only widgets visible within the screen count, so a hidden copy of a label does not make
        // the count 2.
        for (QWidget* w : screen.frameKeys->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&screen)) continue;
            if (auto* label = qobject_cast<QLabel*>(w); label && label->text() == name) ++shown;
            if (auto* key = qobject_cast<QToolButton*>(w); key && key->text() == name) ++shown;
        }
        EXPECT_EQ(shown, 1) << name;
    }

    // ALT shows the Z-key pictures; pressing Z key index 2 is expected to set operand 66 and show
    // its pressed picture, and releasing it to set operand 70.
    QTest::mouseClick(screen.ZKeyButton[5], Qt::LeftButton);  // ALT
    EXPECT_TRUE(screen.frameZKeysPics->isVisible());
    QTest::mousePress(screen.ZKeyButton[2], Qt::LeftButton);
    EXPECT_EQ(Simulation().OperandState[66], 1);
    EXPECT_EQ(screen.picZKeys[2]->property("imageKey").toString(), "Z3 Pressed");
    Shot(screen, "device-screen-zkeys.png");
    QTest::mouseRelease(screen.ZKeyButton[2], Qt::LeftButton);
    EXPECT_EQ(Simulation().OperandState[70], 1);

    screen.HideKeyWndButton_Click();
    EXPECT_EQ(screen.HideKeyWndButton->text(), ">>");
    main.Item("mnuViewTextDisplay")->setEnabled(true);  // as while a simulation runs
    main.Item("mnuViewTextDisplay")->trigger();  // unchecking hides it
    EXPECT_FALSE(screen.isVisible());
    PropertyDialogs().SoftText(false);  // an X element's properties show it, the item stays unchecked
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(main.Item("mnuViewTextDisplay")->isChecked());
    QTest::keyClick(&screen, Qt::Key_F5, Qt::ShiftModifier);  // ends the simulation
    EXPECT_TRUE(Link().AbortFlag);
    EXPECT_FALSE(Simulation().RunMode);
    // The abort flag is cleared so later tests do not start with an aborted link.
    Link().AbortFlag = false;
    // Unloading clears the window pointer and leaves the menu item unchecked.
    UnloadDeviceScreen();
    EXPECT_EQ(DeviceScreenWindow(), nullptr);
    EXPECT_FALSE(main.Item("mnuViewTextDisplay")->isChecked());
    Simulation().RunMode = false;
}

// With no host widget for the timer, a position change on the device screen clears
// SoftTextBackToPriority and starts the 10000 ms timer; restarting it at 1 ms lets its timeout set
// the flag again within the 30 ms wait, after which it is expected to stop.
TEST_F(SoftTextWindowTest, PositionChangeStartsTheBackToPriorityTimer) {
    HostTimerSoftTextBox(nullptr);
    Simulation().RunMode = true;
    run_text_form screen(nullptr, true);
    SoftTextDisplay().SoftTextBackToPriority = true;
    screen.PositionChanged();
    EXPECT_TRUE(TimerSoftTextBox()->isActive());
    EXPECT_FALSE(SoftTextDisplay().SoftTextBackToPriority);
    EXPECT_EQ(TimerSoftTextBox()->interval(), 10000);
    TimerSoftTextBox()->start(1);
    QTest::qWait(30);
    EXPECT_TRUE(SoftTextDisplay().SoftTextBackToPriority);
    EXPECT_FALSE(TimerSoftTextBox()->isActive());  // one shot
    // The timer is program-wide, so its interval is put back for the tests that follow.
    TimerSoftTextBox()->setInterval(10000);
    Simulation().RunMode = false;
}

}  // namespace
}  // namespace taleron
