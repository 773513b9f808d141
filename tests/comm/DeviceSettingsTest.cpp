// The settings block and the program record moved between the simulated
// device and the application: the packed layout, the password byte order,
// write-back of untouched bytes, and the failures that leave a record alone.
#include <gtest/gtest.h>

#include "comm/DeviceFiles.h"
#include "comm/DeviceSettings.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

class DeviceSettingsTest : public ::testing::Test, public testing::MemoryDeviceLink {
protected:
    DeviceSettingsTest() { EXPECT_TRUE(link.OpenCommPort()); }
};

TEST(DeviceSettingsBlock, PackedLayoutAndPasswordByteOrder) {
    // Bytes 2..4 = 1, 2, 5: password not asked, backlight Off, modules A and C.
    const SettingsBytes bytes{0x04, 0xD2, 1, 2, 5, 0x81, 0xEE, 0x77};
    DeviceSettingsBlock b = UnpackSettingsBlock(bytes);
    EXPECT_EQ(b.Flags & kPasswordOnFlag, 0);
    EXPECT_EQ(b.BacklightMode, 2);
    EXPECT_EQ(b.ExtModuleBits, kModuleBitA | kModuleBitC);
    EXPECT_EQ(b.PowerUpFlags, 0x81);
    EXPECT_EQ(PackSettingsBlock(b), bytes);

    // Byte 0 is the low byte of the field; the device keeps the password high
    // byte first when the byte order is big-endian.
    EXPECT_EQ(b.Password, static_cast<int16_t>(0xD204));
    SwapSettingsPassword(b, false);
    EXPECT_EQ(b.Password, static_cast<int16_t>(0xD204));
    SwapSettingsPassword(b, true);
    EXPECT_EQ(b.Password, 1234);
    SwapSettingsPassword(b, true);
    EXPECT_EQ(PackSettingsBlock(b), bytes);

    ForgetSettingsPassword(b);
    EXPECT_EQ(b.Password, 0);
}

TEST_F(DeviceSettingsTest, BlockReadAndWrittenBackUnchanged) {
    const Frame stored{0x04, 0xD2, 2, 1, 3, 0x81, 0xEE, 0x77};
    device.files[kFileSettings] = stored;
    DeviceSettingsBlock block;
    ASSERT_TRUE(ReadDeviceSettingsBlock(link, block));
    EXPECT_EQ(block.Flags, kPasswordOnFlag);
    EXPECT_EQ(block.ExtModuleBits, 3);
    // The link's own frames no longer hold the password bytes.
    for (uint8_t byte : state.RxFrame) EXPECT_EQ(byte, 0);

    device.files[kFileSettings].clear();
    device.log.clear();
    ASSERT_TRUE(WriteDeviceSettingsBlock(link, block));
    EXPECT_EQ(device.files[kFileSettings], stored);
    ASSERT_EQ(device.log.size(), 1u);  // one block, flagged first
    EXPECT_EQ(device.log[0][2], kBlockFirst);
    EXPECT_EQ(device.log[0][5], 8);
    for (uint8_t byte : state.TxFrame) EXPECT_EQ(byte, 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DeviceSettingsTest, FailedReadsLeaveTheRecordAlone) {
    DeviceSettingsBlock block;
    block.BacklightMode = 1;
    block.Password = 42;
    const DeviceSettingsBlock before = block;

    // The device reports 0 blocks for file 4.
    device.files[kFileSettings].clear();
    EXPECT_FALSE(ReadDeviceSettingsBlock(link, block));
    EXPECT_EQ(block, before);

    // A settings block of another length than 8 bytes.
    for (std::size_t length : {7, 9}) {
        device.files[kFileSettings] = Frame(length, 0x11);
        EXPECT_FALSE(ReadDeviceSettingsBlock(link, block));
        EXPECT_EQ(block, before);
        EXPECT_EQ(state.Fault, ReplyFault::SettingsLength);
        EXPECT_EQ(state.FaultValue, static_cast<int>(length));
    }
    EXPECT_TRUE(messages.shown.empty());

    // A silent device: the link shows its message once.
    line.Device = nullptr;
    EXPECT_FALSE(ReadDeviceSettingsBlock(link, block));
    EXPECT_EQ(block, before);
    EXPECT_EQ(messages.shown.size(), 1u);

    ProgramRecord record{};
    record[100] = 9;
    EXPECT_FALSE(ReadDeviceProgram(link, record));
    EXPECT_EQ(record[100], 9);
}

TEST_F(DeviceSettingsTest, ProgramRecordRoundTripWithProgress) {
    testing::FakeTransferBar bar;
    bar.Show();
    ProgramRecord record;
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 13 + i / 256);

    ASSERT_TRUE(WriteDeviceProgram(link, record));
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, 4306);
    EXPECT_EQ(bar.value, 17 * 240);
    EXPECT_EQ(device.log.size(), 17u);
    EXPECT_EQ(device.files[kFileProgram], Frame(record.begin(), record.end()));

    ProgramRecord back{};
    ASSERT_TRUE(ReadDeviceProgram(link, back));
    EXPECT_EQ(back, record);

    // A file of another length is no program record: nothing is taken.
    for (std::size_t length : {300, 4065, 4067}) {
        device.files[kFileProgram] = Frame(length, 0xAB);
        EXPECT_FALSE(ReadDeviceProgram(link, back));
        EXPECT_EQ(back, record);
        EXPECT_EQ(state.Fault, ReplyFault::ProgramLength);
        EXPECT_EQ(state.FaultValue, static_cast<int>(length));
    }
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace taleron
