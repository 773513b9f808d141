/*
 * Runs the connection probe and the communication-error dialog's buttons over one shared
 * LinkState. CheckDeviceConnection pings the configured identity, then kFallbackId1, then
 * kFallbackId2, and adopts and saves a fallback that answers. ProbeDeviceConnection wraps it and
 * turns the flags the dialog's handlers left behind (RetryRequested, CancelRequested,
 * InvalidReply) into a ProbeOutcome. The handlers end the probe by setting ProbeAttempt to
 * kProbeClosed through EndProbe. ScanModbusId pings identities upward from 2, pumping window
 * events between pings so that the scan's Cancel can clear ScanMode. Every ping first tells the
 * newest ProbeWatcher which identity it is about to try.
 */
#include "comm/ConnectionProbe.h"

#include <exception>
#include <utility>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/ConfigIni.h"
#include "comm/DeviceFiles.h"
#include "comm/ModbusFunctions.h"

namespace taleron {
namespace {

constexpr int kLookingForDeviceTextId = 4312;
// Top of a chain of watchers linked through previous_: a constructor pushes itself, and a
// destructor puts back the watcher that was newest when it was made.
ProbeWatcher* gWatcher = nullptr;  // the newest watcher

void ShowWarning(const std::string& text) { ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle); }

void Save(const ProbeServices& s) {
    s.SaveSettings();
}

}  // namespace

ProbeServices& ConnectionProbeServices() {
    static ProbeServices services;
    return services;
}

ProbeWatcher::ProbeWatcher(std::function<void(uint8_t identity)> trying)
    : trying_(std::move(trying)), previous_(gWatcher) {
    gWatcher = this;
}

ProbeWatcher::~ProbeWatcher() { gWatcher = previous_; }

std::string LookingForDeviceText(int identity) {
    return ResText(kLookingForDeviceTextId) + " " + std::to_string(identity) + "...";
}

std::string PingDevice(ModbusLink& link, uint8_t file, uint8_t identity) {
    try {
        // The watcher hears before the request goes out, so a window can show the identity through
        // the wait for the reply.
        if (gWatcher && gWatcher->trying_) gWatcher->trying_(identity);
        // Byte 2 is zero and byte 3 is the file; the other bytes stay zero.
        Frame request{identity, kFnReadFile, 0, file, 0, 0, 0, 0}, reply;
        // An answer counts as success only for kPingFile; an answered ping of any other file still
        // returns empty.
        if (link.ModbusTransaction(request, reply, kFrameGapBase, false) && file == kPingFile) return "Success";
    } catch (const std::exception& e) {
        // A thrown failure is shown and the ping counts as unanswered.
        ShowWarning(e.what());
    }
    return std::string();
}

