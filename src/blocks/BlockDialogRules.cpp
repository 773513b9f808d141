/*
 * Turns block records and ladder grid cells into the texts, list indices and flags the block
 * dialogs show, and turns edited values back into record writes. An ...EditOf or PresetBoxesOf
 * call fills an edit structure. Typed-box checks correct text while it is typed, and Normalize and
 * ...Text helpers fix it when a box is left. A Save... call then writes the edit through the
 * BlockParams setters. LeadingNumber reads whole-number boxes, and SecondsText, TwoDigitText and
 * CounterValueText format values.
 */
#include "blocks/BlockDialogRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/StringTable.h"
#include "base/Text.h"

namespace taleron {
namespace {

constexpr int kTimerCode = 84, kCounterCode = 67, kAnalogCode = 65, kCompareCode = 80;
// A line's cells 0..8 hold three contact slots of three cells, the first a code and the second an
// element number; cells 9, 10 and 11 hold the coil's kind, code and element number.
constexpr int kCoilKindOffset = 9, kCoilCodeCell = 10, kCoilNumberCell = 11;

// The code a line's coil code cell carries for a block of this kind; any kind outside the switch
// gives -1.
int ContactCode(BlockKind kind) {
    switch (kind) {
    case BlockKind::Timer: return kTimerCode;
    case BlockKind::Counter: return kCounterCode;
    case BlockKind::Clock: return kTimeSwitchOpenCode;
    case BlockKind::Analog: return kAnalogCode;
    case BlockKind::Compare: return kCompareCode;
    }
    return -1;
}

uint8_t Digit(int32_t value) { return static_cast<uint8_t>(value % 10); }

// A stored digit as the boxes show it (a damaged byte shows as its number).
std::string DigitText(uint8_t d) { return std::to_string(d); }

}  // namespace

// ---- Shared ---------------------------------------------------------------------

int SwitchPromptTextId(BlockKind kind) {
    switch (kind) {
    case BlockKind::Timer: return 4227;
    case BlockKind::Counter: return 4221;
    case BlockKind::Clock: return 4241;
    case BlockKind::Analog: return 4214;
    case BlockKind::Compare: return 4219;
    }
    return 0;
}

std::string SwitchPrompt(BlockKind kind, int block) {
    return ResText(SwitchPromptTextId(kind)) + std::to_string(block + 1) + " ?";
}

// Stops at the first match. A block's element number is kFirstElementNumber plus its 0-based
// index.
bool BlockStandsInGrid(const LadderGrid& cells, BlockKind kind, int block) {
    const int number = kFirstElementNumber + block;
    const bool coils = kind == BlockKind::Timer || kind == BlockKind::Counter;
    for (int line = 0; line < kLadderLines; ++line) {
        const int base = line * kCellsPerLine;
        for (int slot = 0; slot < 3; ++slot) {
            const int code = cells[static_cast<std::size_t>(base + 3 * slot)];
            if (BlockKindOfCode(code) == kind && cells[static_cast<std::size_t>(base + 3 * slot + 1)] == number)
                return true;
        }
        if (coils && cells[static_cast<std::size_t>(base + kCoilCodeCell)] == ContactCode(kind) &&
            cells[static_cast<std::size_t>(base + kCoilNumberCell)] == number)
            return true;
    }
    return false;
}

namespace {
// Calls fn with the coil-kind cell of each line whose coil code and number name this block, so
// coils on several lines each report.
template <class Fn>
void ForEachCoilOf(const LadderGrid& cells, int code, int block, Fn fn) {
    const int number = kFirstElementNumber + block;
    for (int line = 0; line < kLadderLines; ++line) {
        const int base = line * kCellsPerLine;
        if (cells[static_cast<std::size_t>(base + kCoilCodeCell)] == code &&
            cells[static_cast<std::size_t>(base + kCoilNumberCell)] == number)
            fn(cells[static_cast<std::size_t>(base + kCoilKindOffset)]);
    }
}
}  // namespace

CoilInputs TimerCoilInputs(const LadderGrid& cells, int timer) {
    CoilInputs in;
    ForEachCoilOf(cells, kTimerCode, timer, [&](int kind) {
        in.first |= kind == kCoilTrigger;
        in.reset |= kind == kCoilReset;
    });
    return in;
}

CoilInputs CounterCoilInputs(const LadderGrid& cells, int counter) {
    CoilInputs in;
    ForEachCoilOf(cells, kCounterCode, counter, [&](int kind) {
        in.first |= kind == kCoilCount;
        in.reset |= kind == kCoilReset;
        in.direction |= kind == kCoilDirection;
    });
    return in;
}

int InputStatusTextId(int activeId, int mapEntry, int rungState) {
    // With activeId 100: no driving rung (255) gives 102, rung state 1 gives 100, any other state
    // 101.
    if (mapEntry == 255) return activeId + 2;
    return rungState == 1 ? activeId : activeId + 1;
}

// Reads digits up to the first non-digit, so "123abc" is 123 and "-5" is 0; each step is held to
// 100000000, so long digit runs cannot overflow.
int32_t LeadingNumber(const std::string& text) {
    int32_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') break;
        value = std::min<int32_t>(value * 10 + (ch - '0'), 100000000);
    }
    return value;
}

