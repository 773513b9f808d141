// The 16 timers during a PC simulation: once per scan every used timer takes
// one step of the state machine of its timing mode, from its trigger and
// reset rungs and the simulation's time base, and writes its contacts.
#pragma once

#include "compiler/CompiledNetwork.h"
#include "document/ProgramModel.h"
#include "sim/SimulationState.h"

namespace taleron {

// One step of every used timer; now is the time base in seconds.
void EvaluateTimers(const ProgramModel& doc, const CompiledNetwork& net, SimulationState& sim, double now);

// One step of timer i in the given mode (0..12).
void EvaluateTimer(int mode, int i, const CompiledNetwork& net, SimulationState& sim, double now);

}  // namespace taleron
