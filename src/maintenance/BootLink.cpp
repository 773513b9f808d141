/*
 * Runs the firmware update's send-and-wait exchanges over a serial port, clock, settings and state
 * it is handed, with its two timers kept as due times in milliseconds on the LinkClock. A
 * transaction appends the CRC, sends, then spins PumpEvents, which waits until the earliest due
 * time and then runs the frame-gap handler or the reply timeout. The receive notification restarts
 * the gap timer on each arrival. A reply reaches the waiting code only through LinkState (RxFrame,
 * RxFrameReady) and the shared abort flag, which the timeout and the retry limit raise. The
 * progress helpers keep a counter and report it through ProgressChanged.
 */
#include "maintenance/BootLink.h"

#include <exception>

#include "base/Messages.h"

namespace taleron {
namespace {

// The notification reacts only once at least two bytes wait, the least that MBTimer_Timer takes as
// a reply.
constexpr int kReceiveThreshold = 2;

void ShowWarning(const std::string& text) { ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle); }

}  // namespace

Frame BootCommandFrame(uint8_t command) { return Frame{command, 0, 0, 0, 0, 0}; }

BootLink::BootLink(SerialPort& port, LinkClock& clock, CommSettings& settings, LinkState& state, bool& abortFlag)
    : port_(&port), clock_(&clock), settings_(&settings), state_(&state), abort_(&abortFlag) {
    // The callback captures this, so the destructor clears it. While receiveThreshold_ is 0, as
    // before opening or after closing, arrivals are ignored.
    port_->DataArrived = [this] {
        // The receive notification fires once the threshold of bytes waits.
        if (receiveThreshold_ > 0 && port_->BytesAvailable() >= static_cast<std::size_t>(receiveThreshold_))
            Comm1_OnComm();
    };
}

BootLink::~BootLink() { port_->DataArrived = nullptr; }

bool BootLink::OpenUpdatePort() {
    SerialLineSettings line;
    line.SettingsText = "9600,n,8,1";
    // On failure the threshold is not set, so an unopened port raises no receive notifications.
    if (!OpenSerialLine(*port_, SerialPortNumber(settings_->CommPortNo), line)) return false;
    receiveThreshold_ = kReceiveThreshold;
    return true;
}

void BootLink::CloseUpdatePort() {
    if (port_->IsOpen()) port_->Close();
    // A threshold of 0 silences the receive notification, and dropping both timers keeps
    // PumpEvents from firing them against a closed port.
    receiveThreshold_ = 0;
    replyTimerOn_ = false;
    gapTimerOn_ = false;
}

uint8_t BootLink::CheckBootResponse(const Frame& reply) const {
    const uint8_t s = VerifyCrc16(reply);
    if (s != kBootOk) return s;
    // CRC results are passed on as they are. A valid boot reply is refused only for bit 7 of its
    // first byte: a first byte of 0x8E gives kBootErrorBit, while 0x0E gives kBootOk.
    return (reply[0] & 0x80) ? kBootErrorBit : kBootOk;
}

uint8_t BootLink::CheckAppResponse(const Frame& reply) const {
    const uint8_t s = VerifyCrc16(reply);
    if (s != kBootOk) return s;
    // An application reply must begin with the configured slave address before its function byte
    // is looked at.
    if (reply[0] != settings_->ModbusId) return kBootWrongSlave;
    return (reply[1] & 0x80) ? kBootErrorBit : kBootOk;
}

void BootLink::StartUpdateReplyTimer(int ms) {
    // A running timer keeps its old due time, which is why SendBootFrame stops it first to get a
    // full 5000 ms from each send.
    if (replyTimerOn_) return;
    replyTimerOn_ = true;
    replyDue_ = clock_->NowMs() + ms;
}

uint8_t BootLink::SendBootFrame(const Frame& frame) {
    // Input is thrown away before the frame goes out, never after: the reply
    // may begin as soon as the frame is written.
    port_->ReadAll();
    port_->ClearBuffers();
    std::string error;
    if (!port_->Write(frame, error)) {
        ShowWarning(error.empty() ? "The frame could not be sent." : error);
        return kBootFailed;
    }
    StopUpdateReplyTimer();
    StartUpdateReplyTimer(kBootReplyTimeoutMs);
    return kBootOk;
}

void BootLink::Comm1_OnComm() {
    if (port_->BytesAvailable() == 0) return;
    // Restarted by every arrival: fires only after a whole gap of silence.
    gapTimerOn_ = true;
    // Example: with the 80 ms gap and bytes arriving at 0 and 30 ms, the frame is read at 110 ms.
    gapDue_ = clock_->NowMs() + gapInterval_;
}

