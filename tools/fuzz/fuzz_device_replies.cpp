// libFuzzer driver for what a device may answer: every request of a program
// read and write, a settings read, the model check and the firmware query is
// answered with the next piece of the input (a length byte, a flag byte that
// asks for a valid CRC, the bytes). Nothing may read past a reply or hang.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "comm/DeviceRequests.h"
#include "comm/DeviceSettings.h"
#include "comm/ModbusLink.h"

namespace {

using taleron::Frame;

class SilentMessages : public taleron::MessageService {
public:
    taleron::MsgResult Show(const std::string&, taleron::MsgButtons, taleron::MsgIcon, const std::string&,
                            int) override {
        return taleron::MsgResult::OK;
    }
};

// A line that answers each request with the next piece of the input, at once,
// on a clock that only moves when the link waits.
class ScriptedLine : public taleron::SerialPort, public taleron::LinkClock {
public:
    ScriptedLine(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Open(int, const taleron::SerialLineSettings&, std::string&) override { return open_ = true; }
    void Close() override {
        open_ = false;
        buffer_.clear();
    }
    bool IsOpen() const override { return open_; }
    void ClearBuffers() override { buffer_.clear(); }
    bool Write(const Frame&, std::string&) override {
        pending_ = NextPiece();
        return true;
    }
    std::size_t BytesAvailable() const override { return buffer_.size(); }
    Frame ReadAll() override {
        Frame out;
        out.swap(buffer_);
        return out;
    }
    int64_t NowMs() override { return now_; }
    void Sleep(int ms) override { now_ += ms; }
    void WaitForEvents(int64_t deadlineMs) override {
        if (!pending_.empty()) {
            buffer_.insert(buffer_.end(), pending_.begin(), pending_.end());
            pending_.clear();
            now_ += 1;
            if (DataArrived) DataArrived();
            return;
        }
        now_ = deadlineMs == kNoDeadline ? now_ + 1 : std::max(now_, deadlineMs);
    }
    bool Exhausted() const { return pos_ >= size_; }

private:
    Frame NextPiece() {
        if (pos_ + 2 > size_) return {};
        const std::size_t n = data_[pos_];
        const bool crc = data_[pos_ + 1] & 1;
        pos_ += 2;
        Frame piece(data_ + pos_, data_ + std::min(size_, pos_ + n));
        pos_ += piece.size();
        if (crc && piece.size() >= 2) {
            piece.resize(piece.size() + 2);
            taleron::AppendFrameCrc(piece);
        }
        return piece;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool open_ = false;
    int64_t now_ = 0;
    Frame buffer_, pending_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentMessages messages;
    taleron::SetMessageService(&messages);
    ScriptedLine line(data, size);
    taleron::CommSettings settings;
    settings.CommPortNo = 1;
    settings.ModbusId = 1;
    settings.BaudText = "9600";
    taleron::LinkState state;
    bool abort = false;
    taleron::ModbusLink link(line, line, settings, state, abort);
    if (!link.OpenCommPort()) return 0;

    taleron::ProgramRecord record{};
    taleron::ReadDeviceProgram(link, record);
    taleron::DeviceSettingsBlock block;
    taleron::ReadDeviceSettingsBlock(link, block);
    taleron::ProgramModel doc;
    taleron::DeviceIdentityState identity;
    taleron::CheckDeviceModel(link, doc, identity);
    taleron::ProbeFirmwareSupport(link);
    if (!line.Exhausted()) taleron::WriteDeviceProgram(link, record);
    return 0;
}
