// Before a device operation the application makes sure the device answers:
// the connection probe tries the configured Modbus ID, then 254, then 1, and
// adopts (and saves) a fallback identity that answers. When none answers, the
// link opens the communication-error dialog, whose user may try again,
// cancel, or scan the identities 2..247 for the device. The dialog's window
// lives in comm/ui; what its buttons do is here, behind CommErrorView.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Hook.h"

#include "comm/ModbusLink.h"

namespace taleron {

// The ping: the information request of device file 6.
inline constexpr uint8_t kPingFile = 6;
inline constexpr uint8_t kFallbackId1 = 254;
// A Modbus ID the program stores and sends: the usual range 1..247 or the
// device's factory identity. 0 is the broadcast address no device answers.
constexpr bool ModbusIdUsable(int id) { return (id >= 1 && id <= 247) || id == kFallbackId1; }
inline constexpr uint8_t kFallbackId2 = 1;
inline constexpr uint8_t kLastScanId = 247;
// ProbeAttempt once the dialog has closed: no further identity is tried.
inline constexpr uint8_t kProbeClosed = 254;
inline constexpr int kScanProgressMaximum = 255;

// What the probe and the scan need besides the link.
struct ProbeServices {
    Hook<void()> SaveSettings{"Probe.SaveSettings"};  // Config.ini after an adopted ID
    // The program's busy pointer, hourglass on or off (also around the gates'
    // settings exchange).
    Hook<void(bool busy)> SetBusyPointer{"Probe.SetBusyPointer"};
};
// The program-wide services (Config.ini of the program-wide settings).
ProbeServices& ConnectionProbeServices();

// "Success" when the ping of `file` at `identity` was answered and the file
// is the ping's file, else empty.
std::string PingDevice(ModbusLink& link, uint8_t file, uint8_t identity);

// The probe. True when an identity (or the scan) answered. Leaves in the
// link's state: RetryRequested, CancelRequested, InvalidReply,
// DeviceAnswered; ModbusId possibly changed and saved. Closes the port.
bool CheckDeviceConnection(ModbusLink& link, const ProbeServices& services);
bool CheckDeviceConnection();

// How a device operation goes on after its probe.
enum class ProbeOutcome {
    GoOn,        // go on with the operation (its first request reports a silent device)
    StartAgain,  // Try Again: start the whole operation from its first step
    End,         // cancelled, or an invalid reply was reported
};
// The probe in the pattern every device operation uses: flags cleared
// before and after, the dialog's choice turned into the outcome.
ProbeOutcome ProbeDeviceConnection(ModbusLink& link, const ProbeServices& services);
ProbeOutcome ProbeDeviceConnection();

// While one exists, told of every identity that a ping of the probe or of the
// Modbus ID scan is about to try, so that a window can say what the link is
// doing through the waits. The newest one is told; the one before it again
// once the newest is gone.
class ProbeWatcher {
public:
    explicit ProbeWatcher(std::function<void(uint8_t identity)> trying);
    ~ProbeWatcher();
    ProbeWatcher(const ProbeWatcher&) = delete;
    ProbeWatcher& operator=(const ProbeWatcher&) = delete;

private:
    friend std::string PingDevice(ModbusLink& link, uint8_t file, uint8_t identity);
    std::function<void(uint8_t identity)> trying_;
    ProbeWatcher* previous_;
};

// "Looking for the device at Modbus ID 254..." in the current language.
std::string LookingForDeviceText(int identity);

// The communication-error dialog as its logic sees it.
class CommErrorView {
public:
    virtual ~CommErrorView() = default;
    virtual void ShowScanPanel() = 0;  // error panel hidden, scan panel shown, 3000 twips high
    virtual void ShowTrialId(int id) = 0;
    virtual void SetScanProgress(int value) = 0;  // 0..kScanProgressMaximum
    virtual void CloseDialog() = 0;
    // Handles the pending window events (the scan's Cancel comes this way).
    virtual void PumpEvents() = 0;
};

// The dialog's seven-line failure text.
std::string CommFailureDialogText();

// The buttons and the scan of the communication-error dialog.
class CommErrorDialogLogic {
public:
    CommErrorDialogLogic(ModbusLink& link, CommErrorView& view, const ProbeServices& services);

    void Load();
    void TryAgain_Click();
    void Cancel_Click();
    void ScanModbusId_Click();
    void ScanCancel_Click();
    // Every way the dialog closes ends here.
    void Closed();

    void ScanModbusId();
    void StepScanProgress();
    int ScanProgress() const { return progress_; }

private:
    void Busy(bool on);

    ModbusLink& link_;
    CommErrorView& view_;
    ProbeServices services_;
    int progress_ = 0;
};

}  // namespace taleron
