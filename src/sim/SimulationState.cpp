/*
 * Keeps the single SimulationState as a function-local static, created on the first Simulation()
 * call. It also points the document's hooks at that state, so the document can query, stop and
 * clear counters of the running simulation.
 */
#include "sim/SimulationState.h"

#include <cstddef>

#include "comm/ModbusLink.h"
#include "document/ProgramModel.h"

namespace taleron {

SimulationState& Simulation() {
    static SimulationState state;
    return state;
}

void AbortSimulation() {
    Link().AbortFlag = true;
    Simulation().RunMode = false;
}

void ClearCounterValues(SimulationState& sim, int counter) {
    const auto n = static_cast<std::size_t>(counter);
    // A counter index outside the 16 entries is ignored; the values are left as they are.
    if (n >= sim.CounterValue.size()) return;
    sim.CounterValue[n] = 0;
    sim.CounterPresetValue[n] = 0;
}

void ResetRunFlags(ProgramModel& doc) {
    Simulation().RunMode = false;
    doc.ProgramModified = false;
}

void ConnectSimulationToDocument() {
    auto& hooks = Hooks();
    hooks.SimulationRuns = [] { return Simulation().RunMode; };
    hooks.AbortSimulation = [] { AbortSimulation(); };
    hooks.ClearCounterValues = [](int counter) { ClearCounterValues(Simulation(), counter); };
}

}  // namespace taleron
