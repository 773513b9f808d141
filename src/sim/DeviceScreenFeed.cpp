/*
 * Builds the Device Screen's inputs from one scan: the operand and rung states and the XD and XR
 * maps are copied into the feed's own 16-bit arrays, and the timer, counter and analogue values
 * are handed over from sim. The feed must outlive the returned inputs, which point into it.
 */
#include "sim/DeviceScreenFeed.h"

namespace taleron {

SoftTextScanInputs DeviceScreenFeed::Take(const SimulationState& sim, const CompiledNetwork& net,
                                          char decimalSeparator) {
    for (std::size_t i = 0; i < operands.size(); ++i) operands[i] = sim.OperandState[i];
    for (std::size_t i = 0; i < rungs.size(); ++i) rungs[i] = sim.RungState[i];
    // xd and xr have the same length, so one loop fills both.
    for (std::size_t i = 0; i < xd.size(); ++i) {
        xd[i] = static_cast<uint16_t>(net.XD[i]);
        xr[i] = static_cast<uint16_t>(net.XR[i]);
    }
    SoftTextScanInputs in;
    in.OperandState = operands;
    in.RungState = rungs;
    in.XD = xd;
    in.XR = xr;
    in.TimerPresetSec = sim.TimerPresetSec;
    in.TimerPreset2Sec = sim.TimerPreset2Sec;
    in.TimerElapsed = sim.TimerElapsed;
    in.TimerPhase = sim.TimerPhase;
    in.CounterValue = sim.CounterValue;
    in.AnalogInputValue = sim.AnalogInputValue;
    in.DecimalSeparator = decimalSeparator;
    return in;
}

}  // namespace taleron
