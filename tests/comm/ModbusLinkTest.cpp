// The Modbus RTU link over the in-memory line and virtual clock: CRC and
// frame checks, every outcome of a transaction, retries, timing and the probe
// and scan modes.
#include <gtest/gtest.h>

#include <string>

#include "comm/ModbusLink.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::Chunk;
using testing::WithCrc;

// Bit by bit, as an independent reference for the table-driven CRC.
uint16_t BitwiseCrc(const Frame& data) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

TEST(ModbusCrc, TablesAndKnownFrames) {
    EXPECT_EQ(CrcTableHi[0], 0x00);
    EXPECT_EQ(CrcTableHi[1], 0xC1);
    EXPECT_EQ(CrcTableHi[2], 0x81);
    EXPECT_EQ(CrcTableLo[1], 0xC0);
    EXPECT_EQ(CrcTableLo[3], 0x01);
    EXPECT_EQ(CrcTableHi[255], 0x40);
    EXPECT_EQ(CrcTableLo[255], 0x40);

    struct Case {
        Frame body;
        uint8_t low, high;
    } cases[] = {
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x37, 0x4B},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xC5, 0xCD},
        {{0x01, 0x64, 0x00, 0x06, 0x00, 0x00}, 0x90, 0x03},
        {{0xFE, 0x64, 0x00, 0x06, 0x00, 0x00}, 0x84, 0x0C},
        {{0x01, 0x65, 0x00, 0x09, 0x00, 0x01, 0x03}, 0x40, 0x38},
        {{0x01, 0x11}, 0xC0, 0x2C},
        {{0x01, 0x10, 0x01, 0x20, 0x00, 0x06, 0x0C, 0x00, 0x1F, 0x00, 0x0C, 0x07, 0xE9, 0x00, 0x17, 0x00, 0x3B,
          0x00, 0x3A},
         0xCF, 0xBE},
    };
    for (const Case& c : cases) {
        Frame f = c.body;
        f.resize(f.size() + 2, 0xEE);
        AppendFrameCrc(f);
        EXPECT_EQ(f[f.size() - 2], c.low);
        EXPECT_EQ(f[f.size() - 1], c.high);
        EXPECT_EQ(CheckFrameCrc(f), kLinkOk);
    }
    // Every length up to a full frame agrees with the bitwise computation.
    Frame data;
    for (int n = 0; n < 254; ++n) {
        data.push_back(static_cast<uint8_t>(n * 37 + 11));
        Frame f = data;
        f.resize(f.size() + 2);
        AppendFrameCrc(f);
        const uint16_t crc = BitwiseCrc(data);
        ASSERT_EQ(f[f.size() - 2], crc & 0xFF);
        ASSERT_EQ(f[f.size() - 1], crc >> 8);
    }
}

TEST(ModbusCrc, ReplyChecks) {
    const Frame request = WithCrc({1, 100, 0, 6, 0, 0});
    const Frame good = WithCrc({1, 100, 0, 6, 0, 3, 7, 5, 9});
    Frame badCrc = good;
    badCrc.back() ^= 1;
    struct Case {
        Frame reply;
        uint8_t status;
    } cases[] = {
        {good, kLinkOk},
        {Frame{1, 100, 0}, kLinkShortReply},
        {Frame{}, kLinkShortReply},
        {badCrc, kLinkCrcError},
        {WithCrc({2, 100, 0, 6, 0, 0}), kLinkWrongSlave},
        {WithCrc({1, 228, 1}), kLinkException},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckReply(c.reply, request), c.status);
}

class LinkTest : public ::testing::Test, public testing::MemoryLink {
protected:
    LinkTest() {
        testing::UseTestLinkSettings(settings);
        settings.CommPortNo = 3;
        EXPECT_TRUE(link.OpenCommPort());
    }

