// Connects Simulation > With PC (and Stop) with the run control, the I/O panel,
// the live ladder display and the windows a run hides and shows again.
#pragma once

#include <functional>

#include "base/Hook.h"

namespace taleron {

class frmMain;
class Form1;
class Form2;
class error_form;

void ConnectSimulation(frmMain& main, Form1& editor, Form2& toolbox, error_form& errors);

// Windows that a run refreshes after every scan and closes at its end (the
// block dialogs and the Parameters window register here).
struct RunWindows {
    Hook<bool()> RefreshOpenBlockDialogs{"RunWindows.RefreshOpenBlockDialogs"};  // false ends the run
    Hook<void()> UnloadBlockDialogs{"RunWindows.UnloadBlockDialogs"};
};
RunWindows& SimulationWindows();

// Colours every visible contact and coil of the editor by its state.
bool RefreshLadderStates(Form1& editor);

}  // namespace taleron
