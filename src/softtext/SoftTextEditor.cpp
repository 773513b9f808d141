/*
 * Keeps the soft text editor's model of one message in step with what the user does. Loading
 * decodes the stored bytes into captions, builds one overlay per field marker and marks that
 * field's cells reserved in the background array. Keys, typing and clicks move the cursor through
 * SetEditCursor, which refuses cells inside a field. Insert and delete write or clear a field's
 * captions together with its overlay and its reserved cells, and store encodes the captions back
 * into bytes. Overlays pair with lines as indexes 2*line and 2*line+1, so a line holds at most two
 * fields. Edits set blnTextChanged, which store turns into the program's modified flag.
 */
#include "softtext/SoftTextEditor.h"

#include <algorithm>
#include <optional>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/Text.h"
#include "blocks/BlockParams.h"

namespace taleron {
namespace {

// The marker byte as a caption character, so it can be compared with CaptionAt.
constexpr char kMarker = static_cast<char>(kFieldMarker);

// A non-digit caption, such as the blank tens place of a number below 10, counts as 0.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// A blank cell takes either form: empty after typing a space or erasing, or " " after
// ClearDeviceScreen.
bool IsBlankCaption(const std::string& c) { return c.empty() || c == " "; }

}  // namespace

// Timer numbers are 1-based, while TimerMode takes a 0-based block index, so timer 1 reads block
// 0.
bool TimerHasTwoPresets(const BlockParams& blocks, int timerNumber) {
    if (timerNumber < 1 || timerNumber > kTimerBlocks) return false;
    return TimerModeHasTwoPresets(TimerMode(blocks, timerNumber - 1));
}

// Counter option 0 takes text 4047 and any other option takes 4116. Timer option 0 takes 4119 when
// the timer runs a two-preset mode and 4117 otherwise; option 1 takes 4118, and any other option
// keeps 4117. Analog shows only its number. Date/time takes 4050 for the date sub-kind and 4051
// otherwise. An unknown kind yields a single blank.
std::string DecodedOverlayText(const EmbeddedField& f, const BlockParams& blocks) {
    switch (f.kind) {
    case kFieldCounter:
        return f.option == 0 ? "C  " + TwoDigitText(f.number) + " :-  " + ResText(4047)
                             : "C  " + TwoDigitText(f.number) + " :- " + ResText(4116);
    case kFieldTimer: {
        int id = 4117;
        if (f.option == 0) id = TimerHasTwoPresets(blocks, f.number) ? 4119 : 4117;
        else if (f.option == 1) id = 4118;
        return "T  " + TwoDigitText(f.number) + " :- " + ResText(id);
    }
    case kFieldAnalog: return "V  " + TwoDigitText(f.number);
    case kFieldDateTime: return " " + ResText(f.option == kDateField ? 4050 : 4051);
    default: return " ";
    }
}

// Uses the same mapping, keyed by the kind digit read from the captions instead of the stored
// kind. Any digit other than 2, 1 or 4 falls through to the date/time text, with option 0 as the
// date.
std::string InsertedOverlayText(const std::string& kindDigit, int number, int option, const BlockParams& blocks) {
    if (kindDigit == "2") return "C  " + TwoDigitText(number) + " :-  " + " " + ResText(option == 0 ? 4047 : 4116);
    if (kindDigit == "1") {
        int id = 4117;
        if (option == 1) id = 4118;
        else if (option == 0 && TimerHasTwoPresets(blocks, number)) id = 4119;
        return "T  " + TwoDigitText(number) + " :- " + " " + ResText(id);
    }
    if (kindDigit == "4") return "V  " + TwoDigitText(number);
    return " " + ResText(option == 0 ? 4050 : 4051);
}

// Cells start empty, which is blank, and every background starts in the normal cell colour, so no
// cell is reserved.
SoftTextEditor::SoftTextEditor() {
    back.fill(kCellColour);
}

// Out-of-range positions and empty captions both read as ' ', so lookups past a field's end or off
// the line return a blank.
char SoftTextEditor::CaptionAt(int line, int column) const {
    if (line < 0 || line >= kSoftTextLines || column < 0 || column >= kSoftTextColumns) return ' ';
    const std::string& c = cells[static_cast<std::size_t>(line * kSoftTextColumns + column)];
    return c.empty() ? ' ' : c[0];
}

// A cell is reserved only while its background holds the reserved colour; that colour is the only
// record of which cells lie under a field.
bool SoftTextEditor::IsReserved(int cell) const {
    return cell >= 0 && cell < kSoftTextChars && back[static_cast<std::size_t>(cell)] == kReservedColour;
}

// There is no range check here; callers pass a cell inside the message.
bool SoftTextEditor::IsBlankCell(int cell) const {
    return IsBlankCaption(cells[static_cast<std::size_t>(cell)]);
}

// Returns the lower hidden overlay index of the line, or -1 when both overlays are visible.
int SoftTextEditor::FirstHiddenOverlay(int line) const {
    for (int i = 2 * line; i <= 2 * line + 1; ++i)
        if (i >= 0 && i < kOverlayCount && !overlays[static_cast<std::size_t>(i)].visible) return i;
    return -1;
}

// All overlays are hidden first, so fields of a previously loaded message do not stay on screen.
bool SoftTextEditor::LoadSoftTextMessage(SoftTextMessages& text, int message, const BlockParams& blocks) {
    if (message < 0 || message >= kSoftTextMessages) return false;
    auto& bytes = text[static_cast<std::size_t>(message)];
    for (auto& o : overlays) o.visible = false;
    // The captions as the store decodes them; a never-edited 0 byte becomes a
    // blank in the store too.
    taleron::LoadSoftTextMessage(bytes, cells);
    // Resets every background, which drops the reserved marks of the previous message before the
    // field loop sets new ones.
    back.fill(kCellColour);
    // Clear all starts enabled only when some caption is not blank.
    clearAllEnabled = std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return !IsBlankCaption(c); });
    // Every marker gets an overlay: a field's names it and reserves its cells;
    // a marker that starts no field gets a blank one.
    for (int c = 0; c < kSoftTextChars; ++c) {
        if (bytes[static_cast<std::size_t>(c)] != kFieldMarker) continue;
        // The overlay pairs with the marker's line: cell c lies on line c / kSoftTextColumns.
        const int ov = FirstHiddenOverlay(c / kSoftTextColumns);
        if (ov < 0) return false;  // damaged: a third field in a line
        FieldOverlay& overlay = overlays[static_cast<std::size_t>(ov)];
        // This default overlay, one cell wide with a blank text, remains for a marker byte that
        // ReadField rejects (an unknown kind, or a field that overruns its line).
        overlay = FieldOverlay{true, c % kSoftTextColumns, 1, " ", false};
        if (const std::optional<EmbeddedField> f = ReadField(text, message, c)) {
            // NextItemColumn returns the column after the field, so the difference is the field's
            // width; a counter at column 2 gives 8 - 2 = 6.
            overlay.width = NextItemColumn(text, message, c / kSoftTextColumns, c % kSoftTextColumns) - overlay.column;
            overlay.text = DecodedOverlayText(*f, blocks);
            for (int k = 0; k < overlay.width; ++k) back[static_cast<std::size_t>(c + k)] = kReservedColour;
            // Skips the rest of the field. With the loop's increment, a counter at cell 14 resumes
            // at cell 20, so byte values inside a field are never taken for markers.
            c += overlay.width - 1;
        }
    }
    SetCursorToFirstFreeCell();
    return true;
}

