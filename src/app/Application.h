// Start-up of the windowed program.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace taleron {

class frmMain;
class Form1;
class Form2;
class error_form;

// The three child windows of the main window.
struct ChildWindows {
    Form1* editor = nullptr;
    Form2* toolbox = nullptr;
    error_form* errors = nullptr;
};

// Registers every hook through which the program's logic and the windows
// reach each other, once each: the main window's commands, the document and
// file commands, the editor, the toolbox, the error list, the simulation and
// the dialogs of the other subsystems. The one place where hooks are set.
void ConnectApplication(frmMain& main, const ChildWindows& windows);

// What is wrong with the hooks of a started application: every hook that is
// not set and every hook or command registered more than once, by name
// ("unset: EditorView", "registered twice: mnuViewErrors").
// Empty when start-up connected everything.
std::vector<std::string> HookProblems(const frmMain& main);

// The running application: the main window with its child windows. Ending
// it closes the windows and unsets every hook.
struct StartedApplication {
    std::unique_ptr<frmMain> main;
    ChildWindows windows;
    StartedApplication();
    StartedApplication(StartedApplication&&) noexcept;
    ~StartedApplication();
};

// Start-up as the program runs it, after the platform services are in place:
// the program-wide state, the command-line file (argv[1]; empty for none) and
// its lock, the main window's load and its language, the splash (when
// showSplash), the child windows, every hook, the docking, the first selected
// cell and the toolbox's Inputs page. Nothing when the command-line file ends
// the application (its message has been shown).
std::unique_ptr<StartedApplication> StartApplication(const std::string& commandLine, bool showSplash);

// Creates the application and its main window and runs until it closes.
int RunApplication(int argc, char* argv[]);

}  // namespace taleron