bool IsDigitText(const std::string& text, int maxLength) {
    if (static_cast<int>(text.size()) > maxLength) return false;
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::string CounterValueText(double value) {
    // Not a number (a damaged value) counts 0.
    const double held = value >= 0 ? std::min(value, static_cast<double>(kMaxFiveDigitValue)) : 0;
    // Values above kMaxFiveDigitValue are held there, negatives count 0, and lround rounds halves
    // away from zero, so 2.5 shows "00003".
    return ZeroPadded(std::lround(held), 5);
}

// ---- Timers ---------------------------------------------------------------------

double PresetBoxValue(const std::string& text, char sep) {
    // Copies digits and the first sep, written as '.', stopping at any other character or a second
    // sep: with sep ',' "12,5s" reads 12.5 and "1,2,3" reads 1.2.
    std::string number;
    bool fraction = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') number += ch;
        else if (ch == sep && !fraction) {
            fraction = true;
            number += '.';
        } else break;
    }
    if (number.empty() || number == ".") return 0;
    return std::strtod(number.c_str(), nullptr);
}

long long TenthsOf(double v) {
    // Worked through: 12.25 s is 122.5 tenths, and adding 0.5 floors to 123; 1.15 s is a hair
    // below 11.5 tenths, and the 1e-9 lifts the sum past 12, so it floors to 12.
    if (!std::isfinite(v) || v < 0) return 0;
    // Halves of a tenth go up, as a decimal number is rounded for display. A
    // value read from a written half (1.15 is a hair below it in binary)
    // stays on that half.
    return static_cast<long long>(std::floor(std::min(v, kLargestSeconds) * 10 + 0.5 + 1e-9));
}

std::string SecondsText(double v, char sep) {
    const long long tenths = TenthsOf(v);
    char buffer[48];
    // At least three whole-second digits and one tenth: 123 tenths gives "012.3", 5 gives "000.5",
    // 12345 gives "1234.5".
    std::snprintf(buffer, sizeof buffer, "%03lld%c%lld", tenths / 10, sep, tenths % 10);
    return buffer;
}

