// Both boot-loader protocols against the simulated relay: whole updates, the
// frames they send, the refusals before anything is erased, and failures of
// the device during programming.
#include "base/AppPaths.h"
#include "base/StringTable.h"
#include "PackageBuilders.h"
#include "support/BootLinkFixtures.h"

namespace taleron {
namespace {

using namespace taleron::testing;

// Packages are written under the data folder so that the updater reads them from a path.
std::string SavePackage(const Bytes& b, const std::string& name = "fw.zblx") {
    const std::string path = JoinPath(DataFolder(), name);
    WriteBytes(path, b);
    return path;
}

// Keeps the frames whose first byte is cmd, in the order they were sent.
std::vector<Frame> FramesOf(const std::vector<Frame>& frames, uint8_t cmd) {
    std::vector<Frame> out;
    for (const Frame& f : frames)
        if (f[0] == cmd) out.push_back(f);
    return out;
}

// Replaces the reply's data byte i and puts a right CRC on it again.
Frame Altered(Frame r, std::size_t i) {
    // Flipping the lowest bit changes one byte of the reply.
    r[i] ^= 0x01;
    AppendFrameCrc(r);
    return r;
}

// ---- kind A ------------------------------------------------------------------

class ProtocolATest : public UpdaterTest {
protected:
    // The package is extracted before each case. BootProtocolKind 1 selects the linear update and
    // DeviceWasInAppMode -1 starts the device in its application. The queued answers accept the
    // key prompt and the overwrite question, in that order.
    ProtocolATest() {
        path = SavePackage(ChunkPackage(image));
        EXPECT_TRUE(ExtractPackagePayload(path));
        firmware.BootProtocolKind = 1;
        firmware.DeviceWasInAppMode = -1;
        messages.answers = {MsgResult::OK, MsgResult::Yes};  // key prompt, overwrite question
    }
    // 65536 bytes, of which the first 1024 are never written.
    Bytes image = TestImage(65536);
    std::string path;
};

// From 1024 up the image goes out in 240-byte blocks: 64512 / 240 gives 268 full blocks and a last
// one of 192, so 269 writes. Each block is read back by a command-7 frame with the same address
// and count.
TEST_F(ProtocolATest, WholeUpdate) {
    ASSERT_TRUE(updater.UpdateFirmwareLinear(true, path));
    const auto& mem = sim.Region(4);
    EXPECT_TRUE(std::equal(image.begin() + 1024, image.end(), mem.begin() + 1024));
    // The first 1024 bytes stay at 0xFF, the erased value, because nothing writes them.
    EXPECT_TRUE(std::all_of(mem.begin(), mem.begin() + 1024, [](uint8_t b) { return b == 0xFF; }));

    const auto writes = FramesOf(sim.frames, 4);
    ASSERT_EQ(writes.size(), 269u);
    // 246 bytes are 4 header bytes, 240 data bytes and a 2-byte CRC.
    EXPECT_EQ(writes[0].size(), 246u);
    // The address is little-endian in bytes 1 and 2, so 0x0400 is 1024.
    EXPECT_EQ(Frame(writes[0].begin(), writes[0].begin() + 4), (Frame{4, 0x00, 0x04, 240}));
    // The last block starts at 1024 + 268 * 240 = 65344, which is 0xFF40.
    EXPECT_EQ(Frame(writes.back().begin(), writes.back().begin() + 4), (Frame{4, 0x40, 0xFF, 192}));
    const auto reads = FramesOf(sim.frames, 7);
    ASSERT_EQ(reads.size(), 269u);
    EXPECT_EQ(reads[0], WithCrc({7, 0x00, 0x04, 240}));
    EXPECT_EQ(FramesOf(sim.frames, 1).size(), 1u);   // one erase
    EXPECT_EQ(FramesOf(sim.frames, 14).size(), 1u);  // connect after the boot entry
    // The update ends with command 13, after which the simulator is back in its application.
    EXPECT_EQ(sim.frames.back(), WithCrc({13, 0, 0, 0}));
    EXPECT_TRUE(sim.appMode);  // restarted

    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{ResText(328),
                                                 "Firmware version - 05.03.000 will overwrite the present firmware "
                                                 "in device.\r\nIf you still want to continue release OK key of "
                                                 "device and press Yes button."}));
    EXPECT_EQ(notes, (std::vector<std::string>{"Connecting...", "Updating firmware..."}));
    EXPECT_EQ(link.ProgressValue(), 512);
}

