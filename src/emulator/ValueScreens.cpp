// The field engine of the value screens.
#include "ValueScreens.h"

#include <cstring>

#include "Display.h"
#include "ElementTable.h"
#include "LcdFont.h"
#include "Menus.h"
#include "TextMessages.h"
#include "ScreenRules.h"

namespace simvane {

namespace {

// Turns a field's run string into width-byte flags. Each 'N' sets 0x40, and FieldNext skips such
// fields while the device runs. Each 'L' sets 0x80, and FieldNext skips such fields while running
// when the block's locked bit in RunFlags is set.
constexpr int Run(const char* r) {
    int bits = 0;
    for (const char* p = r; *p; ++p) bits |= *p == 'N' ? 0x40 : *p == 'L' ? 0x80 : 0;
    return bits;
}

// cond < 0: not conditional.
constexpr FieldRecord F(int row, int col, int active, int kind, int width, const char* run, int min, int max,
                        int cond, bool live, int choice, int glyphs) {
    return FieldRecord{static_cast<uint8_t>(row),
                       static_cast<uint8_t>(col | (cond >= 0 ? active << 4 : 0)),
                       static_cast<uint8_t>(kind),
                       static_cast<uint8_t>(width | Run(run)),
                       static_cast<uint16_t>(min),
                       static_cast<uint16_t>(max),
                       static_cast<uint8_t>((cond >= 0 ? (cond | 0x40) : 0) | (live ? 0x80 : 0)),
                       static_cast<uint8_t>(choice),
                       static_cast<uint8_t>(glyphs)};
}

// _ marks a field that is not conditional; Y and n fill in the live flag.
constexpr int _ = -1;
constexpr bool Y = true, n = false;

// Entries are in field-index order, matching the pointers set by SetupTimerScreen. Fields 5 to 9
// show the preset in three forms chosen by the unit in field 3, and fields 11 to 15 show the live
// elapsed time the same way, chosen by field 4. Fields 10 and 18 depend on the mode in field 2.
const FieldRecord kTimerFields[21] = {
    F(0, 10, 0, 14, 1, "", 10, 18, _, n, 0, 0),     F(0, 11, 0, 6, 1, "", 1, 16, _, n, 0, 0),
    F(0, 0, 0, 5, 1, "NL", 0, 12, _, n, 0, 1),      F(3, 0, 0, 5, 1, "NL", 0, 2, _, n, 4, 3),
    F(2, 0, 0, 5, 1, "L", 0, 2, _, Y, 4, 3),        F(3, 4, 0, 12, 5, "L", 0, 9999, 3, n, 0, 4),
    F(3, 4, 1, 9, 2, "L", 0, 99, 3, n, 0, 0),       F(3, 7, 1, 10, 2, "L", 0, 59, 3, n, 0, 0),
    F(3, 4, 2, 9, 2, "L", 0, 99, 3, n, 0, 0),       F(3, 7, 2, 10, 2, "L", 0, 59, 3, n, 0, 0),
    F(3, 10, 3, 5, 1, "L", 0, 1, 2, n, 91, 2),      F(2, 4, 0, 12, 5, "L", 0, 999, 4, Y, 0, 4),
    F(2, 4, 1, 9, 2, "L", 0, 99, 4, Y, 0, 0),       F(2, 7, 1, 10, 2, "L", 0, 59, 4, Y, 0, 0),
    F(2, 4, 2, 9, 2, "L", 0, 99, 4, Y, 0, 0),       F(2, 7, 2, 10, 2, "L", 0, 59, 4, Y, 0, 0),
    F(0, 2, 0, 0, 1, "L", 0, 0x1, _, Y, 17, 1),     F(1, 2, 0, 0, 1, "L", 0, 0x2, _, Y, 17, 1),
    F(2, 10, 3, 5, 1, "L", 0, 1, 2, Y, 91, 2),      F(1, 11, 0, 0, 1, "L", 0, 0x2, _, n, 13, 1),
    F(1, 10, 0, 0, 1, "L", 0, 0x80, _, Y, 95, 1),
};

// Field 2 and the live field 4 are of kind 16, a 4-byte count, which FieldValue and FieldWrite
// handle apart from the other kinds.
const FieldRecord kCounterFields[10] = {
    F(2, 7, 0, 14, 1, "", 10, 18, _, n, 0, 0),      F(2, 8, 0, 6, 1, "", 1, 16, _, n, 0, 0),
    F(0, 1, 0, 16, 5, "L", 0, 9999, _, n, 0, 0),    F(2, 11, 0, 0, 1, "NL", 0, 0x4, _, n, 15, 1),
    F(0, 7, 0, 16, 5, "L", 0, 9999, _, Y, 0, 0),    F(1, 0, 0, 0, 1, "L", 0, 0x2, _, Y, 17, 1),
    F(2, 0, 0, 0, 1, "L", 0, 0x1, _, Y, 17, 1),     F(3, 0, 0, 0, 1, "L", 0, 0x4, _, Y, 17, 1),
    F(3, 11, 0, 0, 1, "L", 0, 0x2, _, n, 13, 1),    F(3, 7, 0, 0, 1, "L", 0, 0x80, _, Y, 95, 1),
};

// Fields 2 and 3 are two day choices from 1 to 7, fields 4 to 7 the on and off times, and fields 8
// and 9 the live clock.
const FieldRecord kTimeSwitchFields[12] = {
    F(1, 10, 0, 14, 1, "", 10, 18, _, n, 0, 0),     F(1, 11, 0, 6, 1, "", 1, 16, _, n, 0, 0),
    F(0, 4, 0, 5, 1, "L", 1, 7, _, n, 19, 2),       F(0, 7, 0, 5, 1, "L", 1, 7, _, n, 19, 2),
    F(2, 4, 0, 9, 2, "L", 0, 23, _, n, 0, 0),       F(2, 7, 0, 10, 2, "L", 0, 59, _, n, 0, 0),
    F(3, 4, 0, 9, 2, "L", 0, 23, _, n, 0, 0),       F(3, 7, 0, 10, 2, "L", 0, 59, _, n, 0, 0),
    F(1, 4, 0, 9, 2, "L", 0, 23, _, Y, 0, 0),       F(1, 7, 0, 10, 2, "L", 0, 59, _, Y, 0, 0),
    F(3, 11, 0, 0, 1, "L", 0, 0x2, _, n, 13, 1),    F(2, 10, 0, 0, 1, "L", 0, 0x80, _, Y, 95, 1),
};

// Fields 5, 6, 8 and 9 are conditional on the single-bit field 4, so which of them shows follows
// that bit.
const FieldRecord kAnalogFields[12] = {
    F(2, 10, 0, 14, 1, "", 10, 18, _, n, 0, 0),     F(2, 11, 0, 6, 1, "", 1, 12, _, n, 0, 0),
    F(1, 1, 0, 6, 1, "L", 1, 8, _, n, 0, 0),        F(2, 4, 0, 5, 1, "L", 0, 5, _, n, 35, 1),
    F(3, 0, 0, 0, 1, "L", 0, 0x8, _, n, 69, 3),     F(3, 1, 0, 6, 1, "L", 1, 8, 4, n, 0, 0),
    F(3, 5, 2, 8, 4, "L", 0, 1023, 4, n, 0, 0),     F(1, 5, 0, 8, 4, "L", 0, 1023, _, Y, 0, 0),
    F(3, 5, 0, 8, 4, "L", 0, 1023, 4, Y, 0, 0),     F(3, 5, 1, 8, 4, "L", 0, 1023, 4, n, 0, 0),
    F(3, 11, 0, 0, 1, "L", 0, 0x2, _, n, 13, 1),    F(3, 10, 0, 0, 1, "L", 0, 0x80, _, Y, 95, 1),
};

const FieldRecord kCompareFields[12] = {
    F(2, 10, 0, 14, 1, "", 10, 18, _, n, 0, 0),     F(2, 11, 0, 6, 1, "", 1, 16, _, n, 0, 0),
    F(1, 1, 0, 6, 1, "L", 1, 16, _, n, 0, 0),       F(2, 6, 0, 17, 1, "L", 0, 5, _, n, 35, 1),
    F(3, 0, 0, 0, 1, "L", 0, 0x8, _, n, 63, 3),     F(3, 1, 0, 6, 1, "L", 1, 16, 4, n, 0, 0),
    F(3, 4, 2, 16, 5, "L", 0, 9999, 4, n, 0, 0),    F(1, 4, 0, 16, 5, "L", 0, 0x9999, _, Y, 0, 0),
    F(3, 4, 0, 16, 5, "L", 0, 0x9999, 4, Y, 0, 0),  F(3, 4, 1, 16, 5, "L", 0, 0x9999, 4, n, 0, 0),
    F(3, 11, 0, 0, 1, "L", 0, 0x2, _, n, 13, 1),    F(3, 10, 0, 0, 1, "L", 0, 0x80, _, Y, 95, 1),
};

// Day, month and two-digit year on row 1; hour and minute on row 3.
const FieldRecord kClockFields[5] = {
    F(1, 0, 0, 11, 2, "", 1, 31, _, n, 0, 0), F(1, 3, 0, 7, 2, "", 1, 12, _, n, 0, 0),
    F(1, 6, 0, 7, 2, "", 0, 99, _, n, 0, 0),  F(3, 0, 0, 9, 2, "", 0, 23, _, n, 0, 0),
    F(3, 3, 0, 10, 2, "", 0, 59, _, n, 0, 0),
};

const FieldRecord kExtModuleFields[3] = {
    F(3, 1, 0, 0, 1, "", 0, 0x1, _, n, 45, 1), F(3, 4, 0, 0, 1, "", 0, 0x2, _, n, 47, 1),
    F(3, 7, 0, 0, 1, "", 0, 0x4, _, n, 49, 1),
};

const FieldRecord kBacklightFields[1] = {F(3, 4, 0, 5, 1, "", 0, 2, _, n, 51, 4)};
const FieldRecord kPasswordFields[1] = {F(2, 4, 0, 8, 4, "", 0, 0x9999, _, n, 0, 0)};

const FieldRecord kModbusFields[4] = {
    F(0, 8, 0, 8, 3, "", 1, 247, _, n, 0, 0), F(1, 8, 0, 5, 1, "", 0, 5, _, n, 119, 4),
    F(2, 8, 0, 5, 1, "", 0, 2, _, n, 105, 4), F(3, 8, 0, 0, 1, "", 0, 0x1, _, n, 117, 1),
};

// Field 1, of kind 15, comes before all the input and output bit fields; when the input/output
// screen has a message to show, drawing stops there and the message covers the screen.
const FieldRecord kIoFields[17] = {
    F(3, 0, 0, 0, 1, "", 0, 0x8, _, n, 0, 0),   F(0, 0, 0, 15, 0, "", 0, 7, _, Y, 0, 0),
    F(0, 1, 0, 0, 1, "", 0, 0x1, _, Y, 75, 1),  F(0, 2, 0, 0, 1, "", 0, 0x2, _, Y, 77, 1),
    F(0, 3, 0, 0, 1, "", 0, 0x4, _, Y, 79, 1),  F(0, 4, 0, 0, 1, "", 0, 0x8, _, Y, 81, 1),
    F(0, 5, 0, 0, 1, "", 0, 0x10, _, Y, 83, 1), F(0, 6, 0, 0, 1, "", 0, 0x20, _, Y, 85, 1),
    F(0, 7, 0, 0, 1, "", 0, 0x40, _, Y, 87, 1), F(0, 8, 0, 0, 1, "", 0, 0x80, _, Y, 89, 1),
    F(2, 1, 0, 0, 1, "", 0, 0x1, _, Y, 75, 1),  F(2, 2, 0, 0, 1, "", 0, 0x2, _, Y, 77, 1),
    F(2, 3, 0, 0, 1, "", 0, 0x4, _, Y, 79, 1),  F(2, 4, 0, 0, 1, "", 0, 0x8, _, Y, 81, 1),
    F(2, 7, 0, 9, 2, "", 0, 23, _, Y, 0, 0),    F(2, 10, 0, 10, 2, "", 0, 59, _, Y, 0, 0),
    F(1, 10, 0, 5, 1, "", 0, 7, _, Y, 19, 2),
};

const FieldRecord kZKeyFields[12] = {
    F(0, 1, 0, 0, 1, "", 0, 0x80, _, Y, 75, 1), F(1, 1, 0, 0, 1, "", 0, 0x80, _, Y, 77, 1),
    F(2, 1, 0, 0, 1, "", 0, 0x80, _, Y, 79, 1), F(3, 1, 0, 0, 1, "", 0, 0x80, _, Y, 81, 1),
    F(1, 3, 0, 0, 1, "", 0, 0x80, _, Y, 97, 1), F(2, 3, 0, 0, 1, "", 0, 0x80, _, Y, 99, 1),
    F(3, 5, 0, 0, 1, "", 0, 0x80, _, Y, 99, 1), F(3, 6, 0, 0, 1, "", 0, 0x80, _, Y, 103, 1),
    F(1, 8, 0, 0, 1, "", 0, 0x80, _, Y, 101, 1), F(2, 8, 0, 0, 1, "", 0, 0x80, _, Y, 103, 1),
    F(0, 5, 0, 0, 1, "", 0, 0x80, _, Y, 97, 1), F(0, 6, 0, 0, 1, "", 0, 0x80, _, Y, 101, 1),
};

// A screen in source form: its field count, its field table and its screen text.
struct ScreenSource {
    uint8_t count;
    const FieldRecord* fields;
    const char* text;
};

// Indexed by ScreenNo. Screens 0 and 1 share the timer table, screens 5 and 6 share the compare
// table (screen 6 with one field fewer), and screens 10 and 11 share the password field.
const ScreenSource kScreens[15] = {
    {21, kTimerFields, "   \x8B" "TRG  \x8E|   \x8B" "RES  \x8A|   \x8A     \x8A|   \x8A     \x8A"},
    {21, kTimerFields, "   \x8B" "TRG  \x8E|   \x8B" "RES  \x8A|   \x8A     \x8A|   \x8A     \x8A"},
    {10, kCounterFields, "      \x8A| DIR  \x8A  RET CNT  \x8E| RES  \x8A"},
    {12, kTimeSwitchFields, "   \x8A     \x8A|   \x8A     \x8E|ON \x8A  \x1D  \x8A|OFF\x8A  \x1D  \x8A"},
    {12, kAnalogFields, "    ANALOG|V  \x8B     \x8A|   \x8A     \x8E|V  \x8B     \x8A"},
    {12, kCompareFields, "   COMPARE|C  \x8B     \x8A|   \x8A     \x8E|C  \x8B     \x8A"},
    {11, kCompareFields, "   COMPARE|C  \x8B     \x8A|   \x8A     \x8E|C  \x8B     \x8A"},
    {5, kClockFields, "DD/MM/YY|  /  /|HH\x1DMM|  \x1D|"},
    {3, kExtModuleFields, " EXTENSION|  MODULES|"},
    {1, kBacklightFields, "  BACKLIT|  CONFIG.|"},
    {1, kPasswordFields, "  PASSWORD|          |          |          \x1A|"},
    {1, kPasswordFields, "  PASSWORD|          |          |          \x1B|"},
    {4, kModbusFields, "SLV ID|BAUD|PARITY|STOPBIT|"},
    {17, kIoFields, "I||Q|ESC"},
    {12, kZKeyFields, "Z|Z|Z|Z"},
};

// Built once, on the first call to ScreenOf, by converting each source text with DeviceText.
struct ScreenTable {
    ScreenEntry entries[15];
    ScreenTable() {
        for (int i = 0; i < 15; ++i)
            entries[i] = {kScreens[i].count, kScreens[i].fields, DeviceText(kScreens[i].text)};
    }
};

constexpr uint16_t kBlank = 0x80;

// Returns nullptr for any position outside the 4 by 12 display.
uint16_t* Cell(Device& d, int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 11) return nullptr;
    return &d.ram.ScreenBuffer[row * 12 + column];
}

// Writes `count` cells from `src` at (row, column), stopping at the screen's end.
void PutCells(Device& d, int row, int column, const uint16_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        int index = row * 12 + column + i;
        // Cells past the 48-cell buffer are dropped, so a wide field near the end is cut off.
        if (index < 0 || index >= 48) return;
        d.ram.ScreenBuffer[index] = src[i];
    }
}

