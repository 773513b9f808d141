// A small ladder program with contacts of several families (normally open and
// closed), wires, horizontal and vertical links, every coil kind and comments.
#pragma once

#include "document/ProgramModel.h"

namespace taleron::testing {

// A slot's three cells start at slot * 3 and hold the code, the number and the link; the number is
// 209 + n (n = 1 gives 210), or the code again when n is negative.
inline void SetContact(ProgramModel& d, int line, int slot, int code, int n, int link) {
    d.Cell(line, slot * 3) = static_cast<int16_t>(code);
    d.Cell(line, slot * 3 + 1) = static_cast<int16_t>(n < 0 ? code : 209 + n);
    d.Cell(line, slot * 3 + 2) = static_cast<int16_t>(link);
}
// A wire is code 133 in both of its first two cells.
inline void SetWire(ProgramModel& d, int line, int slot, int link) { SetContact(d, line, slot, 133, -1, link); }
// The coil sits in cells 9 to 11 of its line and is numbered the way contacts are.
inline void SetCoil(ProgramModel& d, int line, int kind, int code, int n) {
    d.Cell(line, 9) = static_cast<int16_t>(kind);
    d.Cell(line, 10) = static_cast<int16_t>(code);
    d.Cell(line, 11) = static_cast<int16_t>(209 + n);
}

inline void FillSampleProgram(ProgramModel& d) {
    // Every cell starts empty, so lines and slots not set below stay empty.
    d.Ladder.LadderCells.fill(kEmptyCell);
    // 133 is the connection base 128 with bits 1 and 4, the left and right links that carry the
    // rung through the cell; below, 8 joins down and 2 joins up.
    constexpr int through = 128 | 1 | 4;
    SetContact(d, 0, 0, 'I', 1, through);
    // 'I' + 26 is a second family of the same letter.
    SetContact(d, 0, 1, 'I' + 26, 2, through);
    SetContact(d, 0, 2, 'M', 1, through);
    SetCoil(d, 0, kCoilNormal, 'Q', 1);

    SetContact(d, 1, 0, 'T', 1, through | 8);  // joined to the branch below
    SetWire(d, 1, 1, through);
    SetContact(d, 1, 2, kTimeSwitchOpenCode, 1, through);
    SetCoil(d, 1, kCoilPulse, 'M', 2);
    SetContact(d, 2, 0, 'C', 1, 128 | 1 | 2);  // a parallel branch joined up to line 1

    SetContact(d, 3, 0, 'A', 1, through);
    SetContact(d, 3, 1, 'P', 1, through);
    SetContact(d, 3, 2, 'Z' + 26, 1, through);
    SetCoil(d, 3, kCoilSet, 'M', 3);

    // Lines of one contact, wired through to their coil.
    auto rung = [&](int line, int code, int n, int kind, int coilCode, int coilN) {
        SetContact(d, line, 0, code, n, through);
        SetWire(d, line, 1, through);
        SetWire(d, line, 2, through);
        SetCoil(d, line, kind, coilCode, coilN);
    };
    rung(4, 'X', 1, kCoilReset, 'M', 3);
    rung(5, 'I', 3, kCoilTrigger, 'T', 1);
    rung(6, 'I', 4, kCoilCount, 'C', 1);
    rung(7, 'I', 5, kCoilDirection, 'C', 1);
    // A closed time switch 2, stored with number 211.
    rung(8, kTimeSwitchClosedCode, 2, kCoilNormal, 'X', 1);

    d.Comments.BaseInputComments[0] = "Start";
    d.Comments.BaseInputComments[1] = "Stop";
    d.Comments.BaseOutputComments[0] = "Motor";
    d.Comments.TimerComments[0] = "Delay";
    d.Comments.CounterComments[0] = "Parts";
    d.Comments.AuxRelayComments[2] = "Latch";
    d.Comments.ClockComments[0] = "Mornings";
    d.LineComments[0] = "Motor start";
    // The \r\n splits this line comment into two rows.
    d.LineComments[1] = "Pulse\r\nsecond row";
}

}  // namespace taleron::testing
