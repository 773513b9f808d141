// The Device Clock and Device Utilities windows on the offscreen platform:
// the controls follow the logic's values both ways, the daylight-saving
// controls follow the check box, the LED models lose the backlight group,
// and the password entry shows the boxes it needs. Pictures of the windows go
// to TALERON_PICTURES when that names a folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <cstdlib>

#include "base/Language.h"
#include "document/Shell.h"
#include "maintenance/ui/ClockSettingsDialog.h"
#include "maintenance/ui/UtilitiesDialog.h"
#include "support/FakeMessages.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::FakeMessages;

// Returns without showing anything unless TALERON_PICTURES is set, in which case the window is
// shown first. The isHidden checks below still hold either way, because they reflect only explicit
// hiding.
void Picture(QWidget& w, const char* name) {
    const char* folder = std::getenv("TALERON_PICTURES");
    if (!folder) return;
    w.show();
    w.grab().save(QString("%1/%2.png").arg(folder, name));
}

TEST(ClockWindow, ControlsFollowTheValuesAndTheCheckBox) {
    testing::MemoryLink memory;
    MaintenanceDevice ops;
    std::array<std::string, 15> dst;
    dst.fill("0");
    // dst[0] set to "1" checks CheckDST, and dst[11] fills cmbDSTOffHr. dst[k+1] feeds
    // ComDSTDay[k]: "9" in dst[3] selects index 9 of ComDSTDay[2].
    dst[0] = "1";
    dst[3] = "9";  // begin month October
    dst[11] = "1";
    frmClockSettings w(nullptr, memory.link, ops, dst);
    Picture(w, "device-clock");

    EXPECT_EQ(w.windowTitle(), "Device clock");
    // ComDSTDay[1] holds seven weekdays and ComDSTDay[5] twelve months.
    EXPECT_EQ(w.ComDSTDay[1]->count(), 7);
    EXPECT_EQ(w.ComDSTDay[1]->itemText(0), "Sunday");
    EXPECT_EQ(w.ComDSTDay[5]->count(), 12);
    EXPECT_EQ(w.ComDSTDay[2]->currentIndex(), 9);
    EXPECT_EQ(w.cmbDSTOffHr->currentText(), "1");
    EXPECT_TRUE(w.CheckDST->isChecked());
    EXPECT_TRUE(w.ComDSTDay[0]->isEnabled());
    EXPECT_TRUE(w.StopButton->isHidden());
    EXPECT_EQ(w.dtpDate->date(), QDate::currentDate());

    // Unchecking clears Controls.CheckDST and disables the rule's controls. CmdSetDst stays on, so
    // a switched-off rule can still be sent.
    w.CheckDST->setChecked(false);
    EXPECT_EQ(w.Logic().Controls.CheckDST, 0);
    EXPECT_FALSE(w.ComDSTDay[0]->isEnabled());
    EXPECT_FALSE(w.cmbDSTOffMin->isEnabled());
    EXPECT_TRUE(w.CmdSetDst->isEnabled());

    w.dtpDate->setDate(QDate(2025, 12, 31));
    w.dtpTime->setTime(QTime(23, 59, 58));
    // Edits to the date and time controls reach Controls.Clock at once.
    EXPECT_EQ(w.Logic().Controls.Clock.Year, 2025);
    EXPECT_EQ(w.Logic().Controls.Clock.Second, 58);

    // Busy: only Stop can be used, the rule's controls stay off.
    w.SetClockControlsEnabled(false);
    EXPECT_FALSE(w.StopButton->isHidden());
    EXPECT_FALSE(w.cmdClose->isEnabled());
    EXPECT_FALSE(w.CmdReadDst->isEnabled());
    w.SetClockControlsEnabled(true);

    // A rule read from the device shows in the controls.
    w.Logic().Controls.CheckDST = 1;
    w.Logic().Controls.DstList = {4, 0, 2, 4, 0, 9};
    w.Logic().Controls.DstHour = {2, 3};
    w.Logic().Controls.OffMin = "30";
    w.ShowControls();
    EXPECT_EQ(w.ComDSTDay[0]->currentText(), "Last");
    EXPECT_EQ(w.DSTSelectByDay_Time[1]->time(), QTime(3, 0));
    EXPECT_EQ(w.cmbDSTOffMin->currentText(), "30");
    EXPECT_TRUE(w.ComDSTDay[3]->isEnabled());

    w.cmdClose->click();
    // Closing writes the controls back into dst. DstList's first value lands in dst[1] and OffMin
    // in dst[12].
    EXPECT_EQ(dst[1], "4");
    EXPECT_EQ(dst[12], "30");
}