bool CheckDeviceConnection(ModbusLink& link, const ProbeServices& services) {
    LinkState& st = link.State();
    st.ProbeAttempt = 0;
    // TrialModbusId is overwritten before attempt 1 uses it.
    st.TrialModbusId = kFallbackId2;
    st.DeviceAnswered = false;
    st.ScanMode = false;
    bool result = false;
    try {
        if (link.OpenCommPort()) link.AbortFlag() = false;
        st.ProbeMode = true;
        while (st.ProbeAttempt <= 2) {
            link.AbortFlag() = false;
            bool answered = false;
            // After an invalid reply the remaining identities count as silent.
            if (!st.InvalidReply) {
                // With a configured ID of 17, attempt 0 pings 17, attempt 1 pings 254 and attempt
                // 2 pings 1.
                const uint8_t identity = st.ProbeAttempt == 0 ? link.ModbusId() : st.TrialModbusId;
                answered = !PingDevice(link, kPingFile, identity).empty();
            }
            if (answered) {
                result = true;
                // Only a fallback that answers outside a scan is adopted here; a scan that found
                // the device has already stored and saved its identity.
                if ((st.ProbeAttempt == 1 || st.ProbeAttempt == 2) && !st.ScanMode) {
                    link.Settings().ModbusId = st.TrialModbusId;
                    Save(services);
                }
                st.DeviceAnswered = true;
                break;
            }
            // The dialog leaves kProbeClosed here (a scan cancelled during a
            // trial counts one past it), which ends the probe.
            if (st.ProbeAttempt >= kProbeClosed) break;
            // Picks the identity for the next attempt: 254 after attempt 0, 1 after attempt 1.
            if (st.ProbeAttempt == 0) st.TrialModbusId = kFallbackId1;
            else if (st.ProbeAttempt == 1) st.TrialModbusId = kFallbackId2;
            ++st.ProbeAttempt;
        }
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
    // These steps run even after an exception, so the port is always closed and the busy pointer
    // turned off.
    st.ProbeMode = false;
    st.ProbeAttempt = 0;
    link.CloseCommPort();
    services.SetBusyPointer(false);
    return result;
}

bool CheckDeviceConnection() { return CheckDeviceConnection(DeviceLink(), ConnectionProbeServices()); }

ProbeOutcome ProbeDeviceConnection(ModbusLink& link, const ProbeServices& services) {
    LinkState& st = link.State();
    // A stale invalid-reply flag would otherwise make every attempt count as silent without a
    // ping.
    st.InvalidReply = false;
    CheckDeviceConnection(link, services);
    st.ProbeMode = false;
    st.DeviceAnswered = false;
    // Retry is checked before Cancel, and each flag is cleared as it is consumed so that the next
    // operation starts clean.
    if (st.RetryRequested) {
        st.RetryRequested = false;
        return ProbeOutcome::StartAgain;
    }
    if (st.CancelRequested) {
        st.CancelRequested = false;
        return ProbeOutcome::End;
    }
    if (st.InvalidReply) {
        st.InvalidReply = false;
        return ProbeOutcome::End;
    }
    return ProbeOutcome::GoOn;
}

ProbeOutcome ProbeDeviceConnection() { return ProbeDeviceConnection(DeviceLink(), ConnectionProbeServices()); }

// ---- the communication-error dialog ---------------------------------------------

std::string CommFailureDialogText() {
    return "The communication with the device was unsuccessful because \r\n"
           "1. The communication cable may be faulty or not connected or \r\n"
           "2. The device may not be powered ON.\r\n"
           "\r\n"
           "Please verify the proper connection and try again. \r\n"
           "\r\n"
           "Please also verify the MODBUS ID settings. Press Scan Modbus ID \r\n"
           "to automatic scanning of ID (in case of Device Modbus ID is \r\n"
           "not matching with that which set at PC.)";
}

namespace {

// The probe and any scan are over; the next probe starts from the first attempt.
void EndProbe(LinkState& st) {
    st.ScanMode = false;
    st.ProbeMode = false;
    st.ProbeAttempt = kProbeClosed;
}

}  // namespace

CommErrorDialogLogic::CommErrorDialogLogic(ModbusLink& link, CommErrorView& view, const ProbeServices& services)
    : link_(link), view_(view), services_(services) {}

void CommErrorDialogLogic::Busy(bool on) {
    services_.SetBusyPointer(on);
}

void CommErrorDialogLogic::Load() {
    Busy(false);
    LinkState& st = link_.State();
    st.RetryRequested = false;
    st.CancelRequested = false;
    st.ScanMode = false;
}

void CommErrorDialogLogic::TryAgain_Click() {
    LinkState& st = link_.State();
    // ProbeDeviceConnection turns this flag into StartAgain.
    st.RetryRequested = true;
    st.ScanMode = false;
    st.CancelRequested = false;
    view_.CloseDialog();
}

void CommErrorDialogLogic::Cancel_Click() {
    LinkState& st = link_.State();
    EndProbe(st);
    // ProbeDeviceConnection turns this flag into End.
    st.CancelRequested = true;
    Busy(true);
    view_.CloseDialog();
}

void CommErrorDialogLogic::ScanModbusId_Click() {
    LinkState& st = link_.State();
    st.ScanMode = true;
    Busy(false);
    view_.ShowScanPanel();
    // The scan increments before it pings, so the first identity it tries is 2.
    st.TrialModbusId = kFallbackId2;
    ScanModbusId();
    view_.CloseDialog();
}

void CommErrorDialogLogic::ScanCancel_Click() {
    LinkState& st = link_.State();
    EndProbe(st);
    st.CancelRequested = true;
    // A trial waiting for its answer ends now, as it does for a Stop; left
    // to run out of probe mode it would try again and report the failure.
    link_.AbortFlag() = true;
    view_.CloseDialog();
}

void CommErrorDialogLogic::Closed() { EndProbe(link_.State()); }

void CommErrorDialogLogic::StepScanProgress() {
    // Adds one, held at kScanProgressMaximum. If the bar reaches the maximum while no device has
    // answered, it wraps to 1: 254 becomes 255, then 1.
    progress_ = progress_ + 1 > kScanProgressMaximum ? kScanProgressMaximum : progress_ + 1;
    if (progress_ == kScanProgressMaximum && !link_.State().DeviceAnswered) progress_ = 1;
    view_.SetScanProgress(progress_);
}

void CommErrorDialogLogic::ScanModbusId() {
    LinkState& st = link_.State();
    Busy(true);
    try {
        bool found = false;
        // The trials are counted in ProbeAttempt from wherever the probe left it, and the count
        // never passes 250.
        for (; st.ProbeAttempt <= 250; ++st.ProbeAttempt) {
            link_.AbortFlag() = false;
            view_.PumpEvents();
            if (!st.ScanMode) break;  // the scan panel's Cancel
            ++st.TrialModbusId;
            StepScanProgress();
            st.DeviceAnswered = false;
            view_.ShowTrialId(st.TrialModbusId);
            // Ends the scan once the identity passes 247, after 248 has been shown.
            if (st.TrialModbusId > kLastScanId) break;
            if (!PingDevice(link_, kPingFile, st.TrialModbusId).empty()) {
                st.DeviceAnswered = true;
                found = true;
                break;
            }
        }
        // A found identity fills the bar, is reported, then becomes the link's Modbus ID and is
        // saved.
        if (found) {
            progress_ = kScanProgressMaximum;
            view_.SetScanProgress(progress_);
            ShowMessage("ModBus ID modified\r\nDevice ModBus ID =" + std::to_string(st.TrialModbusId),
                        MsgButtons::OK, MsgIcon::Information, kAppTitle);
            link_.Settings().ModbusId = st.TrialModbusId;
            Save(services_);
        }
        Busy(false);
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        // After a failure the bar goes back to empty.
        progress_ = 0;
        view_.SetScanProgress(progress_);
        Busy(false);
    }
}

}  // namespace taleron
