// The application built as start-up builds it (main window, commands, child
// windows and their connections), shown, for tests that act on its windows as
// a user does. Leaving resets the program-wide hooks and the document.
#pragma once

#include <memory>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "compiler/ProgramChecks.h"
#include "document/ProgramModel.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"
#include "sim/SimulationState.h"

namespace taleron::testing {

// Destroys a main window built as start-up builds it and resets the
// program-wide hooks its windows set, and the document.
inline void CloseStartedApplication(std::unique_ptr<frmMain>& main) {
    main.reset();
    Form1Links() = EditorLinks{};
    MouseLinks() = EditorMouseLinks{};
    Hooks() = DocumentHooks{};
    UndoHooks() = UndoRedoHooks{};
    EndUndoManager();
    Program() = ProgramModel();
}

struct StartedApplication {
    std::unique_ptr<frmMain> main;
    ChildWindows w;

    // The editor's load reads FileCommands().CommandLineFile when one is set.
    StartedApplication() {
        Program() = ProgramModel();
        Simulation() = SimulationState();
        InitProgramChecks();
        main = std::make_unique<frmMain>();
        ConnectMainWindow(*main);
        main->resize(1300, 900);
        main->show();
        w = LoadChildWindows(*main);
    }
    ~StartedApplication() { CloseStartedApplication(main); }
    StartedApplication(const StartedApplication&) = delete;
    StartedApplication& operator=(const StartedApplication&) = delete;
};

}  // namespace taleron::testing
