/*
 * Gives typed, bounds-checked access to the five per-kind byte tables in BlockParams, reading and
 * writing the document's bytes in place. Every accessor goes through BlockField, which validates
 * kind, block and field with CheckIndex and then returns a reference into the matching table. On
 * top of that sit the per-kind encodings: flag bits in field 0, packed nibbles, one decimal digit
 * per byte, and the compare operator in the high nibble of the flags. BlockFieldInRange checks
 * stored bytes against what these setters write. The comment and dialog-state helpers pick the
 * per-kind member through a switch on the kind.
 */
#include "blocks/BlockParams.h"

#include <algorithm>

namespace taleron {
namespace {

// Block and field counts per kind, indexed by the BlockKind value cast to an index, so their order
// must follow the enum's values; CheckIndex and BlockCount both rely on this.
constexpr std::array<int, kBlockKindCount> kBlocks = {kTimerBlocks, kCounterBlocks, kClockBlocks,
                                                      kAnalogBlocks, kCompareBlocks};
constexpr std::array<int, kBlockKindCount> kFields = {kTimerFields, kCounterFields, kClockFields,
                                                      kAnalogFields, kCompareFields};
// Used only to build the text of BlockIndexError messages.
constexpr std::array<const char*, kBlockKindCount> kKindNames = {"timer", "counter", "time switch",
                                                                 "analog comparator", "compare block"};

// The kind is checked first so the two table lookups below never index past the arrays. A negative
// or too-large block or field throws with the kind named, e.g. timer block -1 gives "timer -1 out
// of range".
void CheckIndex(BlockKind kind, int block, int field) {
    const auto k = static_cast<std::size_t>(kind);
    if (k >= kBlocks.size()) throw BlockIndexError("no such block kind");
    if (block < 0 || block >= kBlocks[k])
        throw BlockIndexError(std::string(kKindNames[k]) + " " + std::to_string(block) + " out of range");
    if (field < 0 || field >= kFields[k])
        throw BlockIndexError(std::string(kKindNames[k]) + " field " + std::to_string(field) + " out of range");
}

// Has no bounds check of its own; every caller runs CheckIndex first.
template <class Table>
uint8_t* FieldIn(Table& table, int block, int field) {
    return &table[static_cast<std::size_t>(block)][static_cast<std::size_t>(field)];
}

// Reads fields 1..5 as decimal digits, most significant first: digits 0,1,2,3,4 give 1234. A
// stored byte above 9 is not rejected here; it simply adds into the next place.
int32_t FiveDigits(const BlockParams& p, BlockKind kind, int block) {
    int32_t value = 0;
    for (int f = 1; f <= 5; ++f) value = value * 10 + BlockField(p, kind, block, f);
    return value;
}

// Clamps first, then writes the least significant digit into field 5 and works toward field 1: 42
// is stored as 0,0,0,4,2, 123456 as 9,9,9,9,9, and any negative value as all zeros.
void SetFiveDigits(BlockParams& p, BlockKind kind, int block, int32_t value) {
    value = std::clamp<int32_t>(value, 0, kMaxFiveDigitValue);
    for (int f = 5; f >= 1; --f) {
        BlockField(p, kind, block, f) = static_cast<uint8_t>(value % 10);
        value /= 10;
    }
}

// Changes only the given bit of field 0, so the used, locked, retentive and constant bits never
// overwrite one another.
void SetFlagBit(BlockParams& p, BlockKind kind, int block, uint8_t bit, bool on) {
    uint8_t& flags = BlockField(p, kind, block, 0);
    flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

// at() throws std::out_of_range for a kind value outside the tables.
int BlockCount(BlockKind kind) { return kBlocks.at(static_cast<std::size_t>(kind)); }
int BlockFieldCount(BlockKind kind) { return kFields.at(static_cast<std::size_t>(kind)); }

// The switch names all five kinds; the throw after it is reached only by a kind value the switch
// does not name.
uint8_t& BlockField(BlockParams& p, BlockKind kind, int block, int field) {
    CheckIndex(kind, block, field);
    switch (kind) {
    case BlockKind::Timer: return *FieldIn(p.TimerParams, block, field);
    case BlockKind::Counter: return *FieldIn(p.CounterParams, block, field);
    case BlockKind::Clock: return *FieldIn(p.ClockParams, block, field);
    case BlockKind::Analog: return *FieldIn(p.AnalogParams, block, field);
    case BlockKind::Compare: return *FieldIn(p.CompareParams, block, field);
    }
    throw BlockIndexError("no such block kind");
}

// Reuses the mutable overload through const_cast and returns the byte by value, so this overload
// never writes.
uint8_t BlockField(const BlockParams& p, BlockKind kind, int block, int field) {
    return BlockField(const_cast<BlockParams&>(p), kind, block, field);
}

bool IsBlockUsed(const BlockParams& p, BlockKind kind, int block) {
    return (BlockField(p, kind, block, 0) & kBlockUsedBit) != 0;
}

bool IsBlockLocked(const BlockParams& p, BlockKind kind, int block) {
    return (BlockField(p, kind, block, 0) & kBlockLockedBit) != 0;
}

void SetBlockLocked(BlockParams& p, BlockKind kind, int block, bool locked) {
    SetFlagBit(p, kind, block, kBlockLockedBit, locked);
}

std::string_view OperatorText(int index) {
    static constexpr std::array<std::string_view, kOperatorCount> kTexts = {">", "<", ">=", "<=", "=", "<>"};
    // Any index outside 0..5 gives an empty view rather than throwing.
    if (index < 0 || index >= kOperatorCount) return {};
    return kTexts[static_cast<std::size_t>(index)];
}

// ---- Timers ----

int TimerMode(const BlockParams& p, int timer) { return BlockField(p, BlockKind::Timer, timer, 2); }

void SetTimerMode(BlockParams& p, int timer, int mode) {
    // The mode is checked before the write, so a rejected mode leaves the stored byte unchanged.
    if (mode < 0 || mode >= kTimerModeCount) throw BlockIndexError("timer mode out of range");
    BlockField(p, BlockKind::Timer, timer, 2) = static_cast<uint8_t>(mode);
}

// Preset 1 reads the low nibble and preset 2 the high one: a units byte of 0x21 gives 1 for preset
// 1 and 2 for preset 2. Any other preset number throws.
int TimerUnitNibble(const BlockParams& p, int timer, int preset) {
    const uint8_t units = BlockField(p, BlockKind::Timer, timer, 1);
    if (preset == 1) return units & 0x0F;
    if (preset == 2) return units >> 4;
    throw BlockIndexError("timer preset out of range");
}

// Stores unit1 + 16 * unit2: MinSec and HourMin with two presets give 1 + 32 = 33. Without two
// presets the high nibble is written as 0, so preset 2 then reads as unit 0.
void SetTimerUnits(BlockParams& p, int timer, TimeUnit unit1, TimeUnit unit2, bool twoPresets) {
    int units = static_cast<int>(unit1);
    if (twoPresets) units += 16 * static_cast<int>(unit2);
    BlockField(p, BlockKind::Timer, timer, 1) = static_cast<uint8_t>(units);
}

PresetDigits TimerPreset(const BlockParams& p, int timer, int preset) {
    if (preset != 1 && preset != 2) throw BlockIndexError("timer preset out of range");
    // Preset 1 digits live in fields 3..6 and preset 2 digits in fields 7..10.
    const int first = preset == 1 ? 3 : 7;
    PresetDigits digits;
    for (int i = 0; i < 4; ++i) digits.d[static_cast<std::size_t>(i)] = BlockField(p, BlockKind::Timer, timer, first + i);
    return digits;
}

void SetTimerPreset(BlockParams& p, int timer, int preset, const PresetDigits& digits) {
    if (preset != 1 && preset != 2) throw BlockIndexError("timer preset out of range");
    const int first = preset == 1 ? 3 : 7;
    // Each digit is checked just before it is written. A digit above 9 therefore throws after the
    // earlier digits of the same preset have already been stored.
    for (int i = 0; i < 4; ++i) {
        const uint8_t d = digits.d[static_cast<std::size_t>(i)];
        if (d > 9) throw BlockIndexError("preset digit out of range");
        BlockField(p, BlockKind::Timer, timer, first + i) = d;
    }
}

// Digits 1,2,3,4 give 123.4 s in unit 0 (d4 is tenths), 12:34 = 754 s in unit 1 (MM:SS), and 12:34
// = 45240 s in unit 2 (HH:MM).
std::optional<double> PresetSeconds(const PresetDigits& digits, int unit) {
    const int d1 = digits.d[0], d2 = digits.d[1], d3 = digits.d[2], d4 = digits.d[3];
    switch (unit) {
    case 0: return (1000 * d1 + 100 * d2 + 10 * d3 + d4) / 10.0;
    case 1: return 600.0 * d1 + 60 * d2 + 10 * d3 + d4;
    case 2: return 36000.0 * d1 + 3600 * d2 + 600 * d3 + 60 * d4;
    default: return std::nullopt;
    }
}

std::optional<double> TimerPresetSeconds(const BlockParams& p, int timer, int preset) {
    // Empty when the stored unit nibble is outside 0..2; a preset number other than 1 or 2 throws
    // from TimerPreset.
    return PresetSeconds(TimerPreset(p, timer, preset), TimerUnitNibble(p, timer, preset));
}

// ---- Counters ----

int32_t CounterSetPoint(const BlockParams& p, int counter) { return FiveDigits(p, BlockKind::Counter, counter); }

void SetCounterSetPoint(BlockParams& p, int counter, int32_t value) {
    // The set point lives in counter fields 1..5, one digit per field.
    SetFiveDigits(p, BlockKind::Counter, counter, value);
}

bool IsCounterRetentive(const BlockParams& p, int counter) {
    return (BlockField(p, BlockKind::Counter, counter, 0) & kCounterRetentiveBit) != 0;
}

void SetCounterRetentive(BlockParams& p, int counter, bool retentive) {
    SetFlagBit(p, BlockKind::Counter, counter, kCounterRetentiveBit, retentive);
}

// ---- Time switches ----

ClockSetting ClockSettingOf(const BlockParams& p, int clock) {
    auto f = [&](int k) { return BlockField(p, BlockKind::Clock, clock, k); };
    return {f(1), f(2), f(3), f(4), f(5), f(6)};
}

namespace {
// The largest value of time switch field 1..6: the weekdays 7 (Sunday), the
// hours 23, the minutes 59.
int ClockFieldMaximum(int field) { return field <= 2 ? 7 : field % 2 ? 23 : 59; }
}  // namespace

void SetClockSetting(BlockParams& p, int clock, const ClockSetting& s) {
    // All six values are checked before any is written, so a rejected setting leaves the block
    // untouched. The values are unsigned, so only the upper bounds need checking.
    const uint8_t values[6] = {s.fromDay, s.toDay, s.onHour, s.onMinute, s.offHour, s.offMinute};
    for (int k = 0; k < 6; ++k)
        if (values[k] > ClockFieldMaximum(k + 1)) throw BlockIndexError("time switch setting out of range");
    for (int k = 0; k < 6; ++k) BlockField(p, BlockKind::Clock, clock, k + 1) = values[k];
}

// ---- Analog comparators ----

int AnalogReference(const BlockParams& p, int analog) {
    // Field 1 holds the high byte and field 2 the low byte: fields 3 and 232 read as 3 * 256 + 232
    // = 1000.
    return 256 * BlockField(p, BlockKind::Analog, analog, 1) + BlockField(p, BlockKind::Analog, analog, 2);
}

void SetAnalogReference(BlockParams& p, int analog, int value) {
    // Clamped to 0..1023 before splitting, which keeps field 1 at 3 or below.
    value = std::clamp(value, 0, kMaxAnalogCount);
    BlockField(p, BlockKind::Analog, analog, 1) = static_cast<uint8_t>(value / 256);
    BlockField(p, BlockKind::Analog, analog, 2) = static_cast<uint8_t>(value % 256);
}

int AnalogFirstInput(const BlockParams& p, int analog) {
    // Bit 0 is skipped; the first operand sits in bits 1-3.
    return (BlockField(p, BlockKind::Analog, analog, 3) >> 1) & 0x07;
}

int AnalogSecondInput(const BlockParams& p, int analog) {
    return BlockField(p, BlockKind::Analog, analog, 3) >> 4;
}

void SetAnalogInputs(BlockParams& p, int analog, int first, int second) {
    if (first < 0 || first > 7 || second < 0 || second > kAnalogReferenceOperand)
        throw BlockIndexError("analog input out of range");
    // first * 2 fills bits 1-3 and second * 16 fills bits 4-7, with bit 0 written clear. For
    // example, first 2 and second 8 give 132, which reads back as (132 >> 1) & 7 = 2 and 132 >> 4
    // = 8.
    BlockField(p, BlockKind::Analog, analog, 3) = static_cast<uint8_t>(first * 2 + second * 16);
}

int AnalogOperator(const BlockParams& p, int analog) { return BlockField(p, BlockKind::Analog, analog, 4); }

void SetAnalogOperator(BlockParams& p, int analog, int op) {
    if (op < 0 || op >= kOperatorCount) throw BlockIndexError("operator out of range");
    BlockField(p, BlockKind::Analog, analog, 4) = static_cast<uint8_t>(op);
}

// ---- Compare blocks ----

int CompareOperatorNibble(const BlockParams& p, int compare) {
    return BlockField(p, BlockKind::Compare, compare, 0) >> 4;
}

int CompareOperator(const BlockParams& p, int compare) {
    const int nibble = CompareOperatorNibble(p, compare);
    // A fresh block's nibble 8, or any other value from 6 to 15, reads as 0 (">").
    return nibble < kOperatorCount ? nibble : 0;
}

void SetCompareOperator(BlockParams& p, int compare, int op) {
    if (op < 0 || op >= kOperatorCount) throw BlockIndexError("operator out of range");
    uint8_t& flags = BlockField(p, BlockKind::Compare, compare, 0);
    // Keeps the low nibble of flags and replaces only the operator bits: op 3 written into 0x8B
    // gives 0x3B.
    flags = static_cast<uint8_t>((flags & 0x0F) | (op << 4));
}

bool CompareUsesConstant(const BlockParams& p, int compare) {
    return (BlockField(p, BlockKind::Compare, compare, 0) & kCompareConstantBit) != 0;
}

int CompareFirstCounter(const BlockParams& p, int compare) {
    return BlockField(p, BlockKind::Compare, compare, 6) & 0x0F;
}

int CompareSecondCounter(const BlockParams& p, int compare) {
    return BlockField(p, BlockKind::Compare, compare, 6) >> 4;
}

int32_t CompareConstant(const BlockParams& p, int compare) { return FiveDigits(p, BlockKind::Compare, compare); }

void SetCompareCounters(BlockParams& p, int compare, int first, int second) {
    if (first < 0 || first >= kCounterBlocks || second < 0 || second >= kCounterBlocks)
        throw BlockIndexError("counter out of range");
    // Zeroes the constant digits and clears the constant bit, so the block keeps no stale
    // constant. The counter byte holds first in the low nibble and second in the high nibble: 2
    // and 5 give 0x52.
    SetFiveDigits(p, BlockKind::Compare, compare, 0);
    SetFlagBit(p, BlockKind::Compare, compare, kCompareConstantBit, false);
    BlockField(p, BlockKind::Compare, compare, 6) = static_cast<uint8_t>(first | (second << 4));
}

void SetCompareConstant(BlockParams& p, int compare, int first, int32_t value) {
    if (first < 0 || first >= kCounterBlocks) throw BlockIndexError("counter out of range");
    SetFiveDigits(p, BlockKind::Compare, compare, value);
    SetFlagBit(p, BlockKind::Compare, compare, kCompareConstantBit, true);
    // The counter byte now holds only first, so CompareSecondCounter reads 0.
    BlockField(p, BlockKind::Compare, compare, 6) = static_cast<uint8_t>(first);
}

// ---- Ranges ----

bool BlockFieldInRange(const BlockParams& p, BlockKind kind, int block, int field) {
    const int v = BlockField(p, kind, block, field);
    switch (kind) {
    case BlockKind::Timer:
        // Each unit nibble must be 0..2, the units SetTimerUnits can write.
        if (field == 1) return (v & 0x0F) <= 2 && (v >> 4) <= 2;
        if (field == 2) return v < kTimerModeCount;
        if (field >= 3) {
            // The tens of the second part (seconds or minutes) of MM:SS and HH:MM.
            const int preset = field <= 6 ? 1 : 2;
            const bool tensOfSecondPart = field == 5 || field == 9;
            // Fields 3..6 belong to preset 1 and fields 7..10 to preset 2. Fields 5 and 9 hold d3;
            // in MM:SS or HH:MM (unit nibble not 0) that digit may be at most 5. In addition, each
            // of fields 7..10 fails when the mode has two presets and the whole OFF time is 0000.
            if (v > 9 || (tensOfSecondPart && TimerUnitNibble(p, block, preset) != 0 && v > 5)) return false;
            // The OFF time of a two-preset mode is never stored below 0.1 s or 00:01.
            return !(preset == 2 && TimerModeHasTwoPresets(TimerMode(p, block)) &&
                     TimerPreset(p, block, 2).d == PresetDigits{}.d);
        }
        // Timer field 0 holds only flags, so any value passes.
        return true;
    case BlockKind::Counter:
        // Every counter field except the flags must be a single digit.
        return field == 0 || v <= 9;
    case BlockKind::Clock:
        // Field 0 holds flags and passes with any value. Fields 1..6 are capped by
        // ClockFieldMaximum, e.g. 7 for a weekday and 59 for a minute.
        return field == 0 || v <= ClockFieldMaximum(field);
    case BlockKind::Analog:
        // A high byte of at most 3 keeps the reference at or below 1023 whatever the low byte
        // holds.
        if (field == 1) return v <= kMaxAnalogCount / 256;
        // Bit 0 must be clear and the second operand at most 8; the first operand's three bits
        // cannot exceed 7.
        if (field == 3) return (v & 1) == 0 && (v >> 4) <= kAnalogReferenceOperand;
        if (field == 4) return v < kOperatorCount;
        return true;
    case BlockKind::Compare:
        // The high nibble must be an operator 0..5 or the never-set value 8; the low nibble holds
        // flags and may be anything.
        if (field == 0) return (v >> 4) < kOperatorCount || (v >> 4) == 8;
        // Fields 1..5 are the constant's digits.
        if (field <= 5) return v <= 9;
        return true;
    }
    // Reached only for a kind value the switch does not name.
    return true;
}

// Stops at the first field that fails. An empty range (first greater than last) returns true.
bool BlockFieldsInRange(const BlockParams& p, BlockKind kind, int block, int first, int last) {
    for (int field = first; field <= last; ++field)
        if (!BlockFieldInRange(p, kind, block, field)) return false;
    return true;
}

std::optional<BlockKind> BlockKindOfCode(int code) {
    // Each kind has exactly two element codes; every other code gives an empty result.
    switch (code) {
    case 84: case 110: return BlockKind::Timer;
    case 67: case 93: return BlockKind::Counter;
    case kTimeSwitchOpenCode: case kTimeSwitchClosedCode: return BlockKind::Clock;
    case 65: case 91: return BlockKind::Analog;
    case 80: case 106: return BlockKind::Compare;
    default: return std::nullopt;
    }
}

// ---- Comments ----

std::span<std::string> BlockComments(ElementComments& c, BlockKind kind) {
    // The span views the member container itself, so writes through it change the ElementComments.
    switch (kind) {
    case BlockKind::Timer: return c.TimerComments;
    case BlockKind::Counter: return c.CounterComments;
    case BlockKind::Clock: return c.ClockComments;
    case BlockKind::Analog: return c.AnalogComments;
    case BlockKind::Compare: return c.CompareComments;
    }
    throw BlockIndexError("no such block kind");
}

const std::string& BlockComment(const ElementComments& c, BlockKind kind, int block) {
    // The const_cast only lets this function reuse BlockComments; the result is returned as a
    // const reference. The block is checked against the comment container's size rather than
    // against BlockCount.
    auto comments = BlockComments(const_cast<ElementComments&>(c), kind);
    if (block < 0 || block >= static_cast<int>(comments.size())) throw BlockIndexError("block out of range");
    return comments[static_cast<std::size_t>(block)];
}

void SetBlockComment(ElementComments& c, BlockKind kind, int block, const std::string& text) {
    auto comments = BlockComments(c, kind);
    if (block < 0 || block >= static_cast<int>(comments.size())) throw BlockIndexError("block out of range");
    comments[static_cast<std::size_t>(block)] = text;
}

// ---- Dialog state ----

int16_t& BlockDialogState::CurrentNo(BlockKind kind) {
    // Returns references so callers can both read and assign the current block number of a kind.
    switch (kind) {
    case BlockKind::Timer: return CurTimerNo;
    case BlockKind::Counter: return CurCounterNo;
    case BlockKind::Clock: return CurClockNo;
    case BlockKind::Analog: return CurAnalogNo;
    case BlockKind::Compare: return CurCompareNo;
    }
    throw BlockIndexError("no such block kind");
}

bool& BlockDialogState::DialogOpen(BlockKind kind) {
    switch (kind) {
    case BlockKind::Timer: return TimerDialogOpen;
    case BlockKind::Counter: return CounterDialogOpen;
    case BlockKind::Clock: return ClockDialogOpen;
    case BlockKind::Analog: return AnalogDialogOpen;
    case BlockKind::Compare: return CompareDialogOpen;
    }
    throw BlockIndexError("no such block kind");
}

// One function-local static shared by every caller, created on first use.
BlockDialogState& BlockDialogs() {
    static BlockDialogState state;
    return state;
}

}  // namespace taleron
