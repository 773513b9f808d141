// Device files over the vendor functions 100 and 101 against the simulated
// device on the in-memory line: block sequencing and flags, the read's stop
// rules, the commands' frames, date and time texts and the progress bar.
#include <gtest/gtest.h>

#include "base/StringTable.h"
#include "comm/DeviceFiles.h"
#include "comm/ModbusLink.h"
#include "peers/LineFaults.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::Chunk;
using testing::DeviceReply;
using testing::WithCrc;

class DeviceFilesTest : public ::testing::Test, public testing::MemoryDeviceLink {
protected:
    DeviceFilesTest() {
        line.Device = [this](const Frame& req) {
            if (dropNext > 0) {
                --dropNext;
                return std::vector<Chunk>{};
            }
            return DeviceReply(device, req);
        };
        EXPECT_TRUE(link.OpenCommPort());
    }

    static Frame Pattern(std::size_t n) {
        Frame f(n);
        for (std::size_t i = 0; i < n; ++i) f[i] = static_cast<uint8_t>(i * 7 + i / 240);
        return f;
    }

    testing::FakeTransferBar bar;
    int dropNext = 0;
};

TEST_F(DeviceFilesTest, ProgramRecordWrittenInSeventeenBlocks) {
    bar.Show();
    bar.SetRange(0, 4306);
    const Frame record = Pattern(4066);
    EXPECT_TRUE(WriteDeviceFile(link, kFileProgram, record, 4066));
    ASSERT_EQ(line.written.size(), 17u);
    for (std::size_t i = 0; i < 17; ++i) {
        const Frame& f = line.written[i];
        const uint8_t flag = i == 0 ? 4 : i == 16 ? 3 : 1;
        EXPECT_EQ(f[1], 101);
        EXPECT_EQ(f[2], flag) << i;
        EXPECT_EQ(f[3], kFileProgram);
        EXPECT_EQ(f[4], i + 1);
        EXPECT_EQ(f[5], i == 16 ? 226 : 240);
        EXPECT_EQ(f.size(), i == 16 ? 234u : 248u);
    }
    EXPECT_EQ(device.files[kFileProgram], record);
    EXPECT_EQ(bar.value, 17 * 240);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DeviceFilesTest, SettingsBlockIsOneFrame) {
    const Frame block{0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(WriteDeviceFile(link, kFileSettings, block, 8));
    ASSERT_EQ(line.written.size(), 1u);
    EXPECT_EQ(line.written[0], (Frame{0x01, 0x65, 0x04, 0x04, 0x01, 0x08, 0, 0, 0, 0, 1, 0, 0, 0, 0xF5, 0x63}));
}

TEST_F(DeviceFilesTest, RetriedNextBlockGoesOutMarked) {
    const Frame record = Pattern(600);
    line.Device = [this, calls = 0](const Frame& req) mutable {
        std::vector<Chunk> out;
        // The first attempts of block 1 and block 2 go unanswered.
        if (++calls == 1 || calls == 3) return out;
        out.push_back({5, *device.Handle(req)});
        return out;
    };
    EXPECT_TRUE(WriteDeviceFile(link, kFileProgram, record, 600));
    ASSERT_EQ(line.written.size(), 5u);
    const uint8_t flags[] = {4, 4, 1, 2, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(line.written[i][2], flags[i]) << i;
    EXPECT_EQ(device.files[kFileProgram], record);
}

TEST_F(DeviceFilesTest, ReadBackWithProgress) {
    bar.Show();
    device.files[kFileProgram] = Pattern(4066);
    Frame data;
    EXPECT_EQ(ReadDeviceFile(link, kFileProgram, data), 4066);
    data.resize(4066);
    EXPECT_EQ(data, device.files[kFileProgram]);
    EXPECT_EQ(line.written.size(), 18u);
    EXPECT_EQ(line.written[0], WithCrc({1, 100, 0, 2, 0, 0}));
    EXPECT_EQ(line.written[1], WithCrc({1, 100, 4, 2, 0, 0}));
    EXPECT_EQ(line.written[2], WithCrc({1, 100, 1, 2, 0, 0}));
    EXPECT_EQ(bar.max, 17 * 240);
    EXPECT_EQ(bar.value, 4066);
}

TEST_F(DeviceFilesTest, ReadStopsEarly) {
    Frame data;
    // Nothing to read: no block request.
    device.files[kFileSettings] = {};
    EXPECT_EQ(ReadDeviceFile(link, kFileSettings, data), 0);
    EXPECT_EQ(line.written.size(), 1u);

    // The last-block flag ends the read before the announced count.
    line.written.clear();
    device.files[kFileProgram] = Pattern(500);
    line.Device = [this](const Frame& req) {
        Frame r = *device.Handle(req);
        if (req[2] == 0) r = WithCrc({1, 100, 0, 2, 5, 0});  // announces five blocks
        return std::vector<Chunk>{{5, r}};
    };
    EXPECT_EQ(ReadDeviceFile(link, kFileProgram, data), 500);
    EXPECT_EQ(line.written.size(), 4u);

    // Stop pressed while a block is read: no next block.
    line.written.clear();
    line.OnWait = [&] {
        if (line.written.size() == 2) abort = true;
    };
    EXPECT_EQ(ReadDeviceFile(link, kFileProgram, data), 0);
    EXPECT_EQ(line.written.size(), 2u);
    EXPECT_TRUE(messages.shown.empty());
}

// Replies that are not what was asked for are failed attempts; after the
// third the link reports the invalid reply, and the fault is noted for the
// operation's own message. An announced block count beyond any device file
// ends the read before a block is asked for.
TEST_F(DeviceFilesTest, ReadRefusesRepliesThatDoNotFit) {
    Frame oversized{1, 100, 4, 2, 1, 248};
    oversized.resize(6 + 248, 9);
    const Frame oneBlock = WithCrc({1, 100, 0, 2, 1, 0});
    struct Case {
        const char* name;
        Frame info, block;
        ReplyFault fault;
    } cases[] = {
        {"too many blocks", WithCrc({1, 100, 0, 2, 137, 0}), {}, ReplyFault::TooManyBlocks},
        {"info reply too short", WithCrc({1, 100, 0}), {}, ReplyFault::BadLength},
        {"info of another file", WithCrc({1, 100, 0, 4, 1, 0}), {}, ReplyFault::WrongReply},
        {"block shorter than its count", oneBlock, WithCrc({1, 100, 3, 2, 1, 200, 1, 2, 3}), ReplyFault::BadLength},
        {"more than a block holds", oneBlock, WithCrc(oversized), ReplyFault::BadLength},
        {"block reply too short", oneBlock, WithCrc({1, 100, 3}), ReplyFault::BadLength},
        {"block of another file", oneBlock, WithCrc({1, 100, 3, 4, 1, 1, 7}), ReplyFault::WrongBlock},
        {"first block numbered 2", oneBlock, WithCrc({1, 100, 3, 2, 2, 1, 7}), ReplyFault::WrongBlock},
        {"first block flagged next", oneBlock, WithCrc({1, 100, 1, 2, 1, 1, 7}), ReplyFault::WrongBlock},
        {"a write acknowledgement", oneBlock, WithCrc({1, 101, 3, 2, 1, 1}), ReplyFault::WrongReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        line.written.clear();
        line.Device = [&c](const Frame& req) { return std::vector<Chunk>{{5, req[2] == 0 ? c.info : c.block}}; };
        Frame data;
        EXPECT_EQ(ReadDeviceFile(link, kFileProgram, data), 0);
        EXPECT_EQ(state.Fault, c.fault);
        if (c.fault == ReplyFault::TooManyBlocks) {
            EXPECT_EQ(line.written.size(), 1u);
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, kInvalidReplyText);
        }
    }
}

// A device whose read position moved on (it answered a next-block request
// whose reply was spoiled on the line) gives the block after: that one is
// kept, and a second pass from the first block fetches the one missed.
TEST_F(DeviceFilesTest, ReadStartsOverWhenThePositionIsLost) {
    bar.Show();
    device.files[kFileProgram] = Pattern(4066);
    testing::FaultyLine faulty(device);
    line.Device = [&](const Frame& req) { return faulty.Respond(req); };
    faulty.Plan(testing::NextBlockRead(kFileProgram), testing::LineFault::BadCrc, 3);
    Frame data;
    EXPECT_EQ(ReadDeviceFile(link, kFileProgram, data), 4066);
    data.resize(4066);
    EXPECT_EQ(data, device.files[kFileProgram]);
    int firstBlockRequests = 0;
    for (const Frame& f : line.written) firstBlockRequests += f[2] == kReadFirstBlock;
    EXPECT_EQ(firstBlockRequests, 2);
    // The information request; 17 of the first pass (the repeated request
    // for block 5 brought block 6); the second pass ends with block 5.
    EXPECT_EQ(line.written.back(), WithCrc({1, 100, 1, 2, 0, 0}));
    EXPECT_EQ(line.written.size(), 1u + 17u + 5u);
    EXPECT_EQ(bar.value, 4066);
    EXPECT_EQ(state.Fault, ReplyFault::None);
    EXPECT_TRUE(messages.shown.empty());

    // The reply of block 3 spoiled on every pass: after three passes that
    // brought no block the read lacked, it fails quietly.
    line.Device = [this](const Frame& req) {
        std::vector<Chunk> out = DeviceReply(device, req);
        for (Chunk& c : out)
            if (c.bytes.size() > 8 && c.bytes[1] == kFnReadFile && c.bytes[4] == 3) c.bytes.back() ^= 0x5A;
        return out;
    };
    line.written.clear();
    EXPECT_EQ(ReadDeviceFile(link, kFileProgram, data), 0);
    EXPECT_EQ(state.Fault, ReplyFault::ReadPositionLost);
    firstBlockRequests = 0;
    for (const Frame& f : line.written) firstBlockRequests += f[2] == kReadFirstBlock;
    EXPECT_EQ(firstBlockRequests, 4);
    EXPECT_TRUE(messages.shown.empty());

    // A device that goes back to block 2 at every next-block request: each
    // pass ends there, and so does the read.
    const Frame second = [&] {
        Frame f{1, 100, 1, 2, 2, 240};
        f.insert(f.end(), device.files[kFileProgram].begin() + 240, device.files[kFileProgram].begin() + 480);
        return WithCrc(f);
    }();
    line.Device = [&](const Frame& req) {
        if (req[2] == kReadNextBlock) return std::vector<Chunk>{{5, second}};
        return DeviceReply(device, req);
    };
    line.written.clear();
    EXPECT_EQ(ReadDeviceFile(link, kFileProgram, data), 0);
    EXPECT_EQ(state.Fault, ReplyFault::ReadPositionLost);
    EXPECT_LT(line.written.size(), 20u);
}

// Answers to a repeated next-block request that show a lost position but
// carry no block the read can use (a block past the announced count, an
// empty block): the pass ends there and the next one fetches what is
// missing, so the file comes whole and exact.
TEST_F(DeviceFilesTest, ReadTakesNoBlockItCannotUse) {
    struct Case {
        const char* name;
        Frame answer;  // to the first request for block 6
    } cases[] = {
        {"block 18 of 17", [] {
             Frame f{1, 100, 1, 2, 18, 240};
             f.resize(6 + 240, 0x5A);
             return WithCrc(f);
         }()},
        {"block 7 empty", WithCrc({1, 100, 1, 2, 7, 0})},
    };
    device.files[kFileProgram] = Pattern(4066);
    bar.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.value = 0;
        int nextBlockRequests = 0;
        line.Device = [&](const Frame& req) {
            if (req[2] == kReadNextBlock && ++nextBlockRequests == 5) return std::vector<Chunk>{{5, c.answer}};
            return DeviceReply(device, req);
        };
        line.written.clear();
        Frame data;
        ASSERT_EQ(ReadDeviceFile(link, kFileProgram, data), 4066);
        data.resize(4066);
        EXPECT_EQ(data, device.files[kFileProgram]);
        // The information request, blocks 1 to 5 and the request for 6, then
        // a second pass over all 17.
        EXPECT_EQ(line.written.size(), 1u + 6u + 17u);
        EXPECT_EQ(bar.value, 4066);  // the blocks of the file, each once
        EXPECT_EQ(state.Fault, ReplyFault::None);
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A write is taken as done only on an acknowledgement that echoes the block
// sent: another block's, a stale one, or one of another flag is a failed attempt.
TEST_F(DeviceFilesTest, WriteTakesOnlyTheEchoOfItsBlock) {
    const Frame record = Pattern(600);
    int calls = 0;
    line.Device = [&](const Frame& req) {
        Frame ack = *device.Handle(req);
        // The first answer to block 2 is the acknowledgement of block 1.
        if (++calls == 2) ack = WithCrc({1, 101, 4, 2, 1, 240});
        return std::vector<Chunk>{{5, ack}};
    };
    EXPECT_TRUE(WriteDeviceFile(link, kFileProgram, record, 600));
    ASSERT_EQ(line.written.size(), 4u);
    EXPECT_EQ(line.written[2][4], 2);  // block 2 sent again, marked as a repeat
    EXPECT_EQ(line.written[2][2], kBlockNextAgain);
    EXPECT_EQ(device.files[kFileProgram], record);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DeviceFilesTest, CommandFrames) {
    DeviceDateTime when;
    when.Year = 2025;
    when.Month = 12;
    when.Day = 31;
    when.Hour = 23;
    when.Minute = 59;
    when.Second = 58;
    EXPECT_TRUE(ModeCommandFrame(link, kModeStop));
    EXPECT_TRUE(ModeCommandFrame(link, kModeRun));
    EXPECT_TRUE(LinkCheckFrame(link));
    EXPECT_TRUE(WriteDeviceDateTime(link, when, kFileDate));
    EXPECT_TRUE(WriteDeviceDateTime(link, when, kFileTime));
    const Frame expected[] = {
        {0x01, 0x65, 0x00, 0x09, 0x00, 0x01, 0x03, 0x40, 0x38},
        {0x01, 0x65, 0x00, 0x09, 0x00, 0x01, 0x01, 0xC1, 0xF9},
        {0x01, 0x65, 0x00, 0x08, 0x00, 0x00, 0xCC, 0x00},
        {0x01, 0x65, 0x00, 0x05, 0x00, 0x03, 0x1F, 0x0C, 0x19, 0x34, 0x6A},
        {0x01, 0x65, 0x00, 0x06, 0x00, 0x03, 0x17, 0x3B, 0x3A, 0xE2, 0x72},
    };
    ASSERT_EQ(line.written.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(line.written[i], expected[i]) << i;
    EXPECT_EQ(device.runMode, kModeRun);

    // A stale reply to a block read is not taken for a command's answer.
    int calls = 0;
    line.Device = [&](const Frame& req) {
        const Frame r = ++calls == 1 ? WithCrc({1, 100, 3, 2, 17, 0}) : *device.Handle(req);
        return std::vector<Chunk>{{5, r}};
    };
    line.written.clear();
    EXPECT_TRUE(ModeCommandFrame(link, kModeStop));
    EXPECT_EQ(line.written.size(), 2u);
    EXPECT_EQ(device.runMode, kModeStop);

    // A command the device does not answer: false.
    line.Device = nullptr;
    EXPECT_FALSE(ModeCommandFrame(link, kModeStop));
}

TEST_F(DeviceFilesTest, DateAndTimeTexts) {
    DateFormats().ShortDatePattern = [] { return std::string("dd.MM.yyyy"); };
    DateFormats().LongTime = nullptr;
    device.date[0] = 31, device.date[1] = 12, device.date[2] = 25;
    EXPECT_EQ(ReadDeviceDateTime(link, kFileDate), "31/12/2025");
    EXPECT_EQ(ReadDeviceDateTime(link, kFileTime), "07:05:09");
    DateFormats().LongTime = [](int h, int m, int s) { return std::to_string(h * 10000 + m * 100 + s); };
    EXPECT_EQ(ReadDeviceDateTime(link, kFileTime), "70509");
    line.Device = nullptr;
    EXPECT_EQ(ReadDeviceDateTime(link, kFileDate), "");

    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {{"dd/MM/yyyy", "05/03/2024"}, {"dd.MM.yyyy", "05/03/2024"}, {"M/d/yy", "03/05/2024"},
                 {"MM-dd-yyyy", "03/05/2024"}, {"yyyy-MM-dd", "2024/03/05"}, {"d/M/yyyy", ""}};
    for (const Case& c : cases) {
        messages.shown.clear();
        DateFormats().ShortDatePattern = [&c] { return std::string(c.pattern); };
        EXPECT_EQ(FormatDeviceDate(5, 3, 24), c.text) << c.pattern;
        EXPECT_EQ(messages.shown.size(), *c.text ? 0u : 1u);
    }
    EXPECT_EQ(messages.shown.back().text, ResText(4225));
    DateFormats() = SystemDateFormats{};
}

TEST_F(DeviceFilesTest, ProgressOnlyWhileTransferDialogOpen) {
    SetTransferProgressRange(0, 500);
    StepTransferProgress(240);
    EXPECT_EQ(bar.rangeSets, 0);
    EXPECT_EQ(bar.value, 0);

    bar.Show();
    bar.value = -5;
    SetTransferProgressRange(10, 500);
    StepTransferProgress(240);
    EXPECT_EQ(bar.value, 250);
    StepTransferProgress(240);
    StepTransferProgress(240);
    EXPECT_EQ(bar.value, 500);
}

// The forwarding procedures run over the program-wide link: the installed
// port, the stored Modbus ID and the abort flag that Stop commands set.
TEST(DeviceLinkForwarding, UsesInstalledPortAndSettings) {
    testing::InstalledMemoryLink installed(2, 7);
    installed.device.id = 7;
    Link().AbortFlag = true;
    ASSERT_TRUE(OpenCommPort());
    EXPECT_TRUE(SendModeCommand(kModeRun));
    EXPECT_FALSE(Link().AbortFlag);  // cleared by the transaction
    EXPECT_TRUE(SendLinkCheck());
    EXPECT_EQ(installed.device.runMode, kModeRun);
    EXPECT_EQ(installed.line.written[0][0], 7);
    EXPECT_EQ(installed.line.lastPortNo, 2);
    CloseCommPort();
    EXPECT_FALSE(installed.line.IsOpen());
    EXPECT_TRUE(installed.messages.shown.empty());
}

}  // namespace
}  // namespace taleron
