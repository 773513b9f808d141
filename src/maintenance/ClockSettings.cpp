/*
 * Reads and writes the device clock and its daylight-saving rule for the Device Clock dialog, and
 * parses the texts and replies those exchanges bring back. ClockSettingsLogic keeps the dialog's
 * values in Controls, which the view shows after each operation. The 15-entry settings array is
 * read into Controls by Load and written back by Unload. Each operation checks the port, may probe
 * the connection, requires version "05", passes the password gate and opens the link. It then uses
 * the clock registers or, on feature level 0 firmware, the date and time file texts.
 * SetClockSettings and SetDSTSettings decode register replies into Controls, changing nothing
 * unless every field passes.
 */
#include "maintenance/ClockSettings.h"

#include <cctype>
#include <vector>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/ReplyFault.h"

namespace taleron {
namespace {

void Inform(int textId) { ShowMessage(ResText(textId), MsgButtons::OK, MsgIcon::Information, kAppTitle); }
void Warn(const std::string& text) { ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle); }

// The numbers of a text in their order, at most max of them.
std::vector<int> Numbers(const std::string& text, std::size_t max) {
    std::vector<int> out;
    std::size_t i = 0;
    // Up to max+1 numbers are collected so callers can see when there are too many. With max 3,
    // "1/2/3/4" yields four numbers, and ParseDeviceDate's size check refuses it. Non-digit
    // characters only separate the numbers.
    while (i < text.size() && out.size() < max + 1) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        int v = 0;
        std::size_t digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // A run of more than six digits empties the whole result, which keeps v within int
            // range and makes every caller refuse the text.
            if (++digits > 6) return {};
            v = v * 10 + (text[i++] - '0');
        }
        out.push_back(v);
    }
    return out;
}

// An entry of the kept rule: a decimal number, or nothing.
bool EntryNumber(const std::string& s, int& v) {
    // Six digits at most keep std::stoi in range. Signs, spaces and empty entries are refused, so
    // the control keeps its default.
    if (s.empty() || s.size() > 6) return false;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    v = std::stoi(s);
    return true;
}

bool OffsetText(int value, int last) { return value >= 0 && value <= last; }

}  // namespace

