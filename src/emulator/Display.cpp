// Text screen, LCD transfer and the emulated LCD controller.
#include "Display.h"

#include "LcdFont.h"

namespace simvane {

namespace {

constexpr int kRows = 4, kColumns = 12;
constexpr int kGlyphBytesPerRow = kColumns * kGlyphWidth;   // 84
constexpr int kPageBytes = 96;
constexpr uint8_t kIconPage = 8;
constexpr uint8_t kControllerSetUp[7] = {0xA2, 0xA1, 0xC8, 0x26, 0x81, 0x20, 0x2F};

// trunc(1.6 x v) for v >= 0.
constexpr int Scale(int v) { return v * 16 / 10; }

// Stride is in bytes, so the row start is computed on a byte pointer; points outside the surface,
// or calls with no surface at all, are dropped.
void PutPixel(Device& d, int x, int y, uint32_t argb) {
    SimvaneSurface* s = d.DrawContext;
    if (!s || !s->pixels || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                            static_cast<intptr_t>(y) * s->stride);
    row[x] = argb;
}

// A stroke of the selected pen from the first point towards the second,
// the end point itself excluded; the pen is a square of its width.
void Stroke(Device& d, int x1, int y1, int x2, int y2) {
    const Pen* pen = d.SelectedPen;
    if (!pen || !pen->exists) return;
    // Steps are -1, 0 or 1 per axis, so the loop reaches the end point only for horizontal,
    // vertical or exact diagonal spans, which is what every icon stroke is.
    int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    // A width of 3 gives half 1, so each point paints a 3 x 3 square.
    int half = pen->width / 2;
    for (int x = x1, y = y1; x != x2 || y != y2; x += dx, y += dy)
        for (int oy = -half; oy <= half; ++oy)
            for (int ox = -half; ox <= half; ++ox) PutPixel(d, x + ox, y + oy, pen->argb);
}

// LcdWriteCommand maps page 0 to LcdPageOffset 8 and page 3 to 32.
void SetLcdPage(Device& d) { LcdWriteData(d, 1, static_cast<uint8_t>(0xB0 + d.ram.RenderPage)); }
// High nibble then low nibble: LcdColumn becomes 0x10 = 16.
void SetTextColumn(Device& d) {
    LcdWriteData(d, 1, 0x11);
    LcdWriteData(d, 1, 0x00);
}
// LcdColumn becomes 0x56 = 86, so IconRow entry 5 lands on column 91, the first column
// DrawIconByte draws.
void SetIconColumn(Device& d) {
    LcdWriteData(d, 1, 0x15);
    LcdWriteData(d, 1, 0x06);
}

// Example: column 16 on page 0 gives x = -5 + 25 = 20 and eight pixels from y = 137 to 148.
void DrawTextByte(Device& d, uint8_t byte) {
    int x = d.LcdOriginX + Scale(d.LcdColumn);
    // Through the unsigned cast, a negative x also exceeds 156, so columns 0 to 3 are skipped.
    if (static_cast<uint16_t>(x) > 156) return;
    int pageY = Scale(d.LcdPageOffset);
    for (int bit = 0; bit < 8; ++bit) {
        int y = d.LcdOriginY + pageY + Scale(bit);
        PutPixel(d, x, y, (byte >> bit) & 1 ? kPixelOn : kPixelOff);
    }
}

// A non-zero byte draws the segment with SegmentPen, and zero repaints it with BackgroundPen, so a
// cleared segment disappears.
void DrawIconByte(Device& d, uint8_t byte) {
    d.SelectedPen = byte ? &d.SegmentPen : &d.BackgroundPen;
    int col = d.LcdColumn;
    int y = d.LcdOriginY - 5;
    // Column 99 is segment 5, and column 101 is segment 0.
    static const int kSecondDigitOrder[7] = {5, 6, 0, 1, 2, 3, 4};
    if (col >= 91 && col <= 97)
        LcdDrawIconSegment(d, d.LcdOriginX + 130, y, col - 91);
    else if (col >= 99 && col <= 105)
        LcdDrawIconSegment(d, d.LcdOriginX + 140, y, kSecondDigitOrder[col - 99]);
    else if (col >= 106 && col <= 112)
        LcdDrawIconSegment(d, d.LcdOriginX + 150, y, col - 106);
}

bool IsCursorGlyph(uint16_t c) { return c == 0x00 || c == 0x01 || c == 0x1C; }

bool CellInScreen(uint8_t row, uint8_t column) { return row < kRows && column < kColumns; }

} // namespace

// Example: A, B, 0x0D, C fills row 0 with A, B and ten blanks, row 1 with C and eleven blanks, and
// leaves rows 2-3 blank. A 0x0D met at a row's first cell, as happens after a full 12-character
// row, blanks that whole row.
void ShowScreenText(Device& d, const uint8_t* text) {
    static const uint8_t kEmpty[1] = {0};
    const uint8_t* p = text ? text : kEmpty;
    bool textEnded = false;
    for (int row = 0; row < kRows; ++row) {
        bool rowEnded = false;
        for (int col = 0; col < kColumns; ++col) {
            if (!textEnded && !rowEnded && *p == kRowEnd) {
                ++p;
                rowEnded = true;
            }
            if (!textEnded && *p == 0) textEnded = true;
            uint16_t& cell = d.ram.ScreenBuffer[row * kColumns + col];
            if (rowEnded || textEnded) {
                cell = kBlankCell;
            } else {
                cell = *p++;
            }
        }
    }
    DeviceRam& r = d.ram;
    // The saved character follows the new text, so a later restore at that cell writes the new
    // text.
    if (CellInScreen(r.SavedCursorRow, r.SavedCursorColumn))
        r.SavedCursorChar = r.ScreenBuffer[r.SavedCursorRow * kColumns + r.SavedCursorColumn];
}

// The first call on a text page sends one row's worth of glyph bytes, and the second sends zeros
// and passes 96, so a text page takes two calls. After page 3, the icon row goes out 7 bytes per
// call, and then the frame restarts at page 0.
void RenderLcdPage(Device& d) {
    DeviceRam& r = d.ram;
    if (r.RenderIconBytesLeft > 0) {
        for (int i = 0; i < 7 && r.RenderIconBytesLeft > 0; ++i) {
            uint8_t next = static_cast<uint8_t>(sizeof r.IconRow - r.RenderIconBytesLeft);
            --r.RenderIconBytesLeft;
            LcdWriteData(d, 0, r.IconRow[next]);
        }
        // After the last icon byte, the counters return to 0, and page 0 with the text column is
        // selected again.
        if (r.RenderIconBytesLeft == 0) {
            r.RenderPage = 0;
            r.RenderTextRow = 0;
            r.RenderPageBytes = 0;
            r.RenderCharIndex = 0;
            for (uint8_t c : kControllerSetUp) LcdWriteData(d, 1, c);
            SetLcdPage(d);
            SetTextColumn(d);
        }
        return;
    }

    // The loop stops at the next multiple of kColumns characters, so each call sends a full row of
    // kColumns x kGlyphWidth bytes.
    r.RenderByteIndex = 0;
    do {
        uint8_t byte = 0;
        if (r.RenderPageBytes < kGlyphBytesPerRow) {
            int cell = (r.RenderTextRow % kRows) * kColumns + (r.RenderCharIndex % kColumns);
            byte = GlyphColumn(r.ScreenBuffer[cell], r.RenderByteIndex);
        }
        LcdWriteData(d, 0, byte);
        ++r.RenderPageBytes;
        if (++r.RenderByteIndex == kGlyphWidth) {
            r.RenderByteIndex = 0;
            ++r.RenderCharIndex;
        }
    } while (r.RenderByteIndex != 0 || r.RenderCharIndex % kColumns != 0);

    if (r.RenderPageBytes < kPageBytes) return;

    ++r.RenderPage;
    ++r.RenderTextRow;
    r.RenderPageBytes = 0;
    r.RenderCharIndex = 0;
    if (r.RenderPage < kRows) {
        SetLcdPage(d);
        SetTextColumn(d);
    } else {
        r.RenderIconBytesLeft = sizeof r.IconRow;
        r.RenderPage = kIconPage;
        r.RenderTextRow = 0;
        SetLcdPage(d);
        SetIconColumn(d);
    }
}

// Each data byte advances LcdColumn, so consecutive bytes fill adjacent columns.
void LcdWriteData(Device& d, uint8_t kind, uint8_t byte) {
    if (!d.DisplayModel()) return;
    if (kind == 1) {
        LcdWriteCommand(d, byte);
        return;
    }
    if (kind != 0) return;
    if (d.LcdPageOffset != 0)
        DrawTextByte(d, byte);
    else
        DrawIconByte(d, byte);
    ++d.LcdColumn;
}

// Any byte outside 0xB0-0xBF, 0x10-0x1F and 0x00-0x0F is ignored, which includes every byte of
// kControllerSetUp.
void LcdWriteCommand(Device& d, uint8_t byte) {
    if (!d.DisplayModel()) return;
    if (byte >= 0xB0 && byte <= 0xBF) {
        uint8_t page = byte & 0x0F;
        // Offset 0 marks the icon page for LcdWriteData.
        d.LcdPageOffset = page == kIconPage ? 0 : static_cast<uint8_t>((page + 1) * 8);
    } else if (byte >= 0x10 && byte <= 0x1F) {
        d.LcdColumn = static_cast<uint8_t>((d.LcdColumn & 0x0F) | ((byte & 0x0F) << 4));
    } else if (byte <= 0x0F) {
        d.LcdColumn = static_cast<uint8_t>((d.LcdColumn & 0xF0) | byte);
    }
}

void LcdDrawIconSegment(Device& d, int x, int y, int segment) {
    switch (segment) {
    case 0: Stroke(d, x, y + 2, x, y + 4); break;          // upper left
    case 1: Stroke(d, x + 2, y + 6, x + 4, y + 6); break;  // middle
    case 2: Stroke(d, x, y + 8, x, y + 10); break;         // lower left
    case 3: Stroke(d, x + 2, y + 12, x + 4, y + 12); break; // bottom
    case 4: Stroke(d, x + 6, y + 8, x + 6, y + 10); break; // lower right
    case 5: Stroke(d, x + 6, y + 2, x + 6, y + 4); break;  // upper right
    case 6: Stroke(d, x + 2, y, x + 4, y); break;          // top
    default: break;
    }
}

void CursorBlink(Device& d) {
    DeviceRam& r = d.ram;
    if (r.TenthsCounter < 6) return;
    r.TenthsCounter = 0;
    r.BlinkPhase = static_cast<uint16_t>(~r.BlinkPhase);
    // A CursorKind outside 0 to 2 still saves the cell but leaves it unchanged.
    if (r.BlinkPhase) {
        if (!CellInScreen(r.CursorRow, r.CursorColumn)) return;
        r.SavedCursorRow = r.CursorRow;
        r.SavedCursorColumn = r.CursorColumn;
        uint16_t& cell = r.ScreenBuffer[r.CursorRow * kColumns + r.CursorColumn];
        r.SavedCursorChar = cell;
        switch (r.CursorKind) {
        case 0: cell = 0x00; break;
        case 1: cell = 0x01; break;
        case 2: cell = 0x1C; break;
        default: break;
        }
    } else {
        if (!CellInScreen(r.SavedCursorRow, r.SavedCursorColumn)) return;
        uint16_t& cell = r.ScreenBuffer[r.SavedCursorRow * kColumns + r.SavedCursorColumn];
        // The cell is restored only while it still holds a cursor glyph, so text written there in
        // the meantime is kept.
        if (IsCursorGlyph(cell)) cell = r.SavedCursorChar;
    }
}

void LcdInit(Device& d) {
    d.LcdOriginX = -5;
    d.LcdOriginY = 125;
}

void CreatePens(Device& d) {
    d.BackgroundPen = {true, kPixelOff, 3};
    d.SegmentPen = {true, kSegmentColour, 3};
}

void DeletePens(Device& d) {
    d.BackgroundPen = {};
    d.SegmentPen = {};
    d.SelectedPen = nullptr;
}

} // namespace simvane
