/*
 * Builds and runs the application's requests to the device over a ModbusLink: identification
 * through report slave ID and the function-100 information files, the firmware support probe, the
 * error status, and the simulation's discrete inputs, analog input registers and coil outputs.
 * Each request goes through the file-local Run with kFrameGapBase. Replies are length-checked
 * before data bytes are read, leaving room for the two CRC bytes. Results land in the caller's
 * DeviceIdentityState, the operand-state span and the DeviceIoPanel; faults are either noted in
 * the link's state for the caller or shown as a message box. The parameterless forms at the end
 * bind each routine to DeviceLink(), Program() and the one DeviceIdentity() state.
 */
#include "comm/DeviceRequests.h"

#include <algorithm>

#include "base/CodePage.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/DeviceFiles.h"
#include "comm/ModbusFunctions.h"

namespace taleron {
namespace {

// ResText index of the message shown when the device's model does not match the program's.
constexpr int kWrongModelText = 4296;
// Unit k's over-range message is ResText(kAdcTextBase + k); each unit owns two analog channels, so
// channel 5 maps to unit 2, text 4254.
constexpr int kAdcTextBase = 4252;  // base unit, then extensions A, B, C

// Reply bytes used of the two identification replies.
constexpr std::size_t kSlaveIdVersion = 35;
// The model is one ASCII digit at byte 47 of the slave-ID reply; the version text occupies bytes
// 35..43.
constexpr std::size_t kSlaveIdModel = 47;
// In the identification reply the version text occupies bytes 6..14 and the info bytes 15..19; the
// level byte, 17, is also one of the copied info bytes.
constexpr std::size_t kIdentVersion = 6;
constexpr std::size_t kIdentInfo = 15;
constexpr std::size_t kIdentLevel = 17;
constexpr std::size_t kVersionLength = 9;
constexpr std::size_t kCrcBytes = 2;

// Every request in this file uses the same frame-end base; with no check given, none is passed to
// the link.
bool Run(ModbusLink& link, Frame& request, Frame& reply, const ReplyCheck& check = nullptr) {
    return link.ModbusTransaction(request, reply, kFrameGapBase, false, check);
}

void ShowWarning(const std::string& text) { ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle); }

// True when byte `index` of the reply is a data byte (not past the CRC).
bool HasDataByte(const Frame& reply, std::size_t index) { return reply.size() >= index + 1 + kCrcBytes; }

// A function-100 information request: id, 100, 0, file, 0, 0 (+ CRC).
Frame InfoRequest(ModbusLink& link, uint8_t file) { return Frame{link.ModbusId(), kFnReadFile, 0, file, 0, 0, 0, 0}; }

// Device texts are single bytes; show them as the program shows every byte text.
std::string DeviceText(const Frame& reply, std::size_t from) {
    // Callers must have checked that from+8 is a data byte: 43 for the slave-ID text and 14 for
    // the identification text both lie below the index they verified.
    const std::string raw(reply.begin() + static_cast<std::ptrdiff_t>(from),
                          reply.begin() + static_cast<std::ptrdiff_t>(from + kVersionLength));
    return DecodeCodePage(raw, CodePage::Windows1252);
}

// Steps 1 to 5 of both model checks: the device's model 0..3, or -1 (the
// link has reported the failure, or a reply too short for the model or an
// unknown model code is noted in the link's state for the caller to report).
int DeviceModelCode(ModbusLink& link, DeviceIdentityState& id) {
    // Cleared first, so a failed check never leaves the previous device's version text behind.
    id.DeviceVersionText.clear();
    Frame reply;
    // n is the reply's byte-count field, and 0 means the exchange failed and the link already
    // reported it.
    const int16_t n = ReportSlaveId(link, reply);
    if (n <= 0) return -1;
    // The version text and the model code must lie within the bytes the
    // device counted and be data, not the CRC.
    if (static_cast<std::size_t>(n) <= kSlaveIdModel || !HasDataByte(reply, kSlaveIdModel)) {
        NoteReplyFault(link.State(), ReplyFault::ShortIdentification, n);
        return -1;
    }
    // Anything past the counted bytes is dropped; since n is above 47, the model byte survives.
    // Example: n = 48 keeps bytes 0..47.
    reply.resize(std::min(reply.size(), static_cast<std::size_t>(n)));
    id.DeviceVersionText = DeviceText(reply, kSlaveIdVersion);
    const uint8_t code = reply[kSlaveIdModel];
    // Only the characters '0' to '3' are accepted; the code is returned as the number 0..3.
    if (code < '0' || code > '3') {
        NoteReplyFault(link.State(), ReplyFault::UnknownModel, code);
        return -1;
    }
    return code - '0';
}

// Models 0 and 1 are grouped together, and 2 and 3 form the other group.
bool DisplayFamily(int model) { return model == 0 || model == 1; }

void ShowWrongModel() { ShowMessage(ResText(kWrongModelText), MsgButtons::OK, MsgIcon::Information, kAppTitle); }

}  // namespace

