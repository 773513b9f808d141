/*
 * Edits the ladder grid's cells directly: a line holds three contact slots (code and number at
 * offsets 0, 3 and 6, each followed by a link cell), then the coil kind, code and number.
 * Placement writes the element and lays wires and link bits leftward through empty slots until an
 * occupied slot or an up link stops it. Deletions and line moves release element data through
 * ClearElementData before overwriting cells. The selection operations read the editor's selection
 * and wrap these edits in a run-mode test, an undo step and a repaint.
 */
#include "editor/GridEdits.h"

#include "base/Messages.h"
#include "base/StringTable.h"
#include "document/EditorView.h"
#include "editor/EditorState.h"
#include "editor/ElementData.h"
#include "editor/UndoRedo.h"

namespace taleron {
namespace {

// A slot spans a code cell and the number cell after it, so both must lie inside the grid.
bool ValidPos(int pos) { return pos >= 0 && pos + 1 < kLadderCellCount; }

// A link cell passed by the wiring walk: the right half-line always, the left
// one unless the cell carries an up link. Returns true when it had the up link.
bool WireLink(int16_t& link) {
    if (link & kLinkUp) {
        link |= kLinkRight;
        return true;
    }
    link |= kLinkRight | kLinkLeft;
    return false;
}

void MakeWire(int16_t& code, int16_t& number) {
    code = kWireCell;
    number = kWireCell;
}

// The slot is about to be overwritten: its element's data goes unless the
// same element (either polarity) is placed again.
void ReleaseReplaced(ProgramModel& doc, int pos, int code, int number) {
    const int oldCode = doc.Ladder.LadderCells[pos];
    const int oldNumber = doc.Ladder.LadderCells[pos + 1];
    if (oldNumber == number) {
        auto oldFamily = FamilyOfCode(oldCode);
        if (oldCode == code || (oldFamily && oldFamily == FamilyOfCode(code))) return;
    }
    ClearElementData(doc, pos);
}

}  // namespace

PlaceResult PlaceContact(ProgramModel& doc, int i, int code, int number) {
    PlaceResult result;
    // Contacts go only to code cells at columns 0, 3 and 6; the code 'X' is refused as a contact.
    if (code == 'X' || !ValidPos(i) || i % kCellsPerLine > 6 || i % 3 != 0) return result;
    auto& c = doc.Ladder.LadderCells;
    ReleaseReplaced(doc, i, code, number);
    c[i] = static_cast<int16_t>(code);
    c[i + 1] = static_cast<int16_t>(number);
    // The link cell right of the contact gets its left half-line, joining the contact to whatever
    // lies to its right.
    c[i + 2] |= kLinkLeft;
    const int column = i % kCellsPerLine;
    if (column == 3) {
        WireLink(c[i - 1]);
    } else if (column == 6) {
        // At column 6 the middle slot is filled with a wire only when its number cell is empty and
        // its right link has no up link; then the first link cell is joined too. Example: placing
        // at column 6 on an empty line sets both half-lines in cells 5 and 2 and makes slot 3 a
        // wire.
        if (!WireLink(c[i - 1]) && c[i - 2] == kEmptyCell) {
            MakeWire(c[i - 3], c[i - 2]);
            WireLink(c[i - 4]);
        }
    }
    result.placed = true;
    return result;
}

PlaceResult PlaceCoil(ProgramModel& doc, int i, int code, int number, int category) {
    PlaceResult result;
    // Only these five toolbox categories give coils; any other category leaves the grid untouched
    // and returns placed false.
    if (!(category == kCategoryTimers || category == kCategoryCounters || category == kCategoryOutputs ||
          category == kCategoryAuxRelays || category == kCategorySoftText))
        return result;
    if (!ValidPos(i) || i % kCellsPerLine != kCoilCodeOffset) return result;
    auto& c = doc.Ladder.LadderCells;
    ReleaseReplaced(doc, i, code, number);
    c[i] = static_cast<int16_t>(code);
    c[i + 1] = static_cast<int16_t>(number);
    // The coil-kind cell just before the code is set from the element letter; codes without a case
    // keep the kind already there.
    switch (code) {
    case 'C': c[i - 1] = kCoilCount; break;
    case 'M': case 'Q': case 'U': case 'V': case 'W': c[i - 1] = kCoilNormal; break;
    case 'T': c[i - 1] = kCoilTrigger; break;
    case 'X': {
        c[i - 1] = kCoilNormal;
        const int n = ElementIndex(number, kSoftTextMessages);
        // A new soft text coil starts with its message blanked; an out-of-range number gives n =
        // -1 and leaves the messages alone.
        if (n >= 0) doc.Ladder.SoftText[n].fill(' ');
        break;
    }
    default: break;
    }
    result.placed = true;
    if (WireLink(c[i - 2])) return result;  // a parallel coil: no wiring, no scrolling
    result.mayScroll = true;
    // Wiring runs left from the coil through empty contact slots, columns 6 then 3, and stops at
    // the first slot holding a number or at a link cell with an up link; slot 0 is never filled.
    if (c[i - 3] == kEmptyCell) {
        MakeWire(c[i - 4], c[i - 3]);
        if (!WireLink(c[i - 5]) && c[i - 6] == kEmptyCell) {
            MakeWire(c[i - 7], c[i - 6]);
            WireLink(c[i - 8]);
        }
    }
    return result;
}

void SetContactNormallyClosed(ProgramModel& doc, int pos) {
    if (!ValidPos(pos)) return;
    int16_t& code = doc.Ladder.LadderCells[pos];
    if (code >= 65 && code <= 90) code = static_cast<int16_t>(code + kClosedCodeShift);
    else if (code == kTimeSwitchOpenCode) code = kTimeSwitchClosedCode;
}

void SetContactNormallyOpen(ProgramModel& doc, int pos) {
    if (!ValidPos(pos)) return;
    int16_t& code = doc.Ladder.LadderCells[pos];
    if (code >= 91 && code <= 116) code = static_cast<int16_t>(code - kClosedCodeShift);
    else if (code == kTimeSwitchClosedCode) code = kTimeSwitchOpenCode;
}

void DeleteElementCells(ProgramModel& doc, int p, bool coil) {
    // A coil needs p >= 1 because its kind cell sits at p - 1. Deleting a contact leaves its link
    // cell and the wiring around it as they are.
    if (!ValidPos(p) || (coil && p < 1)) return;
    auto& c = doc.Ladder.LadderCells;
    ClearElementData(doc, p);
    if (!coil) {
        c[p] = kEmptyCell;
        c[p + 1] = kEmptyCell;
        return;
    }
    if (c[p] == 'X') {
        int coils = 0;
        for (int line = 0; line < kLadderLines; ++line) {
            const int q = line * kCellsPerLine + kCoilCodeOffset;
            // The count includes this coil, so the message is blanked only when no other line uses
            // the same soft text number.
            if (c[q] == 'X' && c[q + 1] == c[p + 1]) ++coils;
        }
        const int n = ElementIndex(c[p + 1], kSoftTextMessages);
        if (coils == 1 && n >= 0) doc.Ladder.SoftText[n].fill(' ');
    }
    c[p - 1] = kEmptyCell;
    c[p] = kEmptyCell;
    c[p + 1] = kEmptyCell;
}

void PlaceConnectionCells(ProgramModel& doc, int p) {
    if (!ValidPos(p)) return;
    doc.Ladder.LadderCells[p] = kWireCell;
    doc.Ladder.LadderCells[p + 1] = kWireCell;
}

void DeleteConnectionCell(ProgramModel& doc, int p) {
    if (p < 0 || p >= kLadderCellCount) return;
    auto& c = doc.Ladder.LadderCells;
    const int16_t link = c[p];
    // A vertical link is stored on both lines, down on the upper cell and up on the lower one, so
    // removing one side clears the matching bit on the other.
    if ((link & kLinkDown) && p + kCellsPerLine < kLadderCellCount) c[p + kCellsPerLine] &= ~kLinkUp;
    if ((link & kLinkUp) && p - kCellsPerLine >= 0) c[p - kCellsPerLine] &= ~kLinkDown;
    c[p] = kEmptyCell;
}

void DeleteLineCells(ProgramModel& doc, int b) {
    if (b < 0 || b >= kLadderCellCount || b % kCellsPerLine != 0) return;
    auto& c = doc.Ladder.LadderCells;
    // Element data of the line's three contacts and its coil is released before the line below
    // overwrites these cells.
    for (int offset : {0, 3, 6, kCoilCodeOffset}) ClearElementData(doc, b + offset);
    for (int p = b; p < kLadderCellCount - kCellsPerLine; ++p) c[p] = c[p + kCellsPerLine];
    for (int p = kLadderCellCount - kCellsPerLine; p < kLadderCellCount; ++p) c[p] = kEmptyCell;
    auto& comments = doc.LineComments;
    for (int line = b / kCellsPerLine; line < kLadderLines - 1; ++line) comments[line] = comments[line + 1];
    comments[kLadderLines - 1].clear();
    // Nothing lies above the first line.
    for (int p : {2, 5, 8}) c[p] &= ~kLinkUp;
}

void InsertLineCells(ProgramModel& doc, int b) {
    if (b < 0 || b >= kLadderCellCount || b % kCellsPerLine != 0) return;
    auto& c = doc.Ladder.LadderCells;
    // Copying runs from the end backwards so each cell is read before the shift overwrites it; the
    // last line's cells fall off the grid.
    for (int p = kLadderCellCount - kCellsPerLine - 1; p >= b; --p) c[p + kCellsPerLine] = c[p];
    for (int p = b; p < b + kCellsPerLine; ++p) c[p] = kEmptyCell;
    auto& comments = doc.LineComments;
    for (int line = kLadderLines - 1; line > b / kCellsPerLine; --line) comments[line] = comments[line - 1];
    comments[b / kCellsPerLine].clear();
}

bool LastLineUsed(const ProgramModel& doc) {
    for (int p = kLadderCellCount - kCellsPerLine; p < kLadderCellCount; ++p)
        if (doc.Ladder.LadderCells[p] != kEmptyCell) return true;
    return false;
}

void DeleteSelectedElement() {
    if (SimulationRunning()) return;
    const auto& ed = Editor();
    RecordUndoStep();
    DeleteElementCells(Program(), ed.SelectedCellPos, ed.CoilSelected != 0);
    TheEditorView().RefreshLadderViewWithChecks();
}

void DeleteSelectedLine() {
    if (SimulationRunning()) return;
    RecordUndoStep();
    DeleteLineCells(Program(), Editor().SelectedLineStart);
    TheEditorView().RefreshLadderViewWithChecks();
}

void InsertLineAtSelection() {
    if (SimulationRunning()) return;
    // Answering No returns before the undo step is recorded, so a refused insert leaves no undo
    // entry.
    if (LastLineUsed(Program()) &&
        ShowMessage(ResText(4224), MsgButtons::YesNo, MsgIcon::Question, kAppTitle) == MsgResult::No)
        return;
    RecordUndoStep();
    InsertLineCells(Program(), Editor().SelectedLineStart);
    TheEditorView().RefreshLadderViewWithChecks();
}

void PlaceConnection() {
    PlaceConnectionCells(Program(), Editor().SelectedCellPos);
    TheEditorView().RefreshLadderViewWithChecks();
}

}  // namespace taleron
