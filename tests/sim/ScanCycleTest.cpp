// One PC scan over compiled programs: inputs, time switches, analog
// comparators, the network, counters, compare blocks, relays and outputs.
#include <gtest/gtest.h>

#include <memory>

#include "compiler/Compiler.h"
#include "compiler/ElementNumbering.h"
#include "sim/ScanCycle.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

// A program and its network, scanned with inputs set by the test.
struct Scanner {
    std::unique_ptr<ProgramModel> doc = std::make_unique<ProgramModel>();
    CompiledNetwork net;
    SimulationState sim;
    bool inputs[32] = {};
    int analog[8] = {};
    int minute = 0, weekday = 1;
    ScanIo io;

    Scanner() {
        io.InputChecked = [this](int i) { return inputs[i]; };
        io.AnalogValue = [this](int i) { return analog[i]; };
        io.Now = [this](int& m, int& d) {
            m = minute;
            d = weekday;
        };
    }
    // Line: contact (code, n) in column 1 wired to a coil (kind, code, n).
    void Line(int line, int code, int n, int kind, int coil, int coilN) {
        int16_t cells[12] = {int16_t(code), int16_t(209 + n), 133, 133, 133, 133, 133, 133, 133,
                             int16_t(kind), int16_t(coil), int16_t(209 + coilN)};
        for (int i = 0; i < 12; ++i) doc->Cell(line, i) = cells[i];
    }
    void Compile() {
        MarkUsedBlocks(doc->Ladder);
        ASSERT_TRUE(CompileProgram(doc->Ladder.LadderCells, net));
    }
    int Scan() { return RunScanCycle(0, *doc, net, sim, io); }
    bool State(int devId) const { return sim.OperandState[static_cast<std::size_t>(devId)] == 1; }
};

TEST(ScanCycleTest, CoilsRelaysAndOutputs) {
    Scanner s;
    s.Line(0, 'I', 1, kCoilNormal, 'Q', 1);   // Q1 follows I1
    s.Line(1, 'I', 2, kCoilSet, 'Q', 2);      // I2 sets Q2
    s.Line(2, 'I', 3, kCoilReset, 'Q', 2);    // I3 resets Q2
    s.Line(3, 'I', 4, kCoilPulse, 'M', 1);    // I4 toggles M1
    s.Line(4, 'M', 1, kCoilNormal, 'Q', 3);   // Q3 follows M1, a scan later
    s.Compile();
    s.inputs[0] = true;
    s.inputs[1] = true;
    s.inputs[3] = true;
    EXPECT_EQ(s.Scan(), kScanGoesOn);
    EXPECT_TRUE(s.State(176));
    EXPECT_FALSE(s.State(180));  // the negated Q1
    EXPECT_TRUE(s.State(177));
    EXPECT_TRUE(s.State(312));   // M1 toggled on
    EXPECT_FALSE(s.State(178));  // Q3 sees M1 of the previous scan
    s.Scan();
    EXPECT_TRUE(s.State(312));   // the rung stays on: no second toggle
    EXPECT_TRUE(s.State(178));
    s.inputs[1] = false;
    s.inputs[2] = true;
    s.Scan();
    EXPECT_FALSE(s.State(177));  // reset
    s.inputs[1] = true;
    s.Scan();
    EXPECT_FALSE(s.State(177));  // set and reset both on: off
    EXPECT_FALSE(s.State(179));  // Q4 has no coil: off
    s.inputs[3] = false;
    s.Scan();
    s.inputs[3] = true;
    s.Scan();
    EXPECT_FALSE(s.State(312));  // a second rising edge toggles M1 off
}

TEST(ScanCycleTest, CountersAndCompareBlocks) {
    Scanner s;
    s.Line(0, 'I', 1, kCoilCount, 'C', 1);
    s.Line(1, 'I', 2, kCoilDirection, 'C', 1);
    s.Line(2, 'I', 3, kCoilReset, 'C', 1);
    s.Line(3, 'P', 1, kCoilNormal, 'Q', 1);
    auto& p = s.doc->Ladder.Blocks.CompareParams[0];
    p = {uint8_t(0x08 | (0 << 4)), 3, 5, 0, 0, 0, 0};  // C1 > 35000
    s.Compile();
    s.sim.CounterPresetValue[0] = 2;
    auto edge = [&] {
        s.inputs[0] = true;
        s.Scan();
        s.inputs[0] = false;
        s.Scan();
    };
    edge();
    edge();
    EXPECT_EQ(s.sim.CounterValue[0], 2);
    EXPECT_TRUE(s.State(104));
    s.inputs[1] = true;  // count down
    edge();
    EXPECT_EQ(s.sim.CounterValue[0], 1);
    EXPECT_FALSE(s.State(104));
    edge();
    edge();
    EXPECT_EQ(s.sim.CounterValue[0], 0);  // held at 0
    s.inputs[1] = false;
    s.sim.CounterValue[0] = 99999;
    edge();
    EXPECT_EQ(s.sim.CounterValue[0], 99999);  // held at 99999
    s.Scan();
    EXPECT_TRUE(s.State(280));  // 99999 > 35000
    s.inputs[0] = true;
    s.inputs[2] = true;  // reset wins over a count edge
    s.Scan();
    EXPECT_EQ(s.sim.CounterValue[0], 0);
    EXPECT_FALSE(s.State(104));
}