// Values 0 to 9 map to the digit glyphs. A value v of 10 or more maps to v + 209 (10 gives 219)
// while that is below kGlyphCount, and to the blank otherwise.
uint16_t OneDigit(uint32_t v) {
    uint32_t code = v < 10 ? 0x30 + v : v + 209;
    return static_cast<uint16_t>(code < kGlyphCount ? code : kBlank);
}

// The glyphs of choice c of field f.
void DrawChoice(Device& d, const FieldRecord& f, int row, int column, uint32_t c) {
    int glyphs = f.kind == 0 ? 1 : f.glyphs;
    if (f.kind != 0 && glyphs == 0) return;
    uint8_t offset;
    if (f.kind == 0)
        offset = static_cast<uint8_t>(f.choice + (c ? f.glyphs : 0));
    else if ((f.kind == 1 || f.kind == 2 || f.kind == 5) && f.choice == 0 && c > 3)
        offset = static_cast<uint8_t>(c * glyphs - 113);
    else
        offset = static_cast<uint8_t>(f.choice + c * glyphs);
    if (f.kind == 0) glyphs = f.glyphs;
    uint16_t cells[8];
    // The uint8 offset wraps within the 256-entry glyph table.
    for (int i = 0; i < glyphs && i < 8; ++i) cells[i] = kChoiceGlyphs[static_cast<uint8_t>(offset + i)];
    PutCells(d, row, column, cells, glyphs < 8 ? glyphs : 8);
}

