// Wiring with the mouse: where in a cell a click lands decides which link of a
// connection cell it switches, or whether it lays a wire through an empty
// contact slot; the same regions choose the mouse cursor.
#pragma once

#include "document/ProgramModel.h"

namespace taleron {

// The regions of a point (x, y) of a cell drawn W x H pixels wide and high.
struct CellRegion {
    bool vertical;    // 0.4 W < x < 0.6 W
    bool horizontal;  // 0.4 H < y < 0.6 H
    bool upper;       // y < 0.5 H
    bool left;        // x < 0.5 W
};
CellRegion ClassifyPoint(float x, float y, float width, float height);

enum class LinkChange { None, Up, Down, Right, Left, Refused };

// What a click on connection cell `index` (0..29 of the view) does, with the
// view starting at firstVisibleLine: Refused at the grid's top or bottom edge
// (nothing changes, nothing repaints), None in a corner (nothing changes).
LinkChange LinkChangeFor(const CellRegion& region, int index, int firstVisibleLine);

// Switches the link of the connection cell at p (both halves of a vertical link).
void ApplyLinkChange(ProgramModel& doc, int p, LinkChange change);

// A click across the middle of the contact slot at p (code cell): an empty slot
// becomes a wire, a wire becomes empty again. False when the slot holds an
// element (nothing changes).
bool CanToggleWire(const ProgramModel& doc, int p);
void ToggleWire(ProgramModel& doc, int p);

// The cursors of the grid.
enum class GridCursor { Arrow, VerticalLine, HorizontalLine, Properties, ArrowCoil, ArrowContact, NotAllowed };

GridCursor ConnectionCursor(const CellRegion& region, bool runMode, bool toolArmed);
// A contact cell's picture: column 0..2, whether its slot holds an element.
GridCursor ContactCursor(const CellRegion& region, int column, bool holdsElement, bool runMode, bool toolArmed);
// The element labels: a code whose element has properties shows "Properties".
GridCursor ContactLabelCursor(int code, bool toolArmed);
GridCursor CoilLabelCursor(int code, bool toolArmed);

}  // namespace taleron