TEST(ScanCycleTest, TimeSwitchSchedules) {
    ProgramModel doc;
    auto& k = doc.Ladder.Blocks.ClockParams[0];
    k = {1, 5, 2, 22, 0, 6, 0};  // Friday to Tuesday, 22:00 to 06:00
    ClockSchedule s;
    BuildClockSchedule(doc, 0, s);
    EXPECT_EQ(s.ClockIntervalCount[4], 1);  // Friday: [1320, 1440)
    EXPECT_EQ(s.ClockOnMinute[4][0], 1320);
    for (int d : {5, 6, 0, 1}) EXPECT_EQ(s.ClockIntervalCount[static_cast<std::size_t>(d)], 2) << d;
    EXPECT_EQ(s.ClockIntervalCount[2], 1);  // Wednesday: [0, 360)
    EXPECT_EQ(s.ClockOffMinute[2][0], 360);
    EXPECT_EQ(s.ClockIntervalCount[3], 0);

    k = {1, 1, 1, 8, 0, 8, 0};  // Monday to Monday, on = off = 08:00
    BuildClockSchedule(doc, 0, s);
    EXPECT_EQ(s.ClockIntervalCount[0], 1);
    EXPECT_EQ(s.ClockIntervalCount[1], 1);
    EXPECT_EQ(s.ClockOffMinute[1][0], 480);
    k = {1, 0, 0, 8, 0, 9, 0};
    BuildClockSchedule(doc, 0, s);
    for (auto c : s.ClockIntervalCount) EXPECT_EQ(c, 0);
    k = {1, 0, 3, 8, 0, 9, 0};  // one weekday 0: that single day
    BuildClockSchedule(doc, 0, s);
    EXPECT_EQ(s.ClockIntervalCount[2], 1);

    Scanner scan;
    scan.Line(0, kTimeSwitchOpenCode, 1, kCoilNormal, 'Q', 1);
    scan.doc->Ladder.Blocks.ClockParams[0] = {1, 5, 2, 22, 0, 6, 0};
    scan.Compile();
    scan.weekday = 3;  // Wednesday 05:59
    scan.minute = 359;
    scan.Scan();
    EXPECT_TRUE(scan.State(176));
    scan.minute = 360;
    scan.Scan();
    EXPECT_FALSE(scan.State(176));
}

TEST(ScanCycleTest, AnalogComparatorsKeepABand) {
    struct Case {
        int op, first, second;
        bool before, after;
    } cases[] = {
        {0, 1023, 1023, true, false}, {0, 0, 0, true, false},     {0, 512, 512, true, true},
        {0, 512, 512, false, false},  {4, 511, 512, true, true},  {4, 510, 512, true, false},
        {2, 511, 512, true, true},    {2, 510, 512, true, false}, {5, 510, 512, false, true},
        {3, 513, 512, true, true},    {1, 500, 501, false, true},
    };
    for (const auto& c : cases) {
        Scanner s;
        s.Line(0, 'A', 1, kCoilNormal, 'Q', 1);
        s.doc->Ladder.Blocks.AnalogParams[0] = {1, 0, 0, uint8_t(0 << 1 | 1 << 4), uint8_t(c.op), 0};
        s.Compile();
        s.analog[0] = c.first;
        s.analog[1] = c.second;
        s.sim.OperandState[256] = c.before ? 1 : 0;
        s.Scan();
        EXPECT_EQ(s.State(256), c.after) << c.op << " " << c.first << " " << c.second;
    }
    // On an AC model analog comparators keep their start values.
    Scanner ac;
    ac.doc->ModelIndex = 0;
    ac.Line(0, 'A', 1, kCoilNormal, 'Q', 1);
    ac.doc->Ladder.Blocks.AnalogParams[0] = {1, 0, 0, 0x80, 0, 0};
    ac.Compile();
    ac.analog[0] = 1000;
    ac.Scan();
    EXPECT_FALSE(ac.State(256));
}

TEST(ScanCycleTest, DamagedNetworkEndsTheRun) {
    testing::FakeMessages messages;
    Scanner s;
    s.Line(0, 'I', 1, kCoilNormal, 'Q', 1);
    s.Compile();
    s.net.Or1Members[0] = 700;  // a DevId outside the operand table
    EXPECT_EQ(s.Scan(), kScanEndsRun);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
}

}  // namespace
}  // namespace taleron
