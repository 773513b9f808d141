// The checks before a firmware update: which boot loader, the version
// question, the compatibility query and the boot loader's own check.
#include "support/BootLinkFixtures.h"

namespace taleron {
namespace {

using namespace taleron::testing;

// Three cases in turn: 1 for the first kind of device in its application, 2 when the simulation
// answers as kind B, 0 when it is already in its boot loader.
TEST_F(UpdaterTest, DetectBootProtocol) {
    EXPECT_EQ(updater.DetectBootProtocol(), 1);
    EXPECT_EQ(firmware.DeviceWasInAppMode, -1);
    // The first request is function 100 to the slave address with four data bytes, checked with
    // the CRC that WithCrc appends.
    EXPECT_EQ(sim.frames[0], WithCrc({kId, 100, 0, 1, 0, 0}));

    sim.kindB = true;
    EXPECT_EQ(updater.DetectBootProtocol(), 2);
    EXPECT_EQ(firmware.DeviceInfoBytes[1], 0);
    EXPECT_EQ(firmware.DeviceInfoBytes[0], 3);

    sim.appMode = false;  // in its boot loader: silent, and no warning
    EXPECT_EQ(updater.DetectBootProtocol(), 0);
    EXPECT_EQ(firmware.DeviceWasInAppMode, 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(link.blnShowCommFailure, -1);
}

TEST_F(UpdaterTest, VersionQuestion) {
    struct Case {
        const char* device;
        const char* package;
        const char* question;  // nullptr: none
    } cases[] = {
        {"05.02.001", "05.03.000", nullptr},
        {"05.10.000", "05.09.999", "Firmware in the device is of higher version.\r\nDo you still want to continue?"},
        {"05.03.000", "05.03.000", "Firmware in the device is of same version.\r\nDo you still want to continue?"},
        {"05-03-000", "05.03.000", "Firmware in the device is of same version.\r\nDo you still want to continue?"},
    };
    // Each case queues one No answer, so a question makes ConfirmFirmwareVersion return false; the
    // answers are cleared afterwards so none carries into the next case.
    for (const Case& c : cases) {
        messages.shown.clear();
        sim.version = c.device;
        updater.VersionCaption = c.package;
        messages.answers = {MsgResult::No};
        const bool goOn = updater.ConfirmFirmwareVersion();
        if (!c.question) {
            EXPECT_TRUE(goOn);
            EXPECT_TRUE(messages.shown.empty());
        } else {
            EXPECT_FALSE(goOn) << c.device;
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.question);
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        }
        messages.answers.clear();
    }
    // The last case sent the version with dashes; the device text holds it with points, which is
    // why it counted as the same version.
    EXPECT_EQ(firmware.DeviceVersionText, "05.03.000");  // rebuilt with points

    // In the boot loader there is no version to compare: no question, true, and an empty device
    // text.
    sim.appMode = false;
    messages.shown.clear();
    EXPECT_TRUE(updater.ConfirmFirmwareVersion());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(firmware.DeviceVersionText, "");
}

TEST_F(UpdaterTest, CompatibilityQuery) {
    EXPECT_EQ(updater.BLC_Device_Compatibility(), 0);
    // The query is function 100 to file 14 with one data byte, the support test byte.
    EXPECT_EQ(sim.frames.back(), WithCrc({kId, 100, 0, 14, 0, 1, kFirmwareSupportTestByte}));

    sim.compatSupported = false;  // exception reply, judged after four sends
    sim.frames.clear();
    // The unsupported case gives 1 only after four requests have gone out.
    EXPECT_EQ(updater.BLC_Device_Compatibility(), 1);
    EXPECT_EQ(sim.frames.size(), 4u);

    // A damaged echo is no answer, never support.
    sim.compatSupported = true;
    sim.Tamper = [](const Frame&, Frame r) -> std::optional<Frame> {
        r.back() ^= 0x55;
        return r;
    };
    link.blnShowCommFailure = 0;
    // The reply's last byte is flipped, so its CRC fails; this and no reply at all both give 2.
    EXPECT_EQ(updater.BLC_Device_Compatibility(), 2);
    sim.Tamper = [](const Frame&, const Frame&) -> std::optional<Frame> { return std::nullopt; };
    EXPECT_EQ(updater.BLC_Device_Compatibility(), 2);
}

TEST_F(UpdaterTest, BootLoaderCheck) {
    sim.appMode = false;
    struct Case {
        uint8_t answer;
        uint8_t result;
    } cases[] = {{0, 0}, {16, 1}, {19, 1}, {22, 2}, {21, 3}, {7, 0}};
    for (const Case& c : cases) {
        sim.checkAnswer = c.answer;
        EXPECT_EQ(updater.BCL_Device_Compatibility_CheckBoot("0123"), c.result) << int(c.answer);
    }
    // The text "0123" goes out as the digit values 0, 1, 2, 3 after its length 4, under command
    // 45.
    EXPECT_EQ(sim.frames.back(), WithCrc({45, 0, 0, 4, 0, 1, 2, 3}));

    link.blnShowCommFailure = 0;
    sim.checkAnswer = 0;
    sim.Tamper = [](const Frame&, Frame r) -> std::optional<Frame> {
        r[r.size() - 2] ^= 1;  // damaged "accepted"
        return r;
    };
    // A reply damaged in its answer byte, or no reply, gives 4 instead of 0.
    EXPECT_EQ(updater.BCL_Device_Compatibility_CheckBoot("0123"), 4);
    sim.Tamper = [](const Frame&, const Frame&) -> std::optional<Frame> { return std::nullopt; };
    EXPECT_EQ(updater.BCL_Device_Compatibility_CheckBoot("0123"), 4);
}

TEST_F(UpdaterTest, SlaveIdAndShortCommands) {
    Frame reply;
    // The slave-ID request is function 17 with no data; the reply counts 60 bytes, and the test
    // reads byte 47 of it.
    EXPECT_EQ(updater.BCL_ReadSlaveId(reply), 60);
    EXPECT_EQ(reply[47], '0');
    EXPECT_EQ(sim.frames.back(), WithCrc({kId, 17}));

    EXPECT_FALSE(updater.EnterBootLoader());  // the device restarts silently
    EXPECT_EQ(sim.frames.back(), WithCrc({kId, 101, 0, 11, 0, 0}));
    EXPECT_FALSE(updater.ProbeBootProtocolB());
    sim.kindB = true;
    EXPECT_TRUE(updater.ProbeBootProtocolB());
    // The reboot command 13 carries no slave address and no data.
    EXPECT_TRUE(updater.BootReboot());
    EXPECT_EQ(sim.frames.back(), WithCrc({13, 0, 0, 0}));

    messages.answers = {MsgResult::Yes};
    // The question names VersionCaption, the package's version.
    EXPECT_TRUE(updater.ConfirmOverwrite());
    EXPECT_EQ(messages.shown.back().text,
              "Firmware version - 05.03.000 will overwrite the present firmware in device.\r\n"
              "If you still want to continue release OK key of device and press Yes button.");
}

// The results fit reading the three parts joined up to the first non-digit: "0502001" gives
// 502001, "051x999" stops at x and gives 51, empty text gives 0.
TEST(VersionNumber, DigitsOnly) {
    EXPECT_EQ(VersionNumberOf("05", "02", "001"), 502001);
    EXPECT_EQ(VersionNumberOf("05", "1x", "999"), 51);
    EXPECT_EQ(VersionNumberOf("", "", ""), 0);
}

}  // namespace
}  // namespace taleron
