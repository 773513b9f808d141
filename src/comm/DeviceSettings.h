// The device settings block (device file 4) and the moves of the two typed
// device files between the device and the application: the settings block and
// the device program record (file 2). Each move packs or unpacks the record in
// memory with the packed layout of the record (fields in order, no padding,
// 16-bit numbers low byte first); nothing is staged on disk, so the device
// password never lands in a file.
//
// None of these opens or closes the port: the caller opens it before the
// first request of an operation and closes it at the end.
#pragma once

#include <array>
#include <cstdint>

#include "comm/DeviceRecord.h"
#include "comm/ModbusLink.h"

namespace taleron {

inline constexpr int kSettingsBlockSize = 8;

// Bit 1 of Flags: the device asks for its program password.
inline constexpr uint8_t kPasswordOnFlag = 2;
// ExtModuleBits: module A, B, C.
inline constexpr uint8_t kModuleBitA = 1;
inline constexpr uint8_t kModuleBitB = 2;
inline constexpr uint8_t kModuleBitC = 4;

// Device file 4. The application changes only the fields the operation is
// about; every other byte goes back as the device delivered it.
struct DeviceSettingsBlock {
    int16_t Password = 0;       // bytes 0-1; see SwapSettingsPassword
    uint8_t Flags = 0;          // byte 2, kPasswordOnFlag
    uint8_t BacklightMode = 0;  // byte 3: 0 Auto, 1 On, 2 Off
    uint8_t ExtModuleBits = 0;  // byte 4: kModuleBitA/B/C
    uint8_t PowerUpFlags = 0;   // byte 5, not interpreted here
    std::array<uint8_t, 2> Spare{};  // bytes 6-7, not used

    bool operator==(const DeviceSettingsBlock&) const = default;
};

using SettingsBytes = std::array<uint8_t, kSettingsBlockSize>;

// The packed layout: byte 0 the password's low byte, byte 1 its high byte.
SettingsBytes PackSettingsBlock(const DeviceSettingsBlock& block);
DeviceSettingsBlock UnpackSettingsBlock(const SettingsBytes& bytes);

// With swap set, byte-reverses the Password field: the device keeps the
// password high byte first when the byte-order setting is big-endian. Called
// after a read and again before a write.
void SwapSettingsPassword(DeviceSettingsBlock& block, bool swap);

// Wipes the password out of a block once an operation is done with it.
void ForgetSettingsPassword(DeviceSettingsBlock& block);

// Reads device file 4 (resp. 2) into the record. False when the read failed
// or was aborted (the link has shown its message), or when the file did not
// come to exactly the record's 8 (resp. 4066) bytes (noted in the link's
// state); the record is then left as it was.
bool ReadDeviceSettingsBlock(ModbusLink& link, DeviceSettingsBlock& block);
bool ReadDeviceProgram(ModbusLink& link, ProgramRecord& record);

// Writes the block as device file 4 (8 bytes, one block), resp. the record as
// device file 2 (17 blocks, with the Transfer dialog's progress range set to
// 0..4306 first). True when every block was accepted.
bool WriteDeviceSettingsBlock(ModbusLink& link, const DeviceSettingsBlock& block);
bool WriteDeviceProgram(ModbusLink& link, const ProgramRecord& record);

// The same over the program-wide link.
bool ReadDeviceSettingsBlock(DeviceSettingsBlock& block);
bool ReadDeviceProgram(ProgramRecord& record);
bool WriteDeviceSettingsBlock(const DeviceSettingsBlock& block);
bool WriteDeviceProgram(const ProgramRecord& record);

}  // namespace taleron
