// The element table, the firmware's program check and the marks it leaves.
#include "ScanFixture.h"

namespace simvane {
namespace {

using namespace testing;

// After power-up the self-check must pass, and each family's index entry must be twice its number
// (family 3 gives 6). FamilyBase must also return the matching entry of the base table. The rest
// checks that codes and numbers outside the table give -1 or a 0 state instead of an index past
// its end.
TEST_F(ScanTest, ElementTablePassesItsSelfTestAndFamiliesFindTheirBytes) {
    PowerUp();
    EXPECT_TRUE(CheckElementTable(d));
    // One base per family, in family order. The gap to the next base is that family's element
    // count: family 0 spans 0..7 (8 elements), and family 4 runs from 32 to 35 (4 elements).
    const int bases[kFamilies] = {0, 8, 16, 24, 32, 36, 52, 68, 84, 96, 112, 176, 180, 184, 188, 192};
    for (int f = 0; f < kFamilies; ++f) {
        EXPECT_EQ(d.ram.FamilyIndex[f], 2 * f);
        EXPECT_EQ(FamilyBase(d, static_cast<Family>(f)), bases[f]);
    }
    // 175 is one below the next base in the table (176), so M64 lands on the last index before it.
    EXPECT_EQ(ElementIndex(M, 64), 175);
    // Codes and numbers from a foreign file never reach outside the table.
    EXPECT_EQ(ElementIndex(31, 1), -1);
    // Number 0 is rejected, so element numbers start at 1 here.
    EXPECT_EQ(ElementIndex(Q, 0), -1);
    // Number 5 is also rejected for Q.
    EXPECT_EQ(ElementIndex(Q, 5), -1);
    // An unknown code reads as state 0 rather than as an index into the table.
    EXPECT_EQ(ContactState(d, 31, 1), 0);
    EXPECT_EQ(ContactState(d, I + 1, 1), 0x40);   // NC contact of an off input is closed
}

// One program-check scenario: a junction byte for each of columns 1..3 of each line, and the
// expected error list.
struct CheckCase {
    const char* name;
    std::vector<std::array<uint8_t, 3>> junctions;   // per line: columns 1..3
    // Each pair is an error code and a 0-based line number, in the order the check records them.
    std::vector<std::pair<uint8_t, uint16_t>> errors;
};

TEST_F(ScanTest, ProgramCheckReportsJunctionErrorsColumnByColumn) {
    // These junction values are tested against kLinkLeft and kLinkRight below to decide which
    // neighbouring cells get filled. E leaves both neighbours as kEmpty.
    constexpr uint8_t LR = 133, LRD = 137, ULR = 135, UR = 134, L = 129, D = 136, E = 128;
    const CheckCase cases[] = {
        {"empty", {}, {{50, 0}}},
        {"series", {{LR, LR, LR}}, {}},
        {"junction 3 left only", {{LR, LR, L}}, {{51, 0}}},
        {"branch", {{LRD, LR, LR}, {ULR, LR, LR}}, {}},
        {"branch fed from above", {{LRD, LR, LR}, {UR, LR, LR}}, {}},
        {"down link on the last line", {{LR, LR, LR}, {D, E, E}}, {{99, 1}}},
        {"five bad cells", {{L, L, L}, {L, L, LR}}, {{51, 0}, {51, 1}, {51, 0}, {51, 1}}},
    };
    // Each case builds a fresh device, so no marks or errors carry over from an earlier case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device dev;
        ClearDeviceRam(dev);
        // Every byte that a case does not set reads as empty, including all lines after the last
        // listed one.
        std::fill(dev.ram.Program, dev.ram.Program + kLadderBytes, kEmpty);
        for (size_t n = 0; n < c.junctions.size(); ++n) {
            uint8_t* l = dev.ram.Program + 12 * n;
            for (int col = 0; col < 3; ++col) {
                l[2 + 3 * col] = c.junctions[n][col];
                if (c.junctions[n][col] == E) continue;
                // A left link needs a feed: column 0 gets contact I1, and later columns get a
                // wire.
                if (c.junctions[n][col] & kLinkLeft) l[3 * col] = col ? kWire : I, l[3 * col + 1] = col ? kWire : 1;
                // A right link gets a wire in the next cell. From column 2 it gets the coil cell
                // instead, holding Q1 with byte 9 set to 0.
                if (c.junctions[n][col] & kLinkRight) {
                    if (col < 2) l[3 * col + 3] = l[3 * col + 4] = kWire;
                    else l[9] = 0, l[10] = Q, l[11] = 1;
                }
            }
        }
        // The check returns 1 when it records any error and 0 when it records none.
        EXPECT_EQ(CheckLadderProgram(dev), c.errors.empty() ? 0 : 1);
        // ASSERT stops this case before the loop below reads past the recorded errors.
        ASSERT_EQ(dev.ram.ProgramErrorCount, c.errors.size());
        for (size_t e = 0; e < c.errors.size(); ++e) {
            EXPECT_EQ(dev.ram.ProgramErrorCode[e], c.errors[e].first) << e;
            EXPECT_EQ(dev.ram.ProgramErrorLine[e], c.errors[e].second) << e;
        }
    }
}

TEST_F(ScanTest, CompactingMovesUsedLinesUpAndCountsThem) {
    Rung({{I, 1}}, 0, Q, 1);
    lines = 3;
    Rung({{I, 2}}, 0, Q, 2);
    PowerUp();
    CompactProgram(d);
    EXPECT_EQ(d.ram.UsedLineCount, 2);
    EXPECT_EQ(d.ram.Program[12 + 1], 2);
    for (int b = 24; b < kLadderBytes; ++b) ASSERT_EQ(d.ram.Program[b], kEmpty) << b;
}

TEST_F(ScanTest, BlocksAreMarkedUsedByTheirCoilsAndCompareOperands) {
    Rung({{T, 1}}, 2, M, 1);          // timer contact in a set-coil line: marks nothing
    Rung({{P, 1}, {P, 2}}, 0, Q, 1);
    // Compare operands mark counters: the expected marks are exactly counters 3, 4 and 5.
    CompareEntry(1)[0] = 0x08;        // constant operand
    CompareEntry(1)[1] = 3;
    CompareEntry(2)[1] = 4;
    CompareEntry(2)[2] = 5;
    CompareEntry(3)[1] = 0;           // a counter number 0 must not mark anything
    // This mark must be cleared by the check, since the only T reference is a contact, in a
    // set-coil line.
    TimerEntry(1)[0] = 0x01;          // stale mark from the application
    PowerUp();
    ASSERT_EQ(CheckLadderProgram(d), 0);
    EXPECT_EQ(d.ram.Program[kTimerTable], 0);
    // Counters are marked, so the no-blocks-used flag stays 0.
    EXPECT_EQ(d.ram.NoBlocksUsed, 0);
    for (int c = 1; c <= 16; ++c)
        EXPECT_EQ(d.ram.Program[kCounterTable + 5 * (c - 1)] & 1, (c == 3 || c == 4 || c == 5) ? 1 : 0) << c;
    EXPECT_EQ(d.ram.Program[kTimerTable + 6 * 7 + 2], 0);   // the byte before counter 1 untouched

    Rung({{I, 1}}, 0, T, 1);
    // The new rung is copied into the device's third line (byte 24), so MarkBlocksUsed sees it
    // without another power-up.
    std::copy(Line(2), Line(2) + 12, d.ram.Program + 24);
    MarkBlocksUsed(d);
    // A timer coil is what marks timer 1.
    EXPECT_EQ(d.ram.Program[kTimerTable] & 1, 1);
}

// In Step's argument, bit 0 is I1, bit 1 is I2 and bit 2 is I3. Each change takes two scans to
// show because M5 lags one scan.
TEST_F(ScanTest, PulseCoilTogglesOncePerRiseAndResetBeatsSet) {
    Rung({{I, 1}}, 1, M, 5);   // pulse
    Rung({{I, 2}}, 2, M, 6);   // set
    Rung({{I, 3}}, 3, M, 6);   // reset
    Rung({{M, 5}}, 0, Q, 1);
    Start();
    Step(0x01);
    Step(0x01);   // M5 reads the rung of the previous scan
    EXPECT_TRUE(On(M, 5));
    // Holding I1 keeps M5 on: it toggles only on a rise, not on every scan.
    for (int k = 0; k < 5; ++k) Step(0x01);
    EXPECT_TRUE(On(M, 5));
    // I1 falls and then rises again, which toggles M5 back off.
    Step(0x00);
    Step(0x00);
    Step(0x01);
    Step(0x01);
    EXPECT_FALSE(On(M, 5));
    // I2 and I3 together (0x06): reset wins, so M6 stays off.
    Step(0x06);
    Step(0x06);
    EXPECT_FALSE(On(M, 6));
    // With set alone, M6 turns on.
    Step(0x02);
    Step(0x02);
    EXPECT_TRUE(On(M, 6));
}

// With Z-key mode on, Z3 follows Right while it is held (KeyState 2). Each held scan reloads the
// keep-alive to 10.
TEST_F(ScanTest, ZKeysFollowTheHeldArrowKey) {
    Rung({{Z, 3}}, 0, Q, 1);
    Start();
    d.ram.ZKeyMode = 1;
    d.ram.TakenKey = 0;   // Right
    d.ram.KeyState = 2;
    Step(0);
    EXPECT_TRUE(Out(1));
    EXPECT_EQ(d.ram.ZKeyKeepAlive, 10);
    // Releasing Right drops Z3 on the next scan.
    d.ram.KeyState = 0;
    Step(0);
    EXPECT_FALSE(Out(1));
    d.ram.KeyState = 2;
    Step(0);
    // With OK taken and no key held, Z3 keeps the state it had.
    d.ram.TakenKey = 4;   // OK changes nothing
    d.ram.KeyState = 0;
    Step(0);
    EXPECT_TRUE(Out(1));
    // Leaving Z-key mode drops Z3.
    d.ram.ZKeyMode = 0;
    Step(0);
    EXPECT_FALSE(Out(1));
}

} // namespace
} // namespace simvane
