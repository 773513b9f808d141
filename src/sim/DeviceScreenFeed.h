// What the Device Screen reads of a scan: the scan's values in the types of
// the soft text display, taken once per scan by the run and by the scan
// benchmark alike.
#pragma once

#include <array>
#include <cstdint>

#include "compiler/CompiledNetwork.h"
#include "sim/SimulationState.h"
#include "softtext/DeviceScreen.h"

namespace taleron {

struct DeviceScreenFeed {
    std::array<int16_t, kOperandStates> operands{};
    std::array<int16_t, 250> rungs{};
    std::array<uint16_t, 16> xd{}, xr{};

    // Copies the operand and rung values and the message coil maps; the
    // returned inputs point into this feed and into sim.
    SoftTextScanInputs Take(const SimulationState& sim, const CompiledNetwork& net, char decimalSeparator);
};

}  // namespace taleron
