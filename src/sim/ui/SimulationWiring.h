// Connects Simulation > With PC (and Stop) with the run control, the I/O panel,
// the live ladder display and the windows a run hides and shows again.
#pragma once

namespace taleron {

class frmMain;
class Form1;
class Form2;
class error_form;

void ConnectSimulation(frmMain& main, Form1& editor, Form2& toolbox, error_form& errors);

// Colours every visible contact and coil of the editor by its state.
bool RefreshLadderStates(Form1& editor);

}  // namespace taleron