PresetBoxes PresetBoxesOf(const PresetDigits& digits, int unit, char sep) {
    PresetBoxes boxes;
    const auto& d = digits.d;
    // Units 1 and 2 show stored digits as two pairs, {0,5,3,0} giving "05" and "30"; a damaged
    // digit byte shows its full number.
    if (unit == 1 || unit == 2) {
        boxes.unit = unit;
        boxes.first = DigitText(d[0]) + DigitText(d[1]);
        boxes.second = DigitText(d[2]) + DigitText(d[3]);
    } else {
        // A unit the dialog does not know selects no unit and shows the
        // digits as seconds.
        boxes.unit = unit == 0 ? 0 : -1;
        boxes.first = SecondsText(*PresetSeconds(digits, 0), sep);
        boxes.second = "00";
    }
    return boxes;
}

void NormalizePreset(PresetBoxes& b, char sep) {
    if (b.first.empty()) b.first = "0";
    if (b.unit != 1 && b.unit != 2) {
        double v = PresetBoxValue(b.first, sep);
        // A SEC box is held to 0.1..999.9 and rewritten in SecondsText form: "0" becomes "000.1",
        // "1234" becomes "999.9", "12,34" with sep ',' becomes "012,3".
        if (v > 999.9) v = 999.9;
        else if (v < 0.1) v = 0.1;
        b.first = SecondsText(v, sep);
        return;
    }
    if (b.second.empty()) b.second = "0";
    int32_t v = LeadingNumber(b.first), w = LeadingNumber(b.second);
    v = std::min<int32_t>(v, 99);
    w = std::min<int32_t>(w, 59);
    // Both parts zero is raised to 00:01: "120" and "75" become "99" and "59", while "0" and ""
    // become "00" and "01".
    if (v < 1 && w < 1) {
        v = 0;
        w = 1;
    }
    b.first = TwoDigitText(v);
    b.second = TwoDigitText(w);
}

PresetDigits PresetDigitsOf(const PresetBoxes& b, char sep) {
    PresetDigits digits;
    auto& d = digits.d;
    if (b.unit != 1 && b.unit != 2) {
        // SEC boxes become four digits of tenths, capped at 9999: "012.3" is 123 tenths, giving 0,
        // 1, 2, 3.
        const long long tenths = std::min<long long>(TenthsOf(PresetBoxValue(b.first, sep)), 9999);
        d = {Digit(static_cast<int32_t>(tenths / 1000)), Digit(static_cast<int32_t>(tenths / 100)),
             Digit(static_cast<int32_t>(tenths / 10)), Digit(static_cast<int32_t>(tenths))};
        return digits;
    }
    // Both parts are capped at 99 and split into tens and units: "05" and "30" give 0, 5, 3, 0.
    const int32_t v = std::min<int32_t>(LeadingNumber(b.first), 99);
    const int32_t w = std::min<int32_t>(LeadingNumber(b.second), 99);
    d = {Digit(v / 10), Digit(v), Digit(w / 10), Digit(w)};
    return digits;
}

TypedBox CheckFirstPresetBox(const std::string& text, char sep) {
    TypedBox box{text, false};
    if (text.empty()) return box;
    if (text == std::string(1, sep)) {
        box.text.clear();
        return box;
    }
    // Anything read above 999.9, such as "1000", is replaced by "999.9" written with sep, and the
    // maximum message is flagged.
    if (PresetBoxValue(text, sep) > 999.9) {
        box.text = SecondsText(999.9, sep);
        box.showMaximum = true;
    }
    return box;
}

TypedBox CheckSecondPresetBox(const std::string& text) {
    TypedBox box{text, false};
    if (!text.empty() && LeadingNumber(text) > 59) box.text = "59";
    return box;
}

bool PresetReadsZero(const PresetBoxes& b, char sep) {
    // A lone separator counts as an empty box, and an empty first box never reads zero.
    std::string first = b.first == std::string(1, sep) ? std::string() : b.first;
    if (first.empty()) return false;
    // SEC reads zero below 0.1 s, so "000.0" and "0" do; two-part boxes read zero only when both
    // leading numbers are 0.
    if (b.unit != 1 && b.unit != 2) return PresetBoxValue(first, sep) < 0.1;
    return LeadingNumber(first) == 0 && LeadingNumber(b.second) == 0;
}

