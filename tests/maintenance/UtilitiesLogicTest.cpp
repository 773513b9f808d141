// The Device Utilities dialog's operations through the real serial port
// against the simulated relay on a pseudo-terminal: run and stop, setting and
// removing the program password and the backlight mode by read-modify-write
// of the settings block, and the checks of the typed passwords.
#include <gtest/gtest.h>


#include "base/StringTable.h"
#include "comm/DeviceFiles.h"
#include "maintenance/UtilitiesLogic.h"
#include "support/MaintenanceOps.h"

namespace taleron {
namespace {

using testing::SimulatedRelay;

// Records each enable call and each focus request in order, and keeps the last whole-dialog state;
// ShowControls does nothing.
struct FakeUtilitiesView : UtilitiesView {
    void ShowControls() override {}
    void SetUtilityControlsEnabled(bool enable, bool entry) override { enabled.push_back({enable, entry}); }
    void SetDialogEnabled(bool enable) override { dialogEnabled = enable; }
    void FocusBox(PasswordBox box, bool selectAll) override { focus.push_back({box, selectAll}); }
    std::vector<std::pair<bool, bool>> enabled;
    std::vector<std::pair<PasswordBox, bool>> focus;
    bool dialogEnabled = true;
};

// ops, link, device, messages, sleeps, port and the probe counters used below are members of
// ScriptedMaintenanceOps; this fixture wires the utility operations to them.
class UtilitiesLogicTest : public ::testing::Test, public testing::ScriptedMaintenanceOps {
protected:
    UtilitiesLogicTest() {
        // By the read below this block is password 0, flags 0x08, backlight mode 1, then four more
        // bytes that each test checks stay unchanged.
        SetBlock({0, 0, 0x08, 1, 0x05, 0x33, 0x44, 0x55});
        // Counts every run-mode question and answers with answerYes, so a test can refuse by
        // setting it false.
        ops.ConfirmLeaveRunMode = [this] {
            ++questions;
            return answerYes;
        };
        // Start and stop go as real mode commands over the port, so the relay's run mode shows the
        // result.
        ops.StartDevice = [this] { return Mode(kModeRun); };
        ops.StopDevice = [this] { return Mode(kModeStop); };
        ops.VerifyDevicePassword = [](int) { return true; };
        ops.OpenCommPort = [this] { return link.OpenCommPort(); };
        ops.CloseCommPort = [this] { link.CloseCommPort(); };
        ops.CheckDeviceModelFamily = [this] { return familyMatches; };
        // The settings block as device file 4, the password high byte first.
        ops.ExchangeDeviceSettings = [this](DeviceSettingsBlock& b, bool read, int) {
            // Each exchange opens the port and closes it afterwards, whether it succeeded or not,
            // so the port is closed between operations.
            if (!link.OpenCommPort()) return false;
            bool ok;
            if (read) {
                Frame data;
                // A read counts only when exactly 8 bytes come back; any other length leaves the
                // block untouched.
                ok = ReadDeviceFile(link, kFileSettings, data) == 8;
                if (ok) {
                    // Big-endian: bytes 0x10, 0xE1 give 0x10E1 = 4321, and bytes 0, 123 give 123.
                    b.Password = static_cast<int16_t>(data[0] << 8 | data[1]);
                    b.Flags = data[2];
                    b.BacklightMode = data[3];
                    b.ExtModuleBits = data[4];
                    b.PowerUpFlags = data[5];
                    b.Spare = {data[6], data[7]};
                }
            } else {
                // The write packs the fields back in the same order as the read, so a
                // read-modify-write changes only what the logic altered.
                const Frame data{static_cast<uint8_t>(b.Password >> 8), static_cast<uint8_t>(b.Password & 0xFF),
                                 b.Flags, b.BacklightMode, b.ExtModuleBits, b.PowerUpFlags, b.Spare[0], b.Spare[1]};
                ok = WriteDeviceFile(link, kFileSettings, data, 8);
            }
            link.CloseCommPort();
            return ok;
        };
    }
    // Returns false without sending when the port cannot be opened.
    bool Mode(uint8_t mode) {
        if (!link.OpenCommPort()) return false;
        const bool ok = ModeCommandFrame(link, mode);
        link.CloseCommPort();
        return ok;
    }
    // SetBlock, Block, RunMode and SetRunMode reach the relay's state only through device.With,
    // not directly.
    void SetBlock(Frame b) {
        device.With([&](SimulatedRelay& r) { return r.files.files[kFileSettings] = b; });
    }
    Frame Block() {
        return device.With([](SimulatedRelay& r) { return r.files.files[kFileSettings]; });
    }
    uint8_t RunMode() {
        return device.With([](SimulatedRelay& r) { return r.files.runMode; });
    }
    void SetRunMode(uint8_t m) {
        device.With([&](SimulatedRelay& r) { return r.files.runMode = m; });
    }
    // Fills the three password boxes as typed text; OKPasswordButton_Click reads them from
    // Controls.
    void Type(const char* nw, const char* confirm, const char* old) {
        logic.Controls.NewPass = nw;
        logic.Controls.ConfirmPass = confirm;
        logic.Controls.OldPass = old;
    }

