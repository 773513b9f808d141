/*
 * Builds standard Modbus RTU request frames, parses their replies, and pairs the two into one-call
 * read and write helpers over a ModbusLink. Builders lay out the slave, the function and 16-bit
 * fields high byte first through PutWord, and leave the last two bytes zero for the CRC. Parsers
 * accept a reply only when its byte-count field equals the expected count and the frame holds
 * those bytes plus the CRC. Each helper builds its frame, runs it with kFrameGapBase and, for
 * reads, parses the reply into the caller's vector.
 */
#include "comm/ModbusFunctions.h"

namespace taleron {
namespace {

// High byte first: 0x1234 is written as 0x12 then 0x34.
void PutWord(Frame& f, std::size_t at, uint16_t v) {
    f[at] = static_cast<uint8_t>(v >> 8);
    f[at + 1] = static_cast<uint8_t>(v & 0xFF);
}

bool Run(ModbusLink& link, Frame& request, Frame& reply) {
    return link.ModbusTransaction(request, reply, kFrameGapBase, false);
}

// The data bytes of a read reply: byte 2 is their count, they follow from byte 3.
bool ReplyData(const Frame& reply, std::size_t expected) {
    // Example: expecting 2 data bytes needs at least 7 bytes and reply[2] == 2; an expected count
    // above 255 can never match the one-byte field.
    return reply.size() >= 3 + expected + 2 && reply[2] == expected;
}

}  // namespace

Frame ReadRequestFrame(uint8_t slave, uint8_t function, uint16_t address, uint16_t count) {
    Frame f(8, 0);
    f[0] = slave;
    f[1] = function;
    PutWord(f, 2, address);
    PutWord(f, 4, count);
    return f;
}

Frame WriteCoilsFrame(uint8_t slave, uint16_t address, uint16_t count, const std::vector<uint8_t>& packedBits) {
    // One byte per started group of 8 coils: a count of 10 needs 2 bytes.
    const std::size_t n = (count + 7u) / 8u;
    Frame f(9 + n, 0);
    f[0] = slave;
    f[1] = 15;
    PutWord(f, 2, address);
    PutWord(f, 4, count);
    f[6] = static_cast<uint8_t>(n);
    // Missing packed bytes stay zero, and extra ones are ignored.
    for (std::size_t i = 0; i < n && i < packedBits.size(); ++i) f[7 + i] = packedBits[i];
    return f;
}

Frame WriteRegistersFrame(uint8_t slave, uint16_t address, const std::vector<uint16_t>& values) {
    const std::size_t n = values.size();
    Frame f(9 + 2 * n, 0);
    f[0] = slave;
    f[1] = 16;
    PutWord(f, 2, address);
    PutWord(f, 4, static_cast<uint16_t>(n));
    // The count field is the number of registers and byte 6 the number of bytes: 3 values give 6
    // data bytes and a 15-byte frame.
    f[6] = static_cast<uint8_t>(2 * n);
    for (std::size_t i = 0; i < n; ++i) PutWord(f, 7 + 2 * i, values[i]);
    return f;
}

Frame ReportSlaveIdFrame(uint8_t slave) { return Frame{slave, 17, 0, 0}; }

bool ReplyBitBytes(const Frame& reply, uint16_t count, std::vector<uint8_t>& bytes) {
    const std::size_t n = (count + 7u) / 8u;
    if (!ReplyData(reply, n)) return false;
    bytes.assign(reply.begin() + 3, reply.begin() + 3 + static_cast<std::ptrdiff_t>(n));
    return true;
}

bool ReplyRegisters(const Frame& reply, uint16_t count, std::vector<uint16_t>& values) {
    // Each register takes two bytes, so the expected byte count is 2 × count.
    if (!ReplyData(reply, 2u * count)) return false;
    values.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<uint16_t>(reply[3 + 2 * i] << 8 | reply[4 + 2 * i]);
    return true;
}

bool ReadDiscreteInputs(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                        std::vector<uint8_t>& packedBits) {
    Frame request = ReadRequestFrame(slave, 2, address, count), reply;
    // The reply is parsed only after the exchange succeeded; a short or miscounted reply makes the
    // read fail.
    return Run(link, request, reply) && ReplyBitBytes(reply, count, packedBits);
}

bool ReadHoldingRegisters(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                          std::vector<uint16_t>& values) {
    Frame request = ReadRequestFrame(slave, 3, address, count), reply;
    return Run(link, request, reply) && ReplyRegisters(reply, count, values);
}

bool ReadInputRegisters(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                        std::vector<uint16_t>& values) {
    Frame request = ReadRequestFrame(slave, 4, address, count), reply;
    return Run(link, request, reply) && ReplyRegisters(reply, count, values);
}

bool WriteMultipleCoils(ModbusLink& link, uint8_t slave, uint16_t address, uint16_t count,
                        const std::vector<uint8_t>& packedBits) {
    Frame request = WriteCoilsFrame(slave, address, count, packedBits), reply;
    return Run(link, request, reply);
}

bool WriteMultipleRegisters(ModbusLink& link, uint8_t slave, uint16_t address,
                            const std::vector<uint16_t>& values) {
    Frame request = WriteRegistersFrame(slave, address, values), reply;
    return Run(link, request, reply);
}

bool ReportSlaveId(ModbusLink& link, uint8_t slave, Frame& reply) {
    Frame request = ReportSlaveIdFrame(slave);
    // The reply is handed back unparsed; only the link's own checks apply.
    return Run(link, request, reply);
}

}  // namespace taleron
