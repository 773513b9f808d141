// The device program record: the packed 4066-byte image of the ladder program
// that the device stores, the emulator library loads and the transfer moves,
// with device element codes, 1-based element numbers, binary presets and a
// chosen byte order; the two conversions between it and the program document,
// and the device image file the emulator uses as its memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

inline constexpr int kProgramRecordSize = 4066;
inline constexpr int kRecordTimers = 3000;
inline constexpr int kRecordCounters = 3112;
inline constexpr int kRecordClocks = 3192;
inline constexpr int kRecordAnalogs = 3304;
inline constexpr int kRecordCompares = 3376;
inline constexpr int kRecordSoftText = 3488;

using ProgramRecord = std::array<uint8_t, kProgramRecordSize>;

// Element codes of the program <-> device element codes (0..31, 128, 133).
int ElementCodeToDevice(int programCode);
int DeviceToElementCode(int deviceCode);
// Coil kinds <-> device coil functions (the family matters for the reset coil).
int CoilFunctionToDevice(int coilKind, int programCode);
int DeviceToCoilFunction(int function, int deviceCode);

int16_t SwapBytes16(int16_t value);
int32_t SwapBytes32(int32_t value);
// The high byte of value (lowByte false) or its low byte (true).
uint8_t WordByte(int16_t value, bool lowByte);

// Fills a (zeroed) record from the program; numbers are big-endian when swap
// is set, little-endian otherwise.
void ProgramToDeviceRecord(const ProgramModel& doc, ProgramRecord& record, bool swap);
// Fills the grid, the block bytes and the soft text from a record. Comments,
// the model, the modules and SoftTextUsed are not touched. A field that does
// not fit its program field keeps its value.
void DeviceRecordToProgram(const ProgramRecord& record, ProgramModel& doc, bool swap);

// The 8 header bytes of the image file: zeros but the extension-module bits in byte 4.
std::array<uint8_t, 8> ImageHeaderFor(const ProgramModel& doc);

// Writes the device image file: the header, 8 zero bytes and the record
// (little-endian). An existing file is not shortened, so its bytes after the
// first 4082 keep what they held. False with a description on failure, also
// when something other than a regular file (a named pipe) has the name.
bool WriteDeviceImageFile(const std::string& path, const ProgramModel& doc, std::string& error);

}  // namespace taleron