// The cells are always encoded into the store; only the modified flag depends on whether the user
// edited.
void SoftTextEditor::StoreSoftTextMessage(SoftTextMessages& text, int message, bool& programModified) const {
    if (message < 0 || message >= kSoftTextMessages) return;
    taleron::StoreSoftTextMessage(cells, text[static_cast<std::size_t>(message)]);
    if (blnTextChanged) programModified = true;
}

int SoftTextEditor::GetEmbeddedFieldWidth(int line, int column) const {
    if (line < 0 || line >= kSoftTextLines || column < 0 || column >= kSoftTextColumns) return 0;
    // The width comes from the captions, not the stored bytes, so it follows edits made since
    // loading.
    return EditorFieldWidth(cells, line * kSoftTextColumns + column);
}

// Looks for a visible overlay of the line whose left edge is the column; when none matches, the
// selection stays as it was.
void SoftTextEditor::SelectOverlayAt(int line, int column) {
    for (int i = 2 * line; i <= 2 * line + 1; ++i) {
        const FieldOverlay& o = overlays[static_cast<std::size_t>(i)];
        if (o.visible && o.column == column) {
            for (auto& other : overlays) other.selected = false;
            overlays[static_cast<std::size_t>(i)].selected = true;
            bytSelOverlay = i;
            return;
        }
    }
}

