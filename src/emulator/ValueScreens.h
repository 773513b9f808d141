// The value screens' field engine: the screen table, the field records and
// the drawing and editing of fields within their limits.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

struct FieldRecord {
    uint8_t row;
    uint8_t columnActive;   // bits 0-3 column, bits 4-7 active value
    uint8_t kind;
    uint8_t widthRun;       // bits 0-3 width, bit 6 not while running, bit 7 not while locked
    uint16_t minimum;
    uint16_t maximum;       // kind 0: the bit mask
    uint8_t condition;      // bits 0-5 controlling field, bit 6 conditional, bit 7 live
    uint8_t choice;
    uint8_t glyphs;         // glyphs per choice, or the point cell (kinds 12, 13)

    int Column() const { return columnActive & 0x0F; }
    int Active() const { return columnActive >> 4; }
    int Width() const { return widthRun & 0x0F; }
    bool Conditional() const { return (condition & 0x40) != 0; }
    bool Live() const { return (condition & 0x80) != 0; }
    int Controller() const { return condition & 0x3F; }
};

struct ScreenEntry {
    uint8_t fieldCount;
    const FieldRecord* fields;
    const uint8_t* text;
};

// Screens 0-14 (0 repeats 1); other numbers read as screen 1.
const ScreenEntry& ScreenOf(uint8_t screen);
// The 156 choice glyphs, padded to 256 entries of the blank.
extern const uint8_t kChoiceGlyphs[256];

uint16_t FieldRead(const uint8_t* p, uint8_t kind);
uint32_t FieldRead32(const uint8_t* p);
void FieldWrite(uint8_t* p, uint8_t kind, uint32_t value);

// The field table of the current screen.
const FieldRecord* CurrentFields(const Device& d);
// The number of fields of the current screen in use: FieldCount, never more
// than the screen's table holds.
int CurrentFieldCount(const Device& d);
// Value of field i through its edit pointer (32-bit for kind 16).
uint32_t FieldValue(const Device& d, int i);

bool DrawField(Device& d, int i, int row, int column);   // false = stop
void DrawAllFields(Device& d);
void RedrawLiveFields(Device& d);
int VisibleField(const Device& d, int i, int step);
void FieldNext(Device& d, int step);
void FieldEditBegin(Device& d);
void FieldEditEnd(Device& d);
void DrawEditedField(Device& d);
void DigitUp(Device& d, int position);
void DigitDown(Device& d, int position);
void EditCursorMove(Device& d, int step);
void ScreenKey(Device& d, uint8_t action);

} // namespace simvane