// Codes above 30, and codes with no letter, leave the cell blank.
void DrawFamily(Device& d, int row, int column, uint32_t code) {
    uint8_t letter = code <= 30 ? FamilyLetter(static_cast<uint8_t>(code)) : 0;
    if (uint16_t* c = Cell(d, row, column)) *c = letter ? letter : kBlank;
}

// Whether FieldIndex names a field of the current screen.
bool FieldIndexInTable(const Device& d) { return d.ram.FieldIndex >= 0 && d.ram.FieldIndex < CurrentFieldCount(d); }

// Only the timer screen has 21 fields, and its fields 5 to 9 hold the preset.
bool TimerPresetField(const Device& d) {
    return CurrentFieldCount(d) == 21 && d.ram.FieldIndex >= 5 && d.ram.FieldIndex <= 9;
}

// Returns the field's first display cell, clamped to 47; it also indexes EditDigits, which gives
// each field its own digit area.
int EditCell(const Device& d) {
    const FieldRecord& f = CurrentFields(d)[d.ram.FieldIndex];
    int cell = f.row * 12 + f.Column();
    return cell < 48 ? cell : 47;
}

bool PointKind(uint8_t kind) { return kind == 12 || kind == 13; }

// With a point set, one cell of the width is the point and not a digit.
int DigitCount(const Device& d) {
    int w = d.ram.EditWidth;
    return PointKind(d.ram.EditKind) && d.ram.EditPoint ? w - 1 : w;
}

