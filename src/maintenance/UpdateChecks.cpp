// The questions the firmware update asks of the device, its boot loader and
// the user before it writes anything.
#include <cctype>

#include "base/Messages.h"
#include "maintenance/FirmwareUpdater.h"

namespace taleron {
namespace {

// Returns at most n characters from pos, or an empty string when pos is at or past the end, where
// substr would throw std::out_of_range. Part("ab", 5, 2) gives "".
std::string Part(const std::string& s, std::size_t pos, std::size_t n) {
    return pos < s.size() ? s.substr(pos, n) : std::string();
}

}  // namespace

// Joins the three parts and reads their leading decimal digits as one number, stopping at the
// first non-digit. "01", "02", "003" give 102003, and "01", "x2", "003" give 1. The numbers only
// order versions correctly when each part has its fixed width.
int64_t VersionNumberOf(const std::string& first2, const std::string& next2, const std::string& last3) {
    const std::string digits = first2 + next2 + last3;
    int64_t v = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Keeps pointers to link and state, so both must outlive the updater.
FirmwareUpdater::FirmwareUpdater(BootLink& link, FirmwareState& state) : link_(&link), state_(&state) {}

// Sends one request to the link's Modbus id and returns an empty string when the transaction
// fails; callers read that as no answer. Reply bytes 6..14 become the version text, read later as
// two digits at 0, two at 3 and three at 6. Bytes 15..19 go to DeviceInfoBytes[0..4].
std::string FirmwareUpdater::BCL_SendReadDeviceInfoQry() {
    Frame f{link_->ModbusId(), 100, 0, 1, 0, 0, 0, 0}, reply;
    link_->SetFrameGap(kBootGapMs);
    if (!link_->BootTransaction(f, reply, false)) return {};
    // A reply too short for all of it gives what it holds.
    std::string text;
    for (std::size_t i = 6; i <= 14 && i < reply.size(); ++i) text += static_cast<char>(reply[i]);
    for (std::size_t i = 15; i <= 19 && i < reply.size(); ++i) state_->DeviceInfoBytes[i - 15] = reply[i];
    return text;
}

uint8_t FirmwareUpdater::DetectBootProtocol() {
    // The link's failure setting is 0 only for this query and is put back to -1 right after it.
    link_->blnShowCommFailure = 0;
    const std::string version = BCL_SendReadDeviceInfoQry();
    link_->blnShowCommFailure = -1;
    // With no answer, the result is protocol 0 and DeviceWasInAppMode is 0.
    if (version.empty()) {
        state_->DeviceWasInAppMode = 0;
        return 0;
    }
    state_->DeviceWasInAppMode = -1;
    const bool kindB = state_->DeviceInfoBytes[1] == 1;
    // Cleared after use so that a later reply too short to reach byte 16 cannot leave the old 1 in
    // place.
    state_->DeviceInfoBytes[1] = 0;
    return kindB ? 2 : 1;
}

bool FirmwareUpdater::ConfirmFirmwareVersion() {
    // Emptied first so that it stays empty when the device gives no answer.
    state_->DeviceVersionText.clear();
    link_->blnShowCommFailure = 0;
    const std::string device = BCL_SendReadDeviceInfoQry();
    link_->blnShowCommFailure = -1;
    // With no answer, the update goes on without asking.
    if (device.empty()) return true;
    const int64_t a = VersionNumberOf(Part(device, 0, 2), Part(device, 3, 2), Part(device, 6, 3));
    state_->DeviceVersionText = Part(device, 0, 2) + "." + Part(device, 3, 2) + "." + Part(device, 6, 3);
    const std::string& cap = VersionCaption;
    // The caption's third part is its last three characters, or the whole caption when it is
    // shorter. Example: device "02.10.005" gives 21005 and caption "02.10.004" gives 21004, so a >
    // b and the user is asked. A lower device version returns true without a question.
    const int64_t b = VersionNumberOf(Part(cap, 0, 2), Part(cap, 3, 2), cap.size() >= 3 ? cap.substr(cap.size() - 3) : cap);
    std::string question;
    if (a > b)
        question = "Firmware in the device is of higher version.\r\nDo you still want to continue?";
    else if (a == b)
        question = "Firmware in the device is of same version.\r\nDo you still want to continue?";
    else
        return true;
    return ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question, kAppTitle) == MsgResult::Yes;
}

// Returns 0 when the reply echoes the test byte at index 6. It returns 1 when the second byte is
// 228 or the echo is missing, and 2 when the CRC or the id fails. The transaction's own result is
// not used; only the reply is judged.
uint8_t FirmwareUpdater::BLC_Device_Compatibility() {
    Frame f{link_->ModbusId(), 100, 0, 14, 0, 1, kFirmwareSupportTestByte, 0, 0}, reply;
    link_->SetFrameGap(kBootGapMs);
    link_->BootTransaction(f, reply, false);
    // The last reply decides, but only one that is really from this device:
    // a damaged reply counts as no answer, never as support.
    if (BootLink::VerifyCrc16(reply) != kBootOk || reply[0] != link_->ModbusId()) return 2;
    if (reply[1] == 228) return 1;
    if (reply.size() > 6 && reply[6] == kFirmwareSupportTestByte) return 0;
    return 1;
}

int FirmwareUpdater::BCL_ReadSlaveId(Frame& reply) {
    Frame f{link_->ModbusId(), 17, 0, 0};
    link_->SetFrameGap(kBootGapMs);
    if (!link_->BootTransaction(f, reply, false)) return 0;
    // Returns 0 both for a failed transaction and for a reply of two bytes or fewer.
    return reply.size() > 2 ? reply[2] : 0;
}

// Frame bytes 4..7 take the digit values of the first four characters; missing or non-digit
// characters give 0, so "12a" sends 1, 2, 0, 0. The frame goes to address 45, not to the link's
// id. Return values: 1 for 16 or 19, 2 for 22, 3 for 21, 0 for anything else.
uint8_t FirmwareUpdater::BCL_Device_Compatibility_CheckBoot(const std::string& digits) {
    Frame f{45, 0, 0, 4, 0, 0, 0, 0, 0, 0}, reply;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = i < digits.size() ? digits[i] : '0';
        f[4 + i] = std::isdigit(static_cast<unsigned char>(c)) ? static_cast<uint8_t>(c - '0') : 0;
    }
    link_->SetFrameGap(kBootGapMs);
    link_->BootTransaction(f, reply, true);
    // Only a reply whose CRC is right is judged; a damaged one is no answer,
    // so it can never let the erase go ahead.
    if (BootLink::VerifyCrc16(reply) != kBootOk) return 4;
    switch (reply[1]) {
        case 16:
        case 19: return 1;
        case 22: return 2;
        case 21: return 3;
        default: return 0;
    }
}

// Only Yes lets the overwrite go ahead.
bool FirmwareUpdater::ConfirmOverwrite() {
    return ShowMessage("Firmware version - " + VersionCaption +
                           " will overwrite the present firmware in device.\r\n"
                           "If you still want to continue release OK key of device and press Yes button.",
                       MsgButtons::YesNo, MsgIcon::Information, kAppTitle) == MsgResult::Yes;
}

bool FirmwareUpdater::EnterBootLoader() {
    Frame f{link_->ModbusId(), 101, 0, 11, 0, 0, 0, 0}, reply;
    link_->SetFrameGap(kBootGapMs);
    // The result is just whether the transaction succeeded; the reply's content is not checked.
    return link_->BootTransaction(f, reply, false);
}

bool FirmwareUpdater::BootReboot() {
    Frame f = BootCommandFrame(13), reply;
    link_->SetFrameGap(kBootGapMs);
    return link_->BootTransaction(f, reply, true);
}

bool FirmwareUpdater::ProbeBootProtocolB() {
    Frame f = BootCommandFrame(35), reply;
    link_->SetFrameGap(kBootGapMs);
    return link_->BootTransaction(f, reply, true);
}

}  // namespace taleron
