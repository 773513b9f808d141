// Request frames of the standard functions byte for byte, and the reply
// readers' refusal of replies that do not carry what was asked.
#include <gtest/gtest.h>

#include "comm/ModbusFunctions.h"
#include "peers/SimulatedDevice.h"

namespace taleron {
namespace {

using testing::WithCrc;

// AppendFrameCrc writes the CRC into the frame's last two bytes, so each builder returns a frame
// that already leaves room for it, for example 8 bytes for a read request.
Frame Sealed(Frame f) {
    AppendFrameCrc(f);
    return f;
}

TEST(ModbusFunctions, RequestFrames) {
    // Each frame holds address, function, start and count high byte first, then CRC low byte
    // first; for example start 288 is 0x01 0x20 and count 40 is 0x00 0x28.
    const std::pair<Frame, Frame> cases[] = {
        {ReadRequestFrame(1, 2, 0, 40), {0x01, 0x02, 0x00, 0x00, 0x00, 0x28, 0x78, 0x14}},
        {ReadRequestFrame(1, 4, 64, 8), {0x01, 0x04, 0x00, 0x40, 0x00, 0x08, 0xF0, 0x18}},
        {ReadRequestFrame(1, 3, 288, 6), {0x01, 0x03, 0x01, 0x20, 0x00, 0x06, 0xC5, 0xFE}},
        {ReadRequestFrame(1, 3, 1000, 4), {0x01, 0x03, 0x03, 0xE8, 0x00, 0x04, 0xC4, 0x79}},
        {WriteCoilsFrame(1, 0, 16, {0x0F, 0x00}), {0x01, 0x0F, 0x00, 0x00, 0x00, 0x10, 0x02, 0x0F, 0x00, 0xE7, 0xD0}},
        {WriteRegistersFrame(1, 294, {0}), {0x01, 0x10, 0x01, 0x26, 0x00, 0x01, 0x02, 0x00, 0x00, 0xB1, 0x96}},
        {WriteRegistersFrame(1, 1000, {5, 1, 0, 0}),
         {0x01, 0x10, 0x03, 0xE8, 0x00, 0x04, 0x08, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xB8, 0x58}},
        {ReportSlaveIdFrame(254), {0xFE, 0x11, 0x81, 0xDC}},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(Sealed(built), expected);
}

TEST(ModbusFunctions, ReplyReaders) {
    std::vector<uint16_t> regs;
    // The byte count 4 covers two registers, each high byte first: 0x03FF is 1023 and 0x0007 is 7.
    EXPECT_TRUE(ReplyRegisters(WithCrc({1, 4, 4, 0x03, 0xFF, 0x00, 0x07}), 2, regs));
    EXPECT_EQ(regs, (std::vector<uint16_t>{1023, 7}));
    EXPECT_FALSE(ReplyRegisters(WithCrc({1, 4, 2, 0x03, 0xFF}), 2, regs));         // fewer than asked
    EXPECT_FALSE(ReplyRegisters(WithCrc({1, 4, 9, 0x03, 0xFF, 0x00, 0x07}), 2, regs));  // count disagrees
    EXPECT_FALSE(ReplyRegisters(Frame{1, 4, 4, 0x03, 0xFF}, 2, regs));             // cut short

    std::vector<uint8_t> bits;
    EXPECT_TRUE(ReplyBitBytes(WithCrc({1, 2, 5, 0x81, 0, 0, 0, 0x10}), 40, bits));
    EXPECT_EQ(bits, (std::vector<uint8_t>{0x81, 0, 0, 0, 0x10}));
    // Forty bits need five bytes, so a reply carrying one byte is refused.
    EXPECT_FALSE(ReplyBitBytes(WithCrc({1, 2, 1, 0x81}), 40, bits));
}

}  // namespace
}  // namespace taleron
