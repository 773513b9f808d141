// What the drivers of device replies share: the replies a device gives, taken
// one by one from the input, on the in-memory line with its virtual clock that
// the link's tests use, and a link over that line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "comm/CommSettings.h"
#include "comm/ModbusLink.h"
#include "../../tests/support/FakeSerialLine.h"

namespace taleron::fuzz {

// The replies: each piece of the input is a length byte, a flag byte, then up
// to that many bytes. Flag bit 0 appends a valid CRC; bits 1..7 delay the
// reply by 50 ms steps (up to 6.35 s, past every reply timeout).
class ReplyScript {
public:
    ReplyScript(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next reply and its delay after the request; an empty frame when the
    // input is used up (the device is silent from then on).
    std::pair<Frame, int64_t> Next() {
        if (pos_ + 2 > size_) {
            pos_ = size_;
            return {};
        }
        const std::size_t n = data_[pos_];
        const uint8_t flags = data_[pos_ + 1];
        pos_ += 2;
        Frame piece(data_ + pos_, data_ + std::min(size_, pos_ + n));
        pos_ += piece.size();
        if ((flags & 1) && piece.size() >= 2) {
            piece.resize(piece.size() + 2);
            AppendFrameCrc(piece);
        }
        return {std::move(piece), 1 + 50 * int64_t{flags >> 1}};
    }
    bool Exhausted() const { return pos_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The in-memory line whose device answers every written frame with the next
// reply of the script.
struct ScriptedLine {
    ScriptedLine(const uint8_t* data, size_t size) : script(data, size) {
        line.Device = [this](const Frame&) {
            auto [piece, delay] = script.Next();
            std::vector<testing::Chunk> out;
            if (!piece.empty()) out.push_back({delay, std::move(piece)});
            return out;
        };
    }
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

    ReplyScript script;
    testing::FakeSerialLine line;
};

// A link (the device link or the firmware update's) on port 1, slave 1, 9600
// baud over the scripted line, with the questions answered from the input.
template <class Link>
struct ScriptedLink {
    ScriptedLink(const uint8_t* data, size_t size) : scripted(data, size) {
        settings.CommPortNo = 1;
        settings.ModbusId = 1;
        settings.BaudText = "9600";
    }
    ScriptedLink(const ScriptedLink&) = delete;
    ScriptedLink& operator=(const ScriptedLink&) = delete;

    AnsweringMessages messages;
    ScriptedLine scripted;
    testing::FakeSerialLine& line = scripted.line;
    CommSettings settings;
    LinkState state;
    bool abort = false;
    Link link{line, line, settings, state, abort};
};

}  // namespace taleron::fuzz
