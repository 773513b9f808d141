/*
 * Installs the main window's two run callbacks, PC and device, and gathers the hooks a run needs
 * into a SimulationServices set. A shared lambda builds a fresh set for each run: window hiding
 * and showing, the I/O panel, ladder refresh, block dialogs, the device screen and the clock. The
 * device run first passes ReadyForDeviceSimulation and then adds the device requests. The run's
 * I/O panel is kept in the file-level QPointer gPanel, which ShowIoPanel creates and
 * UnloadRunWindows deletes. The block dialogs read the scan's arrays through bounds-checked
 * accessors that are installed once.
 */
#include "sim/ui/SimulationWiring.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QStatusBar>
#include <chrono>

#include "frame/MainWindow.h"
#include "base/Messages.h"
#include "blocks/BlockSimulationLink.h"
#include "blocks/ui/run_parameters.h"
#include "comm/ConnectionProbe.h"
#include "comm/DeviceGates.h"
#include "comm/DeviceRequests.h"
#include "comm/ModbusLink.h"
#include "comm/Transfer.h"
#include "sim/ui/DeviceIoPanelUi.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerState.h"
#include "compiler/ElementNumbering.h"
#include "compiler/ui/ErrorForm.h"
#include "document/Shell.h"
#include "editor/EditorState.h"
#include "editor/ui/EditCommands.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "platform/BusyPointer.h"
#include "sim/DeviceScreenFeed.h"
#include "sim/LiveDisplay.h"
#include "sim/RunControl.h"
#include "sim/ui/IoPanel.h"
#include "sim/ui/RunPacing.h"
#include "softtext/DeviceScreen.h"
#include "softtext/ui/SoftTextWindow.h"

namespace taleron {
namespace {

// The simulation's time base: a monotonic clock from the application's start.
const auto kApplicationStart = std::chrono::steady_clock::now();

// Seconds since kApplicationStart, taken from the steady clock so that changes to the wall clock
// never move the run's timers; 2.5 s after start returns 2.5.
double SimulationSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kApplicationStart).count();
}

// QPointer becomes null when the panel is deleted, whether through UnloadRunWindows or with its
// parent.
QPointer<I_O_form> gPanel;

// The Device Screen's view of the scan's values.
bool EvaluateDeviceScreen() {
    // The feed is static, so one object serves every pass of every run.
    static DeviceScreenFeed feed;
    return EvaluateSoftTextDisplay(feed.Take(Simulation(), Network(), Shell().DecimalSeparator));
}

// Bounds-checked reads of the scan's arrays for the block dialogs.
template <typename Array>
auto At(const Array& a, int i) -> decltype(+a[0]) {
    // Unary plus yields a prvalue, so the return type is a plain value and bool or char promote to
    // int. A negative or too-large i returns that type's zero; At(a, -1) is 0.
    return i >= 0 && static_cast<std::size_t>(i) < a.size() ? +a[static_cast<std::size_t>(i)] : decltype(+a[0]){};
}

// The block dialogs read the scan's live values and hand their Update
// changes back to the timer evaluation; the simulation refreshes and closes
// them through these hooks.
void ConnectBlockSimulation() {
    // Each lambda calls Simulation() when it is invoked, so the dialogs read the current scan and
    // never a copy taken at connect time.
    auto& link = BlockSimulation();
    link.TimerPhase = [](int t) { return static_cast<int>(At(Simulation().TimerPhase, t)); };
    link.TimerElapsed = [](int t) { return static_cast<double>(At(Simulation().TimerElapsed, t)); };
    link.TimerPresetSec = [](int t) { return static_cast<double>(At(Simulation().TimerPresetSec, t)); };
    link.TimerPreset2Sec = [](int t) { return static_cast<double>(At(Simulation().TimerPreset2Sec, t)); };
    link.OperandState = [](int i) { return static_cast<int>(At(Simulation().OperandState, i)); };
    link.RungState = [](int r) { return static_cast<int>(At(Simulation().RungState, r)); };
    link.AnalogInputValue = [](int i) { return static_cast<int>(At(Simulation().AnalogInputValue, i)); };
    // Flags a timer's unit or preset change for the timer evaluation. The bound is taken from
    // TimerUnitChanged's size, and any t outside it is ignored.
    link.RaiseTimerChanges = [](int t, bool unitChanged, bool presetChanged) {
        auto& sim = Simulation();
        if (t < 0 || t >= static_cast<int>(sim.TimerUnitChanged.size())) return;
        if (unitChanged) sim.TimerUnitChanged[static_cast<std::size_t>(t)] = true;
        if (presetChanged) sim.TimerPresetChanged[static_cast<std::size_t>(t)] = true;
    };
    link.LoadTimerPresets = [] { LoadTimerPresets(Program(), Simulation()); };
    link.LoadCounterPresets = [] { LoadCounterPresets(Program(), Simulation()); };
}

