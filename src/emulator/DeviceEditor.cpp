/*
 * Edits and draws the ladder program held in RAM as lines of kLineBytes bytes. Each line has fixed
 * columns for three contacts (code, then number), the junction bytes between them, and a coil's
 * function, code and number. EditorKey handles keys 8..15 and branches on EditorMode (0 navigate,
 * 1 change element, 2 link). It calls the cursor, placing, linking and value helpers, which change
 * program bytes or cursor fields of DeviceRam; Redraw then renders four lines from FirstShownLine
 * into ScreenBuffer and the cursor's line number into the icon row. OpenEditor, ReturnToEditor and
 * LeaveEditor move between the menus and this view, and a static registration gives the run
 * transitions ClearProgramView and a jump-to-line hook.
 */
#include "DeviceEditor.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Display.h"
#include "ElementTable.h"
#include "Menus.h"
#include "Scan.h"

namespace simvane {

namespace {

constexpr int kLastFirstLine = 246;     // the view shows lines 247..250 at most
// 128 is the bare link byte the link helpers start from; this one is joined both to its left and
// to its right neighbour.
constexpr uint8_t kLinkBoth = 128 | kLinkLeft | kLinkRight;
constexpr uint8_t kCoilFunction = 9, kCoilCode = 10;
constexpr uint8_t kQCode = 22;   // outputs, the default coil

// Bytes of a line the cursor rests on, per mode (navigate, change element).
constexpr uint8_t kCursorStops[2][12] = {
    {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0},
    {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1},
};

// Seven-segment patterns of the icon row digits.
constexpr uint8_t kOuterDigits[10] = {0x7D, 0x30, 0x6E, 0x7A, 0x33, 0x5B, 0x1F, 0x70, 0x7F, 0x73};
constexpr uint8_t kTensDigits[10] = {0x77, 0x41, 0x3B, 0x6B, 0x4D, 0x6E, 0x7C, 0x43, 0x7F, 0x4F};

// Lines lie back to back in ram.Program, so line n starts kLineBytes * n bytes in.
uint8_t* LineBytes(Device& d, int line) { return d.ram.Program + kLineBytes * line; }
uint8_t* CursorLineBytes(Device& d) { return LineBytes(d, d.ram.CursorLine); }

// Element codes and contact numbers lie below kEmpty, so a number byte also counts as an element
// here.
bool IsElement(uint8_t b) { return b < kEmpty; }
// kEmpty through 143 counts as a free slot that a new element or a wire may take over.
bool IsEmptyOrWire(uint8_t b) { return b >= kEmpty && b <= 143; }

// Numbers 1..32 and 33..64 each map onto two glyph ranges, one for the lit form and one for the
// plain; any other number shows as 0x80, the filler used for rows past the program.
uint16_t NumberGlyph(uint8_t n, bool highlighted) {
    if (n >= 1 && n <= 32) return static_cast<uint16_t>((highlighted ? 0xA9 : 0xD1) + n);
    if (n >= 33 && n <= 64) return static_cast<uint16_t>((highlighted ? 0x101 : 0xDF) + n);
    return 0x80;
}

void SetCursorKind(Device& d) { d.ram.CursorKind = d.ram.EditorMode; }

// Fills 12 screen cells from one line: codes through the element table's glyph, numbers as glyphs
// lit while the program runs and the element is on, the coil function as a symbol, and every other
// byte as its own value.
void RenderLine(Device& d, int line, uint16_t* cells) {
    const uint8_t* l = LineBytes(d, line);
    const bool runs = DeviceRuns(d);
    for (int c = 0; c < kLineBytes; ++c) {
        const uint8_t b = l[c];
        // A number column is drawn as a number only when the byte before it holds an element, so a
        // wire crossing that column is shown raw.
        const bool codeByte = c == 0 || c == 3 || c == 6 || c == kCoilCode;
        const bool numberByte = c == 1 || c == 4 || c == 7 || c == 11;
        if (codeByte && IsElement(b)) {
            cells[c] = b < kElementTypeCount ? ElementTypeTable[b].code : 0x80;
        } else if (numberByte && IsElement(l[c - 1])) {
            bool lit = false;
            if (runs) {
                // Column 11, the coil number, is lit by this line's junction value; contact
                // numbers ask ContactState about the code before them.
                lit = c == 11 ? d.ram.JunctionValue[line] != 0 : ContactState(d, l[c - 1], b) != 0;
            }
            cells[c] = NumberGlyph(b, lit);
        } else if (c == kCoilFunction && l[kCoilCode] < 60) {
            const uint8_t code = l[kCoilCode];
            // The symbol index is the type's symbolOffset plus the function byte, so an offset of
            // 3 with function 2 gives symbol 5; a code outside the table gives 99, which draws as
            // 0x80.
            int index = code < kElementTypeCount ? ElementTypeTable[code].symbolOffset + b : 99;
            cells[c] = index < 9 ? CoilSymbolList[index] : 0x80;
        } else {
            cells[c] = b;
        }
    }
}

// Shifts lines line..kLines-2 down one and empties line; the last line's contents drop off, which
// is why OkKey first checks that it is empty.
void InsertLine(Device& d, int line) {
    uint8_t* at = LineBytes(d, line);
    std::memmove(at + kLineBytes, at, static_cast<size_t>(kLines - 1 - line) * kLineBytes);
    std::memset(at, kEmpty, kLineBytes);
}

// Shifts every later line up one over line and leaves the last line empty.
void DeleteLine(Device& d, int line) {
    uint8_t* at = LineBytes(d, line);
    std::memmove(at, at + kLineBytes, static_cast<size_t>(kLines - 1 - line) * kLineBytes);
    std::memset(LineBytes(d, kLines - 1), kEmpty, kLineBytes);
}

bool LineEmpty(Device& d, int line) {
    const uint8_t* l = LineBytes(d, line);
    for (int c = 0; c < kLineBytes; ++c)
        if (l[c] != kEmpty) return false;
    return true;
}

// Navigate mode, ALT: places an element on an empty slot (I1, or Q1 as a coil)
// or takes the element there for changing, and wires it to the left.
void PlaceElement(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t* l = CursorLineBytes(d);
    const int c = r.CursorColumn;
    // Only the code columns (0, 3, 6 and the coil code) react.
    if (c != 0 && c != 3 && c != 6 && c != kCoilCode) return;
    r.EditCode = 0;
    if (c == kCoilCode && IsEmptyOrWire(l[c])) {
        r.EditCode = kQCode;
        l[kCoilFunction] = 0;
    }
    // An existing element is kept and only copied into EditCode; a free slot gets the code with
    // number 1.
    if (IsEmptyOrWire(l[c])) {
        l[c] = r.EditCode;
        l[c + 1] = 1;
    } else {
        r.EditCode = l[c];
    }
    if (c != 0) {
        // Wire the element to the left: through empty slots and junctions
        // back to the previous element, or to the rail when there is none.
        const int junction = c == kCoilCode ? 8 : c - 1;
        // For a coil placed on a line whose only contact sits at 3: junction 8 is linked both
        // ways, bytes 7, 6 and 5 become wire, the walk stops at number byte 4, and junction 5 is
        // relinked both ways over its wire.
        l[junction] = kLinkBoth;
        int b = junction - 1;
        // The walk stops on the first element or number byte at column 2 or above; (b / 3) * 3 + 2
        // is the junction just right of that element.
        for (; b >= 2 && !IsElement(l[b]); --b) l[b] = kWire;
        // If the walk ran past column 2, column 2 joins column 0's element, or carries only a
        // right link to the rail when column 0 is empty.
        if (b >= 2)
            l[(b / 3) * 3 + 2] = kLinkBoth;
        else
            l[2] = IsElement(l[0]) ? kLinkBoth : static_cast<uint8_t>(128 | kLinkRight);
    }
    // Mode 1 lets up and down change the element just placed or taken.
    r.EditorMode = 1;
    SetCursorKind(d);
}

// The normally-open entry of an element code's family (its own code when it
// is one, or when the table has no upper-case entry for it).
uint8_t NormallyOpenCode(uint8_t code) {
    const uint8_t letter = ElementTypeTable[code].code;
    // Upper-case and non-letter entries map to themselves; a lower-case entry maps to the first
    // entry whose letter is its upper-case form.
    if (letter < 'a' || letter > 'z') return code;
    for (int i = 0; i < kElementTypeCount; ++i)
        if (ElementTypeTable[i].code == letter - 'a' + 'A') return static_cast<uint8_t>(i);
    return code;
}

// Change-element mode, ALT on a contact's number: a block contact opens its
// block's parameter screen; the editor comes back to the contact's code.
void OpenBlockScreenOfContact(Device& d) {
    DeviceRam& r = d.ram;
    const int c = r.CursorColumn;
    // The contact's code sits one byte to the left; MarkBlocksUsed runs before the code is
    // checked.
    if (c != 1 && c != 4 && c != 7) return;
    const uint8_t* l = CursorLineBytes(d);
    MarkBlocksUsed(d);
    const uint8_t code = l[c - 1];
    if (code >= kElementTypeCount) return;
    const uint8_t kind = ElementTypeTable[code].blockKind;
    if (kind == 0) return;
    r.BlockFamily = NormallyOpenCode(code);
    r.BlockNumber = l[c];
    // Bit 0 of RunFlags is cleared, and the cursor is saved so that OpenEditor can put it back on
    // the contact's code column.
    r.RunFlags &= static_cast<uint8_t>(~1u);
    r.EditorCursorSaved = 1;
    r.EditorReturnRow = r.CursorRow;
    r.EditorReturnColumn = static_cast<uint8_t>(c - 1);
    // The screen starts afresh, as every screen entry of the menus does: a
    // failed start leaves the input/output screen's set-up flags and its
    // return to the run-time menu behind, and with them the block screen
    // would skip its set-up and keep the other screen's fields. ESC goes
    // back to the editor.
    OpenEntryScreen(d, kind, kNoNode);
}

void RemoveElement(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t* l = CursorLineBytes(d);
    const int c = r.CursorColumn;
    // Column 0 on a wholly empty line deletes the line; on any other line it removes the first
    // contact.
    if (c == 0 && LineEmpty(d, r.CursorLine)) {
        DeleteLine(d, r.CursorLine);
        return;
    }
    if (c != 0 && c != 3 && c != 6 && c != kCoilCode) return;
    l[c] = l[c + 1] = kEmpty;
    if (c == kCoilCode) l[kCoilFunction] = kEmpty;
    const int left = c == kCoilCode ? 8 : c - 1;
    // Each neighbouring junction loses only the link bit that faces the emptied slot; kEmpty
    // junctions are skipped so that they stay empty.
    if (c != 0 && l[left] != kEmpty) l[left] = static_cast<uint8_t>(l[left] & ~kLinkRight);
    // The coil has no junction to its right; for column 6 the right junction is byte 8, the one
    // before the coil.
    if (c != kCoilCode && l[c + 2] != kEmpty) l[c + 2] = static_cast<uint8_t>(l[c + 2] & ~kLinkLeft);
}

// False when the view must not be redrawn (the overflow message stands).
bool OkKey(Device& d) {
    DeviceRam& r = d.ram;
    if (r.CursorColumn != 0) return true;
    if (!LineEmpty(d, kLines - 1)) {
        // The device waits a second with the message shown; the view comes
        // back when the main step finishes after the wait.
        ShowText(d, "LINE|OVERFLOW");
        // Ten tenths give the one-second pause.
        r.WaitTenths = 10;
        return false;
    }
    // Only navigate mode inserts a line; in the other modes OK at column 0 just redraws.
    if (r.EditorMode == 0) InsertLine(d, r.CursorLine);
    return true;
}

// Link bits a junction takes from its neighbours: left when the contact
// before it holds a number, right when the slot after it holds something.
uint8_t NeighbourLinks(const uint8_t* l, int junction) {
    // For example, junction 5 with a contact number at 4 and an empty slot at 6 gets 128 plus the
    // left bit only.
    uint8_t bits = 128;
    if (l[junction - 1] != kEmpty) bits |= kLinkLeft;
    if (l[junction + 1] != kEmpty) bits |= kLinkRight;
    return bits;
}

// An element or number byte is replaced by the bare link byte before the bits are added; a link
// byte keeps its bits and gains the new ones.
void SetLinks(uint8_t& b, uint8_t bits) { b = static_cast<uint8_t>((b < kEmpty ? 128 : b) | bits); }

// Back from the link mode with the cursor on cell.
void LeaveLinkMode(DeviceRam& r, int cell) {
    r.CursorColumn = r.CursorCell = static_cast<uint8_t>(cell);
    r.EditorMode = 0;
}

void EnterOrLeaveLinkMode(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t* l = CursorLineBytes(d);
    const int c = r.CursorColumn;
    // In navigate mode, on a contact's or the coil's code, the cursor moves onto the junction to
    // its left, seeded from the junction's neighbours; column 0 has no such junction.
    if (r.EditorMode == 0 && (c == 3 || c == 6 || c == kCoilCode)) {
        const int junction = c == kCoilCode ? 8 : c - 1;
        SetLinks(l[junction], NeighbourLinks(l, junction));
        r.CursorColumn = r.CursorCell = static_cast<uint8_t>(junction);
        r.EditorMode = 2;
    } else if (r.EditorMode == 2 && (c == 2 || c == 5 || c == 8)) {
        // Leaving puts the cursor on the code right of the junction, which is the coil code for
        // junction 8.
        LeaveLinkMode(r, c == 8 ? kCoilCode : c + 1);
    }
    SetCursorKind(d);
}

void LinkRight(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t* l = CursorLineBytes(d);
    const int c = r.CursorColumn;
    // Nothing lies between junction 8 and the coil, so the mode ends on the coil's code.
    if (c == 8) {
        LeaveLinkMode(r, kCoilCode);
    } else {
        SetLinks(l[c], kLinkRight);
        // For example, at junction 2 with slot 3 empty and a contact at 6, bytes 3 and 4 become
        // wire and junction 5 gets both links and the cursor; an element at 3 would end the mode
        // on it instead.
        if (IsEmptyOrWire(l[c + 1])) {
            l[c + 1] = l[c + 2] = kWire;
            const int next = c + 3;
            SetLinks(l[next], l[next + 1] != kEmpty ? kLinkLeft | kLinkRight : kLinkLeft);
            r.CursorColumn = r.CursorCell = static_cast<uint8_t>(next);
        } else {
            LeaveLinkMode(r, c + 1);
        }
    }
    SetCursorKind(d);
}

void LinkLeft(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t* l = CursorLineBytes(d);
    const int c = r.CursorColumn;
    if (c == 2) {
        LeaveLinkMode(r, 0);
    } else {
        SetLinks(l[c], kLinkLeft);
        // This is the code slot left of junction c: 6 for junction 8, otherwise c - 2 (3 for
        // junction 5).
        const int code = c == 8 ? 6 : c - 2;
        if (IsEmptyOrWire(l[code])) {
            l[code] = l[code + 1] = kWire;
            const int before = code - 1;
            // The junction reached gets a right link, plus a left one when the byte before it is
            // not empty.
            SetLinks(l[before], l[before - 1] != kEmpty ? kLinkLeft | kLinkRight : kLinkRight);
            r.CursorColumn = r.CursorCell = static_cast<uint8_t>(before);
        } else {
            LeaveLinkMode(r, code);
        }
    }
    SetCursorKind(d);
}

// DEL in link mode: the junction's links go, with the straight wires and
// link pieces that only continue them. Elements are never changed.
void RemoveLinks(Device& d) {
    DeviceRam& r = d.ram;
    const int c = r.CursorColumn;
    const int line = r.CursorLine;
    uint8_t* l = CursorLineBytes(d);
    const uint8_t links = l[c];
    // An element or number byte under the cursor is never touched.
    if (links < kEmpty) return;
    l[c] = kEmpty;
    auto clear = [](uint8_t& b, uint8_t bit) { b = static_cast<uint8_t>(b & ~bit); };
    // Each walk clears the bit facing the removed junction. A byte left holding only the link
    // leading further on is emptied and the walk goes on; any other byte keeps its remaining bits
    // and stops the walk.
    if (links & kLinkRight) {
        for (int b = c + 1; b <= 8 && l[b] >= kEmpty; ++b) {
            clear(l[b], kLinkLeft);
            if (l[b] != (128 | kLinkRight)) break;
            l[b] = kEmpty;
        }
    }
    if (links & kLinkLeft) {
        for (int b = c - 1; b >= 2 && l[b] >= kEmpty; --b) {
            clear(l[b], kLinkRight);
            if (l[b] != (128 | kLinkLeft)) break;
            l[b] = kEmpty;
        }
    }
    // The vertical walks follow the same column through the neighbouring lines.
    if (links & kLinkUp) {
        for (int n = line - 1; n >= 0 && LineBytes(d, n)[c] >= kEmpty; --n) {
            uint8_t& b = LineBytes(d, n)[c];
            clear(b, kLinkDown);
            if (b != (128 | kLinkUp)) break;
            b = kEmpty;
        }
    }
    if (links & kLinkDown) {
        for (int n = line + 1; n < kLines && LineBytes(d, n)[c] >= kEmpty; ++n) {
            uint8_t& b = LineBytes(d, n)[c];
            clear(b, kLinkUp);
            if (b != (128 | kLinkDown)) break;
            b = kEmpty;
        }
    }
}

void LinkVertical(Device& d, bool up) {
    DeviceRam& r = d.ram;
    // No link leaves the first line upwards or the last line downwards.
    if (up ? r.CursorLine == 0 : r.CursorLine == kLines - 1) return;
    const int c = r.CursorColumn;
    SetLinks(CursorLineBytes(d)[c], up ? kLinkUp : kLinkDown);
    // In link mode neither cursor move wraps, so the cursor always ends on the adjacent line.
    if (up)
        CursorUp(d);
    else
        CursorDown(d);
    uint8_t* l = CursorLineBytes(d);
    // The line reached gets the opposite vertical bit, so that the two bytes join, along with its
    // own left and right neighbour links.
    SetLinks(l[c], static_cast<uint8_t>(NeighbourLinks(l, c) | (up ? kLinkDown : kLinkUp)));
}

void ChangeValue(Device& d, int step) {
    DeviceRam& r = d.ram;
    uint8_t* l = CursorLineBytes(d);
    const int c = r.CursorColumn;
    if (c == 0 || c == 3 || c == 6 || c == kCoilCode) {
        const bool coil = c == kCoilCode;
        // A code outside the table starts the search from 0. The loop steps through the table,
        // wrapping, until an entry's use bits allow the slot (use & 6 for a coil, use & 5 for a
        // contact); after a full round without a match it keeps the last code tried.
        int code = l[c] < kElementTypeCount ? l[c] : 0;
        for (int tries = 0; tries < kElementTypeCount; ++tries) {
            code = (code + step + kElementTypeCount) % kElementTypeCount;
            const uint8_t use = ElementTypeTable[code].use;
            if (coil ? (use & 6) != 0 : (use & 5) != 0) break;
        }
        l[c] = static_cast<uint8_t>(code);
        // A new code restarts at number 1, and a coil's function restarts at 0.
        l[c + 1] = 1;
        if (coil) l[kCoilFunction] = 0;
        r.EditCode = static_cast<uint8_t>(code);
    } else if (c == 1 || c == 4 || c == 7 || c == 11) {
        // Numbers wrap within 1..count of EditCode's type: with a count of 16, 16 + 1 gives 1 and
        // 1 - 1 gives 16. A code outside the table allows only 1.
        const int count = r.EditCode < kElementTypeCount ? ElementTypeTable[r.EditCode].count : 1;
        int n = l[c] + step;
        if (n > count) n = 1;
        if (n < 1) n = count;
        l[c] = static_cast<uint8_t>(n);
    } else if (c == kCoilFunction) {
        // Functions wrap within 0..coilFunctions-1; a type with no functions gives last = -1, and
        // the value then stays at 0.
        const int last = r.EditCode < kElementTypeCount ? ElementTypeTable[r.EditCode].coilFunctions - 1 : 0;
        int f = l[c] + step;
        if (f > last) f = 0;
        if (f < 0) f = last < 0 ? 0 : last;
        l[c] = static_cast<uint8_t>(f);
    }
}

void Redraw(Device& d) {
    RenderProgramView(d);
    ShowLineNumberIcons(d);
}

} // namespace

void ClearProgramView(Device& d) {
    std::memset(d.ram.IconRow, 0, sizeof d.ram.IconRow);
    d.ram.FirstShownLine = d.ram.CursorLine = 0;
}

void RenderProgramView(Device& d) {
    DeviceRam& r = d.ram;
    // Four rows of 12 cells each; rows past the program's last line are filled with 0x80.
    for (int row = 0; row < 4; ++row) {
        const int line = r.FirstShownLine + row;
        if (line < kLines)
            RenderLine(d, line, r.ScreenBuffer + 12 * row);
        else
            for (int c = 0; c < 12; ++c) r.ScreenBuffer[12 * row + c] = 0x80;
    }
    // CursorRow & 3 and the clamp to 11 keep the index inside the 48-cell buffer.
    r.SavedCursorChar = r.ScreenBuffer[12 * (r.CursorRow & 3) + (r.CursorColumn < 12 ? r.CursorColumn : 11)];
}

void ShowLineNumberIcons(Device& d) {
    DeviceRam& r = d.ram;
    const int n = (r.CursorLine + 1) % 1000;
    const uint8_t digits[3] = {kOuterDigits[n / 100], kTensDigits[(n / 10) % 10], kOuterDigits[n % 10]};
    const int starts[3] = {5, 13, 20};
    std::memset(r.IconRow, 0, sizeof r.IconRow);
    for (int k = 0; k < 3; ++k)
        for (int bit = 0; bit < 7; ++bit) r.IconRow[starts[k] + bit] = (digits[k] >> bit) & 1;
}

void RedrawProgramView(Device& d) { Redraw(d); }

void OpenEditor(Device& d) {
    DeviceRam& r = d.ram;
    if (!r.EditorOpen) {
        // The program is read from the image only on a fresh entry while stopped; a resume from
        // ReturnToEditor, or a running program, keeps the RAM copy.
        if (!r.EditorResume && !DeviceRuns(d)) ReadRegion(d, RegionProgram);
        r.EditorOpen = 1;
        r.CursorRow = r.CursorColumn = 0;
        r.CursorLine = r.FirstShownLine = 0;
        r.CursorCell = 0;
        Redraw(d);
    }
    if (r.EditorCursorSaved) {
        // Back from a block screen opened on a contact: the cursor returns
        // to the contact's code.
        r.EditorCursorSaved = 0;
        r.CursorRow = r.EditorReturnRow;
        r.CursorColumn = r.CursorCell = r.EditorReturnColumn;
        r.EditorMode = 0;
        Redraw(d);
    }
    if (r.KeyTaken || DeviceRuns(d)) {
        if (r.FirstShownLine > kLastFirstLine) {
            r.CursorRow = static_cast<uint8_t>(r.FirstShownLine - kLastFirstLine);
            r.FirstShownLine = kLastFirstLine;
        }
        RenderProgramView(d);
        if (DeviceRuns(d) && r.BlinkPhase)
            r.ScreenBuffer[12 * (r.CursorRow & 3) + (r.CursorColumn < 12 ? r.CursorColumn : 11)] = r.SavedCursorChar;
        ShowLineNumberIcons(d);
    }
}

void ReturnToEditor(Device& d) {
    // EditorResume makes OpenEditor skip rereading the program from the image.
    d.ram.EditorResume = 1;
    d.ram.CurrentNode = EditorAction;
    Redraw(d);
}

void LeaveEditor(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t parent = NodeOf(r.CurrentNode).parent;
    // The current node moves to its parent when it has one. ScreenFlags keeps only its upper four
    // bits, and the cursor goes to row 3 while running, row 0 otherwise.
    if (parent != kNoNode) r.CurrentNode = parent;
    r.EditorMode = 0;
    SetCursorKind(d);
    r.CursorColumn = 0;
    r.CursorRow = DeviceRuns(d) ? 3 : 0;
    r.ErrorListShown = 0;
    r.EditorOpen = 0;
    r.ScreenFlags &= 0xF0;
    ClearProgramView(d);
    ShowScreenText(d, NodeOf(r.CurrentNode).text);
}

void CursorDown(Device& d) {
    DeviceRam& r = d.ram;
    int row = r.CursorLine - r.FirstShownLine + 1;
    if (row >= 4) {
        row = 3;
        if (++r.FirstShownLine > kLastFirstLine) {
            if (r.EditorMode == 2) {
                r.FirstShownLine = kLastFirstLine;
            } else {
                r.FirstShownLine = 0;
                row = 0;
            }
        }
    }
    r.CursorRow = static_cast<uint8_t>(row);
    r.CursorLine = static_cast<uint16_t>(r.FirstShownLine + row);
}

void CursorUp(Device& d) {
    DeviceRam& r = d.ram;
    if (r.CursorRow > 0) {
        --r.CursorRow;
    } else if (r.FirstShownLine > 0) {
        --r.FirstShownLine;
    } else if (r.EditorMode == 0) {
        r.FirstShownLine = kLastFirstLine;
        r.CursorRow = 3;
    }
    r.CursorLine = static_cast<uint16_t>(r.FirstShownLine + r.CursorRow);
}

namespace {

// Whether the cursor stops at cell; a cell that is no stop in the current
// mode leaves the mode first.
bool CursorStopsAt(DeviceRam& r, int cell) {
    // Mode 1 uses the second row of kCursorStops, and modes 0 and 2 the first. A cell that is no
    // stop in the current mode drops to mode 0 and is checked there, so moving right from a
    // contact number in mode 1 skips junction 2 and lands on code 3 in navigate mode.
    if (!kCursorStops[r.EditorMode == 1][cell]) r.EditorMode = 0;
    return kCursorStops[r.EditorMode == 1][cell];
}

// Puts the cursor on the stop at cell; the coil's function cell edits its code.
void PlaceCursor(Device& d, int cell) {
    DeviceRam& r = d.ram;
    r.CursorCell = static_cast<uint8_t>(cell);
    r.CursorColumn = static_cast<uint8_t>(cell);
    // CursorCell points at column 10 while CursorColumn stays 9.
    if (cell == kCoilFunction) r.CursorCell = kCoilCode;
    SetCursorKind(d);
}

} // namespace

void CursorRight(Device& d) {
    DeviceRam& r = d.ram;
    // Mode 1 reaches column 11, the coil number, while the other modes end at the coil code;
    // passing the end wraps to column 0 of the next line in navigate mode.
    const int limit = r.EditorMode == 1 ? 12 : 11;
    int cell = r.CursorColumn;
    for (;;) {
        ++cell;
        if (cell >= limit) {
            r.EditorMode = 0;
            cell = 0;
            CursorDown(d);
        }
        if (CursorStopsAt(r, cell)) break;
    }
    PlaceCursor(d, cell);
}

void CursorLeft(Device& d) {
    DeviceRam& r = d.ram;
    int cell = r.CursorColumn;
    for (;;) {
        --cell;
        if (cell < 0) {
            r.EditorMode = 0;
            // Column 11 is no stop in navigate mode, so the loop moves on to the coil code at 10.
            cell = 11;
            CursorUp(d);
        }
        if (CursorStopsAt(r, cell)) break;
    }
    PlaceCursor(d, cell);
}

void EditorKey(Device& d, uint8_t action) {
    DeviceRam& r = d.ram;
    // A key is handled only while KeyTaken is clear, and handling it sets KeyTaken; actions 8..15
    // become keys 0..7.
    if (r.KeyTaken || action < 8 || action > 15) return;
    r.KeyTaken = 1;
    const uint8_t key = static_cast<uint8_t>(action - 8);
    // The run view only scrolls, leaves, or toggles the Z keys; other keys return without a
    // redraw.
    if (r.CurrentNode == RunEditorAction) {
        switch (key) {
        case 1: LeaveEditor(d); return;
        case 2: CursorUp(d); break;
        case 7: CursorDown(d); break;
        case 4:
            // ALT switches the Z keys on while the program runs, and off.
            if (DeviceRuns(d) && !r.ZKeyMode) {
                r.ZKeyMode = 1;
                r.ZKeyKeepAlive = 10;
                r.ScreenFlags = 0;
            } else {
                r.ZKeyMode = 0;
                r.ZKeyKeepAlive = 0;
                r.ScreenFlags = 1;
            }
            return;
        default: return;
        }
        Redraw(d);
        return;
    }
    switch (key) {
    case 0:
        if (r.EditorMode == 2) LinkRight(d);
        else CursorRight(d);
        break;
    case 5:
        if (r.EditorMode == 2) LinkLeft(d);
        else CursorLeft(d);
        break;
    case 1: LeaveEditor(d); return;
    case 2:
        if (r.EditorMode == 1) ChangeValue(d, 1);
        else if (r.EditorMode == 0) CursorUp(d);
        else LinkVertical(d, true);
        break;
    case 7:
        if (r.EditorMode == 1) ChangeValue(d, -1);
        else if (r.EditorMode == 0) CursorDown(d);
        else LinkVertical(d, false);
        break;
    case 3:
        if (r.EditorMode == 0) RemoveElement(d);
        else if (r.EditorMode == 2) RemoveLinks(d);
        break;
    case 4:
        if (r.EditorMode == 0) {
            PlaceElement(d);
        } else if (r.EditorMode == 1) {
            OpenBlockScreenOfContact(d);
            // After ALT in mode 1 the cursor also steps to the next stop, whether or not a block
            // screen opened.
            CursorRight(d);
        }
        break;
    case 6:
        if (r.CursorColumn == 0) {
            // On an overflow the message stays on screen, with no redraw.
            if (!OkKey(d)) return;
        } else {
            EnterOrLeaveLinkMode(d);
        }
        break;
    default: break;
    }
    Redraw(d);
}

namespace {
// The run transitions reach the editor's view through these hooks.
struct HookRegistration {
    // The namespace-scope registration object installs both hooks when it is constructed during
    // static initialisation.
    HookRegistration() {
        RunHooks().clearProgramView = ClearProgramView;
        RunHooks().showEditorAtLine = [](Device& d, uint16_t line) {
            // The jumped-to line goes to the top, and the editor is marked open, so OpenEditor
            // skips its first-entry reset and clamps the top line to kLastFirstLine.
            d.ram.FirstShownLine = d.ram.CursorLine = line;
            d.ram.EditorOpen = 1;
        };
    }
} registration;
} // namespace

} // namespace simvane
