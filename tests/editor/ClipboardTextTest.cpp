// The clipboard text of elements and lines, and pasting it back.
#include <gtest/gtest.h>

#include "editor/ClipboardText.h"

namespace taleron {
namespace {

// Every cell starts empty, so any cell a paste writes stands out.
LadderGrid EmptyGrid() {
    LadderGrid g;
    g.fill(kEmptyCell);
    return g;
}

// An element's text has eight values, from four cells before its position to three after; cells
// before the grid read 0.
TEST(ClipboardTextTest, ExactTextsOfAnElementAndALine) {
    LadderGrid g = EmptyGrid();
    g[0] = 73;
    g[1] = 210;
    g[2] = 4;
    EXPECT_EQ(ElementToClipText(g, 0, 0),
              " ZorbelCutCopyPaste: Element: Number of Elements: 8, c1+0: 0, c1+1: 0, c1+2: 0, c1+3: 0, "
              "c1+4: 73, c1+5: 210, c1+6: 4, c1+7: 128");
    // A line's text is its 12 cells from the line start; the trigger kind shows as 84 and a
    // negative cell as stored.
    g[12 + 9] = kCoilTrigger;
    g[12 + 10] = 'T';
    g[12 + 11] = 212;
    g[12 + 0] = -5;
    EXPECT_EQ(LineToClipText(g, 12),
              " ZorbelCutCopyPaste: Line: Number of Elements: 12, c1+0: -5, c1+1: 128, c1+2: 128, "
              "c1+3: 128, c1+4: 128, c1+5: 128, c1+6: 128, c1+7: 128, c1+8: 128, c1+9: 84, "
              "c1+10: 84, c1+11: 212");
    // Positions past the grid read as 0.
    std::string last = ElementToClipText(g, 2998, 0);
    // From 2998, cells 3000 and 3001 lie past the 250 lines of 12 cells.
    EXPECT_NE(last.find("c1+6: 0, c1+7: 0"), std::string::npos);
}

TEST(ClipboardTextTest, CopiedLinePastesOntoAnotherLine) {
    LadderGrid g = EmptyGrid();
    const int16_t line[12] = {73, 210, 133, 133, 133, 137, 99, 211, 133, 148, 81, 210};
    std::copy(line, line + 12, g.begin());
    std::string text = LineToClipText(g, 0);
    LadderGrid target = EmptyGrid();
    // Text before the marker is skipped.
    auto r = PasteClipText(target, "junk before" + text, false, 24, 0);
    ASSERT_EQ(r.outcome, PasteOutcome::Written);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(target[24 + i], line[i]);
    // The cells on either side stay empty: a line paste writes exactly 12 cells.
    EXPECT_EQ(target[23], kEmptyCell);
    EXPECT_EQ(target[36], kEmptyCell);
}

// An element pasted on a contact slot writes code and number but not the link after them.
TEST(ClipboardTextTest, ElementPasteKeepsTheTargetLinkAndRespectsTheSlotKind) {
    LadderGrid g = EmptyGrid();
    g[3] = 'T' + 26;
    g[4] = 215;
    g[5] = 133;
    std::string contact = ElementToClipText(g, 3, 0);
    LadderGrid target = EmptyGrid();
    target[14] = 131;
    ASSERT_EQ(PasteClipText(target, contact, true, 12, 0).outcome, PasteOutcome::Written);
    EXPECT_EQ(target[12], 'T' + 26);
    EXPECT_EQ(target[13], 215);
    EXPECT_EQ(target[14], 131);
    // Onto a coil slot: the other kind, nothing changes.
    LadderGrid before = target;
    // A contact onto a coil slot is ignored and the grid stays as it was.
    EXPECT_EQ(PasteClipText(target, contact, true, 22, 2).outcome, PasteOutcome::Ignored);
    EXPECT_EQ(target, before);
    // A coil moves with its kind.
    g[9] = kCoilSet;
    g[10] = 'M';
    g[11] = 273;
    // A coil slot covers the kind before its position and the number after it, so all three move.
    ASSERT_EQ(PasteClipText(target, ElementToClipText(g, 10, 2), true, 22, 2).outcome, PasteOutcome::Written);
    EXPECT_EQ(target[21], kCoilSet);
    EXPECT_EQ(target[22], 'M');
    EXPECT_EQ(target[23], 273);
    // A copied empty slot empties the target.
    ASSERT_EQ(PasteClipText(target, ElementToClipText(EmptyGrid(), 6, 0), true, 12, 0).outcome,
              PasteOutcome::Written);
    EXPECT_EQ(target[12], kEmptyCell);
    EXPECT_EQ(target[13], kEmptyCell);
}

// Each damaged text is either ignored or fails with a reason, and in both cases no cell changes.
TEST(ClipboardTextTest, DamagedOrHostileTextsChangeNothing) {
    LadderGrid g = EmptyGrid();
    std::string line = LineToClipText(g, 0);
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = line;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // A thirteenth value with its count raised; fourteen goes one further.
    std::string thirteen = line + ", c1+12: 128";
    thirteen.replace(thirteen.find("Elements: 12"), 12, "Elements: 13");
    std::string fourteen = thirteen + ", c1+13: 128";
    fourteen.replace(fourteen.find("Elements: 13"), 12, "Elements: 14");
    struct Case {
        const char* name;
        std::string text;
        bool elementForm;
        int pos;
        PasteOutcome outcome;
    } cases[] = {
        {"no marker", "Number of Elements: 12, c1+0: 1", false, 0, PasteOutcome::Ignored},
        {"element text as a line", ElementToClipText(g, 0, 0), false, 0, PasteOutcome::Ignored},
        {"line text as an element", line, true, 0, PasteOutcome::Ignored},
        {"missing key", with("c1+5: ", "c1+x: "), false, 0, PasteOutcome::Ignored},
        {"value above 16 bits", with("c1+3: 128", "c1+3: 40000"), false, 0, PasteOutcome::Failed},
        {"huge count", with("Elements: 12", "Elements: 99999"), false, 0, PasteOutcome::Failed},
        {"fourteen values", fourteen, false, 0, PasteOutcome::Failed},
        {"thirteen values from line 250", thirteen, false, 2988, PasteOutcome::Failed},
        {"missing comma", with(", c1+11: ", " c1+11: "), false, 0, PasteOutcome::Failed},
        {"code out of any family", with("c1+0: 128", "c1+0: 500"), false, 0, PasteOutcome::Failed},
        {"number outside the family", with("c1+0: 128, c1+1: 128", "c1+0: 81, c1+1: 214"), false, 0,
         PasteOutcome::Failed},
        {"link out of range", with("c1+2: 128", "c1+2: 200"), false, 0, PasteOutcome::Failed},
        {"contact code in the coil", with("c1+10: 128", "c1+10: 73"), false, 0, PasteOutcome::Failed},
        {"line form not at a line start", line, false, 3, PasteOutcome::Failed},
    };
    // Cell 2995 is set so a partial write near the grid's end would show too.
    for (const auto& c : cases) {
        LadderGrid target = EmptyGrid();
        target[2995] = 7;  // something to see whether it is touched
        LadderGrid before = target;
        auto r = PasteClipText(target, c.text, c.elementForm, c.pos, 0);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(target, before) << c.name;
        if (c.outcome == PasteOutcome::Failed) EXPECT_FALSE(r.failure.empty()) << c.name;
    }
    // Thirteen values elsewhere run into the next line's first cell.
    LadderGrid target = EmptyGrid();
    std::string t = thirteen;
    t.replace(t.rfind("c1+12: 128"), 10, "c1+12: 73");
    EXPECT_EQ(PasteClipText(target, t, false, 0, 0).outcome, PasteOutcome::Written);
    EXPECT_EQ(target[12], 73);
    // Count 0 writes nothing but still counts as a paste (redraw).
    EXPECT_EQ(PasteClipText(target, " ZorbelCutCopyPaste: Line: Number of Elements: 0", false, 0, 0).outcome,
              PasteOutcome::Written);
}

// Cutting a coil empties kind, code and number; cutting a contact empties code and number only.
TEST(ClipboardTextTest, CutEmptiesTheSlot) {
    LadderGrid g = EmptyGrid();
    g[9] = kCoilNormal;
    g[10] = 'Q';
    g[11] = 210;
    CutElementCells(g, 10, 2);
    EXPECT_EQ(g[9], kEmptyCell);
    EXPECT_EQ(g[10], kEmptyCell);
    EXPECT_EQ(g[11], kEmptyCell);
    g[3] = 73;
    g[4] = 210;
    g[5] = 133;
    CutElementCells(g, 3, 0);
    EXPECT_EQ(g[3], kEmptyCell);
    EXPECT_EQ(g[5], 133);  // the link stays
}

}  // namespace
}  // namespace taleron
