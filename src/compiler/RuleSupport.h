// Small helpers shared by the rule procedures of the program check: reading
// cells by 0-based line and slot, composing rows, and picking the English or
// Portuguese text of a message.
#pragma once

#include <cstdint>
#include <string>

#include "base/Language.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "compiler/ProgramChecks.h"

namespace taleron::rules {

// Texts of the damaged-data rows (string table ids). Damaged data is a value
// no edit produces, from a damaged or hand-edited file: a row names it so the
// compile gate stays shut until it is mended. A new kind of damaged data gets
// its text id here and its row through RuleContext::Damaged.
inline constexpr int kDamagedElementNumberText = 4330;
inline constexpr int kDamagedLinkText = 4331;
inline constexpr int kDamagedProgramText = 4332;  // a run that could not be completed
inline constexpr int kDamagedElementCodeText = 4333;  // a code of no element family
inline constexpr int kDamagedCoilKindText = 4334;     // a coil kind that is no kind
inline constexpr int kDamagedCoilPairingText = 4335;  // a coil kind the element takes no coil of
inline constexpr int kDamagedModelText = 4336;        // a model outside the four
inline constexpr int kDamagedModuleText = 4337;       // a module flag other than 0 and 1; its letter follows
// Block parameters no dialog writes; the block's number follows the text.
inline constexpr int kDamagedTimerText = 4360;
inline constexpr int kDamagedClockDayText = 4361;  // a weekday beyond Sunday
inline constexpr int kDamagedCounterText = 4362;
inline constexpr int kDamagedClockTimeText = 4363;  // an hour above 23 or a minute above 59
inline constexpr int kDamagedAnalogText = 4364;
inline constexpr int kDamagedCompareText = 4365;
// A control character outside the fields of a message; its number follows.
inline constexpr int kDamagedTextText = 4366;

struct RuleContext {
    const ProgramModel& doc;
    ProgramErrorList& list;
    const bool portuguese = Language().LanguageOffset == 900;

    int16_t Cell(int line, int offset) const { return doc.Ladder.LadderCells[line * kCellsPerLine + offset]; }
    int16_t Code(int line, int slot) const { return Cell(line, slot * 3); }
    int16_t Number(int line, int slot) const { return Cell(line, slot * 3 + 1); }
    int16_t Link(int line, int slot) const { return Cell(line, slot * 3 + 2); }
    int16_t CoilKind(int line) const { return Cell(line, kCoilKindOffset); }
    int16_t CoilCode(int line) const { return Cell(line, kCoilCodeOffset); }
    int16_t CoilNumber(int line) const { return Cell(line, kCoilNumberOffset); }

    const char* Pick(const char* english, const char* portuguese_) const {
        return portuguese ? portuguese_ : english;
    }

    // A row at a 0-based line and the location kind's column (1-based slot).
    void At(int line, int16_t kind, int column, std::string text) {
        PendingError& p = list.Pending;
        p.ErrLine = static_cast<int16_t>(line + 1);
        p.ErrLocationKind = kind;
        p.ErrColumn = static_cast<int16_t>(column);
        p.ErrText = std::move(text);
        AddErrorRow(list, true);
    }
    // A row with the line shown and no location.
    void AtLine(int line, std::string text) {
        PendingError& p = list.Pending;
        p.ErrLine = static_cast<int16_t>(line + 1);
        p.ErrLocationKind = kLocationNone;
        p.ErrText = std::move(text);
        AddErrorRow(list, true);
    }
    // A row that names no cell.
    void Nowhere(std::string text) {
        PendingError& p = list.Pending;
        p.ErrLine = 0;
        p.ErrLocationKind = kLocationNone;
        p.ErrText = std::move(text);
        AddErrorRow(list, true);
    }
    // A damaged-data row at a 0-based line and location (kLocationNone: no
    // cell), in the language of the moment; detail follows the text.
    void Damaged(int textId, int line = -1, int16_t kind = kLocationNone, int column = 0,
                 const std::string& detail = std::string()) {
        if (line < 0) Nowhere(ResText(textId) + detail);
        else At(line, kind, column, ResText(textId) + detail);
    }
};

// A damaged-data row (the text and the block's number from 1) for every used
// block of a kind whose fields first..last hold a value no dialog writes.
void DamagedBlockRows(RuleContext& r, BlockKind kind, int textId, int first, int last);

// Element index of an element number cell as the block rules read it: from
// 210 in the current numbering, from 49 in the older one.
inline int BlockIndexOfNumber(int number) { return number >= 210 ? number - 210 : number - 49; }

// The block index of a number, or the end of the run when it names no block
// of a table with `count` entries.
inline int CheckedBlockIndex(int number, int count) {
    int index = BlockIndexOfNumber(number);
    if (index < 0 || index >= count) throw DamagedProgramData{};
    return index;
}

// A normally-open or normally-closed contact of the family with this letter code.
inline bool IsContactOf(int code, int16_t letter) { return code == letter || code == letter + kClosedCodeShift; }

inline std::string Num(int n) { return std::to_string(n); }

}  // namespace taleron::rules
