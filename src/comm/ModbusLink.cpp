#include "comm/ModbusLink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "base/Messages.h"

namespace taleron {
namespace {

// The tables of the table-driven CRC-16/MODBUS (reflected polynomial 0xA001):
// entry i of the low-byte table is the low byte of the CRC register after
// shifting i through it, the high-byte table holds the high byte.
constexpr std::array<uint8_t, 256> BuildCrcTable(bool highTable) {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
        t[i] = highTable ? static_cast<uint8_t>(c & 0xFF) : static_cast<uint8_t>(c >> 8);
    }
    return t;
}

constexpr int kMaxFrame = 256;
constexpr int kReplyTimeoutMs = 3000;
constexpr int kScanReplyTimeoutMs = 250;
constexpr int kRetryPauseMs = 50;
// After a failed attempt the line must stay quiet this much longer than a
// frame end before the request goes out again: long enough for the rest of a
// reply split by a pause, or of a babbling device, to be over.
constexpr int kRetryQuietMs = 250;
constexpr int kReceiveThreshold = 5;

void ShowWarning(const std::string& text) {
    ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
}

// Until start-up installs the real serial port: every open fails.
class NoSerialPort : public SerialPort {
public:
    bool Open(int, const SerialLineSettings&, std::string& error) override {
        error = "No serial port support is installed.";
        return false;
    }
    void Close() override {}
    bool IsOpen() const override { return false; }
    void ClearBuffers() override {}
    bool Write(const Frame&, std::string& error) override {
        error = "The serial port is not open.";
        return false;
    }
    std::size_t BytesAvailable() const override { return 0; }
    Frame ReadAll() override { return {}; }
};

class SystemClock : public LinkClock {
public:
    int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void WaitForEvents(int64_t deadlineMs) override {
        int64_t wait = deadlineMs == kNoDeadline ? 10 : deadlineMs - NowMs();
        if (wait > 0) Sleep(static_cast<int>(wait > 1000 ? 1000 : wait));
    }
};

}  // namespace

const std::array<uint8_t, 256> CrcTableHi = BuildCrcTable(true);
const std::array<uint8_t, 256> CrcTableLo = BuildCrcTable(false);

const char* const kCommFailureText =
    "The communication with the device was unsuccessful because the communication cable may be "
    "faulty or not connected or the device may not be powered ON.\r\n\r\n"
    "Please verify the proper connection and try again. \r\n\r\n"
    "Please also verify the MODBUS ID settings.";

LinkState& Link() {
    static LinkState state;
    return state;
}

namespace {

void FrameCrc(const Frame& frame, uint8_t& low, uint8_t& high) {
    low = 0xFF;
    high = 0xFF;
    for (std::size_t i = 0; i + 2 < frame.size(); ++i) {
        uint8_t index = static_cast<uint8_t>(low ^ frame[i]);
        low = static_cast<uint8_t>(CrcTableHi[index] ^ high);
        high = CrcTableLo[index];
    }
}

}  // namespace

void AppendFrameCrc(Frame& frame) {
    if (frame.size() < 3) return;
    uint8_t low, high;
    FrameCrc(frame, low, high);
    frame[frame.size() - 2] = low;
    frame[frame.size() - 1] = high;
}

uint8_t CheckFrameCrc(const Frame& frame) {
    if (frame.size() < 4) return kLinkShortReply;
    uint8_t low, high;
    FrameCrc(frame, low, high);
    return frame[frame.size() - 2] == low && frame[frame.size() - 1] == high ? kLinkOk : kLinkCrcError;
}

uint8_t CheckReply(const Frame& reply, const Frame& request) {
    uint8_t s = CheckFrameCrc(reply);
    if (s != kLinkOk) return s;
    if (request.empty() || reply[0] != request[0]) return kLinkWrongSlave;
    if (reply[1] & 0x80) return kLinkException;
    return kLinkOk;
}

ReplyFault ReplyOfSameFunction(const Frame& reply, const Frame& request) {
    return reply.size() >= 2 && request.size() >= 2 && reply[1] == request[1] ? ReplyFault::None
                                                                               : ReplyFault::WrongReply;
}

// ---- the link ---------------------------------------------------------------

