// The holding registers of the simulated relay: the clock (288..293), the
// daylight-saving rule (294..306) and the link settings (1000..1003, answered
// at slave 1 only). Function 3 reads and function 16 writes any run of them;
// a register outside these ranges gets exception 2. Every request is logged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "peers/SimulatedDevice.h"

namespace taleron::testing {

class SimulatedRegisters {
public:
    uint8_t id = 1;
    std::map<uint16_t, uint16_t> regs;
    std::vector<Frame> log;
    // Cut the data of every read reply to this many bytes (byte count kept), to test short replies.
    std::optional<std::size_t> truncateReadTo;

    SimulatedRegisters() {
        for (uint16_t r = 288; r <= 306; ++r) regs[r] = 0;
        for (uint16_t r = 1000; r <= 1003; ++r) regs[r] = 0;
        regs[1000] = 1;
    }

    static bool Handles(const Frame& req) { return req.size() >= 2 && (req[1] == 3 || req[1] == 16); }

    std::optional<Frame> Handle(const Frame& req) {
        log.push_back(req);
        if (CheckFrameCrc(req) != kLinkOk || req.size() < 8) return std::nullopt;
        const uint16_t start = static_cast<uint16_t>(req[2] << 8 | req[3]);
        const uint16_t count = static_cast<uint16_t>(req[4] << 8 | req[5]);
        const uint8_t slave = start >= 1000 ? 1 : id;
        if (req[0] != slave) return std::nullopt;
        for (uint16_t r = start; r < start + count; ++r)
            if (!regs.count(r)) return WithCrc({req[0], static_cast<uint8_t>(req[1] | 0x80), 2});
        if (req[1] == 3) {
            Frame r{req[0], 3, static_cast<uint8_t>(2 * count)};
            for (uint16_t k = 0; k < count; ++k) {
                r.push_back(static_cast<uint8_t>(regs[start + k] >> 8));
                r.push_back(static_cast<uint8_t>(regs[start + k] & 0xFF));
            }
            if (truncateReadTo && r.size() > 3 + *truncateReadTo) r.resize(3 + *truncateReadTo);
            return WithCrc(r);
        }
        if (req.size() != 9u + 2u * count || req[6] != 2 * count) return std::nullopt;
        for (uint16_t k = 0; k < count; ++k) regs[start + k] = static_cast<uint16_t>(req[7 + 2 * k] << 8 | req[8 + 2 * k]);
        return WithCrc(Frame(req.begin(), req.begin() + 6));
    }
};

}  // namespace taleron::testing