TimerPresetChange SavePresetTime(BlockParams& params, int timer, const PresetBoxes& preset1,
                                 const PresetBoxes& preset2, bool secondFrameShown, char sep) {
    TimerPresetChange change;
    auto unitOf = [](const PresetBoxes& b) { return static_cast<TimeUnit>(b.unit == 1 || b.unit == 2 ? b.unit : 0); };
    // The units byte is field 1 of the timer record; it is read before SetTimerUnits so the
    // comparison after the write shows whether anything changed.
    const uint8_t before = BlockField(params, BlockKind::Timer, timer, 1);
    SetTimerUnits(params, timer, unitOf(preset1), unitOf(preset2), secondFrameShown);
    change.unitChanged = BlockField(params, BlockKind::Timer, timer, 1) != before;
    for (int preset = 1; preset <= 2; ++preset) {
        // New digits are compared with the stored ones before being written, so presetChanged
        // reports only a real difference.
        const PresetDigits digits = PresetDigitsOf(preset == 1 ? preset1 : preset2, sep);
        if (digits.d != TimerPreset(params, timer, preset).d) change.presetChanged = true;
        SetTimerPreset(params, timer, preset, digits);
    }
    return change;
}

std::pair<std::string, std::string> ElapsedTexts(double seconds, int unit, char sep) {
    if (unit != 1 && unit != 2) return {SecondsText(seconds, sep), std::string()};
    // Elapsed time is truncated to whole seconds; non-finite or non-positive values count 0.
    const long whole =
        seconds > 0 && std::isfinite(seconds) ? static_cast<long>(std::floor(std::min(seconds, kLargestSeconds))) : 0;
    // 754 s in MM:SS gives "12" and "34"; 3725 s in HH:MM gives "01" and "02". A first part above
    // 99 shows three or more digits.
    if (unit == 1) return {TwoDigitText(whole / 60), TwoDigitText(whole % 60)};
    return {TwoDigitText(whole / 3600), TwoDigitText((whole % 3600) / 60)};
}

void ConvertTimerPresets(const BlockParams& params, std::array<double, 16>& preset1,
                         std::array<double, 16>& preset2) {
    // Only entries for which TimerPresetSeconds yields a value are overwritten.
    for (int t = 0; t < kTimerBlocks; ++t)
        for (int preset = 1; preset <= 2; ++preset)
            if (auto s = TimerPresetSeconds(params, t, preset)) (preset == 1 ? preset1 : preset2)[static_cast<std::size_t>(t)] = *s;
}

void ConvertCounterPresets(const BlockParams& params, std::array<float, 16>& setPoints) {
    for (int c = 0; c < kCounterBlocks; ++c)
        setPoints[static_cast<std::size_t>(c)] = static_cast<float>(CounterSetPoint(params, c));
}

// ---- Counters ---------------------------------------------------------------------

std::string CounterSetPointText(const std::string& text) {
    // The leading digits pass through CounterValueText, held to 0..99999: "42x" gives "00042",
    // "123456" gives "99999".
    return CounterValueText(LeadingNumber(text));
}

CounterEdit CounterEditOf(const BlockParams& p, const ElementComments& comments, int counter) {
    CounterEdit e;
    e.locked = IsBlockLocked(p, BlockKind::Counter, counter);
    e.retentive = IsCounterRetentive(p, counter);
    e.setPoint.clear();
    for (int f = 1; f <= 5; ++f) e.setPoint += DigitText(BlockField(p, BlockKind::Counter, counter, f));
    e.comment = BlockComment(comments, BlockKind::Counter, counter);
    return e;
}

