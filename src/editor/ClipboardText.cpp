/*
 * Turns ladder cells into clipboard text and back. LineToClipText and ElementToClipText write
 * kClipMarker, a form word and a count, then one "c1+offset: value" pair per cell. PasteClipText
 * finds the same marker and reads the count and each pair by its key. It builds the changed grid
 * on a copy and checks every changed cell against its role in the line before it replaces the
 * grid. CutCopySelection and PasteAtSelection apply these to the shared program and editor
 * selection, recording the undo step before any change.
 */
#include "editor/ClipboardText.h"

#include <cmath>
#include <optional>
#include <vector>

#include "compiler/ElementNumbering.h"
#include "editor/EditorState.h"
#include "editor/GridEdits.h"
#include "editor/UndoRedo.h"

namespace taleron {
namespace {

// Element texts carry 8 values and line texts 12; a text that declares more than 13 values fails
// as out of range.
constexpr int kMaxValues = 13;

void AppendPair(std::string& out, int offset, int value) {
    out += ", c1+";
    out += std::to_string(offset);
    out += ": ";
    out += std::to_string(value);
}

std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

// The decimal number at the start of a text: blanks skipped, 0 when there is
// none, a fraction rounded (halves to even). Empty when it leaves 16 bits.
std::optional<int16_t> LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    bool whole = i > digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t f = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        whole = whole || i > f;
    }
    if (!whole) return int16_t{0};
    // Example: " 12.5x" reads 12.5 and rounds to 12, "13.5" rounds to 14, "-" has no digits and
    // gives 0, and "40000" gives nothing.
    double v = std::nearbyint(std::strtod(text.substr(start, i - start).c_str(), nullptr));
    if (!(v >= -32768 && v <= 32767)) return std::nullopt;
    return static_cast<int16_t>(v);
}

bool IsCoilCode(int v) {
    return v == kEmptyCell || v == 'C' || v == 'M' || v == 'Q' || v == 'U' || v == 'V' || v == 'W' ||
           v == 'T' || v == 'X';
}

bool IsContactCode(int v) { return v == kEmptyCell || v == kWireCell || FamilyOfCode(v).has_value(); }

// A number cell fits the code beside it: empty, a wire, or an element of the family.
bool NumberFits(int code, int number) {
    // Example: for a family of count 16, numbers kFirstElementNumber through kFirstElementNumber +
    // 15 pass.
    if (number == kEmptyCell) return code == kEmptyCell || code == kWireCell || FamilyOfCode(code).has_value();
    if (number == kWireCell) return code == kWireCell;
    auto family = FamilyOfCode(code);
    if (!family) return false;
    return number >= kFirstElementNumber && number < kFirstElementNumber + InfoOf(*family).count;
}

// Checks one cell for the role its place in the line gives it.
bool CellValid(const LadderGrid& cells, int c) {
    const int v = cells[c];
    // Offsets 0, 3 and 6 are contact codes, and 1, 4, 7 and 11 their numbers (11 for the coil code
    // at 10). Offsets 2, 5 and 8 are links and 9 is the coil kind.
    switch (c % kCellsPerLine) {
    case 0:
    case 3:
    case 6: return IsContactCode(v);
    case 1:
    case 4:
    case 7:
    case 11: return NumberFits(cells[c - 1], v);
    case 2:
    case 5:
    case 8: return IsLinkCode(v);
    case 9: return IsCoilKindCode(v);
    default: return IsCoilCode(v);
    }
}

// Checks the cells a paste changed, and the number beside every changed code.
bool ChangesValid(const LadderGrid& before, const LadderGrid& after, int first, int last) {
    for (int c = first; c <= last; ++c) {
        if (before[c] == after[c]) continue;
        if (!CellValid(after, c)) return false;
        const int offset = c % kCellsPerLine;
        const bool codeCell = offset == 0 || offset == 3 || offset == 6 || offset == 10;
        // A changed code can make its unchanged number cell wrong, so the number beside offsets 0,
        // 3, 6 and 10 is checked too; those offsets are never last in a line, so c + 1 stays in
        // it.
        if (codeCell && !CellValid(after, c + 1)) return false;
    }
    return true;
}

constexpr const char* kInvalidData = "The clipboard does not hold a valid ladder element or line.";

}  // namespace

std::string LineToClipText(const LadderGrid& cells, int lineStart) {
    std::string out = std::string(kClipMarker) + "Line: Number of Elements: 12";
    for (int i = 0; i < kCellsPerLine; ++i) {
        int p = lineStart + i;
        // Positions outside the grid are written as 0.
        AppendPair(out, i, p >= 0 && p < kLadderCellCount ? cells[p] : 0);
    }
    return out;
}

std::string ElementToClipText(const LadderGrid& cells, int pos, int kind) {
    std::string out = std::string(kClipMarker) + "Element: Number of Elements: 8";
    AppendPair(out, 0, kind);
    for (int i = 1; i <= 7; ++i) {
        // Offsets 1..7 cover pos - 3 through pos + 3, so offset 4 is the code cell and 5 its
        // number; offset 0 holds the kind instead of a cell.
        int p = pos - 4 + i;
        AppendPair(out, i, p >= 0 && p < kLadderCellCount ? cells[p] : 0);
    }
    return out;
}

void CutElementCells(LadderGrid& cells, int pos, int kind) {
    if (pos < 0 || pos + 1 >= kLadderCellCount) return;
    // A coil also loses its kind, held in the cell before its code.
    if (kind == 2 && pos >= 1) cells[pos - 1] = kEmptyCell;
    cells[pos] = kEmptyCell;
    cells[pos + 1] = kEmptyCell;
}