    // The device answers every request with `reply` after 10 ms, in one piece.
    void Answer(const Frame& reply) {
        line.Device = [reply](const Frame&) { return std::vector<Chunk>{{10, reply}}; };
    }
    // The first answer comes in two parts, its last bytes gapMs after its
    // first six, and fails that attempt; the repeat takes the whole answer.
    void ExpectRepeatAfterSplitAnswer(int gapMs) {
        const Frame answer = WithCrc({1, 100, 0, 6, 0, 3, 7, 5, 9});
        line.Device = [answer, gapMs, calls = 0](const Frame&) mutable {
            if (++calls > 1) return std::vector<Chunk>{{5, answer}};
            return std::vector<Chunk>{{5, Frame(answer.begin(), answer.begin() + 6)},
                                      {gapMs, Frame(answer.begin() + 6, answer.end())}};
        };
        Frame request{1, 100, 0, 6, 0, 0, 0, 0};
        EXPECT_TRUE(Run(request));
        ASSERT_EQ(line.written.size(), 2u);
        EXPECT_EQ(reply, answer);
    }
    bool Run(Frame& request, bool markRetried = false) { return link.ModbusTransaction(request, reply, 80, markRetried); }

    Frame reply;
};

TEST_F(LinkTest, ValidReplyEndsAfterFrameSilence) {
    const int bauds[][2] = {{9600, 80}, {19200, 80}, {4800, 160}, {2400, 320}, {1200, 640}};
    for (const auto& b : bauds) {
        line.Sleep(1000);  // the line long quiet, whatever the frame end at this rate
        settings.BaudText = std::to_string(b[0]);
        const Frame answer = WithCrc({1, 100, 0, 6, 0, 3, 7, 5, 9});
        Answer(answer);
        Frame request{1, 100, 0, 6, 0, 0, 0, 0};
        const int64_t start = line.NowMs();
        EXPECT_TRUE(Run(request));
        EXPECT_EQ(link.FrameGapInterval(), b[1]);
        EXPECT_EQ(line.NowMs() - start, 10 + b[1]) << b[0];
        EXPECT_EQ(reply, answer);
        EXPECT_EQ(line.written.back(), WithCrc({1, 100, 0, 6, 0, 0}));
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(state.InvalidReply);
    // A missing baud text counts as 9600 instead of dividing by zero.
    settings.BaudText.clear();
    link.SetFrameGapTimer(80);
    EXPECT_EQ(link.FrameGapInterval(), 80);
}

// What the user sees, and what is left set, when every attempt fails the same
// way. Before a repeat the line must have been quiet for 330 ms (frame end and
// 250 ms): bytes that came in (a damaged frame, four stray bytes) make the
// repeat wait for that.
TEST_F(LinkTest, FailedAttemptsAndTheirMessages) {
    const Frame exception = WithCrc({1, 228, 1});
    Frame badCrc = WithCrc({1, 100, 0, 6, 0, 0});
    badCrc.back() ^= 0x55;
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        std::vector<std::string> texts;
        MsgIcon lastIcon;
        bool abortLeft;
        int64_t elapsed;
    } cases[] = {
        {"silent", {}, {kCommFailureText}, MsgIcon::Exclamation, true, 3 * 3050},
        // Four bytes never reach the receive threshold: the attempt times out.
        {"four bytes", {{10, {1, 100, 0, 6}}}, {kCommFailureText}, MsgIcon::Exclamation, true, 3 * 3050 + 2 * 330},
        {"exception", {{10, exception}}, {kInvalidReplyText}, MsgIcon::Critical, false, 2 * 340 + 90},
        {"wrong slave", {{10, WithCrc({2, 100, 0, 6, 0, 0})}}, {kInvalidReplyText}, MsgIcon::Critical, false, 2 * 340 + 90},
        {"bad crc", {{10, badCrc}}, {kInvalidReplyText}, MsgIcon::Critical, false, 2 * 340 + 90},
        // Too long for a frame: taken as soon as it is, and failed like a damaged reply.
        {"overflow", {{10, Frame(300, 1)}}, {kInvalidReplyText}, MsgIcon::Critical, false, 2 * 340 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.Sleep(1000);
        line.ReadAll();
        messages.shown.clear();
        line.written.clear();
        line.Device = [&c](const Frame&) { return c.chunks; };
        Frame request{1, 100, 0, 6, 0, 0, 0, 0};
        const int64_t start = line.NowMs();
        EXPECT_FALSE(Run(request));
        EXPECT_EQ(line.written.size(), 3u);
        ASSERT_EQ(messages.shown.size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(messages.shown[i].text, c.texts[i]);
        EXPECT_EQ(messages.shown.back().icon, c.lastIcon);
        EXPECT_EQ(messages.shown.back().title, "Taleron");
        EXPECT_TRUE(state.InvalidReply);
        EXPECT_EQ(abort, c.abortLeft);
        EXPECT_EQ(line.NowMs() - start, c.elapsed);
    }
}

TEST_F(LinkTest, RetryAfterSilenceSucceeds) {
    int calls = 0;
    const Frame answer = WithCrc({1, 101, 0, 8, 0, 0});
    line.Device = [&](const Frame&) {
        return ++calls == 1 ? std::vector<Chunk>{} : std::vector<Chunk>{{5, answer}};
    };
    Frame request{1, 101, 0, 8, 0, 0, 0, 0};
    EXPECT_TRUE(Run(request));
    EXPECT_EQ(line.written.size(), 2u);
    EXPECT_EQ(line.sleeps, std::vector<int>{50});
    EXPECT_TRUE(messages.shown.empty());
    // The port was opened once by the caller and again for every send.
    EXPECT_EQ(line.opens, 3);
    EXPECT_EQ(line.lastPortNo, 3);
}

TEST_F(LinkTest, RepeatedBlockWriteIsMarked) {
    struct Case {
        uint8_t flag;
        bool mark;
        uint8_t resent;
    } cases[] = {{1, true, 2}, {4, true, 4}, {3, true, 3}, {1, false, 1}};
    for (const Case& c : cases) {
        line.written.clear();
        int calls = 0;
        line.Device = [&](const Frame& req) {
            // The first attempt is answered with a damaged frame.
            Frame echo = WithCrc(Frame(req.begin(), req.begin() + 6));
            if (++calls == 1) echo.back() ^= 1;
            return std::vector<Chunk>{{5, echo}};
        };
        Frame request{1, 101, c.flag, 2, 5, 2, 0xAA, 0xBB, 0, 0};
        EXPECT_TRUE(Run(request, c.mark));
        ASSERT_EQ(line.written.size(), 2u);
        EXPECT_EQ(line.written[0][2], c.flag);
        EXPECT_EQ(line.written[1][2], c.resent);
        EXPECT_EQ(CheckFrameCrc(line.written[1]), kLinkOk);
    }
}

// Stop while the link waits for the reply, for a talking line to fall silent
// before its request, or in its last look at a quiet line before the request:
// each ends at once and closes the comm error dialog; a request not yet sent
// stays unsent.
TEST_F(LinkTest, StopDuringWaitEndsAtOnceWithoutMessage) {
    enum class When { ReplyWait, LineTalks, BeforeRequest };
    for (const When when : {When::ReplyWait, When::LineTalks, When::BeforeRequest}) {
        const bool lineTalks = when == When::LineTalks;
        SCOPED_TRACE(lineTalks ? "line talks" : when == When::ReplyWait ? "reply wait" : "before the request");
        line.written.clear();
        line.OnWait = nullptr;
        if (lineTalks) {
            // Bytes from another station reach the line just before the request.
            line.Device = [](const Frame&) { return std::vector<Chunk>{{1, {0x55, 0xAA, 0x55}}}; };
            std::string error;
            ASSERT_TRUE(line.Write({0x55}, error));
            line.Sleep(1);
            ASSERT_EQ(line.BytesAvailable(), 3u);
            line.written.clear();
        }
        line.Device = nullptr;
        int closed = 0;
        link.CloseCommErrorDialog = [&] { ++closed; };
        line.OnWait = [&] {
            if (when != When::ReplyWait || !line.written.empty()) abort = true;
        };
        Frame request{1, 100, 0, 6, 0, 0, 0, 0};
        EXPECT_FALSE(Run(request));
        EXPECT_EQ(line.written.size(), when == When::ReplyWait ? 1u : 0u);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(abort);
        EXPECT_EQ(closed, 1);
    }
}

// A device that never pauses: its stream is cut off once it is longer than a
// frame, and no request goes out again into a line that does not fall silent.
TEST_F(LinkTest, DeviceThatNeverPausesEndsWithAnInvalidReply) {
    line.Device = [](const Frame&) { return std::vector<Chunk>(5000, Chunk{10, {1, 2, 3, 4, 5, 6}}); };
    Frame request{1, 100, 0, 6, 0, 0, 0, 0};
    const int64_t start = line.NowMs();
    EXPECT_FALSE(Run(request));
    EXPECT_EQ(line.written.size(), 1u);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kInvalidReplyText});
    EXPECT_EQ(state.Fault, ReplyFault::NeverSilent);
    EXPECT_TRUE(state.InvalidReply);
    // 43 chunks make a frame too long, then twice the reply timeout without a pause.
    EXPECT_EQ(line.NowMs() - start, 430 + 2 * (50 + 3000));

    // Stop still ends it at once, also while the link waits for silence.
    for (int stopAt : {20, 60}) {
        messages.shown.clear();
        int waits = 0;
        line.OnWait = [&] {
            if (++waits == stopAt) abort = true;
        };
        EXPECT_FALSE(Run(request));
        EXPECT_EQ(waits, stopAt);
        EXPECT_TRUE(messages.shown.empty());
        line.OnWait = nullptr;
    }
}

