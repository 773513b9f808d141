// Boot loader of kind B: the package's 544 records of 128 data bytes go into
// four memory regions (two of 16 blocks, two of 256), each block read back and
// compared. Before anything is erased the running firmware, the device type,
// the versions and the boot loader's own judgement of the package are checked.
#include <algorithm>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "maintenance/FirmwareUpdater.h"

namespace taleron {
namespace {

struct Region {
    int records;
    uint8_t writeCmd;
    uint8_t readCmd;
};
// Records are taken in region order, 16, 16, 256 and 256, for 544 in all. Each region has its own
// write and read-back command, and block addresses restart at 0 in every region.
constexpr Region kRegions[] = {{16, 39, 41}, {16, 38, 40}, {256, 29, 34}, {256, 28, 33}};
// These are the regions' erase commands. EraseAllRegions stops at the first one that fails, so the
// later regions are not erased.
constexpr uint8_t kEraseCommands[] = {37, 36, 24, 23};

constexpr const char* kNotSupported =
    "The current software version does not support the connected device's firmware version.\r\n\r\n"
    "See help for more detail.";

void ShowError(const std::string& text, int help = 0) {
    ShowMessage(text, MsgButtons::OK, MsgIcon::Critical, kAppTitle, help);
}

}  // namespace

bool FirmwareUpdater::CheckPackageRecords(const std::string& packagePath) {
    Bytes package;
    std::string error;
    // Returns true only when the file reads and its records pass CheckRecordLayout. The error text
    // is not shown here.
    return ReadFileBytes(packagePath, package, error) && CheckRecordLayout(package, error);
}

bool FirmwareUpdater::EraseAllRegions() {
    for (uint8_t e : kEraseCommands)
        if (!link_->BootErase(e)) return false;
    return true;
}

bool FirmwareUpdater::UpdateFirmwareRegions(bool verify, const std::string& packagePath) {
    link_->InitUpdateProgress();

    // Every record is checked, and the whole length required, before the
    // device is touched.
    Bytes package;
    std::string error;
    if (!ReadFileBytes(packagePath, package, error)) {
        ShowMessage(error);
        return false;
    }
    if (!CheckRecordLayout(package, error)) {
        ShowError("Unable to update firmware.\r\n" + error + "\r\n\r\nSee help for more detail.");
        return false;
    }

    Note("Connecting...");
    const std::string& digits = state_->PackageCompatDigits;
    // The second character of the package's compatibility digits selects the device type. With
    // fewer than two characters, the type comparison below is skipped.
    const char typeDigit = digits.size() > 1 ? digits[1] : '\0';
    // The checks against the running firmware and the switch into the boot loader happen only when
    // DeviceWasInAppMode is -1. Otherwise the flow goes straight to the boot loader's own check.
    if (state_->DeviceWasInAppMode == -1) {
        const uint8_t support = BLC_Device_Compatibility();
        if (support == 1) {
            ShowError(kNotSupported, kFirmwareHelpContext);
            return false;
        }
        if (support == 2) {
            ShowMessage(kCommFailureText, MsgButtons::OK, MsgIcon::Information, kAppTitle);
            return false;
        }
        Frame id;
        const int count = BCL_ReadSlaveId(id);
        if (count < 1) {
            ShowError(kCommFailureText);
            return false;
        }
        // The identification is cut to the byte count the read reported before byte 47 is looked
        // at.
        id.resize(std::min(id.size(), static_cast<std::size_t>(count)));
        if (typeDigit >= '0' && typeDigit <= '3') {
            if (id.size() <= 47) {
                ShowMessage("The device's identification reply is too short to hold its type.");
                return false;
            }
            // Byte 47 must be the type character itself; for example, digit '2' needs the byte
            // value of '2'.
            if (id[47] != static_cast<uint8_t>(typeDigit)) {
                ShowError(typeDigit <= '1'
                              ? "The connected device type (AC/DC/LED AC/LED DC) and selected 'ZBLX' file types are different. "
                              : "The connected device type (AC/DC/LED AC/LED DC) and selected 'ZBLX' file  types are different. ");
                return false;
            }
        }
        if (!ConfirmFirmwareVersion()) return false;
        // Digits 2 and 3 get the RUN/STOP prompt and digits 0 and 1 get the text resource. Any
        // other digit gets no prompt.
        if (typeDigit == '2' || typeDigit == '3')
            ShowMessage("Now Press and Hold the RUN/STOP key on Device.....", MsgButtons::OK, MsgIcon::Information,
                        kAppTitle);
        else if (typeDigit == '0' || typeDigit == '1')
            ShowMessage(ResText(328), MsgButtons::OK, MsgIcon::Information, kAppTitle);
        if (!ConnectToBootLoader()) return false;
    }

    // The boot loader's judgement of the digits runs on both paths. A result of 0 lets the update
    // go on, and any result above 3 is shown as a communication failure.
    switch (BCL_Device_Compatibility_CheckBoot(digits)) {
        case 0: break;
        case 1: ShowError(kNotSupported, kFirmwareHelpContext); return false;
        case 2:
            ShowError("The connected device type (AC/DC/LED AC/LED DC) and selected 'ZBLX' file device types are different ");
            return false;
        case 3:
            ShowError("Firmware version is incompatible.\r\n\r\nSee help for more detail.", kFirmwareHelpContext);
            return false;
        default: ShowError(kCommFailureText); return false;
    }

    link_->CloseUpdatePort();
    link_->OpenUpdatePort();
    // The overwrite question is asked only on the -1 path. Otherwise the update goes ahead without
    // it.
    if (state_->DeviceWasInAppMode == -1 && !ConfirmOverwrite()) {
        BootReboot();
        return false;
    }
    Note("Updating firmware...");
    if (!EraseAllRegions()) {
        ShowError("Failed to erase program memory. Try again.\r\nSee help for more detail.");
        return false;
    }

    BlockBuffer block;
    std::size_t record = 0;
    for (const Region& region : kRegions) {
        for (int k = 0; k < region.records; ++k, ++record) {
            // Record r starts at kRecordHeaderSize plus r record sizes. Only its first
            // kRecordDataSize bytes are written, at k times that size within the region.
            const std::size_t at = kRecordHeaderSize + record * kRecordSize;
            if (at + kRecordSize > package.size()) {  // cannot happen after the check above
                ShowError("Unable to update firmware.");
                return false;
            }
            block.fill(0xFF);
            std::copy_n(package.begin() + static_cast<std::ptrdiff_t>(at), kRecordDataSize, block.begin());
            if (!ProgramBlock(region.writeCmd, region.readCmd, block, static_cast<int>(kRecordDataSize),
                              static_cast<int32_t>(k * kRecordDataSize), verify))
                return false;
            // On a bar that starts at 1, 544 steps reach 512 after 511 of them; the remaining
            // steps leave it full.
            link_->StepUpdateProgress();
        }
    }

    // Success only once the boot loader has started the new firmware.
    if (!BootReboot()) {
        ShowError("Unable to reboot. Reset the device manually by power ON.See help for more detail.");
        return false;
    }
    link_->FillUpdateProgress();
    return true;
}

}  // namespace taleron
