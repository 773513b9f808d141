// The clock, daylight-saving and link-setting registers through the real
// serial port against the simulated relay on a pseudo-terminal: the frames on
// the line, what the reads hand on or store, and their refusals.
#include <gtest/gtest.h>

#include "base/StringTable.h"
#include "comm/ClockRegisters.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::SimulatedRelay;
using testing::WithCrc;

// Stands in for the dialog that receives read replies: it keeps the last clock and DST frames and
// the clock position it was given, and answers DST replies with dstAnswer so a test can make the
// dialog reject what it got.
struct RecordingSink : ClockReplySink {
    bool SetClockSettings(const Frame& reply, uint8_t position) override {
        clockReply = reply;
        clockPosition = position;
        return true;
    }
    bool SetDSTSettings(const Frame& reply) override {
        dstReply = reply;
        return dstAnswer;
    }
    Frame clockReply, dstReply;
    // Stays -1 until SetClockSettings runs; no uint8_t position can equal it, so a reply that was
    // never handed on shows here.
    int clockPosition = -1;
    bool dstAnswer = true;
};

class ClockRegistersTest : public ::testing::Test, public testing::PtyDeviceLink {
protected:
    ClockRegistersTest() { EXPECT_TRUE(link.OpenCommPort()); }
    // Gives the last register frame the relay logged, or an empty Frame when it logged none, so
    // comparisons fail instead of calling back() on an empty log.
    Frame LastRegisterRequest() {
        return device.With([](SimulatedRelay& r) { return r.registers.log.empty() ? Frame{} : r.registers.log.back(); });
    }

    RecordingSink sink;
};

TEST_F(ClockRegistersTest, ClockWrittenHighByteFirstAndReadBackToTheDialog) {
    // Six values go to six registers from address 288 (bytes 1, 32) at slave 1 with function 16;
    // each value is sent high byte first, so 2025 = 7 * 256 + 233 becomes 7, 233.
    EXPECT_TRUE(WriteClockRegisters(link, 6, 12, {31, 12, 2025, 23, 59, 58}));
    EXPECT_EQ(LastRegisterRequest(),
              WithCrc({1, 16, 1, 32, 0, 6, 12, 0, 31, 0, 12, 7, 233, 0, 23, 0, 59, 0, 58}));
    // 21 bytes: seven of header (slave, function, address, count, byte count 12), twelve of data
    // and two of CRC.
    EXPECT_EQ(LastRegisterRequest().size(), 21u);

    // The read asks function 3 for the same six registers; the sink gets the whole reply frame,
    // from slave and function through byte count 12 to the CRC, together with position 4.
    ASSERT_TRUE(ReadClockRegisters(link, sink));
    EXPECT_EQ(LastRegisterRequest(), WithCrc({1, 3, 1, 32, 0, 6}));
    EXPECT_EQ(sink.clockPosition, 4);
    EXPECT_EQ(sink.clockReply, WithCrc({1, 3, 12, 0, 31, 0, 12, 7, 233, 0, 23, 0, 59, 0, 58}));
    // A successful write and read show no message.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ClockRegistersTest, RuleWrittenWholeAndSwitchedOffByRegister294Alone) {
    const std::vector<uint16_t> rule{1, 4, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 30};
    // Thirteen values at address 294 (bytes 1, 38) take 26 data bytes, so the frame is 7 + 26 + 2
    // = 35 bytes; only its header and first two values are checked here.
    EXPECT_TRUE(WriteDstRegisters(link, 13, 26, rule));
    const Frame sent = LastRegisterRequest();
    ASSERT_EQ(sent.size(), 35u);
    EXPECT_EQ(Frame(sent.begin(), sent.begin() + 11), (Frame{1, 16, 1, 38, 0, 13, 26, 0, 1, 0, 4}));

    // Writes one register (count 1, two data bytes) holding 0 at 294, leaving the other twelve
    // rule registers as written, which the loop below checks from 295 to 306.
    EXPECT_TRUE(ClearDstRegister(link, 1, 2));
    EXPECT_EQ(LastRegisterRequest(), WithCrc({1, 16, 1, 38, 0, 1, 2, 0, 0}));
    EXPECT_EQ(Register(294), 0);
    for (int k = 1; k < 13; ++k) EXPECT_EQ(Register(static_cast<uint16_t>(294 + k)), rule[k]) << k;

    // The read's result is the dialog's verdict on what it got.
    ASSERT_TRUE(ReadDstRegisters(link, sink));
    EXPECT_EQ(LastRegisterRequest(), WithCrc({1, 3, 1, 38, 0, 13}));
    // Three header bytes, 26 data bytes and two CRC bytes; the low byte of register k (counting
    // from 0) sits at 4 + 2k, so index 6 holds rule[1] = 4 and index 28 holds rule[12] = 30.
    ASSERT_EQ(sink.dstReply.size(), 3u + 26u + 2u);
    EXPECT_EQ(sink.dstReply[6], 4);
    EXPECT_EQ(sink.dstReply[28], 30);
    // The sink now rejects the reply, and the read returns false although the line worked.
    sink.dstAnswer = false;
    EXPECT_FALSE(ReadDstRegisters(link, sink));
}

