// The full 250-line program the benchmarks work on.
#pragma once

#include "document/ProgramModel.h"

namespace taleron::bench {

// 250 lines: groups of five lines with two parallel contacts in column 1,
// a parallel pair in column 2, and single lines of timers, counters, compare
// blocks and relays.
inline LadderProgram FullProgram() {
    // The cells the helpers never write stay kEmptyCell.
    LadderProgram prog;
    prog.LadderCells.fill(kEmptyCell);
    auto set = [&](int line, int offset, int value) {
        prog.LadderCells[static_cast<std::size_t>(line * kCellsPerLine + offset)] = static_cast<int16_t>(value);
    };
    // col counts from 1, so column 3 writes offsets 6, 7 and 8. Each contact takes three cells:
    // code, 209 + k, then the link value.
    auto contact = [&](int line, int col, int code, int k, int link) {
        set(line, 3 * (col - 1), code);
        set(line, 3 * (col - 1) + 1, 209 + k);
        set(line, 3 * (col - 1) + 2, link);
    };
    // The coil always fills offsets 9 to 11: kind, code, 209 + k.
    auto coil = [&](int line, int kind, int code, int k) {
        set(line, 9, kind);
        set(line, 10, code);
        set(line, 11, 209 + k);
    };
    for (int base = 0; base < kLadderLines; base += 5) {
        // g numbers the five-line group, and each modulus keeps k within 1..n. For example, g = 10
        // gives 1 + 10 % 8 = 3 for the first contact.
        const int g = base / 5;
        contact(base, 1, 73, 1 + g % 8, 141);
        contact(base, 2, 84, 1 + g % 16, 141);
        contact(base, 3, 77, 1 + g % 64, 133);
        coil(base, kCoilNormal, 77, 1 + (g + 1) % 64);
        contact(base + 1, 1, 99, 1 + (g + 3) % 8, 135);
        contact(base + 1, 2, 93, 1 + g % 16, 131);
        // This line has no contact in column 2; the wire cells set next take its place.
        contact(base + 2, 1, 80, 1 + g % 16, 133);
        set(base + 2, 3, kWireCell);
        set(base + 2, 4, kWireCell);
        set(base + 2, 5, 133);
        contact(base + 2, 3, 103, 1 + g % 64, 133);
        coil(base + 2, kCoilTrigger, 84, 1 + g % 16);
        contact(base + 3, 1, 146, 1 + g % 16, 133);
        contact(base + 3, 2, 65, 1 + g % 12, 133);
        contact(base + 3, 3, 88, 1 + g % 16, 133);
        coil(base + 3, kCoilCount, 67, 1 + g % 16);
        contact(base + 4, 1, 90, 1 + g % 4, 133);
        contact(base + 4, 2, 110, 1 + g % 16, 133);
        contact(base + 4, 3, 81, 1 + g % 4, 133);
        coil(base + 4, kCoilSet, 81, 1 + g % 4);
    }
    return prog;
}

}  // namespace taleron::bench