DeviceIdentityState& DeviceIdentity() {
    // A function-local static, created on first use; the parameterless wrappers all share this one
    // state.
    static DeviceIdentityState state;
    return state;
}

int16_t ReportSlaveId(ModbusLink& link, Frame& reply) {
    Frame request = ReportSlaveIdFrame(link.ModbusId());
    // Returns the byte count at reply[2]; a failed exchange, or a reply too short to hold that
    // byte, gives 0, which callers treat as failure.
    if (!Run(link, request, reply, ReplyOfSameFunction) || reply.size() < 3) return 0;
    return reply[2];
}

bool CheckDeviceModel(ModbusLink& link, ProgramModel& doc, DeviceIdentityState& id) {
    const int d = DeviceModelCode(link, id);
    if (d < 0) return false;
    // One-shot: the flag is cleared before adopting, so only this check takes the device's model,
    // and the comparison below then always agrees.
    if (id.AdoptDeviceModel != 0) {
        id.AdoptDeviceModel = 0;
        doc.ModelIndex = static_cast<int16_t>(d);
    }
    if (doc.ModelIndex == d) return true;
    ShowWrongModel();
    return false;
}

bool CheckDeviceModelFamily(ModbusLink& link, const ProgramModel& doc, DeviceIdentityState& id) {
    const int d = DeviceModelCode(link, id);
    if (d < 0) return false;
    // Example: a model 1 device with a model 0 program passes, because both fall in the same
    // group; model 2 against model 0 does not.
    if (DisplayFamily(d) == DisplayFamily(doc.ModelIndex)) return true;
    ShowWrongModel();
    return false;
}

uint8_t ReadFirmwareFeatureLevel(ModbusLink& link) {
    Frame request = InfoRequest(link, kFileIdentification), reply;
    if (!Run(link, request, reply) || !HasDataByte(reply, kIdentLevel)) return 0;
    const uint8_t b = reply[kIdentLevel];
    // The byte is BCD: 0x25 reads as 25, while 0x3A has a nibble above 9 and gives 0.
    const int high = b >> 4, low = b & 0x0F;
    if (high > 9 || low > 9) return 0;
    return static_cast<uint8_t>(high * 10 + low);
}

std::string ReadFirmwareVersion(ModbusLink& link, DeviceIdentityState& id) {
    // The abort flag is reset only when the port opened; the port is closed at the end either way.
    if (link.OpenCommPort()) link.AbortFlag() = false;
    std::string result;
    Frame request = InfoRequest(link, kFileIdentification), reply;
    if (Run(link, request, reply)) {
        // The data must reach byte 19 (15 + 5 − 1), so the reply needs at least 22 bytes;
        // otherwise the result stays empty and DeviceInfoBytes keep their old values.
        if (!HasDataByte(reply, kIdentInfo + id.DeviceInfoBytes.size() - 1)) {
            ReportShortReply(link.State(), ReplyFault::ShortIdentification);
        } else {
            result = DeviceText(reply, kIdentVersion);
            for (std::size_t i = 0; i < id.DeviceInfoBytes.size(); ++i) id.DeviceInfoBytes[i] = reply[kIdentInfo + i];
        }
    }
    link.CloseCommPort();
    return result;
}

