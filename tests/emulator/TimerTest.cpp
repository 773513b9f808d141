// Timers in the scan: the modes as seen at the output, presets in each unit,
// the reset and the pause.
#include <string>

#include "ScanFixture.h"
#include "ScreenSetups.h"
#include "TimerBlocks.h"

namespace simvane {
namespace {

using namespace testing;

// Each case builds a three-rung program with the scan fixture and reads Q1 after every simulated
// 50 ms scan.
class TimerTest : public ScanTest {
protected:
    // I1 triggers T1, I2 resets it, T1 drives Q1.
    void Program(uint8_t mode, uint16_t p1, uint16_t p2 = 0, uint8_t units = 0) {
        // The rung's second argument picks the block input the coil drives: 0 feeds T1's trigger
        // and 1 its reset.
        Rung({{I, 1}}, 0, T, 1);
        Rung({{I, 2}}, 1, T, 1);
        Rung({{T, 1}}, 0, Q, 1);
        // In the entry, byte 1 holds the units, byte 2 the mode, and bytes 3 to 6 the two presets
        // little-endian. Start comes after the entry is written, so the scan begins with these
        // values.
        uint8_t* e = TimerEntry(1);
        e[1] = units;
        e[2] = mode;
        WriteLe16(e + 3, p1);
        WriteLe16(e + 5, p2);
        Start();
    }
    // Scans every 50 ms until `until`; the inputs change as `plan` says (time,
    // inputs). Returns the times at which Q1 switched.
    std::vector<int> Edges(const std::vector<std::pair<int, uint8_t>>& plan, int until) {
        // Time restarts at 50 for every call while the device state carries on, so times from a
        // later call are counted from that call's start.
        std::vector<int> edges;
        uint8_t inputs = 0;
        // last starts from the current output, so a level left high by an earlier call is not
        // counted as an edge.
        bool last = Out(1);
        size_t p = 0;
        // A plan entry applies to every scan after its time. An entry at 0 takes effect before the
        // first scan at 50, and one at 500 before the scan at 550.
        for (int t = 50; t <= until; t += 50) {
            while (p < plan.size() && plan[p].first < t) inputs = plan[p++].second;
            Step(inputs);
            // Each change of Q1 in either direction records that scan's time.
            if (Out(1) != last) {
                edges.push_back(t);
                last = Out(1);
            }
        }
        return edges;
    }
};

// Joins the times with spaces for the failure messages.
std::string Show(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + " ";
    return s;
}

// With units 0 the presets are in tenths of a second, so p1 = 50 is 5 s and 10 is 1 s. In the
// on-delay case the trigger rises before the scan at 50, and Q1 goes on near 5100 and off once the
// trigger falls after 6000.
TEST_F(TimerTest, ModesSwitchTheOutputAtTheirTimes) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint16_t p1, p2;
        std::vector<std::pair<int, uint8_t>> plan;
        int until;
        std::vector<int> edges;   // each within 100 ms
    };
    const Case cases[] = {
        {"on-delay, trigger too short", 0, 50, 0, {{0, 1}, {4900, 0}}, 8000, {}},
        {"on-delay", 0, 50, 0, {{0, 1}, {6000, 0}}, 8000, {5100, 6100}},
        {"off-delay", 1, 10, 0, {{0, 1}, {500, 0}}, 3000, {100, 1600}},
        {"off-delay, rise again during the delay", 1, 10, 0, {{0, 1}, {500, 0}, {1000, 1}}, 3000, {100}},
        {"single shot", 2, 10, 0, {{0, 1}}, 3000, {100, 1100}},
        {"cyclic on 2 s / off 1 s, fall ignored", 3, 10, 20, {{0, 1}, {1000, 0}}, 6000, {100, 2100, 3100, 5100}},
        {"cyclic 2 stops on the fall", 4, 10, 20, {{0, 1}, {1500, 0}}, 6000, {100, 1600}},
        {"cyclic off/on", 5, 10, 20, {{0, 1}}, 5000, {1100, 3100, 4100}},
        {"delayed make interval", 6, 10, 20, {{0, 1}}, 5000, {1100, 3100}},
        {"make interval 2 ends on the fall", 8, 20, 0, {{0, 1}, {500, 0}}, 3000, {100, 600}},
        {"break interval loses a second fall", 9, 20, 0, {{0, 1}, {500, 0}, {1000, 1}, {1200, 0}}, 4000,
         {600, 2600}},
        {"break interval 2 ends when T rises", 10, 20, 0, {{0, 1}, {500, 0}, {1000, 1}}, 4000, {600, 1100}},
        {"delay filters a short pulse", 11, 10, 0, {{0, 1}, {500, 0}}, 3000, {}},
        {"delay follows a long pulse", 11, 10, 0, {{0, 1}, {2000, 0}}, 5000, {1100, 3100}},
        {"pulse at both edges", 12, 5, 0, {{0, 1}, {2000, 0}}, 4000, {100, 600, 2100, 2600}},
        {"zero preset", 2, 0, 0, {{0, 1}}, 1000, {}},
    };
    // Every case resets the record, the line count and the device, so no timer state passes from
    // one mode to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record.assign(4066, 0);
        std::fill(record.begin(), record.begin() + 3000, kEmpty);
        lines = 0;
        d = Device{};
        Program(c.mode, c.p1, c.p2);
        auto edges = Edges(c.plan, c.until);
        // The number of edges must match exactly; only their times get the tolerance.
        ASSERT_EQ(edges.size(), c.edges.size()) << Show(edges);
        for (size_t k = 0; k < edges.size(); ++k) EXPECT_NEAR(edges[k], c.edges[k], 100) << Show(edges);
    }
}

