// The Modbus RTU master through which every request to the device passes. It
// opens and closes the serial port, puts the CRC-16 on a request, writes it,
// waits for the reply, finds the end of the reply by line silence, checks the
// reply and repeats the exchange up to three times. A transaction that fails
// shows its message here (unless the user's own Stop ended it), so callers
// only have to stop.
//
// The reply timer, the frame-end timer and the receive notification are kept
// inside the link and run between the event pumps of the wait, as the window
// timers did; they talk to the wait only through LinkState.
//
// Before every attempt the link throws away what is left on the line and
// waits until the line has been quiet, so the tail of a damaged or late reply
// cannot merge with the next answer. A request may bring its own check of the
// reply; a reply it refuses counts as a failed attempt like a damaged one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>

#include "base/Hook.h"

#include "comm/CommSettings.h"
#include "comm/ReplyFault.h"
#include "comm/SerialPort.h"

namespace taleron {

// Status of one step of a transaction.
enum LinkStatus : uint8_t {
    kLinkOk = 0,
    kLinkFailed = 1,       // unexpected failure, its description already shown
    kLinkAborted = 2,      // AbortFlag was set during the wait
    kLinkWrongSlave = 4,   // the reply's address differs from the request's
    kLinkException = 5,    // bit 7 of the reply's function code is set
    kLinkCrcError = 6,
    kLinkShortReply = 7,   // fewer than 4 bytes
    kLinkNoData = 8,       // the received frame holds one byte only
    kLinkTimeout = 9,
    kLinkOverflow = 10,    // a frame longer than 256 bytes
    kLinkNotAsked = 11,    // the request's own check refused the reply
    kLinkNeverSilent = 12, // the line did not fall silent before the request
};

// Flags and buffers of the link, the connection probe and the Modbus ID scan.
struct LinkState {
    // Stops the running device operation or simulation: a wait of the link
    // ends with kLinkAborted. The Stop commands of every window set it.
    bool AbortFlag = false;
    bool ReplyTimedOut = false;
    Frame RxFrame;              // the last frame taken from the port
    bool RxFrameReady = false;  // a new frame waits in RxFrame
    Frame TxFrame;              // copy of the request being sent
    bool ProbeMode = false;
    bool ScanMode = false;
    uint8_t ProbeAttempt = 0;
    uint8_t TrialModbusId = 0;
    bool DeviceAnswered = false;
    bool RetryRequested = false;
    bool CancelRequested = false;
    bool InvalidReply = false;
    // What the device last answered wrongly: cleared by every transaction on
    // entry and on success, noted by a refused reply and by the routines that
    // find a device file other than its record.
    ReplyFault Fault = ReplyFault::None;
    int FaultValue = 0;
};

// A request's own check of a reply that passed the link's checks: None takes
// it; any other fault makes the attempt a failed one, and ReadPositionLost
// ends the transaction at once, without a message. An exception reply to a
// repeated attempt is shown to the check too; only ReadPositionLost is taken
// from it, otherwise it stays an exception reply.
using ReplyCheck = std::function<ReplyFault(const Frame& reply, const Frame& request)>;

// The plainest check: the reply answers the request's function.
ReplyFault ReplyOfSameFunction(const Frame& reply, const Frame& request);

LinkState& Link();

// The two 256-entry tables of the table-driven CRC-16/MODBUS; the firmware
// update computes its CRC with them too.
extern const std::array<uint8_t, 256> CrcTableHi;
extern const std::array<uint8_t, 256> CrcTableLo;

// Stores the CRC of bytes 0..n-3 in the last two bytes, low byte first.
// Frames shorter than 3 bytes are left alone.
void AppendFrameCrc(Frame& frame);
// kLinkShortReply below 4 bytes, kLinkCrcError when the last two bytes are not
// the CRC of the others, else kLinkOk.
uint8_t CheckFrameCrc(const Frame& frame);
// CRC, then kLinkWrongSlave when the address differs from the request's, then
// kLinkException when bit 7 of the function code is set.
uint8_t CheckReply(const Frame& reply, const Frame& request);

inline constexpr const char* kInvalidReplyText = "Invalid reponse from device.";
// The message shown when every attempt of a transaction went unanswered.
extern const char* const kCommFailureText;

class ModbusLink {
public:
    ModbusLink(SerialPort& port, LinkClock& clock, CommSettings& settings, LinkState& state,
               bool& abortFlag);
    ~ModbusLink();
    ModbusLink(const ModbusLink&) = delete;
    ModbusLink& operator=(const ModbusLink&) = delete;

