// What the block dialogs decide without a window: how a block's record reads
// in the dialog's boxes and lists, how the boxes' texts are corrected while
// they are typed and when they are left, which entries are refused, and what
// is written back into the record when a dialog saves. The windows in
// blocks/ui only move these values in and out of their controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "blocks/BlockParams.h"
#include "document/ProgramModel.h"

namespace taleron {

using LadderGrid = std::array<int16_t, kLadderCellCount>;

// ---- Shared by every block dialog ------------------------------------------

// Id of the question asked when the block list changes with unsaved edits.
int SwitchPromptTextId(BlockKind kind);
// That question for the block shown (0-based): its text, the number from 1
// without a blank of its own, " ?" ("Save Timer 3 ?", "Save Clock4 ?").
std::string SwitchPrompt(BlockKind kind, int block);

// "Used In Program": a contact of the block (normally open or closed) in any
// line, or for timers and counters a coil of the block. Read from the grid,
// not from the used bit.
bool BlockStandsInGrid(const LadderGrid& cells, BlockKind kind, int block);

// Which coil inputs of a timer (trigger, reset) or counter (count, reset,
// direction) stand in the grid.
struct CoilInputs {
    bool first = false;  // timer trigger, counter count input
    bool reset = false;
    bool direction = false;  // counters only
};
CoilInputs TimerCoilInputs(const LadderGrid& cells, int timer);
CoilInputs CounterCoilInputs(const LadderGrid& cells, int counter);

// Live status lines. activeId is the id of the "Active" text of the input;
// "Not Active" and "Unconnected" follow it. mapEntry is the rung that drives
// the coil, 255 when the program has none.
int InputStatusTextId(int activeId, int mapEntry, int rungState);
inline int OutputStatusTextId(int operandState) { return operandState == 1 ? 4168 : 4169; }

// The number a numeric box holds: the digits at its start ("" and "abc" are 0).
int32_t LeadingNumber(const std::string& text);
// Only digits, at most maxLength of them.
bool IsDigitText(const std::string& text, int maxLength);
// A counter's value or set point, or a compare block's constant, as the
// dialogs, the Parameters window and the Device Screen show it: the whole
// count (halves away from zero) in five digits, held to 0..99999.
std::string CounterValueText(double value);

// ---- Timers --------------------------------------------------------------------

// A preset as its boxes hold it: in SEC one text "ddd<sep>d"; in MM:SS and
// HH:MM two texts of two digits. unit -1: the stored unit names none.
struct PresetBoxes {
    int unit = 0;
    std::string first;
    std::string second;
};

// The value of a box read in the locale whose decimal separator is sep.
double PresetBoxValue(const std::string& text, char sep);
// Seconds as "000.0" with sep as the decimal separator, rounded to tenths
// with halves up (12.25 s shows 012.3). The one form of seconds in every
// window: the preset boxes, the live displays, the Parameters window and the
// Device Screen.
std::string SecondsText(double v, char sep);
// Seconds as whole tenths, rounded as SecondsText shows them; nothing
// negative or undefined (0), nothing above kLargestSeconds.
long long TenthsOf(double seconds);
inline constexpr double kLargestSeconds = 1e9;
// The boxes of stored digits in a unit (the unit nibble as stored).
PresetBoxes PresetBoxesOf(const PresetDigits& digits, int unit, char sep);
// On leaving a box and before saving: SEC 0.1..999.9; otherwise the first
// part at most 99, the second at most 59, 00:00 raised to 00:01.
void NormalizePreset(PresetBoxes& boxes, char sep);
// The four digits of normalised boxes.
PresetDigits PresetDigitsOf(const PresetBoxes& boxes, char sep);

// A box's text corrected while it is typed.
struct TypedBox {
    std::string text;
    bool showMaximum = false;  // "Maximum Value is 999.9"
};
// A first box: only the separator empties it; above 999.9 becomes 999.9.
TypedBox CheckFirstPresetBox(const std::string& text, char sep);
// A second box: above 59 becomes "59".
TypedBox CheckSecondPresetBox(const std::string& text);
inline constexpr const char* kMaximumPresetMessage = "Maximum Value is 999.9";

// Whether the preset reads zero for the Update rule of a running timer (an
// empty box counts as 0; a box holding only the separator counts as empty).
bool PresetReadsZero(const PresetBoxes& boxes, char sep);

// What the timer dialog writes: the units byte (the second unit only while
// the two-preset frame is shown), the digits of both presets. Says which of
// the two changed, for the running simulation.
struct TimerPresetChange {
    bool unitChanged = false;
    bool presetChanged = false;
};
TimerPresetChange SavePresetTime(BlockParams& params, int timer, const PresetBoxes& preset1,
                                 const PresetBoxes& preset2, bool secondFrameShown, char sep);

// Elapsed seconds as every display shows them in a unit: SEC "000.0" (and an
// empty second part), also for a unit outside 0..2; MM:SS and HH:MM two parts
// of two digits taken from the same whole number of seconds.
std::pair<std::string, std::string> ElapsedTexts(double seconds, int unit, char sep);

// Preset times in seconds as the simulation runs them. A unit outside 0..2
// leaves that entry as it was.
void ConvertTimerPresets(const BlockParams& params, std::array<double, 16>& preset1,
                         std::array<double, 16>& preset2);
void ConvertCounterPresets(const BlockParams& params, std::array<float, 16>& setPoints);

// ---- Counters -------------------------------------------------------------------

// The set point box when it is left: five digits, above 99999 "99999".
std::string CounterSetPointText(const std::string& text);

struct CounterEdit {
    bool locked = false;
    bool retentive = false;
    std::string setPoint = "00000";
    std::string comment;
};
CounterEdit CounterEditOf(const BlockParams& params, const ElementComments& comments, int counter);
// Writes the edit. A change of the retentive setting outside a simulation
// clears the counter's current value, so the next run starts from 0.
void SaveCounter(BlockParams& params, ElementComments& comments, int counter, const CounterEdit& edit,
                 bool runMode, float& counterValue);

// ---- Compare blocks ---------------------------------------------------------------

inline constexpr int kCompareSecondValue = 0;  // second list entry 0: the fixed value
struct CompareEdit {
    bool locked = false;
    int first = 0;   // C1..C16 as 0..15
    int op = 0;      // 0..5
    int second = 1;  // 0 the fixed value, k counter Ck
    std::string value = "0";
    std::string comment;
};
CompareEdit CompareEditOf(const BlockParams& params, const ElementComments& comments, int compare);
inline bool CompareSameCounter(const CompareEdit& e) { return e.second == e.first + 1; }
// In edit mode the flags are rebuilt from the lock, the constant bit and the
// operator (the used bit comes back with the next checks); in run mode the
// used and lock bits stay.
void SaveCompare(BlockParams& params, ElementComments& comments, int compare, const CompareEdit& edit,
                 bool runMode);
// "C3 :- 00042" and "AbsVsl :-  12345" of the live view.
std::string CompareCounterLabel(int counter, float value);
std::string CompareValueLabel(int32_t value);
inline constexpr const char* kCompareFixedValueText = "Abs.Value";

// ---- Analog comparators ----------------------------------------------------------------

inline constexpr int kAnalogInputCount = 8;
// "V1 Base" .. "V8  Ext.C"; "" for another index.
const char* AnalogInputText(int input);
inline constexpr const char* kAnalogReferenceText = "VREF";

struct AnalogEdit {
    bool locked = false;
    int first = 0;   // V1..V8 as 0..7
    int op = 0;      // 0..5
    int second = 0;  // 0 the reference, k input Vk
    std::string reference = "0128";
    std::string comment;
};
AnalogEdit AnalogEditOf(const BlockParams& params, const ElementComments& comments, int analog);
inline bool AnalogSameInput(const AnalogEdit& e) { return e.second == e.first + 1; }
// 0 when the input a list shows is available, else the id of the message
// that names the missing extension module.
int AnalogModuleMessageId(const std::string& listText, const std::array<int16_t, 3>& modules);
// The reference box: while typed, above 1023 becomes "1023" (empty result:
// unchanged); when left, four digits.
std::string AnalogReferenceTyped(const std::string& text);
std::string AnalogReferenceText(const std::string& text);
void SaveAnalog(BlockParams& params, ElementComments& comments, int analog, const AnalogEdit& edit);
// "V1 Base = 0512", "Vref = 0128".
std::string AnalogInputLabel(int input, int count);

// ---- Time switches ------------------------------------------------------------------------

struct ClockEdit {
    bool locked = false;
    int fromIndex = -1;  // list index of the weekday, -1 none
    int toIndex = -1;
    std::string onHour = "00", onMinute = "00", offHour = "00", offMinute = "00";
    std::string comment;
};
ClockEdit ClockEditOf(const BlockParams& params, const ElementComments& comments, int clock);
void SaveClock(BlockParams& params, ElementComments& comments, int clock, const ClockEdit& edit);
// A time box while typed (above the limit: the limit; empty result:
// unchanged) and when left (two digits).
std::string ClockBoxTyped(const std::string& text, int limit);
std::string ClockBoxText(const std::string& text, int limit);
// 0 when both weekdays are chosen, else the message id (From 4242, To 4243).
int ClockWeekdayMessageId(const ClockEdit& edit);
// Update of a running time switch is offered while some time box is not 0.
bool ClockHasTime(const ClockEdit& edit);

// The days a time switch works on, 1 Monday .. 7 Sunday, From first.
std::vector<int> ClockDays(int fromDay, int toDay);

// The weekly graph, in twips: row r (Monday 0) runs from rowLeft over
// rowWidth for 1440 minutes.
inline constexpr double kGraphRowLeft = 1200;
inline constexpr double kGraphRowWidth = 5772;
inline constexpr double kGraphRowTop = 720;
inline constexpr double kGraphRowPitch = 240;
inline constexpr double kGraphRowHeight = 132;
struct WeekBar {
    int row = 0;
    int left = 0;
    int width = 0;
    bool continuation = false;
};
std::vector<WeekBar> WeekGraphBars(const ClockEdit& edit, double rowLeft = kGraphRowLeft,
                                   double rowWidth = kGraphRowWidth);
// x of the time arrow at a minute of the day; row of the day arrow for a
// weekday 1 Monday .. 7 Sunday.
double TimeArrowX(int minuteOfDay, double rowLeft = kGraphRowLeft, double rowWidth = kGraphRowWidth);
inline int DayArrowRow(int weekday) { return weekday - 1; }

}  // namespace taleron
