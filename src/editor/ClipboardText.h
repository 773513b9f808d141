// The clipboard text of a cut or copied element slot or ladder line: the raw
// cell values, each labelled with its offset, after a fixed marker. Pasting
// parses such a text back; every value is checked for the role of the cell it
// would go into, and the paste writes all of its cells or none. Cut, Copy and
// Paste of the selection build on these; the Edit menu's commands add the
// system clipboard and the repaint (editor/ui/ClipboardCommands).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

using LadderGrid = std::array<int16_t, kLadderCellCount>;

inline constexpr const char* kClipMarker = " ZorbelCutCopyPaste: ";

// The text of the 12 cells of the line that starts at lineStart.
std::string LineToClipText(const LadderGrid& cells, int lineStart);
// The text of the slot whose code cell is pos; kind 0 contact, 2 coil.
std::string ElementToClipText(const LadderGrid& cells, int pos, int kind);

// Empties what a cut takes away: the slot's code and number (and a coil's kind).
void CutElementCells(LadderGrid& cells, int pos, int kind);

enum class PasteOutcome {
    Ignored,  // not a text of this form (or of this slot kind): nothing changes, no redraw
    Written,  // the cells were written (possibly none): redraw and check
    Failed,   // a damaged text: nothing was written; failure holds the message
};

struct PasteResult {
    PasteOutcome outcome = PasteOutcome::Ignored;
    std::string failure;
};

// Parses text and writes it at pos: the line form at a line's first cell,
// the element form at the selected slot's code cell (kind 0 contact, 2 coil).
PasteResult PasteClipText(LadderGrid& cells, const std::string& text, bool elementForm, int pos, int kind);

// Cut (cut true) or Copy of the program's selection: the selected element
// (line false) or the highlighted line that starts at lineStart (line true;
// nothing when lineStart is negative). A cut records its undo step first and
// takes what it copied away: a cut line is deleted, the lines below move up.
struct CutCopyResult {
    std::string text;      // for the clipboard; empty when nothing was taken
    bool removed = false;  // a cut changed the grid
};
CutCopyResult CutCopySelection(bool cut, bool line, int lineStart);

// Paste of a clipboard text at the program's selection: the selected element
// (line false) or the highlighted line that starts at lineStart (line true;
// nothing when lineStart is negative), with its undo step recorded first.
PasteResult PasteAtSelection(const std::string& text, bool line, int lineStart);

}  // namespace taleron
