#include "sim/RunControl.h"

#include <exception>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/BlockDialogRules.h"
#include "comm/ModbusLink.h"
#include "document/EditorView.h"

namespace taleron {

void ResetSimulationState(const ProgramModel& doc, CompiledNetwork& net, SimulationState& sim) {
    net.ResetOutputMaps();
    struct Range {
        int on, off, count;
    };
    const Range ranges[] = {{0, 8, 8},     {16, 24, 8},   {32, 40, 8},   {48, 56, 8},   {64, 68, 4},
                            {72, 88, 16},  {104, 120, 16}, {136, 152, 16}, {176, 180, 4}, {184, 188, 4},
                            {192, 196, 4}, {200, 204, 4},  {208, 224, 16}, {256, 268, 12}, {280, 296, 16},
                            {312, 376, 64}};
    for (const auto& r : ranges) {
        for (int i = 0; i < r.count; ++i) {
            sim.OperandState[static_cast<std::size_t>(r.on + i)] = 0;
            sim.OperandState[static_cast<std::size_t>(r.off + i)] = 1;
        }
    }
    for (int i = 0; i < kCounterBlocks; ++i) {
        if (!(doc.Ladder.Blocks.CounterParams[static_cast<std::size_t>(i)][0] & 0x10))
            sim.CounterValue[static_cast<std::size_t>(i)] = 0;
        sim.CounterPresetValue[static_cast<std::size_t>(i)] = 0;
    }
    sim.TimerPresetSec.fill(0);
    sim.TimerStartSec.fill(0);
    sim.TimerElapsed.fill(0);
    sim.TimerState.fill(0);
    sim.Or1State.fill(0);
    sim.Or2State.fill(0);
    sim.RungState.fill(0);
    sim.PrevRungState.fill(0);
}

void LoadTimerPresets(const ProgramModel& doc, SimulationState& sim) {
    // A unit digit that names none of the dialog's units (a damaged or
    // hand-edited file; the checks report it) leaves that one preset as it was
    // and the conversion goes on with the others.
    ConvertTimerPresets(doc.Ladder.Blocks, sim.TimerPresetSec, sim.TimerPreset2Sec);
}

void LoadCounterPresets(const ProgramModel& doc, SimulationState& sim) {
    ConvertCounterPresets(doc.Ladder.Blocks, sim.CounterPresetValue);
}

void EndSimulation(SimulationState& sim, const SimulationServices& s) {
    try {
        if (sim.PlcSimMode) s.Device.EndLink();
        sim.RunMode = false;
        sim.PlcSimMode = false;
        s.UnloadRunWindows();
        s.ShowSideWindows();
    } catch (const std::exception& e) {
        // Whatever step failed, the port does not stay open behind the run.
        s.Device.ClosePort();
        sim.RunMode = false;
        sim.PlcSimMode = false;
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical);
    }
}

namespace {

// The common preparation; false when the run must not start.
bool PrepareSimulation(ProgramModel& doc, CompiledNetwork& net, SimulationState& sim, const SimulationServices& s) {
    s.SelectRungNone();
    if (s.CompileAndVerify()) return false;
    s.HideSideWindows();
    s.ShowIoPanel();
    ResetSimulationState(doc, net, sim);
    ShowOutputLamps(sim, s.Io);
    sim.TimerElapsed.fill(0);
    sim.TimerUnitChanged.fill(false);
    sim.TimerPresetChanged.fill(false);
    sim.TimerEdgeLatch.fill(false);
    s.PrepareDeviceScreen(doc.ModelIndex == 0 || doc.ModelIndex == 1);
    s.RedrawSelection();
    s.MarkUsedBlocks();
    LoadTimerPresets(doc, sim);
    LoadCounterPresets(doc, sim);
    return s.CompileProgram();
}

}  // namespace

void RunPcSimulation(ProgramModel& doc, CompiledNetwork& net, SimulationState& sim, const SimulationServices& s) {
    TheEditorView().RememberSelectedCell();
    sim.RunMode = true;
    try {
        if (!PrepareSimulation(doc, net, sim, s)) {
            EndSimulation(sim, s);
            return;
        }
        sim.PlcSimMode = false;
        if (doc.ModelIndex == 0 || doc.ModelIndex == 1) s.ShowDeviceScreenWithKeys();
        s.ShowElementMenu();
        s.FocusEditor();
        for (;;) {
            if (!sim.RunMode) {
                s.ShowElementMenu();
                EndSimulation(sim, s);
                TheEditorView().RestoreSelectedCell();
                return;
            }
            s.ProcessEvents();
            if (RunScanCycle(0, doc, net, sim, s.Io) != kScanGoesOn) break;
            if (!s.RefreshLadderStates()) break;
            if (!s.RefreshOpenBlockDialogs()) break;
        }
        EndSimulation(sim, s);
    } catch (const std::exception& e) {
        EndSimulation(sim, s);
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical);
    }
}

void RunDeviceSimulation(ProgramModel& doc, CompiledNetwork& net, SimulationState& sim, const SimulationServices& s) {
    const auto& device = s.Device;
    sim.RunMode = true;
    Link().AbortFlag = false;
    try {
        if (!device.CheckExtensionModules() || !PrepareSimulation(doc, net, sim, s) || !device.CheckLink()) {
            EndSimulation(sim, s);
            return;
        }
        // A device with an error status is asked for it before the run and
        // after every pass.
        const bool errorStatus = device.VersionAbove2();
        auto deviceFailed = [&] {
            if (!errorStatus || !device.ReadErrorStatus()) return false;
            ShowMessage(ResText(327), MsgButtons::OK, MsgIcon::Exclamation, "Taleron");
            return true;
        };
        if (deviceFailed()) {
            EndSimulation(sim, s);
            return;
        }
        // From here on the panel shows what the device reports: its rows take
        // no clicks, which the next device read would undo anyway.
        sim.PlcSimMode = true;
        s.EnableInputPanels();
        if (!device.OpenPort()) {
            sim.PlcSimMode = false;
            EndSimulation(sim, s);
            return;
        }
        if (doc.ModelIndex == 0 || doc.ModelIndex == 1) device.ShowDeviceScreenWithoutKeys();
        s.FocusEditor();
        // A Stop taken in the message processing ends the run at the top of
        // the next pass: the pass in progress still reads, scans and writes.
        while (sim.RunMode) {
            s.ProcessEvents();
            if (deviceFailed()) break;
            if (device.TakeInvalidReply()) break;
            if (!device.ReadInputs()) break;
            if (!device.ReadAnalogInputs()) break;
            if (RunScanCycle(1, doc, net, sim, s.Io) == kScanEndsRun) break;
            if (!device.WriteOutputs()) break;
            if (!s.RefreshLadderStates()) break;
            if (!s.RefreshOpenBlockDialogs()) break;
        }
        EndSimulation(sim, s);
    } catch (const std::exception& e) {
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical);
        EndSimulation(sim, s);
    }
}

}  // namespace taleron
