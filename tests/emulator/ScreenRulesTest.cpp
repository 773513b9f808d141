// The screens' own rules: the clock, the password screens with DELETE ALL,
// the browsing of the used blocks and the message fields.
#include "ScreenFixture.h"
#include "ScreenRules.h"

namespace simvane {
namespace {

using namespace testing;

// Helpers drive the emulated device only through key presses, so each case sees the screens' own
// rules rather than state set from outside.
class ScreenRulesTest : public ScreenFixture {
protected:
    // From the main menu, Up lands on UTILITIES, OK opens it and OK on its first row opens SET
    // CLOCK, which is screen 7.
    void OpenClock() {
        Press(Up);   // UTILITIES
        Press(Ok);
        Press(Ok);   // SET CLOCK
    }
    // Starts from field 0 so that Right always lands on the month, whatever field an earlier case
    // left selected. ALT opens the edit and Right moves to the units digit. The key is then
    // pressed |steps| times, Up for a positive count and Down for a negative one, before OK
    // commits.
    void EditMonth(int steps) {
        d.ram.FieldIndex = 0;
        Press(Right);   // the month
        Press(Alt);
        Press(Right);   // its units digit
        Press(steps > 0 ? Up : Down, steps > 0 ? steps : -steps);
        Press(Ok);
    }
    // The screen buffer holds 12 cells per row, so row 2, column 7 is cell 31.
    uint16_t Cell(int row, int col) const { return d.ram.ScreenBuffer[row * 12 + col]; }
    // Raises the first digit of the password field once and confirms it. On the password screens
    // this enters 1000, which matches neither 1234 nor 5000 used below.
    void TypeOne() {
        Press(Alt);
        Press(Up);
        Press(Ok);
    }
};

// Each case starts from 31 January and moves the month, and the day is clamped to the new month's
// length. Three steps to April give 30. One step to February gives 28 in 2023 and 29 in the leap
// year 2024. Two steps to March keep 31.
TEST_F(ScreenRulesTest, ClockDayIsLimitedByTheMonth) {
    struct Case {
        SimvaneDateTime now;
        int steps;
        const char* date;
    } cases[] = {
        {{2023, 1, 31, 10, 20, 30, 2}, 3, "30/04/23    "},
        {{2023, 1, 31, 10, 20, 30, 2}, 1, "28/02/23    "},
        {{2024, 1, 31, 10, 20, 30, 3}, 1, "29/02/24    "},
        {{2024, 1, 31, 10, 20, 30, 3}, 2, "31/03/24    "},
    };
    // PowerUp runs again for every case, so the time in clock.now is read afresh and no edit from
    // the previous case remains.
    for (const Case& c : cases) {
        clock.now = c.now;
        PowerUp();
        OpenClock();
        ASSERT_EQ(d.ram.ScreenNo, 7);
        EXPECT_EQ(Row(0), "DD/MM/YY    ");
        // The year is shown in two digits, so 2024 % 100 gives "24".
        EXPECT_EQ(Row(1), "31/01/" + std::to_string(c.now.year % 100) + "    ");
        EXPECT_EQ(Row(3), "10?20       ");
        EditMonth(c.steps);
        EXPECT_EQ(Row(1), c.date) << c.steps;
    }
    // OK takes the new date with its weekday and returns to the utilities.
    Press(Ok);
    // The OK above works on the last case's date, 31/03/24. The stored weekday counts 1 for Monday
    // up to 7 for Sunday, as DayOfWeek does below.
    EXPECT_EQ(d.ram.ClockWeekday, 7) << "31 March 2024 was a Sunday";
    EXPECT_EQ(d.ram.CurrentNode, UtilitiesMenu);
    EXPECT_EQ(d.ram.CursorRow, 0);
    EXPECT_EQ(Row(0), "SET CLOCK   ");
}

// ESC on a settings screen goes to a three-row exit menu rather than straight back. EDIT returns
// to the same screen, and a second ESC offers the menu again.
TEST_F(ScreenRulesTest, LeavingASettingsScreenWithoutSavingOffersEditSaveExit) {
    PowerUp();
    OpenClock();
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, SettingsExitMenu);
    EXPECT_EQ(Screen(), "EDIT        |SAVE & EXIT |EXIT        |            |");
    Press(Ok);   // EDIT reopens the screen
    EXPECT_EQ(d.ram.CurrentNode, SettingsEditAction);
    EXPECT_EQ(Row(0), "DD/MM/YY    ");
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, SettingsExitMenu);
}

