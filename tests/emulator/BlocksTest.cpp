// Counters, time switches, analog comparators, compare blocks and RET.LAD.
#include "FunctionBlocks.h"
#include "RetainFile.h"
#include "ScanFixture.h"

namespace simvane {
namespace {

using namespace testing;

class BlocksTest : public ScanTest {
protected:
    // I1 counts C1, I2 sets the direction down, I3 resets; C1 drives Q1.
    void CounterProgram(uint32_t setPoint, bool retentive) {
        // The third argument 0, 1 and 2 gives the count, direction and reset coils of C1, in the
        // order the comment above names them, so input bits 0x01, 0x02 and 0x04 map onto them.
        Rung({{I, 1}}, 0, C, 1);
        Rung({{I, 2}}, 1, C, 1);
        Rung({{I, 3}}, 2, C, 1);
        Rung({{C, 1}}, 0, Q, 1);
        // Byte 0 of a counter entry holds flags: 0x04 makes the counter retentive, and the tests
        // below add 0x01 as the used mark (0x05 is both).
        CounterEntry(1)[0] = retentive ? 0x04 : 0;
        // The set point is stored as two little-endian 16-bit halves, low at +1 and high at +3;
        // for 100 that is 100 and 0, for 70000 it would be 0x1170 and 0x0001.
        WriteLe16(CounterEntry(1) + 1, setPoint & 0xFFFF);
        WriteLe16(CounterEntry(1) + 3, setPoint >> 16);
    }
    // One count pulse of the inputs given (two scans on, two off).
    void Pulse(uint8_t extra = 0) {
        // Two scans on and two off, so each call gives exactly one rising edge of I1, while extra
        // bits such as the direction are held steady through all four scans.
        Step(0x01 | extra);
        Step(0x01 | extra);
        Step(extra);
        Step(extra);
    }
    std::vector<uint8_t> RetainBytes(size_t offset, size_t n) {
        auto bytes = ReadBytes(retain);
        // A missing or short RET.LAD gives an empty vector, which compares unequal to any expected
        // bytes instead of reading past the end.
        if (bytes.size() < offset + n) return {};
        return {bytes.begin() + offset, bytes.begin() + offset + n};
    }
};

TEST_F(BlocksTest, CounterCountsEdgesSaturatesAndResetWins) {
    CounterProgram(3, false);
    Start();
    // Counting is on the rising edge, so ten scans with I1 held add only one.
    for (int k = 0; k < 10; ++k) Step(0x01);   // a held input counts once
    EXPECT_EQ(d.ram.CounterCurrent[0], 1u);
    // Releasing I1 here lets the next Pulse make a fresh edge.
    Step(0);
    Pulse();
    EXPECT_EQ(d.ram.CounterCurrent[0], 2u);
    EXPECT_FALSE(Out(1));
    Pulse();
    EXPECT_EQ(d.ram.CounterCurrent[0], 3u);
    EXPECT_TRUE(Out(1));
    // From 3, three down counts reach 0 and the other two leave it there, so the counter does not
    // wrap below zero.
    for (int k = 0; k < 5; ++k) Pulse(0x02);   // count and direction: down, stops at 0
    EXPECT_EQ(d.ram.CounterCurrent[0], 0u);
    // Starting one below kCounterMax, the first pulse reaches the maximum and the second must not
    // pass it.
    d.ram.CounterCurrent[0] = kCounterMax - 1;
    Pulse();
    Pulse();
    EXPECT_EQ(d.ram.CounterCurrent[0], kCounterMax);

    // Reset held with the count input: nothing counts, and the held count
    // input is not counted when the reset drops.
    Step(0x05);
    // 0x05 holds I1 and I3 together; the reset clears the count and forces Q1 off.
    Step(0x05);
    EXPECT_EQ(d.ram.CounterCurrent[0], 0u);
    EXPECT_FALSE(Out(1));
    // I1 is still held after the reset drops, so there is no new edge and the count stays at 0.
    Step(0x01);
    Step(0x01);
    EXPECT_EQ(d.ram.CounterCurrent[0], 0u);
    // With no retentive counter the retain file is never written, so reading it gives no bytes.
    EXPECT_FALSE(ReadBytes(retain).size()) << "no retentive counter, no RET.LAD";
}

TEST_F(BlocksTest, SetPointZeroIsOnExceptWhileTheResetActs) {
    CounterProgram(0, false);
    Start();
    Step(0);
    Step(0);
    // With set point 0 the count of 0 already reaches it, so Q1 is on without any count.
    EXPECT_TRUE(Out(1));
    // 0x04 is the reset input I3, which holds the output off while it is on.
    Step(0x04);
    Step(0x04);
    EXPECT_FALSE(Out(1));
    Step(0);
    Step(0);
    EXPECT_TRUE(Out(1));
}

TEST_F(BlocksTest, TimeSwitchesFollowTheirDaysOverMidnightAndAcrossSunday) {
    struct Case {
        uint8_t first, last;
        uint16_t on, off;
        uint8_t day, hour, minute;
        bool expected;
    };
    // On and off times are hour*256+minute (0x1600 is 22:00), and days run 1 to 7 with 7 as
    // Sunday. A period over midnight belongs to the day it starts on: Saturday 05:00 is on for
    // Monday to Friday 22:00-06:00 because it ends Friday's night.
    const Case cases[] = {
        {1, 5, 0x0800, 0x1100, 3, 8, 0, true},     // within a day
        {1, 5, 0x0800, 0x1100, 3, 17, 0, false},
        {1, 5, 0x0800, 0x1100, 6, 9, 0, false},
        {6, 2, 0x0800, 0x1100, 7, 9, 0, true},      // Saturday to Tuesday
        {6, 2, 0x0800, 0x1100, 1, 9, 0, true},
        {6, 2, 0x0800, 0x1100, 4, 9, 0, false},
        {1, 5, 0x1600, 0x0600, 1, 23, 0, true},     // Mon-Fri 22:00-06:00
        {1, 5, 0x1600, 0x0600, 1, 5, 0, false},
        {1, 5, 0x1600, 0x0600, 6, 5, 0, true},
        {1, 5, 0x1600, 0x0600, 6, 23, 0, false},
        {1, 5, 0x1600, 0x0600, 3, 5, 59, true},
        {6, 7, 0x1600, 0x0600, 1, 5, 0, true},      // Sunday night into Monday
        {6, 7, 0x1600, 0x0600, 1, 7, 0, false},
        {3, 3, 0x1600, 0x0600, 3, 3, 0, false},     // one day: the night before it is not on
        {3, 3, 0x1600, 0x0600, 4, 3, 0, true},
        {1, 7, 0x0900, 0x0900, 2, 3, 0, true},      // equal times: all day
    };
    Rung({{TS, 1}}, 0, Q, 1);
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.first) << "-" << int(c.last) << " day " << int(c.day) << " "
                                          << int(c.hour) << ":" << int(c.minute));
        // Entry layout used here: byte 1 first day, byte 2 last day, the on time at +3 and the off
        // time at +5, both little-endian.
        uint8_t* e = d.ram.Program + kTimeSwitchTable;
        e[1] = c.first, e[2] = c.last;
        WriteLe16(e + 3, c.on);
        WriteLe16(e + 5, c.off);
        d.ram.ClockWeekday = c.day, d.ram.ClockHour = c.hour, d.ram.ClockMinute = c.minute;
        // The block is processed directly rather than through a scan, so each case checks only the
        // time switch logic and the derived ClockNow.
        ProcessTimeSwitchBlocks(d);
        EXPECT_EQ(On(TS, 1), c.expected);
        EXPECT_EQ(d.ram.ClockNow, c.hour * 256 + c.minute);
    }
}

