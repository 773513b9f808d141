// The 16 timers of the scan: trigger and reset handling, the elapsed time
// from RunTimeMs in the encoding of the preset being timed, and the 13 modes.
#pragma once

#include "Device.h"

namespace simvane {

void ProcessTimerBlocks(Device& d);
// Elapsed, phase and the trigger flags of every timer back to zero.
void ResetTimerRuns(Device& d);

} // namespace simvane