// Years are two digits counted from 2000, so (1, 1, 0) is 1 January 2000, a Saturday, which is 6
// when Monday is 1. The case 29 February 24 checks the leap day.
TEST(DayOfWeekTest, KnownDates) {
    EXPECT_EQ(DayOfWeek(1, 1, 0), 6);     // Saturday
    EXPECT_EQ(DayOfWeek(1, 1, 24), 1);    // Monday
    EXPECT_EQ(DayOfWeek(29, 2, 24), 4);   // Thursday
    EXPECT_EQ(DayOfWeek(1, 3, 24), 5);    // Friday
    EXPECT_EQ(DayOfWeek(25, 12, 25), 4);  // Thursday
    EXPECT_EQ(DayOfWeek(17, 3, 24), 7);   // Sunday
}

// The image's first two bytes hold the password little-endian, 0xD2 + 0x04 * 256 = 1234, and byte
// 2 switches it on. Each of three wrong entries returns to PROGRAM and raises the counter. The
// fourth offers DELETE ALL, whose OK clears the password bytes together with the program.
TEST_F(ScreenRulesTest, FourWrongPasswordsInFrontOfProgramOfferDeleteAll) {
    PowerUp({0xD2, 0x04, 2});   // 1234, on
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Press(Ok);
        ASSERT_EQ(d.ram.ScreenNo, 10);
        TypeOne();
        Press(Ok);
        EXPECT_EQ(d.ram.CurrentNode, MainMenu) << attempt;
        EXPECT_EQ(Row(0), "PROGRAM     ");
        EXPECT_EQ(d.ram.CursorRow, 0);
        // The next case shows that a cursor move between attempts resets this counter.
        EXPECT_EQ(d.ram.PasswordTries, attempt);
    }
    Press(Ok);
    TypeOne();
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, DeleteAllConfirm);
    EXPECT_EQ(Screen(), "DELETE ALL! |            |            |            |");
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
    EXPECT_EQ(Row(0), "PROGRAM     ");
    // Bytes 0 to 2, the password and its on switch, are all zero after the wipe.
    EXPECT_EQ(ImageByte(0), 0);
    EXPECT_EQ(ImageByte(1), 0);
    EXPECT_EQ(ImageByte(2), 0) << "the password is gone with the program";
    // Byte 16 is where the program area starts in the image, as the patches below write it at
    // image.data() + 16. After the wipe it holds 128.
    EXPECT_EQ(ImageByte(16), 128);
    // Without a password the program menu opens directly now.
    Press(Ok);
    // With byte 2 cleared, OK on PROGRAM skips the password screen.
    EXPECT_EQ(d.ram.CurrentNode, ProgramMenu);
}

// Moving Down and Up between attempts resets PasswordTries, so four wrong entries never reach
// DELETE ALL.
TEST_F(ScreenRulesTest, WrongPasswordsWithMenuMovesBetweenDoNotAddUp) {
    PowerUp({0xD2, 0x04, 2});
    for (int attempt = 1; attempt <= 4; ++attempt) {
        Press(Ok);
        TypeOne();
        Press(Ok);
        Press(Down);
        Press(Up);
    }
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
    EXPECT_EQ(d.ram.PasswordTries, 0);
}