// Scans the markers in columns 0 to 9. Standing on a marker column is allowed and enables Delete
// embedded data, while a column strictly inside a field is refused. For example, with a counter
// marker at column 2 (width 6), column 2 is allowed, columns 3 to 7 are refused and column 8 is
// allowed.
bool SoftTextEditor::IsEditPosAllowed(int column, int line) {
    bool result = true;
    for (int i = 0; i <= 9; ++i) {
        if (CaptionAt(line, i) != kMarker) continue;
        if (column == i) {
            deleteFieldEnabled = true;
            // Delete embedded data then acts on the field the cursor stands on.
            SelectOverlayAt(line, i);
            return true;
        }
        // The scan goes on after a refusal, because a later marker standing at the column itself
        // still allows it.
        const int w = GetEmbeddedFieldWidth(line, i);
        if (i < column && column < i + w) result = false;
    }
    // Any outcome other than standing on a marker disables Delete embedded data.
    deleteFieldEnabled = false;
    return result;
}

void SoftTextEditor::SetEditCursor(int column, int line) {
    // Out-of-range targets are ignored without touching the button state.
    if (column < 0 || column >= kSoftTextColumns || line < 0 || line >= kSoftTextLines) return;
    if (IsEditPosAllowed(column, line)) {
        intCursorCol = column;
        intCursorRow = line;
    } else {
        // A refused target leaves the cursor where it is. The check is rerun there so that the
        // Delete button and the overlay selection match the cursor's real cell.
        IsEditPosAllowed(intCursorCol, intCursorRow);
    }
}

void SoftTextEditor::SetCursorToFirstFreeCell() {
    blinkRunning = false;
    // Searches the cells in reading order; when every cell is reserved, the cursor keeps its
    // position.
    for (int cell = 0; cell < kSoftTextChars; ++cell) {
        if (!IsReserved(cell)) {
            SetEditCursor(cell % kSoftTextColumns, cell / kSoftTextColumns);
            break;
        }
    }
    blinkRunning = true;
}

// On successive ticks the cursor cell's background toggles between kCellColour and kCellColour ^
// kCursorXor, while every other free cell is reset to the normal colour. Reserved cells keep their
// colour, and nothing happens while the cursor stands on one.
void SoftTextEditor::BlinkTick() {
    const int cursor = CursorCell();
    if (IsReserved(cursor)) return;
    for (int c = 0; c < kSoftTextChars; ++c) {
        if (c == cursor || IsReserved(c)) continue;
        back[static_cast<std::size_t>(c)] = kCellColour;
    }
    back[static_cast<std::size_t>(cursor)] ^= kCursorXor;
}

