// The four print commands of File > Print and of the toolbar's Print menu.
#pragma once

namespace taleron {

class frmMain;

// File > Print > Program In Short, Program In Detail, Parameters, Comments
// (the toolbar's Print menu runs the same items).
void ConnectPrinting(frmMain& main);

}  // namespace taleron
