// The symbols of the ladder cells as plain geometry: for a surface of SW x SH
// pixels, the lines (and the coil's circle) each drawing routine draws, in
// drawing order, with every computed coordinate brought to a whole pixel
// (halves to the even neighbour). The window layer only rasterises these
// lists, so the coordinates are testable without a screen and a cell costs no
// allocation when the simulation repaints it every scan.
#pragma once

#include <array>
#include <cstdint>

namespace taleron {

struct SymbolLine {
    int x1, y1, x2, y2;
    uint32_t color;  // COLORREF
    int width;       // pen width in pixels
    bool dotted;
    bool operator==(const SymbolLine&) const = default;
};

struct SymbolCircle {
    int cx, cy;
    double radius;   // not brought to whole pixels
    uint32_t color;  // outline; the fill is the back colour
    int width;
};

// What one routine draws after clearing the surface to its back colour.
struct SymbolDrawing {
    std::array<SymbolLine, 6> lines{};
    int lineCount = 0;
    bool hasCircle = false;
    SymbolCircle circle{};

    void Add(const SymbolLine& line) { lines[static_cast<std::size_t>(lineCount++)] = line; }
};

// Wires start two pixels outside the surface so that they reach its edge.
inline constexpr int kWireStart = -2;

SymbolDrawing EmptyCellSymbol(int sw, int sh, uint32_t lineColor, bool withVertical);
SymbolDrawing ConnectionCellSymbol(int sw, int sh, uint32_t lineColor, int linkCode);
SymbolDrawing WireCellSymbol(int sw, int sh, uint32_t lineColor);
SymbolDrawing LabelledWireSymbol(int sw, int sh, uint32_t lineColor, float labelWidth);
SymbolDrawing CoilSymbol(int sw, int sh, uint32_t lineColor, float scale);
SymbolDrawing PlcContactNOSymbol(int sw, int sh, uint32_t lineColor, float scale);
SymbolDrawing PlcContactNCSymbol(int sw, int sh, uint32_t lineColor, float scale);
SymbolDrawing ElecContactNOSymbol(int sw, int sh, uint32_t lineColor, float scale);
SymbolDrawing ElecContactNCSymbol(int sw, int sh, uint32_t lineColor, float scale);

}  // namespace taleron