// The zero guard of the timer presets: a digit that would leave the preset
// at 0 becomes `digit`.
void TimerZeroGuard(Device& d, uint8_t* dig, int p, uint8_t digit) {
    const DeviceRam& r = d.ram;
    uint32_t unit = FieldValue(d, 3);
    if (unit == 0) {
        dig[p] = digit;
        return;
    }
    int other = r.FieldIndex == 6 ? 7 : r.FieldIndex == 7 ? 6 : r.FieldIndex == 8 ? 9 : r.FieldIndex == 9 ? 8 : -1;
    if ((unit == 1 || unit == 2) && other >= 0 && FieldValue(d, other) == 0) dig[p] = digit;
}

} // namespace

// Indexed by the offsets that DrawChoice computes; every index past the listed runs holds the
// blank, so any uint8 offset reads a defined cell.
const uint8_t kChoiceGlyphs[256] = {
    'A', 'B', 'C', 'D',                                          // 0-3 timer modes
    'S', 0x80, 0x80, 'M', 0x1D, 'S', 'H', 0x1D, 'M',             // 4-12 timer units
    0x1B, 0x1A, 'N', 'Y', 0x94, 0x93,                            // 13-18
    0x85, 0x85, 'M', 'O', 'T', 'U', 'W', 'E', 'T', 'H', 'F', 'R', 'S', 'A', 'S', 'U',   // 19-34
    0x20, '<', 0x1E, 0x1F, '=', 0x9A,                            // 35-40 operators
    0x80, 0x80, 0x80, 0x80,                                      // 41-44
    'A', 0x97, 'B', 0x98, 'C', 0x99,                             // 45-50 modules
    'A', 'U', 'T', 'O', 'O', 'N', 0x80, 0x80, 'O', 'F', 'F', 0x80,   // 51-62 backlight
    'C', 0x80, 0x80, 'A', 'B', 'S',                              // 63-68
    'V', 0x80, 0x80, 'A', 'B', 'S',                              // 69-74
    0xD2, 0xAA, 0xD3, 0xAB, 0xD4, 0xAC, 0xD5, 0xAD, 0xD6, 0xAE, 0xD7, 0xAF, 0xD8, 0xB0, 0xD9, 0xB1,  // 75-90
    'O', 'F', 'O', 'N',                                          // 91-94
    0xF5, 0xF4,                                                  // 95-96
    0x04, 0x06, 0x02, 0x08, 0x05, 0x07, 0x03, 0x96,              // 97-104 arrow keys
    'N', 'O', 'N', 'E', 'E', 'V', 'E', 'N', 'O', 'D', 'D', 0x80,   // 105-116 parity
    '1', '2',                                                    // 117-118 stop bits
    '9', '6', '0', '0', '4', '8', '0', '0', '2', '4', '0', '0', '1', '2', '0', '0',
    '0', '6', '0', '0', '0', '3', '0', '0', '0', '1', '1', '0',  // 119-146 baud rates
    'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',                 // 147-155 timer modes 4-12
    // 156-255: the blank
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
};

