// A small builder of ladder grids for the compiler tests.
#pragma once

#include "compiler/ElementNumbering.h"

namespace taleron::testing {

// Element number of element k (1-based).
inline int16_t Num(int k) { return static_cast<int16_t>(209 + k); }

struct LadderGrid {
    LadderCellArray cells;
    LadderGrid() { cells.fill(kEmptyCell); }

    int16_t& At(int line, int offset) { return cells[static_cast<std::size_t>(line * kCellsPerLine + offset)]; }
    // Contact slot of column 1..3: element code and number, and its link cell.
    LadderGrid& Contact(int line, int column, int code, int k, int link) {
        At(line, 3 * (column - 1)) = static_cast<int16_t>(code);
        At(line, 3 * (column - 1) + 1) = Num(k);
        At(line, 3 * (column - 1) + 2) = static_cast<int16_t>(link);
        return *this;
    }
    LadderGrid& Wire(int line, int column, int link = 133) {
        At(line, 3 * (column - 1)) = kWireCell;
        At(line, 3 * (column - 1) + 1) = kWireCell;
        At(line, 3 * (column - 1) + 2) = static_cast<int16_t>(link);
        return *this;
    }
    LadderGrid& Link(int line, int column, int link) {
        At(line, 3 * (column - 1) + 2) = static_cast<int16_t>(link);
        return *this;
    }
    LadderGrid& Coil(int line, int kind, int code, int k) {
        At(line, kCoilKindOffset) = static_cast<int16_t>(kind);
        At(line, kCoilCodeOffset) = static_cast<int16_t>(code);
        At(line, kCoilNumberOffset) = Num(k);
        return *this;
    }
    // contact, wire, wire and a coil, all joined left to right.
    LadderGrid& SimpleRung(int line, int code, int k, int coilKind, int coilCode, int coilK) {
        Contact(line, 1, code, k, 133).Wire(line, 2).Wire(line, 3);
        return Coil(line, coilKind, coilCode, coilK);
    }
};

}  // namespace taleron::testing
