/*
 * Builds the content of the Parameters window's five tabs from the program document and, while a
 * simulation runs, from live simulation arrays. BuildParamRows keeps only blocks worth listing and
 * fills each row through StaticCells with one string per column. ParamLiveCells returns (column,
 * text) pairs for the cells that change while running: current values, outputs and coil lines.
 * Both address cells by position in the per-tab column arrays. ParamRowLabel and ParamBlockOfLabel
 * convert between a 0-based block index and its row label.
 */
#include "blocks/ParameterRows.h"

#include "base/CheckedIndex.h"
#include "base/Text.h"
#include "blocks/BlockDialogRules.h"

#include <array>

namespace taleron {
namespace {

// DevId bases of the block outputs in the operand states.
constexpr int kTimerOutputBase = 72;
constexpr int kCounterOutputBase = 104;
constexpr int kClockOutputBase = 136;
constexpr int kAnalogOutputBase = 256;
constexpr int kCompareOutputBase = 280;

// StaticCells and ParamLiveCells write cells by their index in these arrays, so reordering a tab's
// columns changes what every cell index means.
constexpr ParamColumn kTimerColumns[] = {
    {0, "", 12},          {4135, "T", 6},       {4136, "Re", 4},     {4137, "Fn", 5},
    {4138, "Preset on", 4}, {4139, "Preset off", 4}, {4140, "Current", 5}, {4141, "Output", 5},
    {4142, "Locked", 3},  {4143, "Comments", 60},
};
constexpr ParamColumn kCounterColumns[] = {
    {0, "", 12},          {4145, "C", 7},        {4146, "R", 7},       {4147, "D", 8},
    {4148, "Preset", 6},  {4149, "Current", 6},  {4150, "Output", 6},  {4151, "Locked", 2},
    {4285, "Retentive", 1}, {4152, "Comments", 76},
};
constexpr ParamColumn kAnalogColumns[] = {
    {0, "", 12},           {4153, "F1", 6},          {4154, "Op", 6},      {4155, "F2", 7},
    {4156, "Current F1", 1}, {4157, "Current F2", 2}, {4158, "Output", 4}, {4159, "Locked", 5},
    {4160, "Comments", 72},
};
constexpr ParamColumn kClockColumns[] = {
    {0, "", 21},       {4161, "From", 11},  {4162, "To", 11},     {4163, "ON", 11},
    {4164, "OFF", 8},  {4165, "Output", 6}, {4166, "Locked", 5},  {4167, "Comments", 70},
};
// The compare grid carries the analog grid's headers.
constexpr ParamColumn kCompareColumns[] = {
    {0, "", 12},           {4153, "F1", 6},          {4154, "Op", 6},      {4155, "F2", 13, "Abs.Value"},
    {4156, "Current F1", 1}, {4157, "Current F2", 2}, {4158, "Output", 4}, {4159, "Locked", 5},
    {4160, "Comments", 72},
};

const char* YesNo(bool on) { return on ? "Yes" : "No"; }

// Entry i of a live value, checked as std::array::at checks it.
template <class T>
T At(std::span<const T> values, int i) {
    return CheckedAt(values, i, "live value index");
}

// The output of a block: "Yes" only when its operand state is 1.
std::string OutputText(const ParamLiveInputs& live, int devId) { return YesNo(At(live.OperandState, devId) == 1); }

// The line that drives a coil, through a coil map entry; empty when the
// program has no such coil (255) or the entry names no rung.
std::optional<bool> CoilLine(const ParamLiveInputs& live, int16_t entry) {
    // An entry outside RungState gives an empty result; otherwise the line is on only when that
    // rung state is 1.
    if (entry < 0 || entry >= static_cast<int>(live.RungState.size())) return std::nullopt;
    return live.RungState[static_cast<std::size_t>(entry)] == 1;
}

void AddCoilCell(LiveCells& cells, int column, const ParamLiveInputs& live, int16_t entry, const char* on,
                 const char* off) {
    // When CoilLine is empty no cell is added for that column.
    if (auto line = CoilLine(live, entry)) cells.emplace_back(column, *line ? on : off);
}

// Uses to_string, so a byte above 9 prints as more than one character.
std::string Digit(uint8_t d) { return std::to_string(d); }

std::string WeekdayText(int day, const ParamTextContext& ctx) {
    // 0 or any value above 7 shows "--". Without a shortDayName callback the day number itself is
    // shown.
    if (!IsValidWeekday(day)) return "--";
    return ctx.shortDayName ? ctx.shortDayName(day) : std::to_string(day);
}

std::string CommentOf(const ProgramModel& doc, BlockKind kind, int block) {
    return BlockComment(doc.Comments, kind, block);
}

// Returns one string per column with the row label in cell 0. Cells this function does not set
// stay empty; those are the columns ParamLiveCells fills.
std::vector<std::string> StaticCells(ParamTab tab, int block, const ProgramModel& doc,
                                     const ParamTextContext& ctx) {
    const BlockParams& p = doc.Ladder.Blocks;
    std::vector<std::string> cells(ParamColumns(tab).size());
    cells[0] = ParamRowLabel(tab, block);
    switch (tab) {
    case ParamTab::Timers: {
        // Modes 0..12 show as the letters 'A'..'M'.
        int mode = TimerMode(p, block);
        // A mode byte outside the 13 modes (a damaged file) has no letter.
        cells[3] = mode >= 0 && mode < kTimerModeCount ? std::string(1, static_cast<char>('A' + mode)) : "--";
        cells[4] = TimerPresetText(TimerPreset(p, block, 1), TimerUnitNibble(p, block, 1), ctx.decimalSeparator);
        // The OFF preset is shown only for two-preset modes.
        cells[5] = TimerModeHasTwoPresets(mode)
                       ? TimerPresetText(TimerPreset(p, block, 2), TimerUnitNibble(p, block, 2), ctx.decimalSeparator)
                       : "--";
        cells[8] = YesNo(IsBlockLocked(p, BlockKind::Timer, block));
        cells[9] = CommentOf(doc, BlockKind::Timer, block);
        break;
    }
    case ParamTab::Counters: {
        std::string preset;
        // The stored digits are joined as they are, keeping leading zeros: 0,0,1,2,0 shows
        // "00120".
        for (int f = 1; f <= 5; ++f) preset += Digit(BlockField(p, BlockKind::Counter, block, f));
        cells[4] = preset;
        cells[7] = YesNo(IsBlockLocked(p, BlockKind::Counter, block));
        cells[8] = YesNo(IsCounterRetentive(p, block));
        cells[9] = CommentOf(doc, BlockKind::Counter, block);
        break;
    }
    case ParamTab::Analog: {
        // The 0-based operand is shown 1-based: 0 becomes "V1".
        cells[1] = "V" + std::to_string(AnalogFirstInput(p, block) + 1);
        cells[2] = std::string(OperatorText(AnalogOperator(p, block)));
        int second = AnalogSecondInput(p, block);
        // A stored nibble of 8 or above shows the reference.
        cells[3] = second >= kAnalogReferenceOperand ? "Vref" : "V" + std::to_string(second + 1);
        cells[7] = YesNo(IsBlockLocked(p, BlockKind::Analog, block));
        cells[8] = CommentOf(doc, BlockKind::Analog, block);
        break;
    }
    case ParamTab::TimeSwitches: {
        ClockSetting s = ClockSettingOf(p, block);
        cells[1] = WeekdayText(s.fromDay, ctx);
        cells[2] = WeekdayText(s.toDay, ctx);
        cells[3] = TwoDigitText(s.onHour) + " : " + TwoDigitText(s.onMinute);
        cells[4] = TwoDigitText(s.offHour) + " : " + TwoDigitText(s.offMinute);
        cells[6] = YesNo(IsBlockLocked(p, BlockKind::Clock, block));
        cells[7] = CommentOf(doc, BlockKind::Clock, block);
        break;
    }
    case ParamTab::Compare: {
        // Counter numbers are shown 1-based: 0 becomes "C1".
        cells[1] = "C" + std::to_string(CompareFirstCounter(p, block) + 1);
        cells[2] = std::string(OperatorText(CompareOperator(p, block)));
        cells[3] = CompareUsesConstant(p, block) ? "Abs.Value" : "C" + std::to_string(CompareSecondCounter(p, block) + 1);
        cells[7] = IsBlockLocked(p, BlockKind::Compare, block) ? "YES" : "NO";
        cells[8] = CommentOf(doc, BlockKind::Compare, block);
        break;
    }
    }
    return cells;
}

}  // namespace

// A tab value outside the five falls back to timers.
BlockKind ParamTabKind(ParamTab tab) {
    switch (tab) {
    case ParamTab::Timers: return BlockKind::Timer;
    case ParamTab::Counters: return BlockKind::Counter;
    case ParamTab::Analog: return BlockKind::Analog;
    case ParamTab::TimeSwitches: return BlockKind::Clock;
    case ParamTab::Compare: return BlockKind::Compare;
    }
    return BlockKind::Timer;
}

// A tab value outside the five gives an empty column list.
std::span<const ParamColumn> ParamColumns(ParamTab tab) {
    switch (tab) {
    case ParamTab::Timers: return kTimerColumns;
    case ParamTab::Counters: return kCounterColumns;
    case ParamTab::Analog: return kAnalogColumns;
    case ParamTab::TimeSwitches: return kClockColumns;
    case ParamTab::Compare: return kCompareColumns;
    }
    return {};
}

std::string ParamRowLabel(ParamTab tab, int block) {
    static constexpr const char* kPrefix[] = {"T ", "C ", "A ", "RTC ", "P "};
    // The prefix table is indexed by the tab's underlying value, so it must list prefixes in the
    // ParamTab enum's order. Timers block 0 gives "T 1"; time switch block 2 gives "RTC 3".
    return kPrefix[static_cast<int>(tab)] + std::to_string(block + 1);
}

std::optional<int> ParamBlockOfLabel(ParamTab tab, const std::string& label) {
    // Skips the four characters of "RTC " for time switches and the one prefix letter otherwise.
    // The skipped characters are not compared.
    std::size_t skip = tab == ParamTab::TimeSwitches ? 4 : 1;
    if (label.size() <= skip) return std::nullopt;
    int n = 0;
    bool digits = false;
    for (std::size_t i = skip; i < label.size(); ++i) {
        char ch = label[i];
        // Spaces are allowed only before the first digit; a space after a digit fails.
        if (ch == ' ' && !digits) continue;
        // The check on n stops the loop before n can grow large enough to overflow.
        if (ch < '0' || ch > '9' || n > 1000) return std::nullopt;
        n = n * 10 + (ch - '0');
        digits = true;
    }
    // Accepts 1..BlockCount and returns the 0-based index: "T 12" gives 11 when timers have at
    // least 12 blocks.
    if (!digits || n < 1 || n > BlockCount(ParamTabKind(tab))) return std::nullopt;
    return n - 1;
}

std::vector<ParamRow> BuildParamRows(ParamTab tab, const ProgramModel& doc, const ParamTextContext& ctx) {
    const BlockParams& p = doc.Ladder.Blocks;
    BlockKind kind = ParamTabKind(tab);
    std::vector<ParamRow> rows;
    for (int b = 0; b < BlockCount(kind); ++b) {
        // Only used blocks get a row, and time switches also need at least one weekday set.
        if (!IsBlockUsed(p, kind, b)) continue;
        if (tab == ParamTab::TimeSwitches) {
            ClockSetting s = ClockSettingOf(p, b);
            if (s.fromDay == 0 && s.toDay == 0) continue;
        }
        rows.push_back({b, StaticCells(tab, b, doc, ctx)});
    }
    return rows;
}

LiveCells ParamLiveCells(ParamTab tab, int b, const ProgramModel& doc, const ParamLiveInputs& live,
                         const ParamTextContext& ctx) {
    const BlockParams& p = doc.Ladder.Blocks;
    LiveCells cells;
    switch (tab) {
    case ParamTab::Timers: {
        int mode = TimerMode(p, b);
        cells.emplace_back(4, TimerPresetText(TimerPreset(p, b, 1), TimerUnitNibble(p, b, 1), ctx.decimalSeparator));
        cells.emplace_back(5, TimerModeHasTwoPresets(mode) ? TimerPresetText(TimerPreset(p, b, 2),
                                                                              TimerUnitNibble(p, b, 2), ctx.decimalSeparator)
                                                           : "--");
        int phase = At(live.TimerPhase, b);
        // A phase of 1 or less formats the elapsed time in preset 1's unit, any higher phase in
        // preset 2's unit.
        int unit = TimerUnitNibble(p, b, phase <= 1 ? 1 : 2);
        cells.emplace_back(6, TimerElapsedText(At(live.TimerElapsed, b), unit, ctx.decimalSeparator));
        cells.emplace_back(7, OutputText(live, kTimerOutputBase + b));
        // Columns 1 and 2 show Y or N from the TT and RT coil entries, only when the entry names a
        // rung.
        AddCoilCell(cells, 1, live, At(live.TT, b), "Y", "N");
        AddCoilCell(cells, 2, live, At(live.RT, b), "Y", "N");
        break;
    }
    case ParamTab::Counters: {
        std::string preset;
        for (int f = 1; f <= 5; ++f) preset += Digit(BlockField(p, BlockKind::Counter, b, f));
        cells.emplace_back(4, preset);
        cells.emplace_back(5, CounterValueText(At(live.CounterValue, b)));
        cells.emplace_back(6, OutputText(live, kCounterOutputBase + b));
        AddCoilCell(cells, 1, live, At(live.CC, b), "Y", "N");
        AddCoilCell(cells, 2, live, At(live.RC, b), "Y", "N");
        // Column 3 shows D or U from the DC coil entry.
        AddCoilCell(cells, 3, live, At(live.DC, b), "D", "U");
        break;
    }
    case ParamTab::Analog: {
        int first = AnalogFirstInput(p, b);
        int second = AnalogSecondInput(p, b);
        cells.emplace_back(1, "V" + std::to_string(first + 1));
        cells.emplace_back(2, std::string(OperatorText(AnalogOperator(p, b))));
        cells.emplace_back(3, second >= kAnalogReferenceOperand ? "Vref" : "V" + std::to_string(second + 1));
        cells.emplace_back(4, ZeroPadded(At(live.AnalogInputValue, first), 4));
        // A second operand of 8 or above compares against the stored reference count instead of a
        // live input.
        int f2 = second >= kAnalogReferenceOperand ? AnalogReference(p, b) : At(live.AnalogInputValue, second);
        cells.emplace_back(5, ZeroPadded(f2, 4));
        cells.emplace_back(6, OutputText(live, kAnalogOutputBase + b));
        break;
    }
    case ParamTab::TimeSwitches:
        // The time switch tab refreshes only its output column.
        cells.emplace_back(5, OutputText(live, kClockOutputBase + b));
        break;
    case ParamTab::Compare: {
        int first = CompareFirstCounter(p, b);
        bool constant = CompareUsesConstant(p, b);
        int second = CompareSecondCounter(p, b);
        cells.emplace_back(1, "C" + std::to_string(first + 1));
        cells.emplace_back(2, std::string(OperatorText(CompareOperator(p, b))));
        cells.emplace_back(3, constant ? "Abs.Value" : "C" + std::to_string(second + 1));
        cells.emplace_back(4, CounterValueText(At(live.CounterValue, first)));
        // The second value is the stored constant or the second counter's live count, depending on
        // the constant bit.
        cells.emplace_back(5, CounterValueText(constant ? CompareConstant(p, b) : At(live.CounterValue, second)));
        cells.emplace_back(6, OutputText(live, kCompareOutputBase + b));
        break;
    }
    }
    return cells;
}

// Digits 1,2,3,4 give "123,4 s" in unit 0 with ',' as separator, "12:34 m:s" in unit 1, and "12:34
// h:m" for any other unit.
std::string TimerPresetText(const PresetDigits& digits, int unit, char sep) {
    const auto& d = digits.d;
    switch (unit) {
    case 0: return Digit(d[0]) + Digit(d[1]) + Digit(d[2]) + sep + Digit(d[3]) + " s";
    case 1: return Digit(d[0]) + Digit(d[1]) + ":" + Digit(d[2]) + Digit(d[3]) + " m:s";
    default: return Digit(d[0]) + Digit(d[1]) + ":" + Digit(d[2]) + Digit(d[3]) + " h:m";
    }
}

std::string TimerElapsedText(double seconds, int unit, char sep) {
    // Unit 0 uses only the first text of the pair ElementTexts returns.
    if (unit == 0) return ElapsedTexts(seconds, 0, sep).first + " s";
    // A unit above 2 (a damaged file) reads as hours, as the preset texts do.
    const auto [first, second] = ElapsedTexts(seconds, unit == 1 ? 1 : 2, sep);
    // The pair is joined as first:second with the unit suffix.
    return first + ":" + second + (unit == 1 ? " m:s" : " h:m");
}

}  // namespace taleron