void SaveCounter(BlockParams& p, ElementComments& comments, int counter, const CounterEdit& e, bool runMode,
                 float& counterValue) {
    SetBlockLocked(p, BlockKind::Counter, counter, e.locked);
    // The retentive flag is compared before SetCounterRetentive overwrites it; in run mode the
    // current value is left alone.
    if (e.retentive != IsCounterRetentive(p, counter) && !runMode) counterValue = 0;
    SetCounterRetentive(p, counter, e.retentive);
    SetCounterSetPoint(p, counter, LeadingNumber(CounterSetPointText(e.setPoint)));
    SetBlockComment(comments, BlockKind::Counter, counter, e.comment);
}

// ---- Compare blocks -----------------------------------------------------------------

CompareEdit CompareEditOf(const BlockParams& p, const ElementComments& comments, int compare) {
    CompareEdit e;
    e.locked = IsBlockLocked(p, BlockKind::Compare, compare);
    e.comment = BlockComment(comments, BlockKind::Compare, compare);
    int32_t value = 0;
    // Fields 1..5 hold the constant's decimal digits, most significant first: 0,0,0,4,2 reads 42.
    for (int f = 1; f <= 5; ++f) value = value * 10 + BlockField(p, BlockKind::Compare, compare, f);
    e.value = std::to_string(value);
    e.op = CompareOperator(p, compare);
    // Field 6 packs the first counter in its low nibble and the second in its high nibble, both
    // 0-based; the list shows the second one higher, or entry kCompareSecondValue for a constant.
    const uint8_t counters = BlockField(p, BlockKind::Compare, compare, 6);
    e.first = counters & 0x0F;
    e.second = CompareUsesConstant(p, compare) ? kCompareSecondValue : (counters >> 4) + 1;
    return e;
}

void SaveCompare(BlockParams& p, ElementComments& comments, int compare, const CompareEdit& e, bool runMode) {
    if (!runMode) {
        // In edit mode fields 0..5 are cleared and the lock set again, so the setters below
        // rebuild them; in run mode they are written over as they stand.
        for (int f = 0; f <= 5; ++f) BlockField(p, BlockKind::Compare, compare, f) = 0;
        SetBlockLocked(p, BlockKind::Compare, compare, e.locked);
    }
    const int first = std::clamp(e.first, 0, kCounterBlocks - 1);
    // The "0" prefix makes an empty value box read 0, and the constant is held to
    // kMaxFiveDigitValue; list entry k names counter Ck, stored as k-1.
    if (e.second == kCompareSecondValue)
        SetCompareConstant(p, compare, first, std::min<int32_t>(LeadingNumber("0" + e.value), kMaxFiveDigitValue));
    else
        SetCompareCounters(p, compare, first, std::clamp(e.second - 1, 0, kCounterBlocks - 1));
    SetCompareOperator(p, compare, std::clamp(e.op, 0, kOperatorCount - 1));
    SetBlockComment(comments, BlockKind::Compare, compare, e.comment);
}

std::string CompareCounterLabel(int counter, float value) {
    return "C" + std::to_string(counter + 1) + " :- " + CounterValueText(value);
}

std::string CompareValueLabel(int32_t value) { return "AbsVsl :-  " + CounterValueText(value); }

// ---- Analog comparators ----------------------------------------------------------------

const char* AnalogInputText(int input) {
    static const char* const texts[kAnalogInputCount] = {"V1 Base",    "V2 Base",    "V3  Ext.A", "V4  Ext.A",
                                                         "V5  Ext.B", "V6  Ext.B", "V7  Ext.C", "V8  Ext.C"};
    return input >= 0 && input < kAnalogInputCount ? texts[input] : "";
}

AnalogEdit AnalogEditOf(const BlockParams& p, const ElementComments& comments, int analog) {
    AnalogEdit e;
    e.locked = IsBlockLocked(p, BlockKind::Analog, analog);
    e.comment = BlockComment(comments, BlockKind::Analog, analog);
    e.reference = ZeroPadded(AnalogReference(p, analog), 4);
    e.first = AnalogFirstInput(p, analog);
    const int op = AnalogOperator(p, analog);
    e.op = op >= 0 && op < kOperatorCount ? op : 0;
    const int second = AnalogSecondInput(p, analog);
    // Second inputs below kAnalogReferenceOperand map to list entries from 1; the reference
    // operand and anything above it show as entry 0.
    e.second = second < kAnalogReferenceOperand ? second + 1 : 0;
    return e;
}

