// The device operations the two maintenance dialogs (Device Clock, Device
// Utilities) run besides their own register and file requests: the port
// check, the connection probe, the firmware identification, the password and
// run-mode gates, the settings block. Start-up fills them from the device
// communication routines; tests fill them with their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "comm/DeviceSettings.h"

namespace taleron {

// How an operation goes on after the connection probe.
enum class DeviceProbe {
    GoOn,        // the device answered
    StartAgain,  // Try Again: the whole operation from its first step
    End,         // cancelled, or a request failed
};


struct MaintenanceDevice {
    // A usable port is chosen (the port settings dialog opens when none is).
    std::function<bool()> CheckCommPort;
    // Clears InvalidReply, probes, clears ProbeMode and DeviceAnswered, and
    // turns RetryRequested / CancelRequested / InvalidReply into the outcome.
    std::function<DeviceProbe()> ProbeConnection;
    // Opens and closes the port: the 9-character firmware version, empty on failure.
    std::function<std::string()> ReadFirmwareVersion;
    // Port open: 0 for firmware without clock registers (also on failure).
    std::function<uint8_t()> ReadFirmwareFeatureLevel;
    // The device's own password prompt when it has one. A settings block it
    // could not read is told with the text deviceStateId: what became of the
    // device (nothing changed, or stopped by the operation before the check).
    std::function<bool(int deviceStateId)> VerifyDevicePassword;
    // The Yes/No question before the device leaves run mode.
    std::function<bool()> ConfirmLeaveRunMode;
    std::function<bool()> StartDevice;
    std::function<bool()> StopDevice;
    // The link's serial port, for the operations that hold it themselves.
    std::function<bool()> OpenCommPort;
    std::function<void()> CloseCommPort;
    // Port open: the device's family (display or LED) is the program's.
    std::function<bool()> CheckDeviceModelFamily;
    // Opens and closes the port: reads (read true) or writes the whole block.
    // A block it could not read is told with the text deviceStateId, as by
    // VerifyDevicePassword.
    std::function<bool(DeviceSettingsBlock&, bool read, int deviceStateId)> ExchangeDeviceSettings;
    // Ends a probe in progress (the Stop button of a running operation).
    std::function<void()> EndProbe;
    // The Comm Port Settings button.
    std::function<void()> ShowPortSettings;
    // The hourglass pointer on or off.
    std::function<void(bool busy)> SetBusyPointer;
    // A pause without handling window events.
    std::function<void(int ms)> Sleep;
    // Opens help at a context.
    std::function<void(int context)> ShowHelp;
};

}  // namespace taleron
