// Start-up of the windowed program.
#pragma once

namespace taleron {

class frmMain;
class Form1;
class Form2;
class error_form;

// Connects the main window's commands to the subsystems that carry them out.
void ConnectMainWindow(frmMain& main);

// The three child windows of the main window, loaded, connected and docked.
struct ChildWindows {
    Form1* editor = nullptr;
    Form2* toolbox = nullptr;
    error_form* errors = nullptr;
};
ChildWindows LoadChildWindows(frmMain& main);

// Creates the application and its main window and runs until it closes.
int RunApplication(int argc, char* argv[]);

}  // namespace taleron
