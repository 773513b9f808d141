/*
 * Maps ladder element codes and numbers onto ElementStateTable, where each family's entry pair,
 * codes 2f and 2f + 1, shares one block of state bytes, with the use bytes following at
 * kElementCount. CheckLadderProgram compacts the ladder and checks its junctions; only for an
 * error-free program does it mark the coil functions in the use bytes and the used bit of each
 * named block. During a scan, LoadInputStates, ProcessZKeys and ProcessAuxRelays set the input, Z
 * and M elements; ProcessAuxRelays does so through ApplyRelayRule.
 */
#include "ElementTable.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Firmware.h"

namespace simvane {

const ElementType ElementTypeTable[kElementTypeCount] = {
    {73, 8, 1, 0, 0, 0, 0},     {105, 8, 1, 0, 0, 0, 0},     // I
    {74, 8, 1, 0, 0, 0, 8},     {106, 8, 1, 0, 0, 0, 8},     // J
    {75, 8, 1, 0, 0, 0, 16},    {107, 8, 1, 0, 0, 0, 16},    // K
    {76, 8, 1, 0, 0, 0, 24},    {108, 8, 1, 0, 0, 0, 24},    // L
    {90, 4, 1, 0, 0, 0, 32},    {122, 4, 1, 0, 0, 0, 32},    // Z
    {84, 16, 4, 1, 2, 4, 36},   {116, 16, 1, 1, 0, 0, 36},   // T
    {67, 16, 4, 2, 3, 6, 52},   {99, 16, 1, 2, 0, 0, 52},    // C
    {146, 16, 1, 3, 0, 0, 68},  {156, 16, 1, 3, 0, 0, 68},   // time switch
    {65, 12, 1, 4, 0, 0, 84},   {97, 12, 1, 4, 0, 0, 84},    // A
    {80, 16, 1, 5, 0, 0, 96},   {112, 16, 1, 5, 0, 0, 96},   // P
    {77, 64, 4, 0, 4, 0, 112},  {109, 64, 1, 0, 4, 0, 112},  // M
    {81, 4, 4, 0, 4, 0, 176},   {113, 4, 1, 0, 4, 0, 176},   // Q
    {85, 4, 4, 0, 4, 0, 180},   {117, 4, 1, 0, 4, 0, 180},   // U
    {86, 4, 4, 0, 4, 0, 184},   {118, 4, 1, 0, 4, 0, 184},   // V
    {87, 4, 4, 0, 4, 0, 188},   {119, 4, 1, 0, 4, 0, 188},   // W
    {88, 16, 2, 6, 1, 0, 192},                               // X
};

const uint8_t CoilSymbolList[9] = {148, 149, 83, 82, 84, 82, 67, 68, 82};

namespace {

constexpr uint8_t kFamilyLetters[kFamilies] = {73, 74, 75, 76, 90, 84, 67, 146,
                                                 65, 80, 77, 81, 85, 86, 87, 88};

// Offsets 0, 3 and 6 hold contact codes, each followed by its number; offsets 2, 5 and 8 hold
// junctions; offset 9 holds the coil function; offsets 10 and 11 hold the coil code and number.
uint8_t LadderByte(const Device& d, int line, int offset) {
    return ReadProgramByte(d, line * kLineBytes + offset);
}

// Family of a device element code, or -1.
int FamilyOfCode(uint8_t code) { return code < kElementTypeCount ? code / 2 : -1; }

// Returns null for number 0 or a number above count; for example, timer 3 starts at 3000 + 2 x 7 =
// 3014.
uint8_t* BlockFlags(Device& d, int table, int entrySize, int count, uint8_t number) {
    if (number < 1 || number > count) return nullptr;
    return d.ram.Program + table + (number - 1) * entrySize;
}

} // namespace

// A code outside the table falls back to the family's entry at 2f.
const ElementType& FamilyEntry(const Device& d, Family f) {
    uint8_t code = d.ram.FamilyIndex[f];
    return ElementTypeTable[code < kElementTypeCount ? code : 2 * f];
}

uint8_t FamilyLetter(uint8_t code) { return code < kElementTypeCount ? ElementTypeTable[code].code : 0; }

int FamilyBase(const Device& d, Family f) { return FamilyEntry(d, f).stateBase; }
int FamilyCount(const Device& d, Family f) { return FamilyEntry(d, f).count; }

// I3 and its normally-closed form both give index 2.
int ElementIndex(uint8_t code, uint8_t number) {
    if (code >= kElementTypeCount) return -1;
    const ElementType& e = ElementTypeTable[code];
    if (number < 1 || number > e.count) return -1;
    return e.stateBase + number - 1;
}

// Each letter appears only at its even code, so FamilyIndex[f] becomes 2f.
void FindFamilyIndexes(Device& d) {
    for (int code = 0; code < kElementTypeCount; ++code)
        for (int f = 0; f < kFamilies; ++f)
            if (ElementTypeTable[code].code == kFamilyLetters[f]) d.ram.FamilyIndex[f] = static_cast<uint8_t>(code);
}

// Example: pair 10-11 (T) must start at entry 9's base of 32 plus its count of 4, which is 36.
bool CheckElementTable(Device&) {
    const ElementType* t = ElementTypeTable;
    if (t[0].stateBase != 0 || t[0].count != t[1].count) return false;
    for (int k = 1; k <= 14; ++k) {
        int expected = t[2 * k - 1].stateBase + t[2 * k - 1].count;
        if (t[2 * k].stateBase != expected || t[2 * k + 1].stateBase != expected) return false;
        if (t[2 * k].count != t[2 * k + 1].count) return false;
    }
    return t[30].stateBase == t[29].stateBase + t[29].count && t[30].stateBase < kElementCount;
}

// An odd, normally-closed code reads the off bit 6, so it is closed while the element is off.
uint8_t ContactState(const Device& d, uint8_t code, uint8_t number) {
    int i = ElementIndex(code, number);
    if (i < 0) return 0;
    return d.ram.ElementStateTable[i] & ((code & 1) ? 0x40 : 0x80);
}

bool CoilFunctionValid(uint8_t code, uint8_t function) {
    if (code >= kElementTypeCount || function > 3) return false;
    // A timer keeps its started and timing flags in state bits 2 and 3.
    return !(FamilyOfCode(code) == FamilyT && function > 1);
}

void MarkCoilFunctions(Device& d) {
    // Keeps bit 7, where ApplyRelayRule remembers an armed toggle.
    for (int i = 0; i < kElementCount; ++i) UseByte(d, i) &= 0x80;
    for (int line = 0; line < kLines; ++line) {
        uint8_t function = LadderByte(d, line, 9);
        if (function == kEmpty) continue;
        uint8_t code = LadderByte(d, line, 10);
        int i = ElementIndex(code, LadderByte(d, line, 11));
        if (i < 0 || !CoilFunctionValid(code, function)) continue;
        UseByte(d, i) |= static_cast<uint8_t>(1u << function);
    }
}

// Clears every block's used bit, which is bit 0 of its first byte, before marking.
void MarkBlocksUsed(Device& d) {
    DeviceRam& r = d.ram;
    r.NoBlocksUsed = 1;
    const struct { int table, size; Family f; } kTables[] = {
        {kTimerTable, kTimerEntry, FamilyT}, {kCounterTable, kCounterEntry, FamilyC},
        {kTimeSwitchTable, kTimeSwitchEntry, FamilyTimeSwitch}, {kAnalogTable, kAnalogEntry, FamilyA},
        {kCompareTable, kCompareEntry, FamilyP}};
    for (const auto& t : kTables)
        for (int k = 0; k < FamilyCount(d, t.f); ++k) r.Program[t.table + k * t.size] &= 0xFE;

    auto mark = [&](uint8_t* flags) {
        if (!flags) return;
        *flags |= 0x01;
        r.NoBlocksUsed = 0;
    };
    const int counters = FamilyCount(d, FamilyC);
    static constexpr int kSlots[4] = {0, 3, 6, 10};
    for (int line = 0; line < kLines; ++line) {
        uint8_t function = LadderByte(d, line, 9);
        for (int slot = 0; slot < 4; ++slot) {
            uint8_t code = LadderByte(d, line, kSlots[slot]);
            // Codes 128 to 143, kEmpty and kWire among them, name no element.
            if (code >= 128 && code <= 143) continue;
            uint8_t number = LadderByte(d, line, kSlots[slot] + 1);
            bool contact = slot < 3;
            switch (FamilyOfCode(code)) {
            // Timers and counters are marked from any slot, contact or coil, of a line whose coil
            // function is 0.
            case FamilyT:
                if (function == 0) mark(BlockFlags(d, kTimerTable, kTimerEntry, FamilyCount(d, FamilyT), number));
                break;
            case FamilyC:
                if (function == 0) mark(BlockFlags(d, kCounterTable, kCounterEntry, counters, number));
                break;
            case FamilyTimeSwitch:
                if (contact)
                    mark(BlockFlags(d, kTimeSwitchTable, kTimeSwitchEntry, FamilyCount(d, FamilyTimeSwitch), number));
                break;
            case FamilyA:
                if (contact) mark(BlockFlags(d, kAnalogTable, kAnalogEntry, FamilyCount(d, FamilyA), number));
                break;
            case FamilyP:
                // The counter in byte 2 is skipped when bit 3 of byte 0 is set.
                if (contact) {
                    uint8_t* entry = BlockFlags(d, kCompareTable, kCompareEntry, FamilyCount(d, FamilyP), number);
                    if (!entry) break;
                    mark(entry);
                    mark(BlockFlags(d, kCounterTable, kCounterEntry, counters, entry[1]));
                    if (!(entry[0] & 0x08)) mark(BlockFlags(d, kCounterTable, kCounterEntry, counters, entry[2]));
                }
                break;
            default:
                break;
            }
        }
    }
}

void CompactProgram(Device& d) {
    uint8_t* ladder = d.ram.Program;
    int used = 0;
    for (int line = 0; line < kLines; ++line) {
        const uint8_t* p = ladder + line * kLineBytes;
        bool empty = true;
        for (int b = 0; b < kLineBytes; ++b) empty = empty && p[b] == kEmpty;
        if (empty) continue;
        if (used != line) std::memmove(ladder + used * kLineBytes, p, kLineBytes);
        ++used;
    }
    std::memset(ladder + used * kLineBytes, kEmpty, static_cast<size_t>((kLines - used) * kLineBytes));
    d.ram.UsedLineCount = static_cast<uint16_t>(used);
}

// Error lines refer to the compacted ladder, and the fourth error stops the check.
int CheckLadderProgram(Device& d) {
    DeviceRam& r = d.ram;
    CompactProgram(d);
    r.ProgramErrorCount = 0;
    auto record = [&](uint8_t code, int line) {
        r.ProgramErrorCode[r.ProgramErrorCount] = code;
        r.ProgramErrorLine[r.ProgramErrorCount] = static_cast<uint16_t>(line);
        return ++r.ProgramErrorCount == 4;
    };
    // A column whose first line carries an up link starts as a new group.
    bool noLeft = true, noRight = true;
    for (int column = 0; column < 3; ++column) {
        const int junctionByte = 2 + 3 * column;
        for (int line = 0; line < r.UsedLineCount; ++line) {
            uint8_t j = LadderByte(d, line, junctionByte);
            uint8_t code = 0;
            // An empty junction is an error when either neighbouring byte is not empty.
            if (j == kEmpty) {
                uint8_t before = LadderByte(d, line, 3 * column + 1);
                uint8_t next = LadderByte(d, line, column < 2 ? 3 * (column + 1) + 1 : 10);
                if (before != kEmpty || next != kEmpty) code = kErrorOneWayLink;
            } else {
                // 128 plus a single link bit means the junction links one way only.
                if (j == 129 || j == 130 || j == 132 || j == 136) code = kErrorOneWayLink;
                // A line without an up link opens a group, and a line without a down link closes
                // it; the group must have had both a left and a right link.
                if (!(j & kLinkUp)) noLeft = noRight = true;
                if (j & kLinkLeft) noLeft = false;
                if (j & kLinkRight) noRight = false;
                if (!(j & kLinkDown) && (noLeft || noRight)) code = kErrorOpenGroup;
            }
            if (code && record(code, line)) return 1;
        }
    }
    if (r.UsedLineCount == 0 && record(kErrorEmptyProgram, 0)) return 1;
    if (r.ProgramErrorCount > 0) return 1;
    MarkCoilFunctions(d);
    MarkBlocksUsed(d);
    return 0;
}

// Use bit n pairs with state bit n, in priority order 3 (off), 2 (on), 1 (toggle), 0 (copy bit 0).
// Example for function 1: a scan with state bit 1 clear sets use bit 7; the next scan with it set
// toggles the element and clears bit 7; later scans with it still set keep the element.
RelayAction ApplyRelayRule(uint8_t& s, uint8_t& u) {
    if (u & s & 0x08) {
        SetElementOff(s);
        return RelayAction::Off;
    }
    if (u & s & 0x04) {
        SetElementOn(s);
        return RelayAction::On;
    }
    if (u & 0x02) {
        if (s & 0x02) {
            bool armed = u & 0x80;
            u &= 0x7F;
            if (!armed) return RelayAction::Keep;
            ToggleElement(s);
            return RelayAction::Toggle;
        }
        // When state bit 1 is clear, the toggle is armed and the check falls through to function
        // 0.
        u |= 0x80;
    }
    if (u & 0x01) {
        if (s & 0x01) {
            SetElementOn(s);
            return RelayAction::On;
        }
        SetElementOff(s);
        return RelayAction::Off;
    }
    return RelayAction::Keep;
}

// Unit 1 bit 2 drives element 10; the 32 elements cover I, J, K and L.
void LoadInputStates(Device& d) {
    for (int unit = 0; unit < 4; ++unit)
        for (int bit = 0; bit < 8; ++bit) {
            uint8_t& s = StateByte(d, 8 * unit + bit);
            if (d.ram.InputByte[unit] & (1u << bit)) SetElementOn(s);
            else SetElementOff(s);
        }
}

void ReleaseZKeys(Device& d) {
    const int base = FamilyBase(d, FamilyZ);
    for (int k = 0; k < FamilyCount(d, FamilyZ); ++k) SetElementOff(StateByte(d, base + k));
}

// Key state 2 switches the mapped Z element on and sets ZKeyKeepAlive to 10; any other key state
// releases all Z elements, and unmapped keys change nothing.
void ProcessZKeys(Device& d) {
    DeviceRam& r = d.ram;
    if (!r.ZKeyMode) {
        ReleaseZKeys(d);
        return;
    }
    int z;
    switch (r.TakenKey) {
    case 5: z = 0; break;   // Left
    case 7: z = 1; break;   // Down
    case 0: z = 2; break;   // Right
    case 2: z = 3; break;   // Up
    default: return;
    }
    if (r.KeyState == 2) {
        SetElementOn(StateByte(d, FamilyBase(d, FamilyZ) + z));
        r.ZKeyKeepAlive = 10;
    } else {
        ReleaseZKeys(d);
    }
}

// The rule is applied to every M element; the RelayAction result is not used here.
void ProcessAuxRelays(Device& d) {
    const int base = FamilyBase(d, FamilyM);
    for (int k = 0; k < FamilyCount(d, FamilyM); ++k) ApplyRelayRule(StateByte(d, base + k), UseByte(d, base + k));
}

} // namespace simvane
