// Boot loader of kind A: one erase, then the payload image from address 1024
// on in blocks of 240 bytes, each read back and compared. Also the chunked
// block write and read that kind B uses too.
#include <algorithm>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "maintenance/FirmwareUpdater.h"

namespace taleron {
namespace {

// Blocks start at 1024 and step by 240 while below 65536. That gives 269 blocks at 1024, 1264 and
// so on up to 65344, which is kLinearLastBlock.
constexpr int32_t kLinearStart = 1024;
constexpr int kLinearBlock = 240;
constexpr int32_t kLinearEnd = 0x10000;
// Address of the last block: every block up to here must have image bytes.
constexpr int32_t kLinearLastBlock = kLinearStart + kLinearBlock * 268;

void ShowError(const std::string& text, int help = 0) {
    ShowMessage(text, MsgButtons::OK, MsgIcon::Critical, kAppTitle, help);
}

void ShowRefusedPackage(const std::string& why) {
    ShowError("Unable to update firmware.\r\n" + why + "\r\n\r\nSee help for more detail.");
}

}  // namespace

uint8_t FirmwareUpdater::AddressByte(int32_t value, bool low) {
    // Addresses sent are always below 65536.
    const uint32_t v = static_cast<uint32_t>(value) & 0xFFFF;
    return static_cast<uint8_t>(low ? (v & 0xFF) : (v >> 8));
}

bool FirmwareUpdater::BootWriteChunk(uint8_t command, const BlockBuffer& buffer, int count, int32_t address,
                                     int offset) {
    // The count is capped at 255 to fit its one byte, and at what the buffer holds past offset.
    // The frame holds the command, the address low and high bytes, the count, the data and two
    // further bytes.
    count = std::clamp(count, 0, 255);
    offset = std::clamp(offset, 0, static_cast<int>(buffer.size()));
    count = std::min(count, static_cast<int>(buffer.size()) - offset);
    Frame f(static_cast<std::size_t>(count) + 6, 0);
    f[0] = command;
    // The address sent is the block address plus offset, so each chunk names where its own bytes
    // go.
    f[1] = AddressByte(address + offset, true);
    f[2] = AddressByte(address + offset, false);
    f[3] = static_cast<uint8_t>(count);
    std::copy_n(buffer.begin() + offset, count, f.begin() + 4);
    Frame reply;
    link_->SetFrameGap(kBootGapMs);
    return link_->BootTransaction(f, reply, true);
}

int FirmwareUpdater::BootReadChunk(uint8_t command, BlockBuffer& buffer, int count, int32_t address, int offset) {
    // The request carries the same header with no data: command, address low, address high, and
    // the count asked for.
    Frame f{command, AddressByte(address + offset, true), AddressByte(address + offset, false),
            static_cast<uint8_t>(std::clamp(count, 0, 255)), 0, 0};
    Frame reply;
    link_->SetFrameGap(kBootGapMs);
    if (!link_->BootTransaction(f, reply, true)) return 0;
    // [command][count][data...][CRC]. A reply whose count byte disagrees with
    // the data it carries, or that brings more than was asked, is not taken:
    // unfilled bytes of the buffer could otherwise pass the comparison.
    const std::size_t data = reply.size() - 4;
    const int got = reply[1];
    if (static_cast<std::size_t>(got) != data || got > count || offset + got > static_cast<int>(buffer.size())) return 0;
    std::copy_n(reply.begin() + 2, got, buffer.begin() + offset);
    return got;
}

bool FirmwareUpdater::WriteBlockChunked(uint8_t command, const BlockBuffer& buffer, int n, int32_t address) {
    // Example: with a chunk size of 64 and n of 240, chunks of 64, 64, 64 and 48 bytes go out at
    // offsets 0, 64, 128 and 192.
    const int s = ChunkSize();
    n = std::clamp(n, 0, static_cast<int>(buffer.size()));
    int offset = 0;
    do {
        const int count = std::min(s, n - offset);
        bool done = false;
        // Each chunk gets up to six sends. The first five stop early on success or on a raised
        // abort flag. The sixth decides alone, and if it fails the whole block fails.
        for (int attempt = 1; attempt <= 6 && !done; ++attempt) {
            const bool ok = BootWriteChunk(command, buffer, count, address, offset);
            if (attempt == 6) {
                if (!ok) return false;
                break;
            }
            if (link_->AbortFlag()) return false;
            done = ok;
        }
        offset += count;
    } while (offset < n);
    return true;
}

int FirmwareUpdater::ReadBlockChunked(uint8_t command, BlockBuffer& buffer, int n, int32_t address) {
    if (n <= 0) return 0;
    n = std::min(n, static_cast<int>(buffer.size()));
    const int s = ChunkSize();
    int total = 0;
    // A partial reply advances total by what came, so the next request asks for the rest from the
    // new offset. Five requests in a row that bring nothing end the read with 0.
    while (total < n) {
        const int count = std::min(n - total, s);
        int got = 0;
        for (int attempt = 0; attempt < 5 && got == 0; ++attempt) {
            got = BootReadChunk(command, buffer, count, address, total);
            if (got == 0 && link_->AbortFlag()) return 0;
        }
        if (got == 0) return 0;
        total += got;
        if (link_->AbortFlag()) return 0;
    }
    return total;
}

bool FirmwareUpdater::ProgramBlock(uint8_t writeCmd, uint8_t readCmd, const BlockBuffer& data, int n,
                                   int32_t address, bool verify) {
    if (!WriteBlockChunked(writeCmd, data, n, address)) {
        ShowError("Unable to write into program memory. See help for more detail.");
        return false;
    }
    if (!verify) return true;
    BlockBuffer back;
    // Filling the read-back buffer with 0xFF and comparing only the first n bytes keeps bytes past
    // the block's data out of the verdict.
    back.fill(0xFF);
    if (ReadBlockChunked(readCmd, back, n, address) == 0) {
        ShowError("Unable to read the programmed data. See help for more detail.");
        return false;
    }
    if (!std::equal(data.begin(), data.begin() + n, back.begin())) {
        ShowError("Verification of the programmed data is failed. See help for more detail.");
        return false;
    }
    return true;
}

bool FirmwareUpdater::ConnectToBootLoader() {
    // Reply-timeout warnings are off for the switch into the boot loader and the connect command,
    // and are turned back on before the result is shown.
    link_->blnShowCommFailure = 0;
    EnterBootLoader();  // the device may restart without a valid reply
    const bool connected = link_->BootConnect();
    link_->blnShowCommFailure = -1;
    if (!connected)
        ShowError(std::string(kCommFailureText) + "\r\n\r\nAlso verify that OK key of device is pressed.");
    return connected;
}

bool FirmwareUpdater::UpdateFirmwareLinear(bool verify, const std::string& packagePath) {
    link_->InitUpdateProgress();

    // The package and the payload are checked whole before the device is
    // touched: a damaged or stale image must never follow an erase.
    Bytes package, payload, image;
    std::string error;
    if (!ReadFileBytes(packagePath, package, error)) {
        ShowMessage(error);
        return false;
    }
    // A package must begin with the three bytes 'K', 'V', 'T' before its chunk layout is read.
    if (package.size() < 3 || package[0] != 'K' || package[1] != 'V' || package[2] != 'T') {
        ShowRefusedPackage("The selected file is not a firmware package.");
        return false;
    }
    if (!CheckChunkLayout(package, image, error)) {
        ShowRefusedPackage(error);
        return false;
    }
    if (!ReadFileBytes(PayloadFilePath(), payload, error)) {
        ShowMessage(error);
        return false;
    }
    // The extracted payload file must equal, byte for byte, the image that the chunk check rebuilt
    // from the package.
    if (payload != image) {
        ShowRefusedPackage("The extracted firmware image does not match the selected package.");
        return false;
    }
    // The payload must reach past 65344, the last block's address, so every one of the 269 blocks
    // carries at least one image byte. For example, a 65345-byte payload gives the last block an n
    // of 1.
    if (payload.size() <= static_cast<std::size_t>(kLinearLastBlock)) {
        ShowRefusedPackage("The firmware image does not fill the program memory.");
        return false;
    }

    Note("Connecting...");
    if (!ConfirmFirmwareVersion()) return false;
    ShowMessage(ResText(328), MsgButtons::OK, MsgIcon::Information, kAppTitle);
    // The switch into the boot loader is made here only when DeviceWasInAppMode is -1.
    if (state_->DeviceWasInAppMode == -1 && !ConnectToBootLoader()) return false;

    // Closing and reopening resets the link: both timers go off and the receive threshold is set
    // again.
    link_->CloseUpdatePort();
    link_->OpenUpdatePort();
    if (!ConfirmOverwrite()) {
        // A refusal restarts the device through the boot loader and ends the update before
        // anything is erased.
        BootReboot();
        return false;
    }
    Note("Updating firmware...");
    // Erase command 1 goes out with the 2000 ms frame gap. From here on, any failure ends the
    // update with an error.
    if (!link_->BootErase(1)) {
        ShowError("Failed to erase program memory. Try again.\r\nSee help for more detail.");
        return false;
    }

    BlockBuffer block;
    for (int32_t address = kLinearStart; address < kLinearEnd; address += kLinearBlock) {
        // Each block starts as 0xFF so a short last block is padded, and n counts only the image
        // bytes it holds.
        block.fill(0xFF);
        const std::size_t at = static_cast<std::size_t>(address);
        const int n = at < payload.size() ? static_cast<int>(std::min<std::size_t>(kLinearBlock, payload.size() - at)) : 0;
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(std::min(at, payload.size())), n, block.begin());
        // Commands 4 and 7 write each block and read it back. The 269 blocks move the progress bar
        // from 1 to 270 of 512.
        if (!ProgramBlock(4, 7, block, n, address, verify)) return false;
        link_->StepUpdateProgress();
    }

    // The image is in; a failed restart is reported but the update stands.
    if (BootReboot())
        link_->FillUpdateProgress();
    else
        ShowError("Unable to reboot. Reset the device manually by power ON.See help for more detail.");
    return true;
}

}  // namespace taleron