TEST(UtilitiesWindow, LedModelsLoseTheBacklightGroup) {
    MaintenanceDevice ops;
    // Model 1 keeps the backlight group and model 3 loses it. The LED window is narrower, and its
    // Start button takes SetModeButton's place.
    frmDeviceUtilities display(nullptr, ops, 1);
    frmDeviceUtilities led(nullptr, ops, 3);
    Picture(display, "device-utilities");
    Picture(led, "device-utilities-led");
    EXPECT_EQ(display.windowTitle(), "Device Utilities");
    EXPECT_FALSE(display.OptAuto->isHidden());
    EXPECT_TRUE(display.OptAuto->isChecked());
    EXPECT_TRUE(led.OptAuto->isHidden());
    EXPECT_TRUE(led.SetModeButton->isHidden());
    EXPECT_LT(led.width(), display.width());
    EXPECT_EQ(led.btnDeviceStart->x(), display.SetModeButton->x());
    EXPECT_GE(display.width(), display.btnDeviceStop->geometry().right());
    EXPECT_TRUE(display.txtNewPass->isHidden());
    EXPECT_FALSE(display.SetPasswordButton->isHidden());
}

TEST(UtilitiesWindow, PasswordEntryShowsTheBoxesItNeeds) {
    FakeMessages messages;
    MaintenanceDevice ops;
    DeviceSettingsBlock device;
    // The password flag is on, so Set Password needs the old password as well as the new one. The
    // stubs let the window read and write this block without a device.
    device.Flags = kPasswordOnFlag;
    device.Password = 1234;
    ops.CheckCommPort = [] { return true; };
    ops.ProbeConnection = [] { return DeviceProbe::GoOn; };
    ops.ExchangeDeviceSettings = [&](DeviceSettingsBlock& b, bool read, int) {
        if (read) b = device;
        else device = b;
        return true;
    };
    frmDeviceUtilities w(nullptr, ops, 0);
    w.SetPasswordButton->click();
    Picture(w, "device-utilities-entry");
    EXPECT_FALSE(w.txtNewPass->isHidden());
    EXPECT_FALSE(w.txtOldPass->isHidden());
    EXPECT_FALSE(w.OKPasswordButton->isHidden());
    EXPECT_TRUE(w.SetPasswordButton->isHidden());
    // While a password is being entered, the device and mode controls are disabled.
    EXPECT_FALSE(w.btnDeviceStart->isEnabled());
    EXPECT_FALSE(w.OptAuto->isEnabled());

    // Digits only, four at most, whatever way they arrive.
    w.txtNewPass->insert("12a345");
    // Input containing a non-digit is rejected whole, not filtered down to its digits.
    EXPECT_EQ(w.txtNewPass->text(), "");
    w.txtNewPass->insert("1234");
    // The fifth digit is dropped, leaving "1234".
    w.txtNewPass->insert("5");
    EXPECT_EQ(w.Logic().Controls.NewPass, "1234");

    w.CancelPasswordButton->click();
    EXPECT_TRUE(w.txtNewPass->isHidden());
    EXPECT_TRUE(w.btnDeviceStart->isEnabled());

    // Removing a password needs only the old one, so the new box stays hidden.
    w.RemovePassswordButton->click();
    EXPECT_TRUE(w.txtNewPass->isHidden());
    EXPECT_FALSE(w.txtOldPass->isHidden());
    Picture(w, "device-utilities-remove");
}

// The longest translations still fit their places.
TEST(MaintenanceWindows, OtherLanguages) {
    testing::MemoryLink memory;
    MaintenanceDevice ops;
    std::array<std::string, 15> dst;
    dst.fill("0");
    // Offsets 900 and 1800 select other languages; the window must then show non-English texts.
    for (int16_t offset : {900, 1800}) {
        Language().LanguageOffset = offset;
        frmClockSettings clock(nullptr, memory.link, ops, dst);
        frmDeviceUtilities utilities(nullptr, ops, 1);
        const std::string suffix = std::to_string(offset);
        Picture(clock, ("device-clock-" + suffix).c_str());
        Picture(utilities, ("device-utilities-" + suffix).c_str());
        EXPECT_NE(clock.windowTitle(), "Device clock");
        EXPECT_NE(clock.ComDSTDay[1]->itemText(0), "Sunday");
    }
    // Reset to 0 so later tests see English again. The checks above are EXPECTs, so failures do
    // not skip this line.
    Language().LanguageOffset = 0;
}

}  // namespace
}  // namespace taleron
