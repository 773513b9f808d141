// The standard Modbus functions the program sends to the device: read
// discrete inputs (2), read holding registers (3), read input registers (4),
// write multiple coils (15), write multiple registers (16) and report slave
// ID (17). Each request is built with its final length (two bytes left for
// the CRC) and run through ModbusTransaction with the 80 ms frame-end base;
// 16-bit addresses, counts and register values travel high byte first.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/ModbusLink.h"

namespace taleron {

inline constexpr int kFrameGapBase = 80;

// Request frames (CRC bytes left as 0 for the transaction to fill in).
Frame ReadRequestFrame(uint8_t slave, uint8_t function, uint16_t address, uint16_t count);
Frame WriteCoilsFrame(uint8_t slave, uint16_t address, uint16_t count, const std::vector<uint8_t>& packedBits);
Frame WriteRegistersFrame(uint8_t slave, uint16_t address, const std::vector<uint16_t>& values);
Frame ReportSlaveIdFrame(uint8_t slave);

// Reply data: the packed bytes of a function 2 reply, the registers of a
// function 3 or 4 reply. False when the reply is too short for the count
// asked or its byte count does not match.
bool ReplyBitBytes(const Frame& reply, uint16_t count, std::vector<uint8_t>& bytes);
bool ReplyRegisters(const Frame& reply, uint16_t count, std::vector<uint16_t>& values);

// The requests. Each returns true when the transaction succeeded and the
// reply carried what was asked; the link has shown its own messages.
bool ReadDiscreteInputs(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                        std::vector<uint8_t>& packedBits);
bool ReadHoldingRegisters(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                          std::vector<uint16_t>& values);
bool ReadInputRegisters(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                        std::vector<uint16_t>& values);
bool WriteMultipleCoils(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                        const std::vector<uint8_t>& packedBits);
bool WriteMultipleRegisters(ModbusLink& link, uint8_t slave, uint16_t address,
                            const std::vector<uint16_t>& values);
// The whole reply frame (CRC included) in reply.
bool ReportSlaveId(ModbusLink& link, uint8_t slave, Frame& reply);

}  // namespace taleron