void BootLink::MBTimer_Timer() {
    gapTimerOn_ = false;
    if (!port_->IsOpen()) return;
    // Only bytes read now make a new frame; an earlier frame is never handed
    // out again as the reply to this send.
    if (port_->BytesAvailable() == 0) return;
    // The read replaces RxFrame. A single byte is consumed without marking a reply, so the wait
    // goes on until more arrive or the reply timeout fires.
    state_->RxFrame = port_->ReadAll();
    if (state_->RxFrame.size() >= 2) {
        state_->RxFrameReady = true;
        StopUpdateReplyTimer();
    }
}

void BootLink::tmrTimeOut_Timer() {
    // One warning per timed-out wait: the timer stops here.
    StopUpdateReplyTimer();
    *abort_ = true;
    // The raised abort flag makes WaitBootResponse return kBootAborted, and RunTransaction then
    // returns false without another send.
    if (blnShowCommFailure == -1) ShowWarning(kCommFailureText);
}

void BootLink::PumpEvents() {
    // Waits until the earlier of the running timers, or with no deadline when neither runs.
    int64_t due = LinkClock::kNoDeadline;
    if (replyTimerOn_ && replyDue_ < due) due = replyDue_;
    if (gapTimerOn_ && gapDue_ < due) due = gapDue_;
    clock_->WaitForEvents(due);
    // A Stop handled inside the wait ends it; the timers have nothing to add.
    if (*abort_) return;
    const int64_t now = clock_->NowMs();
    // The gap handler runs first. When a reply completes just as the timeout falls due, the
    // handler stops the reply timer and the timeout does not fire.
    if (gapTimerOn_ && now >= gapDue_) MBTimer_Timer();
    if (replyTimerOn_ && now >= replyDue_) tmrTimeOut_Timer();
}

uint8_t BootLink::WaitBootResponse(Frame& reply) {
    state_->RxFrameReady = false;
    state_->RxFrame.clear();
    while (!state_->RxFrameReady) {
        PumpEvents();
        if (*abort_) return kBootAborted;
    }
    state_->RxFrameReady = false;
    // A reply of more than 256 bytes is refused outright. One under two bytes is reported as
    // kBootNoData.
    if (state_->RxFrame.size() > static_cast<std::size_t>(kBootMaxReply)) {
        ShowWarning("Overflow");
        return kBootFailed;
    }
    if (state_->RxFrame.size() < 2) return kBootNoData;
    reply = state_->RxFrame;
    return kBootOk;
}

bool BootLink::BootTransaction(Frame& frame, Frame& reply, bool bootFrame) {
    // A handler running inside the wait cannot start a second exchange.
    if (busy_) return false;
    busy_ = true;
    bool result = false;
    try {
        result = RunTransaction(frame, reply, bootFrame);
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        result = false;
    }
    // The reply timer is stopped on every way out, including after an exception, so no timeout
    // fires once the exchange is over.
    StopUpdateReplyTimer();
    busy_ = false;
    return result;
}

bool BootLink::RunTransaction(Frame& frame, Frame& reply, bool bootFrame) {
    // The abort flag is cleared just after the CRC goes on, so an earlier timeout does not end
    // this exchange.
    if (frame.size() < 3) return false;
    AppendCrc16(frame);
    *abort_ = false;
    int attempts = 0;
    if (!port_->IsOpen()) return false;
    for (;;) {
        // A send that fails to write counts as an attempt with no pause. A reply that fails its
        // check is followed by a 50 ms pause and a new send.
        if (SendBootFrame(frame) == kBootOk) {
            const uint8_t w = WaitBootResponse(reply);
            StopUpdateReplyTimer();
            if (w == kBootAborted) return false;
            if (w == kBootOk) {
                const uint8_t c = bootFrame ? CheckBootResponse(reply) : CheckAppResponse(reply);
                if (c == kBootOk) return true;
            }
            clock_->Sleep(kBootRetryPauseMs);
        }
        // Raising the abort flag after the fourth failed send also stops the chunk retry loops in
        // FirmwareUpdater, which check it.
        if (++attempts > 3) {
            *abort_ = true;
            return false;
        }
        if (*abort_) return false;
    }
}

bool BootLink::BootConnect() {
    Frame f = BootCommandFrame(14), reply;
    SetFrameGap(kBootGapMs);
    return BootTransaction(f, reply, true);
}

bool BootLink::BootErase(uint8_t e) {
    Frame f = BootCommandFrame(e), reply;
    // With a 2000 ms gap, a reply only counts as complete after two seconds of silence.
    SetFrameGap(kEraseGapMs);
    return BootTransaction(f, reply, true);
}

void BootLink::InitUpdateProgress() {
    progress_ = 1;
    if (ProgressChanged) ProgressChanged(progress_, kProgressMax);
}

void BootLink::StepUpdateProgress() {
    // The counter stops at 512, so any further steps leave the bar full.
    if (progress_ < kProgressMax) ++progress_;
    if (ProgressChanged) ProgressChanged(progress_, kProgressMax);
}

void BootLink::FillUpdateProgress() {
    progress_ = kProgressMax;
    if (ProgressChanged) ProgressChanged(progress_, kProgressMax);
}

}  // namespace taleron