TEST_F(LinkTest, ReplySplitByLongGapFailsThatAttempt) {
    ExpectRepeatAfterSplitAnswer(100);
}

// A request's own check: a refused reply is a failed attempt like a damaged
// one; a lost read position ends the transaction at once and quietly.
TEST_F(LinkTest, RequestCheckRefusesReplies) {
    Answer(WithCrc({1, 101, 1, 2, 5, 240}));
    struct Case {
        ReplyFault refuseFirst, refuseRest;
        bool result;
        std::size_t sent;
        std::vector<std::string> texts;
    } cases[] = {
        {ReplyFault::WrongAck, ReplyFault::None, true, 2, {}},
        {ReplyFault::WrongAck, ReplyFault::WrongAck, false, 3, {kInvalidReplyText}},
        {ReplyFault::ReadPositionLost, ReplyFault::None, false, 1, {}},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        line.written.clear();
        int checked = 0;
        Frame request{1, 101, 1, 2, 5, 0, 0, 0};
        const bool result = link.ModbusTransaction(request, reply, 80, false, [&](const Frame& r, const Frame& q) {
            EXPECT_EQ(q, request);
            EXPECT_EQ(r, reply);
            return ++checked == 1 ? c.refuseFirst : c.refuseRest;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(line.written.size(), c.sent);
        EXPECT_EQ(messages.Texts(), c.texts);
        EXPECT_EQ(state.Fault, c.result ? ReplyFault::None : c.refuseFirst);
        EXPECT_EQ(state.InvalidReply, !c.texts.empty());
    }
}

// What is left of a reply split by a pause arrives after the attempt failed;
// it is thrown away before the request goes out again, not taken for the start
// of the next answer.
TEST_F(LinkTest, TailOfASplitReplyIsDiscardedBeforeTheRepeat) {
    ExpectRepeatAfterSplitAnswer(200);
    ASSERT_EQ(line.written.size(), 2u);
    // The repeat waited for 330 ms of quiet after the tail came in at 205 ms.
    EXPECT_EQ(line.writeTimes[1] - line.writeTimes[0], 205 + 330);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LinkTest, SendAndOpenFailures) {
    // Not open: nothing is sent, nothing shown.
    link.CloseCommPort();
    Frame request{1, 100, 0, 6, 0, 0, 0, 0};
    EXPECT_FALSE(Run(request));
    EXPECT_TRUE(line.written.empty());
    EXPECT_TRUE(messages.shown.empty());

    // A write that fails: its description on every attempt, no pause, then the link message.
    ASSERT_TRUE(link.OpenCommPort());
    line.failWrite = true;
    EXPECT_FALSE(Run(request));
    ASSERT_EQ(messages.shown.size(), 4u);
    EXPECT_EQ(messages.shown[0].text, "Write failed");
    EXPECT_EQ(messages.shown[3].text, kCommFailureText);
    EXPECT_TRUE(line.sleeps.empty());

    // The port cannot be reopened before a send: shown, nothing sent, the attempt times out.
    messages.shown.clear();
    line.failWrite = false;
    ASSERT_TRUE(link.OpenCommPort());
    line.failOpen = true;
    const int64_t start = line.NowMs();
    EXPECT_FALSE(Run(request));
    EXPECT_TRUE(line.written.empty());
    ASSERT_EQ(messages.shown.size(), 4u);
    EXPECT_EQ(messages.shown[0].text, "Port not found");
    EXPECT_EQ(line.NowMs() - start, 3 * 3050);
}

TEST_F(LinkTest, OpenCommPortNumbers) {
    struct Case {
        int16_t portNo;
        bool opens;
        int opened;
    } cases[] = {{5, true, 5}, {static_cast<int16_t>(0x8000 | 7), true, 7}, {0, false, 0}, {-1, false, 0},
                 {static_cast<int16_t>(0x8000), false, 0}};
    for (const Case& c : cases) {
        messages.shown.clear();
        line.lastPortNo = 0;
        settings.CommPortNo = c.portNo;
        EXPECT_EQ(link.OpenCommPort(), c.opens) << c.portNo;
        EXPECT_EQ(line.lastPortNo, c.opened);
        if (!c.opens) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, "Invalid Port Number");
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
        }
    }
}