ModbusLink::ModbusLink(SerialPort& port, LinkClock& clock, CommSettings& settings, LinkState& state,
                       bool& abortFlag)
    : port_(&port), clock_(&clock), settings_(&settings), state_(&state), abort_(&abortFlag) {
    Attach();
}

ModbusLink::~ModbusLink() { port_->DataArrived = nullptr; }

void ModbusLink::Rebind(SerialPort& port, LinkClock& clock) {
    port_->DataArrived = nullptr;
    port_ = &port;
    clock_ = &clock;
    lastRxAt_ = kLongAgo;  // a time of the clock before is none of this one's
    Attach();
}

void ModbusLink::Attach() {
    port_->DataArrived = [this] {
        lastRxAt_ = clock_->NowMs();
        // The receive notification: raised only once enough bytes are buffered.
        if (receiveThreshold_ > 0 && port_->BytesAvailable() >= static_cast<std::size_t>(receiveThreshold_))
            Comm1_OnComm();
    };
}

bool OpenSerialLine(SerialPort& port, int portNo, const SerialLineSettings& line) {
    if (port.IsOpen()) port.Close();
    std::string error;
    if (portNo == 0) {
        error = "Invalid Port Number";
    } else if (port.Open(portNo, line, error)) {
        port.ClearBuffers();
        return true;
    }
    ShowWarning(error.empty() ? "The serial port could not be opened." : error);
    return false;
}

int SerialPortNumber(int16_t commPortNo) {
    const int portNo = static_cast<uint16_t>(commPortNo) & 0x7FFF;
    return portNo == 0x7FFF ? 0 : portNo;
}

bool ModbusLink::OpenCommPort() {
    if (!OpenSerialLine(*port_, SerialPortNumber(settings_->CommPortNo), settings_->Applied)) return false;
    receiveThreshold_ = kReceiveThreshold;
    return true;
}

void ModbusLink::CloseCommPort() {
    if (port_->IsOpen()) port_->Close();
    receiveThreshold_ = 0;
}

void ModbusLink::SetFrameGapTimer(int base) {
    const long baud = std::strtol(settings_->BaudText.c_str(), nullptr, 10);
    // A missing or broken baud text counts as 9600 rather than dividing by zero.
    if (baud >= 9600 || baud <= 0)
        gapInterval_ = base;
    else
        gapInterval_ = static_cast<int>(std::nearbyint(9600.0 / static_cast<double>(baud) * base));
}

void ModbusLink::StartReplyTimer(int ms) {
    if (!replyTimerOn_) {
        replyInterval_ = ms;
        replyTimerOn_ = true;
        replyDue_ = clock_->NowMs() + ms;
    }
    state_->ReplyTimedOut = false;
}

void ModbusLink::StopReplyTimer() { replyTimerOn_ = false; }

void ModbusLink::tmrTimeOut_Timer() {
    StopReplyTimer();
    state_->ReplyTimedOut = true;
}

void ModbusLink::Comm1_OnComm() {
    if (port_->BytesAvailable() == 0) return;
    StopReplyTimer();
    gapTimerOn_ = true;
    gapDue_ = clock_->NowMs() + gapInterval_;
    // More than a frame can hold: no need to wait for the end of it.
    if (port_->BytesAvailable() > static_cast<std::size_t>(kMaxFrame)) MBTimer_Timer();
}

void ModbusLink::MBTimer_Timer() {
    gapTimerOn_ = false;
    if (!port_->IsOpen()) return;
    bool took = false;
    if (port_->BytesAvailable() > 0) {
        state_->RxFrame = port_->ReadAll();
        took = true;
    }
    // Only bytes that arrived for this request make a frame; an earlier frame
    // is never handed out a second time as a new reply.
    if (took && state_->RxFrame.size() >= 2) state_->RxFrameReady = true;
}

void ModbusLink::PumpEvents() {
    int64_t due = LinkClock::kNoDeadline;
    if (replyTimerOn_ && replyDue_ < due) due = replyDue_;
    if (gapTimerOn_ && gapDue_ < due) due = gapDue_;
    clock_->WaitForEvents(due);
    const int64_t now = clock_->NowMs();
    if (replyTimerOn_ && now >= replyDue_) tmrTimeOut_Timer();
    if (gapTimerOn_ && now >= gapDue_) MBTimer_Timer();
}

