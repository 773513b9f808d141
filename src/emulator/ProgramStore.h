// The stored program and settings on the device: storing the edited program
// into the image file, dropping edits, deleting the program, clearing the
// header, and the program check as the user sees it.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// Compacts the program and writes it to the image file ("SAVING DATA").
void StoreProgramImage(Device& d);
// Reads the stored program again; every edit since the last store is lost.
void DiscardProgramEdits(Device& d);
// Saves or drops what the clock, extension-module or backlight screen edited.
void SaveSettingsScreen(Device& d);
void DiscardSettingsScreen(Device& d);
// An empty program in RAM and in the image file; retained counters cleared.
void DeleteProgram(Device& d);
// Header bytes zeroed (password off, no extension modules) and written.
void ClearImageHeader(Device& d);
// Runs the program check and shows "NO ERROR" or the error list.
void ProgramCheckDisplay(Device& d);
// The error list keys: 32 back to the editor at the error's line, 33 and 34
// the previous and next error.
void ErrorListKey(Device& d, uint8_t action);

} // namespace simvane
