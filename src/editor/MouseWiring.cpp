/*
 * Turns a mouse point inside a grid cell into an edit or a cursor. ClassifyPoint reduces the point
 * to four region flags, LinkChangeFor maps them on a connection cell to a link change, and
 * ApplyLinkChange writes that into the document's cell array. CanToggleWire and ToggleWire lay or
 * lift a two-cell wire in a contact slot. The cursor functions read the same flags, with run mode
 * taking precedence over an armed tool.
 */
#include "editor/MouseWiring.h"

#include "editor/ElementMenu.h"

namespace taleron {

// The bands are open intervals: for w = 40 and x = 18, x lies in (16, 24), so vertical is true,
// and left is true since 18 < 20; x = 16 exactly is in neither band.
CellRegion ClassifyPoint(float x, float y, float w, float h) {
    const float w4 = 0.4f * w, w5 = 0.5f * w, w6 = 0.6f * w;
    const float h4 = 0.4f * h, h5 = 0.5f * h, h6 = 0.6f * h;
    return {x > w4 && x < w6, y > h4 && y < h6, y < h5, x < w5};
}

LinkChange LinkChangeFor(const CellRegion& region, int index, int firstVisibleLine) {
    // The vertical band is tested first, so the centre square, where both bands overlap, counts as
    // a vertical click.
    if (region.vertical) {
        if (region.upper) return index < 3 && firstVisibleLine == 0 ? LinkChange::Refused : LinkChange::Up;
        return index > 26 && firstVisibleLine == 240 ? LinkChange::Refused : LinkChange::Down;
    }
    if (region.horizontal) return region.left ? LinkChange::Left : LinkChange::Right;
    return LinkChange::None;
}

void ApplyLinkChange(ProgramModel& doc, int p, LinkChange change) {
    if (p < 0 || p >= kLadderCellCount) return;
    auto& c = doc.Ladder.LadderCells;
    switch (change) {
    case LinkChange::Up:
        // On the first line of the grid there is no cell above, so nothing changes.
        if (p - kCellsPerLine < 0) return;
        // An up link is mirrored by a down link in the cell above, and both are set or cleared
        // together so the pair stays consistent.
        if (c[p] & kLinkUp) {
            c[p] &= ~kLinkUp;
            c[p - kCellsPerLine] &= ~kLinkDown;
        } else {
            c[p] |= kLinkUp;
            c[p - kCellsPerLine] |= kLinkDown;
        }
        break;
    case LinkChange::Down:
        if (p + kCellsPerLine >= kLadderCellCount) return;
        if (c[p] & kLinkDown) {
            c[p] &= ~kLinkDown;
            c[p + kCellsPerLine] &= ~kLinkUp;
        } else {
            c[p] |= kLinkDown;
            c[p + kCellsPerLine] |= kLinkUp;
        }
        break;
    // Horizontal links change only the cell at p.
    case LinkChange::Right: c[p] ^= kLinkRight; break;
    case LinkChange::Left: c[p] ^= kLinkLeft; break;
    default: break;
    }
}

bool CanToggleWire(const ProgramModel& doc, int p) {
    // Accepted slots lie at columns 1 to 6 of a line, and p + 2 must still be inside the grid
    // because ToggleWire touches p - 1 through p + 2.
    if (p < 1 || p + 2 >= kLadderCellCount || p % kCellsPerLine == 0 || p % kCellsPerLine > 6) return false;
    const int code = doc.Ladder.LadderCells[p];
    return code == kWireCell || code == kEmptyCell;
}

void ToggleWire(ProgramModel& doc, int p) {
    if (!CanToggleWire(doc, p)) return;
    auto& c = doc.Ladder.LadderCells;
    if (c[p] == kWireCell) {
        c[p] = kEmptyCell;
        c[p + 1] = kEmptyCell;
    } else {
        c[p] = kWireCell;
        c[p + 1] = kWireCell;
        // Laying a wire also links the cells on either side towards it; lifting it clears only p
        // and p + 1.
        c[p - 1] |= kLinkRight;
        c[p + 2] |= kLinkLeft;
    }
}

GridCursor ConnectionCursor(const CellRegion& r, bool runMode, bool toolArmed) {
    if (runMode) return GridCursor::Arrow;
    if (toolArmed) return GridCursor::NotAllowed;
    if (r.vertical) return GridCursor::VerticalLine;
    if (r.horizontal) return GridCursor::HorizontalLine;
    return GridCursor::Arrow;
}

GridCursor ContactCursor(const CellRegion& r, int column, bool holdsElement, bool runMode, bool toolArmed) {
    if (runMode) return GridCursor::Arrow;
    if (toolArmed) return GridCursor::ArrowContact;
    // Only in the horizontal band, past column 0 and over a slot without an element, does the
    // cursor suggest that a wire can be laid.
    if (r.horizontal && column > 0 && !holdsElement) return GridCursor::HorizontalLine;
    return GridCursor::Arrow;
}

GridCursor ContactLabelCursor(int code, bool toolArmed) {
    if (toolArmed) return GridCursor::ArrowContact;
    // A soft text contact's label offers no properties; its coil's does.
    const bool properties = HasProperties(code) && FamilyOfCode(code) != Family::SoftText;
    return properties ? GridCursor::Properties : GridCursor::Arrow;
}

GridCursor CoilLabelCursor(int code, bool toolArmed) {
    if (toolArmed) return GridCursor::ArrowCoil;
    return HasProperties(code) ? GridCursor::Properties : GridCursor::Arrow;
}

}  // namespace taleron
