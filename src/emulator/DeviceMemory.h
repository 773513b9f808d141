// Device memory: the image file that stands in for the relay's non-volatile
// memory, the retentive store RET.LAD beside it, and the power-up.
//
// Each file primitive opens, uses and closes its file within one call, so the
// application may read or delete the files whenever no library call runs. No
// file error is shown or returned to the firmware: a failed read leaves the RAM
// copy as it was, a failed write changes nothing; both set Device::FileError.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// Reads `length` bytes at `offset` of the image file into `ram`. A missing
// file is first created as 4096 zero bytes; bytes beyond the end of the file
// are not read and leave `ram` unchanged. Result 0.
int ReadImageRegion(Device& d, uint8_t* ram, uint16_t offset, uint16_t length);
// Writes `length` bytes of `ram` at `offset` without truncating the file; a
// missing file is first created as 4096 zero bytes; writing past the end
// extends it. Result 0.
int WriteImageRegion(Device& d, const uint8_t* ram, uint16_t offset, uint16_t length);
// The same through an entry of the region table.
int ReadRegion(Device& d, Region region);
int WriteRegion(Device& d, Region region);

// The byte at `index` of the ladder area; outside 0..2999 it reads 127.
uint8_t ReadProgramByte(const Device& d, int index);

// RET.LAD: reading a missing file leaves `destination` unchanged; writing
// creates the file when missing (without filling). Result 0.
int ReadRetainFile(Device& d, uint8_t* destination, uint16_t offset, uint16_t length);
int WriteRetainFile(Device& d, const uint8_t* source, uint16_t offset, uint8_t length);
// 5 plus the sum of the first `count` bytes, 16-bit wrapping.
uint16_t RetainChecksum(const uint8_t* bytes, uint16_t count);

void FillRegionTable(Device& d);
// Zero RAM, first-step flag 1, family indexes, element states reset.
void ClearDeviceRam(Device& d);
// The power-up sequence run by InitialiseDLL.
void PowerUpInit(Device& d);

// The single point where the firmware touches the device's hardware or
// waits. The library has no hardware and never waits, so it does nothing.
inline void HardwareHook(int /*waitCount*/ = 0) {}

// Little-endian 16-bit field of a RAM copy.
inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void WriteLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace simvane
