// The serial port and the clock as the device link sees them. The link's
// logic runs over these two interfaces only: the window layer supplies a real
// serial port and the user-interface event loop, tests supply an in-memory line
// with a virtual clock, so timeouts and retries are tested without waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "comm/CommSettings.h"

namespace taleron {

// A request or reply frame: address, function, data, two CRC bytes.
using Frame = std::vector<uint8_t>;

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the serial port with COM number portNo (1..32766) and the line
    // settings. On failure (no such port, not a serial device, in use) the
    // result is false and error holds a description for the user.
    virtual bool Open(int portNo, const SerialLineSettings& line, std::string& error) = 0;
    virtual void Close() = 0;
    // True only while the port is really open.
    virtual bool IsOpen() const = 0;
    // Throws away unread input and unsent output.
    virtual void ClearBuffers() = 0;
    // Queues the bytes for sending; false with a description on failure.
    virtual bool Write(const Frame& bytes, std::string& error) = 0;
    virtual std::size_t BytesAvailable() const = 0;
    // Takes every byte received so far.
    virtual Frame ReadAll() = 0;

    // The system's name of the device behind COM number portNo (for example
    // "/dev/ttyUSB0"), shown beside the number; empty when not known.
    virtual std::string DeviceName(int /*portNo*/) const { return std::string(); }
    // True when the last Open failed because this user may not use the device
    // (it exists, but the system refused access to it).
    virtual bool AccessDenied() const { return false; }

    // Called on the user-interface thread, inside LinkClock::WaitForEvents,
    // whenever new bytes have arrived on the open port.
    std::function<void()> DataArrived;
};

class LinkClock {
public:
    static constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

    virtual ~LinkClock() = default;
    // Milliseconds of a clock that never goes backwards.
    virtual int64_t NowMs() = 0;
    // Blocks the thread for ms milliseconds without handling any event.
    virtual void Sleep(int ms) = 0;
    // Handles the pending window and port events; when there are none, waits
    // for the next one, but not past deadlineMs (on NowMs's scale).
    virtual void WaitForEvents(int64_t deadlineMs) = 0;
};

}  // namespace taleron
