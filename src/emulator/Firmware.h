// Firmware routines that the exported interface, the power-up and the display
// call: the main step with the menus and keys, the element tables, the scan,
// the retentive counters and the program store.
//
// FirmwareMinimal.cpp gives each of them the minimal form that the power-up,
// the timer and the display need today (see the comment there for what each
// one does and does not do yet). The menus, value screens, element table, rung
// solver, timers, counters, program storage and the on-device editor replace
// these definitions with their full forms in their own files.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// One firmware main step: clock, cursor blink, key taking; later also the
// menu walker, the screens and the program scan.
void FirmwareMainStep(Device& d);
// Copies the PC's local time into the clock bytes once SecondFlag is set.
void RefreshClock(Device& d);

// Element table: family indexes, self-test (true = passed).
void FindFamilyIndexes(Device& d);
bool CheckElementTable(Device& d);
// Element states and outputs back to their reset values.
void ResetElementStates(Device& d);
// The program check with the error list shown (LED models at power-up);
// sets ErrorFlag when the program has errors.
void ProgramCheckWithErrorList(Device& d);
// Stops the program and reads the program record again.
void StopAndReloadProgram(Device& d);
// Loads the retentive counter values from RET.LAD.
void RestoreRetainedCounters(Device& d);
// Removes empty ladder lines from the program record.
void CompactProgram(Device& d);

} // namespace simvane