// Four packages must each be refused with one message and no frame sent: a wrong signature, a file
// cut at 50000 bytes, a different image, and a complete chunk area whose image is only 30000
// bytes.
TEST_F(ProtocolATest, RefusedBeforeAnyFrame) {
    HeaderFields noSig;
    noSig.signature = "XYZ";
    const std::string wrongSig = SavePackage(ChunkPackage(image, 240, noSig), "nosig.zblx");
    Bytes full = ChunkPackage(image);
    const std::string truncated = SavePackage(Bytes(full.begin(), full.begin() + 50000), "cut.zblx");
    const std::string other = SavePackage(ChunkPackage(TestImage(65536, 99)), "other.zblx");
    // A complete chunk area whose image stops short of the last block.
    Bytes small = PackageHeader();
    const Bytes part = TestImage(30000);
    // The length is little-endian: 0x30 + 0x75 * 256 = 30000.
    small.insert(small.end(), {0x30, 0x75});
    small.insert(small.end(), part.begin(), part.end());
    while (small.size() < kChunkAreaEnd) small.insert(small.end(), {0, 0});
    const std::string shortImage = SavePackage(small, "short.zblx");

    for (const std::string& p : {wrongSig, truncated, other, shortImage}) {
        // The short image is extracted first, so its refusal comes from the update itself.
        if (p == shortImage) ASSERT_TRUE(ExtractPackagePayload(shortImage));
        messages.shown.clear();
        EXPECT_FALSE(updater.UpdateFirmwareLinear(true, p)) << p;
        EXPECT_TRUE(sim.frames.empty()) << p;
        ASSERT_EQ(messages.shown.size(), 1u) << p;
        // rfind at position 0 checks that the text starts with the prefix.
        EXPECT_EQ(messages.shown[0].text.rfind("Unable to update firmware.\r\n", 0), 0u) << messages.shown[0].text;
    }
}

// Starting in the boot loader skips the connect frame 14, but both questions are still asked.
TEST_F(ProtocolATest, DeviceAlreadyInBootLoader) {
    firmware.DeviceWasInAppMode = 0;
    sim.appMode = false;
    ASSERT_TRUE(updater.UpdateFirmwareLinear(true, path));
    EXPECT_TRUE(FramesOf(sim.frames, 14).empty());
    EXPECT_EQ(messages.shown.size(), 2u);  // key prompt and overwrite question still come
}

// The simulator returns at most 100 of the 240 bytes asked for, and the updater asks for the rest
// from the next address. That is 0x0464 (1124) for 140 bytes, then 0x04C8 (1224) for 40.
TEST_F(ProtocolATest, ShortReadsAskForTheRest) {
    sim.maxReadCount = 100;
    ASSERT_TRUE(updater.UpdateFirmwareLinear(true, path));
    const auto reads = FramesOf(sim.frames, 7);
    ASSERT_GE(reads.size(), 3u);
    EXPECT_EQ(reads[1], WithCrc({7, 0x64, 0x04, 140}));  // 1124, the rest of 240
    EXPECT_EQ(reads[2], WithCrc({7, 0xC8, 0x04, 40}));
}