const ScreenEntry& ScreenOf(uint8_t screen) {
    static const ScreenTable table;
    // A screen number of 15 or more falls back to entry 1.
    return table.entries[screen < 15 ? screen : 1];
}

// Kinds 1 and 3 read the high nibble, 2 and 4 the low nibble, 8 and 12 two little-endian bytes, 17
// bits 4 to 6, and any other kind the whole byte. Kinds 15 and 16 give 0 here, because kind 16 is
// read by FieldRead32. A null pointer reads 0.
uint16_t FieldRead(const uint8_t* p, uint8_t kind) {
    if (!p) return 0;
    switch (kind) {
    case 1: case 3: return p[0] >> 4;
    case 2: case 4: return p[0] & 0x0F;
    case 8: case 12: return static_cast<uint16_t>(p[0] | (p[1] << 8));
    case 15: case 16: return 0;
    case 17: return (p[0] >> 4) & 0x07;
    default: return p[0];
    }
}

uint32_t FieldRead32(const uint8_t* p) {
    if (!p) return 0;
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
}

// Each kind writes only the bits it reads and keeps the rest of the byte; kind 15 writes nothing,
// and a null pointer is ignored.
void FieldWrite(uint8_t* p, uint8_t kind, uint32_t v) {
    if (!p) return;
    switch (kind) {
    case 1: case 3: p[0] = static_cast<uint8_t>((p[0] & 0x0F) | ((v & 0x0F) << 4)); break;
    case 2: case 4: p[0] = static_cast<uint8_t>((p[0] & 0xF0) | (v & 0x0F)); break;
    case 8: case 12: p[0] = static_cast<uint8_t>(v); p[1] = static_cast<uint8_t>(v >> 8); break;
    case 15: break;
    case 16:
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
        break;
    case 17: p[0] = static_cast<uint8_t>((p[0] & 0x8F) | ((v & 0x07) << 4)); break;
    default: p[0] = static_cast<uint8_t>(v); break;
    }
}

const FieldRecord* CurrentFields(const Device& d) { return ScreenOf(d.ram.ScreenNo).fields; }

int CurrentFieldCount(const Device& d) {
    // A count left by another screen must not reach past this screen's table.
    const int table = ScreenOf(d.ram.ScreenNo).fieldCount;
    return d.ram.FieldCount < table ? d.ram.FieldCount : table;
}

// Out-of-range fields read 0; kind 16 reads four bytes, and every other kind goes through
// FieldRead.
uint32_t FieldValue(const Device& d, int i) {
    if (i < 0 || i >= CurrentFieldCount(d)) return 0;
    const FieldRecord& f = CurrentFields(d)[i];
    return f.kind == 16 ? FieldRead32(d.ram.EditPointers[i]) : FieldRead(d.ram.EditPointers[i], f.kind);
}

// Returns false only when the message gate of the input/output screen has drawn a message, which
// tells the caller to stop drawing fields.
bool DrawField(Device& d, int i, int row, int column) {
    DeviceRam& r = d.ram;
    if (i < 0 || i >= CurrentFieldCount(d)) return true;
    const FieldRecord& f = CurrentFields(d)[i];
    if (f.kind == 15) {
        // While a soft text message is shown it covers the input/output
        // screen; with none shown the fields behind this one are drawn.
        if (r.ScreenNo == 13 && TextMessageShown(r)) {
            ShowTextMessage(d);
            r.MessageRedraw = 1;
            return false;
        }
        return true;
    }
    if (r.MessageRedraw) {
        // The message covered the screen: bring its text back first.
        r.MessageRedraw = 0;
        ShowScreenText(d, ScreenOf(r.ScreenNo).text);
    }
    uint32_t v = FieldValue(d, i);
    // A value below its minimum is raised and written back through the pointer, so drawing can
    // change the stored data: block number 0 on a field with minimum 1 becomes 1.
    if (f.kind != 16 && v < f.minimum) {
        v = f.minimum;
        FieldWrite(r.EditPointers[i], f.kind, v);
    }
    uint16_t cells[8];
    int w = f.Width() < 8 ? f.Width() : 8;
    switch (f.kind) {
    // A kind 0 field shows whether its mask bit is set.
    case 0: DrawChoice(d, f, row, column, (v & f.maximum) ? 1 : 0); break;
    case 1: case 2: case 5: case 17: DrawChoice(d, f, row, column, v); break;
    case 3: case 4: case 6:
        if (uint16_t* c = Cell(d, row, column)) *c = OneDigit(v);
        break;
    case 9:
        // Kind 9 also puts the separator two cells right of the field start, before drawing the
        // number.
        if (uint16_t* c = Cell(d, row, column + 2)) *c = 0x1D;
        [[fallthrough]];
    case 7: case 8: case 10: case 11:
        PutNumber(cells, static_cast<uint16_t>(v), w);
        PutCells(d, row, column, cells, w);
        break;
    case 12: case 13:
        PutNumberDot(cells, static_cast<uint16_t>(v), w, f.glyphs);
        PutCells(d, row, column, cells, w);
        break;
    case 14: DrawFamily(d, row, column, v); break;
    case 16:
        PutNumber32(cells, v, w);
        PutCells(d, row, column, cells, w);
        break;
    default: break;
    }
    return true;
}

