// The Device Clock dialog's operations through the real serial port against
// the simulated relay on a pseudo-terminal: clock and rule through the
// registers, the date and time files of older firmware, the version gate,
// the probe's outcomes, the checks of a rule read back, and the rule kept
// between openings.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/StringTable.h"
#include "maintenance/ClockSettings.h"
#include "comm/DeviceRequests.h"
#include "platform/QtSerialPort.h"
#include "support/EnvironmentOverride.h"
#include "support/MaintenanceOps.h"

namespace taleron {
namespace {

using testing::SimulatedRelay;

// Records what the dialog logic asks of its view: a count of ShowControls calls, every enable or
// disable of the clock controls in call order, and a fixed "system now" that the logic takes as
// the PC clock.
struct FakeClockView : ClockView {
    void ShowControls() override { ++shows; }
    void SetClockControlsEnabled(bool enable) override { enabled.push_back(enable); }
    DeviceDateTime SystemNow() override { return now; }
    // The brace order is year, month, day, hour, minute, second, so this is 29 March 2026,
    // 01:59:58. The transfer test expects it in the registers as 29, 3, 2026, 1, 59, 58.
    DeviceDateTime now{2026, 3, 29, 1, 59, 58};
    std::vector<bool> enabled;
    int shows = 0;
};

class ClockSettingsTest : public ::testing::Test, public testing::ScriptedMaintenanceOps {
protected:
    ClockSettingsTest() {
        // Fixes the short date pattern and a 12-hour long-time text, so the date and time files of
        // older firmware go through the same formats on any machine. Hour 0 prints as "12:.. AM"
        // and hour 17 with 4 and 33 prints as "5:04:33 PM".
        DateFormats().ShortDatePattern = [] { return std::string("dd/MM/yyyy"); };
        DateFormats().LongTime = [](int h, int m, int s) {
            char t[16];
            std::snprintf(t, sizeof t, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, s, h < 12 ? "AM" : "PM");
            return std::string(t);
        };
        // The identification requests as the application sends them.
        ops.ReadFirmwareVersion = [this] { return ReadFirmwareVersion(link, identity); };
        // The password check ignores its int argument and returns the fixture's password flag, so
        // a test refuses the password by setting that flag to false.
        ops.ReadFirmwareFeatureLevel = [this] { return ReadFirmwareFeatureLevel(link); };
        ops.VerifyDevicePassword = [this](int) { return password; };
        // All fifteen kept rule strings start as "0", which Load shows as the rule switched off.
        // Load runs here, so every test starts with the PC clock, year 2026, in the pickers.
        dst.fill("0");
        logic.Load();
    }
    // Puts back the default date formats, so neither the fixed formats nor the Qt-installed ones
    // reach later tests.
    ~ClockSettingsTest() override { DateFormats() = SystemDateFormats{}; }
    // The firmware's version text and its feature level (BCD in the identification reply).
    void SetFirmware(const std::string& version, uint8_t levelBcd) {
        // With runs the lambda on the simulated relay and returns its result, as the tuple read in
        // the older-firmware test shows. Byte 2 of the identification file carries the feature
        // level.
        device.With([&](SimulatedRelay& s) {
            s.files.version = version;
            s.files.info[2] = levelBcd;
            return 0;
        });
    }

    // Older firmware (no clock registers) whose date and time files hold
    // 5 November 2024, 17:04:33.
    void OlderFirmwareWithItsClock() {
        // This version passes the version gate, but with feature level 0 the clock goes through
        // the date and time files: that test expects no register request at all.
        SetFirmware("05.01.002", 0);
        device.With([](SimulatedRelay& s) {
            // The date file holds day, month and a two-digit year. The time file holds hour,
            // minute and second.
            s.files.date[0] = 5, s.files.date[1] = 11, s.files.date[2] = 24;
            s.files.time[0] = 17, s.files.time[1] = 4, s.files.time[2] = 33;
            return 0;
        });
    }
    // Day, month, year, hour, minute, second of the pickers.
    std::array<int, 6> ShownClock() const {
        // Reorders the picker clock to day-month-year, the order the expectations are written in.
        const DeviceDateTime& c = logic.Controls.Clock;
        return {c.Day, c.Month, c.Year, c.Hour, c.Minute, c.Second};
    }