// Each case breaks one step of programming and expects its own message. In none is the restart
// frame 13 sent, so the device is left in the boot loader.
TEST_F(ProtocolATest, ProgrammingFailures) {
    struct Case {
        const char* name;
        std::function<void(SimBootLoader&)> setup;
        const char* message;
    } cases[] = {
        {"read-back differs",
         [](SimBootLoader& s) {
             // Only reads whose address high byte is 0x05 are altered. The CRC is made right
             // again, so only the comparison with the image can catch the change.
             s.Tamper = [](const Frame& req, const Frame& r) -> std::optional<Frame> {
                 return req[0] == 7 && req[2] == 0x05 ? Altered(r, 10) : r;
             };
         },
         "Verification of the programmed data is failed. See help for more detail."},
        {"count byte larger than the data",
         [](SimBootLoader& s) {
             s.Tamper = [](const Frame& req, Frame r) -> std::optional<Frame> {
                 if (req[0] != 7 || req[2] != 0x05) return r;
                 // Removing byte 5 leaves the count byte promising more data than the reply
                 // carries.
                 r.erase(r.begin() + 5);  // one data byte missing, count unchanged
                 AppendFrameCrc(r);
                 return r;
             };
         },
         "Unable to read the programmed data. See help for more detail."},
        {"write refused", [](SimBootLoader& s) { s.refuse[4] = true; },
         "Unable to write into program memory. See help for more detail."},
        {"erase refused", [](SimBootLoader& s) { s.refuse[1] = true; },
         "Failed to erase program memory. Try again.\r\nSee help for more detail."},
    };
    for (const Case& c : cases) {
        FreshBootLoader();
        c.setup(sim);
        ExpectUpdateFails(&FirmwareUpdater::UpdateFirmwareLinear, path, c.message, c.name);
        EXPECT_TRUE(FramesOf(sim.frames, 13).empty()) << c.name;  // left in the boot loader
    }
}

// Answering No to the overwrite question stops before the erase, yet a restart frame is still
// sent. After a verified image, a refused restart still returns true, shows the reboot message and
// leaves progress below 512.
TEST_F(ProtocolATest, OverwriteDeclinedAndRebootFailure) {
    messages.answers = {MsgResult::OK, MsgResult::No};
    EXPECT_FALSE(updater.UpdateFirmwareLinear(true, path));
    EXPECT_TRUE(FramesOf(sim.frames, 1).empty());
    EXPECT_EQ(FramesOf(sim.frames, 13).size(), 1u);

    // A failed restart after a verified image still counts as success.
    sim.appMode = true;
    sim.refuse[13] = true;
    messages.shown.clear();
    messages.answers = {MsgResult::OK, MsgResult::Yes};
    EXPECT_TRUE(updater.UpdateFirmwareLinear(true, path));
    EXPECT_EQ(messages.shown.back().text, "Unable to reboot. Reset the device manually by power ON.See help for more detail.");
    EXPECT_LT(link.ProgressValue(), 512);
}

// A refused connect gives the communication failure text with a hint about the OK key, and nothing
// is erased.
TEST_F(ProtocolATest, ConnectFailure) {
    sim.refuse[14] = true;
    EXPECT_FALSE(updater.UpdateFirmwareLinear(true, path));
    EXPECT_EQ(messages.shown.back().text, std::string(kCommFailureText) + "\r\n\r\nAlso verify that OK key of device is pressed.");
    EXPECT_TRUE(FramesOf(sim.frames, 1).empty());
}

// ---- kind B ------------------------------------------------------------------

class ProtocolBTest : public UpdaterTest {
protected:
    // Kind B reads a record package. PackageCompatDigits is what the type checks below compare
    // against the simulator's deviceType.
    ProtocolBTest() {
        path = SavePackage(RecordPackage());
        firmware.BootProtocolKind = 2;
        firmware.DeviceWasInAppMode = -1;
        firmware.PackageCompatDigits = "0123";
        sim.kindB = true;
        sim.deviceType = '1';
        messages.answers = {MsgResult::OK, MsgResult::Yes};
    }
    std::string path;
};

