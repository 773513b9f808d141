// The application started as start-up starts it (the splash aside), for tests
// that act on its windows as a user does: the Config.ini it reads holds the
// present link settings and a confirmed language, so no language dialog
// comes. Leaving closes the windows, unsets every hook and resets the
// document and the simulation.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "app/Application.h"
#include "base/Hook.h"
#include "base/Language.h"
#include "comm/CommSettings.h"
#include "comm/ConfigIni.h"
#include "document/ProgramModel.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"
#include "frame/MainWindow.h"
#include "sim/SimulationState.h"

namespace taleron::testing {

// Config.ini with the present link settings and the language `offset`
// confirmed, as a user who chose it once has it.
inline void WriteConfirmedLanguage(int16_t offset) {
    LanguageSettings lang;
    lang.LanguageOffset = offset;
    lang.LanguageDialogShown = 1;
    std::ofstream(ConfigIniPath(), std::ios::binary) << ConfigIniText(Comm(), lang);
}

// After a test that built some of the application's windows by hand: the
// hooks they set and the undo history of the run are let go.
inline void ForgetWindowHooks() {
    ClearAllHooks();
    EndUndoManager();
}

struct StartedApplication {
    std::unique_ptr<taleron::StartedApplication> started;
    frmMain* main = nullptr;
    ChildWindows w;

    // The program named by `commandLine` is opened as argv[1] would be.
    explicit StartedApplication(const std::string& commandLine = "") {
        Program() = ProgramModel();
        Simulation() = SimulationState();
        WriteConfirmedLanguage(Language().LanguageOffset);
        started = StartApplication(commandLine, false);
        if (!started) return;
        main = started->main.get();
        w = started->windows;
    }
    ~StartedApplication() {
        started.reset();
        EndUndoManager();
        Program() = ProgramModel();
        Simulation() = SimulationState();
    }
    StartedApplication(const StartedApplication&) = delete;
    StartedApplication& operator=(const StartedApplication&) = delete;
};

}  // namespace taleron::testing
