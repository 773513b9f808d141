// Edit > Cut, Copy and Paste on the ladder grid: the selected element, or the
// highlighted line while the item shows its line caption, through the
// system clipboard.
#pragma once

namespace taleron {

class frmMain;
class Form1;

// Connects the three items of the main window with the editor.
void ConnectClipboardCommands(frmMain& main, Form1& editor);

void PerformCutCopy(bool bCut, bool bLine);
void PerformPaste(bool bLine);

// The pause after a paste, in milliseconds (tests set 0).
int& PasteSettleDelayMs();

}  // namespace taleron