    // The rule as the user sets it in the dialog, the check box ticked.
    void ChooseRule(const std::array<int, 6>& days, const std::array<int, 2>& hours,
                    const std::array<int, 2>& minutes, const char* offHour, const char* offMinute) {
        // Ticks the box, then fills the rule controls. The offset hour and minute are text, as
        // typed into the dialog.
        logic.Controls.CheckDST = 1;
        logic.Controls.DstList = days;
        logic.Controls.DstHour = hours;
        logic.Controls.DstMinute = minutes;
        logic.Controls.OffHr = offHour;
        logic.Controls.OffMin = offMinute;
    }

    FakeClockView view;
    std::array<std::string, 15> dst;
    // Declared after view and dst, so both exist before logic binds to them. identity and password
    // are reached only through the ops lambdas, when an operation runs.
    ClockSettingsLogic logic{link, ops, view, dst};

    DeviceIdentityState identity;
    bool password = true;
};

TEST_F(ClockSettingsTest, TransferSystemClockWritesThePcTimeAndReadBringsItBack) {
    // Writes the fixture's system time to registers 288 to 293 in day, month, year, hour, minute,
    // second order. The controls are disabled for the exchange, enabled again afterwards, and the
    // port is closed when it ends.
    logic.cmdSetSystemClock_Click();
    const uint16_t expected[] = {29, 3, 2026, 1, 59, 58};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Register(static_cast<uint16_t>(288 + k)), expected[k]) << k;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4298)});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(view.enabled, (std::vector<bool>{false, true}));
    EXPECT_FALSE(port.IsOpen());

    // New register values, so the read must put what the device holds into the pickers, not what
    // was just written.
    SetRegisters(288, {31, 12, 2025, 23, 59, 58});
    messages.shown.clear();
    logic.cmdReadClock_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4306)});
    const DeviceDateTime c = logic.Controls.Clock;
    EXPECT_EQ((std::array<int, 6>{c.Day, c.Month, c.Year, c.Hour, c.Minute, c.Second}),
              (std::array<int, 6>{31, 12, 2025, 23, 59, 58}));
}

TEST_F(ClockSettingsTest, ClockTheDialogCannotShowFailsTheRead) {
    // Month 13, 30 February in a leap year, and hour 24. Each read fails with two messages, and
    // the year stays 2026 from Load.
    const std::vector<uint16_t> bad[] = {{31, 13, 2025, 1, 2, 3}, {30, 2, 2024, 1, 2, 3}, {1, 1, 2025, 24, 0, 0}};
    for (const auto& regs : bad) {
        SetRegisters(288, regs);
        messages.shown.clear();
        logic.cmdReadClock_Click();
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{ResText(4244), ResText(4307)}));
        EXPECT_EQ(logic.Controls.Clock.Year, 2026);
    }
}

TEST_F(ClockSettingsTest, OlderFirmwareUsesTheDateAndTimeFiles) {
    OlderFirmwareWithItsClock();
    logic.cmdReadClock_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4306)});
    EXPECT_EQ(ShownClock(), (std::array<int, 6>{5, 11, 2024, 17, 4, 33}));

    // Year 2031 goes into the date file as 31, giving date 9, 7, 31 and time 8, 7, 6. The write
    // records a single 20 in sleeps.
    logic.Controls.Clock = DeviceDateTime{2031, 7, 9, 8, 7, 6};
    logic.cmdSetClock_Click();
    const auto [date, time] = device.With([](SimulatedRelay& s) {
        return std::pair{std::array<int, 3>{s.files.date[0], s.files.date[1], s.files.date[2]},
                         std::array<int, 3>{s.files.time[0], s.files.time[1], s.files.time[2]}};
    });
    EXPECT_EQ(date, (std::array<int, 3>{9, 7, 31}));
    EXPECT_EQ(time, (std::array<int, 3>{8, 7, 6}));
    EXPECT_EQ(sleeps, std::vector<int>{20});
    EXPECT_EQ(RegisterRequests(), 0u);

    // No daylight saving on this firmware.
    messages.shown.clear();
    // Both daylight-saving operations are refused with the same warning, once each.
    logic.CmdSetDst_Click();
    logic.CmdReadDst_Click();
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{ResText(304), ResText(304)}));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
}

