// DevIds of contact slots and the used marks of blocks and soft text messages.
#include <gtest/gtest.h>

#include "LadderGrid.h"
#include "blocks/BlockParams.h"
#include "compiler/ElementNumbering.h"

namespace taleron {
namespace {

using testing::LadderGrid;
using testing::Num;

struct DevIdCase {
    int code;
    int number;
    int devId;
};

TEST(DeviceIdOfCell, FollowsTheFamilyTable) {
    const DevIdCase cases[] = {
        {73, Num(1), 0},    {99, Num(3), 10},    {74, Num(8), 23},    {100, Num(1), 24},
        {75, Num(1), 32},   {101, Num(1), 40},   {76, Num(1), 48},    {102, Num(8), 63},
        {90, Num(1), 64},   {116, Num(2), 69},   {84, Num(16), 87},   {110, Num(1), 88},
        {67, Num(1), 104},  {93, Num(16), 135},  {146, Num(1), 136},  {156, Num(16), 167},
        {81, Num(4), 179},  {107, Num(1), 180},  {85, Num(1), 184},   {111, Num(1), 188},
        {86, Num(1), 192},  {112, Num(1), 196},  {87, Num(1), 200},   {113, Num(4), 207},
        {88, Num(1), 208},  {114, Num(16), 239}, {65, Num(12), 267},  {91, Num(1), 268},
        {80, Num(1), 280},  {106, Num(16), 311}, {77, Num(1), 312},   {103, Num(64), 439},
        {133, 133, 255},    {133, 5000, 255},    {128, 128, 0},       {66, Num(1), 0},
        {73, 51, 2},        // the older numbering: first element 49
        {77, 32767 - 312 + 210, 32767},  // the highest DevId that fits 16 bits
    };
    for (const auto& c : cases) {
        LadderGrid g;
        g.At(4, 3) = static_cast<int16_t>(c.code);
        g.At(4, 4) = static_cast<int16_t>(c.number);
        EXPECT_EQ(DeviceIdOfCell(g.cells, 4 * 12 + 3), c.devId) << "code " << c.code << " number " << c.number;
    }
    // A damaged number whose element index or DevId does not fit 16 bits names
    // no operand: an overflow, never another element.
    for (const auto& [code, number] : {std::pair{77, 32767 - 312 + 211}, std::pair{103, 32767}, std::pair{73, -32720}}) {
        LadderGrid g;
        g.At(4, 3) = static_cast<int16_t>(code);
        g.At(4, 4) = static_cast<int16_t>(number);
        EXPECT_THROW(DeviceIdOfCell(g.cells, 4 * 12 + 3), std::overflow_error) << code << " " << number;
    }
    EXPECT_EQ(CheckedElementIndex(-32719), -32768);

    LadderGrid g;
    g.cells.fill(73);
    EXPECT_EQ(DeviceIdOfCell(g.cells, -1), 0);
    EXPECT_EQ(DeviceIdOfCell(g.cells, 2999), 0);
    EXPECT_NE(DeviceIdOfCell(g.cells, 2998), 0);
}

class MarkUsedBlocksTest : public ::testing::Test {
protected:
    MarkUsedBlocksTest() {
        prog.LadderCells = grid.cells;
        ResetAllBlocks(prog.Blocks);
    }
    void Run() {
        prog.LadderCells = grid.cells;
        MarkUsedBlocks(prog);
    }
    bool Used(BlockKind kind, int block) { return IsBlockUsed(prog.Blocks, kind, block); }
    LadderGrid grid;
    LadderProgram prog;
};

TEST_F(MarkUsedBlocksTest, EmptyGridClearsOnlyTheUsedBits) {
    for (auto& t : prog.Blocks.TimerParams) t[0] = 0xFF;
    for (auto& c : prog.Blocks.CounterParams) c[0] = 0x13;
    for (auto& p : prog.Blocks.CompareParams) p[0] = 0x89;
    for (auto& a : prog.Blocks.AnalogParams) a[0] = 0x03;
    for (auto& k : prog.Blocks.ClockParams) k[0] = 0x03;
    prog.SoftTextUsed.fill(1);
    Run();
    for (auto& t : prog.Blocks.TimerParams) EXPECT_EQ(t[0], 0xFE);
    for (auto& c : prog.Blocks.CounterParams) EXPECT_EQ(c[0], 0x12);
    for (auto& p : prog.Blocks.CompareParams) EXPECT_EQ(p[0], 0x88);
    for (auto& a : prog.Blocks.AnalogParams) EXPECT_EQ(a[0], 0x02);
    for (auto& k : prog.Blocks.ClockParams) EXPECT_EQ(k[0], 0x02);
    for (auto u : prog.SoftTextUsed) EXPECT_EQ(u, 0);
}

TEST_F(MarkUsedBlocksTest, ContactsAndCoilsMarkTheirBlocks) {
    grid.Contact(0, 1, 110, 3, 133)       // T3 normally closed
        .Contact(0, 2, 91, 12, 133)        // A12 normally closed
        .Contact(0, 3, 156, 16, 133)       // time switch 16
        .Coil(1, kCoilTrigger, 84, 5)      // T5 only as a trigger coil
        .Coil(2, kCoilDirection, 67, 7)    // C7 only as a direction coil
        .Contact(39, 1, 88, 5, 133)        // X5 normally-open contact on line 40
        .Contact(40, 1, 114, 6, 133)       // X6 only normally closed: not used
        .Coil(41, kCoilReset, 88, 9);      // X9 reset coil
    Run();
    EXPECT_TRUE(Used(BlockKind::Timer, 2));
    EXPECT_TRUE(Used(BlockKind::Analog, 11));
    EXPECT_TRUE(Used(BlockKind::Clock, 15));
    EXPECT_TRUE(Used(BlockKind::Timer, 4));
    EXPECT_TRUE(Used(BlockKind::Counter, 6));
    EXPECT_FALSE(Used(BlockKind::Timer, 0));
    EXPECT_EQ(prog.SoftTextUsed[4], 1);
    EXPECT_EQ(prog.SoftTextUsed[5], 0);
    EXPECT_EQ(prog.SoftTextUsed[8], 1);
}

TEST_F(MarkUsedBlocksTest, CompareBlocksMarkTheirCounters) {
    grid.Contact(0, 1, 80, 1, 133).Contact(1, 1, 106, 2, 133);
    // P1 fresh (counter byte 0): counter 1 as A and B. P2: constant, A = C3, B nibble 5 ignored.
    prog.Blocks.CompareParams[1][0] = 0x88;
    prog.Blocks.CompareParams[1][6] = 0x52;
    Run();
    EXPECT_TRUE(Used(BlockKind::Compare, 0));
    EXPECT_TRUE(Used(BlockKind::Compare, 1));
    EXPECT_TRUE(Used(BlockKind::Counter, 0));
    EXPECT_TRUE(Used(BlockKind::Counter, 2));
    EXPECT_FALSE(Used(BlockKind::Counter, 5));
    prog.Blocks.CompareParams[1][0] = 0x80;  // counter B now counts
    Run();
    EXPECT_TRUE(Used(BlockKind::Counter, 5));
}

// A damaged cell marks nothing and the marking goes on past it, so the rules
// that read the used bits still see the blocks further down.
TEST_F(MarkUsedBlocksTest, AnIndexOutsideItsTableMarksNothingAndTheMarkingGoesOn) {
    grid.Contact(0, 1, 84, 1, 133)        // T1 before the damaged cells
        .Contact(1, 1, 65, 13, 133)        // A13 does not exist
        .Contact(1, 2, 80, 17, 133)        // nor P17
        .Contact(2, 1, 84, 2, 133)         // T2 after them
        .Contact(2, 2, kTimeSwitchOpenCode, 1, 133)
        .Coil(3, kCoilTrigger, 84, 17)     // T17 does not exist either
        .Coil(4, kCoilTrigger, 84, 3)
        .Coil(5, kCoilNormal, 88, 0);      // number 209: X0 does not exist
    grid.At(1, 4) = -32768;                // nor a number without a 16-bit index
    Run();
    EXPECT_TRUE(Used(BlockKind::Timer, 0));
    EXPECT_TRUE(Used(BlockKind::Timer, 1));
    EXPECT_TRUE(Used(BlockKind::Timer, 2));
    EXPECT_TRUE(Used(BlockKind::Clock, 0));
    for (int a = 0; a < kAnalogBlocks; ++a) EXPECT_FALSE(Used(BlockKind::Analog, a));
    for (int p = 0; p < kCompareBlocks; ++p) EXPECT_FALSE(Used(BlockKind::Compare, p));
    for (int x = 0; x < kSoftTextMessages; ++x) EXPECT_EQ(prog.SoftTextUsed[x], 0);
}

}  // namespace
}  // namespace taleron
