// The rows of the Parameters window: which blocks each of its five tabs
// lists, the texts of their parameter columns, and the live columns (coil
// lines, current values, outputs) read from the values the running simulation
// passes in. The window only puts these texts into its grids.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "blocks/BlockParams.h"
#include "document/ProgramModel.h"

namespace taleron {

enum class ParamTab : uint8_t { Timers, Counters, Analog, TimeSwitches, Compare };
inline constexpr int kParamTabCount = 5;

// The block kind a tab lists.
BlockKind ParamTabKind(ParamTab tab);

// A column of a tab: its header text id (0: the label column, no header), the
// English header text and the blanks added to it for the column's width.
struct ParamColumn {
    int headerId;
    const char* english;
    int blanks;
    const char* widest = nullptr;  // a fixed text of the column wider than its header with its blanks
};
std::span<const ParamColumn> ParamColumns(ParamTab tab);

// What the texts take from the system: the decimal separator of seconds and
// the abbreviated weekday names (1 Monday .. 7 Sunday).
struct ParamTextContext {
    char decimalSeparator = '.';
    std::function<std::string(int day)> shortDayName;
};

// One row: the block it shows (0-based) and the text of every column; the
// live columns are empty until the first refresh.
struct ParamRow {
    int block = 0;
    std::vector<std::string> cells;
};

// The rows of a tab in ascending block number: every used block; time
// switches only when their From or To weekday is set. Reads the used bits as
// they stand (run MarkUsedBlocks first).
std::vector<ParamRow> BuildParamRows(ParamTab tab, const ProgramModel& doc, const ParamTextContext& ctx);

// What the live columns read of a running simulation, which provides them:
// the operand states by DevId, the results of the scan's OR3 groups, the
// timers' phases and elapsed seconds, the counters' values, the analog inputs
// V1..V8, and the coil maps that give the group driving each block's trigger
// and reset (timers) or count, reset and direction (counters) coils, 255 when
// the program has no such coil.
struct ParamLiveInputs {
    std::span<const uint8_t> OperandState, RungState, TimerPhase;
    std::span<const double> TimerElapsed;
    std::span<const float> CounterValue;
    std::span<const int16_t> AnalogInputValue;
    std::span<const int16_t> TT, RT, CC, RC, DC;
};

// The live cells of one block in the order they are written: (column, text).
// A coil cell whose coil the program does not have is not in the list. An
// index outside the live values throws std::out_of_range.
using LiveCells = std::vector<std::pair<int, std::string>>;
LiveCells ParamLiveCells(ParamTab tab, int block, const ProgramModel& doc, const ParamLiveInputs& live,
                         const ParamTextContext& ctx);

// ---- Texts ------------------------------------------------------------------

// "T " & n and its siblings, n counted from 1; and the block back from a label
// (empty when the label is not one of the tab's).
std::string ParamRowLabel(ParamTab tab, int block);
std::optional<int> ParamBlockOfLabel(ParamTab tab, const std::string& label);

// A preset of four digits in its unit: "012.5 s", "01:30 m:s", "02:15 h:m".
std::string TimerPresetText(const PresetDigits& digits, int unit, char decimalSeparator);
// An elapsed time in a unit: "012.3 s", "01:15 m:s", "00:59 h:m". Minutes and
// seconds both come from the whole seconds elapsed.
std::string TimerElapsedText(double seconds, int unit, char decimalSeparator);

}  // namespace taleron