// Redraws the screen text, then each visible field in order; live fields are drawn only while the
// device runs. The loop ends at the first index VisibleField cannot place within the table, or
// when DrawField stops it.
void DrawAllFields(Device& d) {
    DeviceRam& r = d.ram;
    ShowScreenText(d, ScreenOf(r.ScreenNo).text);
    const FieldRecord* fields = CurrentFields(d);
    const int count = CurrentFieldCount(d);
    for (int i = 0; i < count;) {
        int j = VisibleField(d, i, 1);
        if (j < 0 || j >= count) break;
        if (!fields[j].Live() || DeviceRuns(d))
            if (!DrawField(d, j, fields[j].row, fields[j].Column())) break;
        i = j + 1;
    }
}

// Redraws only the live fields and puts the cursor row and column back to where they were before
// the pass.
void RedrawLiveFields(Device& d) {
    DeviceRam& r = d.ram;
    const FieldRecord* fields = CurrentFields(d);
    const int count = CurrentFieldCount(d);
    uint8_t row = r.CursorRow, column = r.CursorColumn;
    for (int i = 0; i < count;) {
        int j = VisibleField(d, i, 1);
        if (j < 0 || j >= count) break;
        if (fields[j].Live() && !DrawField(d, j, fields[j].row, fields[j].Column())) break;
        i = j + 1;
    }
    r.CursorRow = row;
    r.CursorColumn = column;
}

// Starting at i and moving by step, returns the first field that is not conditional or whose
// controller value equals its active value. A kind 0 controller counts as 0 or 1, and a controller
// index outside the table counts as 0. When no field matches, the returned index is out of range.
int VisibleField(const Device& d, int i, int step) {
    const FieldRecord* fields = CurrentFields(d);
    const int count = CurrentFieldCount(d);
    while (i >= 0 && i < count) {
        const FieldRecord& f = fields[i];
        if (!f.Conditional()) return i;
        int c = f.Controller();
        uint32_t v = 0;
        if (c < count) {
            const FieldRecord& ctrl = fields[c];
            v = FieldValue(d, c);
            if (ctrl.kind == 0) v = (v & ctrl.maximum) ? 1 : 0;
        }
        if (v == static_cast<uint32_t>(f.Active())) return i;
        // On the timer screen, fields 10 and 18 also show for modes 4 to 6, besides their own
        // active value.
        if (count == 21 && (i == 10 || i == 18) && v >= 4 && v <= 6) return i;
        i += step;
    }
    return i;
}

// Moves the field cursor by step with wrap-around, in at most count tries, to the next visible
// field that can be taken. A field can be taken if it is not live; while running, it also must not
// be marked 'N', or 'L' when the block is locked. In message mode, only conditional fields other
// than kind 5 qualify. If none qualifies, the cursor stays on the last index tried. Example: on a
// stopped timer screen, field 2 with step 1 lands on field 3.
void FieldNext(Device& d, int step) {
    DeviceRam& r = d.ram;
    const int count = CurrentFieldCount(d);
    if (count == 0) return;
    const FieldRecord* fields = CurrentFields(d);
    bool runs = DeviceRuns(d);
    auto wrap = [count](int i) { return i < 0 ? count - 1 : i >= count ? 0 : i; };
    int index = r.FieldIndex;
    for (int tries = 0; tries < count; ++tries) {
        index = wrap(index + step);
        while (runs && (fields[index].widthRun & 0x40) && tries + 1 < count) {
            index = wrap(index + step);
            ++tries;
        }
        int found = VisibleField(d, index, step);
        if (found < 0 || found >= count) {
            // An out-of-range result wraps (count to 0, -1 to count - 1), and the search goes on.
            index = wrap(found);
            continue;
        }
        index = found;
        const FieldRecord& f = fields[index];
        bool taken = !f.Live();
        if (taken && runs && (f.widthRun & 0x80) && (r.RunFlags & 0x02)) taken = false;
        if (taken && runs && r.MessageMode) taken = f.Conditional() && f.kind != 5;
        if (taken) break;
    }
    r.FieldIndex = static_cast<int8_t>(index);
    r.CursorRow = fields[index].row;
    r.CursorColumn = static_cast<uint8_t>(fields[index].Column());
}

// Copies the field's value into its own digit area in EditDigits. Single-cell kinds keep the whole
// value in one cell, with bounds in MinDigits[0] and MaxDigits[0]; numeric kinds are split into
// digits, and their bounds are split the same way. The width is capped at 5 and at the end of the
// buffer, and EditMode 0xFF marks editing.
void FieldEditBegin(Device& d) {
    DeviceRam& r = d.ram;
    if (!FieldIndexInTable(d)) return;
    const FieldRecord& f = CurrentFields(d)[r.FieldIndex];
    r.CursorKind = 1;
    r.CursorRow = f.row;
    r.CursorColumn = static_cast<uint8_t>(f.Column());
    r.EditTarget = r.EditPointers[r.FieldIndex];
    r.EditKind = f.kind;
    r.EditWidth = static_cast<uint8_t>(f.Width() <= 5 ? f.Width() : 5);
    r.EditPoint = PointKind(f.kind) ? f.glyphs : 0;
    r.EditValue = FieldValue(d, r.FieldIndex);
    int cell = EditCell(d);
    uint8_t* dig = r.EditDigits + cell;
    if (cell + r.EditWidth > 48) r.EditWidth = static_cast<uint8_t>(48 - cell);
    bool point = r.EditPoint != 0;
    if (f.kind <= 6 || f.kind == 14 || f.kind == 17) {
        dig[0] = static_cast<uint8_t>(r.EditValue);
        r.MinDigits[0] = static_cast<uint8_t>(f.minimum);
        r.MaxDigits[0] = static_cast<uint8_t>(f.maximum);
    } else if (f.kind <= 13 || f.kind == 16) {
        if (f.kind == 9)
            if (uint16_t* c = Cell(d, f.row, f.Column() + 2)) *c = 0x1D;
        NumberToDigits(dig, r.EditValue, r.EditWidth, point);
        // A kind 16 field gets 99999 as its digit maximum, because its record's maximum holds only
        // 16 bits.
        NumberToDigits(r.MaxDigits, f.kind == 16 ? 99999u : f.maximum, r.EditWidth, point);
        NumberToDigits(r.MinDigits, f.minimum, r.EditWidth, point);
    }
    r.EditMode = 0xFF;
}