TEST_F(ClockRegistersTest, MismatchedCountsAreRefusedBeforeAnythingIsSent) {
    // Three values for six registers, and 24 bytes for 13 values that need 26: both fail before
    // any frame goes out, each with one message.
    EXPECT_FALSE(WriteClockRegisters(link, 6, 12, {1, 2, 3}));
    EXPECT_FALSE(WriteDstRegisters(link, 13, 24, std::vector<uint16_t>(13, 0)));
    EXPECT_EQ(RegisterRequests(), 0u);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
}

TEST_F(ClockRegistersTest, ShortReplyIsReportedAndNotHandedOn) {
    // The relay now cuts every read reply to six bytes.
    device.With([](SimulatedRelay& r) { return r.registers.truncateReadTo = 6; });
    EXPECT_FALSE(ReadClockRegisters(link, sink));
    EXPECT_FALSE(ReadDstRegisters(link, sink));
    EXPECT_TRUE(sink.clockReply.empty());
    EXPECT_TRUE(sink.dstReply.empty());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kShortRegisterReplyText);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown[0].title, "Taleron");
    // A short reply to the link-settings read returns 0 and leaves the preset ID in place.
    settings.ModbusId = 254;
    EXPECT_EQ(ReadLinkSettings(link, settings), 0);
    EXPECT_EQ(settings.ModbusId, 254);
}

TEST_F(ClockRegistersTest, LinkSettingsAlwaysAtSlaveOne) {
    struct Case {
        std::vector<uint16_t> regs;
        uint8_t result;
        uint8_t id, baud, parity, stop;
        std::string message;
    };
    // A value out of range is named with its value; nothing is taken then.
    auto refused = [](int textId, int value) {
        EXPECT_FALSE(ResText(textId).empty());
        return ResText(textId) + std::to_string(value) + "\r\n\r\n" + ResText(4387);
    };
    // IDs 5, 7, 247 and 254 are taken; baud index 4, ID 0, 248 or 300, parity 3 and stop bit 2 or
    // 256 are refused. A refused case returns 0, shows one Exclamation message and leaves every
    // field at the preset 254, 0, 1, 1, even fields whose registers were in range.
    const Case cases[] = {
        {{5, 1, 0, 0}, 255, 5, 1, 0, 0, ""},
        {{7, 3, 2, 1}, 255, 7, 3, 2, 1, ""},
        {{247, 2, 1, 0}, 255, 247, 2, 1, 0, ""},
        // The device's own default ID, which the probe also adopts.
        {{254, 0, 0, 0}, 255, 254, 0, 0, 0, ""},
        {{5, 4, 0, 0}, 0, 254, 0, 1, 1, kInvalidBaudText},
        {{0, 0, 0, 0}, 0, 254, 0, 1, 1, refused(4384, 0)},
        {{248, 0, 0, 0}, 0, 254, 0, 1, 1, refused(4384, 248)},
        {{300, 0, 0, 0}, 0, 254, 0, 1, 1, refused(4384, 300)},
        {{5, 0, 3, 0}, 0, 254, 0, 1, 1, refused(4385, 3)},
        {{5, 0, 0, 2}, 0, 254, 0, 1, 1, refused(4386, 2)},
        {{5, 0, 0, 256}, 0, 254, 0, 1, 1, refused(4386, 256)},
    };
    for (const Case& c : cases) {
        // Loads the four registers from address 1000 into the relay.
        SetRegisters(1000, c.regs);
        // Presets that differ from each accepted case, so a field taken from a refused read would
        // show.
        settings.ModbusId = 254;
        settings.BaudIndex = 0;
        settings.ParityIndex = settings.StopBitIndex = 1;
        messages.shown.clear();
        EXPECT_EQ(ReadLinkSettings(link, settings), c.result);
        // Function 3 for four registers at 1000 (bytes 3, 232) goes to slave 1, though the
        // configured ID is 254.
        EXPECT_EQ(LastRegisterRequest(), WithCrc({1, 3, 3, 232, 0, 4}));
        EXPECT_EQ(settings.ModbusId, c.id);
        EXPECT_EQ(settings.BaudIndex, c.baud);
        EXPECT_EQ(settings.ParityIndex, c.parity);
        EXPECT_EQ(settings.StopBitIndex, c.stop);
        if (!c.message.empty()) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
    // The line is not touched by a read.
    EXPECT_EQ(settings.Applied.BaudRate, 9600);

    settings.ModbusId = 254;
    // Writes the four values to 1000 at slave 1 with function 16 and returns 255; the relay's
    // registers then hold them.
    EXPECT_EQ(WriteLinkSettings(link, 9, 2, 1, 0), 255);
    EXPECT_EQ(LastRegisterRequest(), WithCrc({1, 16, 3, 232, 0, 4, 8, 0, 9, 0, 2, 0, 1, 0, 0}));
    EXPECT_EQ(Register(1000), 9);
    EXPECT_EQ(Register(1001), 2);
}

}  // namespace
}  // namespace taleron
