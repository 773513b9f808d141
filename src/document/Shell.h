// Program-wide values of the application shell and the decisions of its close
// question, kept apart from the windows so they can be tested without them.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

struct ShellState {
    std::chrono::system_clock::time_point StartDate{};  // when the application started
    char DecimalSeparator = '.';
    std::string HelpFile;            // the help file in the program folder
    bool DockedLayout = true;        // the child windows are docked in the main window
    int32_t StatusBarHeight = 370;   // twips: status bar height + 100
    bool DelayPending = false;       // a wait on the delay timer is running
    std::array<std::string, 15> DstSettings;  // daylight-saving dialog values
};

ShellState& Shell();

// Every daylight-saving value back to "0" (main window load, New, Open).
void ResetDstSettings();

// The symbol style of a stored "ViewMode" text: 1 PLC, 2 electrical, anything
// else (0, another number, no number) the device symbols.
int ParseViewMode(const std::string& stored);

// What the close question needs from the rest of the program.
struct CloseServices {
    // Ends the running simulation (the Stop command); without it the
    // document's hook AbortSimulation does.
    std::function<void()> StopSimulation;
    // Saves the program as File > Save does; returns true when it was saved.
    std::function<bool()> SaveProgram;
    // A running simulation is a loop that the close cannot end from inside:
    // once it has been told to stop, the close is asked again after the loop
    // has ended (this remembers that), and this close is cancelled.
    std::function<void()> CloseAfterRun;
};

// The close question of the main window: asks to end a running simulation,
// offers to save a modified program, then writes the autosave file. Returns
// true when the application may close.
bool QueryUnload(ProgramModel& doc, const CloseServices& services);

}  // namespace taleron
