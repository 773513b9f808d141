// Minimal forms of the firmware routines that the power-up, the timer and the
// display call, until the menus, element table, scan, counters and program
// store bring their full forms.
//
// What each does now:
//   FirmwareMainStep         clock refresh, cursor blink (not on the Z-key
//                            screen), takes a new key press (KeyState 1 -> 2,
//                            TakenKey); no menu walker, screens or scan yet
//   RefreshClock             complete
#include "Firmware.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Display.h"

namespace simvane {

void FirmwareMainStep(Device& d) {
    DeviceRam& r = d.ram;
    RefreshClock(d);
    if (!r.ZKeyMode) CursorBlink(d);
    if (d.DisplayModel() && r.KeyState == 1) {
        r.KeyState = 2;
        r.TakenKey = r.KeyCode;
    }
    r.FirstStep = 0;
}

void RefreshClock(Device& d) {
    DeviceRam& r = d.ram;
    if (!r.SecondFlag) return;
    r.SecondFlag = 0;
    SimvaneDateTime t = CurrentLocalTime(d);
    r.ClockHour = t.hour;
    r.ClockMinute = t.minute;
    r.ClockSecond = t.second;
    r.ClockDay = t.day;
    r.ClockMonth = t.month;
    r.ClockYear = static_cast<uint8_t>((t.year & 0xFF) + 0x30);
    r.ClockWeekday = t.weekday;
}

} // namespace simvane