// The device requests of the simulation with the device.
void ConnectDeviceRequests(SimulationServices& s) {
    auto& d = s.Device;
    d.CheckExtensionModules = [] { return CheckDeviceExtensionModules(); };
    d.CheckLink = [] { return CheckDeviceLink(); };
    d.VersionAbove2 = [] { return DeviceVersionAbove2(); };
    d.ReadErrorStatus = [] { return ReadDeviceErrorStatus(); };
    d.OpenPort = [] { return OpenCommPort(); };
    // Reports and clears the invalid-reply flag in one step, so each invalid reply is taken only
    // once.
    d.TakeInvalidReply = [] {
        if (!Link().InvalidReply) return false;
        Link().InvalidReply = false;
        return true;
    };
    d.ReadInputs = [] {
        // A new adapter is built around the current panel pointer on each read; that pointer is
        // null once the panel has been deleted.
        IoPanelDeviceAdapter panel(gPanel.data());
        return ReadDeviceInputs(Simulation().OperandState, panel);
    };
    d.ReadAnalogInputs = [] {
        IoPanelDeviceAdapter panel(gPanel.data());
        return ReadDeviceAnalogInputs(panel);
    };
    d.WriteOutputs = [] { return WriteDeviceOutputs(Simulation().OperandState); };
    d.EndLink = [] {
        CloseCommPort();
        // The stop request is sent only when the last reply was not marked invalid.
        if (!Link().InvalidReply) StopDevice();
    };
    d.ClosePort = [] { CloseCommPort(); };
    d.ShowDeviceScreenWithoutKeys = [] { ShowDeviceScreenForDeviceSimulation(); };
}

// While the link waits for the device, the main window's status bar names the
// identity it is looking for the device at (as the Transfer dialog's status
// line does); the model caption comes back when the wait is over.
class LookingForDeviceStatus {
public:
    // Every identity the probe watcher reports goes to Show, so the status bar follows the probe.
    explicit LookingForDeviceStatus(QStatusBar* bar)
        : bar_(bar), probe_([this](uint8_t identity) { Show(identity); }) {}
    // Clearing the bar here ends the message whenever an attempt's scope is left, whether by
    // return or continue.
    ~LookingForDeviceStatus() {
        if (bar_) bar_->clearMessage();
    }
    LookingForDeviceStatus(const LookingForDeviceStatus&) = delete;
    LookingForDeviceStatus& operator=(const LookingForDeviceStatus&) = delete;

    void Show(int identity) {
        if (bar_) bar_->showMessage(QString::fromStdString(LookingForDeviceText(identity)));
    }

private:
    // Held through QPointer so that a status bar deleted during the wait is never touched.
    QPointer<QStatusBar> bar_;
    ProbeWatcher probe_;
};

