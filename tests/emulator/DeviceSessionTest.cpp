// Whole device sessions through the exported interface only: what the display
// shows (the screen copy and the drawn pixels), what the outputs read and what
// the image file holds after keys, inputs and time.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "PublicDevice.h"

namespace simvane::publictest {
namespace {

// Glyph codes of the input/output screen: digit 1 plain (off) and inverted (on).
constexpr uint16_t kOneOff = 0xD2, kOneOn = 0xAA;

TEST_F(PublicDevice, IoScreenFollowsInputsOutputsAndTheClockWhileRunning) {
    record.Rung(0, I, 1, Q, 1);
    PowerUp();
    RunContinue();
    Step(20);   // the clock is read once a second
    EXPECT_EQ(Row(0)[0], 'I');
    EXPECT_EQ(Row(2).substr(7, 5), "14:05");
    EXPECT_EQ(Row(1).substr(10, 2), "SU");

    UpdateInputs_Base(0x01);
    Step(2);
    EXPECT_EQ(UpdateOutputs_Base(), 0x01);
    EXPECT_EQ(Cell(0, 1), kOneOn) << "I1 is highlighted";
    EXPECT_EQ(Cell(2, 1), kOneOn) << "Q1 is highlighted";
    EXPECT_EQ(Cell(0, 2), 0xD3) << "I2 stays plain";

    UpdateInputs_Base(0x00);
    Step(2);
    EXPECT_EQ(UpdateOutputs_Base(), 0x00);
    EXPECT_EQ(Cell(0, 1), kOneOff);
    EXPECT_EQ(Cell(2, 1), kOneOff);

    clock.now = {2024, 3, 18, 9, 41, 0, 1};
    Step(20);
    EXPECT_EQ(Row(2).substr(7, 5), "09:41");
    EXPECT_EQ(Row(1).substr(10, 2), "MO");
}

TEST_F(PublicDevice, SoftTextMessageCoversTheIoScreenUntilItGoesOff) {
    record.Rung(0, I, 1, X, 1);
    record.Rung(1, I, 2, Q, 1);
    record.MessageText(1, 0, "PUMP 1 FAIL");
    PowerUp();
    RunContinue();
    EXPECT_EQ(Row(0)[0], 'I');

    UpdateInputs_Base(0x03);
    Step(2);
    EXPECT_EQ(Row(0), "PUMP 1 FAIL ");
    EXPECT_EQ(Row(3).substr(7, 5), "01/01");

    UpdateInputs_Base(0x02);
    Step(2);
    EXPECT_EQ(Row(0)[0], 'I') << "the input/output screen is back";
    EXPECT_EQ(Row(2)[0], 'Q');
    EXPECT_EQ(Cell(0, 1), kOneOff);
    EXPECT_EQ(Cell(0, 2), 0xAB) << "I2 highlighted";
    EXPECT_EQ(Cell(2, 1), kOneOn);
}

TEST_F(PublicDevice, PresetTwoEditedFromARunningMessageFieldChangesPresetTwoOnly) {
    record.Rung(0, I, 1, T, 1);
    record.Rung(1, I, 2, X, 1);
    record.Timer(1, 0x10, 3, 20, 0x0005);   // mode D: P1 2.0 s, P2 00:05 (minutes:seconds)
    uint8_t* m = record.Message(1);
    m[0] = 96, m[1] = 1, m[2] = 0, m[3] = 2;      // T1 preset 2
    m[12] = 96, m[13] = 1, m[14] = 0, m[15] = 0;  // T1 preset 1
    PowerUp();
    RunContinue();
    UpdateInputs_Base(0x02);
    Step(2);
    EXPECT_EQ(Row(0).substr(0, 5), "00:05");
    EXPECT_EQ(Row(1).substr(0, 5), "002.0");

    Press(Right);   // onto the preset-2 field
    Press(Alt);     // its timer's parameters
    EXPECT_EQ(Row(3).substr(0, 3), "M:S") << "the screen shows preset 2 with its unit";
    EXPECT_EQ(Row(3).substr(4, 5), "00:05");
    Press(Alt);
    Press(Up);
    Press(Alt);
    EXPECT_EQ(Row(3).substr(4, 5), "10:05");

    Press(Esc);
    Step(2);
    EXPECT_EQ(Row(0).substr(0, 5), "10:05") << "preset 2 changed";
    EXPECT_EQ(Row(1).substr(0, 5), "002.0") << "preset 1 kept";
}

TEST_F(PublicDevice, TimerUnitChangedOnTheDeviceIsSavedWithItsPresetSetToOne) {
    struct Case {
        uint8_t mode;
        int toShownPreset;   // Right presses from the unit field to the shown-preset field, 0 none
        uint8_t units;       // expected units byte
        uint16_t p1, p2;     // expected presets
    } cases[] = {
        {0, 0, 0x01, 0x0001, 0x0203},   // P1: 0.1 s to minutes:seconds, P1 = 00:01
        {3, 2, 0x10, 0x0050, 0x0001},   // mode D showing P2: its unit and P2 change, P1 stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        record = Record();
        record.Rung(0, I, 1, T, 1);
        record.Timer(1, 0x00, c.mode, 0x0050, 0x0203);
        PowerUp();
        Press(Down, 2);
        Press(Ok);   // PARAMETERS: the one used block, T1
        EXPECT_EQ(Row(3)[0], 'S');
        Press(Right, 3);   // block number, mode, unit
        if (c.toShownPreset) {
            Press(Right, c.toShownPreset);
            Press(Alt);
            Press(Up);
            Press(Alt);   // the second preset is shown
            Press(Left, c.toShownPreset);
        }
        Press(Alt);
        Press(Up);
        EXPECT_EQ(Row(3).substr(0, 3), "M:S");
        Press(Alt);
        EXPECT_EQ(Row(3).substr(0, 3), "M:S") << "the new unit stays";
        EXPECT_EQ(Row(3).substr(4, 5), "00:01");
        Press(Ok);   // saves the program record
        EXPECT_EQ(Row(0), "PROGRAM     ");

        const auto bytes = ReadBytes(image);
        ASSERT_GE(bytes.size(), 16u + 3007u);
        const uint8_t* e = bytes.data() + 16 + Record::kTimers;
        EXPECT_EQ(e[1], c.units);
        EXPECT_EQ(e[2], c.mode);
        EXPECT_EQ(e[3] | (e[4] << 8), c.p1);
        EXPECT_EQ(e[5] | (e[6] << 8), c.p2);
        EndDLLTimer();
    }
}

// A failed start hands the error list to the editor; a block screen opened
// there from a contact's number is set up as its own screen, browses its own
// fields and returns to the editor.
TEST_F(PublicDevice, BlockScreenOpensFromTheEditorAfterAFailedStart) {
    struct Case {
        uint8_t code;
        int labelRow;
        const char* label;   // a caption of the block's screen
        int row, column;     // where the screen shows the block number
    } cases[] = {{T, 0, "TRG", 0, 11}, {C, 1, "DIR", 2, 8}, {A, 0, "ANALOG", 2, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        record = Record();
        record.Rung(0, I, 1, c.code == A ? Q : c.code, 1);
        record.Rung(1, c.code, 1, Q, 2);
        record.bytes[12 + 8] = 128 | 1;   // line 2 ends without a link into its coil
        PowerUp();
        RunContinue();
        ASSERT_EQ(Row(0).substr(3, 2), "51");
        ASSERT_EQ(Row(0).substr(9, 3), "002");

        Press(Esc);     // the editor, at line 2
        const char letter = Row(0)[0];
        Press(Alt);     // take the contact for changing
        Press(Right);   // onto its number
        Press(Alt);     // the block's screen
        EXPECT_NE(Row(c.labelRow).find(c.label), std::string::npos) << Row(c.labelRow);
        EXPECT_EQ(Cell(c.row, c.column), '1');
        Press(Right, 13);   // round its fields and more
        Press(Left, 13);
        EXPECT_NE(Row(c.labelRow).find(c.label), std::string::npos) << "still the block's screen";

        Press(Esc);
        EXPECT_EQ(Row(0)[0], letter) << "back in the editor at line 2";
        EXPECT_EQ(CursorRowAt(0), 0) << "the block cursor on the contact";
        Press(Esc);
        EXPECT_EQ(Row(0), "EDIT        ") << "the editor's exit menu, not the run-time menu";
        EXPECT_EQ(Row(3), "SHOW ERROR  ");
        EndDLLTimer();
    }
}

// The on-device editor's cursor blinks where the keys put it: the view is
// redrawn on the step that takes a key and left to the blink between keys.
TEST_F(PublicDevice, EditorCursorBlinksWhereTheKeysPutIt) {
    record.Rung(0, I, 1, Q, 1);
    record.Rung(1, I, 2, Q, 2);
    PowerUp();
    Press(Ok);   // PROGRAM
    Press(Ok);   // EDIT
    ASSERT_EQ(Row(1)[0], 'I');
    EXPECT_EQ(CursorRowAt(0), 0);
    Press(Down);
    EXPECT_EQ(CursorRowAt(0), 1);
    Press(Right);   // contact 2 of line 2
    EXPECT_EQ(CursorRowAt(3), 1);
}

// With all 250 lines used, OK on contact 1 inserts no line: the device says
// "LINE", "OVERFLOW" for its one-second wait, then shows the program again,
// unchanged. The keys and steps come as the Device Simulator sends them.
TEST_F(PublicDevice, LineOverflowStandsForItsSecondThenTheViewReturns) {
    for (int line = 0; line < 250; ++line) record.Rung(line, I, static_cast<uint8_t>(1 + line % 8), Q, 1);
    PowerUp();
    Press(Ok);   // PROGRAM
    Press(Ok);   // EDIT
    ASSERT_EQ(Row(0).substr(0, 2), "I?");
    // The view but its first cell, where the cursor blinks.
    auto view = [&] {
        std::vector<uint16_t> cells(48);
        SimvaneGetScreen(cells.data(), nullptr);
        return std::vector<uint16_t>(cells.begin() + 1, cells.end());
    };
    const auto before = view();

    Press(Ok);   // 100 ms of the wait gone
    EXPECT_EQ(Row(0), "LINE        ");
    EXPECT_EQ(Row(1), "OVERFLOW    ");
    Step(16);    // 0.9 s
    EXPECT_EQ(Row(0), "LINE        ") << "the message stands for the device's wait";
    EXPECT_EQ(Row(1), "OVERFLOW    ");
    Step(4);     // 1.1 s: the program view again, unchanged
    EXPECT_EQ(view(), before);
    Press(Down);
    EXPECT_EQ(Row(0).substr(0, 2), "I?") << "the keys work again";
}

// ESC on the password screen that stands in front of a protected entry of
// the main menu returns to that entry.
TEST_F(PublicDevice, EscOnThePasswordScreenReturnsToTheChosenEntry) {
    header = {0xD2, 0x04, 2};   // password 1234 on
    record.Rung(0, I, 1, C, 1);   // a block used, so PARAMETERS asks for the password
    for (int entry : {0, 2, 3}) {   // PROGRAM, PARAMETERS, UTILITIES
        SCOPED_TRACE(entry);
        PowerUp();
        Press(Down, entry);
        Press(Ok);
        ASSERT_EQ(Row(0), "  PASSWORD  ");
        Press(Esc);
        EXPECT_EQ(Row(0), "PROGRAM     ");
        EXPECT_EQ(CursorRowAt(0), entry);
        EndDLLTimer();
    }
}

TEST_F(PublicDevice, TransferMenuShowsTheDirectionArrows) {
    PowerUp();
    Press(Ok);   // PROGRAM
    Press(Down, 2);
    Press(Ok);   // TRANSFER
    EXPECT_EQ(Row(0), "CARD>DEVICE ");
    EXPECT_EQ(Row(1), "DEVICE>CARD ");
    EXPECT_EQ(Row(2), "DELETE CARD ");
}

// Two neighbouring screen cells that together draw one arrow key.
struct ArrowCells {
    int row, column;   // first cell; the second is right of it or below it
    bool vertical;     // the cells are one above the other
    int tipAtEnd;      // 1 when the tip lies at the far end (down, right)
};

// Pixel of glyph column `c`, bit `bit` of screen cell (row, column): text
// column 16 is the first, 1.6 pixels per dot, page 0 at offset 8, origin (-5, 125).
bool Lit(const std::vector<uint32_t>& pixels, int row, int column, int c, int bit) {
    const int x = -5 + static_cast<int>(1.6 * (16 + 7 * column + c));
    const int y = static_cast<int>(125 + 1.6 * (8 * (row + 1)) + static_cast<int>(1.6 * bit));
    return pixels[static_cast<size_t>(y) * 243 + static_cast<size_t>(x)] == 0xFF000000u;
}

// True when the drawn dots of the two cells form one arrow: mirror-symmetric
// about its axis, its tip on the two dots beside the axis, and widening from
// the tip to its base without a gap.
::testing::AssertionResult DrawsOneArrow(const std::vector<uint32_t>& pixels, const ArrowCells& a) {
    const int along = a.vertical ? 7 : 8, across = a.vertical ? 16 : 14;
    auto lit = [&](int p, int q) {   // p along from the tip, q across
        if (a.tipAtEnd) p = along - 1 - p;
        if (a.vertical)
            return Lit(pixels, a.row + q / 8, a.column, p, q % 8);
        return Lit(pixels, a.row, a.column + q / 7, q % 7, p);
    };
    int widest = -1;
    bool tipSeen = false;
    for (int p = 0; p < along; ++p) {
        int reach = -1;
        for (int q = 0; q < across; ++q) {
            if (lit(p, q) != lit(p, across - 1 - q))
                return ::testing::AssertionFailure() << "not symmetric at " << p << "," << q;
            if (lit(p, q)) reach = std::max(reach, q < across / 2 ? across / 2 - 1 - q : q - across / 2);
        }
        if (reach < 0) {
            if (tipSeen) return ::testing::AssertionFailure() << "a gap at " << p;
            continue;
        }
        if (!tipSeen && reach != 0) return ::testing::AssertionFailure() << "no tip, first line reaches " << reach;
        tipSeen = true;
        if (reach < widest) return ::testing::AssertionFailure() << "narrows at " << p;
        widest = reach;
    }
    if (widest < across / 2 - 2) return ::testing::AssertionFailure() << "too narrow: " << widest;
    return ::testing::AssertionSuccess();
}

TEST_F(PublicDevice, ZKeyScreenDrawsEachArrowKeyAsOneArrow) {
    record.Rung(0, I, 1, Q, 1);
    PowerUp();
    RunContinue();
    Press(Alt);   // the Z-key screen
    Step(24);
    ASSERT_EQ(Row(0)[0], 'Z');
    const ArrowCells up{0, 5, false, 0}, down{3, 5, false, 1}, left{1, 3, true, 0}, right{1, 8, true, 1};
    for (const ArrowCells& a : {up, down, left, right}) EXPECT_TRUE(DrawsOneArrow(pixels, a)) << a.row << "," << a.column;
    const std::vector<uint32_t> released = pixels;

    SetNewKeyCode(Up);   // held: Z4 on
    Step(24);
    EXPECT_TRUE(DrawsOneArrow(pixels, up)) << "pressed";
    int changed = 0;
    for (int c = 0; c < 14; ++c)
        for (int bit = 0; bit < 8; ++bit)
            changed += Lit(pixels, 0, 5 + c / 7, c % 7, bit) != Lit(released, 0, 5 + c / 7, c % 7, bit);
    EXPECT_GT(changed, 10) << "a pressed key is drawn filled";
    EXPECT_TRUE(DrawsOneArrow(pixels, down)) << "the other keys stay released";
    ResetNewKeyCode(Up);
}

TEST_F(PublicDevice, FailedWritesOfTheImageFileAndRetLadAreReported) {
    // C1 counts I1 and is retentive, so each count rewrites RET.LAD.
    record.Rung(0, I, 1, C, 1);
    record.bytes[Record::kCounters] = 0x04;
    record.bytes[Record::kCounters + 1] = 100;
    PowerUp();
    EXPECT_EQ(SimvaneFileError(), 0);
    RunContinue();
    UpdateInputs_Base(0x01);
    Step(2);
    ASSERT_FALSE(ReadBytes(retain).empty());
    EXPECT_EQ(SimvaneFileError(), 0);

    ASSERT_EQ(std::remove(retain.c_str()), 0);
    ASSERT_EQ(mkdir(retain.c_str(), 0700), 0);   // RET.LAD cannot be written
    UpdateInputs_Base(0x00);
    Step(2);
    UpdateInputs_Base(0x01);
    Step(2);
    EXPECT_EQ(SimvaneFileError(), 1);
    EXPECT_EQ(SimvaneFileError(), 1) << "it stays until the next power-up";
    EndDLLTimer();

    // A power-up starts afresh; then the image file itself cannot be written.
    ASSERT_EQ(rmdir(retain.c_str()), 0);
    record = Record();
    PowerUp();
    EXPECT_EQ(SimvaneFileError(), 0);
    ASSERT_EQ(std::remove(image.c_str()), 0);
    ASSERT_EQ(mkdir(image.c_str(), 0700), 0);
    Press(Down, 3);
    Press(Ok);       // UTILITIES
    Press(Down, 3);
    Press(Ok);       // BACKLIT CONF
    Press(Ok);       // saves the header
    EXPECT_EQ(SimvaneFileError(), 1);
}

} // namespace
} // namespace simvane::publictest
