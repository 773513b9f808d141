// libFuzzer driver for what a device may answer: every request of a program
// read and write, a settings read, the model check and the firmware query is
// answered at once with the next piece of the input (a length byte, a flag
// byte that asks for a valid CRC, the bytes). Nothing may read past a reply
// or hang.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "comm/DeviceRequests.h"
#include "comm/DeviceSettings.h"
#include "comm/ModbusLink.h"
// The in-memory line with its virtual clock that the link's tests use.
#include "../../tests/support/FakeSerialLine.h"

namespace {

using taleron::Frame;

class SilentMessages : public taleron::MessageService {
public:
    taleron::MsgResult Show(const std::string&, taleron::MsgButtons, taleron::MsgIcon, const std::string&,
                            int) override {
        return taleron::MsgResult::OK;
    }
};

// The next piece of the input: a length byte, a flag byte (bit 0: append a
// valid CRC), then up to that many bytes.
class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    Frame Next() {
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
    bool Exhausted() const { return pos_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentMessages messages;
    taleron::SetMessageService(&messages);
    Script script(data, size);
    taleron::testing::FakeSerialLine line;
    line.Device = [&script](const Frame&) {
        Frame piece = script.Next();
        std::vector<taleron::testing::Chunk> out;
        if (!piece.empty()) out.push_back({1, std::move(piece)});
        return out;
    };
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
    if (!script.Exhausted()) taleron::WriteDeviceProgram(link, record);
    return 0;
}
