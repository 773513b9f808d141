// The menu walker through the device's keys: moving and wrapping, entering and
// leaving, the password gate of protected menus and the number routines.
#include "ScreenFixture.h"

namespace simvane {
namespace {

using namespace testing;

// It reuses ScreenFixture's power-up, key presses and screen rows unchanged.
class MenuTest : public ScreenFixture {};

TEST_F(MenuTest, UpDownWrapAndEscReturnsToTheEntryThatLedIn) {
    PowerUp();
    EXPECT_EQ(Screen(), "PROGRAM     |RUN         |PARAMETERS  |UTILITIES   |");
    EXPECT_EQ(d.ram.CursorRow, 0);
    // Up from row 0 goes to 3, Down brings it back to 0, and a further Down selects RUN (row 1).
    Press(Up);
    EXPECT_EQ(d.ram.CursorRow, 3) << "up from the first entry selects the last";
    Press(Down);
    EXPECT_EQ(d.ram.CursorRow, 0) << "down from the last entry selects the first";
    Press(Down);
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, RunMenu);
    EXPECT_EQ(Row(0), "CONTINUE    ");
    EXPECT_EQ(d.ram.CursorRow, 0);
    Press(Up);
    EXPECT_EQ(d.ram.CursorRow, 1) << "a two-entry menu wraps at its own count";
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
    EXPECT_EQ(d.ram.CursorRow, 1) << "RUN is selected again";
    EXPECT_EQ(Row(0), "PROGRAM     ");
    // Esc in the main menu stays there but resets the cursor to 0.
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
    EXPECT_EQ(d.ram.CursorRow, 0);
    // Nothing moves back while the program is paused.
    Press(Ok);
    d.ram.RunMemory = 0x04;
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, ProgramMenu);
}

TEST_F(MenuTest, ProtectedMenusAskForThePasswordOnlyWhileStopped) {
    // The password is stored low byte first: 0x04D2 = 1234.
    PowerUp({0xD2, 0x04, 2});   // password 1234, on
    // Opening PROGRAM is diverted to screen 10, which remembers the target and the node to return
    // to.
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 10);
    EXPECT_EQ(d.ram.PasswordTarget, ProgramMenu);
    EXPECT_EQ(d.ram.ReturnNode, MainMenu);
    EXPECT_EQ(Row(0), "  PASSWORD  ");
    EXPECT_EQ(Row(2), "    0000    ");
    // 1234: each digit raised in turn.
    Press(Alt);
    for (int digit = 1; digit <= 4; ++digit) {
        Press(Up, digit);
        if (digit < 4) Press(Right);
    }
    EXPECT_EQ(Row(2), "    1234    ");
    Press(Ok);   // ends the edit
    EXPECT_EQ(d.ram.ScreenPasswordValue, 1234);
    // A second Ok with the matching value opens the target menu.
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, ProgramMenu);
    EXPECT_EQ(Screen(), "EDIT        |DELETE      |TRANSFER    |MODBUS COFG |");

    // While the program runs, protected menus open at once.
    Press(Esc);
    d.ram.RunFlags = 1;
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, ProgramMenu);
}

TEST_F(MenuTest, ParametersWithThePasswordOnAndNoBlockUsed) {
    PowerUp({0xD2, 0x04, 2});
    // Two Downs select PARAMETERS. With no block used, only the notice is shown and the node stays
    // MainMenu.
    Press(Down, 2);
    Press(Ok);
    EXPECT_EQ(Screen(), "SPECIAL     |FUNCTIONS   |NOT USED.   |            |");
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
}

TEST_F(MenuTest, EscFromTheRunTimeMenuReturnsToTheInputOutputScreen) {
    PowerUp();
    Press(Down);
    Press(Ok);   // RUN
    Press(Ok);   // CONTINUE opens the input/output screen and starts the program
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 13);
    EXPECT_EQ(d.ram.RunFlags & 1, 1);
    EXPECT_EQ(Row(0).substr(0, 1), "I");
    EXPECT_EQ(Row(3).substr(0, 3), "ESC");
    // Esc from the running input/output screen opens the run-time menu; Esc there returns to
    // screen 13.
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, RunTimeMenu);
    EXPECT_EQ(Screen(), "PAUSE       |STOP        |PAR RUN     |PRG RUN     |");
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 13);
    EXPECT_EQ(d.ram.ReturnNode, RunTimeMenu);
    // ALT toggles the Z-key screen and back.
    Press(Alt);
    EXPECT_EQ(d.ram.CurrentNode, ZKeyNode);
    EXPECT_EQ(d.ram.ScreenNo, 14);
    EXPECT_EQ(Row(0).substr(0, 1), "Z");
    Press(Alt);
    EXPECT_EQ(d.ram.ZKeyMode, 0);
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 13);
}

// Ok, then Down twice, then Ok opens TRANSFER. CARD>DEVICE fails, and Esc returns to the transfer
// menu.
TEST_F(MenuTest, CardOperationsFailAndReturnToTheTransferMenu) {
    PowerUp();
    Press(Ok);
    Press(Down, 2);
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, TransferMenu);
    EXPECT_EQ(Row(0), "CARD>DEVICE ");
    Press(Ok);
    EXPECT_EQ(d.ram.CurrentNode, FailedNode);
    EXPECT_EQ(Screen(), "OPERATION   |FAILED      |            |            |");
    Press(Esc);
    EXPECT_EQ(d.ram.CurrentNode, TransferMenu);
}

