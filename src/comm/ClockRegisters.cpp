#include "comm/ClockRegisters.h"

#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/ConnectionProbe.h"
#include "comm/ModbusFunctions.h"

namespace taleron {
namespace {

// The failure of a routine that traps its unexpected failures: shown with
// the warning icon and the title (the two reads) or in a plain box.
void ShowTrapped(const char* text, bool warning) {
    if (warning) ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
    else ShowMessage(text);
}

bool Transact(ModbusLink& link, Frame& request, Frame& reply) {
    return link.ModbusTransaction(request, reply, kFrameGapBase, false);
}

bool WriteRegisters(ModbusLink& link, uint16_t start, uint8_t count, uint8_t byteCount,
                    const std::vector<uint16_t>& values) {
    if (count == 0 || byteCount != 2u * count || values.size() != count) {
        ShowTrapped(kBadRegisterRequestText, false);
        return false;
    }
    Frame request = WriteRegistersFrame(link.ModbusId(), start, values);
    Frame reply;
    return Transact(link, request, reply);
}

// Function 3 for count registers from start at slave; the reply is kept
// whole. True when the registers came. A short reply (too few data bytes for
// the registers asked) is trapped and reported, with the warning icon and the
// title when `titled`; the transaction's own failures are the link's.
bool ReadRegisters(ModbusLink& link, uint8_t slave, uint16_t start, uint16_t count, Frame& reply, bool titled) {
    Frame request = ReadRequestFrame(slave, 3, start, count);
    if (!Transact(link, request, reply)) return false;
    if (reply.size() < 3u + 2u * count + 2u || reply[2] < 2u * count) {
        ShowTrapped(kShortRegisterReplyText, titled);
        return false;
    }
    return true;
}

uint16_t RegisterAt(const Frame& reply, int k) {
    return static_cast<uint16_t>(reply[3 + 2 * k] << 8 | reply[4 + 2 * k]);
}

}  // namespace

bool WriteClockRegisters(ModbusLink& link, uint8_t count, uint8_t byteCount, const std::vector<uint16_t>& values) {
    return WriteRegisters(link, kClockRegister, count, byteCount, values);
}

bool WriteDstRegisters(ModbusLink& link, uint8_t count, uint8_t byteCount, const std::vector<uint16_t>& values) {
    return WriteRegisters(link, kDstRegister, count, byteCount, values);
}

bool ClearDstRegister(ModbusLink& link, uint8_t count, uint8_t byteCount) {
    return WriteRegisters(link, kDstRegister, count, byteCount, std::vector<uint16_t>(count, 0));
}

bool ReadClockRegisters(ModbusLink& link, ClockReplySink& sink) {
    Frame reply;
    return ReadRegisters(link, link.ModbusId(), kClockRegister, kClockRegisterCount, reply, true) &&
           sink.SetClockSettings(reply, 4);
}

bool ReadDstRegisters(ModbusLink& link, ClockReplySink& sink) {
    Frame reply;
    return ReadRegisters(link, link.ModbusId(), kDstRegister, kDstRegisterCount, reply, true) &&
           sink.SetDSTSettings(reply);
}

uint8_t ReadLinkSettings(ModbusLink& link, CommSettings& settings) {
    Frame reply;
    if (!ReadRegisters(link, kLinkSettingsSlave, kLinkRegister, kLinkRegisterCount, reply, false)) return 0;
    uint16_t v[kLinkRegisterCount];
    for (int k = 0; k < kLinkRegisterCount; ++k) v[k] = RegisterAt(reply, k);
    if (v[1] > 3) {
        ShowMessage(kInvalidBaudText, MsgButtons::OK, MsgIcon::Exclamation);
        return 0;
    }
    // The port settings' lists have no entry for other values, nor is
    // another ID usable; nothing is taken then.
    const bool idFits = ModbusIdUsable(v[0]);
    const int refused = !idFits ? 4384 : v[2] > 2 ? 4385 : v[3] > 1 ? 4386 : 0;
    if (refused) {
        const uint16_t value = !idFits ? v[0] : v[2] > 2 ? v[2] : v[3];
        ShowMessage(ResText(refused) + std::to_string(value) + "\r\n\r\n" + ResText(4387), MsgButtons::OK,
                    MsgIcon::Exclamation);
        return 0;
    }
    settings.ModbusId = static_cast<uint8_t>(v[0]);
    settings.BaudIndex = static_cast<uint8_t>(v[1]);
    settings.ParityIndex = static_cast<uint8_t>(v[2]);
    settings.StopBitIndex = static_cast<uint8_t>(v[3]);
    return kLinkSettingsDone;
}

uint8_t WriteLinkSettings(ModbusLink& link, uint8_t modbusId, uint8_t baudIndex, uint8_t parityIndex,
                          uint8_t stopBitIndex) {
    Frame request = WriteRegistersFrame(kLinkSettingsSlave, kLinkRegister, {modbusId, baudIndex, parityIndex, stopBitIndex});
    Frame reply;
    return Transact(link, request, reply) ? kLinkSettingsDone : 0;
}

uint8_t ReadLinkSettings() { return ReadLinkSettings(DeviceLink(), Comm()); }

uint8_t WriteLinkSettings(uint8_t modbusId, uint8_t baudIndex, uint8_t parityIndex, uint8_t stopBitIndex) {
    return WriteLinkSettings(DeviceLink(), modbusId, baudIndex, parityIndex, stopBitIndex);
}

}  // namespace taleron
