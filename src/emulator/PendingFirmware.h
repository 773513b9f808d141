// Firmware routines that the menus and value screens call but that belong to
// the scan, the block screens, the program store, the message display and the
// on-device editor. PendingFirmware.cpp gives each a minimal form (see the
// comment there) until those parts bring their full forms.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// Run state.
void EnterRunMode(Device& d);
void PauseProgram(Device& d);
void StopProgram(Device& d);
void SyncRunState(Device& d);
void ExecuteLadderScan(Device& d);
void ClearRetainFile(Device& d);

// Element table: the letter of an element code (0 outside the table) and the
// used-block marks (true when at least one block is used).
uint8_t FamilyLetter(uint8_t code);
bool MarkBlocksUsed(Device& d);

// Edit pointers of the block, input/output and Z-key screens.
void SetupTimerScreen(Device& d);
void SetupCounterScreen(Device& d);
void SetupTimeSwitchScreen(Device& d);
void SetupAnalogScreen(Device& d);
void SetupCompareScreen(Device& d);
void SetupExtModuleScreen(Device& d);
void SetupIoScreen(Device& d);
void SetupZKeyScreen(Device& d);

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
