// The program scan: the rung solver working directly on the ladder of the
// program record, the order of one scan, the output stage, and the run, pause
// and stop transitions with their state resets.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// What the run transitions need of the menus, value screens and on-device
// editor. Those parts register their routines here; an unset hook does nothing.
struct RunStateHooks {
    // Clears the program view state of the on-device editor.
    void (*clearProgramView)(Device&) = nullptr;
    // Makes the input/output screen the one the next main step opens: screen
    // number 13, return node RunTimeMenu, screen edit state 0.
    void (*prepareIoScreen)(Device&) = nullptr;
    // Sets the protected node the password screen would open.
    void (*setPasswordTarget)(Device&, uint8_t node) = nullptr;
    // Points the on-device editor at a program line (the first error's) and
    // marks it open.
    void (*showEditorAtLine)(Device&, uint16_t line) = nullptr;
};
RunStateHooks& RunHooks();

void ExecuteLadderScan(Device& d);
void SolveLadderRungs(Device& d);
void EnterRunMode(Device& d);
void PauseProgram(Device& d);
void StopProgram(Device& d);
void StopAndReloadProgram(Device& d);
void ResetElementStates(Device& d);
void SyncRunState(Device& d);
// The program check with its display: the error rows, or "NO ERROR".
void ProgramCheckWithErrorList(Device& d);

} // namespace simvane