bool SoftTextEditor::KeyDown(EditorKey key, bool ctrlAlone) {
    // Recorded for the KeyPress that follows this key, which drops characters typed while only
    // Ctrl was held.
    blnCtrlKey = ctrlAlone;
    blinkRunning = false;
    const int cursor = CursorCell();
    if (IsReserved(cursor)) return false;
    // Ends the blink on the cursor cell, so the cell it leaves is not left in the blink colour.
    back[static_cast<std::size_t>(cursor)] = kCellColour;
    bool consumed = false;
    const int col = intCursorCol, line = intCursorRow;
    switch (key) {
    case EditorKey::Enter:
        // On the last line SetEditCursor refuses the next line, so the cursor stays, yet the key
        // still counts as consumed.
        SetEditCursor(0, line + 1);
        consumed = true;
        break;
    case EditorKey::Left:
    case EditorKey::Up:
    case EditorKey::Right:
    case EditorKey::Down: {
        // A step of 12 cells moves one line. The range and reserved tests use the linear
        // neighbour, while the move uses column and line. Right on a line's last column therefore
        // tests the next line's first cell but asks for a column past the line, which
        // SetEditCursor refuses; the cursor stays and the key counts as consumed.
        const int step = key == EditorKey::Left ? -1 : key == EditorKey::Right ? 1 : key == EditorKey::Up ? -12 : 12;
        const int next = cursor + step;
        if (next < 0 || next >= kSoftTextChars) break;  // outside the cells: the cursor stays
        // Moving onto a field's cells is refused. Calling SetEditCursor at the current position
        // only refreshes the Delete button and the selection, and the key is not consumed.
        if (IsReserved(next)) {
            SetEditCursor(col, line);
            break;
        }
        if (key == EditorKey::Left) SetEditCursor(col - 1, line);
        else if (key == EditorKey::Right) SetEditCursor(col + 1, line);
        else if (key == EditorKey::Up) SetEditCursor(col, line - 1);
        else SetEditCursor(col, line + 1);
        consumed = true;
        break;
    }
    case EditorKey::Backspace:
    case EditorKey::Delete:
        // On a field marker these keys do nothing here and stay unconsumed; DeleteEmbeddedData
        // removes the field instead.
        if (deleteFieldEnabled) break;
        // An empty caption is the blank. Backspace then steps left, which SetEditCursor refuses at
        // column 0.
        cells[static_cast<std::size_t>(cursor)].clear();
        if (key == EditorKey::Backspace) SetEditCursor(col - 1, line);
        consumed = true;
        clearAllEnabled = true;
        blnTextChanged = true;
        break;
    case EditorKey::Other: break;
    }
    blinkRunning = true;
    return consumed;
}

void SoftTextEditor::KeyPress(int code) {
    // Typing is dropped while Ctrl alone was down at the last KeyDown.
    if (blnCtrlKey) return;
    // Refused: the field marker, the device's own blank (128) and every code
    // above it, which the device cannot show.
    if (code == 8 || code == 13 || code == kFieldMarker || code >= kDeviceBlank || code < 0) return;
    blinkRunning = false;
    const int cursor = CursorCell();
    // On a reserved cell nothing is written; the column steps back one without any field check.
    if (IsReserved(cursor)) {
        if (intCursorCol > 0) --intCursorCol;
        blinkRunning = true;
        return;
    }
    // A typed space is stored as the empty caption, the same blank that IsBlankCaption accepts.
    cells[static_cast<std::size_t>(cursor)] = code == ' ' ? std::string() : std::string(1, static_cast<char>(code));
    back[static_cast<std::size_t>(cursor)] = kCellColour;
    ++intCursorCol;
    // Past the line's end the cursor wraps to column 0 of the next line. On the last line it stays
    // on the last column, so further typing overwrites that cell.
    if (intCursorCol >= kSoftTextColumns) {
        if (intCursorRow < kSoftTextLines - 1) {
            intCursorCol = 0;
            ++intCursorRow;
        } else {
            intCursorCol = kSoftTextColumns - 1;
        }
    } else if (IsReserved(CursorCell())) {
        --intCursorCol;
    }
    blinkRunning = true;
    clearAllEnabled = true;
    blnTextChanged = true;
}

// Clicks on reserved cells are ignored. A free cell takes the cursor, and every overlay selection
// is cleared afterwards.
void SoftTextEditor::Label1_Click(int index) {
    if (index < 0 || index >= kSoftTextChars || IsReserved(index)) return;
    blinkRunning = false;
    SetEditCursor(index % kSoftTextColumns, index / kSoftTextColumns);
    blinkRunning = true;
    for (auto& o : overlays) o.selected = false;
}