// From UTILITIES, the second row opens the password screen. It is screen 11 while byte 2 is 0, and
// screen 10, which asks for the password, once byte 2 is 2.
TEST_F(ScreenRulesTest, PasswordSetAndClearedOnTheUtilitiesScreen) {
    PowerUp();
    Press(Up);
    Press(Ok);
    Press(Down);
    Press(Ok);
    ASSERT_EQ(d.ram.ScreenNo, 11) << "the password is off";
    Press(Ok);
    // A value of 0 is not taken as a password: OK leaves the screen open and byte 2 stays 0.
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode) << "0 sets nothing";
    EXPECT_EQ(ImageByte(2), 0);
    Press(Alt);
    // Five raises of the first digit give 5000. It is stored little-endian in bytes 0 and 1, with
    // byte 2 set to 2.
    Press(Up, 5);
    Press(Ok);
    Press(Ok);
    EXPECT_EQ(ImageByte(2), 2);
    EXPECT_EQ(ImageByte(0) | (ImageByte(1) << 8), 5000);
    EXPECT_EQ(d.ram.CurrentNode, UtilitiesMenu);
    // The menu comes back with its cursor on the password row it was opened from.
    EXPECT_EQ(d.ram.CursorRow, 1);
    // Opening it again asks for the password to clear it; a wrong one keeps the screen.
    Press(Ok);
    ASSERT_EQ(d.ram.ScreenNo, 10);
    TypeOne();
    Press(Ok);
    // A wrong entry keeps the typed 1000 on the screen. Four more raises of the same digit then
    // make 5000, the right password, and the second OK clears all three bytes.
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(ImageByte(2), 2);
    Press(Alt);
    Press(Up, 4);   // 1000 + 4000
    Press(Ok);
    Press(Ok);
    EXPECT_EQ(ImageByte(2), 0);
    EXPECT_EQ(ImageByte(0) | (ImageByte(1) << 8), 0);
}

// The patches put a timer T1 and a counter C3 into the program. The parameters screen opens on the
// counter family first, screen 2, and stepping its family letter skips families with no used
// block.
TEST_F(ScreenRulesTest, ParametersShowTheUsedBlocksCountersFirst) {
    patch = [](std::vector<uint8_t>& image) {
        PutRung(image, 1, 10, 1, 22, 2);    // T1 used
        PutRung(image, 2, 12, 3, 22, 3);    // C3 used
    };
    PowerUp();
    Press(Down, 2);
    Press(Ok);
    Step();
    EXPECT_EQ(d.ram.CurrentNode, ParameterScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 2);
    EXPECT_EQ(Cell(2, 7), 'C');
    EXPECT_EQ(Cell(2, 8), '3');
    // Stepping the family letter jumps to the next family with a used block.
    Press(Alt);
    Press(Up);
    Press(Ok);
    EXPECT_EQ(d.ram.ScreenNo, 1);
    // The timer family is numbered 10, as the rungs' second argument shows, and ScreenNo 1 is the
    // timer screen.
    EXPECT_EQ(d.ram.BlockFamily, 10);
    EXPECT_EQ(d.ram.BlockNumber, 1);
    EXPECT_EQ(Cell(0, 10), 'T');
    EXPECT_EQ(Cell(0, 11), '1');
    // OK after PARAMETERS saves the program and returns to the main menu.
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
    // Row 2 of the main menu is PARAMETERS, the row reached by the two Down presses.
    EXPECT_EQ(d.ram.CursorRow, 2);
}

// Two data fields are written into the message text. SoftTextFieldMove visits them by their cell
// offset in the 12-column buffer: first 5, then 20 (row 1, column 8). A further move past the last
// field returns home to row 3, column 0, and moving back from home reaches the last field.
TEST_F(ScreenRulesTest, MessageDataFieldsAreVisitedInOrder) {
    PowerUp();
    PutTextField(d.ram.Program, 2, 5, 1, 3, 0);   // timer T4, preset 1
    PutTextField(d.ram.Program, 2, 20, 2, 0, 1);  // counter C1, its current value: not editable
    d.ram.TextShown = 2;
    d.ram.CursorRow = 3;
    d.ram.CursorColumn = 0;
    SoftTextFieldMove(d, 1);
    // CursorRow * 12 + CursorColumn turns the cursor position into the same cell offset the fields
    // were written at.
    EXPECT_EQ(d.ram.CursorRow * 12 + d.ram.CursorColumn, 5);
    // Select returns 0 for the editable timer preset and fills BlockFamily 10 and BlockNumber 4
    // from the field. For the counter's current-value field it returns 1.
    EXPECT_EQ(SoftTextFieldSelect(d), 0);
    EXPECT_EQ(d.ram.BlockFamily, 10);
    EXPECT_EQ(d.ram.BlockNumber, 4);
    SoftTextFieldMove(d, 1);
    EXPECT_EQ(d.ram.CursorRow * 12 + d.ram.CursorColumn, 20);
    EXPECT_EQ(SoftTextFieldSelect(d), 1);
    SoftTextFieldMove(d, 1);
    EXPECT_EQ(d.ram.CursorRow, 3) << "after the last field the cursor goes home";
    EXPECT_EQ(d.ram.CursorColumn, 0);
    SoftTextFieldMove(d, -1);
    EXPECT_EQ(d.ram.CursorRow * 12 + d.ram.CursorColumn, 20);
}