    FakeUtilitiesView view;
    UtilitiesLogic logic{ops, view};

    bool answerYes = true, familyMatches = true;
    int questions = 0;
};

TEST_F(UtilitiesLogicTest, PasswordSetWithLeadingZeroThenChangedThenRemoved) {
    SetRunMode(kModeRun);
    logic.SetPasswordButton_Click();
    EXPECT_TRUE(logic.PasswordEntryActive());
    EXPECT_TRUE(logic.Controls.EntryShown);
    EXPECT_FALSE(logic.Controls.OldBoxShown);  // no password yet
    EXPECT_EQ(view.focus.back().first, PasswordBox::New);

    Type("0123", "0123", "");
    logic.OKPasswordButton_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4232)});
    // "0123" is stored as the number 123, so its leading zero is lost; flags 0x08 become 0x0A with
    // bit 1 set, and the device is left stopped.
    EXPECT_EQ(Block(), (Frame{0, 123, 0x0A, 1, 0x05, 0x33, 0x44, 0x55}));
    EXPECT_EQ(RunMode(), kModeStop);
    EXPECT_FALSE(logic.PasswordEntryActive());
    EXPECT_FALSE(logic.Controls.EntryShown);
    EXPECT_TRUE(logic.Controls.NewPass.empty());

    // Now the old password is asked for; a wrong one is refused before anything is written.
    messages.shown.clear();
    logic.SetPasswordButton_Click();
    EXPECT_TRUE(logic.Controls.OldBoxShown);
    // The old password must match the stored 123; "0124" does not, so message 4235 appears, focus
    // returns to the old box with its text selected, and entry stays open.
    Type("4321", "4321", "0124");
    logic.OKPasswordButton_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4235)});
    EXPECT_EQ(messages.shown[0].title, "");
    EXPECT_EQ(view.focus.back(), std::make_pair(PasswordBox::Old, true));
    EXPECT_EQ(Block()[1], 123);
    EXPECT_TRUE(logic.PasswordEntryActive());
    logic.Controls.OldPass = "0123";
    logic.OKPasswordButton_Click();
    EXPECT_EQ(messages.Texts().back(), ResText(4232));
    // The new password 4321 is written as 0x10, 0xE1, and the flags keep 0x0A.
    EXPECT_EQ(Block(), (Frame{0x10, 0xE1, 0x0A, 1, 0x05, 0x33, 0x44, 0x55}));

    // Removal shows only the old box and clears bit 1 with bits 4 to 7.
    SetBlock({0x10, 0xE1, 0xFF, 2, 0x05, 0x33, 0x44, 0x55});
    messages.shown.clear();
    logic.RemovePassswordButton_Click();
    EXPECT_TRUE(logic.Controls.EntryShown);
    EXPECT_FALSE(logic.Controls.NewBoxesShown);
    EXPECT_FALSE(logic.SettingNewPassword());
    logic.Controls.OldPass = "4321";
    logic.OKPasswordButton_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4233)});
    // 0xFF with bit 1 and bits 4 to 7 cleared is 0x0D; the password becomes 0 and the backlight
    // byte 2 stays.
    EXPECT_EQ(Block(), (Frame{0, 0, 0x0D, 2, 0x05, 0x33, 0x44, 0x55}));

    messages.shown.clear();
    // No password stored: removal shows message 4234 and opens no entry.
    SetBlock({0, 0, 0x01, 2, 0, 0, 0, 0});
    logic.RemovePassswordButton_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4234)});
    EXPECT_FALSE(logic.Controls.EntryShown);
    EXPECT_FALSE(logic.PasswordEntryActive());
}