// Selecting an overlay makes it the target of DeleteEmbeddedData. The old cursor cell loses its
// blink colour, then the cursor's row moves to the overlay's line (index / 2) while its column
// stays.
void SoftTextEditor::Label2_Click(int index) {
    if (index < 0 || index >= kOverlayCount) return;
    blinkRunning = false;
    for (auto& o : overlays) o.selected = false;
    overlays[static_cast<std::size_t>(index)].selected = true;
    bytSelOverlay = index;
    deleteFieldEnabled = true;
    back[static_cast<std::size_t>(CursorCell())] = kCellColour;
    intCursorRow = index / 2;
}

// Writes " " captions rather than empty ones and resets every background; overlays and the cursor
// are left to the caller.
void SoftTextEditor::ClearDeviceScreen() {
    for (int c = 0; c < kSoftTextChars; ++c) {
        cells[static_cast<std::size_t>(c)] = " ";
        back[static_cast<std::size_t>(c)] = kCellColour;
    }
}

// Resets the whole message: overlays hidden, all cells blank and free, cursor on the first cell,
// both buttons disabled. It counts as a change, so OK writes the blank message back.
void SoftTextEditor::ClearAll() {
    blinkRunning = false;
    for (auto& o : overlays) o.visible = false;
    ClearDeviceScreen();
    intCursorCol = 0;
    intCursorRow = 0;
    blinkRunning = true;
    deleteFieldEnabled = false;
    clearAllEnabled = false;
    blnTextChanged = true;
}

// The width follows the token's kind character: counter 6, timer and analog 5, date/time 8 for
// sub-kind '0' and 5 for '1'; anything else gives 0. When column + width passes the line's end,
// only the first cell is tested (returning 1 if occupied) before 0 is returned. When the field
// fits, every cell must be blank.
int SoftTextEditor::GetEmbeddedFieldFit(const std::string& token, int column, int line) const {
    if (line < 0 || line >= kSoftTextLines || column < 0 || column >= kSoftTextColumns) return 0;
    int w = 0;
    const char kind = token.size() > 1 ? token[1] : ' ';
    if (kind == '2') w = 6;
    else if (kind == '1' || kind == '4') w = 5;
    else if (kind == '7') w = token.size() > 3 && token[3] == '0' ? 8 : token.size() > 3 && token[3] == '1' ? 5 : 0;
    if (w == 0) return 0;
    for (int k = column; k < column + w; ++k) {
        // The occupied test comes first; past the line's end nothing is read.
        if (k < kSoftTextColumns && !IsBlankCell(line * kSoftTextColumns + k)) return 1;
        if (column + w > kSoftTextColumns) return 0;
    }
    return w;
}

