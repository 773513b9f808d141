// The faults a real serial line shows, between the link under test and the
// simulated relay: a request that never reaches the device, a reply with a bad
// CRC, cut short, split by a pause, from another address, so late that the
// link has already timed out, or a device that babbles instead of answering.
// FaultyLine turns each request into the chunks that reach the link (bytes and
// the delay before each), for the in-memory line and for the pseudo-terminal
// peer alike. Faults are planned for given requests, drawn at random, or both.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "peers/SimulatedDevice.h"
#include "support/FakeSerialLine.h"

namespace taleron::testing {

enum class LineFault : uint8_t {
    None,
    LostRequest,   // the device never sees the request
    BadCrc,        // the reply's last byte damaged
    ShortReply,    // only the first half of the reply arrives
    SplitReply,    // the reply in two parts with a pause longer than a frame end
    WrongAddress,  // a well-formed reply from another slave address
    LateReply,     // the reply arrives after the link's reply timeout
    Babble,        // a long stream of noise instead of the reply
};
inline constexpr LineFault kEveryLineFault[] = {LineFault::LostRequest, LineFault::BadCrc,  LineFault::ShortReply,
                                                LineFault::SplitReply,  LineFault::WrongAddress, LineFault::LateReply,
                                                LineFault::Babble};

inline const char* LineFaultName(LineFault f) {
    switch (f) {
    case LineFault::None: return "none";
    case LineFault::LostRequest: return "lost request";
    case LineFault::BadCrc: return "bad CRC";
    case LineFault::ShortReply: return "short reply";
    case LineFault::SplitReply: return "split reply";
    case LineFault::WrongAddress: return "wrong address";
    case LineFault::LateReply: return "late reply";
    case LineFault::Babble: return "babbling device";
    }
    return "?";
}

// Which requests a planned fault hits.
using RequestMatch = std::function<bool(const Frame&)>;
inline RequestMatch BlockWrite(uint8_t file, uint8_t block) {
    return [=](const Frame& r) { return r.size() > 8 && r[1] == 101 && r[2] != 0 && r[3] == file && r[4] == block; };
}
inline RequestMatch NextBlockRead(uint8_t file) {
    return [=](const Frame& r) { return r.size() == 8 && r[1] == 100 && r[2] == 1 && r[3] == file; };
}
inline RequestMatch FirstBlockRead(uint8_t file) {
    return [=](const Frame& r) { return r.size() == 8 && r[1] == 100 && r[2] == 4 && r[3] == file; };
}
inline RequestMatch FunctionRequest(uint8_t function) {
    return [=](const Frame& r) { return r.size() >= 2 && r[1] == function; };
}

class FaultyLine {
public:
    explicit FaultyLine(SimulatedDevice& device) : device_(device) {
        handler = [&device](const Frame& r) { return device.Handle(r); };
    }

    // A fault for the (skip + 1)-th request that match picks, once; a late
    // reply may be given its own lateness.
    void Plan(RequestMatch match, LineFault fault, int skip = 0, int64_t lateness = 0) {
        planned_.push_back({std::move(match), fault, skip, lateness});
    }
    // Every request besides the planned ones meets a fault with this probability.
    void Randomly(double probability, uint32_t seed) {
        rate_ = probability;
        rng_.seed(seed);
    }
    bool AllPlannedApplied() const {
        return std::all_of(planned_.begin(), planned_.end(), [](const Planned& p) { return p.done; });
    }

    // The replies of the relay (the device's file functions and its registers).
    std::function<std::optional<Frame>(const Frame&)> handler;
    int64_t replyDelayMs = 5;
    int64_t latenessMs = 3150;   // past the 3000 ms reply timeout
    int64_t splitPauseMs = 150;  // longer than the 80 ms frame end
    // Both frames take their time on a 9600 baud 8N1 line: the reply starts
    // once the request's last byte has arrived and comes in pieces.
    bool wireTimed = false;

    std::vector<std::pair<Frame, LineFault>> applied;  // every request that met a fault
    std::vector<std::pair<Frame, Frame>> exchanges;     // request and the device's own reply

    std::vector<Chunk> Respond(const Frame& req) {
        const LineFault fault = Pick(req);
        if (fault != LineFault::None) applied.push_back({req, fault});
        if (fault == LineFault::LostRequest) return {};
        std::optional<Frame> reply = handler(req);
        if (!reply) return {};
        exchanges.push_back({req, *reply});
        Frame r = *reply;
        if (fault != LineFault::None && fault != LineFault::LateReply) device_.ReplySpoiled();
        switch (fault) {
        case LineFault::None: break;
        case LineFault::LostRequest: break;
        case LineFault::BadCrc: r.back() ^= 0x5A; break;
        case LineFault::ShortReply: r.resize(std::max<std::size_t>(5, r.size() / 2)); break;
        case LineFault::SplitReply: {
            const auto half = r.begin() + static_cast<std::ptrdiff_t>(r.size() / 2);
            return {{replyDelayMs, Frame(r.begin(), half)}, {splitPauseMs, Frame(half, r.end())}};
        }
        case LineFault::WrongAddress:
            r.resize(r.size() - 2);
            r[0] = static_cast<uint8_t>(r[0] + 1);
            r = WithCrc(r);
            break;
        case LineFault::LateReply: return {{lateness_ > 0 ? lateness_ : latenessMs, r}};
        case LineFault::Babble: {
            std::vector<Chunk> noise;
            for (int i = 0; i < 30; ++i) {
                Frame bytes(16);
                for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng_());
                noise.push_back({i == 0 ? replyDelayMs : 10, bytes});
            }
            return noise;
        }
        }
        return wireTimed ? WireTimed(req.size(), r) : std::vector<Chunk>{{replyDelayMs, r}};
    }

private:
    struct Planned {
        RequestMatch match;
        LineFault fault;
        int skip;
        int64_t lateness;
        bool done = false;
    };

    LineFault Pick(const Frame& req) {
        LineFault chosen = LineFault::None;
        lateness_ = 0;
        for (Planned& p : planned_) {
            if (p.done || !p.match(req)) continue;
            if (p.skip > 0) {
                --p.skip;
            } else if (chosen == LineFault::None) {
                p.done = true;
                chosen = p.fault;
                lateness_ = p.lateness;
            }
        }
        if (chosen == LineFault::None && rate_ > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < rate_)
            chosen = kEveryLineFault[rng_() % std::size(kEveryLineFault)];
        return chosen;
    }

    // 10 bits a byte at 9600 baud; the reply in pieces of 8 bytes, each
    // delivered when its last byte has been sent.
    static std::vector<Chunk> WireTimed(std::size_t requestBytes, const Frame& reply) {
        constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;
        std::vector<Chunk> out;
        int64_t previous = 0;
        for (std::size_t from = 0; from < reply.size(); from += 8) {
            const std::size_t to = std::min(reply.size(), from + 8);
            const auto at = static_cast<int64_t>(std::lround(static_cast<double>(requestBytes + to) * kByteMs));
            out.push_back({at - previous, Frame(reply.begin() + static_cast<std::ptrdiff_t>(from),
                                                reply.begin() + static_cast<std::ptrdiff_t>(to))});
            previous = at;
        }
        return out;
    }

    SimulatedDevice& device_;
    std::vector<Planned> planned_;
    double rate_ = 0;
    int64_t lateness_ = 0;
    std::mt19937 rng_{1};
};

}  // namespace taleron::testing
