/*
 * Maps a running simulation onto the ladder display. A contact's element code and index become a
 * slot of the operand table, and a coil's code and kind pick one of the compiled network's coil
 * maps. A grid cell number becomes a screen row, a slot and a colour. The slider and input
 * coupling and the Parameters views keep no state of their own; each call reads only its
 * arguments.
 */
#include "sim/LiveDisplay.h"

namespace taleron {

int GetContactState(const SimulationState& sim, int code, int index) {
    struct Base {
        int code, base;
    };
    // Each element code names the first operand slot of its range and the index is added to it, so
    // code 99 with index 3 reads slot 11. Codes not in the table read as 0.
    static constexpr Base bases[] = {
        {73, 0},    {99, 8},    {74, 16},   {100, 24},  {75, 32},   {101, 40},  {76, 48},   {102, 56},
        {90, 64},   {116, 68},  {84, 72},   {110, 88},  {67, 104},  {93, 120},  {146, 136}, {156, 152},
        {81, 176},  {107, 180}, {85, 184},  {111, 188}, {86, 192},  {112, 196}, {87, 200},  {113, 204},
        {88, 208},  {114, 224}, {65, 256},  {91, 268},  {80, 280},  {106, 296}, {77, 312},  {103, 376}};
    for (const auto& b : bases) {
        if (b.code != code) continue;
        const int at = b.base + index;
        // A negative index returns 0 instead of reading into the range below, and a slot past the
        // operand table also reads as 0.
        if (index < 0 || at < 0 || at >= kOperandStates) return 0;
        return sim.OperandState[static_cast<std::size_t>(at)];
    }
    return 0;
}

// Numbers from 210 up are taken as new numbers, so 215 gives 5; 54 also gives 5 by the old offset.
int LiveElementIndex(int number) { return number >= 210 ? number - 210 : number - 49; }

int16_t CoilRungGroup(const CompiledNetwork& net, int code, int kind, int index) {
    auto at = [&](const auto& map) -> int16_t {
        // An index outside the map's size gives kNotDriven instead of reading past the map.
        return index >= 0 && index < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(index)] : kNotDriven;
    };
    switch (code) {
    case 'C':
        // Only the kinds listed for a code select a map; any other kind gives kNotDriven.
        return kind == 67 ? at(net.CC) : kind == 68 ? at(net.DC) : kind == 82 ? at(net.RC) : kNotDriven;
    case 'T': return kind == 82 ? at(net.RT) : kind == 84 ? at(net.TT) : kNotDriven;
    case 'X': return kind == 82 ? at(net.XR) : kind == 148 ? at(net.XD) : kNotDriven;
    case 'M': case 'Q': case 'U': case 'V': case 'W': {
        const CoilMap64* m64 = nullptr;
        const CoilMap4 *d = nullptr, *p = nullptr, *s = nullptr, *r = nullptr;
        switch (code) {
        case 'M': m64 = &net.MD; break;
        case 'Q': d = &net.QD, p = &net.QP, s = &net.QS, r = &net.QR; break;
        case 'U': d = &net.UD, p = &net.UP, s = &net.US, r = &net.UR; break;
        case 'V': d = &net.VD, p = &net.VP, s = &net.VS, r = &net.VR; break;
        default: d = &net.WD, p = &net.WP, s = &net.WS, r = &net.WR; break;
        }
        // The 'M' coils have 64-entry maps, taken straight from the network, so m64 only marks
        // that case and the four 4-entry pointers stay null.
        if (m64) {
            switch (kind) {
            case 82: return at(net.MR);
            case 83: return at(net.MS);
            case 148: return at(net.MD);
            case 149: return at(net.MP);
            default: return kNotDriven;
            }
        }
        switch (kind) {
        case 82: return at(*r);
        case 83: return at(*s);
        case 148: return at(*d);
        case 149: return at(*p);
        default: return kNotDriven;
        }
    }
    default: return kNotDriven;
    }
}

ScreenPosition CellToScreenPosition(int cell, int firstVisibleLine) {
    const int line = cell / 12, column = cell % 12, row = line - firstVisibleLine;
    // Kind and index are still set for a cell that is not visible; visibility needs rows 0 to 9
    // and cells 0 to 2998.
    ScreenPosition p{CellKind::Contact, 0, row >= 0 && row < 10 && cell >= 0 && cell < 2999};
    // Columns 9 to 11 all belong to the line's coil, indexed by row. Columns 0 to 8 form three
    // groups whose third column (2, 5, 8) is a connection.
    if (column >= 9) {
        p.kind = CellKind::Coil;
        p.index = row;
    } else {
        p.kind = column % 3 == 2 ? CellKind::Connection : CellKind::Contact;
        p.index = 3 * row + column / 3;
    }
    return p;
}

uint32_t LiveColour(bool on, bool selected, CellKind kind) {
    // The on colours apply alike to coils, contacts and connections; only the off colour depends
    // on the kind.
    if (on) return selected ? 0xFFC0C0 : 0x80C0FF;
    if (selected) return 0xC0C000;
    return kind == CellKind::Coil ? 0xFFFFC0 : 0xFFFFFF;
}

std::optional<bool> InputAfterSlider(int value) {
    // Values from 409 to 818 give no change, so the input keeps its state inside that band.
    if (value <= 408) return false;
    if (value >= 819) return true;
    return std::nullopt;
}

int SliderAfterInput(bool checked, int value) {
    // The new value lies past the threshold that switches the input the same way, so the next
    // InputAfterSlider agrees with the checkbox: 1023 is at least 819, and 0 is at most 408.
    if (checked && value <= 817) return 1023;
    if (!checked && value >= 410) return 0;
    return value;
}

const char* AnalogLabelFormat() { return "V%d = %04d"; }

ParamLiveInputs ParameterLiveInputs(const SimulationState& sim, const CompiledNetwork& net) {
    return {.OperandState = sim.OperandState, .RungState = sim.RungState, .TimerPhase = sim.TimerPhase,
            .TimerElapsed = sim.TimerElapsed, .CounterValue = sim.CounterValue,
            .AnalogInputValue = sim.AnalogInputValue,
            .TT = net.TT, .RT = net.RT, .CC = net.CC, .RC = net.RC, .DC = net.DC};
}

}  // namespace taleron
