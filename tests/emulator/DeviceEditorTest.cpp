// The program view and editor keys of the display models.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DeviceEditor.h"
#include "Menus.h"
#include "ScanFixture.h"

namespace simvane::testing {
namespace {

// Key() adds 8 to each of these values before handing it to EditorKey, so the editor sees codes 8
// to 15; for example, KOk (6) arrives as 14.
enum EditKey : uint8_t { KRight = 0, KEsc = 1, KUp = 2, KDel = 3, KAlt = 4, KLeft = 5, KOk = 6, KDown = 7 };

// The tests work on the device `d` and the program helpers inherited from ScanTest; each test
// starts the editor through Open().
class DeviceEditorTest : public ScanTest {
protected:
    // CurrentNode is set after PowerUp, so OpenEditor runs on the editor's node; the Esc test
    // later checks that leaving returns to this node's parent.
    void Open() {
        PowerUp();
        d.ram.CurrentNode = EditorAction;
        OpenEditor(d);
    }
    // KeyTaken is cleared before every call, so each of the `times` repetitions goes to EditorKey
    // as a fresh press.
    void Key(uint8_t key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            d.ram.KeyTaken = 0;
            EditorKey(d, static_cast<uint8_t>(key + 8));
        }
    }
    uint8_t* RamLine(int n) { return d.ram.Program + 12 * n; }
    std::vector<uint8_t> LineOf(int n) { return {RamLine(n), RamLine(n) + 12}; }
    // The loop ends only on a column the cursor stops on (0, 3, 6 or 10 in navigate mode, as the
    // first test shows); any other value keeps pressing Right.
    void Goto(int column) {
        while (d.ram.CursorColumn != column) Key(KRight);
    }
};

TEST_F(DeviceEditorTest, CursorStopsOnTheElementCodesAndWrapsOverTheLines) {
    Open();
    struct { uint8_t key; int column; int line; } steps[] = {
        {KRight, 3, 0}, {KRight, 6, 0}, {KRight, 10, 0}, {KRight, 0, 1},
        {KLeft, 10, 0}, {KLeft, 6, 0},
        {KUp, 6, 249},                      // line 1 wraps to line 250
        {KDown, 6, 0},                      // and back
    };
    for (auto s : steps) {
        Key(s.key);
        EXPECT_EQ(d.ram.CursorColumn, s.column) << int(s.key);
        EXPECT_EQ(d.ram.CursorLine, s.line) << int(s.key);
        // In every step the cursor line equals the first shown line plus the row the cursor is on
        // in the view.
        EXPECT_EQ(d.ram.CursorLine, d.ram.FirstShownLine + d.ram.CursorRow);
    }
    Key(KUp);
    EXPECT_EQ(d.ram.FirstShownLine, 246);
    EXPECT_EQ(d.ram.CursorRow, 3);
}

// Only contact 1 holds I1; Alt on contact 3 (column 6) copies I1 there and fills bytes 2 to 5 with
// wire code 133, while the untouched bytes 8 to 11 stay 128 (kEmpty).
TEST_F(DeviceEditorTest, AltOnEmptyContactThreeWiresItToTheContactBefore) {
    std::fill(Line(0), Line(0) + 12, kEmpty);
    Line(0)[0] = I;
    Line(0)[1] = 1;
    lines = 1;
    Open();
    Goto(6);
    Key(KAlt);
    std::vector<uint8_t> want = {I, 1, 133, 133, 133, 133, I, 1, 128, 128, 128, 128};
    EXPECT_EQ(LineOf(0), want);
    EXPECT_EQ(d.ram.EditorMode, 1);
    // The view shows the letter and number glyph of both contacts.
    EXPECT_EQ(d.ram.ScreenBuffer[6], 'I');
    // 0xD2 is the plain glyph of digit 1.
    EXPECT_EQ(d.ram.ScreenBuffer[7], 0xD2);
}

// Placing Q1 on the coil at column 10 draws wire from byte 2 up to the coil; Del then leaves
// junction 3 (byte 8) as 129 and empties bytes 9 to 11.
TEST_F(DeviceEditorTest, AltOnEmptyCoilPlacesQ1AndDelRemovesIt) {
    Open();
    Goto(10);
    Key(KAlt);
    std::vector<uint8_t> want = {128, 128, 132, 133, 133, 133, 133, 133, 133, 0, Q, 1};
    EXPECT_EQ(LineOf(0), want);
    Key(KLeft);                             // off the element: navigate mode
    Key(KLeft);
    EXPECT_EQ(d.ram.EditorMode, 0);
    Goto(10);
    Key(KDel);
    want = {128, 128, 132, 133, 133, 133, 133, 133, 129, 128, 128, 128};
    EXPECT_EQ(LineOf(0), want);
}

// On an empty line, Alt on contact 1 places I1; each Up then steps the contact code from 0 to 29
// and back to 0, leaving the number byte at 1.
TEST_F(DeviceEditorTest, ChangeModeCyclesContactAndCoilCodes) {
    Open();
    Key(KAlt);                              // I1 on contact 1
    std::vector<uint8_t> codes;
    for (int i = 0; i < 31; ++i) {
        codes.push_back(RamLine(0)[0]);
        Key(KUp);
    }
    for (int i = 0; i < 30; ++i) EXPECT_EQ(codes[i], i);
    EXPECT_EQ(codes[30], 0);                // X is no contact
    EXPECT_EQ(RamLine(0)[1], 1);

    // The first Right moves onto the contact's number and the second leaves the element.
    Key(KRight);
    Key(KRight);                            // off contact 1
    Goto(10);
    Key(KAlt);
    std::vector<uint8_t> coils;
    for (int i = 0; i < 8; ++i) {
        Key(KUp);
        coils.push_back(RamLine(0)[10]);
    }
    // Eight Up presses return to Q, so the coil cycle has eight codes.
    EXPECT_EQ(coils, (std::vector<uint8_t>{24, 26, 28, X, T, C, M, Q}));
}

// OK on junction 1 moves the cursor to byte 2 and marks it 129; three Right presses wire bytes 2
// to 7 and end link mode on the coil.
TEST_F(DeviceEditorTest, LinkModeDrawsWiresToTheCoilAndDownToTheNextLine) {
    Open();
    RamLine(0)[0] = I;
    RamLine(0)[1] = 1;
    Goto(3);
    Key(KOk);                               // link mode on junction 1
    EXPECT_EQ(d.ram.EditorMode, 2);
    EXPECT_EQ(d.ram.CursorColumn, 2);
    EXPECT_EQ(RamLine(0)[2], 129);
    Key(KRight, 3);
    std::vector<uint8_t> want = {I, 1, 133, 133, 133, 133, 133, 133, 129, 128, 128, 128};
    EXPECT_EQ(LineOf(0), want);
    EXPECT_EQ(d.ram.CursorColumn, 10);      // off junction 3 onto the coil
    EXPECT_EQ(d.ram.EditorMode, 0);

    Key(KLeft);
    Key(KOk);                               // link mode on junction 2 (6 -> 5)
    ASSERT_EQ(d.ram.CursorColumn, 5);
    Key(KDown);
    EXPECT_EQ(RamLine(0)[5], 133 | kLinkDown);
    EXPECT_EQ(RamLine(1)[5], 128 | kLinkUp);
    EXPECT_EQ(d.ram.CursorLine, 1);
    Key(KOk);                               // ends on the slot right of it
    EXPECT_EQ(d.ram.CursorColumn, 6);
    EXPECT_EQ(d.ram.EditorMode, 0);
}

// Del clears from junction 1 up to contact 3: bytes 2 to 5 become 128 and the negated input at
// bytes 6 and 7 is kept.
TEST_F(DeviceEditorTest, DelInLinkModeRemovesTheWireUpToTheNextElement) {
    Open();
    // I1, a wire through empty contact 2 into junction 2 (left link only),
    // then a negated input on contact 3.
    const std::vector<uint8_t> line = {I, 1, 133, 133, 133, 129, 1, 2, 128, 128, 128, 128};
    std::copy(line.begin(), line.end(), RamLine(0));
    Goto(3);
    Key(KOk);                               // link mode on junction 1
    Key(KDel);
    std::vector<uint8_t> want = {I, 1, 128, 128, 128, 128, 1, 2, 128, 128, 128, 128};
    EXPECT_EQ(LineOf(0), want);
}

TEST_F(DeviceEditorTest, OkInsertsALineAndDelOnAnEmptyLineRemovesIt) {
    Rung({{I, 1}}, 0, Q, 1);
    Rung({{I, 2}}, 0, Q, 2);
    Open();
    Key(KOk);
    EXPECT_EQ(LineOf(0), std::vector<uint8_t>(12, kEmpty));
    EXPECT_EQ(RamLine(1)[1], 1);
    EXPECT_EQ(RamLine(2)[1], 2);
    Key(KDown);
    Key(KDel);                              // a used line keeps its line
    EXPECT_EQ(RamLine(1)[0], kEmpty);
    Key(KUp);
    Key(KDel);                              // the empty line goes
    EXPECT_EQ(RamLine(0)[0], kEmpty);
    EXPECT_EQ(RamLine(1)[1], 2);
    EXPECT_EQ(LineOf(249), std::vector<uint8_t>(12, kEmpty));
}

TEST_F(DeviceEditorTest, OkWithTheLastLineUsedShowsOverflowAndChangesNothing) {
    Open();
    RamLine(249)[0] = I;
    std::vector<uint8_t> before(d.ram.Program, d.ram.Program + 3000);
    Key(KOk);
    EXPECT_EQ(std::vector<uint8_t>(d.ram.Program, d.ram.Program + 3000), before);
    EXPECT_EQ(ScreenText(d).substr(0, 12), "LINE        ");
}

TEST_F(DeviceEditorTest, IconRowShowsTheLineNumberAndEscLeaves) {
    Open();
    Key(KDown, 11);                         // line 12
    ShowLineNumberIcons(d);
    auto digit = [&](int start) {
        int v = 0;
        // Each IconRow byte is treated as one segment bit, and bit b of the result comes from byte
        // start + b.
        for (int bit = 0; bit < 7; ++bit) v |= d.ram.IconRow[start + bit] << bit;
        return v;
    };
    EXPECT_EQ(digit(5), 0x7D);
    EXPECT_EQ(digit(13), 0x41);
    EXPECT_EQ(digit(20), 0x6E);
    // Esc returns to the parent node, closes the editor, resets the cursor line and clears all 28
    // icon bytes.
    Key(KEsc);
    EXPECT_EQ(d.ram.CurrentNode, NodeOf(EditorAction).parent);
    EXPECT_EQ(d.ram.EditorOpen, 0);
    EXPECT_EQ(d.ram.CursorLine, 0);
    EXPECT_TRUE(std::all_of(d.ram.IconRow, d.ram.IconRow + 28, [](uint8_t b) { return b == 0; }));
}

TEST_F(DeviceEditorTest, AltOnABlockContactsNumberOpensItsScreenAndComesBack) {
    // The code T + 1 marks a negated T contact; the block screen reports the family as plain T.
    Rung({{I, 1}, {static_cast<uint8_t>(T + 1), 3}}, 0, Q, 1);  // I1, negated T3 -> Q1
    Open();
    Goto(3);
    Key(KAlt);                       // take the contact for changing
    ASSERT_EQ(d.ram.EditorMode, 1);
    Key(KRight);                     // onto its number
    ASSERT_EQ(d.ram.CursorColumn, 4);
    Key(KAlt);
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
    EXPECT_EQ(d.ram.ScreenNo, ElementTypeTable[T].blockKind);
    EXPECT_EQ(d.ram.BlockFamily, T);  // the normally-open code of the family
    EXPECT_EQ(d.ram.BlockNumber, 3);
    EXPECT_EQ(d.ram.RunFlags & 1, 0);

    // Back in the editor the cursor is on the contact's code again.
    d.ram.CursorRow = 2;
    d.ram.CursorColumn = 9;
    d.ram.CurrentNode = EditorAction;
    OpenEditor(d);
    EXPECT_EQ(d.ram.CursorColumn, 3);
    EXPECT_EQ(d.ram.CursorRow, 0);
    EXPECT_EQ(d.ram.EditorMode, 0);

    // A contact without a parameter screen only moves the cursor on.
    Goto(0);
    Key(KAlt);
    Key(KRight);
    ASSERT_EQ(d.ram.CursorColumn, 1);
    Key(KAlt);
    EXPECT_EQ(d.ram.CurrentNode, EditorAction);
}

} // namespace
} // namespace simvane::testing
