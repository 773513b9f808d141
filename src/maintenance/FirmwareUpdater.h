// The firmware update's exchanges with the device, behind the update window:
// the questions asked before an update (which boot loader, is the package
// newer, does this software support the device's firmware, does the boot
// loader accept the package), and the two boot-loader protocols that erase
// the device's program memory and write, read back and compare the new image.
//
// Kind A programs the payload image extracted from a chunk package from
// address 1024 on in blocks of 240 bytes; kind B programs the 544 records of a
// record package into four memory regions in blocks of 128 bytes. Both check
// the package whole before they erase anything.
//
// The window supplies the note label, the package version caption and the
// progress bar through the hooks below; questions and failures go through the
// message service.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "maintenance/BootLink.h"
#include "maintenance/FirmwarePackage.h"

namespace taleron {

// The byte the running firmware must echo to the compatibility query; the
// program transfer's compatibility query sends the same byte.
inline constexpr uint8_t kFirmwareSupportTestByte = 0x5A;

// Version number of a version text: characters 1-2, 4-5 and 7-9 read as one
// decimal number (points or other separators not looked at); the reading
// stops at the first character that is not a digit.
int64_t VersionNumberOf(const std::string& first2, const std::string& next2, const std::string& last3);

// The main link's settings text is the one the boot loader works with
// ("9600,n,8,1"; the parity letter in either case).
bool IsUpdateLinkSetting(const std::string& settingsText);

using BlockBuffer = std::array<uint8_t, 256>;

class FirmwareUpdater {
public:
    FirmwareUpdater(BootLink& link, FirmwareState& state = Firmware());

    // Window hooks: the caption of the note label, and the package version
    // the window shows (the caption of its version label).
    std::function<void(const std::string&)> SetNote;
    std::string VersionCaption;

    // Checks before an update.
    std::string BCL_SendReadDeviceInfoQry();
    uint8_t DetectBootProtocol();                    // 0 silent, 1 kind A, 2 kind B
    bool ConfirmFirmwareVersion();                   // false: the user declined
    uint8_t BLC_Device_Compatibility();              // 0 supported, 1 not, 2 no answer
    int BCL_ReadSlaveId(Frame& reply);               // byte count field, 0 without reply
    uint8_t BCL_Device_Compatibility_CheckBoot(const std::string& digits);  // 0 ok .. 4 no answer
    bool ConfirmOverwrite();
    bool EnterBootLoader();
    bool BootReboot();
    bool ProbeBootProtocolB();

    // The whole update after the port is open: finds out whether the device
    // runs its firmware or waits in its boot loader and which protocol the
    // boot loader speaks, and runs that protocol. True when the firmware was
    // updated; every failure has been reported.
    bool RunFirmwareUpdate(bool verify, const std::string& packagePath);

    // Protocol A.
    bool UpdateFirmwareLinear(bool verify, const std::string& packagePath);
    // Protocol B.
    bool UpdateFirmwareRegions(bool verify, const std::string& packagePath);
    bool CheckPackageRecords(const std::string& packagePath);
    bool EraseAllRegions();

    // The block transfer shared by both protocols.
    bool WriteBlockChunked(uint8_t command, const BlockBuffer& buffer, int n, int32_t address);
    int ReadBlockChunked(uint8_t command, BlockBuffer& buffer, int n, int32_t address);
    bool BootWriteChunk(uint8_t command, const BlockBuffer& buffer, int count, int32_t address, int offset);
    int BootReadChunk(uint8_t command, BlockBuffer& buffer, int count, int32_t address, int offset);
    static uint8_t AddressByte(int32_t value, bool low);

    BootLink& Link() { return *link_; }

private:
    int ChunkSize() const { return state_->BootProtocolKind == 1 ? 240 : 128; }
    void Note(const std::string& text) {
        if (SetNote) SetNote(text);
    }
    // Writes, reads back and compares one block; shows the failure message.
    bool ProgramBlock(uint8_t writeCmd, uint8_t readCmd, const BlockBuffer& data, int n, int32_t address, bool verify);
    bool ConnectToBootLoader();
    void FinalReboot();

    BootLink* link_;
    FirmwareState* state_;
};

}  // namespace taleron
