// Counters, time switches, analog comparators and compare blocks of the scan.
#pragma once

#include "Device.h"

namespace simvane {

inline constexpr uint32_t kCounterMax = 99999;

void ProcessCounterBlocks(Device& d);
void ProcessTimeSwitchBlocks(Device& d);
void ProcessAnalogBlocks(Device& d);
void ProcessCompareBlocks(Device& d);
// Zero for every counter that is not retentive, used or not.
void ClearNonRetentiveCounters(Device& d);

} // namespace simvane
