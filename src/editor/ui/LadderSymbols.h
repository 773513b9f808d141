// The nine drawing routines of the cell symbols, each clearing a cell surface
// to the back colour and drawing its symbol into the surface's kept image.
// The coordinates come from the plain geometry of editor/SymbolGeometry.h.
#pragma once

#include <cstdint>

#include "editor/ui/CellSurface.h"

namespace taleron {

void DrawEmptyCell(CellSurface& s, uint32_t back, uint32_t line, bool withVertical, float scale);
void DrawConnectionCell(CellSurface& s, uint32_t back, uint32_t line, int linkCode, float scale);
void DrawLabelledWire(CellSurface& s, uint32_t back, uint32_t line, float scale, float labelWidth);
void DrawWireCell(CellSurface& s, uint32_t back, uint32_t line, float scale);
void DrawCoilSymbol(CellSurface& s, uint32_t back, uint32_t line, float scale);
void DrawPlcContactNO(CellSurface& s, uint32_t back, uint32_t line, float scale);
void DrawPlcContactNC(CellSurface& s, uint32_t back, uint32_t line, float scale);
void DrawElecContactNO(CellSurface& s, uint32_t back, uint32_t line, float scale);
void DrawElecContactNC(CellSurface& s, uint32_t back, uint32_t line, float scale);

}  // namespace taleron
