// Element numbering of the compiled network and the used marks of the blocks.
// Every contact of the ladder grid is named in the network (and in the PC
// simulation's operand states) by its DevId: a fixed index per family, element
// and contact sense. The used marks say which function blocks and soft text
// messages the ladder program refers to; the simulation, the Parameters window,
// the reports and the soft text dialogs read them.
#pragma once

#include <array>
#include <cstdint>

#include "document/ProgramModel.h"

namespace taleron {

using LadderCellArray = std::array<int16_t, kLadderCellCount>;

// DevId of a plain wire through a contact slot: an operand that is always on.
inline constexpr int16_t kWireDevId = 255;
// Size of the operand space that DevIds index (0..500).
inline constexpr int kOperandCount = 501;
// A damaged element number gives a DevId outside the operand space; whoever
// indexes operand states by a DevId tests it with this first.
inline bool IsOperandIndex(int devId) { return devId >= 0 && devId < kOperandCount; }

// A link cell holds 128 plus its direction bits (left 1, up 2, right 4,
// down 8). Any other value is damaged data: no edit, upload or older file
// produces it, and its stray bits would make the editor show another link
// than the one the compiler reads.
inline bool IsLinkCode(int value) { return value >= kEmptyCell && value <= kEmptyCell + 15; }

// A coil kind cell holds 128 (no coil) or one of the coil kinds the element
// menus place; any other value is damaged data.
inline bool IsCoilKindCode(int value) {
    return value == kEmptyCell || value == kCoilNormal || value == kCoilPulse || value == kCoilSet ||
           value == kCoilReset || value == kCoilTrigger || value == kCoilCount || value == kCoilDirection;
}

// 0-based element index of an element number: number - 210, or number - 49 for
// numbers of 209 and below (the older numbering, whose first element is 49).
inline int ElementIndexOfNumber(int number) { return number >= 210 ? number - 210 : number - 49; }

// The element index as the 16-bit numbering computes it. A number below
// -32719 has no 16-bit index: that is an overflow, thrown as
// std::overflow_error("Overflow") for the caller's run-time failure path.
int16_t CheckedElementIndex(int number);

// DevId base of the normally-open and normally-closed contact of a code;
// -1 when the code names no contact family.
int DevIdBaseOfCode(int code);

// DevId of the contact slot whose element-code cell is cellIndex: the family's
// base for the code plus the element index of the number in the next cell;
// 255 for a wire, 0 for any other code and for a cell index outside 0..2998.
// A damaged number whose index or DevId does not fit in 16 bits throws
// std::overflow_error("Overflow"): it names no operand at all, and reading it
// as another element (the sum cut to 16 bits) would compile a different program.
int16_t DeviceIdOfCell(const LadderCellArray& cells, int cellIndex);
int16_t DeviceIdOfCell(int cellIndex);  // on the program document

// Recomputes bit 0 (used) of the flags of every timer, counter, time switch,
// analog comparator and compare block, and every SoftTextUsed entry, from the
// ladder grid. Other flag bits stay as they are. A cell whose element index
// lies outside its family's table (damaged data, which the program check
// reports) marks nothing; the cells after it are marked as usual.
void MarkUsedBlocks(LadderProgram& program);
void MarkUsedBlocks();  // on the program document

}  // namespace taleron
