// A small simulated relay for the firmware update's tests: its running
// firmware answers the information, compatibility, boot-entry and slave-id
// requests; its boot loader (kind A or B) answers connect, probe, erase,
// check, write, read and reboot over a memory of its own. Tamper lets a test
// change or drop any reply.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/ModbusLink.h"
#include "peers/WithCrc.h"
#include "support/FakeSerialLine.h"

namespace taleron::testing {

class SimBootLoader {
public:
    uint8_t id = 1;
    bool appMode = true;      // running its firmware
    bool kindB = false;
    std::string version = "05.02.001";
    uint8_t deviceType = '0';
    uint8_t checkAnswer = 0;  // byte 1 of the reply to the boot-loader check
    bool compatSupported = true;
    std::map<uint8_t, bool> refuse;  // boot commands answered with the error bit
    int maxReadCount = 255;          // reads answer at most this many bytes
    std::map<int, std::vector<uint8_t>> memory;  // by region (write command)
    std::vector<Frame> frames;       // every frame received (CRC checked)
    std::function<std::optional<Frame>(const Frame& request, const Frame& reply)> Tamper;

    std::vector<uint8_t>& Region(uint8_t writeCmd) {
        auto& m = memory[writeCmd];
        if (m.empty()) m.assign(65536, 0x00);
        return m;
    }

    void Attach(FakeSerialLine& line) {
        line.Device = [this](const Frame& f) -> std::vector<Chunk> {
            std::optional<Frame> r = Handle(f);
            if (r && Tamper) r = Tamper(f, *r);
            if (!r) return {};
            return {{10, *r}};
        };
    }

    std::optional<Frame> Handle(const Frame& f) {
        if (CheckFrameCrc(f) != kLinkOk) return std::nullopt;
        frames.push_back(f);
        if (appMode) return App(f);
        return Boot(f);
    }

private:
    std::optional<Frame> App(const Frame& f) {
        if (f[0] != id) return std::nullopt;
        if (f[1] == 100 && f.size() == 8 && f[3] == 1) {
            Frame r{id, 100, 0, 1, 0, 14};
            for (char c : version) r.push_back(static_cast<uint8_t>(c));
            r.insert(r.end(), {3, static_cast<uint8_t>(kindB ? 1 : 0), 0, 0, 0});
            return WithCrc(r);
        }
        if (f[1] == 100 && f.size() == 9 && f[3] == 14) {
            if (!compatSupported) return WithCrc({id, 228, 2});
            return WithCrc({id, 100, 0, 14, 0, 1, f[6]});
        }
        if (f[1] == 101 && f[3] == 11) {
            appMode = false;
            return std::nullopt;  // restarts without answering
        }
        if (f[1] == 17) {
            Frame r{id, 17, 60};
            for (int i = 3; i < 63; ++i) r.push_back(static_cast<uint8_t>(i));
            r[47] = deviceType;
            return WithCrc(r);
        }
        return std::nullopt;
    }

    static bool IsWrite(uint8_t c) { return c == 4 || c == 39 || c == 38 || c == 29 || c == 28; }
    static uint8_t WriteOfRead(uint8_t c) {
        switch (c) {
            case 7: return 4;
            case 41: return 39;
            case 40: return 38;
            case 34: return 29;
            case 33: return 28;
            default: return 0;
        }
    }

    std::optional<Frame> Boot(const Frame& f) {
        const uint8_t c = f[0];
        if (refuse[c]) return WithCrc({static_cast<uint8_t>(c | 0x80), 0, 0, 0});
        const int addr = f[1] | (f[2] << 8);
        if (c == 14) return WithCrc({14, 0, 0, 0});
        if (c == 35) return kindB ? std::optional<Frame>(WithCrc({35, 0, 0, 0})) : std::nullopt;
        if (c == 13) {
            appMode = true;
            return WithCrc({13, 0, 0, 0});
        }
        if (c == 1 || c == 37 || c == 36 || c == 24 || c == 23) {
            static const std::map<uint8_t, uint8_t> regionOf{{1, 4}, {37, 39}, {36, 38}, {24, 29}, {23, 28}};
            Region(regionOf.at(c)).assign(65536, 0xFF);
            return WithCrc({c, 0, 0, 0});
        }
        if (c == 45) return WithCrc({45, checkAnswer, 0, 0});
        if (IsWrite(c)) {
            const int n = f[3];
            auto& m = Region(c);
            for (int i = 0; i < n; ++i) m[(addr + i) & 0xFFFF] = f[4 + i];
            return WithCrc({c, 0, 0, 0});
        }
        if (uint8_t w = WriteOfRead(c)) {
            const int n = std::min<int>(f[3], maxReadCount);
            Frame r{c, static_cast<uint8_t>(n)};
            auto& m = Region(w);
            for (int i = 0; i < n; ++i) r.push_back(m[(addr + i) & 0xFFFF]);
            return WithCrc(r);
        }
        return std::nullopt;
    }
};

}  // namespace taleron::testing
