// The firmware update's own serial link. The update talks to the device over a
// port of its own at 9600 baud, 8 data bits, no parity, 1 stop bit. Two kinds
// of frame go out: application frames to the running firmware (Modbus RTU,
// beginning with the slave address) and boot frames to the boot loader (no
// address, a command byte first); both end with the Modbus CRC-16.
//
// A transaction sends a frame, waits for the reply (its end is found by line
// silence, the frame gap), checks it and sends again after a wrong reply, four
// sends at most. Silence ends a transaction at once through the reply timeout.
// The timers and the receive notification run inside the wait's event pump and
// talk to it only through LinkState and the abort flag, as the window's timers
// did.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "comm/CommSettings.h"
#include "comm/ModbusLink.h"
#include "comm/SerialPort.h"

namespace taleron {

// Result codes of the link's steps.
enum BootStatus : uint8_t {
    kBootOk = 0,
    kBootFailed = 1,      // unexpected failure, its description already shown
    kBootAborted = 2,     // the abort flag was raised while waiting
    kBootWrongSlave = 4,  // an application reply from another slave address
    kBootErrorBit = 5,    // bit 7 of byte 0 (boot) or byte 1 (application)
    kBootCrcError = 6,
    kBootShortReply = 7,  // fewer than 4 bytes
    kBootNoData = 8,
};

inline constexpr int kBootGapMs = 80;
inline constexpr int kEraseGapMs = 2000;
inline constexpr int kBootReplyTimeoutMs = 5000;
inline constexpr int kBootRetryPauseMs = 50;
inline constexpr int kBootMaxReply = 256;

class BootLink {
public:
    BootLink(SerialPort& port, LinkClock& clock, CommSettings& settings, LinkState& state, bool& abortFlag);
    ~BootLink();
    BootLink(const BootLink&) = delete;
    BootLink& operator=(const BootLink&) = delete;

    // Opens the port on the COM number of CommPortNo (USB bridge bit removed)
    // at 9600 8N1; a failure shows its description (warning icon).
    bool OpenUpdatePort();
    void CloseUpdatePort();
    bool IsUpdatePortOpen() const { return port_->IsOpen(); }

    // One exchange: puts the CRC on frame, sends it and waits for a reply that
    // passes the boot (bootFrame) or the application check. reply receives
    // each complete reply; it keeps its contents when none came.
    bool BootTransaction(Frame& frame, Frame& reply, bool bootFrame);

    static void AppendCrc16(Frame& frame) { AppendFrameCrc(frame); }
    // kBootShortReply, kBootCrcError or kBootOk; the reply is not changed.
    static uint8_t VerifyCrc16(const Frame& reply) { return CheckFrameCrc(reply); }
    uint8_t CheckBootResponse(const Frame& reply) const;
    uint8_t CheckAppResponse(const Frame& reply) const;

    uint8_t SendBootFrame(const Frame& frame);
    uint8_t WaitBootResponse(Frame& reply);
    void SetFrameGap(int ms) { gapInterval_ = ms; }
    int FrameGap() const { return gapInterval_; }
    void StartUpdateReplyTimer(int ms);
    void StopUpdateReplyTimer() { replyTimerOn_ = false; }
    void ClearUpdateInput() { port_->ClearBuffers(); }

    // The receive notification, the frame-gap timer and the reply timeout.
    void Comm1_OnComm();
    void MBTimer_Timer();
    void tmrTimeOut_Timer();

    // Boot command 14; answered validly or not.
    bool BootConnect();
    // Boot command [e][0][0][0] with a 2000 ms frame gap.
    bool BootErase(uint8_t e);

    // The progress bar of the update window (minimum 1, maximum 512).
    void InitUpdateProgress();
    void StepUpdateProgress();
    void FillUpdateProgress();
    int ProgressValue() const { return progress_; }
    static constexpr int kProgressMax = 512;
    std::function<void(int value, int maximum)> ProgressChanged;

    // -1 lets the reply timeout show the communication-failure warning; 0
    // keeps it silent while the update addresses a device that may not answer.
    int16_t blnShowCommFailure = -1;

    uint8_t ModbusId() const { return settings_->ModbusId; }
    bool& AbortFlag() { return *abort_; }
    LinkClock& Clock() { return *clock_; }

private:
    bool RunTransaction(Frame& frame, Frame& reply, bool bootFrame);
    void PumpEvents();

    SerialPort* port_;
    LinkClock* clock_;
    CommSettings* settings_;
    LinkState* state_;
    bool* abort_;

    int receiveThreshold_ = 0;
    bool replyTimerOn_ = false;
    int64_t replyDue_ = 0;
    bool gapTimerOn_ = false;
    int gapInterval_ = kBootGapMs;
    int64_t gapDue_ = 0;
    bool busy_ = false;
    int progress_ = 1;
};

// A boot command of four bytes and room for the CRC.
Frame BootCommandFrame(uint8_t command);

}  // namespace taleron
