/*
 * Records a faulty device reply and its value in the link's state, and turns that record into text
 * for the user. NoteReplyFault stores the fault. ReplyFaultText maps it to a string-table text,
 * adding the model byte or a byte count for the three faults that carry a value. WithDeviceState
 * joins the caller's text, the fault text and a device-state text. ShowDeviceState, ShowReplyFault
 * and ReportShortReply put the joined text in a warning message.
 */
#include "comm/ReplyFault.h"

#include <cstdio>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/ModbusLink.h"

namespace taleron {
namespace {

// A byte as the user can read it: the character when it is one, else hex.
std::string ByteText(int value) {
    char buf[8];
    // Only 0x21..0x7E appear as the character itself. Space, control codes and higher values
    // appear as hex, masked to one byte: 65 gives "A", 0x20 gives "0x20", -1 gives "0xFF".
    if (value > 0x20 && value < 0x7F) std::snprintf(buf, sizeof buf, "%c", value);
    else std::snprintf(buf, sizeof buf, "0x%02X", value & 0xFF);
    return buf;
}

}  // namespace

void NoteReplyFault(LinkState& state, ReplyFault fault, int value) {
    state.Fault = fault;
    state.FaultValue = value;
}

std::string ReplyFaultText(const LinkState& state) {
    switch (state.Fault) {
    case ReplyFault::None: return std::string();
    case ReplyFault::Overflow: return ResText(4370);
    case ReplyFault::NeverSilent: return ResText(4371);
    case ReplyFault::WrongBlock:
    // Both faults share one text.
    case ReplyFault::ReadPositionLost: return ResText(4372);
    case ReplyFault::WrongAck: return ResText(4373);
    case ReplyFault::WrongReply: return ResText(4374);
    case ReplyFault::BadLength: return ResText(4375);
    case ReplyFault::ShortIdentification: return ResText(4376);
    case ReplyFault::UnknownModel: return ResText(4377) + ByteText(state.FaultValue);
    case ReplyFault::ProgramLength: return ResText(4378) + std::to_string(state.FaultValue);
    case ReplyFault::SettingsLength: return ResText(4379) + std::to_string(state.FaultValue);
    case ReplyFault::TooManyBlocks: return ResText(4380);
    }
    // Reached only for a value outside the listed enumerators; it gives no text.
    return std::string();
}

std::string WithDeviceState(const std::string& text, const LinkState& state, int deviceStateId) {
    std::string out = text;
    for (const std::string& part : {ReplyFaultText(state), ResText(deviceStateId)})
        if (!part.empty()) out += (out.empty() ? "" : "\r\n\r\n") + part;
    return out;
}

void ShowDeviceState(const LinkState& state, int deviceStateId) {
    ShowMessage(WithDeviceState(std::string(), state, deviceStateId), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
}

bool ShowReplyFault(const LinkState& state, int deviceStateId) {
    // With no fault noted nothing is shown, so the caller can show its own message instead.
    if (state.Fault == ReplyFault::None) return false;
    ShowDeviceState(state, deviceStateId);
    return true;
}

void ReportShortReply(LinkState& state, ReplyFault fault) {
    NoteReplyFault(state, fault);
    ShowReplyFault(state, kNothingChangedText);
}

}  // namespace taleron
