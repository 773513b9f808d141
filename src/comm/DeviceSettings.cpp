#include "comm/DeviceSettings.h"

#include <algorithm>

#include "comm/DeviceFiles.h"

namespace taleron {
namespace {

// The progress range of a program write: the record plus one block.
constexpr int16_t kProgramWriteRange = kProgramRecordSize + kFileBlockSize;

// Reads a device file into `out`, which takes it only when it came to exactly
// the record's length; any other length is noted as lengthFault and leaves
// `out` as it was. The scratch buffer is wiped afterwards, since it may hold
// the device password.
template <std::size_t N>
bool ReadInto(ModbusLink& link, uint8_t file, std::array<uint8_t, N>& out, ReplyFault lengthFault) {
    Frame bytes;
    const int16_t n = ReadDeviceFile(link, file, bytes);
    bool ok = false;
    if (n > 0 && static_cast<std::size_t>(n) == N && bytes.size() >= N) {
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(N), out.begin());
        ok = true;
    } else if (n > 0) {
        NoteReplyFault(link.State(), lengthFault, n);
    }
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    return ok;
}

// The link keeps the last frames sent and received; after a settings block
// went over it they hold the device password, so they are wiped.
void WipeLinkFrames(ModbusLink& link) {
    LinkState& st = link.State();
    std::fill(st.RxFrame.begin(), st.RxFrame.end(), uint8_t{0});
    std::fill(st.TxFrame.begin(), st.TxFrame.end(), uint8_t{0});
}

}  // namespace

SettingsBytes PackSettingsBlock(const DeviceSettingsBlock& b) {
    const uint16_t p = static_cast<uint16_t>(b.Password);
    return SettingsBytes{static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>(p >> 8), b.Flags,
                         b.BacklightMode,  b.ExtModuleBits,  b.PowerUpFlags,
                         b.Spare[0],       b.Spare[1]};
}

DeviceSettingsBlock UnpackSettingsBlock(const SettingsBytes& s) {
    DeviceSettingsBlock b;
    b.Password = static_cast<int16_t>(static_cast<uint16_t>(s[0] | (s[1] << 8)));
    b.Flags = s[2];
    b.BacklightMode = s[3];
    b.ExtModuleBits = s[4];
    b.PowerUpFlags = s[5];
    b.Spare = {s[6], s[7]};
    return b;
}

void SwapSettingsPassword(DeviceSettingsBlock& block, bool swap) {
    if (swap) block.Password = SwapBytes16(block.Password);
}

void ForgetSettingsPassword(DeviceSettingsBlock& block) {
    volatile int16_t* p = &block.Password;
    *p = 0;
}

bool ReadDeviceSettingsBlock(ModbusLink& link, DeviceSettingsBlock& block) {
    SettingsBytes bytes = PackSettingsBlock(block);
    const bool ok = ReadInto(link, kFileSettings, bytes, ReplyFault::SettingsLength);
    if (ok) block = UnpackSettingsBlock(bytes);
    bytes.fill(0);
    WipeLinkFrames(link);
    return ok;
}

bool ReadDeviceProgram(ModbusLink& link, ProgramRecord& record) {
    ProgramRecord staged = record;
    if (!ReadInto(link, kFileProgram, staged, ReplyFault::ProgramLength)) return false;
    record = staged;
    return true;
}

bool WriteDeviceSettingsBlock(ModbusLink& link, const DeviceSettingsBlock& block) {
    const SettingsBytes packed = PackSettingsBlock(block);
    Frame bytes(packed.begin(), packed.end());
    const bool ok = WriteDeviceFile(link, kFileSettings, bytes, kSettingsBlockSize);
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    WipeLinkFrames(link);
    return ok;
}

bool WriteDeviceProgram(ModbusLink& link, const ProgramRecord& record) {
    const Frame bytes(record.begin(), record.end());
    SetTransferProgressRange(0, kProgramWriteRange);
    return WriteDeviceFile(link, kFileProgram, bytes, kProgramRecordSize);
}

bool ReadDeviceSettingsBlock(DeviceSettingsBlock& block) { return ReadDeviceSettingsBlock(DeviceLink(), block); }
bool ReadDeviceProgram(ProgramRecord& record) { return ReadDeviceProgram(DeviceLink(), record); }
bool WriteDeviceSettingsBlock(const DeviceSettingsBlock& block) { return WriteDeviceSettingsBlock(DeviceLink(), block); }
bool WriteDeviceProgram(const ProgramRecord& record) { return WriteDeviceProgram(DeviceLink(), record); }

}  // namespace taleron