TEST_F(LinkTest, FrameStepsTakenDirectly) {
    // A tick that finds no new bytes marks nothing, so an old frame is never
    // taken again as the answer to a later request.
    state.RxFrame = WithCrc({1, 2, 1, 0});
    link.MBTimer_Timer();
    EXPECT_FALSE(state.RxFrameReady);

    Frame out;
    state.RxFrame = {1};
    EXPECT_EQ(link.TakeRxFrame(out), kLinkNoData);
    state.RxFrame = Frame(257, 0);
    EXPECT_EQ(link.TakeRxFrame(out), kLinkOverflow);
    EXPECT_TRUE(messages.shown.empty());
    state.RxFrame = Frame(256, 7);
    EXPECT_EQ(link.TakeRxFrame(out), kLinkOk);
    EXPECT_EQ(out.size(), 256u);
}

TEST_F(LinkTest, ScanTrialSendsOnceAndWaitsShort) {
    state.ProbeMode = state.ScanMode = true;
    Frame request{9, 100, 0, 6, 0, 0, 0, 0};
    const int64_t start = line.NowMs();
    EXPECT_FALSE(Run(request));
    EXPECT_EQ(line.written.size(), 1u);
    EXPECT_EQ(line.NowMs() - start, 250);
    EXPECT_TRUE(line.sleeps.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(abort);

    // A reply that does not echo address and function is refused with a message.
    Answer(WithCrc({8, 100, 0, 6, 0, 0}));
    EXPECT_FALSE(Run(request));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kInvalidReplyText);
    EXPECT_TRUE(state.InvalidReply);
}

