// Firmware routines that the menus and value screens call but that belong to
// the program store, the message display and the on-device editor.
// PendingFirmware.cpp gives each a minimal form (see the comment there) until
// those parts bring their full forms.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// Program store and the program check display.
void StoreProgramImage(Device& d);
void SaveSettingsScreen(Device& d);
void DiscardSettingsScreen(Device& d);
void DiscardProgramEdits(Device& d);
void DeleteProgram(Device& d);
void ClearImageHeader(Device& d);
void ProgramCheckDisplay(Device& d);
void ErrorListKey(Device& d, uint8_t action);
// The soft text message display of the input/output screen.
void ShowTextMessage(Device& d);

// On-device program editor.
void OpenEditor(Device& d);
void ReturnToEditor(Device& d);
void EditorKey(Device& d, uint8_t action);
void RedrawProgramView(Device& d);

} // namespace simvane
