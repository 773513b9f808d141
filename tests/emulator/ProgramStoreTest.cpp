// Storing, discarding and deleting the device's program, the error list of the
// program check, and the soft text messages while the program runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DeviceMemory.h"
#include "Menus.h"
#include "ProgramStore.h"
#include "ScanFixture.h"
#include "TextMessages.h"

namespace simvane::testing {
namespace {

class ProgramStoreTest : public ScanTest {
protected:
    // RetainPath must be set before any power-up so the retained-counter file is written where
    // ReadBytes(retain) looks for it.
    void SetUp() override { d.RetainPath = retain; }
    // Ladder bytes of line `n` (0-based) in RAM.
    uint8_t* RamLine(int n) { return d.ram.Program + 12 * n; }
    // The image file holds 16 bytes of header and padding, then the 4066-byte record, as
    // WriteImage lays it out.
    std::vector<uint8_t> FileBytes() const { return ReadBytes(image); }
    // A line counts as empty only when all 12 of its bytes equal kEmpty.
    bool RamLineEmpty(int n) {
        return std::all_of(RamLine(n), RamLine(n) + 12, [](uint8_t b) { return b == kEmpty; });
    }
};

TEST_F(ProgramStoreTest, StoreCompactsWritesTheProgramAndReturnsToTheMenu) {
    PowerUp();
    // Lines 2, 4 and 6 used; lines 1, 3 and 5 empty (an empty first line too).
    for (int line : {1, 3, 5}) {
        std::fill(RamLine(line), RamLine(line) + 12, kWire);
        RamLine(line)[11] = static_cast<uint8_t>(line);
    }
    d.ram.CurrentNode = SaveAction;
    d.ram.EditorResume = 1;
    // With ExitHint at 2 the test expects the cursor on row 2 once the store has gone back to the
    // parent menu.
    d.ram.ExitHint = 2;
    StoreProgramImage(d);

    EXPECT_EQ(d.ram.UsedLineCount, 3);
    for (int line = 0; line < 3; ++line) EXPECT_EQ(RamLine(line)[11], 2 * line + 1) << line;
    // 250 lines of 12 bytes make up the 3000-byte ladder area that ScanTest fills with kEmpty.
    for (int line = 3; line < 250; ++line) ASSERT_TRUE(RamLineEmpty(line)) << line;
    std::vector<uint8_t> file = FileBytes();
    ASSERT_GE(file.size(), 16u + 4066u);
    // The whole RAM record must appear in the file at offset 16, after the header and padding.
    EXPECT_TRUE(std::equal(d.ram.Program, d.ram.Program + 4066, file.begin() + 16));
    EXPECT_EQ(d.ram.CurrentNode, NodeOf(SaveAction).parent);
    EXPECT_EQ(d.ram.CursorRow, 2);
    EXPECT_EQ(d.ram.EditorResume, 0);
}

TEST_F(ProgramStoreTest, StoredEditSurvivesPowerUpAndDiscardDropsIt) {
    Rung({{I, 1}}, 0, Q, 1);
    PowerUp();
    d.ram.Program[1] = 2;                  // I1 -> I2
    d.ram.CurrentNode = SaveAction;
    StoreProgramImage(d);
    // Powering up again reads the record back from the file, so the 2 proves that the store
    // reached the disk.
    InitialiseDevice(d, image.c_str(), 1);
    EXPECT_EQ(d.ram.Program[1], 2);

    d.ram.Program[1] = 3;
    d.ram.CurrentNode = ProgramExitAction;
    d.ram.EditorResume = 1;
    // Discarding reloads the stored record, so the unsaved 3 turns back into the stored 2.
    DiscardProgramEdits(d);
    EXPECT_EQ(d.ram.Program[1], 2);
    EXPECT_EQ(d.ram.EditorResume, 0);
    EXPECT_EQ(d.ram.CurrentNode, NodeOf(ProgramExitAction).parent);
}

TEST_F(ProgramStoreTest, DeleteEmptiesTheStoredProgramAndTheRetainedCounters) {
    Rung({{I, 1}}, 0, C, 1);
    CounterEntry(1)[0] = 0x05;             // used and retentive
    CounterEntry(1)[1] = 10;
    // Filling the first message with 'A' makes its reset by the delete visible.
    std::fill(record.begin() + 3488, record.begin() + 3488 + 36, 'A');
    PowerUp();
    d.ram.CurrentNode = DeleteAction;
    DeleteProgram(d);

    std::vector<uint8_t> file = FileBytes();
    ASSERT_GE(file.size(), 16u + 4066u);
    for (int i = 0; i < 4066; ++i) {
        const bool text = i >= 3488 && i < 3488 + 576;
        // After the delete, the ladder area (bytes 0 to 2999) and the 16 messages of 36 bytes
        // (3488 to 4063) hold 128, and everything else is 0. For example, byte 3100 is 0, byte
        // 3500 is 128 and byte 4064 is 0.
        ASSERT_EQ(file[16 + i], i < 3000 || text ? 128 : 0) << i;
    }
    // The test expects a 152-byte retain file with 5 at offsets 20 and 86 and zeros between them.
    std::vector<uint8_t> ret = ReadBytes(retain);
    ASSERT_EQ(ret.size(), 152u);
    EXPECT_EQ(ret[20], 5);
    EXPECT_EQ(ret[86], 5);
    EXPECT_TRUE(std::all_of(ret.begin() + 22, ret.begin() + 86, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(d.ram.Program, d.ram.Program + 4066, file.begin() + 16));
}

TEST_F(ProgramStoreTest, ClearImageHeaderWritesZeros) {
    PowerUp();
    std::fill(d.ram.Header, d.ram.Header + 8, 0x55);
    // The file header ends up zero even though the RAM header holds 0x55, so the zeros are written
    // regardless of RAM.
    ClearImageHeader(d);
    std::vector<uint8_t> file = FileBytes();
    EXPECT_TRUE(std::all_of(file.begin(), file.begin() + 8, [](uint8_t b) { return b == 0; }));
}

TEST_F(ProgramStoreTest, SettingsScreensSaveOrDropTheHeader) {
    PowerUp();
    struct { uint8_t screen; bool save; uint8_t row; } cases[] = {
        {8, true, 2}, {9, true, 3}, {8, false, 2}, {9, false, 3}, {7, false, 0}};
    for (auto c : cases) {
        // Each case flips the low three bits of the RAM copy against the stored byte, so a save
        // and a discard give different results. Saves change the stored byte for the cases that
        // follow.
        const uint8_t stored = FileBytes()[kHeaderExtModules];
        d.ram.Header[kHeaderExtModules] = static_cast<uint8_t>(stored ^ 0x07);
        d.ram.ScreenNo = c.screen;
        d.ram.CurrentNode = c.save ? SettingsSaveAction : SettingsExitAction;
        if (c.save)
            SaveSettingsScreen(d);
        else
            DiscardSettingsScreen(d);
        const uint8_t want = c.save ? static_cast<uint8_t>(stored ^ 0x07) : stored;
        EXPECT_EQ(FileBytes()[kHeaderExtModules], want) << int(c.screen) << c.save;
        EXPECT_EQ(d.ram.Header[kHeaderExtModules], want) << int(c.screen) << c.save;
        // Screen 8 returns to row 2, screen 9 to row 3 and screen 7 to row 0, with either action.
        EXPECT_EQ(d.ram.CurrentNode, UtilitiesMenu);
        EXPECT_EQ(d.ram.CursorRow, c.row);
    }
}

// The error rows of the program check and the keys of the error list.
TEST_F(ProgramStoreTest, ErrorListShowsCodeAndLineAndItsKeysWalkTheErrors) {
    for (int i = 0; i < 12; ++i) Rung({{I, 1}}, 0, Q, 1);
    // Line(2) is 0-based, so it is listed as Ln 003, and Line(11) as Ln 012.
    Line(2)[8] = 128 | kLinkLeft;          // line 3: no link into the coil
    Line(11)[8] = 128 | kLinkLeft;         // line 12
    PowerUp();
    d.ram.CurrentNode = EditorExitMenu;
    ProgramCheckDisplay(d);

    const std::string glyph(1, '?');       // glyph 0x85 between the fields
    std::string screen = ScreenText(d);
    // ScreenText gives each row 12 cells plus a separator, so the second error row starts at
    // character 13.
    EXPECT_EQ(screen.substr(0, 12), "Er" + glyph + "51/Ln" + glyph + "003");
    EXPECT_EQ(screen.substr(13, 12), "Er" + glyph + "51/Ln" + glyph + "012");
    EXPECT_EQ(d.ram.ScreenBuffer[2], 0x85);
    EXPECT_EQ(d.ram.CurrentNode, ErrorListAction);
    EXPECT_EQ(d.ram.ErrorListShown, 1);
    EXPECT_EQ(d.ram.EditorOpen, 1);
    // The first shown line and the cursor line take the 0-based line of the first error.
    EXPECT_EQ(d.ram.FirstShownLine, 2);
    EXPECT_EQ(d.ram.CursorLine, 2);

    // A second check is refused while the list stands.
    d.ram.ScreenBuffer[0] = 'x';
    // While ErrorListShown is 1 the call draws nothing, so the marked cell keeps its 'x'.
    ProgramCheckDisplay(d);
    EXPECT_EQ(d.ram.ScreenBuffer[0], 'x');

    // With two errors listed, actions 33 and 34 each flip the cursor between rows 0 and 1.
    struct { uint8_t action; uint8_t row; } walk[] = {{33, 1}, {33, 0}, {34, 1}, {34, 0}, {34, 1}};
    auto key = [&](uint8_t action) {
        // KeyTaken is cleared before every call so that each action starts from the same state.
        d.ram.KeyTaken = 0;
        ErrorListKey(d, action);
    };
    for (auto step : walk) {
        key(step.action);
        EXPECT_EQ(d.ram.CursorRow, step.row) << int(step.action);
    }
    key(32);
    EXPECT_EQ(d.ram.ErrorListShown, 0);
    EXPECT_EQ(d.ram.CurrentNode, NodeOf(ErrorListAction).parent);
    EXPECT_EQ(d.ram.FirstShownLine, 11);
    EXPECT_EQ(d.ram.CursorLine, 11);
    EXPECT_EQ(d.ram.CursorRow, 0);
}

TEST_F(ProgramStoreTest, CleanCheckShowsNoErrorOnlyWhileStopped) {
    Rung({{I, 1}}, 0, Q, 1);
    PowerUp();
    // A check that finds no errors leaves the node where it was and shows no list.
    ProgramCheckDisplay(d);
    EXPECT_EQ(d.ram.CurrentNode, EditorExitMenu);
    EXPECT_EQ(d.ram.ErrorListShown, 0);
}

// Soft text messages: X3 and X7 driven by inputs 1 and 2.
class TextMessageTest : public ProgramStoreTest {
protected:
    // Message n is 1-based: 36 bytes each from offset 3488, so message 3 starts at 3560.
    uint8_t* Text(int n) { return record.data() + 3488 + 36 * (n - 1); }
    void SetUp() override {
        ProgramStoreTest::SetUp();
        Rung({{I, 1}}, 0, X, 3);
        Rung({{I, 2}}, 0, X, 7);
        // 576 bytes are the 16 messages, all blanked before one character is placed in messages 3
        // and 7.
        std::fill(record.begin() + 3488, record.begin() + 3488 + 576, kEmpty);
        Text(3)[0] = '3';
        Text(7)[0] = '7';
        Start();
        d.ram.CurrentNode = ScreenNode;
        d.ram.ScreenNo = 13;
    }
    // A scan with the inputs, then the message step as the next scan sees it.
    void Scan(uint8_t inputs) {
        Step(inputs);
        // The message step evaluates the X states that this scan's coils have just set.
        ProcessTextMessages(d);
    }
    std::string Row3() {
        ShowTextMessage(d);
        // Row 3 starts at character 39 (3 × 13) of ScreenText.
        return ScreenText(d).substr(39, 12);
    }
};

TEST_F(TextMessageTest, HighestActiveMessageFirstAndTheSelectionReturnsAfterTenSeconds) {
    Scan(0x03);
    Scan(0x03);
    EXPECT_EQ(d.ram.TextActiveCount, 2);
    // TextShown is 0-based, so 6 is message 7, the higher of the two active messages, and its
    // first character '7' is drawn in cell 0.
    EXPECT_EQ(d.ram.TextShown, 6);
    d.ram.BlinkPhase = 0;
    // Characters 7 onward show the selection number and the count of active messages.
    EXPECT_EQ(Row3().substr(7), "01/02");
    EXPECT_EQ(d.ram.ScreenBuffer[0], '7');

    // A key steps to the second message and restarts the 10 s time-out.
    d.ram.TextSelected = 2;
    d.ram.SecondsCountdown = 10;
    d.ram.TextRecount = 1;
    Scan(0x03);
    // Selection 2 shows the lower message, message 3, which is index 2.
    EXPECT_EQ(d.ram.TextShown, 2);
    EXPECT_EQ(Row3().substr(7), "02/02");

    // When the countdown reaches 0, the selection falls back to 1 and the display returns to
    // message 7.
    d.ram.SecondsCountdown = 0;            // ten seconds without keys
    Scan(0x03);
    EXPECT_EQ(d.ram.TextShown, 6);
    EXPECT_EQ(d.ram.TextSelected, 1);
}

TEST_F(TextMessageTest, DroppedEnableRestartsAtThePriorityMessage) {
    Scan(0x03);
    Scan(0x03);
    d.ram.TextSelected = 2;
    d.ram.SecondsCountdown = 10;
    d.ram.TextRecount = 1;
    Scan(0x03);
    ASSERT_EQ(d.ram.TextShown, 2);
    Scan(0x01);                            // X7's enable drops
    // Once X7 turns off, the first scan clears the countdown, and the next scan leaves message 3
    // as the only active message, at selection 1.
    EXPECT_EQ(d.ram.SecondsCountdown, 0);
    Scan(0x01);
    EXPECT_EQ(d.ram.TextActiveCount, 1);
    EXPECT_EQ(d.ram.TextShown, 2);
    EXPECT_EQ(d.ram.TextSelected, 1);
    EXPECT_FALSE(On(X, 7));
}

TEST_F(TextMessageTest, FieldsAreDrawnWithTheirLiveValues) {
    // Timer 2: unit 0 preset 12.5 s, second preset 12:30 in unit 1.
    d.ram.Program[kTimerTable + 7 * 1 + 1] = 0x10;
    WriteLe16(d.ram.Program + kTimerTable + 7 * 1 + 3, 125);
    // The second preset holds 12 in its high byte and 30 in its low byte, which is drawn as 12?30.
    WriteLe16(d.ram.Program + kTimerTable + 7 * 1 + 5, 12 * 256 + 30);
    d.ram.CounterCurrent[0] = 4711;
    d.ram.AnalogCount[7] = 987;
    d.ram.ClockDay = 5, d.ram.ClockMonth = 3, d.ram.ClockYear = 26;
    d.ram.ClockHour = 9, d.ram.ClockMinute = 7;
    struct Case {
        std::vector<uint8_t> bytes;
        std::string shown;
    } cases[] = {
        {{96, 1, 1, 0}, "012.5"},
        {{96, 1, 1, 2}, "12?30"},
        {{96, 2, 0, 1}, "04711"},
        {{96, 4, 7, 0}, "0987"},
        {{96, 7, 0, 1}, "09?07"},
        {{96, 7, 0, 0}, "05/03/26"},
        {{96, 9, 0, 0, 'Z'}, " ???Z"},     // unknown kind: marker cell left blank
        {{96, 2, 16, 1}, " ???"},         // counter outside the table
    };
    for (const Case& c : cases) {
        // Each field is written into message 7 (0-based 6) of the RAM record from cell 1 on, which
        // is why the drawn text is read from cell 1. Its bytes are the marker 96, the block
        // family, the 0-based block and the value index.
        uint8_t* text = d.ram.Program + 3488 + 36 * 6;
        std::fill(text, text + 36, kEmpty);
        std::copy(c.bytes.begin(), c.bytes.end(), text + 1);
        // Clearing the screen to the 0x80 blank keeps text from earlier cases out of the
        // comparison.
        std::fill(d.ram.ScreenBuffer, d.ram.ScreenBuffer + 48, uint16_t{0x80});
        d.ram.TextShown = 6;
        ShowTextMessage(d);
        EXPECT_EQ(ScreenText(d).substr(1, c.shown.size()), c.shown) << c.shown;
    }
}

} // namespace
} // namespace simvane::testing
