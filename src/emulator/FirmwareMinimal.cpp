// Minimal forms of the firmware routines that the power-up, the timer and the
// display call, until the menus, element table, scan, counters and program
// store bring their full forms.
//
// What each does now:
//   FindFamilyIndexes        nothing (no element table yet)
//   CheckElementTable        reports the table as sound
//   ResetElementStates       outputs off; no element states yet
//   ProgramCheckWithErrorList reports no errors (ErrorFlag untouched)
//   StopAndReloadProgram     program stopped, program record read again
//   RestoreRetainedCounters  nothing (no counters yet)
//   CompactProgram           nothing (the record is left as read)
#include "Firmware.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Display.h"

namespace simvane {

void FindFamilyIndexes(Device&) {}

bool CheckElementTable(Device&) { return true; }

void ResetElementStates(Device& d) { std::memset(d.ram.OutputByte, 0, sizeof d.ram.OutputByte); }

void ProgramCheckWithErrorList(Device&) {}

void StopAndReloadProgram(Device& d) {
    d.ram.RunFlags = 0;
    d.ram.RunMemory = 0;
    ResetElementStates(d);
    ReadRegion(d, RegionProgram);
}

void RestoreRetainedCounters(Device&) {}

void CompactProgram(Device&) {}

} // namespace simvane
