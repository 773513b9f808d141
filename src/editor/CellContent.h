// What a contact or coil cell shows, worked out from the grid: which symbol
// routine draws it, the element label's text and where it goes, the coil
// picture, and the element comment under the cell. The window's painters turn
// this into pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "document/ProgramModel.h"
#include "editor/EditorState.h"

namespace taleron {

using LadderGrid = std::array<int16_t, kLadderCellCount>;

enum class CellSymbol {
    Empty,         // dotted guide line, black
    Wire,          // solid wire
    LabelledWire,  // wire broken under a centred label (device style)
    PlcNO, PlcNC, ElecNO, ElecNC,
    LabelOnly,     // a code of no known contact: no symbol, only the label
    Coil,          // wire with the coil circle
};

enum class LabelPlace { Hidden, Centred, TopLeft, CoilBlock };

struct ContactContent {
    CellSymbol symbol = CellSymbol::Empty;
    LabelPlace label = LabelPlace::Hidden;
    std::string text;  // UTF-8
};
ContactContent ContactCellContent(const LadderGrid& cells, int firstVisibleLine, int contact,
                                  SymbolStyle style);

struct CoilContent {
    CellSymbol symbol = CellSymbol::Empty;
    LabelPlace label = LabelPlace::Hidden;  // CoilBlock (device) or TopLeft (the others)
    std::string text;
    int coilKind = kEmptyCell;  // picks the coil picture; 128 shows none
};
CoilContent CoilCellContent(const LadderGrid& cells, int firstVisibleLine, int row, SymbolStyle style);

// The one-character prefix of a label as text: the code for codes below 91,
// code + 6 for 91..116 (the lower-case letter of a negated contact), Ø / ø for
// the time switch. A code that is no character (from a damaged file) shows "?".
std::string ContactLabelChar(int code);
// Coils are never negated: the code itself.
std::string CoilLabelChar(int code);
// Label: the character followed by number - 209 in plain decimal.
std::string ElementLabelText(int code, int number);
std::string CoilLabelText(int code, int number);

// The comment caption under a contact slot or a coil. The index is number -
// 210, or number - 49 for the old numbering (numbers up to 209). Empty slots,
// unknown codes and indexes outside the family give an empty caption.
std::string ContactCommentCaption(const ElementComments& comments, int code, int number);
std::string CoilCommentCaption(const ElementComments& comments, int code, int number);

// The caption of a line-number button: the 1-based line, at least two digits.
std::string LineNumberCaption(int line0);

}  // namespace taleron