TEST_F(LinkTest, ProbeCountsAnEchoAsAnAnswer) {
    state.ProbeMode = true;
    state.ProbeAttempt = 2;
    int dialogs = 0;
    link.ShowCommErrorDialog = [&] { ++dialogs; };
    Frame request{1, 100, 0, 6, 0, 0, 0, 0};

    // An echo of address and function with a bad CRC: the device is there.
    Frame echo = WithCrc({1, 100, 0, 6, 0, 0});
    echo.back() ^= 1;
    Answer(echo);
    EXPECT_TRUE(Run(request));
    EXPECT_TRUE(state.DeviceAnswered);
    EXPECT_EQ(line.written.size(), 3u);
    EXPECT_EQ(dialogs, 0);

    // Nobody answers on the third identity: the communication-error dialog.
    state.DeviceAnswered = false;
    line.Device = nullptr;
    EXPECT_FALSE(Run(request));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(abort);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LinkTest, NoSecondTransactionFromInsideTheWait) {
    Answer(WithCrc({1, 101, 0, 8, 0, 0}));
    bool inner = true;
    line.OnWait = [&] {
        Frame other{1, 101, 0, 8, 0, 0, 0, 0}, otherReply;
        inner = link.ModbusTransaction(other, otherReply, 80, false);
    };
    Frame request{1, 101, 0, 8, 0, 0, 0, 0};
    EXPECT_TRUE(Run(request));
    EXPECT_FALSE(inner);
    EXPECT_EQ(line.written.size(), 1u);
}

}  // namespace
}  // namespace taleron