TEST_F(BlocksTest, AnalogComparatorsHaveAOneCountHysteresis) {
    struct Case { uint8_t op; uint16_t x, y; bool before, after; };
    const Case cases[] = {
        {0, 501, 500, false, true},  {0, 500, 500, true, true},   {0, 500, 500, false, false},
        {0, 0, 0, true, false},      {0, 1023, 1023, true, false}, {0, 499, 500, true, false},
        {1, 499, 500, false, true},  {1, 500, 500, true, true},   {1, 0, 0, true, false},
        {2, 500, 500, false, true},  {2, 499, 500, true, true},   {2, 498, 500, true, false},
        {3, 500, 500, false, true},  {3, 501, 500, true, true},   {3, 502, 500, true, false},
        {4, 500, 500, false, true},  {4, 499, 500, true, true},   {4, 498, 500, true, false},
        {5, 498, 500, false, true},  {5, 499, 500, false, false}, {5, 499, 500, true, true},
        {5, 500, 500, true, false},  {7, 900, 0, true, true},
    };
    Rung({{A, 1}}, 0, Q, 1);
    Start();
    uint8_t* e = d.ram.Program + kAnalogTable;
    // A1 compares analog input 1 with input 2, so AnalogCount[0] and [1] are its operands and
    // AnalogShown[0] shows them.
    e[1] = 1, e[2] = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "op " << int(c.op) << " " << c.x << " " << c.y);
        e[3] = c.op;
        d.ram.AnalogCount[0] = c.x, d.ram.AnalogCount[1] = c.y;
        // Bit 6 of A1's use byte (0xC0 against 0x80) gives the comparator's state before the call,
        // which the hysteresis starts from.
        uint8_t& u = UseByte(d, FamilyBase(d, FamilyA));
        u = c.before ? 0xC0 : 0x80;
        ProcessAnalogBlocks(d);
        EXPECT_EQ(On(A, 1), c.after);
        EXPECT_EQ(d.ram.AnalogShown[0][0], c.x);
        EXPECT_EQ(d.ram.AnalogShown[0][1], c.y);
    }
    // The reference as second operand; unused comparators still show their
    // counts, and an input number outside 1..8 reads 0.
    e[0] |= 0x08;
    e[3] = 0;
    WriteLe16(e + 4, 600);
    d.ram.AnalogCount[0] = 601;
    // A2 names input 2 and input 0; input 0 is outside 1..8, so its shown second value is 0.
    e[kAnalogEntry + 1] = 2, e[kAnalogEntry + 2] = 0;
    ProcessAnalogBlocks(d);
    EXPECT_TRUE(On(A, 1));
    EXPECT_EQ(d.ram.AnalogShown[1][0], d.ram.AnalogCount[1]);
    EXPECT_EQ(d.ram.AnalogShown[1][1], 0);
}

