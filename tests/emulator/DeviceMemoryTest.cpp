// Device memory: the image file regions, RET.LAD and the power-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DeviceMemory.h"
#include "EmulatorFixture.h"
#include "Interface.h"
#include "support/ChildProcess.h"

namespace simvane {
namespace {

using testing::ApplicationImage;
using testing::ReadBytes;
using testing::ScreenText;
using testing::WriteBytes;

// DeviceOnFiles supplies the device, the image and RET.LAD paths, the folder and the fake clock
// used here.
class DeviceMemory : public ::testing::Test, protected testing::DeviceOnFiles {
protected:
    // The fake clock is attached to `d` before InitialiseDevice powers the device up from the
    // image path with the given model.
    void PowerUp(uint16_t model = 1) {
        clock.Attach(d);
        InitialiseDevice(d, image.c_str(), model);
    }
};

TEST_F(DeviceMemory, FirstPowerUpWithoutImageCreatesItAndRepairsTheSlaveId) {
    PowerUp();
    auto bytes = ReadBytes(image);
    // 8164 bytes hold 8148 bytes before the settings plus 16 bytes of settings starting at 8148.
    ASSERT_EQ(bytes.size(), 8164u);
    for (size_t i = 0; i < 8148; ++i) ASSERT_EQ(bytes[i], 0) << i;
    // Settings bytes 12 and 13 hold the slave id in little-endian order; a zero file is repaired
    // to id 1.
    EXPECT_EQ(bytes[8148 + 12], 1);
    EXPECT_EQ(bytes[8148 + 13], 0);
    EXPECT_EQ(ReadLe16(d.ram.Settings + kSettingsSlaveId), 1);
    struct stat st {};
    ASSERT_EQ(stat(image.c_str(), &st), 0);
    // The created image has owner-only read and write permission (0600).
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(d.FileError);
}

TEST_F(DeviceMemory, ApplicationImageIsReadAndSettingsAreAppendedBehindIt) {
    auto written = ApplicationImage(3);
    written[4] = 0x05;   // extension modules A and C
    written[1] = 0x12;
    WriteBytes(image, written);
    PowerUp();

    EXPECT_EQ(d.ram.Header[kHeaderExtModules], 0x05);
    EXPECT_EQ(d.ram.Header[1], 0x12);
    // The program region starts 16 bytes into the file; ReadProgramByte returns 127 for any index
    // outside 0 to 2999, such as −1 and 3000.
    for (int i = 0; i < kProgramLength; ++i) ASSERT_EQ(d.ram.Program[i], written[16 + i]) << i;
    EXPECT_EQ(ReadProgramByte(d, 2999), written[16 + 2999]);
    EXPECT_EQ(ReadProgramByte(d, 0), written[16]);
    EXPECT_EQ(ReadProgramByte(d, 3000), 127);
    EXPECT_EQ(ReadProgramByte(d, -1), 127);

    auto after = ReadBytes(image);
    ASSERT_EQ(after.size(), 8164u);
    // Power-up keeps the written bytes and appends zeroes up to byte 8148, then the settings.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), after.begin()));
    for (size_t i = 4082; i < 8148; ++i) ASSERT_EQ(after[i], 0) << i;
    EXPECT_EQ(after[8148 + 12], 1);
}

// Ids 1 to 247 are kept and the file is left alone; 0, 248 and 0xFFFF become 1 and are written
// back. The parity byte at settings offset 9 survives the rewrite.
TEST_F(DeviceMemory, SlaveIdIsRepairedOnlyOutsideOneTo247) {
    struct Case {
        uint16_t stored, expected;
        bool rewritten;
    } cases[] = {{0, 1, true}, {1, 1, false}, {247, 247, false}, {248, 1, true}, {0xFFFF, 1, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file(8164, 0);
        file[8148 + 9] = 2;   // parity, kept as it is
        file[8148 + 12] = static_cast<uint8_t>(c.stored & 0xFF);
        file[8148 + 13] = static_cast<uint8_t>(c.stored >> 8);
        WriteBytes(image, file);
        PowerUp();
        auto after = ReadBytes(image);
        EXPECT_EQ(ReadLe16(d.ram.Settings + kSettingsSlaveId), c.expected) << c.stored;
        // The file's id is read as low byte plus high byte times 256; it must equal the repaired
        // value only when a rewrite was expected.
        EXPECT_EQ(after[8148 + 12] | (after[8148 + 13] << 8), c.rewritten ? c.expected : c.stored) << c.stored;
        EXPECT_EQ(after[8148 + 9], 2);
    }
}

TEST_F(DeviceMemory, PowerUpClearsRamAndShowsMainMenuOrTheRunReset) {
    WriteBytes(image, ApplicationImage());
    PowerUp();
    d.ram.OutputByte[0] = 9;
    d.ram.RunTimeMs = 1234;
    d.ram.InputByte[2] = 7;
    // The second power-up must zero the values set in RAM after the first one.
    PowerUp();
    EXPECT_EQ(d.ram.OutputByte[0], 0);
    EXPECT_EQ(d.ram.RunTimeMs, 0u);
    EXPECT_EQ(d.ram.InputByte[2], 0);
    EXPECT_EQ(d.ram.FirstStep, 1);
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
    EXPECT_EQ(d.ram.LedRunFlag, 0);
    EXPECT_EQ(ScreenText(d), "PROGRAM     |RUN         |PARAMETERS  |UTILITIES   |");
    // The clock stays 0 until the timer's first full second.
    EXPECT_EQ(d.ram.ClockWeekday, 0);

    // Bit 0 of the power-up flags makes power-up go to the run-reset node without menu text; the
    // program is still loaded, so Program[100] equals file byte 116 (16 + 100).
    auto autostart = ApplicationImage();
    autostart[kHeaderPowerUpFlags] = 0x01;
    WriteBytes(image, autostart);
    PowerUp();
    EXPECT_EQ(d.ram.CurrentNode, ResetAction);
    EXPECT_EQ(d.ram.ScreenBuffer[0], 0) << "no menu text before the first step";
    EXPECT_EQ(d.ram.Program[100], autostart[116]);
}

// A 20-byte file gives the program region only its bytes 16 to 19, so Program[0..3] become 0xAB
// and Program[4] keeps its 0x11 fill.
TEST_F(DeviceMemory, ShortFileReadsWhatItHoldsAndLeavesTheRest) {
    WriteBytes(image, std::vector<uint8_t>(20, 0xAB));
    FillRegionTable(d);
    d.ImagePath = image;
    std::fill(std::begin(d.ram.Program), std::end(d.ram.Program), 0x11);
    ReadRegion(d, RegionProgram);
    EXPECT_EQ(d.ram.Program[0], 0xAB);
    EXPECT_EQ(d.ram.Program[3], 0xAB);
    EXPECT_EQ(d.ram.Program[4], 0x11);
    EXPECT_EQ(ReadBytes(image).size(), 20u) << "a read never creates or grows an existing file";
}

// Writing the header rewrites bytes 0 to 7 only; byte 8 keeps 0x5A and the file keeps its 9000
// bytes.
TEST_F(DeviceMemory, WriteRegionKeepsTheRestOfTheFile) {
    std::vector<uint8_t> file(9000, 0x5A);
    WriteBytes(image, file);
    FillRegionTable(d);
    d.ImagePath = image;
    std::fill(std::begin(d.ram.Header), std::end(d.ram.Header), 0x01);
    WriteRegion(d, RegionHeader);
    auto after = ReadBytes(image);
    ASSERT_EQ(after.size(), 9000u);
    EXPECT_EQ(after[0], 0x01);
    EXPECT_EQ(after[7], 0x01);
    EXPECT_EQ(after[8], 0x5A);
}

TEST_F(DeviceMemory, SymlinkedImageIsNotFollowedNorReplaced) {
    std::string target = dir.filePath("elsewhere.bin").toStdString();
    WriteBytes(target, std::vector<uint8_t>(100, 0x77));
    ASSERT_EQ(symlink(target.c_str(), image.c_str()), 0);
    PowerUp();
    EXPECT_TRUE(d.FileError);
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>(100, 0x77));
    EXPECT_EQ(d.ram.CurrentNode, MainMenu) << "the device still powers up";
}

// A named pipe where the image or RET.LAD should be is a file failure, not
// a wait: the device still powers up.
TEST_F(DeviceMemory, NamedPipesAreFileFailuresNotWaits) {
    // Each pipe is opened in a child process, so a blocking open stalls only the child; an empty
    // result counts as the device having waited.
    for (const std::string& path : {image, retain}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const auto result = taleron::testing::RunInChild([&] {
            PowerUp();
            uint8_t dest[4] = {9, 9, 9, 9};
            ReadRetainFile(d, dest, 20, 4);
            return std::string(d.FileError ? "file error" : "no error") +
                   (d.ram.CurrentNode == MainMenu ? ", powered up" : "");
        });
        ::unlink(path.c_str());
        ASSERT_TRUE(result) << "the device waited on the pipe";
        EXPECT_EQ(*result, "file error, powered up");
    }
}

// Both the read and the write fail on the missing folder; the failed read leaves Program[0] at
// 0x42.
TEST_F(DeviceMemory, UnwritableFolderFailsWithoutCrashing) {
    d.ImagePath = dir.filePath("missing/sub/prog.LAD").toStdString();
    FillRegionTable(d);
    d.ram.Program[0] = 0x42;
    ReadRegion(d, RegionProgram);
    WriteRegion(d, RegionProgram);
    EXPECT_TRUE(d.FileError);
    EXPECT_EQ(d.ram.Program[0], 0x42);
}

// Power-up derives RetainPath; reading a RET.LAD that does not exist leaves the destination
// unchanged and sets no error.
TEST_F(DeviceMemory, RetainFileIsCreatedOnWriteAndMissingReadsNothing) {
    PowerUp();
    EXPECT_EQ(d.RetainPath, retain);
    uint8_t dest[4] = {9, 9, 9, 9};
    ReadRetainFile(d, dest, 20, 4);
    EXPECT_EQ(dest[0], 9);
    EXPECT_FALSE(d.FileError) << "a missing RET.LAD is not a failure";

    const uint8_t values[6] = {7, 0, 0, 0, 0x0C, 0};
    WriteRetainFile(d, values, 20, 6);
    WriteRetainFile(d, values, 86, 6);
    auto bytes = ReadBytes(retain);
    // The second write reaches offset 86 + 6 = 92, so RET.LAD grows to 92 bytes.
    ASSERT_EQ(bytes.size(), 92u);
    EXPECT_EQ(bytes[20], 7);
    EXPECT_EQ(bytes[86 + 4], 0x0C);
    ReadRetainFile(d, dest, 20, 4);
    EXPECT_EQ(dest[0], 7);
    EXPECT_EQ(dest[1], 0);
}

// RET.LAD takes the image's folder, even one with a space in its name, and replaces only the file
// name.
TEST(DeviceMemoryPaths, RetainFileLivesBesideTheImage) {
    Device d;
    QTemporaryDir dir;
    InitialiseDevice(d, dir.filePath("a b/x.LAD").toStdString().c_str(), 1);
    EXPECT_EQ(d.RetainPath, dir.filePath("a b/RET.LAD").toStdString());
    // A very long path is kept whole rather than cut at a fixed buffer size.
    std::string longName = dir.path().toStdString() + "/" + std::string(400, 'n') + "/p.LAD";
    InitialiseDevice(d, longName.c_str(), 1);
    EXPECT_EQ(d.ImagePath, longName);
    EXPECT_EQ(d.RetainPath, dir.path().toStdString() + "/" + std::string(400, 'n') + "/RET.LAD");
}

// The checksum is 5 plus the byte sum, cut to 16 bits: 97 + 98 + 99 + 5 = 299, zero bytes give 5,
// and 5 + 76500 wraps to 10969.
TEST(RetainChecksumTest, FivePlusTheByteSumWrapping) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(RetainChecksum(abc, 3), 299);
    EXPECT_EQ(RetainChecksum(abc, 0), 5);
    std::vector<uint8_t> many(300, 0xFF);
    EXPECT_EQ(RetainChecksum(many.data(), 300), static_cast<uint16_t>(5 + 300 * 255));
}

} // namespace
} // namespace simvane
