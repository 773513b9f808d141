// The device link as the link, transfer and maintenance tests set it up: a
// ModbusLink with the messages it shows recorded, either over the in-memory
// line and its virtual clock (with the simulated device on the line), or
// through the real serial port layer against the simulated relay on a
// pseudo-terminal. A test fixture derives from ::testing::Test and one of
// these; a single test may hold one as a local.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/CommSettings.h"
#include "comm/DeviceFiles.h"
#include "comm/ModbusLink.h"
#include "peers/PtyDevice.h"
#include "peers/PtyPair.h"
#include "peers/SimulatedDevice.h"
#include "platform/QtSerialPort.h"
#include "support/FakeMessages.h"
#include "support/FakeSerialLine.h"

namespace taleron::testing {

// Port 1, slave 1, 9600 baud: where every device test starts.
inline void UseTestLinkSettings(CommSettings& s) {
    s.CommPortNo = 1;
    s.ModbusId = 1;
    s.BaudText = "9600";
}

// The simulated device's reply to a request on the in-memory line, 5 virtual
// ms after the request; nothing when the device does not answer it.
inline std::vector<Chunk> DeviceReply(SimulatedDevice& device, const Frame& request) {
    std::vector<Chunk> out;
    if (auto r = device.Handle(request)) out.push_back({5, *r});
    return out;
}

// A link (the device link, or the firmware update's) over the in-memory line;
// the settings as a fresh instance has them, and nothing on the line yet.
// Like the link, it is never copied.
template <class Link>
struct MemoryLinkOf {
    FakeMessages messages;
    FakeSerialLine line;
    CommSettings settings;
    LinkState state;
    bool abort = false;
    Link link{line, line, settings, state, abort};
};
using MemoryLink = MemoryLinkOf<ModbusLink>;

// The same link on port 1, slave 1, 9600 baud, with the simulated device
// answering every request (DeviceReply). The port is not opened yet.
struct MemoryDeviceLink : MemoryLink {
    MemoryDeviceLink() {
        UseTestLinkSettings(settings);
        line.Device = [this](const Frame& request) { return DeviceReply(device, request); };
    }

    SimulatedDevice device;
};

// The program-wide link (Comm() and the installed port) over the in-memory
// line at the given port and slave, 9600 baud, the simulated device answering
// while `present` is true. Comm() and the installed port are put back when it
// ends.
struct InstalledMemoryLink {
    InstalledMemoryLink(int16_t portNo, uint8_t modbusId) : saved(Comm()) {
        Comm().CommPortNo = portNo;
        Comm().ModbusId = modbusId;
        Comm().BaudText = "9600";
        line.Device = [this](const Frame& request) {
            return present ? DeviceReply(device, request) : std::vector<Chunk>{};
        };
        InstallDeviceLink(&line, &line);
    }
    ~InstalledMemoryLink() {
        InstallDeviceLink(nullptr, nullptr);
        Comm() = saved;
    }
    InstalledMemoryLink(const InstalledMemoryLink&) = delete;
    InstalledMemoryLink& operator=(const InstalledMemoryLink&) = delete;

    FakeMessages messages;
    FakeSerialLine line;
    SimulatedDevice device;
    bool present = true;
    const CommSettings saved;
};

// The link through QtSerialPort and the event-loop clock on port 1, slave 1,
// 9600 baud (settings text applied), the port pointed at the slave end of a
// pseudo-terminal pair; nothing serves the master end. The port is not opened
// yet; it is closed when the fixture ends.
struct PtyLink {
    PtyLink() {
        UseTestLinkSettings(settings);
        ApplyCommSettings(settings);
    }
    ~PtyLink() { link.CloseCommPort(); }

    PtyPair pty;
    SerialPortOverride over{pty.slavePath};
    FakeMessages messages;
    QtSerialPort port;
    QtLinkClock clock;
    CommSettings settings;
    LinkState state;
    bool abort = false;
    ModbusLink link{port, clock, settings, state, abort};
};

// The event-loop clock running `speed` times faster than real time: the link's
// timeouts and pauses pass that much sooner, while the port's and the windows'
// events stay real. For tests over the real serial port that have to sit
// through long silences (no device: every identity of the probe times out).
class FastLinkClock : public LinkClock {
public:
    explicit FastLinkClock(int speed) : speed_(speed) {}
    int64_t NowMs() override { return real_.NowMs() * speed_; }
    void Sleep(int ms) override { real_.Sleep(static_cast<int>((ms + speed_ - 1) / speed_)); }
    void WaitForEvents(int64_t deadlineMs) override {
        real_.WaitForEvents(deadlineMs == kNoDeadline ? kNoDeadline : (deadlineMs + speed_ - 1) / speed_);
    }

private:
    QtLinkClock real_;
    int64_t speed_;
};

// The same link with the simulated relay serving the master end.
struct PtyDeviceLink : PtyLink {
    // The relay's holding registers and the requests it took for them.
    uint16_t Register(uint16_t r) {
        return device.With([&](SimulatedRelay& s) { return s.registers.regs[r]; });
    }
    void SetRegisters(uint16_t start, const std::vector<uint16_t>& values) {
        device.With([&](SimulatedRelay& s) {
            for (std::size_t k = 0; k < values.size(); ++k) s.registers.regs[start + k] = values[k];
            return 0;
        });
    }
    std::size_t RegisterRequests() {
        return device.With([](SimulatedRelay& s) { return s.registers.log.size(); });
    }

    PtyDevice device{pty};
};

// The transfer dialog's progress bar as the device-file routines see it.
// Show() puts it in the dialog's state; the state is reset when it ends.
class FakeTransferBar : public ProgressBarControl {
public:
    FakeTransferBar() = default;
    ~FakeTransferBar() override { TransferDialog() = TransferDialogState{}; }
    FakeTransferBar(const FakeTransferBar&) = delete;
    FakeTransferBar& operator=(const FakeTransferBar&) = delete;

    void Show() {
        TransferDialog().TransferDialogOpen = -1;
        TransferDialog().prgBar = this;
    }
    int Minimum() const override { return min; }
    int Maximum() const override { return max; }
    int Value() const override { return value; }
    void SetRange(int a, int b) override {
        min = a;
        max = b;
        ++rangeSets;
    }
    void SetValue(int v) override { value = v; }
    int min = 0, max = 100, value = 0, rangeSets = 0;
};

}  // namespace taleron::testing
