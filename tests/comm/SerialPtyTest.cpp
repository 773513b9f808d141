// The QSerialPort layer: COM numbers to device paths, refusal of anything but
// a character device, and whole file transfers through the real port against
// the simulated device on a pseudo-terminal pair, also while the line between
// shows the faults of a real serial line.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "base/StringTable.h"
#include "comm/DeviceFiles.h"
#include "comm/DeviceGates.h"
#include "comm/DeviceRequests.h"
#include "comm/DeviceSettings.h"
#include "comm/Transfer.h"
#include "peers/LineFaults.h"
#include "support/EnvironmentOverride.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::BlockWrite;
using testing::LineFault;
using testing::NextBlockRead;
using testing::SerialPortOverride;
using testing::SimulatedRelay;

TEST(SerialDevicePaths, ComNumbersAndOverride) {
    SerialPortOverride none("");
    const std::pair<int, const char*> cases[] = {{1, "/dev/ttyS0"},    {32, "/dev/ttyS31"}, {33, "/dev/ttyUSB0"},
                                                 {64, "/dev/ttyUSB31"}, {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"},
                                                 {97, ""},              {0, ""}};
    for (const auto& [no, path] : cases) EXPECT_EQ(SerialDevicePath(no), path) << no;
    SerialPortOverride over("/dev/pts/7");
    EXPECT_EQ(SerialDevicePath(3), "/dev/pts/7");
}

TEST(SerialDevicePaths, OnlyCharacterDevicesAreOpened) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("not-a-port").toStdString();
    std::ofstream(file) << "x";
    QtSerialPort port;
    std::string error;
    {
        SerialPortOverride over(file);
        EXPECT_FALSE(port.Open(1, SerialLineSettings{}, error));
        EXPECT_NE(error.find("is not a serial device"), std::string::npos) << error;
    }
    {
        SerialPortOverride over(dir.filePath("missing").toStdString());
        EXPECT_FALSE(port.Open(1, SerialLineSettings{}, error));
        EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    }
    EXPECT_FALSE(port.IsOpen());
}

// The link over the real port, the simulated relay on the pseudo-terminal's
// other end.
class SerialPty : public ::testing::Test, public testing::PtyDeviceLink {
protected:
    SerialPty() {
        for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 29 + i / 240);
    }
    template <typename F>
    auto Relay(F f) {
        return device.With(f);
    }
    Frame DeviceProgram() {
        return Relay([](SimulatedRelay& r) { return r.files.files[kFileProgram]; });
    }
    bool AllFaultsMet() {
        return Relay([](SimulatedRelay& r) { return r.line.AllPlannedApplied(); });
    }
    // The program record read through the port comes whole, every fault
    // planned on the line met and no message shown.
    void ExpectRecordReadWhole() {
        ProgramRecord back{};
        ASSERT_TRUE(link.OpenCommPort());
        EXPECT_TRUE(ReadDeviceProgram(link, back));
        link.CloseCommPort();
        EXPECT_TRUE(AllFaultsMet());
        EXPECT_EQ(back, record);
        EXPECT_TRUE(messages.shown.empty());
    }

    ProgramRecord record{};
};

TEST_F(SerialPty, FileTransfersThroughTheRealPort) {
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(link.OpenCommPort());
    const Frame file(record.begin(), record.end());
    EXPECT_TRUE(WriteDeviceFile(link, kFileProgram, file, 4066));
    EXPECT_EQ(DeviceProgram(), file);

    Frame back;
    EXPECT_EQ(ReadDeviceFile(link, kFileProgram, back), 4066);
    back.resize(4066);
    EXPECT_EQ(back, file);

    EXPECT_TRUE(ModeCommandFrame(link, kModeRun));
    EXPECT_EQ(Relay([](SimulatedRelay& r) { return r.files.runMode; }), kModeRun);
    EXPECT_EQ(Relay([](SimulatedRelay& r) { return r.files.log.size(); }), 17u + 18u + 1u);
    link.CloseCommPort();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(messages.shown.empty());
}

