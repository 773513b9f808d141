// Firmware routines that the exported interface, the power-up and the display
// call: the main step with the menus and keys, the element tables, the scan,
// the retentive counters and the program store.
//
// The definitions live with their subsystems: the main step in Menus.cpp, the
// element table in ElementTable.cpp, the scan and run transitions in Scan.cpp,
// the retentive counters in RetainFile.cpp.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// One firmware main step: clock, cursor blink, key taking, the menu walker,
// the screens and the program scan.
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
