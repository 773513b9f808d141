// The function block parameter records: typed, bounds-checked access to the
// five byte tables of the program document (timers, counters, time switches,
// analog comparators, compare blocks), their encodings and defaults, the block
// comments, and which block each block dialog shows. The bytes themselves live
// in LadderProgram::Blocks; everything here reads and writes them in place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/ProgramModel.h"

namespace taleron {

// An access to a block or field that does not exist. The operation that made
// it takes its own failure path.
class BlockIndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Number of blocks and of fields per block of a kind.
int BlockCount(BlockKind kind);
int BlockFieldCount(BlockKind kind);

// Field k of block n, both counted from 0; throws BlockIndexError when either
// lies outside the kind's table.
uint8_t& BlockField(BlockParams& params, BlockKind kind, int block, int field);
uint8_t BlockField(const BlockParams& params, BlockKind kind, int block, int field);

// ---- Flags (field 0 of every block) ----------------------------------------

inline constexpr uint8_t kBlockUsedBit = 0x01;        // an element of the block is in the ladder
inline constexpr uint8_t kBlockLockedBit = 0x02;      // not changed while a simulation runs
inline constexpr uint8_t kCompareConstantBit = 0x08;  // compare: operand 2 is the constant
inline constexpr uint8_t kCounterRetentiveBit = 0x10; // counter: keeps its count between runs
inline constexpr uint8_t kCompareOperatorMask = 0xF0; // compare: operator index in bits 4-7

bool IsBlockUsed(const BlockParams& params, BlockKind kind, int block);
bool IsBlockLocked(const BlockParams& params, BlockKind kind, int block);
void SetBlockLocked(BlockParams& params, BlockKind kind, int block, bool locked);

// ---- Operators (analog field 4, compare flags bits 4-7) ---------------------

inline constexpr int kOperatorCount = 6;
// ">", "<", ">=", "<=", "=", "<>" for 0..5; empty for any other index.
std::string_view OperatorText(int index);

// ---- Timers ------------------------------------------------------------------

inline constexpr int kTimerModeCount = 13;
enum class TimeUnit : uint8_t { Seconds = 0, MinSec = 1, HourMin = 2 };

struct PresetDigits {
    std::array<uint8_t, 4> d{};  // d1 d2 d3 d4
};

// Modes 3..6 run an ON time (preset 1) and an OFF time (preset 2).
inline bool TimerModeHasTwoPresets(int mode) { return mode >= 3 && mode <= 6; }

int TimerMode(const BlockParams& params, int timer);
void SetTimerMode(BlockParams& params, int timer, int mode);
// Unit nibble of preset 1 (low) or 2 (high) as stored, 0..15.
int TimerUnitNibble(const BlockParams& params, int timer, int preset);
// Writes the units byte: u1 + 16 u2 when the second preset counts (the
// two-preset modes), else u1 alone.
void SetTimerUnits(BlockParams& params, int timer, TimeUnit unit1, TimeUnit unit2, bool twoPresets);
// preset 1 or 2.
PresetDigits TimerPreset(const BlockParams& params, int timer, int preset);
void SetTimerPreset(BlockParams& params, int timer, int preset, const PresetDigits& digits);
// Time in seconds of four digits in a unit: SEC d1d2d3.d4, MM:SS, HH:MM.
// Empty for a unit outside 0..2.
std::optional<double> PresetSeconds(const PresetDigits& digits, int unit);
std::optional<double> TimerPresetSeconds(const BlockParams& params, int timer, int preset);

// ---- Counters ------------------------------------------------------------------

inline constexpr int32_t kMaxFiveDigitValue = 99999;
// 10000 d1 + 1000 d2 + 100 d3 + 10 d4 + d5 of fields 1..5.
int32_t CounterSetPoint(const BlockParams& params, int counter);
// value clamped to 0..99999.
void SetCounterSetPoint(BlockParams& params, int counter, int32_t value);
bool IsCounterRetentive(const BlockParams& params, int counter);
void SetCounterRetentive(BlockParams& params, int counter, bool retentive);

// ---- Time switches -------------------------------------------------------------

struct ClockSetting {
    uint8_t fromDay = 0;  // 1 Monday .. 7 Sunday, 0 none
    uint8_t toDay = 0;
    uint8_t onHour = 0, onMinute = 0, offHour = 0, offMinute = 0;
};
ClockSetting ClockSettingOf(const BlockParams& params, int clock);
void SetClockSetting(BlockParams& params, int clock, const ClockSetting& setting);
// A stored weekday that names a day (1 Monday .. 7 Sunday).
inline bool IsValidWeekday(int day) { return day >= 1 && day <= 7; }

// ---- Analog comparators ---------------------------------------------------------

inline constexpr int kAnalogReferenceOperand = 8;  // second operand: the reference count
inline constexpr int kMaxAnalogCount = 1023;
int AnalogReference(const BlockParams& params, int analog);
// value clamped to 0..1023.
void SetAnalogReference(BlockParams& params, int analog, int value);
// First operand 0..7 (V1..V8): bits 1-3 of field 3.
int AnalogFirstInput(const BlockParams& params, int analog);
// Second operand 0..7 (V1..V8) or 8 (the reference), as stored: bits 4-7.
int AnalogSecondInput(const BlockParams& params, int analog);
// first 0..7, second 0..8; throws BlockIndexError otherwise.
void SetAnalogInputs(BlockParams& params, int analog, int first, int second);
int AnalogOperator(const BlockParams& params, int analog);
void SetAnalogOperator(BlockParams& params, int analog, int op);

// ---- Compare blocks ---------------------------------------------------------------

// Operator nibble as stored (8 in a fresh block).
int CompareOperatorNibble(const BlockParams& params, int compare);
// Operator index as the dialog, the Parameters window and the simulation read
// it: 0..5, and any other nibble as ">" (0).
int CompareOperator(const BlockParams& params, int compare);
void SetCompareOperator(BlockParams& params, int compare, int op);
bool CompareUsesConstant(const BlockParams& params, int compare);
// Counter A (low nibble) and counter B (high nibble), 0-based.
int CompareFirstCounter(const BlockParams& params, int compare);
int CompareSecondCounter(const BlockParams& params, int compare);
int32_t CompareConstant(const BlockParams& params, int compare);
// Second operand a counter: constant digits 0, bit 3 clear.
void SetCompareCounters(BlockParams& params, int compare, int first, int second);
// Second operand a constant (clamped to 0..99999): counter B 0, bit 3 set.
void SetCompareConstant(BlockParams& params, int compare, int first, int32_t value);

// ---- Ranges ----------------------------------------------------------------------

// Whether field k of a block holds a value its dialog writes: timer unit
// nibbles 0..2, mode 0..12, digits 0..9 (the seconds or minutes of MM:SS and
// HH:MM at most 59; the OFF time of a two-preset mode not 0000); counter and
// compare digits 0..9; time switch weekdays 0..7, hours 0..23, minutes 0..59;
// analog reference 0..1023, inputs V1..V8 against V1..V8 or the reference,
// operator 0..5; compare operator 0..5 (8 in a block never set). Any value
// will do in the other fields: the flags (but the compare operator), the
// compare counter byte, the analog reference's low byte and spare byte. A
// value outside comes from a damaged or hand-edited file: the PC simulation
// and the device would read it differently.
bool BlockFieldInRange(const BlockParams& params, BlockKind kind, int block, int field);
// Every field from first to last.
bool BlockFieldsInRange(const BlockParams& params, BlockKind kind, int block, int first, int last);

// ---- Block of an element code ----------------------------------------------------

// The block kind of a contact or coil element code (T, C, time switch, A, P,
// normally open or closed); empty for other codes.
std::optional<BlockKind> BlockKindOfCode(int code);

// ---- Comments ---------------------------------------------------------------------

std::span<std::string> BlockComments(ElementComments& comments, BlockKind kind);
const std::string& BlockComment(const ElementComments& comments, BlockKind kind, int block);
void SetBlockComment(ElementComments& comments, BlockKind kind, int block, const std::string& text);

// ---- Block dialogs ------------------------------------------------------------------

// Which block each block dialog shows (0-based) and whether it is loaded.
struct BlockDialogState {
    int16_t CurTimerNo = 0;
    int16_t CurCounterNo = 0;
    int16_t CurClockNo = 0;
    int16_t CurAnalogNo = 0;
    int16_t CurCompareNo = 0;
    int16_t CurTextNo = 0;  // soft text message of the soft text window
    bool TimerDialogOpen = false;
    bool CounterDialogOpen = false;
    bool ClockDialogOpen = false;
    bool AnalogDialogOpen = false;
    bool CompareDialogOpen = false;
    bool ParamsWndOpen = false;  // the Parameters window is loaded

    int16_t& CurrentNo(BlockKind kind);
    bool& DialogOpen(BlockKind kind);
};
BlockDialogState& BlockDialogs();

}  // namespace taleron
