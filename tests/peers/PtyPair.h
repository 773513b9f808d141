// A pseudo-terminal pair for serial tests: the slave end has a device path
// that a serial port can open; the test's peer reads and writes the master
// end. One extra descriptor keeps the slave open (in raw mode), so the master
// does not see a hang-up while the port under test closes and reopens it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace taleron::testing {

class PtyPair {
public:
    PtyPair() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        const char* name = ::ptsname(master);
        if (!name) return;
        slavePath = name;
        keeper = ::open(name, O_RDWR | O_NOCTTY);
        if (keeper < 0) return;
        termios t{};
        ::tcgetattr(keeper, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(keeper, TCSANOW, &t);
    }
    ~PtyPair() {
        if (keeper >= 0) ::close(keeper);
        if (master >= 0) ::close(master);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return master >= 0 && keeper >= 0; }

    // Bytes readable on the master within timeoutMs, appended to out.
    bool ReadMaster(std::string& out, int timeoutMs) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return false;
        char buf[512];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int master = -1;
    int keeper = -1;
    std::string slavePath;
};

// A test peer on the master end of a pseudo-terminal pair, in its own thread:
// serve(peer) runs there until peer.Stopping(); the peer's state is reached
// from either side through With(), under one lock.
template <typename State>
class PtyPeer {
public:
    template <typename Serve>
    PtyPeer(PtyPair& pty, Serve serve) : pty(pty), thread_([this, serve] { serve(*this); }) {}
    ~PtyPeer() {
        stop_ = true;
        thread_.join();
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    template <typename F>
    auto With(F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(state_);
    }
    bool Stopping() const { return stop_; }

    PtyPair& pty;

private:
    State state_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Points the serial layer at a device path (TALERON_SERIAL_PORT) for one
// scope; an empty path clears the variable.
class SerialPortOverride {
public:
    explicit SerialPortOverride(const std::string& path) {
        if (path.empty()) ::unsetenv("TALERON_SERIAL_PORT");
        else ::setenv("TALERON_SERIAL_PORT", path.c_str(), 1);
    }
    ~SerialPortOverride() { ::unsetenv("TALERON_SERIAL_PORT"); }
    SerialPortOverride(const SerialPortOverride&) = delete;
    SerialPortOverride& operator=(const SerialPortOverride&) = delete;
};

}  // namespace taleron::testing
