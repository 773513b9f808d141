// A simulated relay for the device link's tests: answers the vendor file
// functions 100 and 101 from its own device files and keeps a log of every
// request. Block reads answer id, 100, flag (4 first, 1 next, 3 last), file,
// block number (from 1), n, data; block writes honour the flags 4, 1, 2 and 3
// (2 = the same block once more); commands and writes are answered with an
// echo of bytes 0..5. It also answers the identification requests (report
// slave ID, device files 1, 13 and 14) and the I/O functions 2, 4 and 15.
//
// Its read position moves on with every next-block request it answers, also
// when the line then spoils the reply, as a device that cannot tell a repeated
// request from a new one does. With repeatAfterSpoiledReply it answers the
// next-block request after a spoiled reply with the same block again. With
// exceptionPastLastBlock a next-block request past the file's last block gets
// an exception reply instead of an empty last block.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/ModbusLink.h"
#include "peers/WithCrc.h"

namespace taleron::testing {

class SimulatedDevice {
public:
    uint8_t id = 1;
    std::map<uint8_t, Frame> files;   // device files by number
    uint8_t date[3] = {31, 12, 25};   // file 5: day, month, year of the century
    uint8_t time[3] = {7, 5, 9};      // file 6
    uint8_t runMode = 3;
    std::string version = "05.01.002";  // 9 characters
    char model = '1';                   // '0'..'3'
    uint8_t slaveIdCount = 48;          // byte 2 of the report slave ID reply
    std::size_t slaveIdLength = 51;     // bytes of the report slave ID reply before its CRC
    std::array<uint8_t, 5> info{0x11, 0x22, 0x12, 0x44, 0x55};  // byte 2: feature level (BCD)
    uint8_t status = 0;                 // device file 13
    uint8_t supportEcho = 0x5A;         // byte 6 of the firmware support reply
    bool supportsFirmware = true;       // false: exception reply to the query
    std::array<uint8_t, 5> inputs{};    // I, J, K, L, keys
    std::array<uint16_t, 8> analog{};   // input registers 64..71
    std::array<uint8_t, 2> coils{};     // last write of coils 0..15
    std::vector<Frame> log;
    // Announced in the information reply of files 2 and 4 in place of the true block count.
    std::optional<uint8_t> announcedBlocks;
    bool repeatAfterSpoiledReply = false;
    bool exceptionPastLastBlock = false;
    // Replies the device cuts short: a request that cutReplyOf picks is
    // answered with only the first cutReplyTo bytes of its reply (and a CRC).
    std::function<bool(const Frame&)> cutReplyOf;
    std::size_t cutReplyTo = 0;

    // The line spoiled the reply to the last request.
    void ReplySpoiled() {
        if (repeatAfterSpoiledReply && lastWasNextRead_) repeatNext_ = true;
    }

    // The reply to a request, or none (wrong CRC, another slave, unknown request).
    std::optional<Frame> Handle(const Frame& req) {
        std::optional<Frame> reply = Answer(req);
        if (reply && cutReplyOf && cutReplyOf(req) && reply->size() > cutReplyTo + 2)
            reply = WithCrc(Frame(reply->begin(), reply->begin() + static_cast<std::ptrdiff_t>(cutReplyTo)));
        return reply;
    }

private:
    std::optional<Frame> Answer(const Frame& req) {
        log.push_back(req);
        lastWasNextRead_ = req.size() == 8 && req[1] == 100 && req[2] == 1;
        if (CheckFrameCrc(req) != kLinkOk || req[0] != id) return std::nullopt;
        if (req[1] == 100 && req.size() == 8) return ReadFile(req[2], req[3]);
        if (req[1] == 100 && req.size() == 9 && req[3] == 14) {
            if (!supportsFirmware) return WithCrc({id, 228, 1});
            return WithCrc({id, 100, 0, 14, 0, 1, supportEcho});
        }
        if (req[1] == 17 && req.size() == 4) return SlaveId();
        if (req[1] == 2 && req.size() == 8) {
            Frame r{id, 2, 5};
            r.insert(r.end(), inputs.begin(), inputs.end());
            return WithCrc(r);
        }
        if (req[1] == 4 && req.size() == 8) {
            Frame r{id, 4, 16};
            for (uint16_t v : analog) {
                r.push_back(static_cast<uint8_t>(v >> 8));
                r.push_back(static_cast<uint8_t>(v & 0xFF));
            }
            return WithCrc(r);
        }
        if (req[1] == 15 && req.size() == 11 && req[6] == 2) {
            coils = {req[7], req[8]};
            return WithCrc(Frame(req.begin(), req.begin() + 6));
        }
        if (req[1] == 101 && req.size() >= 8 && req.size() == 8u + req[5]) return WriteFile(req);
        return WithCrc({id, static_cast<uint8_t>(req[1] | 0x80), 1});
    }

