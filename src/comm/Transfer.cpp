#include "comm/Transfer.h"

#include <stdio.h>

#include <exception>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/DeviceFiles.h"
#include "comm/DeviceRecord.h"
#include "comm/DeviceSettings.h"
#include "comm/PortCheck.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerState.h"
#include "compiler/ProgramErrors.h"
#include "document/EditorView.h"
#include "document/FileCommands.h"
#include "document/ProgramLock.h"

namespace taleron {
namespace {

constexpr const char* kReadingText = "Reading from the device. Please wait...";
constexpr const char* kReadDoneText = "The program has been read successfully.";

void Critical(const std::string& text, int helpContext = 0) {
    ShowMessage(text, MsgButtons::OK, MsgIcon::Critical, kAppTitle, helpContext);
}

// The compile gate over the program to send, with the checks' list of the
// program in place.
bool HasErrors(const TransferContext& t) {
    return CompileAndVerify(t.doc.Ladder.LadderCells, Network(), ProgramErrors());
}

// The connection probe; meanwhile the status line names the identity the link
// is looking for the device at (also through a scan the user starts).
ProbeOutcome Probe(const TransferContext& t) {
    const ProbeWatcher status([&t](uint8_t identity) { t.view.SetStatusText(LookingForDeviceText(identity)); });
    const ProbeOutcome outcome =
        t.services.ProbeDevice ? t.services.ProbeDevice() : ProbeDeviceConnection(t.link, ConnectionProbeServices());
    t.view.SetStatusText("");
    return outcome;
}

// Opens the port for the model check and closes it again. False (after the
// model message) when the device's model does not fit; a port that does not
// open skips the check.
bool ModelCheckPasses(TransferContext& t) {
    t.view.SetBusyPointer(true);
    if (!t.link.OpenCommPort()) return true;
    const bool ok = CheckDeviceModel(t.link, t.doc, t.identity);
    t.link.CloseCommPort();
    t.view.SetBusyPointer(false);
    return ok;
}

// What a sequence has done to the device so far, for the message that ends
// it when it fails.
enum class DeviceTouched {
    Nothing,         // not yet stopped
    StopUncertain,   // the stop command failed: the device may still run
    Stopped,         // stopped, its program as it was
    ProgramWritten,  // stopped, and the writing of its program has begun
};

int DeviceStateText(DeviceTouched touched) {
    switch (touched) {
    case DeviceTouched::Nothing: return kNothingChangedText;
    case DeviceTouched::StopUncertain: return kMayBeRunningText;
    case DeviceTouched::Stopped: return kStoppedUnchangedText;
    case DeviceTouched::ProgramWritten: return kStoppedIncompleteText;
    }
    return kNothingChangedText;
}

// Every failed end of a sequence once it has reached the device: the port
// closed, the dialog usable again, status in the status line and text as a
// critical message with what the device answered wrongly (when it did) and
// what became of the device. False, the sequence's result.
bool EndFailed(TransferContext& t, const std::string& status, const std::string& text, DeviceTouched touched,
               int helpContext = 0) {
    t.view.ShowBar(false);
    t.link.CloseCommPort();
    t.link.StopReplyTimer();
    t.view.SetBusyPointer(false);
    t.view.EnableTransferButtons(true);
    t.view.SetStatusText(status);
    Critical(WithDeviceState(text, t.link.State(), DeviceStateText(touched)), helpContext);
    return false;
}

// The failure textId, in the status line and the message.
bool FailureExit(TransferContext& t, int textId, DeviceTouched touched) {
    return EndFailed(t, ResText(textId), ResText(textId), touched);
}

// Firmware results 1 and 2: their own message, the status line empty.
bool FirmwareRefused(TransferContext& t, uint8_t result, DeviceTouched touched) {
    if (result == kFirmwareUnsupported)
        return EndFailed(t, "", FirmwareNotSupportedText(), touched, kFirmwareSupportHelpContext);
    return EndFailed(t, "", TransferCommFailureText(), touched);
}

// The gates before the device is touched, started again whenever the
// communication-error dialog's Try Again asks for it. Refused: a gate ended
// the sequence and has said why (or the user chose to end it); Failed: the
// password check could not read the device's settings, and the sequence ends
// in its failure, nothing on the device changed.
enum class Direction { Download, Upload };
enum class Gates { Passed, Refused, Failed };
Gates PassGates(TransferContext& t, Direction dir) {
    LinkState& st = t.link.State();
    for (;;) {
        st.InvalidReply = false;
        if (dir == Direction::Download) {
            t.view.EnableTransferButtons(false);
            t.view.SetStatusText("");
            t.view.SetBarValue(0);
            t.view.ShowBar(false);
            if (HasErrors(t) || !ConfirmLeaveRunMode() || !PortUsable(t.link, t.gates)) return Gates::Refused;
            t.link.AbortFlag() = false;
        } else {
            TheEditorView().RememberSelectedCell();
            t.view.SetStatusText("");
            t.view.SetBarValue(0);
            t.view.EnableTransferButtons(false);
            if (!PortUsable(t.link, t.gates)) return Gates::Refused;
            t.link.AbortFlag() = false;
            if (!ConfirmLeaveRunMode()) return Gates::Refused;
        }
        t.view.SetBusyPointer(true);
        const ProbeOutcome outcome = Probe(t);
        if (outcome == ProbeOutcome::StartAgain) continue;
        if (outcome == ProbeOutcome::End) {
            t.view.SetBusyPointer(false);
            return Gates::Refused;
        }
        switch (CheckDevicePassword(t.link, t.gates)) {
        case PasswordOutcome::Passed: return Gates::Passed;
        case PasswordOutcome::Refused: return Gates::Refused;
        case PasswordOutcome::SettingsUnread: return Gates::Failed;
        }
        return Gates::Failed;
    }
}

// Every way out of a sequence leaves the default pointer and the buttons
// usable, also after a gate that refused; the sequence has failed.
bool EndSteps(TransferContext& t) {
    t.view.SetBusyPointer(false);
    t.view.EnableTransferButtons(true);
    return false;
}

bool DownloadSteps(TransferContext& t, DeviceTouched& touched) {
    const Gates gates = PassGates(t, Direction::Download);
    if (gates == Gates::Failed) return FailureExit(t, 4299, touched);
    if (gates == Gates::Refused) return EndSteps(t);
    t.view.SetBarValue(0);
    if (!StopDevice(t.link, t.gates)) return FailureExit(t, 4299, touched = DeviceTouched::StopUncertain);
    touched = DeviceTouched::Stopped;
    if (!ModelCheckPasses(t)) return FailureExit(t, 4299, touched);

    t.view.SetStatusText(ResText(4297));
    t.view.SetBusyPointer(true);
    if (!t.link.OpenCommPort()) return FailureExit(t, 4299, touched);
    const bool swap = t.link.Settings().BigEndian;
    ProgramRecord record{};
    ProgramToDeviceRecord(t.doc, record, swap);
    // The device image file is written as a side effect of the conversion; it
    // is kept only for an untitled program.
    const std::string imagePath = GetLadFilePath(t.doc.ProgramPath);
    std::string imageError;
    WriteDeviceImageFile(imagePath, t.doc, imageError);

    bool success = false;
    DeviceSettingsBlock block;
    if (ReadDeviceSettingsBlock(t.link, block)) {
        SwapSettingsPassword(block, swap);
        const uint8_t support = ProbeFirmwareSupport(t.link);
        if (support == kFirmwareUnsupported || support == kFirmwareNoAnswer) {
            ForgetSettingsPassword(block);
            return FirmwareRefused(t, support, touched);
        }
        if (support == kFirmwareSupported) {
            t.view.SetBarValue(0);
            t.view.ShowBar(true);
            touched = DeviceTouched::ProgramWritten;
            if (WriteDeviceProgram(t.link, record)) {
                block.ExtModuleBits = static_cast<uint8_t>((t.doc.ExtModulePresent[0] ? kModuleBitA : 0) |
                                                           (t.doc.ExtModulePresent[1] ? kModuleBitB : 0) |
                                                           (t.doc.ExtModulePresent[2] ? kModuleBitC : 0));
                SwapSettingsPassword(block, swap);
                success = WriteDeviceSettingsBlock(t.link, block);
            }
        }
    }
    ForgetSettingsPassword(block);
    if (!t.doc.ProgramPath.empty()) DeleteDeviceImage(imagePath);

    if (success) {
        StopDevice(t.link, t.gates);
        t.view.SetStatusText(ResText(4298));
        t.link.CloseCommPort();
        t.view.SetBusyPointer(false);
        if (ShowMessage(ResText(4300) + "\r\n\r\n\r\n" + ResText(343), MsgButtons::YesNo, MsgIcon::Question,
                        kAppTitle) == MsgResult::Yes)
            StartDevice(t.link, t.gates);
        t.view.EnableTransferButtons(true);
        t.view.ShowBar(false);
        return true;
    }
    return FailureExit(t, 4299, touched);
}

bool UploadSteps(TransferContext& t, DeviceTouched& touched) {
    const Gates gates = PassGates(t, Direction::Upload);
    if (gates == Gates::Failed) return FailureExit(t, 4307, touched);
    if (gates == Gates::Refused) return EndSteps(t);
    if (!StopDevice(t.link, t.gates)) return FailureExit(t, 4307, touched = DeviceTouched::StopUncertain);
    touched = DeviceTouched::Stopped;

    // The device's model becomes the program's, for this one check only.
    t.view.SetBusyPointer(true);
    t.identity.AdoptDeviceModel = 1;
    bool modelChecked = false;
    if (t.link.OpenCommPort()) {
        const bool ok = CheckDeviceModel(t.link, t.doc, t.identity);
        t.identity.AdoptDeviceModel = 0;
        t.link.CloseCommPort();
        t.view.SetBusyPointer(false);
        if (!ok) return FailureExit(t, 4307, touched);
        // The toolbox and the status bar show the model the program took.
        Hooks().ApplyModelToSelector();
        modelChecked = true;
    }
    t.identity.AdoptDeviceModel = 0;
    const int16_t deviceModel = t.doc.ModelIndex;

    t.view.SetStatusText(kReadingText);
    if (!t.link.OpenCommPort()) return FailureExit(t, 4307, touched);
    t.view.SetBusyPointer(true);
    t.view.SetBarValue(0);
    t.view.ShowBar(true);
    const uint8_t support = ProbeFirmwareSupport(t.link);
    if (support == kFirmwareUnsupported || support == kFirmwareNoAnswer) return FirmwareRefused(t, support, touched);
    if (support != kFirmwareSupported) return FailureExit(t, 4307, touched);

    if (t.doc.ProgramModified) {
        const bool goOn = AskToSaveChanges(t.doc);
        if (!goOn) {
            t.link.CloseCommPort();
            t.view.SetBusyPointer(false);
            t.view.ShowBar(false);
            return EndSteps(t);
        }
    }
    NewProgram(t.doc);
    if (modelChecked) t.doc.ModelIndex = deviceModel;
    // The toolbox and the status bar show the model of the new program.
    Hooks().ApplyModelToSelector();

    // The program and the settings block are both read before the document
    // takes anything: a record that did not come whole, or settings that
    // could not be read, leave the empty program and end in the read failure.
    ProgramRecord record{};
    DeviceSettingsBlock block;
    if (!ReadDeviceProgram(t.link, record) || !ReadDeviceSettingsBlock(t.link, block)) {
        ForgetSettingsPassword(block);
        FailureExit(t, 4307, touched);
        TheEditorView().SelectFirstContactCell();
        return false;
    }
    const bool swap = t.link.Settings().BigEndian;
    DeviceRecordToProgram(record, t.doc, swap);
    Hooks().RefillSelectorRows();

    SwapSettingsPassword(block, swap);
    t.doc.ExtModulePresent[0] = (block.ExtModuleBits & kModuleBitA) ? 1 : 0;
    t.doc.ExtModulePresent[1] = (block.ExtModuleBits & kModuleBitB) ? 1 : 0;
    t.doc.ExtModulePresent[2] = (block.ExtModuleBits & kModuleBitC) ? 1 : 0;
    Hooks().SetSelectorModuleBase();
    ForgetSettingsPassword(block);
    // The checks always run on what was read, so the compile gate never judges
    // the uploaded program by the empty program's error list.
    TheEditorView().RefreshLadderViewWithChecks();
    Hooks().RefillSelectorRows();

    t.view.SetStatusText(ResText(4306));
    t.link.CloseCommPort();
    t.view.SetBusyPointer(false);
    ShowMessage(kReadDoneText, MsgButtons::OK, MsgIcon::Information, kAppTitle);
    TheEditorView().SelectFirstContactCell();
    t.view.ShowBar(false);
    t.view.EnableTransferButtons(true);
    t.doc.ProgramModified = true;
    return true;
}

}  // namespace

TransferServices& TransferHooks() {
    static TransferServices services;
    return services;
}

std::string TransferCommFailureText() { return kCommFailureText; }

std::string FirmwareNotSupportedText() {
    return "The current software version does not support the connected device's firmware version.\r\n\r\n"
           "See help for more detail.";
}

bool DownloadProgram(TransferContext& t) {
    DeviceTouched touched = DeviceTouched::Nothing;
    try {
        return DownloadSteps(t, touched);
    } catch (const std::exception&) {
        return FailureExit(t, 4299, touched);
    }
}

bool UploadProgram(TransferContext& t) {
    DeviceTouched touched = DeviceTouched::Nothing;
    try {
        return UploadSteps(t, touched);
    } catch (const std::exception&) {
        t.identity.AdoptDeviceModel = 0;
        return FailureExit(t, 4307, touched);
    }
}

void StopTransfer(ModbusLink& link) {
    link.AbortFlag() = true;
    LinkState& st = link.State();
    st.ScanMode = false;
    st.ProbeMode = false;
    st.ProbeAttempt = kProbeClosed;
    link.CloseCommPort();
}

}  // namespace taleron