int AnalogModuleMessageId(const std::string& text, const std::array<int16_t, 3>& modules) {
    const char* marks[3] = {"Ext.A", "Ext.B", "Ext.C"};
    for (int m = 0; m < 3; ++m)
        if (modules[static_cast<std::size_t>(m)] == 0 && text.find(marks[m]) != std::string::npos) return 4216 + m;
    return 0;
}

std::string AnalogReferenceTyped(const std::string& text) {
    // Only a value above kMaxAnalogCount changes the text while typing; the empty result leaves
    // the box as typed.
    return LeadingNumber(text) > kMaxAnalogCount ? "1023" : std::string();
}

std::string AnalogReferenceText(const std::string& text) {
    const int32_t v = LeadingNumber(text);
    // On leaving: "5" gives "0005", "abc" gives "0000", anything above kMaxAnalogCount gives
    // "1023".
    return v > kMaxAnalogCount ? "1023" : ZeroPadded(v, 4);
}

void SaveAnalog(BlockParams& p, ElementComments& comments, int analog, const AnalogEdit& e) {
    SetBlockLocked(p, BlockKind::Analog, analog, e.locked);
    SetBlockComment(comments, BlockKind::Analog, analog, e.comment);
    SetAnalogReference(p, analog, std::min<int32_t>(LeadingNumber(AnalogReferenceText(e.reference)), 1023));
    // List entry 0 stores the reference operand; entry k stores input k-1, held to 0..7 like the
    // first input.
    const int second = e.second == 0 ? kAnalogReferenceOperand : std::clamp(e.second - 1, 0, 7);
    SetAnalogInputs(p, analog, std::clamp(e.first, 0, 7), second);
    SetAnalogOperator(p, analog, std::clamp(e.op, 0, 5));
}

std::string AnalogInputLabel(int input, int count) {
    return std::string(AnalogInputText(input)) + " = " + ZeroPadded(count, 4);
}

// ---- Time switches ------------------------------------------------------------------------

ClockEdit ClockEditOf(const BlockParams& p, const ElementComments& comments, int clock) {
    ClockEdit e;
    e.locked = IsBlockLocked(p, BlockKind::Clock, clock);
    e.comment = BlockComment(comments, BlockKind::Clock, clock);
    const ClockSetting s = ClockSettingOf(p, clock);
    // Weekdays IsValidWeekday accepts (1..7) become list indices 0..6; any other stored day shows
    // as no selection (-1).
    e.fromIndex = IsValidWeekday(s.fromDay) ? s.fromDay - 1 : -1;
    e.toIndex = IsValidWeekday(s.toDay) ? s.toDay - 1 : -1;
    e.onHour = TwoDigitText(s.onHour);
    e.onMinute = TwoDigitText(s.onMinute);
    e.offHour = TwoDigitText(s.offHour);
    e.offMinute = TwoDigitText(s.offMinute);
    return e;
}

void SaveClock(BlockParams& p, ElementComments& comments, int clock, const ClockEdit& e) {
    SetBlockLocked(p, BlockKind::Clock, clock, e.locked);
    SetBlockComment(comments, BlockKind::Clock, clock, e.comment);
    auto byte = [](const std::string& t) { return static_cast<uint8_t>(std::min<int32_t>(LeadingNumber(t), 255)); };
    ClockSetting s;
    // Index -1 (none chosen) stores day 0; indices 0..6 store days 1..7.
    s.fromDay = static_cast<uint8_t>(std::clamp(e.fromIndex + 1, 0, 7));
    s.toDay = static_cast<uint8_t>(std::clamp(e.toIndex + 1, 0, 7));
    s.onHour = byte(e.onHour);
    s.onMinute = byte(e.onMinute);
    s.offHour = byte(e.offHour);
    s.offMinute = byte(e.offMinute);
    SetClockSetting(p, clock, s);
}

