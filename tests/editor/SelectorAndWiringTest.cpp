// The toolbox rows and used marks, and the click regions of mouse wiring.
#include <gtest/gtest.h>

#include "editor/MouseWiring.h"
#include "editor/Selector.h"

namespace taleron {
namespace {

// Each family is checked at both ends of its labels; a page moves the labels on by the row count,
// so page 2 of the 16-row M family starts at M-33 and page 3 at M-49.
TEST(SelectorTest, RowsOfEveryCategory) {
    struct Case {
        int category, module, page;
        std::u16string first, last;
        int rows;
        const char* code;
    } cases[] = {
        {0, 2, 0, u"K-1", u"K-8", 8, "075"},        {3, 0, 0, u"Q-1", u"Q-4", 4, "081"},
        {3, 3, 0, u"W-1", u"W-4", 4, "087"},        {5, 0, 0, u"\u00D8-1", u"\u00D8-16", 16, "146"},
        {7, 0, 2, u"M-33", u"M-48", 16, "077"},     {7, 0, 3, u"M-49", u"M-64", 16, "077"},
        {4, 0, 0, u"A-1", u"A-12", 12, "065"},      {10, 0, 0, u"P-1", u"P-16", 16, "080"},
    };
    for (const auto& c : cases) {
        auto f = SelectorFamilyOf(c.category, c.module);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->rows, c.rows);
        EXPECT_STREQ(f->code, c.code);
        EXPECT_EQ(SelectorRowLabel(*f, 0, c.page), c.first);
        EXPECT_EQ(SelectorRowLabel(*f, f->rows - 1, c.page), c.last);
    }
    EXPECT_FALSE(SelectorFamilyOf(6, 0));

    ProgramModel doc;
    doc.Comments.ExtBInputComments[7] = "K8";
    doc.Comments.AuxRelayComments[33] = "M34";
    // Row 7 of category 0, module 2 edits ExtBInputComments[7], and row 1 of page 2 in category 7
    // edits AuxRelayComments[2 * 16 + 1], which is 33.
    EXPECT_EQ(*SelectorRowComment(doc, 0, 2, 0, 7), "K8");
    EXPECT_EQ(*SelectorRowComment(doc, 7, 0, 2, 1), "M34");
    EXPECT_EQ(SelectorRowComment(doc, 0, 2, 0, 8), nullptr);  // a hidden row edits nothing

    SelectorState s;
    s.SelectorCode = "077";
    s.Page = 2;
    // The number is 209 plus the label number: row 0 of page 2 is M33, giving 242, and the code
    // string 077 becomes 77.
    ASSERT_TRUE(ChooseSelectorRow(s, 0, true));
    EXPECT_EQ(s.SelectedCode, 77);
    EXPECT_EQ(s.SelectedNumber, 242);  // M33
    s.SelectedNumber = 1;
    EXPECT_FALSE(ChooseSelectorRow(s, 9, false));
    EXPECT_EQ(s.SelectedNumber, 1);  // a hidden row keeps the last choice
}

// Each mark array is indexed by row for the given family and page, and a use in a coil cell marks
// the row just as one in a contact cell does.
TEST(SelectorTest, UsedMarks) {
    ProgramModel doc;
    doc.Cell(3, 6) = kTimeSwitchClosedCode;  // a normally-closed time switch 2
    // 211 is 209 + 2, so row 1 of the clock family is marked.
    doc.Cell(3, 7) = 211;
    doc.Cell(4, 10) = 'M';  // M50 only as a coil
    // 259 is 209 + 50, so M50 is row 1 of page 3 (M-49 to M-64) and is not marked on page 0.
    doc.Cell(4, 11) = 259;
    doc.Cell(5, 0) = 'I';   // I3 in the older numbering
    // The older number 51 still marks row 2 of the inputs.
    doc.Cell(5, 1) = 51;
    auto clocks = SelectorUsedMarks(doc, 5, 0, 0);
    EXPECT_TRUE(clocks[1]);
    EXPECT_FALSE(clocks[0]);
    auto relays = SelectorUsedMarks(doc, 7, 0, 3);
    EXPECT_TRUE(relays[1]);
    EXPECT_FALSE(SelectorUsedMarks(doc, 7, 0, 0)[1]);
    auto inputs = SelectorUsedMarks(doc, 0, 0, 0);
    EXPECT_TRUE(inputs[2]);
    for (int k = 8; k < 16; ++k) EXPECT_FALSE(inputs[k]);
}

TEST(SelectorTest, ModelButtons) {
    struct Case {
        int model;
        bool analog, text, z;
        const char* caption;
    } cases[] = {{0, false, true, true, "110-240 V AC - PRX-1A"},
                 {1, true, true, true, "12-24 V DC - PRX-1D"},
                 {2, false, false, false, "110-240 V AC - PRX-2A"},
                 {3, true, false, false, "12-24 V DC - PRX-2D"}};
    for (const auto& c : cases) {
        auto b = ModelButtonsOf(c.model);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->analog, c.analog);
        EXPECT_EQ(b->text, c.text);
        EXPECT_EQ(b->zKeys, c.z);
        EXPECT_STREQ(b->caption, c.caption);
    }
    EXPECT_FALSE(ModelButtonsOf(7));
}