// The 544 records of 128 bytes go to four regions, each erased first in the order 37, 36, 24, 23.
// Each region is written by its own command: 16 records by 39, 16 by 38, 256 by 29 and 256 by 28,
// each region starting again at address 0.
TEST_F(ProtocolBTest, WholeUpdate) {
    ASSERT_TRUE(updater.UpdateFirmwareRegions(true, path));
    struct {
        uint8_t write;
        std::size_t first, count;
    } regions[] = {{39, 0, 16}, {38, 16, 16}, {29, 32, 256}, {28, 288, 256}};
    for (const auto& r : regions) {
        const auto& mem = sim.Region(r.write);
        for (std::size_t k = 0; k < r.count; ++k) {
            const Bytes d = RecordData(r.first + k);
            // Record k of a region lies at k * 128 in that region's memory.
            ASSERT_TRUE(std::equal(d.begin(), d.end(), mem.begin() + static_cast<std::ptrdiff_t>(k * 128)))
                << int(r.write) << " " << k;
        }
        EXPECT_EQ(FramesOf(sim.frames, r.write).size(), r.count);
    }
    std::vector<uint8_t> erases;
    for (const Frame& f : sim.frames)
        if (f[0] == 37 || f[0] == 36 || f[0] == 24 || f[0] == 23) erases.push_back(f[0]);
    EXPECT_EQ(erases, (std::vector<uint8_t>{37, 36, 24, 23}));
    const auto first = FramesOf(sim.frames, 39).front();
    // 134 bytes are 4 header bytes, 128 data bytes and a 2-byte CRC.
    EXPECT_EQ(first.size(), 134u);
    EXPECT_EQ(Frame(first.begin(), first.begin() + 4), (Frame{39, 0, 0, 128}));
    const auto r3 = FramesOf(sim.frames, 29).front();
    EXPECT_EQ(Frame(r3.begin(), r3.begin() + 4), (Frame{29, 0, 0, 128}));
    const auto last = FramesOf(sim.frames, 28).back();
    // The last of region 28's 256 records starts at 255 * 128 = 32640, which is 0x7F80.
    EXPECT_EQ(Frame(last.begin(), last.begin() + 4), (Frame{28, 0x80, 0x7F, 128}));
    // Frame 45 carries the four digits "0123" as the values 0 to 3, after a count of 4.
    EXPECT_EQ(FramesOf(sim.frames, 45).front(), WithCrc({45, 0, 0, 4, 0, 1, 2, 3}));
    EXPECT_EQ(sim.frames.back(), WithCrc({13, 0, 0, 0}));
    EXPECT_EQ(messages.Texts()[0], ResText(328));
    EXPECT_EQ(link.ProgressValue(), 512);
}

// A bit flipped in byte 7 of record 543, the last record, and a file cut by 3 bytes are both
// refused with one message before any frame.
TEST_F(ProtocolBTest, DamagedPackageRefusedBeforeAnyFrame) {
    Bytes pkg = RecordPackage();
    pkg[kRecordHeaderSize + 543 * kRecordSize + 7] ^= 0x10;
    const std::string bad = SavePackage(pkg, "bad.zblx");
    pkg = RecordPackage();
    pkg.resize(pkg.size() - 3);
    const std::string cut = SavePackage(pkg, "cut.zblx");
    for (const std::string& p : {bad, cut}) {
        messages.shown.clear();
        EXPECT_FALSE(updater.UpdateFirmwareRegions(true, p));
        EXPECT_TRUE(sim.frames.empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.rfind("Unable to update firmware.\r\n", 0), 0u);
    }
}

