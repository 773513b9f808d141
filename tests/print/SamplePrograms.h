// Programs that use every kind of block and comment, for the report tests.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "document/ProgramModel.h"

namespace taleron::testing::samples {

inline void Contact(ProgramModel& d, int line, int slot, int code, int n) {
    d.Cell(line, slot * 3) = static_cast<int16_t>(code);
    d.Cell(line, slot * 3 + 1) = static_cast<int16_t>(209 + n);
    d.Cell(line, slot * 3 + 2) = 128 | 1 | 4;
}
inline void Coil(ProgramModel& d, int line, int kind, int code, int n) {
    d.Cell(line, 9) = static_cast<int16_t>(kind);
    d.Cell(line, 10) = static_cast<int16_t>(code);
    d.Cell(line, 11) = static_cast<int16_t>(209 + n);
}
template <std::size_t N>
inline void Set(std::array<uint8_t, N>& block, std::initializer_list<int> fields) {
    std::size_t i = 1;
    for (int f : fields) block[i++] = static_cast<uint8_t>(f);
}

// Every kind of block in use, with parameters that show each line layout.
inline ProgramModel BlockProgram() {
    ProgramModel d;
    d.Ladder.LadderCells.fill(kEmptyCell);
    Contact(d, 0, 0, kTimeSwitchOpenCode, 1);
    Contact(d, 0, 1, kTimeSwitchClosedCode, 2);
    Contact(d, 0, 2, 'T', 1);
    Coil(d, 0, kCoilNormal, 'X', 1);
    Contact(d, 1, 0, 'T' + 26, 2);
    Contact(d, 1, 1, 'T', 4);
    Contact(d, 1, 2, 'T', 5);
    Contact(d, 2, 0, 'A', 1);
    Contact(d, 2, 1, 'P', 1);
    Contact(d, 2, 2, 'P', 2);
    auto& b = d.Ladder.Blocks;
    Set(b.ClockParams[0], {1, 5, 8, 30, 17, 5});
    Set(b.TimerParams[0], {0x00, 0, 0, 0, 5, 0});
    Set(b.TimerParams[1], {0x01, 1, 1, 2, 3, 4});
    Set(b.TimerParams[3], {0x10, 3, 0, 1, 2, 3, 0, 5, 0, 0});
    Set(b.TimerParams[4], {0x22, 4, 0, 1, 3, 0, 9, 9, 9, 9});
    Set(b.CounterParams[15], {0, 0, 1, 2, 3});
    Set(b.AnalogParams[0], {2, 0, 0x84, 0});
    b.CompareParams[0][0] = 0x80;
    b.CompareParams[0][6] = 0x0F;  // C16 against C1
    b.CompareParams[1][0] = 0x08 | 0x50;
    Set(b.CompareParams[1], {0, 1, 0, 0, 0, 0});
    auto& msg = d.Ladder.SoftText[0];
    msg.fill(32);
    const uint8_t text[36] = {'A', 'B', 96, 7, 1, 0, 0, 0, 0, 0, 'Y', 'Z',
                              96,  2,   3,  1, 0, 96, 1, 4, 0, 0, '!', 32,
                              32,  32,  32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    std::copy(std::begin(text), std::end(text), msg.begin());
    // Parameters of blocks the ladder does not use are never printed.
    Set(b.TimerParams[9], {0, 2, 1, 1, 1, 1});
    return d;
}

inline ProgramModel CommentProgram() {
    ProgramModel d;
    d.Ladder.LadderCells.fill(kEmptyCell);
    Contact(d, 0, 0, 'M', 7);
    Contact(d, 0, 1, 'I' + 26, 2);  // negated input
    Contact(d, 0, 2, 'J', 1);       // extension A, not configured
    Coil(d, 0, kCoilNormal, 'X', 3);
    Contact(d, 1, 0, 'Q' + 26, 2);  // output used only as a contact
    Contact(d, 1, 1, 'T', 3);       // timer used only as a contact
    Contact(d, 1, 2, 'P', 1);
    Coil(d, 1, kCoilSet, 'M', 64);
    Contact(d, 2, 0, 'Z', 2);
    Contact(d, 2, 1, kTimeSwitchOpenCode, 1);
    Contact(d, 11, 0, 'A', 2);
    d.Ladder.Blocks.CompareParams[0][6] = 0x54;  // compares C5 with C6
    auto& c = d.Comments;
    c.AuxRelayComments[6] = "Pump run";
    c.BaseInputComments[1] = "Start";
    c.TimerComments[2] = "Delay";
    c.TimerComments[3] = "Not in the ladder";
    c.CounterComments[4] = "Batches";
    c.ZKeyComments[1] = "Manual";
    d.LineComments[11] = std::string(60 - 16, 'c');  // line 12: 60 characters of line text
    return d;
}

}  // namespace taleron::testing::samples