// The date of older firmware read under the C locale, a common default of
// Linux systems, with the system's date formats.
TEST_F(ClockSettingsTest, OlderFirmwareDateReadUnderTheCLocale) {
    // LC_ALL is overridden only for this test's scope. InstallQtDateFormats replaces the fixture's
    // fixed formats with the system's, and the read must still give the same clock.
    testing::EnvironmentOverride all("LC_ALL", "C.UTF-8");
    InstallQtDateFormats();
    OlderFirmwareWithItsClock();
    logic.cmdReadClock_Click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4306)});
    EXPECT_EQ(ShownClock(), (std::array<int, 6>{5, 11, 2024, 17, 4, 33}));
}

// Older firmware that cuts its date reply short, or its identification reply:
// the read says what the device answered and that nothing changed, the
// pickers keep what they showed.
TEST_F(ClockSettingsTest, ShortRepliesOfOlderFirmwareAreTold) {
    OlderFirmwareWithItsClock();
    const std::string nothingChanged = "\r\n\r\n" + ResText(4381);
    struct Case {
        uint8_t file;
        std::size_t keep;
        std::vector<std::string> messages;
    } cases[] = {
        {kFileDate, 8, {ResText(4375) + nothingChanged, ResText(4307)}},
        {kFileIdentification, 12, {ResText(4376) + nothingChanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.file));
        device.With([&](SimulatedRelay& s) {
            // Cuts the reply to any 8-byte request whose byte 1 is 100 and whose byte 3 names the
            // chosen file down to keep bytes. A short date reply adds a second message, while a
            // short identification reply does not.
            s.files.cutReplyOf = [file = c.file](const Frame& r) { return r.size() == 8 && r[1] == 100 && r[3] == file; };
            s.files.cutReplyTo = c.keep;
            return 0;
        });
        messages.shown.clear();
        logic.cmdReadClock_Click();
        EXPECT_EQ(messages.Texts(), c.messages);
        EXPECT_EQ(logic.Controls.Clock.Year, 2026);
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(ClockSettingsTest, VersionGateAndProbeOutcomes) {
    struct Case {
        const char* version;
        bool passes;
        bool box;
    };
    // Only the first layout passes. A different digit layout, another major version, and an empty
    // version text each give a Critical box with help context 15. Feature level 0x12 sends the
    // passing version down the register path.
    const Case cases[] = {{"05.01.002", true, false}, {"5.01.0002", false, true}, {"06.00.000", false, true}, {"", false, true}};
    for (const Case& c : cases) {
        SetFirmware(c.version, 0x12);
        messages.shown.clear();
        const std::size_t before = RegisterRequests();
        logic.cmdSetClock_Click();
        EXPECT_EQ(RegisterRequests() > before, c.passes) << c.version;
        if (c.box) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, kUnsupportedVersionText);
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
            EXPECT_EQ(messages.shown[0].helpContext, 15);
        } else if (!c.passes) {
            EXPECT_TRUE(messages.shown.empty());
        }
    }

    // A version that could not be read ends the operation silently (the link has spoken).
    const auto real = ops.ReadFirmwareVersion;
    // Unlike an empty version text on the device, which gives the box, an empty result from the
    // read itself ends with no message and no register request. The real read is put back
    // afterwards.
    ops.ReadFirmwareVersion = [] { return std::string(); };
    messages.shown.clear();
    const std::size_t sent = RegisterRequests();
    logic.cmdSetClock_Click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(RegisterRequests(), sent);
    ops.ReadFirmwareVersion = real;

    // Try Again repeats from the port check; Cancel ends; the DST operations never probe.
    SetFirmware("05.01.002", 0x12);
    // The counters are reset, so the expected two probes and three port checks count only this
    // read.
    portChecks = probes = 0;
    probeScript = {DeviceProbe::StartAgain, DeviceProbe::GoOn};
    logic.cmdReadClock_Click();
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(portChecks, 3);
    // End stops the read before any register request and without a message.
    probeScript = {DeviceProbe::End};
    messages.shown.clear();
    const std::size_t before = RegisterRequests();
    logic.cmdReadClock_Click();
    EXPECT_EQ(RegisterRequests(), before);
    EXPECT_TRUE(messages.shown.empty());
    probes = 0;
    // The daylight-saving read never calls the probe.
    logic.CmdReadDst_Click();
    EXPECT_EQ(probes, 0);

    // A refused password sends nothing and shows no result.
    password = false;
    // After a refused password nothing is shown, yet the last enable call is true, so the controls
    // come back on.
    messages.shown.clear();
    logic.cmdSetClock_Click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(view.enabled.back(), true);
}

