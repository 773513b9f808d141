// The soft text editor's working copy of one message: 36 character cells, the
// reserved (red) cells under embedded fields, the six overlay labels that name
// the fields, the cursor and its blink, and the state of the buttons. The
// window only shows this model and forwards keys and clicks to it; only OK
// writes the cells back into the program's soft text store.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "document/ProgramModel.h"
#include "softtext/SoftTextStore.h"

namespace taleron {

// Colours as 0x00BBGGRR values.
inline constexpr uint32_t kCellColour = 0x00C0FFC0;        // RGB(192, 255, 192)
inline constexpr uint32_t kReservedColour = 0x000000FF;    // RGB(255, 0, 0)
inline constexpr uint32_t kCursorXor = 0x0080800F;         // second blink colour: RGB(207, 127, 64)
inline constexpr uint32_t kOverlayColour = 0x00FFFFFF;     // RGB(255, 255, 255)
inline constexpr uint32_t kSelectedOverlayColour = 0x00FFFF00;  // RGB(0, 255, 255)
inline constexpr uint32_t kDisplayColour = 0x00008000;     // the panel, RGB(0, 128, 0)

inline constexpr int kOverlayCount = 6;  // two per line

struct FieldOverlay {
    bool visible = false;
    int column = 0;  // first column of the field it covers (its left edge)
    int width = 0;   // in cells
    std::string text;
    bool selected = false;  // cyan instead of white
};

enum class EditorKey { Enter, Left, Up, Right, Down, Backspace, Delete, Other };

class SoftTextEditor {
public:
    std::array<std::string, kSoftTextChars> cells;  // captions: "" or one code-page byte
    std::array<uint32_t, kSoftTextChars> back{};    // background colour of each cell
    std::array<FieldOverlay, kOverlayCount> overlays;
    int intCursorCol = 0, intCursorRow = 0;
    bool blnTextChanged = false;
    bool blnSkipActivate = false;
    int bytSelOverlay = 0;
    bool blnCtrlKey = false;
    bool blinkRunning = false;
    bool clearAllEnabled = false;     // Command1
    bool deleteFieldEnabled = false;  // Command5

    SoftTextEditor();

    // Decodes message m of the store into the cells and overlays (0 bytes
    // become 32 in the store), then puts the cursor on the first free cell.
    // False when the message holds contents the decoding cannot place; the
    // cells decoded so far stay and the cursor is not placed.
    bool LoadSoftTextMessage(SoftTextMessages& text, int message, const BlockParams& blocks);
    // Encodes the cells into message m; marks the program modified only when
    // the user changed something.
    void StoreSoftTextMessage(SoftTextMessages& text, int message, bool& programModified) const;

    bool IsReserved(int cell) const;
    bool IsEditPosAllowed(int column, int line);
    void SetEditCursor(int column, int line);
    void SetCursorToFirstFreeCell();
    int GetEmbeddedFieldWidth(int line, int column) const;

    // Keys and typing (edit mode only). KeyDown returns true when the key was
    // consumed; KeyPress takes the code-page byte of the typed character.
    bool KeyDown(EditorKey key, bool ctrlAlone);
    void KeyPress(int code);
    void BlinkTick();

    void Label1_Click(int index);
    void Label2_Click(int index);
    void ClearAll();
    void ClearDeviceScreen();

    // Insert embedded data with a token from the Embedded Data dialog ("" when
    // it closed without a field). Shows the fit messages itself.
    void InsertEmbeddedData(const std::string& token, const BlockParams& blocks);
    void DeleteEmbeddedData();

    // 0 does not fit, 1 occupied, else the field's width.
    int GetEmbeddedFieldFit(const std::string& token, int column, int line) const;
    bool FindBrokenFieldInLine(int line, int column) const;
    int CountCellsToNextField(int line, int column) const;

    int CursorCell() const { return intCursorRow * kSoftTextColumns + intCursorCol; }

private:
    char CaptionAt(int line, int column) const;
    bool IsBlankCell(int cell) const;
    int FirstHiddenOverlay(int line) const;
    void SelectOverlayAt(int line, int column);
};

// Overlay texts of a field, as the decode of a stored message writes them and
// as Insert writes them from the cells just filled.
std::string DecodedOverlayText(const EmbeddedField& field, const BlockParams& blocks);
std::string InsertedOverlayText(const std::string& kindDigit, int number, int option, const BlockParams& blocks);

// True when timer n (1..16) runs one of the two-preset modes; false for any
// other number.
bool TimerHasTwoPresets(const BlockParams& blocks, int timerNumber);

}  // namespace taleron
