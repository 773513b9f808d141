// What the block dialogs exchange with a running simulation. The simulation
// fills the read functions with its live values and takes the changes an
// Update makes; the dialogs fill the entry points that the scan loop calls
// after every scan and when the simulation ends. An empty function reads as
// 0 (or does nothing), so the dialogs work before a simulation is connected.
#pragma once

#include <functional>

#include "base/Hook.h"

namespace taleron {

struct BlockSimulationLink {
    // Live values of the scan.
    Hook<int(int timer)> TimerPhase{"BlockSimulation.TimerPhase"};
    Hook<double(int timer)> TimerElapsed{"BlockSimulation.TimerElapsed"};
    Hook<double(int timer)> TimerPresetSec{"BlockSimulation.TimerPresetSec"};
    Hook<double(int timer)> TimerPreset2Sec{"BlockSimulation.TimerPreset2Sec"};
    Hook<int(int elementIndex)> OperandState{"BlockSimulation.OperandState"};
    Hook<int(int rung)> RungState{"BlockSimulation.RungState"};
    Hook<int(int input)> AnalogInputValue{"BlockSimulation.AnalogInputValue"};

    // An Update wrote a different units byte or different preset digits for a
    // timer: the timer evaluation restarts from them.
    Hook<void(int timer, bool unitChanged, bool presetChanged)> RaiseTimerChanges{"BlockSimulation.RaiseTimerChanges"};
    // Converts the presets of all timers (or set points of all counters) again
    // after an Update.
    Hook<void()> LoadTimerPresets{"BlockSimulation.LoadTimerPresets"};
    Hook<void()> LoadCounterPresets{"BlockSimulation.LoadCounterPresets"};

    // Filled by the block dialogs: the per-scan refresh of every open block
    // dialog (false after a failure, which it has shown) and the close of all
    // of them without saving when the simulation ends.
    Hook<bool()> RefreshBlockDialogs{"BlockSimulation.RefreshBlockDialogs"};
    Hook<void()> CloseBlockDialogs{"BlockSimulation.CloseBlockDialogs"};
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
