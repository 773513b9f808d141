// What the block dialogs exchange with a running simulation. The simulation
// fills the read functions with its live values and takes the changes an
// Update makes; the dialogs fill the entry points that the scan loop calls
// after every scan and when the simulation ends. An empty function reads as
// 0 (or does nothing), so the dialogs work before a simulation is connected.
#pragma once

#include <functional>

namespace taleron {

struct BlockSimulationLink {
    // Live values of the scan.
    std::function<int(int timer)> TimerPhase;
    std::function<double(int timer)> TimerElapsed;
    std::function<double(int timer)> TimerPresetSec;
    std::function<double(int timer)> TimerPreset2Sec;
    std::function<int(int elementIndex)> OperandState;
    std::function<int(int rung)> RungState;
    std::function<int(int input)> AnalogInputValue;

    // An Update wrote a different units byte or different preset digits for a
    // timer: the timer evaluation restarts from them.
    std::function<void(int timer, bool unitChanged, bool presetChanged)> RaiseTimerChanges;
    // Converts the presets of all timers (or set points of all counters) again
    // after an Update. Without a simulation the counters' set points are
    // converted into Simulation().CounterPresetValue.
    std::function<void()> LoadTimerPresets;
    std::function<void()> LoadCounterPresets;

    // Filled by the block dialogs: the per-scan refresh of every open block
    // dialog (false after a failure, which it has shown) and the close of all
    // of them without saving when the simulation ends.
    std::function<bool()> RefreshBlockDialogs;
    std::function<void()> CloseBlockDialogs;
};

BlockSimulationLink& BlockSimulation();

// The link's values with the empty-function defaults.
int LiveTimerPhase(int timer);
double LiveTimerElapsed(int timer);
double LiveTimerPresetSec(int timer);
double LiveTimerPreset2Sec(int timer);
int LiveOperandState(int elementIndex);
int LiveRungState(int rung);
int LiveAnalogInput(int input);
void RaiseTimerChanges(int timer, bool unitChanged, bool presetChanged);
void LoadTimerPresets();
void LoadCounterPresets();

}  // namespace taleron
