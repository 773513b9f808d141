// The simulated relay behind the master end of a pseudo-terminal, in its own
// thread: the file functions go to SimulatedDevice, the holding registers to
// SimulatedRegisters. A request is complete when the length its function
// implies has arrived. Tests reach the two peers through With().
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "peers/PtyPair.h"
#include "peers/SimulatedDevice.h"
#include "peers/SimulatedRegisters.h"

namespace taleron::testing {

struct SimulatedRelay {
    SimulatedDevice files;
    SimulatedRegisters registers;
    bool silent = false;  // answers nothing
};

class PtyDevice {
public:
    explicit PtyDevice(PtyPair& pty) : pty_(pty), thread_([this] { Loop(); }) {}
    ~PtyDevice() {
        stop_ = true;
        thread_.join();
    }
    template <typename F>
    auto With(F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(relay_);
    }

private:
    static std::size_t Expected(const std::string& b) {
        if (b.size() < 2) return 0;
        switch (static_cast<uint8_t>(b[1])) {
        case 101: return b.size() >= 6 ? 8u + static_cast<uint8_t>(b[5]) : 0;
        case 16:
        case 15: return b.size() >= 7 ? 9u + static_cast<uint8_t>(b[6]) : 0;
        case 17: return 4;
        case 100: return b.size() >= 4 && static_cast<uint8_t>(b[3]) == 14 ? 9 : 8;
        default: return 8;
        }
    }
    void Loop() {
        std::string buf;
        while (!stop_) {
            pty_.ReadMaster(buf, 20);
            const std::size_t need = Expected(buf);
            if (need == 0 || buf.size() < need) continue;
            Frame req(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(need));
            buf.erase(0, need);
            std::optional<Frame> reply;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (relay_.silent) continue;
                reply = SimulatedRegisters::Handles(req) ? relay_.registers.Handle(req) : relay_.files.Handle(req);
            }
            if (reply) {
                ssize_t n = ::write(pty_.master, reply->data(), reply->size());
                (void)n;
            }
        }
    }

    PtyPair& pty_;
    SimulatedRelay relay_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace taleron::testing
