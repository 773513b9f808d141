/*
 * Each scan, ProcessTextMessages walks the message blocks of family X (at most 16) from the
 * highest index down. It switches each block's element on or off from its enable rung and, when a
 * recount is due, counts the active ones and picks as TextShown the one at position TextSelected.
 * ShowTextMessage then copies the chosen message's program text onto display rows 0 to 2, draws
 * each marked field from live data through DrawMessageField, and writes the position on row 3. The
 * two share TextSelected, TextActiveCount, TextShown and TextRecount, so ShowTextMessage shows
 * whatever the last scan step picked.
 */
#include "TextMessages.h"

#include <algorithm>

#include "DeviceMemory.h"
#include "ElementTable.h"
#include "Menus.h"

namespace simvane {

namespace {

constexpr int kMessages = 16;
constexpr int kMessageArea = 3488;
constexpr uint8_t kFieldMarker = 96;
constexpr uint16_t kColon = 29;
constexpr uint8_t kNoMessage = 255;

// The bytes are read as little-endian whatever the host's byte order.
uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
}

// A timer value in the encoding of `unit`: tenths of a second as "ddd.d",
// otherwise two two-digit numbers around a colon.
void PutTimerValue(uint16_t* cells, uint16_t value, uint8_t unit) {
    if (unit == 0) {
        PutNumber(cells, static_cast<uint16_t>((value / 10) % 1000), 3);
        cells[3] = '.';
        PutNumber(cells + 4, static_cast<uint16_t>(value % 10), 1);
    } else {
        PutNumber(cells, static_cast<uint16_t>((value >> 8) % 100), 2);
        cells[2] = kColon;
        PutNumber(cells + 3, static_cast<uint16_t>((value & 0xFF) % 100), 2);
    }
}

// Draws the field whose marker byte is at `text`[0] into `cells` (room for 8)
// and returns the number of cells it covers; 0 for a field that cannot be
// drawn (unknown kind, number outside its table).
int DrawMessageField(Device& d, const uint8_t* text, uint16_t* cells) {
    DeviceRam& r = d.ram;
    const uint8_t kind = text[1], n = text[2], option = text[3];
    switch (kind) {
    case 1: {
        if (n >= 16) return 0;
        const uint8_t* e = r.Program + kTimerTable + n * kTimerEntry;
        if (option == 1) {
            const uint8_t mode = e[2];
            // The running time uses the unit of the preset being timed: the high nibble when a
            // mode 3 to 6 timer is in its second phase, the low nibble otherwise.
            const bool second = mode >= 3 && mode <= 6 && (r.TimerRun[n].Phase & 0x01);
            PutTimerValue(cells, r.TimerRun[n].Elapsed, second ? (e[1] >> 4) : (e[1] & 0x0F));
        } else if (option == 2) {
            PutTimerValue(cells, ReadLe16(e + 5), static_cast<uint8_t>(e[1] >> 4));
        } else {
            PutTimerValue(cells, ReadLe16(e + 3), static_cast<uint8_t>(e[1] & 0x0F));
        }
        return 5;
    }
    case 2: {
        if (n >= 16) return 0;
        const uint8_t* e = r.Program + kCounterTable + n * kCounterEntry;
        // Option 1 shows the live count and any other option shows the stored preset, four
        // little-endian bytes at e+1; both are cut to five digits.
        uint32_t value = option == 1 ? r.CounterCurrent[n] : ReadLe32(e + 1);
        PutNumber32(cells, value % 100000, 5);
        return 5;
    }
    case 4:
        if (n >= 8) return 0;
        PutNumber(cells, static_cast<uint16_t>(r.AnalogCount[n] % 10000), 4);
        return 4;
    case 7:
        if (option == 1) {
            PutNumber(cells, static_cast<uint16_t>(r.ClockHour % 100), 2);
            cells[2] = kColon;
            PutNumber(cells + 3, static_cast<uint16_t>(r.ClockMinute % 100), 2);
            return 5;
        }
        PutNumber(cells, static_cast<uint16_t>(r.ClockDay % 100), 2);
        cells[2] = '/';
        PutNumber(cells + 3, static_cast<uint16_t>(r.ClockMonth % 100), 2);
        cells[5] = '/';
        PutNumber(cells + 6, static_cast<uint16_t>(r.ClockYear % 100), 2);
        return 8;
    default:
        return 0;
    }
}

} // namespace