TEST_F(ClockSettingsTest, SetDstWritesTheRuleOrOnlySwitchesItOff) {
    // Register 294 takes the on flag, then 295 to 297 the first three list entries, 298 and 299
    // the start hour and minute, 300 to 302 the last three entries, 303 and 304 the end hour and
    // minute, and 305 and 306 the offset. That gives 1, 4, 0, 2, 2, 0, 4, 0, 9, 3, 30, 1, 15.
    ChooseRule({4, 0, 2, 4, 0, 9}, {2, 3}, {0, 30}, "1", "15");
    logic.CmdSetDst_Click();
    const uint16_t rule[] = {1, 4, 0, 2, 2, 0, 4, 0, 9, 3, 30, 1, 15};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(Register(static_cast<uint16_t>(294 + k)), rule[k]) << k;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4298)});

    // Unticking writes only the flag as 0. The other twelve registers keep the rule written
    // before.
    logic.Controls.CheckDST = 0;
    logic.CmdSetDst_Click();
    EXPECT_EQ(Register(294), 0);
    for (int k = 1; k < 13; ++k) EXPECT_EQ(Register(static_cast<uint16_t>(294 + k)), rule[k]) << k;

    // Reading a rule that is off clears the box and leaves the shown rule as it was.
    logic.Controls.CheckDST = 1;
    // The list is set to ones so the next read proves that a rule which is off changes only the
    // box.
    logic.Controls.DstList = {1, 1, 1, 1, 1, 1};
    logic.CmdReadDst_Click();
    EXPECT_EQ(logic.Controls.CheckDST, 0);
    EXPECT_EQ(logic.Controls.DstList, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));

    // With the flag back to 1, the read shows the whole rule still held in the following
    // registers.
    SetRegisters(294, {1});
    logic.CmdReadDst_Click();
    EXPECT_EQ(logic.Controls.CheckDST, 1);
    EXPECT_EQ(logic.Controls.DstList, (std::array<int, 6>{4, 0, 2, 4, 0, 9}));
    EXPECT_EQ(logic.Controls.DstHour, (std::array<int, 2>{2, 3}));
    EXPECT_EQ(logic.Controls.DstMinute, (std::array<int, 2>{0, 30}));
    EXPECT_EQ(logic.Controls.OffHr, "1");
    EXPECT_EQ(logic.Controls.OffMin, "15");
}

TEST_F(ClockSettingsTest, RuleReadBackIsCheckedBeforeItIsShown) {
    struct Case {
        std::vector<std::pair<int, uint16_t>> set;  // register offset from 294, value
        std::vector<std::string> messages;
    };
    const std::string bad = kInvalidDstValuesText;
    const Case cases[] = {
        {{{1, 7}}, {ResText(301)}},
        {{{1, 5}}, {bad}},
        {{{2, 7}}, {bad}},
        {{{3, 12}}, {bad}},
        {{{11, 4}}, {bad}},
        {{{0, 3}}, {bad}},
        {{{2, 32}, {4, 24}}, {ResText(302), ResText(299)}},
        {{{6, 7}, {10, 60}}, {ResText(301), ResText(300)}},
        {{{5, 60}, {6, 9}}, {ResText(300)}},
    };
    for (const Case& c : cases) {
        // Starts each case from a rule that passes the checks, then overrides single offsets. Some
        // values get their own text, others the general invalid text, and one rule can get two
        // texts in order.
        SetRegisters(294, {1, 0, 0, 0, 0, 0, 4, 6, 11, 23, 59, 3, 59});
        for (auto [k, v] : c.set) SetRegisters(static_cast<uint16_t>(294 + k), {v});
        // Controls are reset to defaults, so zeros after a rejected read show that nothing from
        // the registers was put into them.
        logic.Controls = ClockControls{};
        messages.shown.clear();
        logic.CmdReadDst_Click();
        std::vector<std::string> want = c.messages;
        want.push_back(ResText(4307));
        EXPECT_EQ(messages.Texts(), want);
        EXPECT_EQ(logic.Controls.CheckDST, 0);
        // Every rejected rule ends with the same closing message, with the box clear and the list
        // empty.
        EXPECT_EQ(logic.Controls.DstList, (std::array<int, 6>{}));
    }
}

