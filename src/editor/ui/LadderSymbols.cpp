/*
 * Each routine sizes its symbol from the surface's inner width and height, builds it with the
 * plain geometry of SymbolGeometry, and hands it with the back colour to the surface's drawSymbol.
 * Only the coil and the four contacts pass the scale on, and the labelled wire adds its label
 * width.
 */
#include "editor/ui/LadderSymbols.h"

#include "editor/SymbolGeometry.h"

namespace taleron {

// The empty cell, the connection and the wires do not depend on the scale.
void DrawEmptyCell(CellSurface& s, uint32_t back, uint32_t line, bool withVertical, float) {
    // The final scale argument is unnamed, so callers may pass any value without changing the
    // drawing.
    s.drawSymbol(back, EmptyCellSymbol(s.innerWidth(), s.innerHeight(), line, withVertical));
}
void DrawConnectionCell(CellSurface& s, uint32_t back, uint32_t line, int linkCode, float) {
    s.drawSymbol(back, ConnectionCellSymbol(s.innerWidth(), s.innerHeight(), line, linkCode));
}
// Only labelWidth reaches the geometry here; the scale in front of it is ignored like the others
// above.
void DrawLabelledWire(CellSurface& s, uint32_t back, uint32_t line, float, float labelWidth) {
    s.drawSymbol(back, LabelledWireSymbol(s.innerWidth(), s.innerHeight(), line, labelWidth));
}
void DrawWireCell(CellSurface& s, uint32_t back, uint32_t line, float) {
    s.drawSymbol(back, WireCellSymbol(s.innerWidth(), s.innerHeight(), line));
}
// From here on the scale goes into the geometry, so these symbols change with the editor's fitting
// while the wires do not.
void DrawCoilSymbol(CellSurface& s, uint32_t back, uint32_t line, float scale) {
    s.drawSymbol(back, CoilSymbol(s.innerWidth(), s.innerHeight(), line, scale));
}
void DrawPlcContactNO(CellSurface& s, uint32_t back, uint32_t line, float scale) {
    s.drawSymbol(back, PlcContactNOSymbol(s.innerWidth(), s.innerHeight(), line, scale));
}
void DrawPlcContactNC(CellSurface& s, uint32_t back, uint32_t line, float scale) {
    s.drawSymbol(back, PlcContactNCSymbol(s.innerWidth(), s.innerHeight(), line, scale));
}
void DrawElecContactNO(CellSurface& s, uint32_t back, uint32_t line, float scale) {
    s.drawSymbol(back, ElecContactNOSymbol(s.innerWidth(), s.innerHeight(), line, scale));
}
void DrawElecContactNC(CellSurface& s, uint32_t back, uint32_t line, float scale) {
    s.drawSymbol(back, ElecContactNCSymbol(s.innerWidth(), s.innerHeight(), line, scale));
}

}  // namespace taleron