TEST_F(BlocksTest, CompareBlocksCompareCountersAndConstants) {
    Rung({{P, 1}, {P, 2}, {P, 3}}, 0, Q, 1);
    Start();
    uint8_t* p = d.ram.Program + kCompareTable;
    auto set = [&](int n, uint8_t flags, uint8_t c1, uint8_t c2, uint32_t constant) {
        uint8_t* e = p + kCompareEntry * (n - 1);
        // Bit 0 marks the block used, bit 3 selects the constant as second operand, the operator
        // sits in bits 4 to 7, and bytes 1 and 2 name the counters.
        e[0] = static_cast<uint8_t>(flags | 0x01), e[1] = c1, e[2] = c2;
        WriteLe16(e + 3, constant & 0xFFFF);
        WriteLe16(e + 5, constant >> 16);
    };
    set(1, 0x08 | (2 << 4), 1, 0, 0);            // C1 >= 0: always on
    set(2, 4 << 4, 1, 2, 0);                       // C1 = C2
    set(3, 0x08 | (0 << 4), 2, 0, 70000);          // C2 > 70000 (32-bit)
    set(4, 6 << 4, 0, 0, 0);                       // takes the previous result
    set(5, 0x08 | (8 << 4), 1, 0, 5);              // application value 8 acts as >
    // In the third case 70001 exceeds the 32-bit constant 70000, so P3 and P4 turn on; with 7, P5
    // (7 > 5) is on but P3 is not.
    struct { uint32_t c1, c2; bool p1, p2, p3, p5; } cases[] = {
        {0, 0, true, true, false, false},
        {7, 0, true, false, false, true},
        {70001, 70001, true, true, true, true},
    };
    for (const auto& c : cases) {
        d.ram.CounterCurrent[0] = c.c1, d.ram.CounterCurrent[1] = c.c2;
        ProcessCompareBlocks(d);
        EXPECT_EQ(On(P, 1), c.p1);
        EXPECT_EQ(On(P, 2), c.p2);
        EXPECT_EQ(On(P, 3), c.p3);
        EXPECT_EQ(On(P, 4), c.p3);
        EXPECT_EQ(On(P, 5), c.p5);
    }
}

TEST_F(BlocksTest, RetentiveCounterSurvivesAPowerUpInBothCopies) {
    CounterProgram(100, true);
    // With the used mark and the retentive flag, C1's value is written to RET.LAD as it counts.
    CounterEntry(1)[0] |= 0x01;   // the application's used mark
    Start();
    for (int k = 0; k < 7; ++k) Pulse();
    EXPECT_EQ(d.ram.CounterCurrent[0], 7u);
    const std::vector<uint8_t> expected = {7, 0, 0, 0, 12, 0};
    // The same six bytes must appear at offsets 20 and 86, the two copies of the retained data.
    EXPECT_EQ(RetainBytes(20, 6), expected);
    EXPECT_EQ(RetainBytes(86, 6), expected);

    StopProgram(d);
    EXPECT_EQ(d.ram.CounterCurrent[0], 7u) << "a retentive counter survives a stop";
    // A fresh Device loaded from the image must take the count back from RET.LAD, not from any
    // value left in memory.
    d = Device{};
    clock.Attach(d);
    InitialiseDevice(d, image.c_str(), 1);
    EXPECT_EQ(d.ram.CounterCurrent[0], 7u);
}

