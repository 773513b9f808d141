/*
 * Pure arithmetic for the editor window. It converts between grid positions and the 70 visible
 * surfaces (three contacts, three connections and a coil on each of ten lines from the first
 * visible line). It picks scroll values for GoToCell, the navigation keys and the wheel, and sizes
 * the editor from screen and client pixels in twips. None of these functions read or write editor
 * state; callers apply what they return.
 */
#include "editor/GridView.h"

#include <algorithm>
#include <cmath>

#include "document/ProgramModel.h"
#include "editor/EditorState.h"

namespace taleron {

int ContactCodePos(int first, int c) { return (first + c / 3) * kCellsPerLine + (c % 3) * 3; }
int ConnectionLinkPos(int first, int c) { return ContactCodePos(first, c) + 2; }
int CoilKindPos(int first, int r) { return (first + r) * kCellsPerLine + kCoilKindOffset; }
int CoilCodePos(int first, int r) { return (first + r) * kCellsPerLine + kCoilCodeOffset; }

std::optional<VisibleCell> VisibleCellOfPos(int pos, int first) {
    if (pos < 0 || pos >= kLadderCellCount) return std::nullopt;
    int row = pos / kCellsPerLine - first;
    if (row < 0 || row >= kVisibleRows) return std::nullopt;
    // The code and number cells of a slot both map to its contact, the link cells at offsets 2, 5
    // and 8 to connections, and every other offset to the row's coil.
    switch (pos % kCellsPerLine) {
    case 0: case 1: return VisibleCell{kKindContact, 3 * row};
    case 2: return VisibleCell{kKindConnection, 3 * row};
    case 3: case 4: return VisibleCell{kKindContact, 3 * row + 1};
    case 5: return VisibleCell{kKindConnection, 3 * row + 1};
    case 6: case 7: return VisibleCell{kKindContact, 3 * row + 2};
    case 8: return VisibleCell{kKindConnection, 3 * row + 2};
    default: return VisibleCell{kKindCoil, row};
    }
}

SelectionPlace SelectionPlaceOf(int kind, int index, int first) {
    if (kind == kKindCoil) {
        int start = (first + index) * kCellsPerLine;
        return {start + kCoilCodeOffset, start};
    }
    int start = (first + index / 3) * kCellsPerLine;
    int pos = start + (index % 3) * 3 + (kind == kKindConnection ? 2 : 0);
    return {pos, start};
}

std::optional<GoToTarget> GoToCellTarget(int pos, int first) {
    if (pos < 0 || pos > 2998) return std::nullopt;
    int line = pos / kCellsPerLine;
    int newFirst = first;
    if (line < first || line > first + kVisibleRows - 1) {
        if (line >= 241) newFirst = kMaxFirstVisibleLine;
        else if (line >= 10) newFirst = line;
        else newFirst = 0;
    }
    auto cell = VisibleCellOfPos(pos, newFirst);
    if (!cell) return std::nullopt;  // cannot happen for 0..2998
    return GoToTarget{newFirst, *cell};
}

int HelpContextOfCode(int code) {
    // Closed contact codes are folded onto their open codes so both polarities share a help
    // context; the closed time switch 156 lies outside that range and is listed beside 146.
    if (code >= 91 && code <= 116) code -= kClosedCodeShift;
    switch (code) {
    case 65: return 110;
    case 67: return 80;
    case 73: case 74: case 75: case 76: return 40;
    case 77: return 60;
    case 80: return 100;
    case 81: case 85: case 86: case 87: return 50;
    case 84: return 70;
    case 88: return 119;
    case 90: return 130;
    case 146: case 156: return 90;
    default: return 360;
    }
}

KeyMove NavigationKey(int key, int shift, int kind, int index, int value) {
    KeyMove move;
    const bool canUp = value > 0;
    const bool canDown = value < kMaxFirstVisibleLine;
    switch (key) {
    // Page keys move ten lines, clamped to 0 and kMaxFirstVisibleLine; Home and End act only with
    // Ctrl, and none of these four keys select a surface.
    case kVkPageUp: move.scrollTo = value - 10 < 0 ? 0 : value - 10; return move;
    case kVkPageDown:
        move.scrollTo = value + 10 > kMaxFirstVisibleLine ? kMaxFirstVisibleLine : value + 10;
        return move;
    case kVkHome: if (shift & kCtrlBit) move.scrollTo = 0; return move;
    case kVkEnd: if (shift & kCtrlBit) move.scrollTo = kMaxFirstVisibleLine; return move;
    default: break;
    }
    if (kind != kKindContact && kind != kKindConnection && kind != kKindCoil) return move;
    if (kind == kKindCoil) {
        if (key == kVkDown) {
            if (index < 9) move.select = index + 1;
            else if (canDown) move.scrollTo = value + 1;
        } else if (key == kVkUp) {
            if (index > 0) move.select = index - 1;
            else if (canUp) move.scrollTo = value - 1;
        }
        return move;
    }
    switch (key) {
    case kVkDown:
        if (index < 27) move.select = index + 3;
        else if (canDown) move.scrollTo = value + 1;
        break;
    case kVkUp:
        if (index >= 3) move.select = index - 3;
        else if (canUp) move.scrollTo = value - 1;
        break;
    case kVkLeft:
        if (index > 0) move.select = index - 1;
        else if (canUp) { move.scrollTo = value - 1; move.select = 2; }
        break;
    case kVkRight:
        if (index < 29) move.select = index + 1;
        else if (canDown) { move.scrollTo = value + 1; move.select = 27; }
        break;
    default: break;
    }
    return move;
}

SurfaceKeyAction ContactOrCoilKeyAction(int key, int shift) {
    switch (key) {
    // The shift state must be Shift alone: Ctrl+Shift+Delete deletes the element, not the line.
    case kVkDelete: return shift == kShiftBit ? SurfaceKeyAction::DeleteLine : SurfaceKeyAction::DeleteElement;
    case kVkInsert: return shift == kShiftBit ? SurfaceKeyAction::InsertLine : SurfaceKeyAction::None;
    case kVkF4: return SurfaceKeyAction::Properties;
    default: return SurfaceKeyAction::None;
    }
}

SurfaceKeyAction ConnectionKeyAction(int key, int /*shift*/) {
    return key == kVkDelete ? SurfaceKeyAction::DeleteLink : SurfaceKeyAction::None;
}

int WheelScrollValue(int rotation, int value, int minimum, int maximum) {
    // A positive rotation scrolls up one line and a zero or negative one scrolls down, each
    // clamped to the range.
    if (rotation > 0) return value > minimum ? value - 1 : minimum;
    return value < maximum ? value + 1 : maximum;
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int ClampEditorHeight(int t) {
    return t < kMinEditorTwips ? kMinEditorTwips : (t > kMaxEditorHeightTwips ? kMaxEditorHeightTwips : t);
}
int ClampEditorWidth(int t) {
    return t < kMinEditorTwips ? kMinEditorTwips : (t > kMaxEditorWidthTwips ? kMaxEditorWidthTwips : t);
}

double EditorGrowth(int screenWidth, int screenHeight) {
    // Pixels become twips at 15 per pixel. Example: 1920 x 1080 gives 1080 / 768 = 1.406 by height
    // and (28800 - 3120) / 14985 = 1.714 by width, so 1.406.
    if (screenHeight <= 768 || screenWidth <= 0) return 1;
    const double byHeight = screenHeight / 768.0;
    const double byWidth = (screenWidth * 15.0 - kToolboxExpandedTwips) / kEditorDesignWidthTwips;
    return std::max(1.0, std::min(byHeight, byWidth));
}

double EditorScaleInClientArea(double screenScale, int clientWidth, int clientHeight) {
    if (clientWidth <= 0 || clientHeight <= 0) return screenScale;
    // Two pixels spare each way: the elements are placed on whole pixels.
    constexpr double kRounding = 30;
    const double byHeight =
        (clientHeight * 15.0 - kErrorListLeastTwips - kRounding) / (kGridHostHeightTwips + kScrollBarTwips);
    const double besideToolbox = clientWidth * 15.0 - kToolboxExpandedTwips - kRounding;
    const double byCells = besideToolbox / kCellColumnsWidthTwips;
    // This term passes 1 only when the whole design width fits beside the toolbox. Example: a 900
    // x 700 client at scale 1 gives byHeight (10500 - 1185) / 7830 = 1.19, byCells (13500 - 3150)
    // / 10800 = 0.958 and grown 1, so 0.958.
    const double grownByAllColumns = std::max(1.0, besideToolbox / kEditorDesignWidthTwips);
    return std::max(0.5, std::min({screenScale, byHeight, byCells, grownByAllColumns}));
}

int HScrollMaximum(int hostW, int editorW, int cellW) {
    if (cellW <= 0) return 1;
    // Example: host 14985, editor 12000 and cell 600 give round(4.975) = 5, plus one, so 6.
    return RoundHalfEven(static_cast<double>(hostW - editorW) / cellW) + 1;
}

LineMenuCaptions LineMenuCaptionsFor(int languageOffset) {
    // Offset 900 gets captions without accelerator marks; every other offset gets the English
    // captions.
    if (languageOffset == 900)
        return {"Excluir Linha", "Inserir Linha", "Copiar Linha", "Recortar Linha", "Colar Linha"};
    return {"Line &Delete", "Line &Insert", "&Copy Line", "Cu&t Line", "&Paste Line"};
}

}  // namespace taleron