void ProcessTextMessages(Device& d) {
    DeviceRam& r = d.ram;
    // An expired countdown or no active message resets the selection to the first message and
    // forces a recount. On the screen node while running, outside screen 10, the cursor also goes
    // to row 3, column 0.
    if (r.SecondsCountdown == 0 || r.TextActiveCount == 0) {
        r.TextSelected = 1;
        r.TextRecount = 1;
        if (r.CurrentNode == ScreenNode && DeviceRuns(d) && r.ScreenNo != 10) {
            r.CursorRow = 3;
            r.CursorColumn = 0;
        }
        r.TextActiveCount = 0;
        r.TextShown = kNoMessage;
    } else if (r.TextRecount) {
        r.TextActiveCount = 0;
        r.TextShown = kNoMessage;
    }
    const int base = FamilyBase(d, FamilyX);
    const int count = std::min(FamilyCount(d, FamilyX), kMessages);
    // Going from the highest index down makes position 1 the highest-numbered active message: with
    // messages 2 and 5 active, TextSelected 1 picks 5 and TextSelected 2 picks 2.
    for (int i = count - 1; i >= 0; --i) {
        uint8_t& s = StateByte(d, base + i);
        uint8_t& u = UseByte(d, base + i);
        // Bit 0x80 of the use byte arms the block: a rung that is on switches the element on once
        // and disarms it, and a rung that is off re-arms it.
        if (s & 0x01) {
            if (u & 0x80) {
                u &= 0x7F;
                SetElementOn(s);
            }
            // Active messages are counted only in a step that began with TextRecount set.
            if ((s & 0x80) && r.TextRecount) {
                if (r.TextShown == kNoMessage && r.TextActiveCount + 1 == r.TextSelected)
                    r.TextShown = static_cast<uint8_t>(i);
                ++r.TextActiveCount;
            }
        } else {
            // A message whose rung drops while its state bit 0x80 is set clears SecondsCountdown,
            // which forces the reset branch at the top on the next step.
            if (s & 0x80) r.SecondsCountdown = 0;
            SetElementOff(s);
            u |= 0x80;
        }
    }
    // With no message active, none is selected; the next text step selects
    // the priority message again as soon as one becomes active.
    if (r.TextActiveCount == 0) r.TextSelected = 0;
    r.TextRecount = 0;
}

// kNoMessage, and any value of 16 or more, means no message is shown.
bool TextMessageShown(const DeviceRam& r) { return r.TextShown < kMessages; }

const uint8_t* ShownMessageText(const DeviceRam& r) {
    return r.Program + kMessageArea + (TextMessageShown(r) ? r.TextShown : 0) * kMessageTextBytes;
}

void ShowTextMessage(Device& d) {
    DeviceRam& r = d.ram;
    if (!TextMessageShown(r)) return;
    const uint8_t* text = ShownMessageText(r);
    int i = 0;
    while (i < kMessageTextBytes) {
        if (text[i] == kFieldMarker) {
            uint16_t cells[8];
            // A marker needs three bytes after it; with fewer left it is not drawn as a field.
            int width = i + 3 < kMessageTextBytes ? DrawMessageField(d, text + i, cells) : 0;
            if (width > 0) {
                // A field near the end of the text is cut at the third row.
                for (int k = 0; k < width && i + k < kMessageTextBytes; ++k) r.ScreenBuffer[i + k] = cells[k];
                // The field's cells replace the marker and the text bytes under it, and those
                // bytes are skipped rather than copied.
                i += width;
                continue;
            }
            ++i;   // the marker cell is left as it was
            continue;
        }
        r.ScreenBuffer[i] = text[i];
        ++i;
    }
    // Row 3 starts at cell 36, since each row holds 12 cells.
    uint16_t* row3 = r.ScreenBuffer + 36;
    // With the second of three active messages selected, this writes "02/03" in columns 7 to 11.
    PutNumber(row3 + 7, static_cast<uint16_t>(r.TextSelected % 100), 2);
    row3[9] = '/';
    PutNumber(row3 + 10, static_cast<uint16_t>(r.TextActiveCount % 100), 2);
    // On the blink phase the cursor cell, with its row and column clamped to the screen, gets 0;
    // otherwise column 0 of row 3 gets 'E'.
    if (r.BlinkPhase) {
        int row = std::min<int>(r.CursorRow, 3), column = std::min<int>(r.CursorColumn, 11);
        r.ScreenBuffer[row * 12 + column] = 0;
    } else {
        row3[0] = 'E';
    }
}

} // namespace simvane