uint8_t ModbusLink::SendRequest(const Frame& request) {
    state_->TxFrame = request;
    // The port is reopened for every send, which also drops stale input.
    CloseCommPort();
    OpenCommPort();
    if (port_->IsOpen()) {
        // Input is thrown away before the request goes out, never after:
        // a quick device may already be answering once it is written.
        port_->ReadAll();
        port_->ClearBuffers();
        gapTimerOn_ = false;
        std::string error;
        if (!port_->Write(state_->TxFrame, error)) {
            ShowWarning(error.empty() ? "The request could not be sent." : error);
            return kLinkFailed;
        }
    }
    StopReplyTimer();
    StartReplyTimer(state_->ProbeMode && state_->ScanMode ? kScanReplyTimeoutMs : kReplyTimeoutMs);
    return kLinkOk;
}

uint8_t ModbusLink::TakeRxFrame(Frame& reply) {
    const Frame& rx = state_->RxFrame;
    // Too long for a frame: a damaged reply, failed like any other.
    if (rx.size() > static_cast<std::size_t>(kMaxFrame)) return kLinkOverflow;
    if (rx.size() <= 1) return kLinkNoData;
    reply = rx;
    return kLinkOk;
}

uint8_t ModbusLink::WaitForReply(Frame& reply) {
    state_->RxFrameReady = false;
    for (;;) {
        if (state_->RxFrameReady) {
            state_->RxFrameReady = false;
            return TakeRxFrame(reply);
        }
        PumpEvents();
        if (*abort_) return kLinkAborted;
        if (state_->ReplyTimedOut) return kLinkTimeout;
    }
}

void ModbusLink::Pause(int ms) {
    const int64_t until = clock_->NowMs() + ms;
    while (clock_->NowMs() < until) clock_->WaitForEvents(until);
}

uint8_t ModbusLink::AwaitLineSilence(int quietMs) {
    // A line that keeps talking is given as long as a reply would be.
    const int64_t giveUp =
        clock_->NowMs() + (state_->ProbeMode && state_->ScanMode ? kScanReplyTimeoutMs : kReplyTimeoutMs);
    for (;;) {
        if (port_->BytesAvailable() > 0) {
            port_->ReadAll();
            lastRxAt_ = clock_->NowMs();
        }
        const int64_t now = clock_->NowMs();
        const int64_t quietAt = lastRxAt_ + quietMs;
        if (now >= quietAt) {
            // Quiet long enough: let in what has arrived meanwhile, without waiting.
            clock_->WaitForEvents(now);
            if (port_->BytesAvailable() == 0) return kLinkOk;
            continue;
        }
        if (now >= giveUp) return kLinkNeverSilent;
        clock_->WaitForEvents(std::min(quietAt, giveUp));
        if (*abort_) return kLinkAborted;
    }
}

bool ModbusLink::ModbusTransaction(Frame& request, Frame& reply, int gapBase, bool markRetriedBlocks,
                                   const ReplyCheck& check) {
    // One transaction at a time: a handler that runs inside the wait's event
    // pump cannot start a second one over the same port and timers.
    if (busy_) return false;
    busy_ = true;
    bool result = false;
    try {
        result = RunTransaction(request, reply, gapBase, markRetriedBlocks, check);
    } catch (...) {
        result = false;
    }
    busy_ = false;
    return result;
}