// The pause before the stop command keeps the window alive: a window timer
// due early in it runs before the pause is over, and the transfer's Stop
// pressed in it keeps the command from going out.
TEST_F(SerialPty, StopCommandPauseHandlesWindowEvents) {
    ASSERT_TRUE(pty.Ok());
    auto runMode = [this] { return Relay([](SimulatedRelay& r) { return r.files.runMode; }); };
    auto setRunMode = [this](uint8_t mode) {
        Relay([mode](SimulatedRelay& r) { return r.files.runMode = mode; });
    };
    const GateServices gates;

    setRunMode(kModeRun);
    const int64_t start = clock.NowMs();
    int64_t timerAt = -1;
    uint8_t modeAtTimer = 0;
    QTimer::singleShot(50, [&] {
        timerAt = clock.NowMs() - start;
        modeAtTimer = runMode();
    });
    EXPECT_TRUE(StopDevice(link, gates));
    EXPECT_EQ(runMode(), kModeStop);
    EXPECT_EQ(modeAtTimer, kModeRun);  // the timer ran before the command went out
    EXPECT_GE(timerAt, 0);
    EXPECT_LT(timerAt, 400);
    EXPECT_GE(clock.NowMs() - start, 400);

    setRunMode(kModeRun);
    QTimer::singleShot(50, [this] { StopTransfer(link); });
    EXPECT_FALSE(StopDevice(link, gates));
    EXPECT_EQ(runMode(), kModeRun);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(messages.shown.empty());
}

// The short date pattern as the locale of the user's dates gives it (LC_ALL
// here), in the order the device date is written: the C locale in all its
// names the ISO order, every other locale its own order; only a pattern of
// no known order gets the message.
TEST(SystemDateFormats, EveryLocaleGivesAnOrderTheDateKnows) {
    testing::FakeMessages messages;
    testing::EnvironmentOverride all("LC_ALL", "");
    InstallQtDateFormats();
    const std::pair<const char*, const char*> cases[] = {
        {"C", "2024/03/05"},           {"C.UTF-8", "2024/03/05"},     {"POSIX", "2024/03/05"},
        {"en_GB.UTF-8", "05/03/2024"}, {"pl_PL.UTF-8", "05/03/2024"}, {"pt_BR.UTF-8", "05/03/2024"},
        {"de_DE.UTF-8", "05/03/2024"}, {"en_US.UTF-8", "03/05/2024"}, {"hu_HU.UTF-8", "2024/03/05"},
        {"bg_BG.UTF-8", ""},
    };
    for (const auto& [locale, text] : cases) {
        SCOPED_TRACE(locale);
        all.Set(locale);
        messages.shown.clear();
        EXPECT_EQ(FormatDeviceDate(5, 3, 24), text);
        EXPECT_EQ(messages.Texts(), *text ? std::vector<std::string>{} : std::vector<std::string>{ResText(4225)});
    }
    DateFormats() = SystemDateFormats{};
}

class SerialPtyScan : public ::testing::Test, public testing::PtyLink {};

TEST_F(SerialPtyScan, UnansweredScanTrialTimesOut) {
    ASSERT_TRUE(pty.Ok());
    state.ProbeMode = state.ScanMode = true;
    ASSERT_TRUE(link.OpenCommPort());
    Frame request{5, 100, 0, 6, 0, 0, 0, 0}, reply;
    const int64_t start = clock.NowMs();
    EXPECT_FALSE(link.ModbusTransaction(request, reply, 80, false));
    const int64_t took = clock.NowMs() - start;
    EXPECT_GE(took, 250);
    EXPECT_LT(took, 2000);
    std::string seen;
    while (pty.ReadMaster(seen, 50)) {
    }
    EXPECT_EQ(Frame(seen.begin(), seen.end()), testing::WithCrc({5, 100, 0, 6, 0, 0}));
    EXPECT_TRUE(messages.shown.empty());
}

// The program record through the real port while the line spoils, delays or
// drops what it carries: several faults, each at its own block, in one transfer.
TEST_F(SerialPty, ProgramWrittenWholeThroughEveryFault) {
    ASSERT_TRUE(pty.Ok());
    Relay([](SimulatedRelay& r) {
        auto& l = r.line;
        l.Plan(BlockWrite(kFileProgram, 3), LineFault::BadCrc);
        l.Plan(BlockWrite(kFileProgram, 4), LineFault::ShortReply);
        l.Plan(BlockWrite(kFileProgram, 5), LineFault::SplitReply);
        l.Plan(BlockWrite(kFileProgram, 6), LineFault::WrongAddress);
        l.Plan(BlockWrite(kFileProgram, 8), LineFault::Babble);
        // A late acknowledgement, and the next block lost on the line.
        l.Plan(BlockWrite(kFileProgram, 10), LineFault::LateReply);
        l.Plan(BlockWrite(kFileProgram, 11), LineFault::LostRequest);
        return 0;
    });
    ASSERT_TRUE(link.OpenCommPort());
    EXPECT_TRUE(WriteDeviceProgram(link, record));
    link.CloseCommPort();
    EXPECT_TRUE(AllFaultsMet());
    EXPECT_EQ(DeviceProgram(), Frame(record.begin(), record.end()));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SerialPty, ProgramReadWholeThroughEveryFault) {
    ASSERT_TRUE(pty.Ok());
    Relay([this](SimulatedRelay& r) {
        r.files.files[kFileProgram] = Frame(record.begin(), record.end());
        // A device that gives the same block again after a spoiled reply: only
        // the late reply makes the read start over.
        r.files.repeatAfterSpoiledReply = true;
        auto& l = r.line;
        const LineFault faults[] = {LineFault::BadCrc,       LineFault::ShortReply, LineFault::SplitReply,
                                    LineFault::WrongAddress, LineFault::Babble,     LineFault::LostRequest,
                                    LineFault::LateReply};
        int at = 1;
        for (LineFault f : faults) {
            l.Plan(NextBlockRead(kFileProgram), f, at);
            at += 2;
        }
        return 0;
    });
    ExpectRecordReadWhole();
}

