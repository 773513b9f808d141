// The firmware update's serial link over the in-memory line and virtual
// clock: framing, reply checks, retries, the reply timeout and the frame gap.
#include <gtest/gtest.h>

#include "maintenance/BootLink.h"
#include "support/BootLinkFixtures.h"

namespace taleron {
namespace {

using namespace taleron::testing;

// The fixture is also the in-memory line, virtual clock and message recorder, so link, line,
// messages and abort are its members. The constructor opens the port for every case.
class BootLinkTest : public ::testing::Test, public MemoryBootLink {
protected:
    BootLinkTest() {
        // Bit 0x8000 marks a USB bridge and the low bits give the port number, 3.
        settings.CommPortNo = static_cast<int16_t>(0x8000 | 3);  // USB bridge on COM3
        settings.ModbusId = 1;
        EXPECT_TRUE(link.OpenUpdatePort());
    }
    // The device answers every frame with these chunks.
    void Answer(std::vector<Chunk> chunks) {
        // The device answers each written frame with the same list of (delay, bytes) chunks, each
        // delay counted from the previous chunk.
        line.Device = [chunks](const Frame&) { return chunks; };
    }
};

TEST_F(BootLinkTest, OpensItsOwnPortAt9600) {
    EXPECT_EQ(line.lastPortNo, 3);
    EXPECT_EQ(line.lastLine.SettingsText, "9600,n,8,1");
    EXPECT_EQ(line.lastLine.BaudRate, 9600);
    // A failed open returns false and shows one exclamation message.
    line.failOpen = true;
    EXPECT_FALSE(link.OpenUpdatePort());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
}

TEST_F(BootLinkTest, ValidReplyInPieces) {
    // A reply arriving in pieces less than a frame gap apart is one reply.
    const Frame r = WithCrc({14, 0, 0, 0});
    // The first 3 bytes arrive at 20 ms and the rest 50 ms later, within the 80 ms frame gap, so
    // they join into one reply.
    Answer({{20, Frame(r.begin(), r.begin() + 3)}, {50, Frame(r.begin() + 3, r.end())}});
    Frame f = BootCommandFrame(14), reply;
    EXPECT_TRUE(link.BootTransaction(f, reply, true));
    EXPECT_EQ(reply, r);
    ASSERT_EQ(line.written.size(), 1u);
    EXPECT_EQ(line.written[0], WithCrc({14, 0, 0, 0}));
    // The wait ends one frame gap after the last byte: 20 + 50 = 70, plus 80.
    EXPECT_EQ(line.NowMs(), 70 + 80);  // last byte + frame gap
    EXPECT_FALSE(abort);
}

TEST_F(BootLinkTest, SilentDeviceCostsOneTimeout) {
    // Only -1 shows the failure message and 0 stays silent. Either way the frame is sent once with
    // no retry, and the wait costs exactly the 5000 ms timeout.
    for (int16_t show : {int16_t(0), int16_t(-1)}) {
        messages.shown.clear();
        line.written.clear();
        link.blnShowCommFailure = show;
        const int64_t start = line.NowMs();
        Frame f = BootCommandFrame(14), reply;
        EXPECT_FALSE(link.BootTransaction(f, reply, true));
        EXPECT_EQ(line.written.size(), 1u);
        EXPECT_EQ(line.NowMs() - start, 5000);
        EXPECT_TRUE(abort);
        EXPECT_TRUE(reply.empty());
        EXPECT_EQ(messages.shown.size(), show == -1 ? 1u : 0u);
    }
    // shown holds the message from the -1 pass, because the list is cleared at the start of each
    // pass.
    EXPECT_EQ(messages.shown[0].text, kCommFailureText);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
}

// Each wrong reply fails its check. The frame then goes out four times with a 50 ms sleep after
// each, ending with abort set and the last wrong reply left in reply.
TEST_F(BootLinkTest, WrongRepliesAreSentFourTimes) {
    Frame badCrc = WithCrc({14, 0, 0, 0});
    // Flipping the lowest bit of the last CRC byte breaks only the CRC.
    badCrc.back() ^= 1;
    struct Case {
        Frame reply;
        bool boot;
        uint8_t check;
    } cases[] = {
        {badCrc, true, kBootCrcError},
        {WithCrc({2, 100, 0, 1}), false, kBootWrongSlave},
        {WithCrc({1, 0xE4, 2}), false, kBootErrorBit},
        {WithCrc({0x8E, 0, 0, 0}), true, kBootErrorBit},
        {Frame{14, 0, 0}, true, kBootShortReply},
    };
    for (const Case& c : cases) {
        line.written.clear();
        line.sleeps.clear();
        // The checks are first run directly. Slave 2 answering a request to slave 1 is an error,
        // and so are function bytes with 0x80 set (0xE4 for 100, 0x8E for 14). Three bytes with no
        // room for a CRC count as a short reply.
        EXPECT_EQ(c.boot ? link.CheckBootResponse(c.reply) : link.CheckAppResponse(c.reply), c.check);
        Answer({{10, c.reply}});
        Frame f = c.boot ? BootCommandFrame(14) : Frame{1, 100, 0, 1, 0, 0, 0, 0}, reply;
        EXPECT_FALSE(link.BootTransaction(f, reply, c.boot));
        EXPECT_EQ(line.written.size(), 4u);
        EXPECT_EQ(line.sleeps, (std::vector<int>{50, 50, 50, 50}));
        EXPECT_TRUE(abort);
        EXPECT_EQ(reply, c.reply);  // the last wrong reply stays
    }
    EXPECT_TRUE(messages.shown.empty());
}

// A single byte is not accepted as a reply, so the wait runs the full 5000 ms with no retry.
TEST_F(BootLinkTest, SingleByteIsNeverAReply) {
    link.blnShowCommFailure = 0;
    Answer({{10, Frame{14}}});
    Frame f = BootCommandFrame(14), reply;
    EXPECT_FALSE(link.BootTransaction(f, reply, true));
    EXPECT_EQ(line.written.size(), 1u);
    EXPECT_EQ(line.NowMs(), 5000);
}

// The first reply is not handed to the second, silent exchange, whose reply stays empty.
TEST_F(BootLinkTest, EarlierReplyIsNotTakenAgain) {
    Answer({{10, WithCrc({14, 0, 0, 0})}});
    Frame f = BootCommandFrame(14), reply;
    ASSERT_TRUE(link.BootTransaction(f, reply, true));
    link.blnShowCommFailure = 0;
    Answer({});
    Frame g = BootCommandFrame(14), reply2;
    EXPECT_FALSE(link.BootTransaction(g, reply2, true));
    EXPECT_TRUE(reply2.empty());
}

// Setting abort from inside the wait ends the exchange at once: one frame, no retry sleep and no
// message.
TEST_F(BootLinkTest, StopEndsTheWaitAtOnce) {
    Answer({});
    line.OnWait = [&] { abort = true; };
    Frame f = BootCommandFrame(14), reply;
    EXPECT_FALSE(link.BootTransaction(f, reply, true));
    EXPECT_EQ(line.written.size(), 1u);
    EXPECT_TRUE(line.sleeps.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// With the port closed nothing is written. A 300-byte answer overflows the reply, is retried like
// a wrong reply and shows "Overflow".
TEST_F(BootLinkTest, ClosedPortAndOversizedReply) {
    link.CloseUpdatePort();
    Frame f = BootCommandFrame(14), reply;
    EXPECT_FALSE(link.BootTransaction(f, reply, true));
    EXPECT_TRUE(line.written.empty());
    EXPECT_TRUE(messages.shown.empty());

    ASSERT_TRUE(link.OpenUpdatePort());
    Answer({{10, Frame(300, 7)}});
    Frame g = BootCommandFrame(14);
    EXPECT_FALSE(link.BootTransaction(g, reply, true));
    EXPECT_EQ(line.written.size(), 4u);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown[0].text, "Overflow");
}

// During an erase the frame gap is 2000 ms, so the second part at 1510 ms joins the first and the
// wait ends at 1510 + 2000.
TEST_F(BootLinkTest, EraseWaitsForTwoSecondsOfSilence) {
    // An erase answers in two parts 1500 ms apart; an 80 ms gap would split it.
    const Frame r = WithCrc({1, 0, 0, 0});
    Answer({{10, Frame(r.begin(), r.begin() + 2)}, {1500, Frame(r.begin() + 2, r.end())}});
    EXPECT_TRUE(link.BootErase(1));
    EXPECT_EQ(line.NowMs(), 1510 + 2000);
    EXPECT_EQ(link.FrameGap(), 2000);
    EXPECT_EQ(line.written[0], WithCrc({1, 0, 0, 0}));
}

// Progress is reported against a maximum of 512. Stepping past it stays at 512, and Fill takes the
// bar to 512.
TEST_F(BootLinkTest, Progress) {
    std::vector<int> seen;
    link.ProgressChanged = [&](int v, int max) {
        EXPECT_EQ(max, 512);
        seen.push_back(v);
    };
    link.InitUpdateProgress();
    for (int i = 0; i < 600; ++i) link.StepUpdateProgress();
    EXPECT_EQ(link.ProgressValue(), 512);
    link.InitUpdateProgress();
    link.FillUpdateProgress();
    // seen.front() comes from the first step after Init, so counting starts at 1.
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 512);
}

}  // namespace
}  // namespace taleron
