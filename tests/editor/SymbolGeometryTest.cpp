// Coordinates of the symbol routines on the 93 x 45 pixel surface of a cell.
#include <gtest/gtest.h>

#include <vector>

#include "editor/SymbolGeometry.h"

namespace taleron {
namespace {

// The line colour passed to each routine; every solid stroke expected below carries it.
constexpr uint32_t kLine = 0xFF0000;

// Only the first lineCount entries of the drawing's fixed array belong to the symbol.
std::vector<SymbolLine> Lines(const SymbolDrawing& d) {
    return {d.lines.begin(), d.lines.begin() + d.lineCount};
}
// A solid stroke as the routines return it, with 2 and false; the dotted guides carry 1 and true
// instead.
SymbolLine S(int x1, int y1, int x2, int y2) { return {x1, y1, x2, y2, kLine, 2, false}; }

TEST(SymbolGeometryTest, ContactsAtDesignScale) {
    // At scale 1 the plates sit at 46.5 ∓ 5 and span 22.5 ∓ 10; the ties 41.5, 51.5, 12.5 and 32.5
    // round to the even 42, 52, 12 and 32.
    EXPECT_EQ(Lines(PlcContactNOSymbol(93, 45, kLine, 1.0f)),
              (std::vector<SymbolLine>{S(-2, 22, 42, 22), S(42, 12, 42, 32), S(52, 12, 52, 32), S(52, 22, 93, 22)}));
    auto nc = Lines(PlcContactNCSymbol(93, 45, kLine, 1.0f));
    ASSERT_EQ(nc.size(), 5u);
    EXPECT_EQ(nc[4], S(42, 32, 52, 12));
    EXPECT_EQ(Lines(ElecContactNOSymbol(93, 45, kLine, 1.0f)),
              (std::vector<SymbolLine>{S(-2, 22, 39, 22), S(39, 22, 56, 32), S(54, 22, 93, 22)}));
    EXPECT_EQ(Lines(ElecContactNCSymbol(93, 45, kLine, 1.0f))[1], S(39, 22, 56, 18));
    // With 31 the stroke breaks between x = 31 and x = 93 - 31 = 62.
    EXPECT_EQ(Lines(LabelledWireSymbol(93, 45, kLine, 31.0f)),
              (std::vector<SymbolLine>{S(-2, 22, 31, 22), S(62, 22, 93, 22)}));
    // The circle's centre 46.5 rounds to 46, and its radius is 8 times the scale, so 12 at 1.5.
    auto coil = CoilSymbol(93, 45, kLine, 1.0f);
    EXPECT_EQ(Lines(coil), std::vector<SymbolLine>{S(-2, 22, 93, 22)});
    ASSERT_TRUE(coil.hasCircle);
    EXPECT_EQ(coil.circle.cx, 46);
    EXPECT_EQ(coil.circle.cy, 22);
    EXPECT_DOUBLE_EQ(coil.circle.radius, 8.0);
}

TEST(SymbolGeometryTest, ContactsAtOneAndAHalf) {
    // Each coordinate is rounded as a whole: 46.5 - 7.5 = 39, 46.5 + 7.5 = 54,
    // 22.5 - 15 = 7.5 -> 8, 22.5 + 15 = 37.5 -> 38.
    EXPECT_EQ(Lines(PlcContactNOSymbol(93, 45, kLine, 1.5f)),
              (std::vector<SymbolLine>{S(-2, 22, 39, 22), S(39, 8, 39, 38), S(54, 8, 54, 38), S(54, 22, 93, 22)}));
    EXPECT_EQ(Lines(PlcContactNCSymbol(93, 45, kLine, 1.5f))[4], S(39, 38, 54, 8));
    // The electrical blade: 46.5 - 11.25 = 35.25, 46.5 + 13.5 = 60; the NC end
    // stays 4 pixels above the middle whatever the scale (22.5 - 4 -> 18).
    auto no = Lines(ElecContactNOSymbol(93, 45, kLine, 1.5f));
    EXPECT_EQ(no[1], S(35, 22, 60, 38));  // 37.5 -> 38
    EXPECT_EQ(no[2], S(58, 22, 93, 22));
    EXPECT_EQ(Lines(ElecContactNCSymbol(93, 45, kLine, 1.5f))[1], S(35, 22, 60, 18));
    EXPECT_DOUBLE_EQ(CoilSymbol(93, 45, kLine, 1.5f).circle.radius, 12.0);
}

TEST(SymbolGeometryTest, EmptyAndConnectionCells) {
    // The dotted guides cross at x = 46 and y = 22 and reach from -2 to the far edge.
    const SymbolLine hDot{-2, 22, 93, 22, 0, 1, true}, vDot{46, -2, 46, 45, 0, 1, true};
    EXPECT_EQ(Lines(EmptyCellSymbol(93, 45, 0, false)), std::vector<SymbolLine>{hDot});
    EXPECT_EQ(Lines(EmptyCellSymbol(93, 45, 0, true)), (std::vector<SymbolLine>{hDot, vDot}));
    // 128: only the dotted black cross, whatever the line colour.
    EXPECT_EQ(Lines(ConnectionCellSymbol(93, 45, kLine, 128)), (std::vector<SymbolLine>{hDot, vDot}));
    // The four low bits add arms from the centre (46, 22) in the order left, up, right, down.
    EXPECT_EQ(Lines(ConnectionCellSymbol(93, 45, kLine, 143)),
              (std::vector<SymbolLine>{hDot, vDot, S(-2, 22, 46, 22), S(46, 22, 46, -2), S(46, 22, 93, 22),
                                       S(46, 22, 46, 45)}));
    // Only the four low bits count (a value from a damaged file).
    EXPECT_EQ(ConnectionCellSymbol(93, 45, kLine, -1).lineCount, 6);
    // With only bit 8 set, the down arm comes straight after the two guides.
    EXPECT_EQ(ConnectionCellSymbol(93, 45, kLine, 128 | 8).lines[2], S(46, 22, 46, 45));
    EXPECT_EQ(Lines(WireCellSymbol(93, 45, kLine)), std::vector<SymbolLine>{S(-2, 22, 93, 22)});
}

}  // namespace
}  // namespace taleron
