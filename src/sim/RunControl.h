// A simulation run on the PC: the preparation every run passes through
// (compile gate, the run's windows, the start values), the pass loop that
// scans and refreshes between two processings of the window messages, and the
// end of the run. Also the conversion of timer and counter presets.
#pragma once

#include <functional>

#include "compiler/CompiledNetwork.h"
#include "document/ProgramModel.h"
#include "sim/ScanCycle.h"
#include "sim/SimulationState.h"

namespace taleron {

// The start values of a run: coil maps cleared, every operand off (negations
// on), counters at 0 unless retentive, timers idle, group values 0.
void ResetSimulationState(const ProgramModel& doc, CompiledNetwork& net, SimulationState& sim);
// Timer presets in seconds and counter presets as numbers, from the block bytes.
void LoadTimerPresets(const ProgramModel& doc, SimulationState& sim);
void LoadCounterPresets(const ProgramModel& doc, SimulationState& sim);

// What a run needs of the windows and the rest of the program.
struct SimulationServices {
    std::function<void()> SelectRungNone;          // clear the editor's line highlight
    std::function<bool()> CompileAndVerify;        // true when the program has errors
    std::function<void()> HideSideWindows;         // error list and toolbox go
    std::function<void()> ShowIoPanel;             // placed and shown, rows enabled
    std::function<void()> EnableInputPanels;       // the panel's rows follow PlcSimMode
    std::function<void(bool)> PrepareDeviceScreen; // display models: loaded, its menu item shown
    std::function<void()> ShowDeviceScreenWithKeys;
    std::function<void()> RedrawSelection;
    std::function<void()> MarkUsedBlocks;
    std::function<bool()> CompileProgram;          // true when it compiled
    std::function<void()> ShowElementMenu;
    std::function<void()> FocusEditor;
    std::function<void()> ProcessEvents;           // one processing of the pending messages
    std::function<bool()> RefreshLadderStates;     // false ends the run
    std::function<bool()> RefreshOpenBlockDialogs; // false ends the run
    std::function<void()> UnloadRunWindows;        // I/O panel, Device Screen, block dialogs, Parameters
    std::function<void()> ShowSideWindows;         // error list and toolbox shown, menu items checked
    ScanIo Io;                                     // what the scan reads and shows

    // The simulation with the device: the device requests of a pass and the
    // checks before the first one. Each opens and closes the port itself
    // unless it says otherwise; false ends the run (it has shown its message).
    struct DeviceRequests {
        std::function<bool()> CheckExtensionModules;  // the program's modules are in the device
        std::function<bool()> CheckLink;
        std::function<bool()> VersionAbove2;          // the device offers an error status
        std::function<bool()> ReadErrorStatus;        // true when the device reports an error
        std::function<bool()> OpenPort;               // keeps the port open for the run
        std::function<bool()> TakeInvalidReply;       // true (and cleared) after an invalid reply
        std::function<bool()> ReadInputs;
        std::function<bool()> ReadAnalogInputs;
        std::function<bool()> WriteOutputs;
        std::function<void()> EndLink;                // closes the port; sends Stop unless the reply was invalid
        std::function<void()> ClosePort;              // closes the port (also after a failed end)
        std::function<void()> ShowDeviceScreenWithoutKeys;
    } Device;
};

// Simulate with PC, from the start to the end of the run.
void RunPcSimulation(ProgramModel& doc, CompiledNetwork& net, SimulationState& sim, const SimulationServices& s);
// Simulate with Device: inputs, keys and analog inputs read from the attached
// device every pass, the outputs of the PC scan written back to it.
void RunDeviceSimulation(ProgramModel& doc, CompiledNetwork& net, SimulationState& sim, const SimulationServices& s);
// The common end of a run.
void EndSimulation(SimulationState& sim, const SimulationServices& s);

}  // namespace taleron
