// The view arithmetic without a window: visible cells, GoToCell targets, the
// navigation keys and the small geometry sums.
#include <gtest/gtest.h>

#include "document/FileCommands.h"
#include "editor/EditorState.h"
#include "editor/GridView.h"

namespace taleron {
namespace {

TEST(GridViewTest, VisibleCellRuleAndSelectionPlaces) {
    struct Case { int pos, first; int kind, index; };
    const Case cases[] = {
        {0, 0, kKindContact, 0},     {1, 0, kKindContact, 0},  {2, 0, kKindConnection, 0},
        {4, 0, kKindContact, 1},     {5, 0, kKindConnection, 1}, {7, 0, kKindContact, 2},
        {8, 0, kKindConnection, 2},  {9, 0, kKindCoil, 0},     {11, 0, kKindCoil, 0},
        {135, 10, kKindContact, 4},  {2998, 240, kKindCoil, 9}, {2996, 240, kKindConnection, 29},
    };
    for (const auto& c : cases) {
        auto cell = VisibleCellOfPos(c.pos, c.first);
        ASSERT_TRUE(cell) << c.pos;
        EXPECT_EQ(*cell, (VisibleCell{c.kind, c.index})) << c.pos;
    }
    EXPECT_FALSE(VisibleCellOfPos(120, 0));   // line 10 is below the view
    EXPECT_FALSE(VisibleCellOfPos(119, 10));  // line 9 above it
    EXPECT_FALSE(VisibleCellOfPos(-1, 0));
    EXPECT_FALSE(VisibleCellOfPos(3000, 240));

    auto p = SelectionPlaceOf(kKindContact, 4, 10);
    EXPECT_EQ(p.pos, 135);
    EXPECT_EQ(p.lineStart, 132);
    EXPECT_EQ(SelectionPlaceOf(kKindConnection, 29, 240).pos, 2996);
    p = SelectionPlaceOf(kKindCoil, 9, 240);
    EXPECT_EQ(p.pos, 2998);
    EXPECT_EQ(p.lineStart, 2988);
}

TEST(GridViewTest, GoToCellTargets) {
    struct Case { int pos, first, newFirst, kind, index; };
    const Case cases[] = {
        {5, 0, 0, kKindConnection, 1},  {1200, 0, 100, kKindContact, 0}, {2998, 0, 240, kKindCoil, 9},
        {60, 100, 0, kKindContact, 15}, {1210, 95, 95, kKindCoil, 5},     {2900, 100, 240, kKindConnection, 5},
        {119, 100, 0, kKindCoil, 9},
    };
    for (const auto& c : cases) {
        auto t = GoToCellTarget(c.pos, c.first);
        ASSERT_TRUE(t) << c.pos;
        EXPECT_EQ(t->firstVisibleLine, c.newFirst) << c.pos;
        EXPECT_EQ(t->cell, (VisibleCell{c.kind, c.index})) << c.pos;
    }
    EXPECT_FALSE(GoToCellTarget(2999, 0));
    EXPECT_FALSE(GoToCellTarget(-1, 0));
}

// The value is the first visible line, 0 to 240; a KeyMove holds an optional new value and then an
// optional new index, and M{} means the key does nothing.
TEST(GridViewTest, NavigationTable) {
    using M = KeyMove;
    const auto none = std::nullopt;
    struct Case { int key, shift, kind, index, value; KeyMove move; };
    // Inside the view Up and Down step a contact or connection index by 3 and a coil index by 1,
    // and Left and Right step by 1, wrapping between rows; at an edge the view scrolls one line,
    // and Left or Right also wraps the index, so contact 0 at value 5 gives M{4, 2}.
    const Case cases[] = {
        // Down / Up within the view and at its edges.
        {kVkDown, 0, kKindContact, 26, 0, M{none, 29}},
        {kVkDown, 0, kKindContact, 28, 240, M{}},
        {kVkDown, 0, kKindContact, 28, 0, M{1, none}},
        {kVkUp, 0, kKindConnection, 3, 7, M{none, 0}},
        {kVkUp, 0, kKindConnection, 2, 7, M{6, none}},
        {kVkUp, 0, kKindContact, 1, 0, M{}},
        // Left / Right wrap between rows and scroll at the ends.
        {kVkLeft, 0, kKindContact, 3, 0, M{none, 2}},
        {kVkLeft, 0, kKindContact, 0, 5, M{4, 2}},
        {kVkLeft, 0, kKindContact, 0, 0, M{}},
        {kVkRight, 0, kKindConnection, 29, 0, M{1, 27}},
        {kVkRight, 0, kKindConnection, 29, 240, M{}},
        {kVkRight, 0, kKindContact, 2, 0, M{none, 3}},
        // Coils move only up and down.
        {kVkLeft, 0, kKindCoil, 4, 10, M{}},
        {kVkRight, 0, kKindCoil, 4, 10, M{}},
        {kVkUp, 0, kKindCoil, 0, 0, M{}},
        {kVkUp, 0, kKindCoil, 0, 3, M{2, none}},
        {kVkDown, 0, kKindCoil, 9, 3, M{4, none}},
        {kVkDown, 0, kKindCoil, 8, 3, M{none, 9}},
        // Arrows do nothing without a selection; the page keys always work.
        {kVkDown, 0, kKindNone, 0, 0, M{}},
        {kVkPageDown, 0, kKindNone, 0, 235, M{240, none}},
        {kVkPageDown, 0, kKindContact, 5, 20, M{30, none}},
        {kVkPageUp, 0, kKindCoil, 2, 7, M{0, none}},
        {kVkHome, kCtrlBit, kKindNone, 0, 120, M{0, none}},
        {kVkEnd, kCtrlBit | kShiftBit, kKindContact, 0, 3, M{240, none}},
        {kVkHome, 0, kKindContact, 0, 120, M{}},
        {kVkEnd, kShiftBit, kKindContact, 0, 120, M{}},
    };
    // Page keys move the value by 10 and clamp at 0 and 240, so 235 gives 240; Home and End act
    // only with the Ctrl bit, with or without Shift.
    for (const auto& c : cases)
        EXPECT_EQ(NavigationKey(c.key, c.shift, c.kind, c.index, c.value), c.move)
            << "key " << c.key << " kind " << c.kind << " index " << c.index << " value " << c.value;
}

TEST(GridViewTest, EditKeysOfTheSurfaces) {
    EXPECT_EQ(ContactOrCoilKeyAction(kVkDelete, kShiftBit), SurfaceKeyAction::DeleteLine);
    // Shift with Ctrl or Alt still deletes only the element.
    for (int shift : {0, kCtrlBit, kAltBit, kShiftBit | kCtrlBit, kShiftBit | kAltBit})
        EXPECT_EQ(ContactOrCoilKeyAction(kVkDelete, shift), SurfaceKeyAction::DeleteElement) << shift;
    EXPECT_EQ(ContactOrCoilKeyAction(kVkInsert, kShiftBit), SurfaceKeyAction::InsertLine);
    EXPECT_EQ(ContactOrCoilKeyAction(kVkInsert, 0), SurfaceKeyAction::None);
    EXPECT_EQ(ContactOrCoilKeyAction(kVkF4, kCtrlBit), SurfaceKeyAction::Properties);
    // Connection cells answer only Shift+Delete, by deleting the link.
    EXPECT_EQ(ConnectionKeyAction(kVkDelete, kShiftBit), SurfaceKeyAction::DeleteLink);
    EXPECT_EQ(ConnectionKeyAction(kVkInsert, kShiftBit), SurfaceKeyAction::None);
    EXPECT_EQ(ConnectionKeyAction(kVkF4, 0), SurfaceKeyAction::None);
}

// Codes 26 apart share an id, as 65 and 91 do, and 128, 133, 143 and -5 all fall to 360.
TEST(GridViewTest, HelpContextIds) {
    const std::pair<int, int> cases[] = {{65, 110}, {91, 110}, {67, 80},  {99, 40},  {76, 40},  {103, 60},
                                         {80, 100}, {113, 50}, {84, 70},  {114, 119}, {116, 130}, {146, 90},
                                         {156, 90}, {128, 360}, {133, 360}, {143, 360}, {-5, 360}};
    for (auto [code, id] : cases) EXPECT_EQ(HelpContextOfCode(code), id) << code;
}

TEST(GridViewTest, WheelClampsAndGeometrySums) {
    // In these cases a positive delta scrolls toward 0 and a negative one toward 240, one line per
    // call even for -240, and the result stays within both bounds.
    EXPECT_EQ(WheelScrollValue(120, 1, 0, 240), 0);
    EXPECT_EQ(WheelScrollValue(120, 0, 0, 240), 0);
    EXPECT_EQ(WheelScrollValue(-240, 0, 0, 240), 1);
    EXPECT_EQ(WheelScrollValue(0, 240, 0, 240), 240);

    EXPECT_EQ(RoundHalfEven(22.5), 22);
    EXPECT_EQ(RoundHalfEven(41.5), 42);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(ClampEditorHeight(20000), 9920);
    EXPECT_EQ(ClampEditorWidth(300), 480);
    // Both results are one more than the rounded quotient of the excess over the last argument:
    // 200 / 1455 rounds to 0, giving 1.
    EXPECT_EQ(HScrollMaximum(13815, 13615, 1455), 1);
    EXPECT_EQ(HScrollMaximum(13815, 5000, 1455), 7);  // 6.06 rounds to 6

    // The editor grows with a screen taller than 768 pixels, as far as its width allows.
    EXPECT_DOUBLE_EQ(EditorGrowth(800, 600), 1);
    EXPECT_DOUBLE_EQ(EditorGrowth(1366, 768), 1);
    // The width bound (1920 * 15 - 3120) / 14985 ≈ 1.71 is above 1080 / 768 ≈ 1.41, so the height
    // ratio holds.
    EXPECT_DOUBLE_EQ(EditorGrowth(1920, 1080), 1080 / 768.0);
    EXPECT_DOUBLE_EQ(EditorGrowth(1280, 1024), (1280 * 15.0 - 3120) / 14985);  // width-bound: no scroll bar
    // Here the width bound (16500 - 3120) / 14985 ≈ 0.89 is under 1, and the growth stays at 1.
    EXPECT_DOUBLE_EQ(EditorGrowth(1100, 1024), 1);

    // The main window's caption while the editor is active: the title bar text.
    ProgramModel doc;
    doc.ProgramTitle = "a.q53";
    doc.ProgramPath = "/p/a.q53";
    EXPECT_EQ(TitleBarText(doc), "Taleron      ( a.q53 )  ( /p/a.q53 )");
    // The argument picks the caption set: 0 and 1800 give English captions, 900 Portuguese ones.
    EXPECT_EQ(LineMenuCaptionsFor(0).paste, "&Paste Line");
    EXPECT_EQ(LineMenuCaptionsFor(900).lineInsert, "Inserir Linha");
    EXPECT_EQ(LineMenuCaptionsFor(1800).cut, "Cu&t Line");
}

}  // namespace
}  // namespace taleron
