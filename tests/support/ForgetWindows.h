// After a test that built the application's windows: the windows' hooks and
// the undo history of the run are let go, so the next test starts clean.
#pragma once

#include "document/ProgramModel.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"

namespace taleron::testing {

inline void ForgetWindowHooks() {
    Form1Links() = EditorLinks{};
    MouseLinks() = EditorMouseLinks{};
    Hooks() = DocumentHooks{};
    UndoHooks() = UndoRedoHooks{};
    EndUndoManager();
}

}  // namespace taleron::testing
