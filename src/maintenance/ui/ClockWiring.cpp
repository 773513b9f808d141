#include "maintenance/ui/ClockWiring.h"

#include <QApplication>
#include <QThread>

#include "app/MainWindow.h"
#include "base/Help.h"
#include "base/Messages.h"
#include "comm/ClockRegisters.h"
#include "comm/ModbusLink.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "maintenance/ClockDeviceOps.h"
#include "maintenance/ui/ClockSettingsDialog.h"
#include "maintenance/ui/UtilitiesDialog.h"

namespace taleron {
namespace {

constexpr const char* kNotAvailableText = "This device operation is not available in this build.";

// The operations of the device requests and gates that this build does not
// carry yet end the operation with a message instead of doing nothing.
template <typename R, typename... A>
void Unavailable(std::function<R(A...)>& hook) {
    if (hook) return;
    hook = [](A...) -> R {
        ShowMessage(kNotAvailableText, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        if constexpr (std::is_same_v<R, DeviceProbe>) return DeviceProbe::End;
        else if constexpr (!std::is_void_v<R>) return R{};
    };
}

void FillOperations(MaintenanceDevice& ops) {
    ops.CheckCommPort = [] { return CheckCommPort(); };
    ops.OpenCommPort = [] { return OpenCommPort(); };
    ops.CloseCommPort = [] { CloseCommPort(); };
    ops.ShowPortSettings = [] { ShowSerialSettings(QApplication::activeWindow()); };
    // One hourglass at a time, however often an operation asks for it.
    ops.SetBusyPointer = [](bool busy) {
        static bool shown = false;
        if (busy == shown) return;
        shown = busy;
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    ops.Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    ops.ShowHelp = [](int context) { Help().ShowHelp(context); };
    ops.EndProbe = [] {
        LinkState& s = Link();
        s.ScanMode = false;
        s.ProbeMode = false;
        s.ProbeAttempt = 254;
    };
    Unavailable(ops.ProbeConnection);
    Unavailable(ops.ReadFirmwareVersion);
    Unavailable(ops.ReadFirmwareFeatureLevel);
    Unavailable(ops.VerifyDevicePassword);
    Unavailable(ops.ConfirmLeaveRunMode);
    Unavailable(ops.StartDevice);
    Unavailable(ops.StopDevice);
    Unavailable(ops.CheckDeviceModelFamily);
    Unavailable(ops.ExchangeDeviceSettings);
}

}  // namespace

MaintenanceDevice& MaintenanceDeviceOps() {
    static MaintenanceDevice ops;
    return ops;
}

void ShowDeviceClock(QWidget* parent) {
    frmClockSettings dialog(parent, DeviceLink(), MaintenanceDeviceOps(), Shell().DstSettings);
    dialog.exec();
}

void ShowDeviceUtilities(QWidget* parent) {
    frmDeviceUtilities dialog(parent, MaintenanceDeviceOps(), Program().ModelIndex);
    dialog.exec();
}

void ConnectDeviceClock(frmMain& main) {
    FillOperations(MaintenanceDeviceOps());
    main.SetCommand("mnuTransferDeviceClock", [&main] { ShowDeviceClock(&main); });
    main.SetCommand("mnuConfigDeviceUtilities", [&main] { ShowDeviceUtilities(&main); });
    // The LED models' Read Parameters and Write Parameters of the port settings dialog.
    LinkSettingsDevice().Read = [] { return ReadLinkSettings() == kLinkSettingsDone; };
    LinkSettingsDevice().Write = [](int id, int baud, int parity, int stop) {
        return WriteLinkSettings(static_cast<uint8_t>(id), static_cast<uint8_t>(baud), static_cast<uint8_t>(parity),
                                 static_cast<uint8_t>(stop)) == kLinkSettingsDone;
    };
}

}  // namespace taleron
