/*
 * Keeps the shell's shared values in one record and decides whether the main window may close. A
 * running simulation is stopped first, and a modified program is then saved or dropped. Every
 * permitted close writes the autosave file, except one where the user declined to save.
 */
#include "document/Shell.h"

#include <cctype>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "document/ProgramFile.h"

namespace taleron {

// Created on its first call and shared by every caller.
ShellState& Shell() {
    static ShellState state;
    return state;
}

void ResetDstSettings() {
    for (auto& s : Shell().DstSettings) s = "0";
}

int ParseViewMode(const std::string& stored) {
    std::size_t i = 0;
    while (i < stored.size() && std::isspace(static_cast<unsigned char>(stored[i]))) ++i;
    std::size_t end = stored.size();
    while (end > i && std::isspace(static_cast<unsigned char>(stored[end - 1]))) --end;
    // Blanks are trimmed, then only the exact texts 1 and 2 count: " 2 " gives 2, while "02" or
    // "1.0" gives 0.
    std::string t = stored.substr(i, end - i);
    if (t == "1") return 1;
    if (t == "2") return 2;
    return 0;
}

bool QueryUnload(ProgramModel& doc, const CloseServices& services) {
    if (SimulationRunning()) {
        if (ShowMessage(ResText(4210), MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return false;
        if (services.StopSimulation) services.StopSimulation();
        else Hooks().AbortSimulation();
        if (services.CloseAfterRun) {
            services.CloseAfterRun();
            return false;
        }
    }
    if (doc.ProgramModified) {
        MsgResult answer =
            ShowMessage(ResText(4211), MsgButtons::YesNoCancel, MsgIcon::Exclamation, kAppTitle);
        if (answer == MsgResult::Cancel) return false;
        if (answer == MsgResult::No) return true;  // nothing saved, no autosave
        // A save that did not happen (cancelled dialog, failed write, refused
        // lock) keeps the application open, so nothing is lost.
        if (!services.SaveProgram || !services.SaveProgram()) return false;
    }
    // Also reached when nothing was modified.
    SaveProgramFile(doc, AutosaveFilePath());
    return true;
}

}  // namespace taleron
