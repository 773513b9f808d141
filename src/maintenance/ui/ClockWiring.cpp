/*
 * Connects the maintenance dialogs to the rest of the application. FillOperations sets each
 * callback of the one shared MaintenanceDevice to the comm, help, busy-pointer and sleep
 * functions. ConnectDeviceClock does this and registers the two menu commands, so it must run
 * before either dialog opens; until then every callback is empty. Each command builds its dialog
 * on the stack and runs it modally.
 */
#include "maintenance/ui/ClockWiring.h"

#include <QApplication>
#include <QThread>

#include "platform/BusyPointer.h"
#include "frame/MainWindow.h"
#include "base/Help.h"
#include "base/Messages.h"
#include "comm/ClockRegisters.h"
#include "comm/ConnectionProbe.h"
#include "comm/DeviceGates.h"
#include "comm/DeviceRequests.h"
#include "comm/ModbusLink.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "maintenance/ClockDeviceOps.h"
#include "maintenance/ui/ClockSettingsDialog.h"
#include "maintenance/ui/UtilitiesDialog.h"

namespace taleron {
namespace {

void FillOperations(MaintenanceDevice& ops) {
    ops.CheckCommPort = [] { return CheckCommPort(); };
    ops.OpenCommPort = [] { return OpenCommPort(); };
    ops.CloseCommPort = [] { CloseCommPort(); };
    ops.ShowPortSettings = [] { ShowSerialSettings(QApplication::activeWindow()); };
    ops.SetBusyPointer = SetApplicationBusy;
    ops.Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    ops.ShowHelp = [](int context) { Help().ShowHelp(context); };
    // Leaves scan and probe modes and sets ProbeAttempt to 254.
    ops.EndProbe = [] {
        LinkState& s = Link();
        s.ScanMode = false;
        s.ProbeMode = false;
        s.ProbeAttempt = 254;
    };
    // Maps ProbeOutcome one to one onto DeviceProbe; End, or any value outside the switch, gives
    // End.
    ops.ProbeConnection = [] {
        switch (ProbeDeviceConnection()) {
        case ProbeOutcome::GoOn: return DeviceProbe::GoOn;
        case ProbeOutcome::StartAgain: return DeviceProbe::StartAgain;
        case ProbeOutcome::End: break;
        }
        return DeviceProbe::End;
    };
    ops.ReadFirmwareVersion = [] { return ReadFirmwareVersion(); };
    ops.ReadFirmwareFeatureLevel = [] { return ReadFirmwareFeatureLevel(); };
    ops.VerifyDevicePassword = [](int deviceStateId) { return VerifyDevicePassword(deviceStateId); };
    ops.ConfirmLeaveRunMode = [] { return ConfirmLeaveRunMode(); };
    ops.StartDevice = [] { return StartDevice(); };
    ops.StopDevice = [] { return StopDevice(); };
    ops.CheckDeviceModelFamily = [] { return CheckDeviceModelFamily(); };
    ops.ExchangeDeviceSettings = [](DeviceSettingsBlock& block, bool read, int deviceStateId) {
        return ExchangeDeviceSettings(block, read, deviceStateId);
    };
}

}  // namespace

// A function-local static, built on first use and shared by both dialogs until the program ends.
MaintenanceDevice& MaintenanceDeviceOps() {
    static MaintenanceDevice ops;
    return ops;
}

void ShowDeviceClock(QWidget* parent) {
    // The shell's DST settings array is passed by reference, so the dialog works on it directly.
    frmClockSettings dialog(parent, DeviceLink(), MaintenanceDeviceOps(), Shell().DstSettings);
    dialog.exec();
}

void ShowDeviceUtilities(QWidget* parent) {
    // The program's model index goes to the dialog.
    frmDeviceUtilities dialog(parent, MaintenanceDeviceOps(), Program().ModelIndex);
    dialog.exec();
}

void ConnectDeviceClock(frmMain& main) {
    FillOperations(MaintenanceDeviceOps());
    main.SetCommand("mnuTransferDeviceClock", [&main] { ShowDeviceClock(&main); });
    main.SetCommand("mnuConfigDeviceUtilities", [&main] { ShowDeviceUtilities(&main); });
}

}  // namespace taleron
