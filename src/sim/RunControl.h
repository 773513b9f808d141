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

// What a run needs of the windows and the rest of the program. Each member
// is set to what a run without windows does: a step does nothing, a check
// lets the run go on, a device request fails.
struct SimulationServices {
    using Step = std::function<void()>;
    using Check = std::function<bool()>;
    static constexpr auto kNothing = [] {};
    static constexpr auto kYes = [] { return true; };
    static constexpr auto kNo = [] { return false; };

    Step SelectRungNone = kNothing;                 // clear the editor's line highlight
    Check CompileAndVerify = kNo;                   // true when the program has errors
    Step HideSideWindows = kNothing;                // error list and toolbox go
    Step ShowIoPanel = kNothing;                    // placed and shown, rows enabled
    Step EnableInputPanels = kNothing;              // the panel's rows follow PlcSimMode
    std::function<void(bool)> PrepareDeviceScreen = [](bool) {};  // display models: loaded, its menu item shown
    Step ShowDeviceScreenWithKeys = kNothing;
    Step RedrawSelection = kNothing;
    Step MarkUsedBlocks = kNothing;
    Check CompileProgram = kYes;                    // true when it compiled
    Step ShowElementMenu = kNothing;
    Step FocusEditor = kNothing;
    Step ProcessEvents = kNothing;                  // one processing of the pending messages
    Check RefreshLadderStates = kYes;               // false ends the run
    Check RefreshOpenBlockDialogs = kYes;           // false ends the run
    Step UnloadRunWindows = kNothing;               // I/O panel, Device Screen, block dialogs, Parameters
    Step ShowSideWindows = kNothing;                // error list and toolbox shown, menu items checked
    ScanIo Io;                                      // what the scan reads and shows

    // The simulation with the device: the device requests of a pass and the
    // checks before the first one. Each opens and closes the port itself
    // unless it says otherwise; false ends the run (it has shown its message).
    struct DeviceRequests {
        Check CheckExtensionModules = kNo;  // the program's modules are in the device
        Check CheckLink = kNo;
        Check VersionAbove2 = kNo;          // the device offers an error status
        Check ReadErrorStatus = kNo;        // true when the device reports an error
        Check OpenPort = kNo;               // keeps the port open for the run
        Check TakeInvalidReply = kNo;       // true (and cleared) after an invalid reply
        Check ReadInputs = kNo;
        Check ReadAnalogInputs = kNo;
        Check WriteOutputs = kNo;
        Step EndLink = kNothing;            // closes the port; sends Stop unless the reply was invalid
        Step ClosePort = kNothing;          // closes the port (also after a failed end)
        Step ShowDeviceScreenWithoutKeys = kNothing;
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