// Before a simulation with the device: the run-mode question, the port, the
// device's model and firmware version, and the connection probe. True when
// the run may start.
bool ReadyForDeviceSimulation(frmMain& main) {
    // Loops again only when the connection check asks for a retry; every other outcome returns.
    for (;;) {
        if (!ConfirmLeaveRunMode()) return false;
        if (!CheckCommPort()) return false;
        LookingForDeviceStatus status(main.statusBar());
        SetApplicationBusy(true);
        // Cleared first, so a flag left over from an earlier run cannot end this attempt at the
        // checks below.
        Link().InvalidReply = false;
        // The model and firmware are checked only when the port opens; if it does not open, the
        // connection probe still runs.
        if (OpenCommPort()) {
            status.Show(DeviceLink().ModbusId());
            const bool sameModel = CheckDeviceModel();
            // The busy pointer goes off and the port closes before either early return, so neither
            // is left held.
            SetApplicationBusy(false);
            CloseCommPort();
            if (!sameModel) return false;
            const std::string& version = DeviceIdentity().DeviceVersionText;
            // Only version texts starting with "05" pass, and an empty text passes as well; "0512"
            // continues, "0410" stops the start.
            if (!version.empty() && version.compare(0, 2, "05") != 0) {
                ShowMessage(FirmwareNotSupportedText(), MsgButtons::OK, MsgIcon::Critical, "Taleron", 15);
                return false;
            }
        }
        SetApplicationBusy(true);
        // The probe's outcome comes back in the link's flags. Each flag is cleared as it is taken,
        // in priority order: retry, cancel, invalid reply.
        CheckDeviceConnection();
        Link().ProbeMode = false;
        Link().DeviceAnswered = false;
        SetApplicationBusy(false);
        if (Link().RetryRequested) {
            Link().RetryRequested = false;
            continue;
        }
        if (Link().CancelRequested) {
            Link().CancelRequested = false;
            return false;
        }
        if (Link().InvalidReply) {
            Link().InvalidReply = false;
            return false;
        }
        return true;
    }
}

}  // namespace

bool RefreshLadderStates(Form1& editor) {
    try {
        // Outside run mode there are no live states to paint; true reports success.
        if (!Simulation().RunMode) return true;
        const auto& ed = Editor();
        const auto& cells = Program().Ladder.LadderCells;
        const auto& sim = Simulation();
        const auto& net = Network();
        const float scale = SymbolScale(ed);
        // The selected picture, when its line is shown.
        std::optional<ScreenPosition> selected;
        // Only positions 0..2998 are mapped. CellToScreenPosition then says whether the selected
        // cell's line is on screen.
        if (ed.SelectedCellPos >= 0 && ed.SelectedCellPos <= 2998) {
            ScreenPosition p = CellToScreenPosition(ed.SelectedCellPos, ed.FirstVisibleLine);
            if (p.visible) selected = p;
        }
        auto isSelected = [&](CellKind kind, int index) {
            return selected && selected->kind == kind && selected->index == index;
        };
        // Ten visible lines, each with three contact slots and one coil. Slot s reads cells
        // base+3s (code) and base+3s+1 (element); the coil reads base+9, base+10 and base+11.
        for (int r = 0; r < 10; ++r) {
            const int base = (ed.FirstVisibleLine + r) * kCellsPerLine;
            // Stops before a line whose coil cells, up to base+11, would pass the end of the cell
            // array.
            if (base + 11 >= kLadderCellCount) break;
            for (int slot = 0; slot < 3; ++slot) {
                const int code = cells[base + 3 * slot];
                const int state = GetContactState(sim, code, LiveElementIndex(cells[base + 3 * slot + 1]));
                const int index = 3 * r + slot;
                const uint32_t colour = LiveColour(state == 1, isSelected(CellKind::Contact, index), CellKind::Contact);
                // Repaints only on a colour change, so an unchanged pass draws nothing.
                if (editor.Pict_contact(index)->backColor() != colour) editor.PaintContactCell(index, colour, scale);
            }
            const int code = cells[base + 10];
            uint32_t colour = kCoilBackColor;
            if (code != kEmptyCell) {
                const int16_t group = CoilRungGroup(net, code, cells[base + 9], LiveElementIndex(cells[base + 11]));
                // The coil shows on only when its rung group is driven, lies in 0..249, and that
                // rung's state is 1.
                const bool on = group != kNotDriven && group >= 0 && group < 250 &&
                                sim.RungState[static_cast<std::size_t>(group)] == 1;
                colour = LiveColour(on, isSelected(CellKind::Coil, r), CellKind::Coil);
            }
            if (editor.Pict_coil(r)->backColor() != colour) editor.PaintCoilCell(r, colour, scale);
        }
        return true;
    } catch (const std::exception& e) {
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical);
        return false;
    }
}

