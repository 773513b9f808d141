// Connects the ladder editor window with the main window and with the editing
// operations on the program document.
#pragma once

namespace taleron {

class frmMain;
class Form1;
class Form2;

void ConnectEditor(frmMain& main, Form1& editor);
// The function toolbox with the main window and the document (the toolbox
// and the editor call each other directly).
void ConnectToolbox(frmMain& main, Form2& toolbox);
// The Program Errors window with the editor, the toolbox and the checks.
class error_form;
void ConnectErrorWindow(frmMain& main, Form1& editor, Form2& toolbox, error_form& errors);

}  // namespace taleron