// With units 1 the preset holds minutes in the high byte and seconds in the low, so 0x011E is 1
// min 30 s. After 89.9 s the elapsed value shows 0x011D (1:29) and Q1 is still off. One more
// second switches Q1 on, and further time leaves the elapsed value at the preset.
TEST_F(TimerTest, MinutesAndSecondsPresetStopsItsElapsedAtThePreset) {
    Program(0, 0x011E, 0, 0x01);   // 1:30
    Edges({{0, 1}}, 89900);
    EXPECT_FALSE(Out(1));
    EXPECT_EQ(d.ram.TimerRun[0].Elapsed, 0x011D);
    Edges({{0, 1}}, 1000);
    EXPECT_TRUE(Out(1));
    Edges({{0, 1}}, 5000);
    EXPECT_EQ(d.ram.TimerRun[0].Elapsed, 0x011E);
}

// With units 2 the preset counts hours and minutes, so 0x0002 is two minutes. After about 119 s
// the elapsed value is one minute, and the next second brings Q1 on.
TEST_F(TimerTest, HoursAndMinutesPresetCountsMinutes) {
    Program(0, 0x0002, 0, 0x02);   // 00:02
    Step(1);
    Step(1);
    Step(1, 119000);
    EXPECT_EQ(d.ram.TimerRun[0].Elapsed, 0x0001);
    EXPECT_FALSE(Out(1));
    Step(1, 1000);
    EXPECT_TRUE(Out(1));
}

// Inputs 3 hold both the trigger and the reset, and the reset turns Q1 off in both modes. Dropping
// the reset with the trigger still held starts a new pulse (two edges) only in mode 2, while mode
// 7 waits for a fresh rise.
TEST_F(TimerTest, ResetWithTheTriggerHeldRearmsOnlySomeModes) {
    for (uint8_t mode : {2, 7}) {
        SCOPED_TRACE(int(mode));
        record.assign(4066, 0);
        std::fill(record.begin(), record.begin() + 3000, kEmpty);
        lines = 0;
        d = Device{};
        Program(mode, 10);
        Edges({{0, 1}}, 2000);
        Edges({{0, 3}}, 200);
        EXPECT_FALSE(Out(1));
        auto edges = Edges({{0, 1}}, 2000);
        EXPECT_EQ(edges.size(), mode == 2 ? 2u : 0u) << Show(edges);
        edges = Edges({{0, 0}, {500, 1}}, 2000);
        EXPECT_EQ(edges.size(), 2u) << "a new rise starts a pulse in both modes: " << Show(edges);
    }
}

// Mode 12 pulses on both trigger edges. While the reset is held the trigger's level is still
// followed, so releasing the reset alone gives no pulse and the trigger's later fall gives one, on
// and off.
TEST_F(TimerTest, ModeTwelveResetRemembersTheTriggerLevel) {
    Program(12, 5);
    Edges({{0, 3}}, 1000);
    EXPECT_FALSE(Out(1));
    EXPECT_TRUE(Edges({{0, 1}}, 1000).empty()) << "no pulse when only the reset drops";
    EXPECT_EQ(Edges({{0, 0}}, 1000).size(), 2u) << "the next fall gives a pulse";
}

