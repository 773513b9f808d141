// State of a running simulation that the rest of the program reads: whether a
// simulation runs, the operand and group values of the scan, the counters'
// values, and the time-switch schedule scratch. The abort request that ends a
// run is the link's (LinkState::AbortFlag), since it also ends a device
// request that waits.
#pragma once

#include <array>
#include <cstdint>

namespace taleron {

struct ProgramModel;

// OperandState by DevId, 0..500.
inline constexpr int kOperandStates = 501;

struct ClockSchedule {
    // Per weekday (0 Monday .. 6 Sunday) up to 8 intervals [on, off) in minutes.
    std::array<std::array<int16_t, 8>, 7> ClockOnMinute{};
    std::array<std::array<int16_t, 8>, 7> ClockOffMinute{};
    std::array<int16_t, 7> ClockIntervalCount{};
    std::array<int16_t, 8> ClockDayList{};
};

struct SimulationState {
    bool RunMode = false;     // a simulation on the PC or with the device runs
    bool PlcSimMode = false;  // the simulation reads the attached device
    std::array<float, 16> CounterValue{};
    std::array<float, 16> CounterPresetValue{};

    std::array<uint8_t, kOperandStates> OperandState{};

    // Timers T1..T16. The time base counts from the application's start, so
    // stamps and elapsed times keep double precision: single precision would
    // lose the 0.01 s resolution after about a day and a half of uptime.
    std::array<double, 16> TimerPresetSec{}, TimerPreset2Sec{}, TimerStartSec{}, TimerElapsed{};
    std::array<int16_t, 16> TimerState{};
    std::array<uint8_t, 16> TimerPhase{};
    std::array<bool, 16> TimerUnitChanged{}, TimerPresetChanged{}, TimerEdgeLatch{}, TimerTriggerDropped{};

    // Analog inputs V1..V8, counts 0..1023, as the I/O panel's sliders set them.
    std::array<int16_t, 8> AnalogInputValue{};
    std::array<uint8_t, 250> Or1State{}, Or2State{}, RungState{}, PrevRungState{};
    std::array<uint8_t, 500> And1State{}, And2State{};
    ClockSchedule Clock;
};

SimulationState& Simulation();

// The Stop command: the link's abort request on, so that a device request
// that waits ends, and the run flag off, so that the pass loop ends.
void AbortSimulation();

// Counter n's count and preset of the PC simulation to 0.
void ClearCounterValues(SimulationState& sim, int counter);

// RunMode and ProgramModified to 0 (start-up).
void ResetRunFlags(ProgramModel& doc);

// Registers what the document and the editor need of the simulation (their
// hooks SimulationRuns, AbortSimulation and ClearCounterValues) over
// Simulation(). Start-up calls it once.
void ConnectSimulationToDocument();

}  // namespace taleron
