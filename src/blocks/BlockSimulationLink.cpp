/*
 * Holds the single process-wide BlockSimulationLink and wraps each of its hooks in a free
 * function, so callers reach live timer, operand, rung and analog values and the reload entry
 * points without naming the link.
 */
#include "blocks/BlockSimulationLink.h"

namespace taleron {

// A function-local static created on the first call and shared by every caller.
BlockSimulationLink& BlockSimulation() {
    static BlockSimulationLink link;
    return link;
}

int LiveTimerPhase(int t) { return BlockSimulation().TimerPhase(t); }
double LiveTimerElapsed(int t) { return BlockSimulation().TimerElapsed(t); }
double LiveTimerPresetSec(int t) { return BlockSimulation().TimerPresetSec(t); }
double LiveTimerPreset2Sec(int t) { return BlockSimulation().TimerPreset2Sec(t); }
int LiveOperandState(int i) { return BlockSimulation().OperandState(i); }
int LiveRungState(int r) { return BlockSimulation().RungState(r); }
int LiveAnalogInput(int i) { return BlockSimulation().AnalogInputValue(i); }

void RaiseTimerChanges(int timer, bool unitChanged, bool presetChanged) {
    BlockSimulation().RaiseTimerChanges(timer, unitChanged, presetChanged);
}

void LoadTimerPresets() { BlockSimulation().LoadTimerPresets(); }

void LoadCounterPresets() { BlockSimulation().LoadCounterPresets(); }

}  // namespace taleron
