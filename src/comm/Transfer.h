// The two sequences of the Transfer dialog: the download of the open program
// into the device and the upload of the device's program into the editor.
// Each runs its gates (program check, run-mode question, port, connection
// probe, password, model, firmware support), the device requests and the
// conversion of the program record, and reports through the dialog's status
// line and message boxes. The dialog itself lives in comm/ui; the sequences
// see it through TransferView.
#pragma once

#include <functional>
#include <string>

#include "base/Hook.h"

#include "comm/ConnectionProbe.h"
#include "comm/DeviceGates.h"
#include "comm/DeviceRequests.h"
#include "comm/ModbusLink.h"
#include "document/ProgramModel.h"

namespace taleron {

// The Transfer dialog as the sequences see it.
class TransferView {
public:
    virtual ~TransferView() = default;
    // Stop shown exactly when enabled is false; the four action buttons enabled as given.
    virtual void EnableTransferButtons(bool enabled) = 0;
    virtual void SetStatusText(const std::string& text) = 0;  // Label1
    virtual void SetBarValue(int value) = 0;
    virtual void ShowBar(bool visible) = 0;
    // The application's and the dialog's mouse pointer: hourglass or default.
    virtual void SetBusyPointer(bool busy) = 0;
};

// What the sequences may be given in place of their own steps. The compile
// gate is the compiler's and the port check the gates' (PortUsable).
struct TransferServices {
    Hook<ProbeOutcome()> ProbeDevice{"Transfer.ProbeDevice", HookUse::Optional};  // unset: the connection probe of the link
};
TransferServices& TransferHooks();

// Everything one sequence works on.
struct TransferContext {
    ModbusLink& link;
    ProgramModel& doc;
    DeviceIdentityState& identity;
    TransferView& view;
    const TransferServices& services;
    const GateServices& gates;
};

// The communication failure text of an unanswered firmware query.
std::string TransferCommFailureText();
// The text shown when the firmware is not supported.
std::string FirmwareNotSupportedText();
inline constexpr int kFirmwareSupportHelpContext = 15;

// The download (PC > Device). True when the program was written.
bool DownloadProgram(TransferContext& t);
// The upload (Device > PC). True when the program was read.
bool UploadProgram(TransferContext& t);

// The Stop button: aborts the running request and closes the port.
void StopTransfer(ModbusLink& link);

}  // namespace taleron
