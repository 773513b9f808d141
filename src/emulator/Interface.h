// The library's own side of the exported functions, working on a given
// Device so that tests can drive fresh devices.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// One 50 ms timer period: run time of the program, 100 ms and 1 s periods.
void DllTimerProc(Device& d);
void InitialiseDevice(Device& d, const char* imagePath, uint16_t model);
// One firmware step and one display step on the surface; the error flag.
uint8_t RunDeviceStep(Device& d, SimvaneSurface* surface);
void PressKey(Device& d, uint8_t key);
void ReleaseKey(Device& d, uint8_t key);
// Analog counts of a unit (0 base .. 3 module C) and its input bits 7 and 8.
void SetVoltage(Device& d, int unit, uint16_t first, uint16_t second);

} // namespace simvane
