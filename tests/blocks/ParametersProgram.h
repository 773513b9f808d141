// A program that uses every block kind, for the Parameters window's tests:
// timers T1 (mode B) and T3 (mode E, two presets in two units), counter C2
// (locked, retentive, set point 150), analog comparator A1 (fresh: V1 > Vref
// 128), time switches RTC1 (Monday only, 08:30-17:05) and RTC2 (no weekday),
// and compare block P1 (fresh). The used bits are left to MarkUsedBlocks.
#pragma once

#include "blocks/BlockParams.h"
#include "document/ProgramModel.h"

namespace taleron::testing {

inline void PutContact(ProgramModel& d, int line, int slot, int code, int n) {
    d.Cell(line, slot * 3) = static_cast<int16_t>(code);
    d.Cell(line, slot * 3 + 1) = static_cast<int16_t>(209 + n);
    d.Cell(line, slot * 3 + 2) = 128 | 1 | 4;
}

inline void FillEveryBlockProgram(ProgramModel& d) {
    d.Ladder.LadderCells.fill(kEmptyCell);
    ResetAllBlocks(d.Ladder.Blocks);
    PutContact(d, 0, 0, 'T', 1);
    PutContact(d, 0, 1, 'T' + 26, 3);
    PutContact(d, 1, 0, 'C', 2);
    PutContact(d, 1, 1, 'A', 1);
    PutContact(d, 2, 0, kTimeSwitchOpenCode, 1);
    PutContact(d, 2, 1, kTimeSwitchClosedCode, 2);
    PutContact(d, 3, 0, 'P', 1);

    BlockParams& p = d.Ladder.Blocks;
    SetTimerMode(p, 0, 1);  // B: one preset
    SetTimerPreset(p, 0, 1, {{0, 1, 2, 5}});
    SetTimerPreset(p, 0, 2, {{9, 9, 9, 9}});
    SetTimerMode(p, 2, 4);  // E: ON time in seconds, OFF time in MM:SS
    SetTimerUnits(p, 2, TimeUnit::Seconds, TimeUnit::MinSec, true);
    SetTimerPreset(p, 2, 1, {{0, 0, 0, 5}});
    SetTimerPreset(p, 2, 2, {{0, 1, 0, 0}});
    SetBlockLocked(p, BlockKind::Timer, 2, true);

    SetCounterSetPoint(p, 1, 150);
    SetCounterRetentive(p, 1, true);
    SetBlockLocked(p, BlockKind::Counter, 1, true);

    SetClockSetting(p, 0, {1, 0, 8, 30, 17, 5});

    d.Comments.TimerComments[2] = "Pump delay";
    d.Comments.CounterComments[1] = "Bottles";
    d.Comments.ClockComments[0] = "Shift";
    d.Comments.CompareComments[0] = "Batch full";
}

}  // namespace taleron::testing