    // Puts another port and clock under the link (start-up installs the real ones).
    void Rebind(SerialPort& port, LinkClock& clock);

    // Closes the port if open and opens the configured port (CommPortNo less
    // the USB bridge bit). A failure shows its description (warning icon).
    bool OpenCommPort();
    void CloseCommPort();

    // Sends request (CRC filled in here) and waits for a valid reply, up to
    // three attempts; reply gets the received frame, CRC included. gapBase is
    // the frame-end silence at 9600 baud in milliseconds. With
    // markRetriedBlocks a request whose byte 2 is 1 goes out with 2 on every
    // repeated attempt. check, when given, must accept the reply too. The port
    // must be open; it stays open.
    bool ModbusTransaction(Frame& request, Frame& reply, int gapBase, bool markRetriedBlocks,
                           const ReplyCheck& check = nullptr);

    // The steps of a transaction.
    uint8_t SendRequest(const Frame& request);
    uint8_t WaitForReply(Frame& reply);
    uint8_t TakeRxFrame(Frame& reply);
    // Waits ms milliseconds, handling the window and port events meanwhile,
    // as the waits for a reply do.
    void Pause(int ms);
    // Discards what arrives until the line has been quiet for quietMs.
    // kLinkOk, kLinkAborted, or kLinkNeverSilent when it kept talking for as
    // long as the reply timeout.
    uint8_t AwaitLineSilence(int quietMs);
    void SetFrameGapTimer(int base);
    void StartReplyTimer(int ms);
    void StopReplyTimer();

    // The three event handlers.
    void tmrTimeOut_Timer();
    void Comm1_OnComm();
    void MBTimer_Timer();

    int FrameGapInterval() const { return gapInterval_; }
    uint8_t ModbusId() const { return settings_->ModbusId; }
    CommSettings& Settings() { return *settings_; }
    LinkState& State() { return *state_; }
    bool& AbortFlag() { return *abort_; }
    SerialPort& Port() { return *port_; }
    LinkClock& Clock() { return *clock_; }

    // Set by the connection probe: shows the communication-error dialog
    // modally, and closes it when the user's Stop ends a wait.
    Hook<void()> ShowCommErrorDialog{"DeviceLink.ShowCommErrorDialog"};
    Hook<void()> CloseCommErrorDialog{"DeviceLink.CloseCommErrorDialog"};

private:
    bool RunTransaction(Frame& request, Frame& reply, int gapBase, bool markRetriedBlocks, const ReplyCheck& check);
    void PumpEvents();
    void Attach();

    SerialPort* port_;
    LinkClock* clock_;
    CommSettings* settings_;
    LinkState* state_;
    bool* abort_;

    bool replyTimerOn_ = false;
    int replyInterval_ = 1000;
    int64_t replyDue_ = 0;
    bool gapTimerOn_ = false;
    int gapInterval_ = 120;
    int64_t gapDue_ = 0;
    int receiveThreshold_ = 0;
    static constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::min() / 4;
    int64_t lastRxAt_ = kLongAgo;  // when bytes last arrived
    bool newBytesTaken_ = false;
    bool busy_ = false;
};

// Opens the serial port with COM number portNo (0: none chosen) and the line
// settings, closing it first when it is open, and clears its buffers. What
// went wrong is shown in a warning; false then.
bool OpenSerialLine(SerialPort& port, int portNo, const SerialLineSettings& line);
// The COM number of the configured port (CommPortNo): bit 15, which marks the
// USB bridge, cleared; 0 (none) for a bridge not yet found (0x7FFF).
int SerialPortNumber(int16_t commPortNo);

// The program-wide link over the installed port and clock (until start-up
// installs them: a port that cannot open and the system clock).
ModbusLink& DeviceLink();
void InstallDeviceLink(SerialPort* port, LinkClock* clock);

bool OpenCommPort();
void CloseCommPort();
bool ModbusTransaction(Frame& request, Frame& reply, int gapBase, bool markRetriedBlocks,
                       const ReplyCheck& check = nullptr);

}  // namespace taleron