uint8_t ProbeFirmwareSupport(ModbusLink& link) {
    // Layout: id, 100, 0, file 14, 0, 1, check byte, then two zero bytes for the CRC.
    Frame request{link.ModbusId(), kFnReadFile, 0, kFileFirmwareSupport, 0, 1, kFirmwareCheckByte, 0, 0}, reply;
    // The answer is read only from a valid reply to this query: the
    // information reply of file 14, byte 6 data, not CRC. An exception reply,
    // refused by the link, is itself the answer "not supported". Any other
    // failed exchange is no answer.
    const bool answered = Run(link, request, reply, [](const Frame& r, const Frame& q) {
        if (!HasDataByte(r, 6)) return ReplyFault::BadLength;
        if (r[2] != 0 || r[3] != kFileFirmwareSupport) return ReplyFault::WrongReply;
        return ReplyOfSameFunction(r, q);
    });
    // On a failed exchange, the function byte of whatever arrived tells an exception reply (0xE4)
    // apart from no answer at all.
    if (!answered) return reply.size() >= 2 && reply[1] == kReadFileException ? kFirmwareUnsupported : kFirmwareNoAnswer;
    // The check lambda has already guaranteed that byte 6 is a data byte.
    return reply[6] == kFirmwareCheckByte ? kFirmwareSupported : kFirmwareUnsupported;
}

bool ReadDeviceErrorStatus(ModbusLink& link) {
    link.OpenCommPort();
    bool error = false;
    // The reply starts as 8 zero bytes; error becomes true only when a data byte 4 arrived and is
    // nonzero, and a short reply is reported and gives false.
    Frame request = InfoRequest(link, kFileStatus), reply(8, 0);
    if (Run(link, request, reply)) {
        if (HasDataByte(reply, 4)) error = reply[4] != 0;
        else ReportShortReply(link.State());
    }
    link.CloseCommPort();
    return error;
}

bool CheckDeviceLink(ModbusLink& link) {
    bool ok = false;
    if (link.OpenCommPort()) ok = LinkCheckFrame(link);
    link.CloseCommPort();
    return ok;
}

bool DeviceVersionAbove2(ModbusLink& link) {
    bool above = false;
    // A failed read yields level 0, so any failure reads as "not above 2".
    if (link.OpenCommPort()) above = ReadFirmwareFeatureLevel(link) >= 3;
    link.CloseCommPort();
    return above;
}

bool ReadDiscreteInputs(ModbusLink& link, uint16_t start, uint16_t count, std::span<uint8_t> data) {
    link.OpenCommPort();
    Frame request = ReadRequestFrame(link.ModbusId(), 2, start, count), reply;
    if (!Run(link, request, reply)) return false;
    // The length is judged by data.size(): with 5 data bytes the reply must hold at least 10 bytes
    // (3 header bytes, 5 data bytes, 2 CRC bytes).
    if (reply.size() < 3 + data.size() + kCrcBytes) {
        ReportShortReply(link.State());
        return false;
    }
    std::copy(reply.begin() + 3, reply.begin() + 3 + static_cast<std::ptrdiff_t>(data.size()), data.begin());
    return true;
}

bool ReadInputRegisters(ModbusLink& link, std::array<int16_t, 8>& values) {
    // Function 4, starting register 64, 8 registers, one per analog channel.
    Frame request = ReadRequestFrame(link.ModbusId(), 4, 64, 8), reply;
    if (!Run(link, request, reply)) return false;
    if (reply.size() < 3 + 2 * values.size() + kCrcBytes) {
        ReportShortReply(link.State());
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each register is high byte first; the limit check stops at the first count above 1023,
        // keeping the values already stored.
        const int v = reply[3 + 2 * i] * 256 + reply[4 + 2 * i];
        if (v > 1023) {
            ShowWarning(ResText(kAdcTextBase + static_cast<int>(i / 2)));
            return false;
        }
        values[i] = static_cast<int16_t>(v);
    }
    return true;
}

bool WriteMultipleCoils(ModbusLink& link, uint16_t start, uint16_t count, std::span<const uint8_t> data) {
    // Seven header bytes, the data and two CRC bytes make data.size() + 9; the byte count field is
    // taken from data.size(), not computed from count.
    Frame request(data.size() + 9, 0), reply;
    request[0] = link.ModbusId();
    request[1] = 15;
    request[2] = static_cast<uint8_t>(start >> 8);
    request[3] = static_cast<uint8_t>(start & 0xFF);
    request[4] = static_cast<uint8_t>(count >> 8);
    request[5] = static_cast<uint8_t>(count & 0xFF);
    request[6] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), request.begin() + 7);
    return Run(link, request, reply);
}

