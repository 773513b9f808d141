// What a device answered wrongly. A reply the link refuses (or a device file
// that did not come out as its record) is noted in the link's state, so the
// operation around it can tell the user what the device sent and what became
// of the device, instead of a bare "failed".
#pragma once

#include <cstdint>
#include <string>

namespace taleron {

enum class ReplyFault : uint8_t {
    None,
    Overflow,             // a frame longer than 256 bytes
    NeverSilent,          // the line did not fall silent before a request
    WrongBlock,           // a block reply with another flag, file or block number
    ReadPositionLost,     // the same on a next-block request: the device's read
                          // position is lost, further attempts cannot help
    WrongAck,             // an acknowledgement that does not echo flag, file, block and count
    WrongReply,           // the answer to another request
    BadLength,            // a reply that does not hold the bytes it announces
    ShortIdentification,  // report slave ID too short for the version and model
    UnknownModel,         // value: the model byte
    ProgramLength,        // value: the bytes the program file came to
    SettingsLength,       // value: the bytes the settings block came to
    TooManyBlocks,        // more blocks announced than a device file may hold
};

struct LinkState;

void NoteReplyFault(LinkState& state, ReplyFault fault, int value = 0);

// The text of the noted fault in the current language; empty when none.
std::string ReplyFaultText(const LinkState& state);

// What became of the device, for the message of a failed operation.
inline constexpr int kNothingChangedText = 4381;
inline constexpr int kStoppedUnchangedText = 4382;
inline constexpr int kStoppedIncompleteText = 4383;
inline constexpr int kMayBeRunningText = 4388;

// text, then what the device answered wrongly (when a fault is noted), then
// the text of deviceStateId.
std::string WithDeviceState(const std::string& text, const LinkState& state, int deviceStateId);

// Shows what the device answered wrongly (when a fault is noted) and the text
// of deviceStateId, with the warning icon.
void ShowDeviceState(const LinkState& state, int deviceStateId);
// When a fault is noted: shows it as ShowDeviceState does and gives true.
bool ShowReplyFault(const LinkState& state, int deviceStateId);

// A reply too short for what a read takes from it: notes fault and shows it,
// with the fact that nothing on the device has been changed.
void ReportShortReply(LinkState& state, ReplyFault fault = ReplyFault::BadLength);

}  // namespace taleron
