// The Device Screen while a simulation runs: which soft text message is shown
// among the active ones, the drawing of that message with its live fields (or
// of the default screen), and the front keys that press the Z keys or move
// through the messages. The window shows the cells and runs the timers; this
// module holds the rules.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

// ---- Program-wide state -------------------------------------------------------

// The position counter of the shown message (1 = the priority message) and
// the return to the priority message. The position is a plain number, never
// clamped to its bounds: a position above the number of active messages makes
// the next scan go back to the priority message.
struct SoftTextDisplayState {
    int ScrollMin = 1;
    int ScrollMax = 1;
    int ScrollValue = 0;          // 0 when the Device Screen is loaded
    int ShownSoftText = 0;
    bool SoftTextBackToPriority = false;
    bool gblnAllowZKeys = false;  // Z-key mode
};

SoftTextDisplayState& SoftTextDisplay();

// ---- What the screen shows ---------------------------------------------------

inline constexpr uint32_t kScreenCellColour = 0x00C0FFC0;  // 0x00BBGGRR
inline constexpr uint32_t kScreenOnColour = 0x000000FF;

struct DeviceScreenCells {
    std::array<std::string, kSoftTextChars> captions;  // UTF-8, one character each (or empty)
    std::array<uint32_t, kSoftTextChars> back{};
    std::string messageNumber;  // lblMessageNum
    DeviceScreenCells() { back.fill(kScreenCellColour); }
    void Clear();  // ClearDeviceScreen
};

// ---- What the screen reads ---------------------------------------------------

struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
    int weekday = 1;  // 1 Monday .. 7 Sunday
};

// The PC's clock and the operating system's weekday names.
class ScreenClock {
public:
    virtual ~ScreenClock() = default;
    virtual LocalTime Now() const = 0;
    // The full name of a weekday (1 Monday .. 7 Sunday) in upper case, UTF-8.
    virtual std::string UpperWeekdayName(int weekday) const = 0;
};

// The live values of the running scan. Spans shorter than the entries a
// drawing needs make that drawing fail like any other out-of-range read.
struct SoftTextScanInputs {
    std::span<const int16_t> OperandState;   // by device id: I1..I8 at 0..7, Q1..Q4 at 176..179
    std::span<const int16_t> RungState;      // 250 rung results
    std::span<const uint16_t> XD, XR;        // enable and reset rung of each message, 255 none
    std::span<const double> TimerPresetSec, TimerPreset2Sec, TimerElapsed;
    std::span<const uint8_t> TimerPhase;
    std::span<const float> CounterValue;
    std::span<const int16_t> AnalogInputValue;  // V1..V8
    char DecimalSeparator = '.';
};

// Called when the position of the shown message changes (the window clears
// its cells and restarts the back-to-priority timer).
class PositionListener {
public:
    virtual ~PositionListener() = default;
    virtual void PositionChanged() = 0;
};

// Sets the position; a different value counts as a change.
void SetMessagePosition(SoftTextDisplayState& state, int value, PositionListener& listener);

// mode 0: the number of active messages; mode 1: the index 0..15 of the
// priority message (the active one with the highest number); mode 2: the
// index of the n-th active one. 0 in any other case.
int SelectActiveSoftText(int mode, const SoftTextScanInputs& in, int n = 0);

// The text of a timer value in a unit (0 SEC "000.0", 1 MM:SS, 2 HH:MM);
// empty for another unit.
std::string TimerValueText(double seconds, int unit, char decimalSeparator = '.');

// One scan's drawing. True: the simulation goes on; false: it ends (a
// missing extension module, after its message, or a failure while drawing).
bool EvaluateSoftTextDisplay(bool displayChecked, const ProgramModel& doc, const SoftTextScanInputs& in,
                             const ScreenClock& clock, SoftTextDisplayState& state, DeviceScreenCells& screen,
                             PositionListener& listener);

void ShowDefaultDeviceScreen(const SoftTextScanInputs& in, const ScreenClock& clock, DeviceScreenCells& screen);

// ---- The front keys -------------------------------------------------------------

// What the keys act on in the window: the Z-key states, the key pictures and
// labels, the Z-key panel and timer.
class DeviceKeyPanel : public PositionListener {
public:
    virtual void WriteOperandState(int index, int16_t value) = 0;
    virtual void ShowZKeyPressed(int key, bool pressed) = 0;  // picture and label of Z(key+1)
    virtual void RestartZKeyTimer() = 0;
    virtual void StopZKeyTimer() = 0;
    virtual void ShowZKeyPanel(bool visible) = 0;
};

void SetZKeyMode(SoftTextDisplayState& state, bool on, DeviceKeyPanel& panel);
void SetZKeyState(int key, int pressed, int released, DeviceKeyPanel& panel);
// A front key going down or up: 0 Z1, 1 Z2, 2 Z3, 3 Z4, 4 DEL, 5 ALT, 6 ESC, 7 OK.
void ZKeyButton_MouseDown(int index, SoftTextDisplayState& state, DeviceKeyPanel& panel);
void ZKeyButton_MouseUp(int index, DeviceKeyPanel& panel);

// The keys of the attached device, once per pass of the simulation loop: the
// press actions run when a key goes down, a key held down keeps its Z-key
// state pressed (and the Z-key mode alive), a key up releases it.
class DeviceKeyReader {
public:
    void Reset() { previous = 0; }
    void Pass(uint8_t keyByte, SoftTextDisplayState& state, DeviceKeyPanel& panel);

private:
    uint8_t previous = 0;
};

}  // namespace taleron