bool ModbusLink::RunTransaction(Frame& request, Frame& reply, int gapBase, bool markRetriedBlocks,
                                const ReplyCheck& check) {
    LinkState& st = *state_;
    int attempt = 0;
    *abort_ = false;
    st.InvalidReply = false;
    NoteReplyFault(st, ReplyFault::None);
    SetFrameGapTimer(gapBase);
    if (!port_->IsOpen()) return false;
    if (request.size() < 3) return false;
    // A Stop outside the probe ends the transaction at once, wherever the
    // link was waiting, and closes the comm error dialog.
    auto stopped = [this] {
        CloseCommErrorDialog();
        return false;
    };

    for (;;) {
        // Something came back, but not the answer asked for: damaged, too
        // long, from another slave, refused by the request's own check, or a
        // line that never fell silent.
        bool invalid = false;
        bool sent = false;
        const uint8_t quiet = AwaitLineSilence(attempt == 0 ? gapInterval_ : gapInterval_ + kRetryQuietMs);
        // Also a Stop taken in the wait's last look at the line: the request stays unsent.
        if ((quiet == kLinkAborted || *abort_) && !st.ProbeMode) return stopped();
        if (quiet == kLinkNeverSilent) {
            NoteReplyFault(st, ReplyFault::NeverSilent);
            invalid = true;
        } else if (quiet == kLinkOk) {
            AppendFrameCrc(request);
            sent = SendRequest(request) == kLinkOk;
        }
        if (sent) {
            const uint8_t s = WaitForReply(reply);
            if (s == kLinkAborted && !st.ProbeMode) return stopped();
            if (s == kLinkOverflow) {
                NoteReplyFault(st, ReplyFault::Overflow);
                invalid = true;
            }
            if (s == kLinkOk) {
                uint8_t c = CheckReply(reply, request);
                // An exception to a request sent again may itself say that the
                // first attempt moved the device on: the request's check decides.
                if (c == kLinkException && attempt > 0 && check && !st.ProbeMode &&
                    check(reply, request) == ReplyFault::ReadPositionLost) {
                    NoteReplyFault(st, ReplyFault::ReadPositionLost);
                    return false;
                }
                if (c == kLinkOk && check && !st.ProbeMode) {
                    const ReplyFault fault = check(reply, request);
                    if (fault != ReplyFault::None) {
                        NoteReplyFault(st, fault);
                        if (fault == ReplyFault::ReadPositionLost) return false;
                        c = kLinkNotAsked;
                    }
                }
                if (c == kLinkOk) {
                    NoteReplyFault(st, ReplyFault::None);
                    return true;
                }
                if (!st.ProbeMode) {
                    invalid = true;
                } else if (reply.size() >= 2 && reply[0] == request[0] && reply[1] == request[1]) {
                    st.DeviceAnswered = true;
                } else {
                    ShowMessage(kInvalidReplyText, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
                    st.InvalidReply = true;
                    return false;
                }
            }
        }
        if (invalid && !st.ProbeMode && attempt == 2) {
            ShowMessage(kInvalidReplyText, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
            st.InvalidReply = true;
            return false;
        }
        // A send that failed is not paused after.
        if ((sent || invalid) && !st.ProbeMode && !st.ScanMode) clock_->Sleep(kRetryPauseMs);
        attempt += st.ProbeMode && st.ScanMode ? 3 : 1;
        if (attempt > 2) break;
        if (*abort_ && !st.ProbeMode) return false;
        if (markRetriedBlocks && request[2] == 1) request[2] = 2;
    }

    // Every attempt used.
    StopReplyTimer();
    if (!st.ProbeMode) {
        st.InvalidReply = true;
        ShowWarning(kCommFailureText);
    } else if (st.ProbeAttempt > 1 && !st.ScanMode && !st.DeviceAnswered) {
        // The attempts are over, so the port and the timers are free for the
        // Modbus ID scan that the dialog may run.
        if (ShowCommErrorDialog) {
            busy_ = false;
            ShowCommErrorDialog();
            busy_ = true;
        }
    }
    if (st.DeviceAnswered) return true;
    *abort_ = true;
    return false;
}

// ---- the program-wide link ----------------------------------------------------

namespace {

NoSerialPort& FallbackPort() {
    static NoSerialPort port;
    return port;
}

SystemClock& FallbackClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace

ModbusLink& DeviceLink() {
    // Never destroyed: the port it is bound to may be gone before it at exit.
    static ModbusLink* link = new ModbusLink(FallbackPort(), FallbackClock(), Comm(), Link(), Link().AbortFlag);
    return *link;
}

void InstallDeviceLink(SerialPort* port, LinkClock* clock) {
    DeviceLink().Rebind(port ? *port : FallbackPort(), clock ? *clock : static_cast<LinkClock&>(FallbackClock()));
}

bool OpenCommPort() { return DeviceLink().OpenCommPort(); }
void CloseCommPort() { DeviceLink().CloseCommPort(); }
bool ModbusTransaction(Frame& request, Frame& reply, int gapBase, bool markRetriedBlocks, const ReplyCheck& check) {
    return DeviceLink().ModbusTransaction(request, reply, gapBase, markRetriedBlocks, check);
}

}  // namespace taleron
