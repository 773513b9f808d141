/*
 * Evaluates four function-block families during a scan: counters, time switches, analog
 * comparators and compare blocks. Each loop walks that family's entries in a fixed table inside
 * the program record. The loop stops at whichever is smaller, the family count or the table room.
 * Each used entry's result goes to the element state byte at FamilyBase plus its index. Counters
 * keep their values in CounterCurrent and hand retentive ones to the retained copies. Compare
 * blocks read whatever values the counters last stored.
 */
#include "FunctionBlocks.h"

#include "DeviceMemory.h"
#include "ElementTable.h"
#include "Firmware.h"
#include "RetainFile.h"

namespace simvane {

namespace {

// Little-endian read: bytes 01 00 00 00 give 1. It reads counter presets and compare constants.
uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Turns a boolean result into the element's state byte through the element table's on and off
// setters.
void SetOutput(uint8_t& s, bool on) {
    if (on) SetElementOn(s);
    else SetElementOff(s);
}

// A counter value by its number 1..16; other numbers read 0.
uint32_t CounterValue(const Device& d, uint8_t number) {
    // Counter numbers are 1-based. Numbers 0 or 17 return 0 rather than reading outside
    // CounterCurrent.
    return number >= 1 && number <= 16 ? d.ram.CounterCurrent[number - 1] : 0;
}

// An analog count by its input number 1..8; other numbers read 0.
uint16_t AnalogInput(const Device& d, uint8_t input) {
    return input >= 1 && input <= 8 ? d.ram.AnalogCount[input - 1] : 0;
}

// Operator codes 0..5 are >, <, >=, <=, == and !=. Any other code falls to != too.
bool Compare(uint8_t op, uint32_t x, uint32_t y) {
    switch (op) {
    case 0: return x > y;
    case 1: return x < y;
    case 2: return x >= y;
    case 3: return x <= y;
    case 4: return x == y;
    default: return x != y;
    }
}

// The entry count is the family's count from the element table, capped at the table's room, so a
// larger count never reads past the table.
int BlockCount(const Device& d, Family f, int room) {
    int n = FamilyCount(d, f);
    return n < room ? n : room;
}

} // namespace

void ProcessCounterBlocks(Device& d) {
    DeviceRam& r = d.ram;
    const int base = FamilyBase(d, FamilyC);
    // Retentive values are packed here as two 16-bit halves, 4 bytes per counter, so 64 bytes hold
    // all 16.
    uint8_t list[64];
    int n = 0;
    bool changed = false;
    for (int k = 0; k < BlockCount(d, FamilyC, 16); ++k) {
        const uint8_t* e = r.Program + kCounterTable + k * kCounterEntry;
        // Bit 0 of an entry's first byte marks the counter as used. Unused entries are skipped and
        // keep their state.
        if (!(e[0] & 0x01)) continue;
        uint8_t& s = StateByte(d, base + k);
        uint8_t& u = UseByte(d, base + k);
        uint32_t& value = r.CounterCurrent[k];
        // Use bit 2 together with state bit 2 resets the counter: the value is zeroed, the output
        // turned off and the edge latch cleared. A reset wins over counting in the same step.
        if ((u & 0x04) && (s & 0x04)) {
            value = 0;
            SetElementOff(s);
            u &= 0x7F;
            changed = true;
        } else {
            if (u & 0x01) {
                // Edge detection: while the count input (state bit 0) is off, use bit 7 arms. The
                // first step with the input on counts once and disarms, so a held input counts
                // only once. State bit 1 selects counting down, which stops at 0; counting up
                // stops at kCounterMax.
                if (!(s & 0x01)) {
                    u |= 0x80;
                } else if (u & 0x80) {
                    u &= 0x7F;
                    if (s & 0x02) {
                        if (value > 0) --value, changed = true;
                    } else if (value < kCounterMax) {
                        ++value, changed = true;
                    }
                }
            }
            // The output comes on once the value reaches the preset at entry bytes 1..4. For
            // example, preset 5 and value 5 give on.
            SetOutput(s, value >= ReadLe32(e + 1));
        }
        // Entry bit 2 marks a retentive counter. Every retentive value is listed, changed or not,
        // low half first: 70000 becomes 0x1170 then 0x0001.
        if (e[0] & 0x04) {
            WriteLe16(list + 4 * n, static_cast<uint16_t>(value & 0xFFFF));
            WriteLe16(list + 4 * n + 2, static_cast<uint16_t>(value >> 16));
            ++n;
        }
    }
    // `changed` also counts changes of non-retentive counters, so any change rewrites the whole
    // retentive list.
    if (n > 0 && changed) WriteRetainCopies(d, list, n);
}

void ProcessTimeSwitchBlocks(Device& d) {
    DeviceRam& r = d.ram;
    HardwareHook();
    RefreshClock(d);
    // Hour and minute are packed so that times compare as plain numbers: 13:45 gives 13*256+45 =
    // 3373. The entry's on and off words are compared with this value directly.
    r.ClockNow = static_cast<uint16_t>(r.ClockHour * 256 + r.ClockMinute);
    const uint16_t now = r.ClockNow;
    const int day = r.ClockWeekday;
    const int base = FamilyBase(d, FamilyTimeSwitch);
    for (int k = 0; k < BlockCount(d, FamilyTimeSwitch, 16); ++k) {
        const uint8_t* e = r.Program + kTimeSwitchTable + k * kTimeSwitchEntry;
        if (!(e[0] & 0x01)) continue;
        const int first = e[1], last = e[2];
        const uint16_t on = ReadLe16(e + 3), off = ReadLe16(e + 5);
        // The day range is inclusive. When first > last it wraps past the week's end: 5..2 covers
        // days 5 and above and days 2 and below.
        auto inRange = [&](int x) { return first <= last ? first <= x && x <= last : x >= first || x <= last; };
        bool result;
        // With on < off the window lies inside each day of the range, and the off time itself is
        // excluded.
        if (on < off) {
            result = inRange(day) && on <= now && now < off;
        } else {
            // Otherwise the window runs past midnight. It opens at the on time on the first day
            // and ends at the off time on the day after the last day, with 8 (or 0) wrapping to 1.
            // With range 1..7, after becomes 1, so day 1 also gets its early-morning part.
            int after = last + 1;
            if (after == 8 || after == 0) after = 1;
            if (day == first) result = now >= on || (first == after && now < off);
            else if (day == after) result = now < off;
            else result = inRange(day) && (now >= on || now < off);
        }
        SetOutput(StateByte(d, base + k), result);
    }
}

void ProcessAnalogBlocks(Device& d) {
    DeviceRam& r = d.ram;
    const int base = FamilyBase(d, FamilyA);
    for (int j = 0; j < BlockCount(d, FamilyA, 12); ++j) {
        const uint8_t* e = r.Program + kAnalogTable + j * kAnalogEntry;
        int x = AnalogInput(d, e[1]), y = AnalogInput(d, e[2]);
        // Shown values are stored for every entry, used or not, before the use check.
        r.AnalogShown[j][0] = static_cast<uint16_t>(x);
        r.AnalogShown[j][1] = static_cast<uint16_t>(y);
        if (!(e[0] & 0x01)) continue;
        // Entry bit 3 swaps the second input for the constant at bytes 4..5.
        if (e[0] & 0x08) y = ReadLe16(e + 4);
        uint8_t& u = UseByte(d, base + j);
        // Equal inputs at either end of the range (both 0 or both 1023) clear the output in modes
        // 0 and 1. Other equal values keep it.
        const bool ends = x == y && (x == 1023 || x == 0);
        const int diff = x > y ? x - y : y - x;
        // Use bit 6 holds the output and changes only on a clear margin. For mode 2 with y 500: x
        // 500 sets it, 499 keeps it and 498 clears it. Modes 4 and 5 keep it when the difference
        // is 1. Unknown modes always keep it.
        int set = -1;   // 1 set, 0 cleared, -1 kept
        switch (e[3]) {
        case 0: set = x > y ? 1 : (x < y || ends) ? 0 : -1; break;
        case 1: set = x < y ? 1 : (x > y || ends) ? 0 : -1; break;
        case 2: set = x >= y ? 1 : x < y - 1 ? 0 : -1; break;
        case 3: set = x <= y ? 1 : x > y + 1 ? 0 : -1; break;
        case 4: set = diff == 0 ? 1 : diff >= 2 ? 0 : -1; break;
        case 5: set = diff >= 2 ? 1 : diff == 0 ? 0 : -1; break;
        default: break;
        }
        if (set == 1) u |= 0x40;
        else if (set == 0) u &= static_cast<uint8_t>(~0x40);
        SetOutput(StateByte(d, base + j), u & 0x40);
    }
}

void ProcessCompareBlocks(Device& d) {
    DeviceRam& r = d.ram;
    const int base = FamilyBase(d, FamilyP);
    // `last` carries the previous used entry's result within this scan. Op codes 6 and 7 repeat
    // it, and it is false when no entry has run yet.
    bool last = false;
    for (int k = 0; k < BlockCount(d, FamilyP, 16); ++k) {
        const uint8_t* e = r.Program + kCompareTable + k * kCompareEntry;
        if (!(e[0] & 0x01)) continue;
        const uint32_t x = CounterValue(d, e[1]);
        // Entry bit 3 swaps the second counter (number at byte 2) for the constant at bytes 3..6.
        // The operator sits in bits 4-6.
        const uint32_t y = (e[0] & 0x08) ? ReadLe32(e + 3) : CounterValue(d, e[2]);
        const uint8_t op = (e[0] >> 4) & 0x07;
        last = op <= 5 ? Compare(op, x, y) : last;
        SetOutput(StateByte(d, base + k), last);
    }
}

void ClearNonRetentiveCounters(Device& d) {
    // Walks all 16 table entries whatever the family count, and zeroes each counter without
    // retentive bit 2.
    for (int k = 0; k < 16; ++k)
        if (!(d.ram.Program[kCounterTable + k * kCounterEntry] & 0x04)) d.ram.CounterCurrent[k] = 0;
}

} // namespace simvane
