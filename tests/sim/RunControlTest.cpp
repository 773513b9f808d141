// The run control of a PC simulation: the preset conversion at the start of a
// run, a whole run against the injectable time base, and the end of a run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "compiler/Compiler.h"
#include "compiler/ElementNumbering.h"
#include "sim/RunControl.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

void SetPreset(ProgramModel& doc, int timer, uint8_t units, std::array<uint8_t, 4> p1, std::array<uint8_t, 4> p2) {
    auto& t = doc.Ladder.Blocks.TimerParams[static_cast<std::size_t>(timer)];
    t[1] = units;
    for (int i = 0; i < 4; ++i) {
        t[static_cast<std::size_t>(3 + i)] = p1[static_cast<std::size_t>(i)];
        t[static_cast<std::size_t>(7 + i)] = p2[static_cast<std::size_t>(i)];
    }
}

TEST(TimerPresetLoad, ADamagedUnitsByteSkipsOnlyItsOwnTimer) {
    auto doc = std::make_unique<ProgramModel>();
    for (int t = 0; t < kTimerBlocks; ++t) SetPreset(*doc, t, 0x10, {0, 0, 5, 0}, {0, 1, 3, 0});  // 5 s; 01:30
    SetPreset(*doc, 2, 0x0C, {0, 0, 7, 0}, {0, 0, 2, 0});   // preset-1 unit digit C
    SetPreset(*doc, 6, 0xA0, {0, 0, 4, 0}, {0, 0, 2, 0});   // preset-2 unit digit A
    SetPreset(*doc, 9, 0x03, {0, 0, 4, 0}, {0, 0, 2, 0});   // unit 3: no unit of the dialog
    SimulationState sim;
    sim.TimerPresetSec[2] = 42;  // what the reset left, or an earlier run
    sim.TimerPreset2Sec[6] = 17;
    sim.TimerPresetSec[9] = 11;
    LoadTimerPresets(*doc, sim);
    for (int t = 0; t < kTimerBlocks; ++t) {
        const auto i = static_cast<std::size_t>(t);
        const double p1 = t == 2 ? 42 : t == 6 ? 4 : t == 9 ? 11 : 5;
        const double p2 = t == 2 || t == 9 ? 2 : t == 6 ? 17 : 90;
        EXPECT_EQ(sim.TimerPresetSec[i], p1) << "T" << t + 1;
        EXPECT_EQ(sim.TimerPreset2Sec[i], p2) << "T" << t + 1;
    }
}

// A PC run of "I1 triggers T1, T1 drives Q1" with I1 on, scanned every
// 0.125 s from a given application uptime.
struct PcRun {
    std::unique_ptr<ProgramModel> doc = std::make_unique<ProgramModel>();
    CompiledNetwork net;
    SimulationState sim;
    SimulationServices s;
    double now = 0;
    int passes = 0, lastPass = 7;  // the Stop comes in the eighth pass, which still scans
    std::vector<double> elapsed;
    std::vector<bool> timerOn;

    explicit PcRun(double uptime) : now(uptime) {
        const int16_t trigger[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilTrigger, 'T', 210};
        const int16_t output[12] = {'T', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int i = 0; i < 12; ++i) {
            doc->Cell(0, i) = trigger[i];
            doc->Cell(1, i) = output[i];
        }
        SetPreset(*doc, 0, 0x00, {0, 0, 0, 5}, {0, 0, 0, 0});  // On-Delay 0.5 s
        s.MarkUsedBlocks = [this] { MarkUsedBlocks(doc->Ladder); };
        s.CompileProgram = [this] { return CompileProgram(doc->Ladder.LadderCells, net); };
        s.ProcessEvents = [this] {
            if (passes > 0) now += 0.125;
            if (passes++ == lastPass) sim.RunMode = false;
        };
        s.Io.InputChecked = [](int input) { return input == 0; };
        s.Io.Seconds = [this] { return now; };
        s.RefreshLadderStates = [this] {
            elapsed.push_back(sim.TimerElapsed[0]);
            timerOn.push_back(sim.OperandState[72] == 1);
            return true;
        };
    }
    void Run() { RunPcSimulation(*doc, net, sim, s); }
};

TEST(PcRun, AnOnDelayIsTimedToTheScanAfterAHundredDays) {
    // 100 days and 3/8 s of uptime; all the scan times are exact binary fractions.
    PcRun run(100 * 86400.0 + 0.375);
    run.Run();
    ASSERT_EQ(run.timerOn.size(), 8u);
    EXPECT_EQ(run.timerOn, (std::vector<bool>{false, false, false, false, true, true, true, true}));
    EXPECT_EQ(run.elapsed, (std::vector<double>{0, 0.125, 0.25, 0.375, 0.5, 0.5, 0.5, 0.5}));
}

}  // namespace
}  // namespace taleron
