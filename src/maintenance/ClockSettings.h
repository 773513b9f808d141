// What the Device Clock dialog does: reads and sets the device's real-time
// clock and its daylight-saving rule. Firmware with clock registers is served
// through holding registers 288..306; older firmware keeps the date and the
// time as device files 5 and 6 and has no daylight-saving rule. The dialog's
// window (maintenance/ui) mirrors ClockControls and calls the handlers here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "comm/ClockRegisters.h"
#include "comm/DeviceFiles.h"
#include "comm/ModbusLink.h"
#include "maintenance/ClockDeviceOps.h"

namespace taleron {

// Entries of the six daylight-saving lists: begin week, weekday, month, end
// week, weekday, month. The list index is the value the device keeps.
inline constexpr std::array<int, 6> kDstListSizes{5, 7, 12, 5, 7, 12};
inline constexpr int kDstOffsetHours = 3;    // the hour list holds "0".."3"
inline constexpr int kDstOffsetMinutes = 59; // the minute list holds "0".."59"
// The years the date picker accepts (the device files count years from 2000).
inline constexpr int kFirstClockYear = 2000;
inline constexpr int kLastClockYear = 2099;

// The values the dialog's controls show.
struct ClockControls {
    DeviceDateTime Clock;            // dtpDate (day, month, year), dtpTime (hour, minute, second)
    int CheckDST = 0;                // 0 clear, 1 checked, 2 indeterminate
    std::array<int, 6> DstList{};    // ComDSTDay(0..5)
    std::array<int, 2> DstHour{};    // DSTSelectByDay_Time(0) begin, (1) end
    std::array<int, 2> DstMinute{};
    std::string OffHr = "0";         // the texts chosen in cmbDSTOffHr, cmbDSTOffMin
    std::string OffMin = "0";
};

// The window as the logic sees it.
class ClockView {
public:
    virtual ~ClockView() = default;
    // Puts ClockControls into the controls.
    virtual void ShowControls() = 0;
    // Busy (false) or idle (true): Stop shown while busy, the DST controls
    // enabled only while idle with the box checked, the pointer.
    virtual void SetClockControlsEnabled(bool enable) = 0;
    // The PC's local date and time.
    virtual DeviceDateTime SystemNow() = 0;
};

// The texts of the version gate's refusal and of the failures this dialog
// describes itself.
inline constexpr const char* kUnsupportedVersionText =
    "The current software version does not support the connected device's firmware version.\r\n\r\n"
    "See help for more detail.";
inline constexpr const char* kInvalidDstValuesText = "The daylight-saving rule read from the device has a value out of range.";
inline constexpr int kUnsupportedVersionHelp = 15;

class ClockSettingsLogic : public ClockReplySink {
public:
    // dstSettings: the program-wide 15 texts the daylight-saving controls keep between openings.
    ClockSettingsLogic(ModbusLink& link, MaintenanceDevice& device, ClockView& view,
                       std::array<std::string, 15>& dstSettings);

    ClockControls Controls;
    bool Busy() const { return busy_; }

    // Form_Load after the lists are filled: first entries, the kept rule, the PC clock.
    void Load();
    // Form_Unload: keep the rule's controls, stop what runs.
    void Unload();

    void cmdReadClock_Click();
    void cmdSetClock_Click();
    void cmdSysClock_Click();
    void cmdSetSystemClock_Click();
    void CmdReadDst_Click();
    void CmdSetDst_Click();
    void StopButton_Click();

    // The replies of the register reads. SetClockSettings refuses a clock the
    // pickers cannot show (message 4244) so that the read counts as failed.
    bool SetClockSettings(const Frame& reply, uint8_t position) override;
    bool SetDSTSettings(const Frame& reply) override;

    // The range checks of a rule read from the device, each with its message.
    static bool ValidateDstDate(int week, int day, int month);
    static bool ValidateDstTime(int hour, int minute);

    void RestoreDstControls();
    void SaveDstControls();

private:
    void ClockOperation(bool write);
    void DstOperation(bool write);
    bool VersionGate();
    bool ReadDeviceClock();
    bool WriteDeviceClock();
    void Idle();

    ModbusLink& link_;
    MaintenanceDevice& device_;
    ClockView& view_;
    std::array<std::string, 15>& dst_;
    bool busy_ = false;
};

// A date text of the device's date file ("/"-separated numbers in the order
// of the short date pattern: day first, month first or year first).
bool ParseDeviceDate(const std::string& text, const std::string& pattern, DeviceDateTime& out);
// A time text in the long time format: hours, minutes, seconds and an
// optional AM/PM marker.
bool ParseDeviceTime(const std::string& text, DeviceDateTime& out);
// A real calendar date within the picker's years.
bool ValidClockDate(int year, int month, int day);

}  // namespace taleron