TEST_F(BlocksTest, DamagedCopiesAreRecoveredOrRepaired) {
    CounterProgram(100, true);
    CounterEntry(1)[0] |= 0x01;
    // C2 is used and retentive only through compare block P1 (flags 0x09, first counter 2), which
    // makes two retained counters.
    CounterEntry(2)[0] = 0x05;    // used and retentive through a compare block
    Rung({{P, 1}}, 0, Q, 2);
    CompareEntry(1)[0] = 0x09, CompareEntry(1)[1] = 2;
    PowerUp();
    ASSERT_EQ(RetainedCounterCount(d), 2);
    // Builds a 152-byte file whose two copies, at 20 and 86, each hold two 32-bit values and a
    // 16-bit checksum over those eight bytes.
    auto file = [](uint32_t a1, uint32_t a2, uint32_t b1, uint32_t b2) {
        std::vector<uint8_t> f(152, 0);
        auto put = [&](size_t at, uint32_t v1, uint32_t v2) {
            uint8_t* p = f.data() + at;
            WriteLe16(p, v1 & 0xFFFF), WriteLe16(p + 2, v1 >> 16);
            WriteLe16(p + 4, v2 & 0xFFFF), WriteLe16(p + 6, v2 >> 16);
            WriteLe16(p + 8, RetainChecksum(p, 8));
        };
        put(20, a1, a2);
        put(86, b1, b2);
        return f;
    };
    struct Case { const char* name; std::vector<uint8_t> bytes; uint32_t c1, c2; bool repaired; };
    auto damagedA = file(5, 6, 5, 6);
    // Flipping a bit in copy A's first value makes its checksum fail, so copy B's 5 and 6 are used
    // and the file stays unchanged.
    damagedA[21] ^= 0x10;
    auto bothBad = file(5, 6, 5, 6);
    bothBad[21] ^= 0x10, bothBad[87] ^= 0x10;
    // When both copies pass their checksums but differ, A wins and B is rewritten to match it;
    // when both fail, the counters become 0.
    const Case cases[] = {
        {"both good", file(5, 70000, 5, 70000), 5, 70000, false},
        {"copy A damaged", damagedA, 5, 6, false},
        {"copy B differs", file(5, 6, 9, 9), 5, 6, true},
        {"both damaged", bothBad, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(retain, c.bytes);
        // 1234 shows whether the restore actually overwrote each counter.
        d.ram.CounterCurrent[0] = d.ram.CounterCurrent[1] = 1234;
        RestoreRetainedCounters(d);
        EXPECT_EQ(d.ram.CounterCurrent[0], c.c1);
        EXPECT_EQ(d.ram.CounterCurrent[1], c.c2);
        auto after = ReadBytes(retain);
        if (c.repaired)
            EXPECT_TRUE(std::equal(after.begin() + 86, after.begin() + 96, after.begin() + 20));
        else
            EXPECT_EQ(after, c.bytes);
    }
}

TEST_F(BlocksTest, ClearedFileIsValidWithoutRetentiveCountersAndZeroesWithThem) {
    CounterProgram(100, true);
    CounterEntry(1)[0] |= 0x01;
    PowerUp();
    d.ram.CounterCurrent[0] = 9, d.ram.CounterCurrent[5] = 3;
    ClearRetainFile(d);
    // Clearing zeroes every counter, including CounterCurrent[5], which is not retentive.
    for (uint32_t v : d.ram.CounterCurrent) EXPECT_EQ(v, 0u);
    auto bytes = ReadBytes(retain);
    ASSERT_EQ(bytes.size(), 152u);
    // A cleared copy is 66 bytes, all zero except the first, which is 5.
    std::vector<uint8_t> copy(66, 0);
    copy[0] = 5;
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin() + 20));
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin() + 86));

    d.ram.CounterCurrent[0] = 4;
    RestoreRetainedCounters(d);
    EXPECT_EQ(d.ram.CounterCurrent[0], 0u) << "a cleared file holds no value for a retentive counter";
    // Removing C1's flags leaves no retentive counter, and copy A of the cleared file must then
    // load without error.
    d.ram.Program[kCounterTable] = 0;   // no retentive counter: the cleared file is valid
    EXPECT_EQ(LoadRetainedCounters(d, RetainCopy::A, 0), 0);

    d.ram.Program[kCounterTable] = 0x05;
    d.ram.CounterCurrent[0] = 11;
    // After the flags are restored, a save followed by a restore must return 11.
    SaveRetainedCounters(d);
    d.ram.CounterCurrent[0] = 0;
    RestoreRetainedCounters(d);
    EXPECT_EQ(d.ram.CounterCurrent[0], 11u);
}

} // namespace
} // namespace simvane