    std::optional<Frame> SlaveId() {
        Frame r(std::max<std::size_t>(slaveIdLength, 48), 0);
        r[0] = id;
        r[1] = 17;
        r[2] = slaveIdCount;
        for (std::size_t i = 0; i < 9 && i < version.size(); ++i) r[35 + i] = static_cast<uint8_t>(version[i]);
        r[47] = static_cast<uint8_t>(model);
        r.resize(std::max<std::size_t>(slaveIdLength, 3));
        return WithCrc(r);
    }

    std::optional<Frame> ReadFile(uint8_t sub, uint8_t file) {
        if (sub == 0) {
            if (file == 1) {
                Frame r{id, 100, 0, 1, 0, 14};
                for (std::size_t i = 0; i < 9; ++i) r.push_back(i < version.size() ? static_cast<uint8_t>(version[i]) : 32);
                r.insert(r.end(), info.begin(), info.end());
                return WithCrc(r);
            }
            if (file == 13) return WithCrc({id, 100, 0, 13, status, 0});
            if (file == 5 || file == 6) {
                const uint8_t* v = file == 5 ? date : time;
                return WithCrc({id, 100, 0, file, 0, 3, v[0], v[1], v[2]});
            }
            const Frame& f = files[file];
            uint8_t blocks = static_cast<uint8_t>(f.size() / 240 + (f.size() % 240 ? 1 : 0));
            if (announcedBlocks && (file == 2 || file == 4)) blocks = *announcedBlocks;
            return WithCrc({id, 100, 0, file, blocks, 0});
        }
        if (sub == 4) readBlock_ = 0;
        else if (sub == 1 && repeatNext_) repeatNext_ = false;
        else if (sub == 1) ++readBlock_;
        else return std::nullopt;
        const Frame& f = files[file];
        const std::size_t from = readBlock_ * 240u;
        if (from >= f.size()) {
            if (exceptionPastLastBlock && sub == 1) return WithCrc({id, 100 | 0x80, 2});
            return WithCrc({id, 100, 3, file, static_cast<uint8_t>(readBlock_ + 1), 0});
        }
        const std::size_t n = std::min<std::size_t>(240, f.size() - from);
        const uint8_t flag = from + n >= f.size() ? 3 : (sub == 4 ? 4 : 1);
        Frame r{id, 100, flag, file, static_cast<uint8_t>(readBlock_ + 1), static_cast<uint8_t>(n)};
        r.insert(r.end(), f.begin() + from, f.begin() + from + n);
        return WithCrc(r);
    }

    std::optional<Frame> WriteFile(const Frame& req) {
        const uint8_t flag = req[2], file = req[3], n = req[5];
        Frame data(req.begin() + 6, req.begin() + 6 + n);
        if (flag == 0) {
            if (file == 9 && n == 1) runMode = data[0];
            if (file == 5 && n == 3) std::copy(data.begin(), data.end(), date);
            if (file == 6 && n == 3) std::copy(data.begin(), data.end(), time);
        } else {
            Frame& f = files[file];
            if (flag == 4) f.clear();
            // A block sent again replaces the copy already taken.
            const std::size_t at = static_cast<std::size_t>(req[4] - 1) * 240u;
            if (f.size() > at) f.resize(at);
            f.insert(f.end(), data.begin(), data.end());
        }
        return WithCrc(Frame(req.begin(), req.begin() + 6));
    }

    std::size_t readBlock_ = 0;
    bool lastWasNextRead_ = false;
    bool repeatNext_ = false;
};

}  // namespace taleron::testing