std::string ClockBoxTyped(const std::string& text, int limit) {
    // While typing, only a value above the limit changes: with limit 59, "75" gives "59" and "30"
    // gives "" (left as typed).
    return LeadingNumber(text) > limit ? std::to_string(limit) : std::string();
}

std::string ClockBoxText(const std::string& text, int limit) {
    const int32_t v = LeadingNumber(text);
    // On leaving: with limit 23, "7" gives "07" and "30" gives "23".
    return v > limit ? std::to_string(limit) : TwoDigitText(v);
}

int ClockWeekdayMessageId(const ClockEdit& e) {
    // A missing From day is reported before a missing To day.
    if (e.fromIndex < 0) return 4242;
    if (e.toIndex < 0) return 4243;
    return 0;
}

bool ClockHasTime(const ClockEdit& e) {
    return LeadingNumber(e.onHour) != 0 || LeadingNumber(e.onMinute) != 0 || LeadingNumber(e.offHour) != 0 ||
           LeadingNumber(e.offMinute) != 0;
}

std::vector<int> ClockDays(int f, int t) {
    // A single chosen day stands for both ends; none gives no days.
    if (t == 0) t = f;
    if (f == 0) f = t;
    std::vector<int> days;
    if (f == 0) return days;
    // A To day before From wraps over Sunday: From 6, To 2 counts 2+7-6+1 = 4 days, 6, 7, 1, 2;
    // equal days give one.
    const int count = (t < f ? t + 7 : t) - f + 1;
    for (int i = 0, d = f; i < count; ++i, d = d == 7 ? 1 : d + 1) days.push_back(d);
    return days;
}

std::vector<WeekBar> WeekGraphBars(const ClockEdit& e, double rowLeft, double rowWidth) {
    std::vector<WeekBar> bars;
    // Twips per minute of a row; with rowWidth 1440 one minute is one twip.
    const float scale = static_cast<float>(rowWidth) / 1440.0f;
    const int on = LeadingNumber(e.onHour) * 60 + LeadingNumber(e.onMinute);
    const int off = LeadingNumber(e.offHour) * 60 + LeadingNumber(e.offMinute);
    auto whole = [](float v) { return static_cast<int>(std::floor(v)); };
    const int left0 = static_cast<int>(rowLeft), width0 = static_cast<int>(rowWidth);
    for (int day : ClockDays(e.fromIndex + 1, e.toIndex + 1)) {
        const int row = day - 1;
        // When off follows on, one bar runs from on to off on the day's row, its start held to
        // minute 1431.
        if (off > on) {
            const int start = std::min(on, 1431);
            bars.push_back({row, left0 + whole(scale * start), whole(scale * (off - start)), false});
        } else {
            // Otherwise, including on equal to off, the time crosses midnight: one bar runs from
            // on to the row's end, and a continuation bar runs from the start of the next row
            // (Sunday wraps to row 0) to off. With rowLeft 0, rowWidth 1440, on 22:00 and off
            // 06:00, the bars are 1320 wide 120, then 0 wide 360.
            const int left = left0 + whole(scale * on);
            bars.push_back({row, left, width0 - left + left0, false});
            bars.push_back({(row + 1) % 7, left0, whole(scale * off), true});
        }
    }
    return bars;
}

double TimeArrowX(int minuteOfDay, double rowLeft, double rowWidth) {
    // With the default row, minute 720 lies halfway: 1200 + 2886 = 4086.
    return minuteOfDay * (rowWidth / 1440.0) + rowLeft;
}

}  // namespace taleron
