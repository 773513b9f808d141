// Program-wide state of the ladder editor: which ten lines are shown, the
// selected cell, the colours the cells are painted in and the symbol style.
// Every editing routine reads and writes this one record; the editor window
// keeps it in step with its scroll bar and its cell surfaces.
#pragma once

#include <cstdint>

namespace taleron {

// COLORREF values (0x00BBGGRR), as the cells are specified.
inline constexpr uint32_t kScreenLineColor = 0xFF0000;       // wires, links, symbols on screen
inline constexpr uint32_t kPrintLineColor = 0x400040;        // the same in the print layout
inline constexpr uint32_t kScreenConnectionBack = 0xE0E0E0;  // connection cells on screen
inline constexpr uint32_t kContactBackColor = 0xFFFFFF;
inline constexpr uint32_t kCoilBackColor = 0xFFFFC0;
inline constexpr uint32_t kSelectionColor = 0xC0C000;        // selected cell and highlighted line

// Kinds of visible cell surfaces, as SelectedCellKind stores them.
inline constexpr int16_t kKindContact = 0;
inline constexpr int16_t kKindConnection = 1;
inline constexpr int16_t kKindCoil = 2;
inline constexpr int16_t kKindNone = 100;

inline constexpr int kVisibleRows = 10;
inline constexpr int kVisibleContacts = 30;  // also the number of connection cells
inline constexpr int kMaxFirstVisibleLine = 240;

// Symbol styles of the View > Edit Mode entries.
enum class SymbolStyle : int { Device = 0, Plc = 1, Electrical = 2 };

struct EditorState {
    int16_t FirstVisibleLine = 0;  // 0..240, equal to the vertical scroll bar's value
    // The scale of the cells, their symbols and click regions, set at the
    // editor's load: screen height / 768 on a screen up to 768 pixels high
    // (1 / ScreenFactor of the measured screen, ScreenFit.h), else the
    // editor's growth (1 when the screen's width leaves no room to grow).
    double CellScale = 1.0;
    uint32_t LadderLineColor = kScreenLineColor;
    uint32_t ConnectionBackColor = kScreenConnectionBack;

    // The symbol style marked in View > Edit Mode; the main window's Edit Mode
    // command keeps this equal to its check marks, the painters read it.
    SymbolStyle ViewMode = SymbolStyle::Device;

    // Selection.
    int16_t SelectedCellKind = kKindNone;
    int16_t SelectedCellIndex = 0;
    int16_t SelectedCellPos = 0;
    int16_t SelectedLineStart = 0;
    int16_t CoilSelected = 0;
    uint8_t SavedSelKind = 0;  // 1 contact, 2 connection, 3 coil; 0 nothing remembered
    int16_t SavedSelIndex = 0;

    int HelpContextId = 0;  // help topic of the selected element

    // Code is writing comment boxes (the editor's line comments or the
    // toolbox's row comments): their change handlers then store nothing.
    bool FillingCommentBoxes = false;
    bool PrintingPages = false;        // the detailed print pages the view
};

EditorState& Editor();

// Symbol scale of the painters: the scale of the editor's cells.
inline float SymbolScale(const EditorState& ed) {
    return ed.CellScale > 0 ? static_cast<float>(ed.CellScale) : 1.0f;
}

}  // namespace taleron