TEST(MouseWiringTest, RegionBoundaries) {
    // A 60 x 40 cell: the bands are 24 < x < 36 and 16 < y < 24; halves at 30 and 20.
    struct Case {
        float x, y;
        bool vertical, horizontal, upper, left;
    } cases[] = {
        {24, 10, false, false, true, true}, {24.01f, 10, true, false, true, true},
        {35.99f, 10, true, false, true, false}, {36, 10, false, false, true, false},
        {10, 16, false, false, true, true}, {10, 16.5f, false, true, true, true},
        {10, 20, false, true, false, true}, {10, 24, false, false, false, true},
        {30, 30, true, false, false, false}, {29.9f, 30, true, false, false, true},
    };
    // Both bands are open at 0.4 and 0.6 of the cell size, and a point on a half line counts as
    // lower or right: y = 20 is not upper and x = 30 is not left.
    for (const auto& c : cases) {
        CellRegion r = ClassifyPoint(c.x, c.y, 60, 40);
        EXPECT_EQ(r.vertical, c.vertical) << c.x << "," << c.y;
        EXPECT_EQ(r.horizontal, c.horizontal) << c.x << "," << c.y;
        EXPECT_EQ(r.upper, c.upper) << c.x << "," << c.y;
        EXPECT_EQ(r.left, c.left) << c.x << "," << c.y;
    }
}

TEST(MouseWiringTest, LinkTogglesAndWires) {
    const CellRegion upper{true, false, true, false}, lower{true, false, false, false};
    EXPECT_EQ(LinkChangeFor(upper, 1, 0), LinkChange::Refused);   // line 1 has nothing above
    EXPECT_EQ(LinkChangeFor(upper, 1, 5), LinkChange::Up);
    EXPECT_EQ(LinkChangeFor(lower, 28, 240), LinkChange::Refused);  // line 250 has nothing below
    EXPECT_EQ(LinkChangeFor(lower, 28, 239), LinkChange::Down);
    EXPECT_EQ(LinkChangeFor({false, true, true, true}, 4, 0), LinkChange::Left);
    EXPECT_EQ(LinkChangeFor({false, false, true, true}, 4, 0), LinkChange::None);

    ProgramModel doc;
    ApplyLinkChange(doc, 14, LinkChange::Down);
    EXPECT_EQ(doc.Cell(1, 2), 128 + kLinkDown);
    EXPECT_EQ(doc.Cell(2, 2), 128 + kLinkUp);
    ApplyLinkChange(doc, 14, LinkChange::Down);
    EXPECT_EQ(doc.Cell(1, 2), 128);
    EXPECT_EQ(doc.Cell(2, 2), 128);
    ApplyLinkChange(doc, 14, LinkChange::Left);
    EXPECT_EQ(doc.Cell(1, 2), 128 + kLinkLeft);
    EXPECT_EQ(doc.Cell(1, 0), 128);

    // A wire in the second column of an empty line, and away again.
    ASSERT_TRUE(CanToggleWire(doc, 3));
    // Wiring slot 1 also links the connections on either side, 132 (128 | 4) at cell 2 and 129
    // (128 | 1) at cell 5; taking the wire away again leaves cell 2 linked.
    ToggleWire(doc, 3);
    EXPECT_EQ(doc.Cell(0, 2), 132);
    EXPECT_EQ(doc.Cell(0, 5), 129);
    EXPECT_EQ(doc.Cell(0, 3), kWireCell);
    ToggleWire(doc, 3);
    EXPECT_EQ(doc.Cell(0, 3), kEmptyCell);
    EXPECT_EQ(doc.Cell(0, 2), 132);
    EXPECT_FALSE(CanToggleWire(doc, 0));  // the first column is never wired
    doc.Cell(0, 6) = 'I';
    EXPECT_FALSE(CanToggleWire(doc, 6));  // an element only selects
}

}  // namespace
}  // namespace taleron