bool ValidClockDate(int year, int month, int day) {
    if (year < kFirstClockYear || year > kLastClockYear || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2024 is divisible by 4 and not by 100, so 29 February 2024 passes. A
    // year divisible by 100 but not by 400 gets 28 days in February.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ParseDeviceDate(const std::string& text, const std::string& pattern, DeviceDateTime& out) {
    const std::vector<int> n = Numbers(text, 3);
    if (n.size() != 3 || pattern.empty()) return false;
    int d, m, y;
    // Only the pattern's first letter decides the order. With "dd/MM/yyyy", the text "05/03/2024"
    // gives day 5, month 3 and year 2024; a pattern starting with 'M' would give month 5 and day
    // 3.
    switch (pattern[0]) {
    case 'd': d = n[0], m = n[1], y = n[2]; break;
    case 'M': m = n[0], d = n[1], y = n[2]; break;
    case 'y': y = n[0], m = n[1], d = n[2]; break;
    default: return false;
    }
    if (!ValidClockDate(y, m, d)) return false;
    // out is changed only after the date passes, so a refused text leaves it as it was.
    out.Year = y, out.Month = m, out.Day = d;
    return true;
}

bool ParseDeviceTime(const std::string& text, DeviceDateTime& out) {
    const std::vector<int> n = Numbers(text, 3);
    if (n.size() < 2 || n.size() > 3) return false;
    int h = n[0];
    std::string upper;
    for (char ch : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const bool pm = upper.find("PM") != std::string::npos, am = upper.find("AM") != std::string::npos;
    if (pm || am) {
        if (h < 1 || h > 12) return false;
        // For 12-hour texts, 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. When both AM and
        // PM appear, PM wins.
        h = h % 12 + (pm ? 12 : 0);
    }
    // A missing seconds part counts as 0, so "14:05" gives 14:05:00.
    const int m = n[1], s = n.size() == 3 ? n[2] : 0;
    if (h > 23 || m > 59 || s > 59) return false;
    out.Hour = h, out.Minute = m, out.Second = s;
    return true;
}

ClockSettingsLogic::ClockSettingsLogic(ModbusLink& link, MaintenanceDevice& device, ClockView& view,
                                       std::array<std::string, 15>& dstSettings)
    : link_(link), device_(device), view_(view), dst_(dstSettings) {}

void ClockSettingsLogic::Load() {
    // Defaults are set first, and RestoreDstControls then replaces only the kept entries that
    // parse and pass their range checks.
    Controls.DstList.fill(0);
    Controls.OffHr = Controls.OffMin = "0";
    RestoreDstControls();
    Controls.Clock = view_.SystemNow();
    view_.ShowControls();
}

void ClockSettingsLogic::Unload() {
    SaveDstControls();
    // Raising the abort flag ends any exchange still waiting on the link.
    link_.AbortFlag() = true;
}

// Entry 0 is the on/off state, entries 1 to 6 the list indexes, 7 to 10 the two hour and minute
// pairs, and 11 and 12 the offset texts.
void ClockSettingsLogic::RestoreDstControls() {
    int v;
    // An entry that fails to parse or is out of range leaves the default that Load set.
    if (EntryNumber(dst_[0], v) && v <= 2) Controls.CheckDST = v;
    for (int i = 0; i < 6; ++i)
        if (EntryNumber(dst_[i + 1], v) && v < kDstListSizes[i]) Controls.DstList[i] = v;
    for (int k = 0; k < 2; ++k) {
        if (EntryNumber(dst_[7 + 2 * k], v) && v < 24) Controls.DstHour[k] = v;
        if (EntryNumber(dst_[8 + 2 * k], v) && v < 60) Controls.DstMinute[k] = v;
    }
    if (EntryNumber(dst_[11], v) && OffsetText(v, kDstOffsetHours)) Controls.OffHr = std::to_string(v);
    if (EntryNumber(dst_[12], v) && OffsetText(v, kDstOffsetMinutes)) Controls.OffMin = std::to_string(v);
}

void ClockSettingsLogic::SaveDstControls() {
    dst_[0] = std::to_string(Controls.CheckDST);
    // The on/off state and the list indexes are stored before the time check, so they are kept
    // even when the times are refused.
    for (int i = 0; i < 6; ++i) dst_[i + 1] = std::to_string(Controls.DstList[i]);
    // Both pickers are checked; a time that is no time keeps the old entries.
    bool ok = true;
    // Each bad picker gives its own warning, so two bad times warn twice.
    for (int k = 0; k < 2; ++k)
        if (Controls.DstHour[k] < 0 || Controls.DstHour[k] > 23 || Controls.DstMinute[k] < 0 || Controls.DstMinute[k] > 59) {
            Warn(ResText(329));
            ok = false;
        }
    if (!ok) return;
    dst_[7] = std::to_string(Controls.DstHour[0]);
    dst_[8] = std::to_string(Controls.DstMinute[0]);
    dst_[9] = std::to_string(Controls.DstHour[1]);
    dst_[10] = std::to_string(Controls.DstMinute[1]);
    dst_[11] = Controls.OffHr;
    dst_[12] = Controls.OffMin;
}

void ClockSettingsLogic::Idle() {
    busy_ = false;
    view_.SetClockControlsEnabled(true);
    if (device_.SetBusyPointer) device_.SetBusyPointer(false);
}

// Only firmware whose version starts with "05" may go on. An empty version ends the operation here
// with no further message.
bool ClockSettingsLogic::VersionGate() {
    const std::string version = device_.ReadFirmwareVersion();
    if (version.empty()) return false;
    if (version.compare(0, 2, "05") != 0) {
        ShowMessage(kUnsupportedVersionText, MsgButtons::OK, MsgIcon::Critical, kAppTitle, kUnsupportedVersionHelp);
        return false;
    }
    return true;
}

void ClockSettingsLogic::ClockOperation(bool write) {
    busy_ = true;
    view_.SetClockControlsEnabled(false);
    if (device_.SetBusyPointer) device_.SetBusyPointer(true);
    // The loop repeats only when the probe asks to start again; every other path breaks out to the
    // shared cleanup.
    for (;;) {
        if (!device_.CheckCommPort()) break;
        const DeviceProbe probe = device_.ProbeConnection();
        if (probe == DeviceProbe::StartAgain) continue;
        if (probe == DeviceProbe::End) break;
        if (!VersionGate()) break;
        if (device_.CheckCommPort()) {
            // The flag is cleared because Stop, Unload or an earlier timeout may have left it
            // raised.
            link_.AbortFlag() = false;
            if (device_.VerifyDevicePassword(kNothingChangedText) && link_.OpenCommPort()) {
                if (write) Inform(WriteDeviceClock() ? 4298 : 4299);
                else Inform(ReadDeviceClock() ? 4306 : 4307);
            }
        }
        break;
    }
    // Closing the port, refreshing the controls and Idle run on every way out, including a failed
    // port check.
    link_.CloseCommPort();
    view_.ShowControls();
    Idle();
}

void ClockSettingsLogic::DstOperation(bool write) {
    busy_ = true;
    view_.SetClockControlsEnabled(false);
    if (device_.SetBusyPointer) device_.SetBusyPointer(true);
    // Unlike ClockOperation, no connection probe runs before the DST exchange.
    if (device_.CheckCommPort() && VersionGate()) {
        const bool on = Controls.CheckDST == 1;
        std::vector<uint16_t> values;
        // There are 13 values in register order: 1 for on, then three list indexes plus the hour
        // and minute of the first part, the same five for the second part, and finally the offset
        // hours and minutes. An offset that is not a number goes out as 0.
        if (write && on) {
            values.push_back(1);
            for (int i = 0; i < 3; ++i) values.push_back(static_cast<uint16_t>(Controls.DstList[i]));
            values.push_back(static_cast<uint16_t>(Controls.DstHour[0]));
            values.push_back(static_cast<uint16_t>(Controls.DstMinute[0]));
            for (int i = 3; i < 6; ++i) values.push_back(static_cast<uint16_t>(Controls.DstList[i]));
            values.push_back(static_cast<uint16_t>(Controls.DstHour[1]));
            values.push_back(static_cast<uint16_t>(Controls.DstMinute[1]));
            int v = 0;
            values.push_back(static_cast<uint16_t>(EntryNumber(Controls.OffHr, v) ? v : 0));
            values.push_back(static_cast<uint16_t>(EntryNumber(Controls.OffMin, v) ? v : 0));
        }
        if (device_.CheckCommPort()) {
            link_.AbortFlag() = false;
            if (device_.VerifyDevicePassword(kNothingChangedText) && link_.OpenCommPort()) {
                // Feature level 0 firmware has no clock registers, so only a warning is shown.
                if (device_.ReadFirmwareFeatureLevel() == 0) {
                    Warn(ResText(304));
                } else if (!write) {
                    Inform(ReadDstRegisters(link_, *this) ? 4306 : 4307);
                } else {
                    // With DST off, a clear request goes out instead of the 13-value write.
                    const bool ok = on ? WriteDstRegisters(link_, kDstRegisterCount, 2 * kDstRegisterCount, values)
                                       : ClearDstRegister(link_, 1, 2);
                    Inform(ok ? 4298 : 4299);
                }
            }
        }
    }
    link_.CloseCommPort();
    view_.ShowControls();
    Idle();
}

bool ClockSettingsLogic::ReadDeviceClock() {
    // Firmware with clock registers is read through them; level 0 falls back to the date and time
    // file texts.
    if (device_.ReadFirmwareFeatureLevel() != 0) return ReadClockRegisters(link_, *this);
    const std::string date = ReadDeviceDateTime(link_, kFileDate);
    if (date.empty()) return false;
    // read starts as the shown clock, so the fields a parse does not set keep their values.
    DeviceDateTime read = Controls.Clock;
    // When the system formats give no short date pattern, day/month/year order is assumed.
    const std::string pattern = DateFormats().ShortDatePattern ? DateFormats().ShortDatePattern() : "dd/MM/yyyy";
    if (!ParseDeviceDate(date, pattern, read)) {
        Warn(ResText(4244));
        return false;
    }
    Controls.Clock.Year = read.Year, Controls.Clock.Month = read.Month, Controls.Clock.Day = read.Day;
    const std::string time = ReadDeviceDateTime(link_, kFileTime);
    // An empty time text still counts as success with only the date updated. A time that does not
    // parse fails the read after the date has already changed.
    if (time.empty()) return true;
    if (!ParseDeviceTime(time, read)) {
        Warn(ResText(4244));
        return false;
    }
    Controls.Clock.Hour = read.Hour, Controls.Clock.Minute = read.Minute, Controls.Clock.Second = read.Second;
    return true;
}

bool ClockSettingsLogic::WriteDeviceClock() {
    const DeviceDateTime& c = Controls.Clock;
    if (device_.ReadFirmwareFeatureLevel() != 0) {
        return WriteClockRegisters(link_, kClockRegisterCount, 2 * kClockRegisterCount,
                                   {static_cast<uint16_t>(c.Day), static_cast<uint16_t>(c.Month),
                                    static_cast<uint16_t>(c.Year), static_cast<uint16_t>(c.Hour),
                                    static_cast<uint16_t>(c.Minute), static_cast<uint16_t>(c.Second)});
    }
    // Only the time write's result decides the outcome, and a 20 ms pause separates the date and
    // time writes.
    WriteDeviceDateTime(link_, c, kFileDate);
    if (device_.Sleep) device_.Sleep(20);
    return WriteDeviceDateTime(link_, c, kFileTime);
}

bool ClockSettingsLogic::SetClockSettings(const Frame& reply, uint8_t position) {
    const std::size_t p = position;
    // Eleven bytes are needed from position: day, month, a two-byte year with the high byte first,
    // hour, minute and second. Bytes p+1, p+5, p+7 and p+9 are skipped.
    if (reply.size() < p + 11) {
        Warn(ResText(4244));
        return false;
    }
    // Example: bytes 0x07 and 0xE8 at p+3 and p+4 give a year of 7*256+232 = 2024.
    const int day = reply[p], month = reply[p + 2], year = reply[p + 3] * 256 + reply[p + 4];
    const int hour = reply[p + 6], minute = reply[p + 8], second = reply[p + 10];
    if (!ValidClockDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
        Warn(ResText(4244));
        return false;
    }
    // Controls change only after every field has passed.
    Controls.Clock = DeviceDateTime{year, month, day, hour, minute, second};
    return true;
}

bool ClockSettingsLogic::ValidateDstDate(int week, int day, int month) {
    int id = 0;
    // Only upper bounds are checked, and only the first failure is warned about, in the order
    // week, day, month.
    if (week >= 7) id = 301;
    else if (day >= 32) id = 302;
    else if (month >= 13) id = 303;
    if (id == 0) return true;
    Warn(ResText(id));
    return false;
}

bool ClockSettingsLogic::ValidateDstTime(int hour, int minute) {
    int id = 0;
    if (hour >= 24) id = 299;
    else if (minute >= 60) id = 300;
    if (id == 0) return true;
    Warn(ResText(id));
    return false;
}

bool ClockSettingsLogic::SetDSTSettings(const Frame& reply) {
    if (reply.size() < 29) {
        Warn(kShortRegisterReplyText);
        return false;
    }
    for (int part = 0; part < 2; ++part) {
        // Part 0 uses bytes 6 to 14 and part 1 bytes 16 to 24, each as three list values then hour
        // and minute at every second byte. Date and time are both checked, so both can warn,
        // before a bad part ends the decode.
        const std::size_t b = 6 + 10u * part;
        const bool date = ValidateDstDate(reply[b], reply[b + 2], reply[b + 4]);
        const bool time = ValidateDstTime(reply[b + 6], reply[b + 8]);
        if (!date || !time) return false;
    }
    const int check = reply[4];
    if (check > 2) {
        Warn(kInvalidDstValuesText);
        return false;
    }
    // A flag of 0 or 2 only sets the check box, and the lists and times keep what they show.
    if (check != 1) {
        Controls.CheckDST = check;
        return true;
    }
    // Every value must have its entry before any control changes, so a
    // refused rule leaves the dialog as it was.
    for (int i = 0; i < 6; ++i) {
        // The list values sit at bytes 6, 8 and 10 for the first part and 16, 18 and 20 for the
        // second.
        const std::size_t at = i < 3 ? 6 + 2u * i : 16 + 2u * (i - 3);
        if (reply[at] >= kDstListSizes[i]) {
            Warn(kInvalidDstValuesText);
            return false;
        }
    }
    if (!OffsetText(reply[26], kDstOffsetHours) || !OffsetText(reply[28], kDstOffsetMinutes)) {
        Warn(kInvalidDstValuesText);
        return false;
    }
    Controls.CheckDST = 1;
    for (int i = 0; i < 6; ++i) Controls.DstList[i] = reply[i < 3 ? 6 + 2 * i : 16 + 2 * (i - 3)];
    // Hours come from bytes 12 and 22 and minutes from 14 and 24, matching the order in which
    // DstOperation writes them.
    Controls.DstHour = {reply[12], reply[22]};
    Controls.DstMinute = {reply[14], reply[24]};
    Controls.OffHr = std::to_string(reply[26]);
    Controls.OffMin = std::to_string(reply[28]);
    return true;
}

void ClockSettingsLogic::cmdReadClock_Click() { ClockOperation(false); }
void ClockSettingsLogic::cmdSetClock_Click() { ClockOperation(true); }

void ClockSettingsLogic::cmdSysClock_Click() {
    Controls.Clock = view_.SystemNow();
    view_.ShowControls();
}

void ClockSettingsLogic::cmdSetSystemClock_Click() {
    // The system time goes into the controls first, then is written as an ordinary clock write.
    cmdSysClock_Click();
    ClockOperation(true);
}

void ClockSettingsLogic::CmdReadDst_Click() { DstOperation(false); }
void ClockSettingsLogic::CmdSetDst_Click() { DstOperation(true); }

void ClockSettingsLogic::StopButton_Click() {
    // Ending the probe, raising the abort flag and closing the port stop whichever step the
    // running operation is in.
    if (device_.EndProbe) device_.EndProbe();
    link_.AbortFlag() = true;
    link_.CloseCommPort();
}

}  // namespace taleron