// Rebuilds the value from the digits and writes it through EditTarget; for the family or block
// number field, NextUsedBlock runs first. ScreenFlags is set before ScreenSetUp so that a set-up
// reading bit 0x80, such as SetupTimerScreen, sees the commit. A family edit clears the low nibble
// instead and leaves bit 0x80 as it was.
void FieldEditEnd(Device& d) {
    DeviceRam& r = d.ram;
    if (!FieldIndexInTable(d)) return;
    const FieldRecord* fields = CurrentFields(d);
    const FieldRecord& f = fields[r.FieldIndex];
    r.CursorKind = 0;
    const uint8_t* dig = r.EditDigits + EditCell(d);
    if (f.kind <= 6 || f.kind == 14 || f.kind == 17)
        r.EditValue = dig[0];
    else if (f.kind <= 13 || f.kind == 16)
        r.EditValue = DigitsToNumber(dig, r.EditWidth, r.EditPoint != 0);
    if (f.kind == 14 || (r.FieldIndex == 1 && fields[0].kind == 14)) NextUsedBlock(d, 1);
    FieldWrite(r.EditTarget, f.kind, r.EditValue);
    r.CursorRow = f.row;
    r.CursorColumn = static_cast<uint8_t>(f.Column());
    if (f.kind == 14)
        r.ScreenFlags &= 0xF0;
    else
        r.ScreenFlags |= 0x80;
    ScreenSetUp(d);
    r.EditMode = 0;
}

// Draws the field from the digits being edited, not from the stored value.
void DrawEditedField(Device& d) {
    DeviceRam& r = d.ram;
    if (!FieldIndexInTable(d)) return;
    const FieldRecord& f = CurrentFields(d)[r.FieldIndex];
    const uint8_t* dig = r.EditDigits + EditCell(d);
    int w = r.EditWidth;
    uint16_t cells[8];
    switch (f.kind) {
    case 0: DrawChoice(d, f, f.row, f.Column(), (dig[0] & f.maximum) ? 1 : 0); break;
    case 1: case 2: case 5: case 17: DrawChoice(d, f, f.row, f.Column(), dig[0]); break;
    case 3: case 4: case 6:
        if (uint16_t* c = Cell(d, f.row, f.Column())) *c = OneDigit(dig[0]);
        break;
    case 9:
        if (uint16_t* c = Cell(d, f.row, f.Column() + 2)) *c = 0x1D;
        PutDigits(cells, dig, w);
        PutCells(d, f.row, f.Column(), cells, w);
        break;
    case 12: case 13:
        PutDigitsDot(cells, dig, w, r.EditPoint);
        PutCells(d, f.row, f.Column(), cells, w);
        break;
    case 14: DrawFamily(d, f.row, f.Column(), dig[0]); break;
    case 15: break;
    default:
        PutDigits(cells, dig, w);
        PutCells(d, f.row, f.Column(), cells, w);
        break;
    }
}

namespace {

// The field whose digit is stepped, its digits and the bounds of its value.
struct DigitStep {
    const FieldRecord& f;
    int count;       // digits, without the point
    bool point;
    uint8_t* dig;
    uint32_t max;
};

DigitStep DigitStepOf(Device& d) {
    DeviceRam& r = d.ram;
    const FieldRecord& f = CurrentFields(d)[r.FieldIndex];
    return {f, DigitCount(d), r.EditPoint != 0 && PointKind(r.EditKind), r.EditDigits + EditCell(d),
            r.EditKind == 16 ? 99999u : f.maximum};
}

} // namespace

// Steps digit p up, wrapping from 9 to 0, then repairs the bounds. Below the minimum, the
// minimum's digits are copied in (but not on timer presets). Above the maximum, a digit beyond the
// maximum's digit at p wraps to 0; otherwise the lower digits are zeroed. With maximum 59, 55
// stepped at p 0 becomes 65 and then 05; with maximum 23, 19 stepped at p 0 becomes 29 and then
// 20.
void DigitUp(Device& d, int p) {
    DeviceRam& r = d.ram;
    if (!FieldIndexInTable(d)) return;
    const DigitStep e = DigitStepOf(d);
    if (p < 0 || p >= e.count) return;
    bool timer = TimerPresetField(d);
    e.dig[p] = static_cast<uint8_t>((e.dig[p] + 1) % 10);
    uint32_t v = DigitsToNumber(e.dig, r.EditWidth, e.point);
    auto lowerLimit = [&] {
        if (!timer && v < e.f.minimum) {
            std::memcpy(e.dig, r.MinDigits, static_cast<size_t>(e.count));
            v = e.f.minimum;
        }
    };
    lowerLimit();
    if (r.EditKind != 16 && v > e.max) {
        if (e.dig[p] > r.MaxDigits[p]) {
            e.dig[p] = 0;
            v = DigitsToNumber(e.dig, r.EditWidth, e.point);
            lowerLimit();
        } else {
            for (int i = p + 1; i < e.count; ++i) e.dig[i] = 0;
            v = DigitsToNumber(e.dig, r.EditWidth, e.point);
        }
    }
    // Timer presets use the zero guard instead of the minimum, so a digit that would leave the
    // preset at zero is stepped up to 1.
    if (timer && v <= e.f.minimum) TimerZeroGuard(d, e.dig, p, 1);
}