TEST_F(ClockSettingsTest, RuleControlsKeptBetweenOpenings) {
    ChooseRule({1, 2, 3, 4, 5, 6}, {7, 8}, {9, 10}, "2", "45");
    // Unload sets abort and stores the rule as text: entry 0 holds the ticked box and entry 12
    // holds the offset minute.
    logic.Unload();
    EXPECT_TRUE(abort);
    EXPECT_EQ(dst[0], "1");
    EXPECT_EQ(dst[12], "45");

    // A second dialog on the same strings shows the rule as it was left.
    ClockSettingsLogic again(link, ops, view, dst);
    again.Load();
    EXPECT_EQ(again.Controls.CheckDST, 1);
    EXPECT_EQ(again.Controls.DstList, logic.Controls.DstList);
    EXPECT_EQ(again.Controls.DstHour, logic.Controls.DstHour);
    EXPECT_EQ(again.Controls.DstMinute, logic.Controls.DstMinute);
    EXPECT_EQ(again.Controls.OffHr, "2");
    // The PC clock goes into the pickers at every opening.
    EXPECT_EQ(again.Controls.Clock.Year, 2026);

    // A reset program shows the rule off with the first entries.
    dst.fill("0");
    // All strings "0" again give the box clear, a zero list and "0" minutes.
    ClockSettingsLogic fresh(link, ops, view, dst);
    fresh.Load();
    EXPECT_EQ(fresh.Controls.CheckDST, 0);
    EXPECT_EQ(fresh.Controls.DstList, (std::array<int, 6>{}));
    EXPECT_EQ(fresh.Controls.OffMin, "0");
}

TEST(ClockTexts, DeviceDateAndTimeTexts) {
    DeviceDateTime d;
    // The pattern decides the field order. With "M/d/yyyy", "11/05/2024" is 5 November. With
    // "yyyy-MM-dd", a text using slashes still parses.
    EXPECT_TRUE(ParseDeviceDate("05/11/2024", "dd/MM/yyyy", d));
    EXPECT_EQ((std::array<int, 3>{d.Day, d.Month, d.Year}), (std::array<int, 3>{5, 11, 2024}));
    EXPECT_TRUE(ParseDeviceDate("11/05/2024", "M/d/yyyy", d));
    EXPECT_EQ((std::array<int, 3>{d.Day, d.Month, d.Year}), (std::array<int, 3>{5, 11, 2024}));
    EXPECT_TRUE(ParseDeviceDate("2024/11/05", "yyyy-MM-dd", d));
    EXPECT_EQ(d.Day, 5);
    // 31 February and a date with no year are both rejected.
    EXPECT_FALSE(ParseDeviceDate("31/02/2024", "dd/MM/yyyy", d));
    EXPECT_FALSE(ParseDeviceDate("05/11", "dd/MM/yyyy", d));
    // 12 AM parses as hour 0 and 5 PM as hour 17. A 24-hour text needs no suffix. 24:00:00 and 13
    // PM are rejected.
    EXPECT_TRUE(ParseDeviceTime("12:04:33 AM", d));
    EXPECT_EQ(d.Hour, 0);
    EXPECT_TRUE(ParseDeviceTime("5:04:33 PM", d));
    EXPECT_EQ(d.Hour, 17);
    EXPECT_TRUE(ParseDeviceTime("23:59:59", d));
    EXPECT_FALSE(ParseDeviceTime("24:00:00", d));
    EXPECT_FALSE(ParseDeviceTime("13:00:00 PM", d));
}

}  // namespace
}  // namespace taleron