TEST_F(MenuTest, LedModelKeyEvents) {
    // Model 2 is the LED model, so its keys arrive only through ReleaseKey.
    WriteImage();
    clock.Attach(d);
    InitialiseDevice(d, image.c_str(), 2);
    ReleaseKey(d, 9);   // event 1
    EXPECT_EQ(RunDeviceStep(d, nullptr), 0);
    EXPECT_EQ(d.ram.RunFlags & 1, 1) << "event 1 starts the program";
    EXPECT_EQ(d.ram.KeyCode, 0) << "and is consumed";
    ReleaseKey(d, 9);
    RunDeviceStep(d, nullptr);
    EXPECT_EQ(d.ram.RunFlags & 1, 0) << "and stops it again";
    // Release 12 gives event 4, which stays in KeyCode after the step.
    ReleaseKey(d, 12);   // an event the stopped device does not know stays pending
    RunDeviceStep(d, nullptr);
    EXPECT_EQ(d.ram.KeyCode, 4);
    ReleaseKey(d, 11);   // event 3 while stopped: the error flag
    EXPECT_EQ(RunDeviceStep(d, nullptr), 1);
}

TEST_F(MenuTest, RunChosenFromTheMenuScansTheProgramThroughTheExportedStep) {
    PowerUp();   // I1 -> Q1
    // A key takes four calls: the press, a step that takes it, the release, and a step that
    // handles the release.
    auto key = [&](uint8_t k) {
        PressKey(d, k);
        RunDeviceStep(d, nullptr);
        ReleaseKey(d, k);
        RunDeviceStep(d, nullptr);
    };
    // A scan sets I1..I8, advances 50 ms, runs the timer and steps, then returns Q1.
    auto scan = [&](uint8_t inputs) {
        d.ram.InputByte[0] = inputs;
        clock.ms += 50;
        DllTimerProc(d);
        EXPECT_EQ(RunDeviceStep(d, nullptr), 0);
        return d.ram.OutputByte[0] & 0x01;
    };
    EXPECT_EQ(scan(0x01), 0) << "a stopped device does not scan";
    key(Down);
    key(Ok);   // RUN
    key(Ok);   // CONTINUE
    ASSERT_EQ(d.ram.RunFlags & 1, 1);
    EXPECT_EQ(scan(0x01), 1);
    EXPECT_EQ(scan(0x00), 0);
    EXPECT_EQ(scan(0x01), 1);
    key(Esc);
    EXPECT_EQ(d.ram.CurrentNode, RunTimeMenu);
    // Only the Esc keypress leaves the input/output screen; the scan still runs behind the
    // run-time menu.
    EXPECT_EQ(scan(0x00), 0) << "the scan goes on behind the run-time menu";
    key(Ok);   // PAUSE
    EXPECT_EQ(d.ram.RunFlags & 1, 0);
    // I1 is on but Q1 stays 0 as it was.
    EXPECT_EQ(scan(0x01), 0) << "a paused program keeps its outputs";
    EXPECT_EQ(d.ram.CurrentNode, RunMenu);
    EXPECT_EQ(d.ram.PasswordTarget, RunMenu);
    key(Down);
    // Down and Ok choose RESET, which returns to screen 13 with the run-time menu as the place Esc
    // goes back to.
    key(Ok);   // RESET: reloaded, on the input/output screen
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, 13);
    EXPECT_EQ(d.ram.ReturnNode, RunTimeMenu);
}

TEST(NumberRoutines, DigitsNumbersAndPoints) {
    uint16_t cells[6] = {};
    auto text = [&](int w) {
        std::string s;
        for (int i = 0; i < w; ++i) s += static_cast<char>(cells[i]);
        return s;
    };
    // PutNumber pads with zeros to the width.
    PutNumber(cells, 47, 3);
    EXPECT_EQ(text(3), "047");
    PutNumber(cells, 12345, 3);
    EXPECT_EQ(text(3), "345") << "digits that do not fit are dropped from the left";
    // The 5-cell field holds one point and four digits, so 9999 keeps its last four digits with
    // the point before the final one.
    PutNumberDot(cells, 9999, 5, 4);
    EXPECT_EQ(text(5), "999.9");
    PutNumberDot(cells, 1, 5, 4);
    EXPECT_EQ(text(5), "000.1");
    PutNumberDot(cells, 42, 3, 0);
    EXPECT_EQ(text(3), "042") << "a point outside the field gives plain digits";
    PutNumber32(cells, 99999, 5);
    EXPECT_EQ(text(5), "99999");
    uint8_t digits[5];
    // With true, a 5-digit field of 1234 is expected to begin with the digits 1, 2, 3, 4.
    NumberToDigits(digits, 1234, 5, true);
    EXPECT_EQ(std::vector<uint8_t>(digits, digits + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(DigitsToNumber(digits, 5, true), 1234u);
    // Converting a number to digits and back returns the same number for both flag values.
    NumberToDigits(digits, 247, 3, false);
    EXPECT_EQ(DigitsToNumber(digits, 3, false), 247u);
}

} // namespace
} // namespace simvane
