// The simulated relay behind the master end of a pseudo-terminal, in its own
// thread: the file functions go to SimulatedDevice, the holding registers to
// SimulatedRegisters, and every reply passes the relay's FaultyLine, which may
// spoil or delay it. A request is complete when the length its function
// implies has arrived; the chunks of its reply are written at their times
// while further requests keep being read. Tests reach the relay through With().
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "peers/LineFaults.h"
#include "peers/PtyPair.h"
#include "peers/SimulatedDevice.h"
#include "peers/SimulatedRegisters.h"

namespace taleron::testing {

struct SimulatedRelay {
    SimulatedRelay() {
        line.replyDelayMs = 0;
        line.handler = [this](const Frame& req) { return Answer(req); };
    }
    SimulatedRelay(const SimulatedRelay&) = delete;
    SimulatedRelay& operator=(const SimulatedRelay&) = delete;

    // The relay's own reply to a request, before the line. Once its link
    // settings are written, it answers at the Modbus ID written.
    std::optional<Frame> Answer(const Frame& req) {
        if (!SimulatedRegisters::Handles(req)) return files.Handle(req);
        std::optional<Frame> reply = registers.Handle(req);
        if (reply && req[1] == 16 && (req[2] << 8 | req[3]) == 1000)
            files.id = registers.id = static_cast<uint8_t>(registers.regs[1000]);
        return reply;
    }

    SimulatedDevice files;
    SimulatedRegisters registers;
    FaultyLine line{files};
    bool silent = false;  // answers nothing
};

class PtyDevice : public PtyPeer<SimulatedRelay> {
public:
    explicit PtyDevice(PtyPair& pty) : PtyPeer(pty, &Serve) {}

private:
    using Clock = std::chrono::steady_clock;
    struct Out {
        Clock::time_point at;
        Frame bytes;
    };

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

    // Writes every chunk that is due, earliest first.
    static void WriteDue(PtyPair& pty, std::vector<Out>& out) {
        std::stable_sort(out.begin(), out.end(), [](const Out& a, const Out& b) { return a.at < b.at; });
        const auto now = Clock::now();
        std::size_t n = 0;
        for (; n < out.size() && out[n].at <= now; ++n) {
            ssize_t w = ::write(pty.master, out[n].bytes.data(), out[n].bytes.size());
            (void)w;
        }
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    }

    static void Serve(PtyPeer& peer) {
        std::string buf;
        std::vector<Out> out;
        while (!peer.Stopping()) {
            int waitMs = 20;
            if (!out.empty()) {
                const auto first = std::min_element(out.begin(), out.end(), [](const Out& a, const Out& b) {
                    return a.at < b.at;
                })->at;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count();
                waitMs = static_cast<int>(std::clamp<long long>(left, 0, 20));
            }
            peer.pty.ReadMaster(buf, waitMs);
            WriteDue(peer.pty, out);
            for (;;) {
                const std::size_t need = Expected(buf);
                if (need == 0 || buf.size() < need) break;
                Frame req(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(need));
                buf.erase(0, need);
                std::vector<Chunk> chunks = peer.With([&](SimulatedRelay& relay) {
                    return relay.silent ? std::vector<Chunk>{} : relay.line.Respond(req);
                });
                auto at = Clock::now();
                for (Chunk& c : chunks) {
                    at += std::chrono::microseconds(c.delayMs * 1000);
                    out.push_back({at, std::move(c.bytes)});
                }
            }
            WriteDue(peer.pty, out);
        }
    }
};

}  // namespace taleron::testing
