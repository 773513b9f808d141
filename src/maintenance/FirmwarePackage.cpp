/*
 * Reads firmware packages and checks their two layouts. A header reader loads the whole file,
 * refuses one shorter than the 22-byte header, and reports failures in a message box. The version,
 * date and compatibility readers and the payload extractor build on it. They store what they find
 * in the shared FirmwareState returned by Firmware(). The strict checks CheckChunkLayout and
 * CheckRecordLayout report problems through an error text instead of a message, so the caller
 * decides how to show them.
 */
#include "maintenance/FirmwarePackage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Messages.h"

namespace taleron {
namespace {

constexpr const char* kPackageTooShort = "The firmware package is too short to hold its header.";

void ShowFileFailure(const std::string& description) {
    ShowMessage(description, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
}

// Reads the package and requires the header; shows the failure otherwise.
bool ReadPackageHeader(const std::string& path, Bytes& bytes) {
    std::string error;
    if (!ReadFileBytes(path, bytes, error)) {
        ShowFileFailure(error);
        return false;
    }
    if (bytes.size() < kPackageHeaderSize) {
        ShowFileFailure(kPackageTooShort);
        return false;
    }
    return true;
}

// Reads a little-endian length as signed 16 bits: bytes 0x10 0x00 give 16, while 0xFF 0xFF gives
// -1, which the chunk walkers skip as an empty chunk.
int16_t ChunkLength(const Bytes& b, std::size_t p) {
    return static_cast<int16_t>(static_cast<uint16_t>(b[p] | (b[p + 1] << 8)));
}

}  // namespace

FirmwareState& Firmware() {
    // A function-local static, so every caller shares one instance, built on first use.
    static FirmwareState state;
    return state;
}

std::string PayloadFilePath() { return JoinPath(DataFolder(), "ZBLX.bin"); }

bool ReadFileBytes(const std::string& path, Bytes& bytes, std::string& error) {
    std::string text;
    // The size limit lets an oversized file be refused before its contents are loaded.
    if (!ReadWholeFile(path, text, error, kLargestPackage)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

std::string PackageDateTimeText(const Bytes& h) {
    if (h.size() < 9) return {};
    // Each header byte is printed as an unpadded decimal, so bytes 1, 2, 24 give "1/2/24".
    auto d = [&](int i) { return std::to_string(h[i]); };
    return d(3) + "/" + d(4) + "/" + d(5) + " " + d(6) + ":" + d(7) + ":" + d(8);
}

std::string CompatDigitsOf(const Bytes& h) {
    std::string digits;
    for (std::size_t i = 18; i < 22 && i < h.size(); ++i) digits += std::to_string(h[i]);
    return digits;
}

Bytes ExtractChunkImage(const Bytes& package) {
    Bytes image;
    std::size_t p = kChunkAreaStart;
    // Stops quietly at the end of the file; when a chunk is cut short, p still moves by the full
    // length n, so the next test ends the loop.
    while (p < kChunkAreaEnd && p + 2 <= package.size()) {
        const int n = ChunkLength(package, p);
        p += 2;
        if (n <= 0) continue;
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), package.size() - p);
        image.insert(image.end(), package.begin() + static_cast<std::ptrdiff_t>(p),
                     package.begin() + static_cast<std::ptrdiff_t>(p + take));
        p += static_cast<std::size_t>(n);
    }
    return image;
}

bool CheckChunkLayout(const Bytes& package, Bytes& image, std::string& error) {
    image.clear();
    if (package.size() < kPackageHeaderSize) {
        error = kPackageTooShort;
        return false;
    }
    std::size_t p = kChunkAreaStart;
    // Unlike ExtractChunkImage, reaching the end of the file before offset 66106 is an error here,
    // not a normal stop.
    while (p < kChunkAreaEnd) {
        if (p + 2 > package.size()) {
            error = "The firmware package ends before its image is complete.";
            return false;
        }
        const int n = ChunkLength(package, p);
        p += 2;
        if (n <= 0) continue;
        if (static_cast<std::size_t>(n) > package.size() - p) {
            error = "A data chunk of the firmware package runs past the end of the file.";
            return false;
        }
        image.insert(image.end(), package.begin() + static_cast<std::ptrdiff_t>(p),
                     package.begin() + static_cast<std::ptrdiff_t>(p + static_cast<std::size_t>(n)));
        p += static_cast<std::size_t>(n);
    }
    return true;
}

std::array<uint8_t, 4> RecordCheckBytes(const uint8_t* data, std::size_t n) {
    // With 128 zero bytes S stays 5, giving {0, 5, 0, 0}; with 128 bytes of 0xFF, S = 32645 =
    // 0x7F85, giving {0x7F, 0x85, 0, 0}.
    uint32_t s = 5;
    for (std::size_t i = 0; i < n; ++i) s += data[i];
    return {static_cast<uint8_t>((s >> 8) & 0xFF), static_cast<uint8_t>(s & 0xFF), 0, 0};
}

bool CheckRecordLayout(const Bytes& package, std::string& error) {
    if (package.size() < kRecordPackageSize) {
        error = "The firmware package is shorter than its records.";
        return false;
    }
    for (std::size_t r = 0; r < kRecordCount; ++r) {
        // Record r starts at 64 + r * 138; its check bytes follow the 128 data bytes, and the
        // record's last six bytes are not compared.
        const uint8_t* rec = package.data() + kRecordHeaderSize + r * kRecordSize;
        const auto check = RecordCheckBytes(rec, kRecordDataSize);
        if (std::memcmp(check.data(), rec + kRecordDataSize, check.size()) != 0) {
            error = "Record " + std::to_string(r) + " of the firmware package is damaged.";
            return false;
        }
    }
    return true;
}

std::string ReadPackageVersion(const std::string& path, FirmwareState& state) {
    Bytes b;
    if (!ReadPackageHeader(path, b)) return {};
    // The header check guarantees 22 bytes, so bytes 9..17 are present.
    state.PackageVersionText.assign(b.begin() + 9, b.begin() + 18);
    return state.PackageVersionText;
}

std::string ReadPackageDateTime(const std::string& path) {
    Bytes b;
    if (!ReadPackageHeader(path, b)) return {};
    return PackageDateTimeText(b);
}

bool CheckPackageCompatibility(const std::string& path, FirmwareState& state) {
    state.PackageCompatDigits.clear();
    Bytes b;
    if (!ReadPackageHeader(path, b)) return false;
    state.PackageCompatDigits = CompatDigitsOf(b);
    // The header guarantees at least one digit; a first compatibility byte of 0 gives "0" and is
    // accepted, while 12 gives "1" and is refused.
    if (state.PackageCompatDigits[0] > '0') {
        ShowMessage("Selected .ZBLX files's Firmware Version is " + state.PackageVersionText +
                        ". Current software does not support \r\nthis firmware version. \r\n"
                        "Please select proper .ZBLX file and try again.\r\n\r\nSee help for more detail.",
                    MsgButtons::OK, MsgIcon::Critical, kAppTitle, kFirmwareHelpContext);
        return false;
    }
    return true;
}

bool ExtractPackagePayload(const std::string& path) {
    // Deleting first means a failed header read leaves no earlier payload file in place.
    DeletePayloadFile();
    Bytes b;
    if (!ReadPackageHeader(path, b)) return false;
    const Bytes image = ExtractChunkImage(b);
    std::string error;
    if (!WriteFileAtomically(PayloadFilePath(), std::string(image.begin(), image.end()), error,
                             WriteMode::Scratch)) {
        ShowFileFailure(error);
        return false;
    }
    return true;
}

// The result of remove is ignored, so a missing payload file is not an error.
void DeletePayloadFile() { std::remove(PayloadFilePath().c_str()); }

}  // namespace taleron
