// Edit pointer set-ups of the value screens that show the scan's variables:
// the timer, counter, time switch, analog and compare parameter screens, the
// input/output screen, the Z-key screen and the extension-module screen.
#pragma once

#include "Device.h"

namespace simvane {

void SetupTimerScreen(Device& d);
void SetupCounterScreen(Device& d);
void SetupTimeSwitchScreen(Device& d);
void SetupAnalogScreen(Device& d);
void SetupCompareScreen(Device& d);
void SetupIoScreen(Device& d);
void SetupZKeyScreen(Device& d);
void SetupExtModuleScreen(Device& d);

} // namespace simvane