TEST_F(UtilitiesLogicTest, TypedPasswordsAreCheckedAfterTheDeviceStops) {
    struct Case {
        const char* nw;
        const char* confirm;
        int message;
    };
    // Fewer than four digits or a confirmation of another length give 4301, "0000" in either box
    // gives 4256, and differing digits give 4236.
    const Case cases[] = {{"123", "123", 4301}, {"1234", "12", 4301}, {"0000", "0000", 4256},
                          {"1234", "0000", 4256}, {"1234", "1243", 4236}};
    logic.SetPasswordButton_Click();
    for (const Case& c : cases) {
        SetRunMode(kModeRun);
        messages.shown.clear();
        Type(c.nw, c.confirm, "");
        logic.OKPasswordButton_Click();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(c.message)}) << c.nw << " " << c.confirm;
        // The device is stopped before the typed text is judged, so it stays stopped even when the
        // text is refused; flags byte 2 stays 0x08.
        EXPECT_EQ(RunMode(), kModeStop);
        EXPECT_TRUE(logic.PasswordEntryActive());
        EXPECT_EQ(Block()[2], 0x08);
    }
    // Answering No leaves the device running and sends nothing.
    SetRunMode(kModeRun);
    answerYes = false;
    messages.shown.clear();
    Type("1234", "1234", "");
    logic.OKPasswordButton_Click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(RunMode(), kModeRun);
    // The last enable call turns the controls back on with entry still shown.
    EXPECT_EQ(view.enabled.back(), std::make_pair(true, true));

    // Cancel closes the entry without writing.
    logic.CancelPasswordButton_Click();
    EXPECT_FALSE(logic.PasswordEntryActive());
    EXPECT_FALSE(logic.Controls.EntryShown);
}

TEST_F(UtilitiesLogicTest, BacklightModeChangesOnlyItsByte) {
    SetBlock({0x10, 0xE1, 0x0A, 0, 0x05, 0x33, 0x44, 0x55});
    logic.Controls.Backlight = 2;
    logic.SetModeButton_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4239)});
    // Only byte 3 changes, from 0 to 2.
    EXPECT_EQ(Block(), (Frame{0x10, 0xE1, 0x0A, 2, 0x05, 0x33, 0x44, 0x55}));
    // Exactly one 200 ms pause is recorded during the change.
    EXPECT_EQ(sleeps, std::vector<int>{200});
    EXPECT_EQ(RunMode(), kModeStop);
    EXPECT_TRUE(view.dialogEnabled);

    messages.shown.clear();
    logic.Controls.Backlight = kBacklightNone;
    logic.SetModeButton_Click();
    // Turning the backlight off gives message 4240 instead of 4239.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4240)});

    // A device of the other family, or a refused question, gets nothing written.
    messages.shown.clear();
    logic.Controls.Backlight = 1;
    familyMatches = false;
    logic.SetModeButton_Click();
    answerYes = false;
    familyMatches = true;
    logic.SetModeButton_Click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Block()[3], 2);
    // Neither attempt wrote anything, and the port is left closed.
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(UtilitiesLogicTest, StartStopAndTryAgainOnAnUnusablePort) {
    logic.btnDeviceStart_Click();
    EXPECT_EQ(RunMode(), kModeRun);
    logic.btnDeviceStop_Click();
    EXPECT_EQ(RunMode(), kModeStop);
    // Starting and stopping asks no run-mode question and shows no message.
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(messages.shown.empty());

    // Try Again after a failed probe, the port gone meanwhile: usable again.
    probeScript = {DeviceProbe::StartAgain};
    portChecks = 0;
    // The probe answers Try Again and makes the port unusable at the same time, so the port check
    // runs a second time.
    ops.ProbeConnection = [this] {
        portUsable = false;
        return DeviceProbe::StartAgain;
    };
    logic.btnDeviceStart_Click();
    // Two port checks, then the dialog comes back enabled, the controls are on without password
    // entry, nothing is busy and the device was never started.
    EXPECT_EQ(portChecks, 2);
    EXPECT_TRUE(view.dialogEnabled);
    EXPECT_EQ(view.enabled.back(), std::make_pair(true, false));
    EXPECT_FALSE(logic.Busy());
    EXPECT_EQ(RunMode(), kModeStop);
}

}  // namespace
}  // namespace taleron
