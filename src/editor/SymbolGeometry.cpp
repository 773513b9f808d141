/*
 * Builds each ladder-cell symbol as a fixed list of line segments, plus a circle for the coil.
 * Sizes come from the surface width sw and height sh and, for element symbols, a scale factor.
 * Every position is computed in floating point from the surface centre and rounded with Px.
 * Several symbols start from another symbol's drawing and append to it, so their lines follow that
 * base's order.
 */
#include "editor/SymbolGeometry.h"

#include "editor/GridView.h"

namespace taleron {
namespace {

constexpr int kSolid = 2;  // pen width of wires and symbols
constexpr uint32_t kBlack = 0;

// A coordinate worked out in floating point, then brought to a whole pixel.
int Px(double v) { return RoundHalfEven(v); }

SymbolLine Solid(int x1, int y1, int x2, int y2, uint32_t c) { return {x1, y1, x2, y2, c, kSolid, false}; }

}  // namespace

SymbolDrawing EmptyCellSymbol(int sw, int sh, uint32_t lineColor, bool withVertical) {
    SymbolDrawing d;
    const int cy = Px(sh / 2.0), cx = Px(sw / 2.0);
    // The faint grid is drawn dotted at width 1 in the given colour.
    d.Add({kWireStart, cy, Px(sw), cy, lineColor, 1, true});
    if (withVertical) d.Add({cx, kWireStart, cx, Px(sh), lineColor, 1, true});
    return d;
}

SymbolDrawing ConnectionCellSymbol(int sw, int sh, uint32_t lineColor, int link) {
    // The dotted black grid comes first and the link segments go over it; with all four bits set
    // the drawing holds 2 + 4 = 6 lines, the full capacity of SymbolDrawing::lines.
    SymbolDrawing d = EmptyCellSymbol(sw, sh, kBlack, true);
    const int cy = Px(sh / 2.0), cx = Px(sw / 2.0);
    // Bit 1 is the left half, 2 the upper half, 4 the right half and 8 the lower half, each
    // running from the centre to the edge; for sw = 40 and sh = 30 the centre is (20, 15).
    if (link & 1) d.Add(Solid(kWireStart, cy, cx, cy, lineColor));
    if (link & 2) d.Add(Solid(cx, cy, cx, kWireStart, lineColor));
    if (link & 4) d.Add(Solid(cx, cy, Px(sw), cy, lineColor));
    if (link & 8) d.Add(Solid(cx, cy, cx, Px(sh), lineColor));
    return d;
}

SymbolDrawing WireCellSymbol(int sw, int sh, uint32_t lineColor) {
    SymbolDrawing d;
    const int cy = Px(sh / 2.0);
    d.Add(Solid(kWireStart, cy, Px(sw), cy, lineColor));
    return d;
}

SymbolDrawing LabelledWireSymbol(int sw, int sh, uint32_t lineColor, float w) {
    SymbolDrawing d;
    const int cy = Px(sh / 2.0);
    // The wire is cut by a centred gap of width w for the label: sw = 40 and w = 10 give one
    // segment ending at 15 and another starting at 25.
    d.Add(Solid(kWireStart, cy, Px(sw / 2.0 - w / 2.0), cy, lineColor));
    d.Add(Solid(Px(sw / 2.0 + w / 2.0), cy, Px(sw), cy, lineColor));
    return d;
}

SymbolDrawing CoilSymbol(int sw, int sh, uint32_t lineColor, float s) {
    SymbolDrawing d = WireCellSymbol(sw, sh, lineColor);
    d.hasCircle = true;
    // The circle sits over the full wire, and its radius 8 * s stays fractional.
    d.circle = {Px(sw / 2.0), Px(sh / 2.0), 8.0 * s, lineColor, kSolid};
    return d;
}

SymbolDrawing PlcContactNOSymbol(int sw, int sh, uint32_t lineColor, float s) {
    SymbolDrawing d;
    const int cy = Px(sh / 2.0);
    // The plates are 10 * s apart and 20 * s tall: sw = 40 and s = 1 give xL = 15 and xR = 25.
    const int xL = Px(sw / 2.0 - 5.0 * s), xR = Px(sw / 2.0 + 5.0 * s);
    const int yT = Px(sh / 2.0 - 10.0 * s), yB = Px(sh / 2.0 + 10.0 * s);
    d.Add(Solid(kWireStart, cy, xL, cy, lineColor));
    d.Add(Solid(xL, yT, xL, yB, lineColor));
    d.Add(Solid(xR, yT, xR, yB, lineColor));
    d.Add(Solid(xR, cy, Px(sw), cy, lineColor));
    return d;
}

SymbolDrawing PlcContactNCSymbol(int sw, int sh, uint32_t lineColor, float s) {
    SymbolDrawing d = PlcContactNOSymbol(sw, sh, lineColor, s);
    // The NC stroke runs from the bottom of the left plate to the top of the right one.
    d.Add(Solid(Px(sw / 2.0 - 5.0 * s), Px(sh / 2.0 + 10.0 * s), Px(sw / 2.0 + 5.0 * s),
                Px(sh / 2.0 - 10.0 * s), lineColor));
    return d;
}

namespace {
SymbolDrawing ElecContact(int sw, int sh, uint32_t lineColor, float s, int bladeEndY) {
    SymbolDrawing d;
    const int cy = Px(sh / 2.0);
    const int xa = Px(sw / 2.0 - 7.5 * s);
    d.Add(Solid(kWireStart, cy, xa, cy, lineColor));
    // The blade starts where the left wire ends and reaches past the start of the right stub (9 *
    // s against 7.5 * s), so the gap is bridged in x, while the caller sets how high or low the
    // blade ends.
    d.Add(Solid(xa, cy, Px(sw / 2.0 + 9.0 * s), bladeEndY, lineColor));
    d.Add(Solid(Px(sw / 2.0 + 7.5 * s), cy, Px(sw), cy, lineColor));
    return d;
}
}  // namespace

SymbolDrawing ElecContactNOSymbol(int sw, int sh, uint32_t lineColor, float s) {
    // The open blade ends 10 * s below the wire.
    return ElecContact(sw, sh, lineColor, s, Px(sh / 2.0 + 10.0 * s));
}

SymbolDrawing ElecContactNCSymbol(int sw, int sh, uint32_t lineColor, float s) {
    // The blade rests two pen widths above the wire whatever the scale.
    return ElecContact(sw, sh, lineColor, s, Px(sh / 2.0 - 2.0 * kSolid));
}

}  // namespace taleron
