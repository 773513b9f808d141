// The main window as start-up builds it (its commands connected, its child
// windows loaded and docked) for tests that drive the program across
// windows, and the clean-up of what the windows registered program-wide.
#pragma once

#include <memory>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "compiler/ProgramChecks.h"
#include "document/FileCommands.h"
#include "document/ProgramModel.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"

namespace taleron::testing {

// Clears the links and hooks the editor and the main window registered, so
// the next test starts without them.
inline void ForgetWindows() {
    Form1Links() = EditorLinks{};
    MouseLinks() = EditorMouseLinks{};
    Hooks() = DocumentHooks{};
    UndoHooks() = UndoRedoHooks{};
    EndUndoManager();
}

struct StartedMainWindow {
    std::unique_ptr<frmMain> main;
    ChildWindows windows;

    StartedMainWindow() {
        FileCommands().CommandLineFile.clear();
        InitProgramChecks();
        main = std::make_unique<frmMain>();
        ConnectMainWindow(*main);
        main->resize(1300, 900);
        main->show();
        windows = LoadChildWindows(*main);
    }
    ~StartedMainWindow() {
        main.reset();
        ForgetWindows();
        Program() = ProgramModel();
    }
};

}  // namespace taleron::testing
