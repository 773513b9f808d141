#include "blocks/BlockSimulationLink.h"

namespace taleron {
namespace {

template <class R, class... A>
R Call(const Hook<R(A...)>& fn, A... args) {
    return fn ? fn(args...) : R{};
}

}  // namespace

BlockSimulationLink& BlockSimulation() {
    static BlockSimulationLink link;
    return link;
}

int LiveTimerPhase(int t) { return Call(BlockSimulation().TimerPhase, t); }
double LiveTimerElapsed(int t) { return Call(BlockSimulation().TimerElapsed, t); }
double LiveTimerPresetSec(int t) { return Call(BlockSimulation().TimerPresetSec, t); }
double LiveTimerPreset2Sec(int t) { return Call(BlockSimulation().TimerPreset2Sec, t); }
int LiveOperandState(int i) { return Call(BlockSimulation().OperandState, i); }
int LiveRungState(int r) { return Call(BlockSimulation().RungState, r); }
int LiveAnalogInput(int i) { return Call(BlockSimulation().AnalogInputValue, i); }

void RaiseTimerChanges(int timer, bool unitChanged, bool presetChanged) {
    if (BlockSimulation().RaiseTimerChanges) BlockSimulation().RaiseTimerChanges(timer, unitChanged, presetChanged);
}

void LoadTimerPresets() {
    if (BlockSimulation().LoadTimerPresets) BlockSimulation().LoadTimerPresets();
}

void LoadCounterPresets() {
    if (BlockSimulation().LoadCounterPresets) BlockSimulation().LoadCounterPresets();
}

}  // namespace taleron
