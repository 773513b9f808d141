// The firmware package (.zblx): a 22-byte header (signature, build date and
// time, version text, four compatibility values) followed by one of two
// layouts. Layout A carries the image as length-prefixed chunks from offset 22
// on; the reader copies the image into the payload file "ZBLX.bin" in the data
// folder, from which the boot loader of kind A is programmed. Layout B holds a
// 64-byte header and 544 records of 138 bytes that the boot loader of kind B
// is programmed from directly.
//
// The readers used when the user picks a package never read past the end of
// the file. Before the device is erased the protocols check the package whole
// with CheckChunkLayout or CheckRecordLayout: every chunk and record inside the
// file, the full length present, every record's check bytes right.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace taleron {

using Bytes = std::vector<uint8_t>;

// What the firmware update keeps between its steps (one program-wide instance).
struct FirmwareState {
    std::string PackageVersionText;   // version text of the package read last
    std::string PackageCompatDigits;  // decimal texts of c1..c4, joined
    // -1 when the running firmware answered the information query at the start
    // of the update, 0 when the device was silent (already in its boot loader).
    int16_t DeviceWasInAppMode = 0;
    uint8_t BootProtocolKind = 1;     // 1 boot loader of kind A, 2 of kind B
    // Bytes 15..19 of the last information reply, and the device's version text
    // as the version question rebuilt it.
    std::array<uint8_t, 5> DeviceInfoBytes{};
    std::string DeviceVersionText;
};

FirmwareState& Firmware();

inline constexpr std::size_t kPackageHeaderSize = 22;
inline constexpr std::size_t kChunkAreaStart = 22;
inline constexpr std::size_t kChunkAreaEnd = 66106;
inline constexpr std::size_t kRecordHeaderSize = 64;
inline constexpr std::size_t kRecordSize = 138;
inline constexpr std::size_t kRecordDataSize = 128;
inline constexpr std::size_t kRecordCount = 544;
inline constexpr std::size_t kRecordPackageSize = kRecordHeaderSize + kRecordCount * kRecordSize;  // 75136
inline constexpr int kFirmwareHelpContext = 15;
// The largest package either layout can use: a chunk whose length field lies
// at the last offset of the chunk area, 66105, carrying the most a 16-bit
// length allows (32767 bytes). No byte beyond it is ever read, so a larger
// file is refused before it is read.
inline constexpr std::size_t kLargestPackage = kChunkAreaEnd + 1 + 32767;  // 98874

// "ZBLX.bin" in the data folder.
std::string PayloadFilePath();

// Text of the build date and time, "d/m/y h:m:s" without padding, from the
// header bytes 3..8; the header must hold at least 9 bytes.
std::string PackageDateTimeText(const Bytes& header);
// Decimal texts of the compatibility bytes 18..21 joined ("0123").
std::string CompatDigitsOf(const Bytes& header);

// The image of a layout-A package: the chunks from offset 22 while the length
// field lies below 66106, stopping at the end of the file (a chunk cut short
// gives the bytes the file has).
Bytes ExtractChunkImage(const Bytes& package);

// The strict checks before anything is erased. On failure error describes
// what is wrong with the package.
// Layout A: header present; every length field and every chunk lies inside the
// file; the chunk area reaches offset 66106. image receives the image.
bool CheckChunkLayout(const Bytes& package, Bytes& image, std::string& error);
// Layout B: the file holds the header and all 544 whole records, and every
// record's check bytes are right.
bool CheckRecordLayout(const Bytes& package, std::string& error);
// The four check bytes of a record's 128 data bytes: S = 5 + their sum, then
// high byte of S, low byte of S, 0, 0.
std::array<uint8_t, 4> RecordCheckBytes(const uint8_t* data, std::size_t n);

// The readers of the firmware update window. Each reads the package at path;
// a file failure shows its description (error icon, title "Taleron") and gives
// the failure value.
std::string ReadPackageVersion(const std::string& path, FirmwareState& state = Firmware());
std::string ReadPackageDateTime(const std::string& path);
// Sets PackageCompatDigits; refuses (message with Help) a package whose first
// compatibility value is not 0.
bool CheckPackageCompatibility(const std::string& path, FirmwareState& state = Firmware());
// Deletes and rewrites the payload file with the package's chunk image.
bool ExtractPackagePayload(const std::string& path);
void DeletePayloadFile();

// Reads a whole package (or the payload file) into bytes; false with a
// description on failure, also for a file that is not a regular file or is
// larger than kLargestPackage.
bool ReadFileBytes(const std::string& path, Bytes& bytes, std::string& error);

}  // namespace taleron