PasteResult PasteClipText(LadderGrid& cells, const std::string& text, bool elementForm, int pos, int kind) {
    const std::string marker = std::string(kClipMarker) + (elementForm ? "Element: " : "Line: ");
    if (text.find(marker) == std::string::npos) return {};
    std::string rest = Trim(text.size() >= marker.size() - 1 ? text.substr(marker.size() - 1) : std::string());

    const std::string countKey = "Number of Elements: ";
    const std::size_t countAt = rest.find(countKey);
    if (countAt == std::string::npos) return {};
    const std::size_t comma = rest.find(',', countAt);
    const std::size_t countStart = countAt + countKey.size();
    // The count text runs up to the first comma after the key, or to the end when there is none;
    // text without a count key is ignored.
    auto count = LeadingNumber(rest.substr(countStart, comma == std::string::npos ? std::string::npos
                                                                                   : comma - countStart));
    if (!count) return {PasteOutcome::Failed, "Overflow"};
    // A positive count with no comma cannot hold any pair.
    if (comma == std::string::npos && *count > 0)
        return {PasteOutcome::Failed, "Invalid procedure call or argument"};

    std::array<int16_t, kMaxValues> values{};
    for (int i = 0; i < *count; ++i) {
        const std::string key = "c1+" + std::to_string(i) + ": ";
        const std::size_t at = rest.find(key);
        // A missing key makes the text Ignored rather than Failed, even part way through the
        // values.
        if (at == std::string::npos) return {};
        if (i >= kMaxValues) return {PasteOutcome::Failed, "Subscript out of range"};
        const std::size_t from = at + key.size();
        std::string valueText;
        // The last value runs to the end of the text; LeadingNumber stops at its first non-numeric
        // character.
        if (i == *count - 1) {
            valueText = rest.substr(from);
        } else {
            const std::size_t end = rest.find(',', from);
            if (end == std::string::npos) return {PasteOutcome::Failed, "Invalid procedure call or argument"};
            valueText = rest.substr(from, end - from);
        }
        auto value = LeadingNumber(valueText);
        if (!value) return {PasteOutcome::Failed, "Overflow"};
        values[i] = *value;
    }
    // A negative count reads no values and writes nothing.
    const int n = std::max(0, static_cast<int>(*count));

    // Build the result on a copy, check it, then take it whole.
    LadderGrid result = cells;
    if (!elementForm) {
        // A line paste must start on a line's first cell and fit inside the grid.
        if (pos < 0 || pos % kCellsPerLine != 0 || pos + n > kLadderCellCount)
            return {PasteOutcome::Failed, "Subscript out of range"};
        for (int i = 0; i < n; ++i) result[pos + i] = values[i];
        if (n > 0 && !ChangesValid(cells, result, pos, pos + n - 1)) return {PasteOutcome::Failed, kInvalidData};
    } else {
        // An element text of the other slot kind, such as a contact text on a coil, is Ignored.
        if (values[0] != kind) return {};
        if (pos < (kind == 2 ? 1 : 0) || pos + 1 >= kLadderCellCount)
            return {PasteOutcome::Failed, "Subscript out of range"};
        if (kind == 2 && values[1] != 0) result[pos - 1] = values[3];
        // Only positive values are written; a zero or negative value leaves the cell as it was.
        if (values[4] > 0) result[pos] = values[4];
        if (values[5] > 0) result[pos + 1] = values[5];
        if (!ChangesValid(cells, result, std::max(0, pos - 1), pos + 1)) return {PasteOutcome::Failed, kInvalidData};
    }
    cells = result;
    return {PasteOutcome::Written, {}};
}

CutCopyResult CutCopySelection(bool cut, bool line, int lineStart) {
    auto& doc = Program();
    auto& cells = doc.Ladder.LadderCells;
    const auto& ed = Editor();
    CutCopyResult r;
    if (!line) {
        // The undo step is recorded before the cells change, so Undo brings the cut element back.
        if (cut) RecordUndoStep();
        r.text = ElementToClipText(cells, ed.SelectedCellPos, ed.SelectedCellKind);
        if (cut) CutElementCells(cells, ed.SelectedCellPos, ed.SelectedCellKind);
    } else if (lineStart >= 0) {
        if (cut) RecordUndoStep();
        r.text = LineToClipText(cells, lineStart);
        if (cut) {
            for (int i = 0; i < kCellsPerLine; ++i) cells[lineStart + i] = kEmptyCell;
            DeleteLineCells(doc, lineStart);
        }
    } else {
        // A line request with a negative start takes nothing: the text is empty and removed is
        // false.
        return r;
    }
    r.removed = cut;
    return r;
}

// The undo step (and with it the modified mark) is recorded before the text
// is looked at, whether the paste then writes the cells or not.
PasteResult PasteAtSelection(const std::string& text, bool line, int lineStart) {
    const auto& ed = Editor();
    // A line paste without a highlighted line returns Ignored before any undo step is recorded.
    if (line && lineStart < 0) return {};
    RecordUndoStep();
    auto& cells = Program().Ladder.LadderCells;
    return line ? PasteClipText(cells, text, false, lineStart, 0)
                : PasteClipText(cells, text, true, ed.SelectedCellPos, ed.SelectedCellKind);
}

}  // namespace taleron
