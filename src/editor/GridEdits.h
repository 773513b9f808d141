// The edits of the ladder grid itself: placing an element with its automatic
// wiring, the normally-open/closed toggles, deleting an element, laying a
// joining wire, deleting a connection, and deleting and inserting lines; and
// the operations on the selected element or line that the element menu and
// the editor keys start, each wrapped in its run-mode test, undo step and
// repaint.
#pragma once

#include "document/ProgramModel.h"

namespace taleron {

// Toolbox categories of the element being placed.
enum SelectorCategoryId {
    kCategoryInputs = 0,
    kCategoryTimers = 1,
    kCategoryCounters = 2,
    kCategoryOutputs = 3,
    kCategoryAnalog = 4,
    kCategoryTimeSwitches = 5,
    kCategoryAuxRelays = 7,
    kCategoryZKeys = 8,
    kCategorySoftText = 9,
    kCategoryCompare = 10,
};

struct PlaceResult {
    bool placed = false;   // the element went into the slot
    bool mayScroll = false;  // a coil that may scroll the view one line down
};

// Places element (code, number) of a toolbox category into the contact slot
// whose code cell is codeCell, wiring to its left.
PlaceResult PlaceContact(ProgramModel& doc, int codeCell, int code, int number);
// The same for the coil slot of a line (codeCell: the line's cell 10).
PlaceResult PlaceCoil(ProgramModel& doc, int codeCell, int code, int number, int category);

// Normally-open <-> normally-closed of the contact whose code cell is pos.
void SetContactNormallyClosed(ProgramModel& doc, int pos);
void SetContactNormallyOpen(ProgramModel& doc, int pos);

// Empties the contact slot (coil false) or the coil (coil true) at pos,
// releasing the element's data.
void DeleteElementCells(ProgramModel& doc, int pos, bool coil);
// A joining wire into the contact slot at pos; the element's data stays.
void PlaceConnectionCells(ProgramModel& doc, int pos);
// Empties the connection (link) cell at pos, with the other half of a
// vertical link on the line above or below.
void DeleteConnectionCell(ProgramModel& doc, int pos);

// Removes the line that starts at lineStart: the lines below move up, line 250
// becomes empty, line comments move with their lines.
void DeleteLineCells(ProgramModel& doc, int lineStart);
// Inserts an empty line at lineStart: that line and the ones below move down,
// line 250 drops out.
void InsertLineCells(ProgramModel& doc, int lineStart);
// True when line 250 holds anything (inserting a line would drop it).
bool LastLineUsed(const ProgramModel& doc);

// The operations on the selection (SelectedCellPos, SelectedLineStart) of the
// program: each does nothing in run mode, records its undo step, changes the
// grid and repaints with the checks (RefreshLadderViewWithChecks). Inserting
// asks first when line 250 is used. PlaceConnection has neither the run-mode
// test nor the undo step: its caller decides.
void DeleteSelectedElement();
void DeleteSelectedLine();
void InsertLineAtSelection();
void PlaceConnection();

}  // namespace taleron