// StopProgram clears the elapsed time and trigger flags but keeps ShownPreset. It is set to 1
// first so that a kept value can be told apart from a cleared one.
TEST_F(TimerTest, StopResetsTheRunData) {
    Program(0, 50);
    Edges({{0, 1}}, 1000);
    EXPECT_GT(d.ram.TimerRun[0].Elapsed, 0);
    d.ram.TimerRun[0].ShownPreset = 1;
    StopProgram(d);
    EXPECT_EQ(d.ram.TimerRun[0].Elapsed, 0);
    EXPECT_EQ(d.ram.TimerRun[0].TriggerFlags, 0);
    EXPECT_EQ(d.ram.TimerRun[0].ShownPreset, 1);
    EXPECT_EQ(d.ram.ElementStateTable[36], 0x40);
}

} // namespace
} // namespace simvane

namespace simvane {
namespace {

using namespace testing;

// The units byte 0x10 gives P1 its unit in the low nibble and P2 in the high. Opening from a
// message's preset-2 field points fields 5 and 6 at P2's two bytes and field 19 at the entry
// itself, and takes EditedUnit from the high nibble.
TEST_F(TimerTest, TimerScreenPointsAtTheShownPresetAndAUnitChangeSetsItToOne) {
    Program(3, 10, 20, 0x10);   // OFF 1.0 s (P1, tenths), ON 20 (P2, minutes:seconds)
    d.ram.Program[kTimerTable] |= 0x02;   // locked
    DeviceRam& s = d.ram;
    s.BlockFamily = T, s.BlockNumber = 1;
    s.PresetSelector = 2, s.PresetChoiceChanged = 1, s.MessageMode = 1;   // from a message's preset-2 field
    SetupTimerScreen(d);
    uint8_t* e = d.ram.Program + kTimerTable;
    EXPECT_EQ(s.EditPointers[5], e + 5);
    EXPECT_EQ(s.EditPointers[6], e + 6);
    EXPECT_EQ(s.EditPointers[19], e);
    EXPECT_EQ(s.EditedUnit, 1);
    // The lock bit set in the entry's first byte appears as bit 0x02 of RunFlags after the set-up.
    EXPECT_EQ(d.ram.RunFlags & 0x02, 0x02);

    // With bit 0x80 of ScreenFlags marking a commit on field 3, the set-up writes unit 2 into P2's
    // nibble, giving 0x20. It also resets P2 to 1, while P1 keeps 10.
    s.ScreenFlags |= 0x80, s.FieldIndex = 3, s.EditedUnit = 2;   // the unit field committed
    SetupTimerScreen(d);
    EXPECT_EQ(e[1], 0x20);
    EXPECT_EQ(ReadLe16(e + 5), 1);
    EXPECT_EQ(ReadLe16(e + 3), 10);

    Step(1);
    Step(1);
    // Mode 3 times the ON preset, P2, first, so ShownUnit follows P2's unit, 2.
    EXPECT_EQ(s.ShownUnit, 2) << "the ON time (second preset) is timed first";
}

// A compare entry whose byte 1 is 0 points field 7 at NoCounter. Byte 2 = 3 points field 8 at
// CounterCurrent[2], counter 3 counted from 1.
TEST_F(TimerTest, CompareScreenNamingNoCounterReadsZero) {
    Program(0, 10);
    d.ram.Program[kCompareTable + 1] = 0;
    d.ram.Program[kCompareTable + 2] = 3;
    d.ram.BlockNumber = 1;
    SetupCompareScreen(d);
    EXPECT_EQ(d.ram.EditPointers[7], reinterpret_cast<uint8_t*>(&d.ram.NoCounter));
    EXPECT_EQ(d.ram.EditPointers[8], reinterpret_cast<uint8_t*>(&d.ram.CounterCurrent[2]));
    d.ram.BlockNumber = 17;
    // The pointer is cleared first so the check can see that the set-up leaves it null for block
    // 17.
    d.ram.EditPointers[2] = nullptr;
    SetupCompareScreen(d);
    EXPECT_EQ(d.ram.EditPointers[2], nullptr) << "a block number outside the family points at nothing";
}

} // namespace
} // namespace simvane
