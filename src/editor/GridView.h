// Arithmetic of the editor's view: which grid cells the 70 visible surfaces
// show, which surface shows a grid position, where GoToCell scrolls, what the
// navigation keys and the mouse wheel do to the selection and the scroll
// value, and the small sums of the window's geometry. Plain functions of their
// arguments, so the window only applies what they decide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace taleron {

// ---- Visible cells -----------------------------------------------------------

// Grid positions of the visible surfaces for a first visible line.
int ContactCodePos(int firstVisibleLine, int contact);     // element code of contact c
int ConnectionLinkPos(int firstVisibleLine, int connect);  // link cell right of contact c
int CoilKindPos(int firstVisibleLine, int row);            // coil kind of row r
int CoilCodePos(int firstVisibleLine, int row);            // coil element code of row r

struct VisibleCell {
    int kind;   // kKindContact, kKindConnection or kKindCoil
    int index;  // 0..29 for contacts and connections, 0..9 for coils
    bool operator==(const VisibleCell&) const = default;
};

// The surface that shows grid position pos, or nothing when its line is not
// among the ten shown (or pos lies outside the grid).
std::optional<VisibleCell> VisibleCellOfPos(int pos, int firstVisibleLine);

// What selecting a surface stores: the slot's grid position and its line start.
struct SelectionPlace {
    int pos;
    int lineStart;
};
SelectionPlace SelectionPlaceOf(int kind, int index, int firstVisibleLine);

// GoToCell: the scroll value that brings pos into view (the current one when
// its line is shown) and the surface to select; nothing for a position outside
// 0..2998.
struct GoToTarget {
    int firstVisibleLine;
    VisibleCell cell;
};
std::optional<GoToTarget> GoToCellTarget(int pos, int firstVisibleLine);

// Help context id of the element code of the selected slot.
int HelpContextOfCode(int code);

// ---- Keys ------------------------------------------------------------------------

// Windows virtual-key codes and shift bits, as the key handlers take them.
inline constexpr int kVkPageUp = 33, kVkPageDown = 34, kVkEnd = 35, kVkHome = 36;
inline constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
inline constexpr int kVkInsert = 45, kVkDelete = 46, kVkF4 = 115;
inline constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4;

// The outcome of a navigation key: first set the scroll value (which moves the
// selection along with its cell), then select the surface of the selected kind.
struct KeyMove {
    std::optional<int> scrollTo;
    std::optional<int> select;
    bool operator==(const KeyMove&) const = default;
};
KeyMove NavigationKey(int keyCode, int shift, int kind, int index, int scrollValue);

// The edit operation a key asks for on a focused cell surface.
enum class SurfaceKeyAction { None, DeleteElement, DeleteLine, InsertLine, Properties, DeleteLink };
SurfaceKeyAction ContactOrCoilKeyAction(int keyCode, int shift);
SurfaceKeyAction ConnectionKeyAction(int keyCode, int shift);

// One wheel message: the new scroll value.
int WheelScrollValue(int rotation, int value, int minimum, int maximum);

// ---- Window geometry -----------------------------------------------------------

// The nearest whole number, halves to the even neighbour.
int RoundHalfEven(double v);

inline constexpr int kMinEditorTwips = 480;
inline constexpr int kMaxEditorHeightTwips = 9920;
inline constexpr int kMaxEditorWidthTwips = 15360;
int ClampEditorHeight(int twips);
int ClampEditorWidth(int twips);

// The factor by which the editor grows on a screen taller than the 768 pixels
// its design is made for: screen height / 768, as far as the screen's width
// leaves room for the grid (kEditorDesignWidthTwips) beside the expanded
// function toolbox (kToolboxExpandedTwips). 1 on screens up to 768 pixels high.
inline constexpr int kEditorDesignWidthTwips = 14985;  // the vertical scroll bar's right edge
inline constexpr int kToolboxExpandedTwips = 3120;
double EditorGrowth(int screenWidthPixels, int screenHeightPixels);

// The scale of the editor's cells in a main window whose client area (where
// the editor, the toolbox and the error list are docked) is w x h pixels: the
// scale the screen gives them (its shrink, or its growth), but never more
// than lets the ten lines, with the horizontal scroll bar under them, stand
// above the error list's least height, and the columns of cells, from the
// line numbers to the coil, beside the expanded toolbox; above their design
// size only as far as every column, the comments too, stands there. The
// cells follow the window as they follow the screen; they never shrink below
// half their design.
inline constexpr int kGridHostHeightTwips = 7575;
inline constexpr int kScrollBarTwips = 255;
inline constexpr int kErrorListLeastTwips = 1155;
inline constexpr int kCellColumnsWidthTwips = 10800;  // line numbers to the coil, and the vertical scroll bar
double EditorScaleInClientArea(double screenScale, int clientWidthPixels, int clientHeightPixels);

// Max of the horizontal scroll bar when the editor is narrower than the grid host.
int HScrollMaximum(int gridHostWidth, int editorWidth, int cellWidth);

// Captions of the line items of the Edit menu after a line-number button.
struct LineMenuCaptions {
    std::string lineDelete, lineInsert, copy, cut, paste;
};
LineMenuCaptions LineMenuCaptionsFor(int languageOffset);

}  // namespace taleron