// I1 raises message X3, whose field points at T4's preset. In run mode, Right then ALT opens T4's
// parameter screen in message mode with the preset field selected. ESC then returns to the running
// message screen 13 instead of a menu.
TEST_F(ScreenRulesTest, TimerPresetEditedFromARunningMessageAndBack) {
    patch = [](std::vector<uint8_t>& image) {
        PutRung(image, 1, 10, 4, 22, 2);   // T4 used, not locked
        PutRung(image, 2, 0, 1, 30, 3);    // I1 shows message X3
        PutTextField(image.data() + 16, 2, 5, 1, 3, 0);
    };
    PowerUpRunning();
    ASSERT_EQ(d.ram.ScreenNo, 13);
    // Bit 0 of the first input byte is I1.
    d.ram.InputByte[0] = 0x01;
    Step();
    Step();   // the message follows its rung one scan later
    ASSERT_EQ(d.ram.TextShown, 2);
    Press(Right);
    EXPECT_EQ(d.ram.CursorColumn, 5) << "the cursor goes to the message's data field";
    Press(Alt);
    Step();
    EXPECT_EQ(d.ram.MessageMode, 1);
    EXPECT_EQ(d.ram.CurrentNode, ParameterScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 1);
    EXPECT_EQ(d.ram.BlockNumber, 4);
    EXPECT_EQ(d.ram.FieldIndex, 5) << "the preset in tenths is selected";
    // ReturnNode records the run-time menu so that leaving the parameter screen goes back there.
    EXPECT_EQ(d.ram.ReturnNode, RunTimeMenu);
    Press(Esc);
    EXPECT_EQ(d.ram.MessageMode, 0);
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 13);
    EXPECT_EQ(d.ram.TextSelected, 1) << "the message shown before comes back";
}

// T1's entry at program offset 3000 gets bit 0x02, which marks it locked. Opening it from a
// message then shows PARAMETER LOCKED instead of the parameter screen.
TEST_F(ScreenRulesTest, LockedTimerFromAMessageShowsParameterLockedForAWhile) {
    patch = [](std::vector<uint8_t>& image) {
        PutRung(image, 1, 10, 1, 22, 2);
        image[16 + 3000] = 0x02;   // T1 used and locked
        PutTextField(image.data() + 16, 0, 0, 1, 0, 2);
    };
    PowerUpRunning();
    // The message state is set directly, so the text field at row 0, column 0 is the selected
    // message without a rung raising it.
    d.ram.TextActiveCount = 1;
    d.ram.TextSelected = 1;
    d.ram.TextShown = 0;
    Press(Right);
    Press(Alt);
    Step();
    EXPECT_EQ(d.ram.LockedRequest, 1);
    EXPECT_EQ(Screen(), "PARAMETER   |LOCKED      |            |            |");
    // 60 timer ticks of 50 ms advance the clock by 3 s, more than the message's two seconds.
    for (int i = 0; i < 3 * 20; ++i) {
        clock.ms += 50;
        DllTimerProc(d);
        Step();
    }
    EXPECT_EQ(d.ram.LockedRequest, 0) << "the message goes after its two seconds";
    EXPECT_NE(Row(0), "PARAMETER   ");
}

} // namespace
} // namespace simvane
