// One scan of the ladder program on the PC: the inputs, the time switches and
// analog comparators that feed the network, the three-level AND/OR network,
// then the counters, compare blocks, timers, relays and outputs it drives,
// and last the Device Screen.
#pragma once

#include <functional>

#include "compiler/CompiledNetwork.h"
#include "document/ProgramModel.h"
#include "sim/SimulationState.h"

namespace taleron {

// What a scan reads from and shows on the I/O panel, the clock and the
// neighbouring evaluators. A part that is not set reads as off / 0 / unchanged.
struct ScanIo {
    std::function<bool(int input)> InputChecked;     // 0..31: I1..I8, J1..J8, K1..K8, L1..L8
    std::function<int(int input)> AnalogValue;       // slider of V1..V8 (0..7), 0..1023
    std::function<void(int output, bool on)> SetLamp;  // 0..15: Q1..Q4, U, V, W
    std::function<void(int& minuteOfDay, int& weekday)> Now;  // weekday 1 Monday .. 7 Sunday
    std::function<double()> Seconds;                 // the timers' time base, from the application's start
    std::function<bool()> EvaluateSoftTextDisplay;   // false: the run must end
};

inline constexpr int kScanGoesOn = 2;
inline constexpr int kScanEndsRun = 1;

// One scan; mode 0 reads the inputs from the panel, mode 1 leaves the inputs
// as the device request wrote them. Returns 2 while the run goes on, 1 when it
// must end (a failure has been reported).
int RunScanCycle(int mode, const ProgramModel& doc, const CompiledNetwork& net, SimulationState& sim,
                 const ScanIo& io);

// The schedule of time switch n for one week.
void BuildClockSchedule(const ProgramModel& doc, int n, ClockSchedule& out);
// Counters: reset, count edges up or down, outputs against their presets.
void EvaluateCounterBlocks(const ProgramModel& doc, const CompiledNetwork& net, SimulationState& sim);
// The lamps of the outputs on the I/O panel.
void ShowOutputLamps(const SimulationState& sim, const ScanIo& io);

}  // namespace taleron
