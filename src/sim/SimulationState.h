// State of a running simulation that the rest of the program reads: whether a
// simulation runs, the abort request, the counters' values (which the program
// document clears when it is emptied), and the live values that the scan
// writes and the block windows show.
#pragma once

#include <array>
#include <cstdint>

namespace taleron {

struct SimulationState {
    bool RunMode = false;     // a simulation on the PC or with the device runs
    bool PlcSimMode = false;  // the simulation reads the attached device
    bool AbortFlag = false;   // stops the running device operation or simulation
    std::array<float, 16> CounterValue{};
    std::array<float, 16> CounterPresetValue{};
    // State of every operand by its DevId (1 = on).
    std::array<int16_t, 501> OperandState{};
    // Result of each rung (OR3 group) in the current scan, indexed through
    // the coil maps of the compiled network (1 = on).
    std::array<int16_t, 250> RungState{};
    // Elapsed seconds of each timer's running phase, and the phase: 2 while a
    // two-preset timer runs its OFF time on preset 2.
    std::array<float, 16> TimerElapsed{};
    std::array<uint8_t, 16> TimerPhase{};
    // Counts 0..1023 of the analog inputs V1..V8.
    std::array<int16_t, 8> AnalogInputValue{};
};

SimulationState& Simulation();

}  // namespace taleron