void SoftTextEditor::InsertEmbeddedData(const std::string& token, const BlockParams& blocks) {
    blinkRunning = false;
    const int line = intCursorRow;
    // An empty token, from a dialog closed without a field, only refreshes the Delete button state
    // at the cursor.
    if (!token.empty()) {
        const int fit = GetEmbeddedFieldFit(token, intCursorCol, line);
        // Fit 0 (does not fit) shows text 4294 and fit 1 (occupied) shows text 4309; the cursor
        // stays.
        if (fit == 0 || fit == 1) {
            ShowMessage(ResText(fit == 0 ? 4294 : 4309), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
            blinkRunning = true;
            return;
        }
        const int ov = FirstHiddenOverlay(line);
        if (ov < 0) {  // both overlays of the line in use: no room for a third field
            ShowMessage(ResText(4294), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
            blinkRunning = true;
            return;
        }
        const int col = intCursorCol;
        const int w = fit;
        FieldOverlay& overlay = overlays[static_cast<std::size_t>(ov)];
        overlay.visible = true;
        overlay.column = col;
        overlay.width = w;
        clearAllEnabled = true;
        blnTextChanged = true;
        // The token fills the field's first cells, and cells past its length keep their captions;
        // a five-character counter token leaves the sixth cell as it was. All width cells turn
        // reserved.
        for (int k = 0; k < w; ++k) {
            const auto cell = static_cast<std::size_t>(line * kSoftTextColumns + col + k);
            if (k < static_cast<int>(token.size())) cells[cell] = std::string(1, token[static_cast<std::size_t>(k)]);
            back[cell] = kReservedColour;
        }
        overlay.selected = true;
        bytSelOverlay = ov;
        // The overlay text is read back from the captions just written. Counters and timers take
        // the number from the tens and units cells (a blank tens counts 0) and the option from the
        // fifth cell. Analog takes its number from the third cell, and date/time takes its option
        // from the fourth. Captions marker, '1', ' ', '7', '1' give timer 7, option 1.
        const int number = 10 * DigitValue(CaptionAt(line, col + 2)) + DigitValue(CaptionAt(line, col + 3));
        const int option = DigitValue(CaptionAt(line, col + 4));
        const std::string kind(1, CaptionAt(line, col + 1));
        if (kind == "4") overlay.text = InsertedOverlayText(kind, DigitValue(CaptionAt(line, col + 2)), 0, blocks);
        else if (kind == "7") overlay.text = InsertedOverlayText(kind, 0, DigitValue(CaptionAt(line, col + 3)), blocks);
        else overlay.text = InsertedOverlayText(kind, number, option, blocks);
        // The cursor goes to the cell after the field when that cell lies on the line, otherwise
        // to the start of the next line. On the last line it goes to the cell left of the marker.
        if (col + w <= kSoftTextColumns - 1) SetEditCursor(col + w, line);
        else if (line < kSoftTextLines - 1) SetEditCursor(0, line + 1);
        else SetEditCursor(col - 1, line);
    } else {
        SetEditCursor(intCursorCol, line);
    }
    blinkRunning = true;
}

// From the given column on, a field counts as broken when its captions run past the line's end, or
// when a marker caption appears in its cells from offset 4 to its last cell. Markers whose
// captions give no width are skipped.
bool SoftTextEditor::FindBrokenFieldInLine(int line, int column) const {
    for (int i = column; i < kSoftTextColumns; ++i) {
        if (CaptionAt(line, i) != kMarker) continue;
        const int w = GetEmbeddedFieldWidth(line, i);
        if (w == 0) continue;
        if (i + w - 1 > kSoftTextColumns - 1) return true;
        for (int j = i + 4; j <= i + w - 1; ++j)
            if (CaptionAt(line, j) == kMarker) return true;
    }
    return false;
}

// Counts from the column to the next marker caption or to the line's end; a marker at 2 with the
// next marker at 5 gives 3.
int SoftTextEditor::CountCellsToNextField(int line, int column) const {
    int k = column + 1;
    while (k < kSoftTextColumns && CaptionAt(line, k) != kMarker) ++k;
    return k - column;
}

void SoftTextEditor::DeleteEmbeddedData() {
    blinkRunning = false;
    // Acts on the overlay in bytSelOverlay. Its line is bytSelOverlay / 2, and the cursor first
    // goes to column 0 of that line.
    const int line = bytSelOverlay / 2;
    intCursorRow = line;
    intCursorCol = 0;
    FieldOverlay& overlay = overlays[static_cast<std::size_t>(bytSelOverlay)];
    int first = -1;
    // The field is found only when a marker caption still stands at the overlay's column.
    // Otherwise nothing is cleared, the overlay stays visible and the cursor remains at column 0.
    for (int c = 0; c < kSoftTextColumns; ++c) {
        if (CaptionAt(line, c) == kMarker && c == overlay.column) {
            first = c;
            break;
        }
    }
    if (first >= 0) {
        // A broken field is cleared only up to the next marker, so an overlapping field keeps its
        // captions; an intact field is cleared over its full width.
        const int span = FindBrokenFieldInLine(line, first) ? CountCellsToNextField(line, first)
                                                            : GetEmbeddedFieldWidth(line, first);
        overlay.visible = false;
        // Emptying the captions and restoring the normal colour frees the cells for typing; the
        // cursor then stands where the marker was.
        for (int k = first; k < first + span && k < kSoftTextColumns; ++k) {
            const auto cell = static_cast<std::size_t>(line * kSoftTextColumns + k);
            cells[cell].clear();
            back[cell] = kCellColour;
        }
        intCursorCol = first;
        blnTextChanged = true;
    }
    deleteFieldEnabled = false;
    blinkRunning = true;
}

}  // namespace taleron
