// State of a running simulation that the rest of the program reads: whether a
// simulation runs, the abort request, and the counters' values, which the
// program document clears when it is emptied.
#pragma once

#include <array>

namespace taleron {

struct SimulationState {
    bool RunMode = false;     // a simulation on the PC or with the device runs
    bool PlcSimMode = false;  // the simulation reads the attached device
    bool AbortFlag = false;   // stops the running device operation or simulation
    std::array<float, 16> CounterValue{};
    std::array<float, 16> CounterPresetValue{};
};

SimulationState& Simulation();

}  // namespace taleron
