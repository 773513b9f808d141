// The device settings kept in Modbus holding registers: the device clock
// (registers 288..293), the daylight-saving rule (294..306) and, on the LED
// models, the device's own link settings (1000..1003). Read with function 3,
// written with function 16, every value a 16-bit word high byte first.
//
// None of these opens or closes the port; the callers do. The clock and rule
// reads hand their reply to the Device Clock dialog, which shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/CommSettings.h"
#include "comm/ModbusLink.h"

namespace taleron {

inline constexpr uint16_t kClockRegister = 288;     // day, month, year, hour, minute, second
inline constexpr uint16_t kDstRegister = 294;       // on/off, then the begin and end rule, offset
inline constexpr uint16_t kLinkRegister = 1000;     // Modbus ID, baud, parity, stop-bit indexes
inline constexpr uint8_t kClockRegisterCount = 6;
inline constexpr uint8_t kDstRegisterCount = 13;
inline constexpr uint8_t kLinkRegisterCount = 4;
// The link settings are always asked of slave 1.
inline constexpr uint8_t kLinkSettingsSlave = 1;
// Result of the two link-setting routines on success.
inline constexpr uint8_t kLinkSettingsDone = 255;

// What the clock and rule reads hand to the Device Clock dialog. Both take
// the whole function-3 reply, element 0 the slave address.
class ClockReplySink {
public:
    virtual ~ClockReplySink() = default;
    // position: index of the low byte of register 288 (4). False when the
    // clock read is not one the dialog can show.
    virtual bool SetClockSettings(const Frame& reply, uint8_t position) = 0;
    // Validates and shows the rule; false when a value was refused.
    virtual bool SetDSTSettings(const Frame& reply) = 0;
};

// Writes count registers from 288 (resp. 294): the frame ModbusId, 16, start,
// count, byteCount, the values high byte first. The callers pass byteCount =
// 2 x count and exactly count values; anything else is refused with a message.
bool WriteClockRegisters(ModbusLink& link, uint8_t count, uint8_t byteCount, const std::vector<uint16_t>& values);
bool WriteDstRegisters(ModbusLink& link, uint8_t count, uint8_t byteCount, const std::vector<uint16_t>& values);
// Writes count registers from 294 with 0 (the dialog switches the rule off
// with count 1: the rest of the rule stays in the device).
bool ClearDstRegister(ModbusLink& link, uint8_t count, uint8_t byteCount);

// Reads registers 288..293 and passes the reply to sink.SetClockSettings(reply, 4).
// True when the request succeeded, the reply held the six registers and the
// dialog took them.
bool ReadClockRegisters(ModbusLink& link, ClockReplySink& sink);
// Reads registers 294..306; true exactly when sink.SetDSTSettings accepts them.
bool ReadDstRegisters(ModbusLink& link, ClockReplySink& sink);

// Reads registers 1000..1003 of slave 1 into ModbusId, BaudIndex, ParityIndex
// and StopBitIndex (memory only; the texts and Config.ini are the caller's).
// A baud index above 3, a Modbus ID outside 1..247 (254, the device's
// default, is taken), a parity index above 2 or a stop-bit index above 1 is
// refused with a message naming it, and nothing is stored.
// kLinkSettingsDone on success, else 0.
uint8_t ReadLinkSettings(ModbusLink& link, CommSettings& settings);
// Writes the four indexes to registers 1000..1003 of slave 1.
uint8_t WriteLinkSettings(ModbusLink& link, uint8_t modbusId, uint8_t baudIndex, uint8_t parityIndex,
                          uint8_t stopBitIndex);

// The same over the program-wide link and settings.
uint8_t ReadLinkSettings();
uint8_t WriteLinkSettings(uint8_t modbusId, uint8_t baudIndex, uint8_t parityIndex, uint8_t stopBitIndex);

// The texts of the messages shown here.
inline constexpr const char* kInvalidBaudText =
    "Invalid Baud Rate.\r\n\r\nPlease configure Baud Rate between 9600-1200 and try again.";
inline constexpr const char* kShortRegisterReplyText = "The device's reply does not hold the registers asked for.";
inline constexpr const char* kBadRegisterRequestText = "The register values do not match their count.";

}  // namespace taleron