void ConnectSimulation(frmMain& main, Form1& editor, Form2& toolbox, error_form& errors) {
    // These raw pointers are captured by callbacks kept on the main window, so the four windows
    // must outlive those callbacks.
    frmMain* w = &main;
    Form1* e = &editor;
    Form2* t = &toolbox;
    error_form* list = &errors;
    // The block-dialog hooks are installed once here, not once per run.
    ConnectBlockSimulation();
    // Called at the start of each run, so every call also resets the device keys.
    auto services = [w, e, t, list] {
        SimulationServices s;
        s.SelectRungNone = [e] { e->SelectRung(-1); };
        s.CompileAndVerify = [] { return CompileAndVerify(); };
        s.HideSideWindows = [list, t] {
            list->hide();
            t->hide();
        };
        s.ShowIoPanel = [w] {
            // Each run creates a new panel owned by the main window.
            gPanel = new I_O_form(w);
            gPanel->show();
            gPanel->PlaceInMainWindow();
        };
        s.EnableInputPanels = [] {
            if (gPanel) gPanel->EnableInputPanels();
        };
        s.PrepareDeviceScreen = [w](bool display) {
            w->ShowDeviceScreenItem(display);
            if (display) LoadDeviceScreen();
        };
        s.ShowDeviceScreenWithKeys = [] { ShowDeviceScreenForPcSimulation(); };
        s.RedrawSelection = [] { RedrawSelection(); };
        s.MarkUsedBlocks = [] { MarkUsedBlocks(); };
        s.CompileProgram = [] { return CompileProgram(); };
        s.ShowElementMenu = [] { ShowElementMenu(); };
        s.FocusEditor = [e] { e->setFocus(); };
        s.ProcessEvents = [] { ProcessRunEvents(); };
        s.RefreshLadderStates = [e] { return RefreshLadderStates(*e); };
        // Block dialogs are refreshed first, then the parameters window. A false from the dialogs
        // is returned at once, and an unset dialog hook counts as success.
        s.RefreshOpenBlockDialogs = [] {
            const auto& dialogs = BlockSimulation().RefreshBlockDialogs;
            if (dialogs && !dialogs()) return false;
            return RefreshParametersWindow();
        };
        s.UnloadRunWindows = [w] {
            // Deleting through data() leaves gPanel null for the I/O hooks below.
            delete gPanel.data();
            UnloadDeviceScreen();
            w->Item("mnuViewTextDisplay")->setChecked(false);
            BlockSimulation().CloseBlockDialogs();
            CloseParametersWindow();
        };
        s.ShowSideWindows = [w, list, t] {
            w->Item("mnuViewErrors")->setChecked(true);
            list->show();
            w->Item("mnuViewFuncSelector")->setChecked(true);
            t->show();
            w->ArrangeMainWindows();
        };
        // Without a panel, inputs read false, analog values read 0, and lamp writes are dropped.
        s.Io.InputChecked = [](int i) { return gPanel && gPanel->InputChecked(i); };
        s.Io.AnalogValue = [](int i) { return gPanel ? gPanel->AnalogValue(i) : 0; };
        s.Io.SetLamp = [](int i, bool on) {
            if (gPanel) gPanel->SetLamp(i, on);
        };
        // Minute of the day and weekday from local time; 14:35 on a Wednesday gives minute 875 and
        // weekday 3.
        s.Io.Now = [](int& minute, int& weekday) {
            const QDateTime now = QDateTime::currentDateTime();
            minute = now.time().hour() * 60 + now.time().minute();
            weekday = now.date().dayOfWeek();  // 1 Monday .. 7 Sunday
        };
        // Elapsed time comes from the steady clock, while Now reads the local calendar.
        s.Io.Seconds = [] { return SimulationSeconds(); };
        s.Io.EvaluateSoftTextDisplay = [] { return EvaluateDeviceScreen(); };
        ResetDeviceKeys();
        return s;
    };
    main.RunPcSimulation = [services] {
        const SimulationServices s = services();
        RunPcSimulation(Program(), Network(), Simulation(), s);
    };
    main.RunDeviceSimulation = [services, w] {
        // The services are built only after the checks pass, so a refused start does not reset the
        // device keys.
        if (!ReadyForDeviceSimulation(*w)) return;
        SimulationServices s = services();
        // Only the device run gets the device requests; the PC run leaves them unset.
        ConnectDeviceRequests(s);
        RunDeviceSimulation(Program(), Network(), Simulation(), s);
    };
}

}  // namespace taleron