// A spoiled reply moves the device on past a block; the read fetches it on a
// second pass. A device that answers a next-block request past its last block
// with an exception has, after a spoiled reply to block 17, moved past the
// end: the request sent again meets the exception, a lost position too.
TEST_F(SerialPty, ReadStartsOverWhenTheDevicePositionMovedOn) {
    ASSERT_TRUE(pty.Ok());
    const std::pair<int, bool> cases[] = {{8, false}, {5, true}, {17, true}};
    for (const auto& [block, exception] : cases) {
        SCOPED_TRACE("reply to block " + std::to_string(block) + " spoiled" +
                     (exception ? ", exception past the last block" : ""));
        Relay([&, block = block, exception = exception](SimulatedRelay& r) {
            r.files.files[kFileProgram] = Frame(record.begin(), record.end());
            r.files.exceptionPastLastBlock = exception;
            r.line.Plan(NextBlockRead(kFileProgram), LineFault::BadCrc, block - 2);
            return 0;
        });
        ExpectRecordReadWhole();
    }
    // A device that announces one block: nothing is taken.
    Relay([](SimulatedRelay& r) {
        r.files.announcedBlocks = 1;
        return 0;
    });
    ProgramRecord untouched{};
    untouched.fill(0xA5);
    ProgramRecord back = untouched;
    ASSERT_TRUE(link.OpenCommPort());
    EXPECT_FALSE(ReadDeviceProgram(link, back));
    EXPECT_EQ(back, untouched);
    link.CloseCommPort();
    EXPECT_TRUE(messages.shown.empty());
}

// Reads whose reply the device cuts short: the message names what the device
// answered wrongly and says that nothing on the device has changed.
TEST_F(SerialPty, ShortRepliesSayWhatTheDeviceAnswered) {
    ASSERT_TRUE(pty.Ok());
    auto info = [](uint8_t file) {
        return [file](const Frame& r) { return r.size() == 8 && r[1] == kFnReadFile && r[2] == 0 && r[3] == file; };
    };
    auto function = [](uint8_t fn) { return [fn](const Frame& r) { return r[1] == fn; }; };
    DeviceIdentityState identity;
    std::array<uint8_t, 5> inputs{};
    std::array<int16_t, 8> analog{};
    struct Case {
        const char* name;
        std::function<bool(const Frame&)> cut;
        std::size_t keep;
        std::function<bool()> read;  // true when it came back empty or false
        int fault;
    } cases[] = {
        {"firmware version", info(kFileIdentification), 14, [&] { return ReadFirmwareVersion(link, identity).empty(); }, 4376},
        {"date", info(kFileDate), 8, [&] { return ReadDeviceDateTime(link, kFileDate).empty(); }, 4375},
        {"time", info(kFileTime), 7, [&] { return ReadDeviceDateTime(link, kFileTime).empty(); }, 4375},
        {"status", info(kFileStatus), 4, [&] { return !ReadDeviceErrorStatus(link); }, 4375},
        {"inputs", function(2), 6, [&] { return !ReadDiscreteInputs(link, 0, 40, inputs); }, 4375},
        {"analog inputs", function(4), 12, [&] { return !ReadInputRegisters(link, analog); }, 4375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relay([&](SimulatedRelay& r) {
            r.files.cutReplyOf = c.cut;
            r.files.cutReplyTo = c.keep;
            r.files.status = 1;  // an error the short reply must not report
            return 0;
        });
        messages.shown.clear();
        ASSERT_TRUE(link.OpenCommPort());
        EXPECT_TRUE(c.read());
        link.CloseCommPort();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(c.fault) + "\r\n\r\n" + ResText(4381)});
    }
}

}  // namespace
}  // namespace taleron