// Steps digit p down, wrapping from 0 to 9. Below the minimum the digit goes to 9, and timer
// presets use the zero guard instead. Above the maximum, at p 0 or 2 or after a 0 digit, the digit
// takes the maximum's digit, or the whole maximum if still too big; otherwise it borrows: with
// maximum 23, 20 stepped at p 1 becomes 29 and then 19.
void DigitDown(Device& d, int p) {
    DeviceRam& r = d.ram;
    if (!FieldIndexInTable(d)) return;
    const DigitStep e = DigitStepOf(d);
    if (p < 0 || p >= e.count) return;
    e.dig[p] = static_cast<uint8_t>(e.dig[p] == 0 ? 9 : (e.dig[p] - 1) % 10);
    uint32_t v = DigitsToNumber(e.dig, r.EditWidth, e.point);
    if (TimerPresetField(d)) {
        if (v <= e.f.minimum) TimerZeroGuard(d, e.dig, p, 9);
    } else if (v < e.f.minimum) {
        e.dig[p] = 9;
    }
    v = DigitsToNumber(e.dig, r.EditWidth, e.point);
    if (r.EditKind != 16 && v > e.max) {
        if (p == 0 || p == 2 || e.dig[p - 1] == 0) {
            e.dig[p] = r.MaxDigits[p];
            if (DigitsToNumber(e.dig, r.EditWidth, e.point) > e.max)
                std::memcpy(e.dig, r.MaxDigits, static_cast<size_t>(e.count));
        } else {
            e.dig[p - 1] = static_cast<uint8_t>(e.dig[p - 1] - 1);
            for (int i = p; i < e.count; ++i) e.dig[i] = 9;
        }
    }
}

// Moves the cursor one column, wrapping inside the field's columns; when it lands on a cell that
// shows no digit, it moves once more.
void EditCursorMove(Device& d, int step) {
    DeviceRam& r = d.ram;
    if (!FieldIndexInTable(d)) return;
    const FieldRecord& f = CurrentFields(d)[r.FieldIndex];
    int first = f.Column(), last = f.Column() + (f.Width() ? f.Width() : 1) - 1;
    auto move = [&] {
        int c = r.CursorColumn + step;
        if (c > last) c = first;
        if (c < first) c = last;
        r.CursorColumn = static_cast<uint8_t>(c);
    };
    move();
    if (f.Width() != 1) {
        uint16_t* cell = Cell(d, r.CursorRow, r.CursorColumn);
        if (cell && (*cell < '0' || *cell > '9')) move();
    }
}

namespace {

// Kind 0 flips its mask bit. Single-cell kinds step between MinDigits[0] and MaxDigits[0] with
// wrap, and the family field steps by 2: with range 10 to 18, 18 goes to 10. Numeric kinds step
// the digit under the cursor, and for point kinds a position past the point drops by one so it
// counts digits only. The field is then redrawn from its digits.
void StepEdit(Device& d, int step) {
    DeviceRam& r = d.ram;
    if (!FieldIndexInTable(d)) return;
    const FieldRecord& f = CurrentFields(d)[r.FieldIndex];
    uint8_t& b = r.EditDigits[EditCell(d)];
    uint8_t lo = r.MinDigits[0], hi = r.MaxDigits[0];
    int position = r.CursorColumn - f.Column();
    switch (f.kind) {
    case 0: b = static_cast<uint8_t>(b ^ static_cast<uint8_t>(f.maximum)); break;
    case 1: case 2: case 3: case 4: case 5: case 6: case 17: case 14: {
        int s = f.kind == 14 ? 2 : 1;
        int v = b + step * s;
        if (v > hi) v = lo;
        else if (v < lo) v = hi;
        b = static_cast<uint8_t>(v);
        break;
    }
    case 7: case 8: case 9: case 10: case 11: case 16:
        step > 0 ? DigitUp(d, position) : DigitDown(d, position);
        break;
    case 12: case 13:
        if (position > r.EditPoint - 1) --position;
        step > 0 ? DigitUp(d, position) : DigitDown(d, position);
        break;
    default: break;
    }
    DrawEditedField(d);
}

} // namespace

// Takes only actions 16 to 23 and marks the key as taken, and a nonzero MessageKeepAlive is set
// back to 10. A screen with no fields accepts only action 17, which calls ScreenLeave whether
// editing or not. While editing, 20 and 22 both commit the field and 18 and 23 step it; while
// browsing, these actions go to the screen rules.
void ScreenKey(Device& d, uint8_t action) {
    DeviceRam& r = d.ram;
    if (action < 16 || action > 23) return;
    r.KeyTaken = 1;
    if (r.MessageKeepAlive) r.MessageKeepAlive = 10;
    if (CurrentFieldCount(d) == 0 && action != 17) return;
    if (r.EditMode) {
        switch (action) {
        case 16: EditCursorMove(d, 1); break;
        case 17: ScreenLeave(d); break;
        case 18: StepEdit(d, 1); break;
        case 20: case 22: FieldEditEnd(d); break;
        case 21: EditCursorMove(d, -1); break;
        case 23: StepEdit(d, -1); break;
        default: break;
        }
        return;
    }
    switch (action) {
    case 16: ScreenRight(d, 1); break;
    case 17: ScreenLeave(d); break;
    case 18: ScreenUpDown(d, 1); break;
    case 20: ScreenAlt(d); break;
    case 21: ScreenRight(d, -1); break;
    case 22: ScreenOk(d); break;
    case 23: ScreenUpDown(d, -1); break;
    default: break;
    }
}

} // namespace simvane