bool ReadDeviceInputs(ModbusLink& link, OperandStates operands, DeviceIoPanel& panel) {
    std::array<uint8_t, 5> b{};
    // 40 inputs arrive packed in 5 bytes: bytes 0..3 hold one unit's 8 inputs each, and byte 4
    // holds the key bits.
    if (!ReadDiscreteInputs(link, 0, 40, b)) return false;
    for (int k = 0; k < 8; ++k) {
        for (int unit = 0; unit < 4; ++unit) {
            // Example: unit 2, k = 3 reads bit 3 of byte 2 into operand 35, stores its inverse in
            // operand 43, and sets check box 19.
            const uint8_t v = (b[unit] >> k) & 1;
            operands[unit * 16 + k] = v;
            operands[unit * 16 + 8 + k] = static_cast<uint8_t>(1 - v);
            panel.SetInputCheck(unit * 8 + k, v != 0);
        }
    }
    panel.PassDeviceKeys(b[4]);
    return true;
}

bool ReadDeviceAnalogInputs(ModbusLink& link, DeviceIoPanel& panel) {
    std::array<int16_t, 8> values{};
    if (!ReadInputRegisters(link, values)) return false;
    for (int i = 0; i < 8; ++i) {
        const int maximum = panel.AnalogMaximum(i);
        // The device's count is clamped to the slider's own maximum before it is set.
        panel.SetAnalogValue(i, values[i] > maximum ? maximum : values[i]);
    }
    return true;
}

std::array<uint8_t, 2> DeviceOutputBytes(const ProgramModel& doc, ConstOperandStates operands) {
    // Four outputs a unit, each at its first direct-output entry; only 1 is on.
    auto nibble = [&](int firstDevId) {
        uint8_t bits = 0;
        for (int j = 0; j < 4; ++j)
            if (operands[firstDevId + j] == 1) bits |= static_cast<uint8_t>(1 << j);
        return bits;
    };
    const bool a = doc.ExtModulePresent[0] != 0, b = doc.ExtModulePresent[1] != 0, c = doc.ExtModulePresent[2] != 0;
    // Byte 0 carries the base unit's outputs 176..179 in its low nibble and module A's 184..187 in
    // its high nibble; byte 1 carries B (192..) and C (200..). Example: only operands 176 and 178
    // equal to 1 gives byte 0 = 0x05.
    return {static_cast<uint8_t>(nibble(176) | (a ? nibble(184) << 4 : 0)),
            static_cast<uint8_t>((b ? nibble(192) : 0) | (c ? nibble(200) << 4 : 0))};
}

bool WriteDeviceOutputs(ModbusLink& link, const ProgramModel& doc, ConstOperandStates operands) {
    const std::array<uint8_t, 2> bytes = DeviceOutputBytes(doc, operands);
    // 16 coils from address 0, sent as the two bytes above.
    return WriteMultipleCoils(link, 0, 16, bytes);
}

// Callers of these two have no message of their own for a reply the model
// check could not use.
bool CheckDeviceModel() {
    const bool ok = CheckDeviceModel(DeviceLink(), Program(), DeviceIdentity());
    if (!ok) ShowReplyFault(DeviceLink().State(), kNothingChangedText);
    return ok;
}
bool CheckDeviceModelFamily() {
    const bool ok = CheckDeviceModelFamily(DeviceLink(), Program(), DeviceIdentity());
    if (!ok) ShowReplyFault(DeviceLink().State(), kNothingChangedText);
    return ok;
}
uint8_t ReadFirmwareFeatureLevel() { return ReadFirmwareFeatureLevel(DeviceLink()); }
std::string ReadFirmwareVersion() { return ReadFirmwareVersion(DeviceLink(), DeviceIdentity()); }
uint8_t ProbeFirmwareSupport() { return ProbeFirmwareSupport(DeviceLink()); }
bool ReadDeviceErrorStatus() { return ReadDeviceErrorStatus(DeviceLink()); }
bool CheckDeviceLink() { return CheckDeviceLink(DeviceLink()); }
bool DeviceVersionAbove2() { return DeviceVersionAbove2(DeviceLink()); }
bool ReadDeviceInputs(OperandStates operands, DeviceIoPanel& panel) {
    return ReadDeviceInputs(DeviceLink(), operands, panel);
}
bool ReadDeviceAnalogInputs(DeviceIoPanel& panel) { return ReadDeviceAnalogInputs(DeviceLink(), panel); }
bool WriteDeviceOutputs(ConstOperandStates operands) { return WriteDeviceOutputs(DeviceLink(), Program(), operands); }

}  // namespace taleron
