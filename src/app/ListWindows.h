// The two list windows of the View menu: the Parameters window (its toggle on
// View > Parameters and the toolbar button "Parameters") and the All Comments
// window (View > Comments).
#pragma once

namespace taleron {

class frmMain;

// Connects both commands of the main window.
void ConnectListWindows(frmMain& main);

}  // namespace taleron
