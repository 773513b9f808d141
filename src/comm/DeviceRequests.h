// What the application asks the device about itself and its I/O: the model
// and firmware version (report slave ID), the firmware's identification and
// feature level (device file 1), whether this program supports the firmware
// (file 14), the device's error status (file 13), and, while a simulation
// runs with the device, its inputs, keys and analog inputs and the outputs
// the PC scan computed, read into and written out from the simulation's
// operand states, which the simulation passes in.
//
// Every request runs through the link with the 80 ms frame-end base; 16-bit
// fields of the standard functions go high byte first. Routines that say
// "opens" open the port themselves; "closes" means they close it again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "comm/ModbusLink.h"
#include "compiler/ElementNumbering.h"
#include "document/ProgramModel.h"

namespace taleron {

// The check byte of the firmware support query, echoed by a supporting
// firmware in byte 6 of its reply.
inline constexpr uint8_t kFirmwareCheckByte = 0x5A;
// Function byte of an exception reply to function 100.
inline constexpr uint8_t kReadFileException = 100 | 0x80;

// What the last identification requests learnt of the device.
struct DeviceIdentityState {
    std::string DeviceVersionText;             // 9 characters from the slave ID reply
    std::array<uint8_t, 5> DeviceInfoBytes{};  // bytes 15..19 of the identification reply
    uint8_t AdoptDeviceModel = 0;              // 1: the next model check takes the device's model
};
DeviceIdentityState& DeviceIdentity();

// Results of ProbeFirmwareSupport.
enum FirmwareSupport : uint8_t { kFirmwareSupported = 0, kFirmwareUnsupported = 1, kFirmwareNoAnswer = 2 };

// The windows the simulation with the device feeds: the I/O panel's input
// check boxes and analog sliders, and the Device Screen's keys.
class DeviceIoPanel {
public:
    virtual ~DeviceIoPanel() = default;
    // Check box 0..31 (I1..I8, J1..J8, K1..K8, L1..L8); its click handler runs.
    virtual void SetInputCheck(int index, bool on) = 0;
    // Slider 0..7 (V1..V8); setting it runs its change handler.
    virtual int AnalogMaximum(int index) const = 0;
    virtual void SetAnalogValue(int index, int value) = 0;
    // The device's key byte (bit k = key k), passed on only while the Device
    // Screen is visible.
    virtual void PassDeviceKeys(uint8_t keyByte) = 0;
};

// Function 17: reply byte 2 (the byte count) when the transaction succeeded, else 0.
int16_t ReportSlaveId(ModbusLink& link, Frame& reply);

// Asks the device its model and version. The version goes into
// DeviceVersionText; with AdoptDeviceModel set the device's model becomes the
// program's (the caller brings the toolbox up to date); otherwise a different
// model shows string 4296. True when the models agree. A reply too short for
// the model, or a model code other than "0".."3", gives false without a
// message and is noted in the link's state for the caller to report (the
// program-wide forms at the end show it themselves).
bool CheckDeviceModel(ModbusLink& link, ProgramModel& doc, DeviceIdentityState& id);
// The same, but only the family (display or LED) has to agree; never adopts.
bool CheckDeviceModelFamily(ModbusLink& link, const ProgramModel& doc, DeviceIdentityState& id);

// The feature level of the identification reply (BCD byte 17 read as
// decimal digits), 0 on any failure.
uint8_t ReadFirmwareFeatureLevel(ModbusLink& link);
// Opens, closes. The 9-character version text of the identification reply
// (and DeviceInfoBytes), empty on failure.
std::string ReadFirmwareVersion(ModbusLink& link, DeviceIdentityState& id);
// The firmware support query: kFirmwareSupported when a valid reply echoes
// the check byte, kFirmwareUnsupported for another byte or the exception
// reply, kFirmwareNoAnswer when no valid answer came.
uint8_t ProbeFirmwareSupport(ModbusLink& link);
// Opens, closes. True when the device reports an error.
bool ReadDeviceErrorStatus(ModbusLink& link);
// Opens; sends the link check only when the open succeeded; closes.
bool CheckDeviceLink(ModbusLink& link);
// Opens; reads only when the open succeeded; closes. Feature level 3 or more.
bool DeviceVersionAbove2(ModbusLink& link);

// Opens. Function 2 from start for count inputs; data gets reply bytes 3.. .
bool ReadDiscreteInputs(ModbusLink& link, uint16_t start, uint16_t count, std::span<uint8_t> data);
// Function 4, input registers 64..71: the analog counts of V1..V8. A count
// above 1023 shows the message of its unit and gives false, leaving the
// values before it set.
bool ReadInputRegisters(ModbusLink& link, std::array<int16_t, 8>& values);
// Function 15 from start for count coils with the given data bytes.
bool WriteMultipleCoils(ModbusLink& link, uint16_t start, uint16_t count, std::span<const uint8_t> data);

// The simulation's operand states by DevId: the inputs are entries 0..63,
// the direct outputs 176..203.
using OperandStates = std::span<uint8_t, kOperandCount>;
using ConstOperandStates = std::span<const uint8_t, kOperandCount>;

// One pass of the simulation with the device: the inputs into the operand
// states and the I/O panel, the keys to the Device Screen; then the analog
// inputs into the sliders; after a PC scan, the outputs to the device.
bool ReadDeviceInputs(ModbusLink& link, OperandStates operands, DeviceIoPanel& panel);
bool ReadDeviceAnalogInputs(ModbusLink& link, DeviceIoPanel& panel);
bool WriteDeviceOutputs(ModbusLink& link, const ProgramModel& doc, ConstOperandStates operands);
// The two output bytes: Q1..Q4, U1..U4 / V1..V4, W1..W4; absent modules' bits 0.
std::array<uint8_t, 2> DeviceOutputBytes(const ProgramModel& doc, ConstOperandStates operands);

// The same over the program-wide link, document and state.
bool CheckDeviceModel();
bool CheckDeviceModelFamily();
uint8_t ReadFirmwareFeatureLevel();
std::string ReadFirmwareVersion();
uint8_t ProbeFirmwareSupport();
bool ReadDeviceErrorStatus();
bool CheckDeviceLink();
bool DeviceVersionAbove2();
bool ReadDeviceInputs(OperandStates operands, DeviceIoPanel& panel);
bool ReadDeviceAnalogInputs(DeviceIoPanel& panel);
bool WriteDeviceOutputs(ConstOperandStates operands);

}  // namespace taleron