// The second digit is checked against the device type. '1' with '1' passes, '1' with '0' and '3'
// with '2' are refused before the connect frame, and '5' with '9' passes. The two refusals show
// their texts exactly as written.
TEST_F(ProtocolBTest, DeviceTypeCheck) {
    struct Case {
        const char* digits;
        uint8_t device;
        const char* message;  // nullptr: the update goes through
    } cases[] = {
        {"0123", '1', nullptr},
        {"0123", '0', "The connected device type (AC/DC/LED AC/LED DC) and selected 'ZBLX' file types are different. "},
        {"0323", '2', "The connected device type (AC/DC/LED AC/LED DC) and selected 'ZBLX' file  types are different. "},
        {"0523", '9', nullptr},
    };
    for (const Case& c : cases) {
        FreshBootLoader();
        sim.kindB = true;
        sim.deviceType = c.device;
        firmware.PackageCompatDigits = c.digits;
        messages.shown.clear();
        // Type "5" shows no key prompt: the overwrite question comes first.
        messages.answers = c.digits[1] == '5' ? std::deque<MsgResult>{MsgResult::Yes}
                                          : std::deque<MsgResult>{MsgResult::OK, MsgResult::Yes};
        const bool ok = updater.UpdateFirmwareRegions(true, path);
        if (!c.message) {
            EXPECT_TRUE(ok) << c.digits;
            // A pass shows the key prompt and the overwrite question, or only the question for
            // type 5.
            EXPECT_EQ(messages.shown.size(), c.digits[1] == '5' ? 1u : 2u) << c.digits;
        } else {
            EXPECT_FALSE(ok);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
            EXPECT_TRUE(FramesOf(sim.frames, 14).empty());
        }
    }
}

// Each case makes the simulator refuse in its own way. The update fails with the case's message
// and help context, and no erase command 37 is sent.
TEST_F(ProtocolBTest, RefusalsBeforeTheErase) {
    struct Case {
        const char* name;
        std::function<void(SimBootLoader&)> setup;
        const char* message;
        int help;
    } cases[] = {
        {"firmware not supported", [](SimBootLoader& s) { s.compatSupported = false; },
         "The current software version does not support the connected device's firmware version.\r\n\r\n"
         "See help for more detail.",
         15},
        {"boot loader: incompatible", [](SimBootLoader& s) { s.checkAnswer = 21; },
         "Firmware version is incompatible.\r\n\r\nSee help for more detail.", 15},
        {"boot loader: type differs", [](SimBootLoader& s) { s.checkAnswer = 22; },
         "The connected device type (AC/DC/LED AC/LED DC) and selected 'ZBLX' file device types are different ", 0},
    };
    for (const Case& c : cases) {
        FreshBootLoader();
        sim.kindB = true;
        sim.deviceType = '1';
        c.setup(sim);
        ExpectUpdateFails(&FirmwareUpdater::UpdateFirmwareRegions, path, c.message, c.name);
        EXPECT_EQ(messages.shown.back().helpContext, c.help) << c.name;
        EXPECT_TRUE(FramesOf(sim.frames, 37).empty()) << c.name;
    }
}

// In kind B, starting in the boot loader asks no question at all, unlike kind A, and sends no
// frame with kId as its command.
TEST_F(ProtocolBTest, BootLoaderAtStartAndFailures) {
    // Already in the boot loader: no questions at all.
    firmware.DeviceWasInAppMode = 0;
    sim.appMode = false;
    messages.answers.clear();
    ASSERT_TRUE(updater.UpdateFirmwareRegions(true, path));
    EXPECT_TRUE(messages.shown.empty());
    for (const Frame& f : sim.frames) EXPECT_NE(f[0], kId);  // nothing addressed to the firmware

    // The erase stops at the first refusal.
    FreshBootLoader();
    // The device stays in the boot loader here. A refused second erase, 36, stops the update
    // before the remaining erases and any write.
    sim.kindB = true;
    sim.appMode = false;
    sim.refuse[36] = true;
    EXPECT_FALSE(updater.UpdateFirmwareRegions(true, path));
    EXPECT_TRUE(FramesOf(sim.frames, 24).empty());
    EXPECT_TRUE(FramesOf(sim.frames, 23).empty());
    EXPECT_TRUE(FramesOf(sim.frames, 39).empty());

    // A failed restart makes the update fail.
    sim.refuse[36] = false;
    // The same simulator is reused with only the restart refused. Unlike kind A, a failed restart
    // makes the kind B update return false.
    sim.refuse[13] = true;
    messages.shown.clear();
    EXPECT_FALSE(updater.UpdateFirmwareRegions(true, path));
    EXPECT_EQ(messages.shown.back().text, "Unable to reboot. Reset the device manually by power ON.See help for more detail.");
}

}  // namespace
}  // namespace taleron
