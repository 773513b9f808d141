#include "base/ScreenFit.h"

#include <algorithm>
#include <limits>

namespace taleron {

ScreenMetrics& Screen() {
    static ScreenMetrics metrics;
    return metrics;
}

void MeasureScreenHeight(ScreenMetrics& m, int screenHeightPixels) {
    // A screen that reports no height is left unmeasured rather than dividing by 0.
    m.ScreenFactor = screenHeightPixels > 0 ? 768.0 / screenHeightPixels : 0;
}

void MeasureDpi(ScreenMetrics& m, int dpiX, int dpiY) {
    m.DpiX = dpiX;
    m.DpiY = dpiY;
}

namespace {

bool HasPlace(FitKind kind) { return kind != FitKind::Ignored; }

// Divides every placed control's position and size, and the window's own, by
// fx across and fy down (a combo box keeps its height); a line divides its end
// points and then moves down by lineShift.
void DivideWindow(FitWindow& window, double fx, double fy, double lineShift) {
    for (FitControl& c : window.controls) {
        if (!HasPlace(c.kind)) continue;
        if (c.kind == FitKind::Line) {
            c.line.x1 /= fx;
            c.line.x2 /= fx;
            c.line.y1 = c.line.y1 / fy + lineShift;
            c.line.y2 = c.line.y2 / fy + lineShift;
            continue;
        }
        c.rect.top /= fy;
        c.rect.left /= fx;
        c.rect.width /= fx;
        if (c.kind != FitKind::ComboBox) c.rect.height /= fy;
    }
    window.rect.top /= fy;
    window.rect.left /= fx;
    window.rect.width /= fx;
    window.rect.height /= fy;
}

// A factor that shrinks (above 1) goes no further than the bound; one that
// grows the window cuts nothing.
double Bounded(double factor, double bound) { return factor > 1 ? std::max(1.0, std::min(factor, bound)) : factor; }

}  // namespace

FitBound TextBound(const FitWindow& window) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    FitBound b{kNone, kNone};
    for (const FitControl& c : window.controls) {
        if (!HasPlace(c.kind) || c.kind == FitKind::Line) continue;
        if (c.needWidth > 0) b.x = std::min(b.x, c.rect.width / c.needWidth);
        if (c.needHeight > 0 && c.kind != FitKind::ComboBox) b.y = std::min(b.y, c.rect.height / c.needHeight);
        if (c.needTop > 0) b.y = std::min(b.y, c.rect.top / c.needTop);
    }
    return {std::max(1.0, b.x), std::max(1.0, b.y)};
}

void FitControlsToScreen(FitWindow& window, const ScreenMetrics& m) {
    const double f = m.ScreenFactor;
    if (!(f >= 1)) return;  // taller screen, or not measured yet
    const FitBound bound = TextBound(window);
    const double fx = Bounded(f, bound.x), fy = Bounded(f, bound.y);
    DivideWindow(window, fx, fy, fy > 1 ? 35 : 0);
}

void FitControlsToDpi(FitWindow& window, ScreenMetrics& m) {
    m.DpiScaleX = static_cast<float>(m.DpiX) / 96.0f;
    m.DpiScaleY = static_cast<float>(m.DpiY) / 96.0f;
    if (m.DpiX == 96 || m.DpiY == 96 || m.DpiX <= 0 || m.DpiY <= 0) return;
    const FitBound bound = TextBound(window);
    DivideWindow(window, Bounded(m.DpiScaleX, bound.x), Bounded(m.DpiScaleY, bound.y), 0);
}

void GrowControls(FitWindow& window, double factor) {
    if (!(factor > 0)) return;
    DivideWindow(window, 1 / factor, 1 / factor, 0);
}

void FitPictureToScreen(FitControl& control, const ScreenMetrics& m) {
    if (control.kind != FitKind::PictureBox) return;
    if (m.ScreenFactor >= 1) {
        control.rect.top *= m.ScreenFactor;
        control.rect.left *= m.ScreenFactor;
        control.rect.width *= m.ScreenFactor;
        control.rect.height *= m.ScreenFactor;
    }
    // Unmeasured DPI (0) would scale the box to nothing: it keeps its size.
    if (m.DpiX != 96 && m.DpiY != 96 && m.DpiScaleX > 0 && m.DpiScaleY > 0) {
        control.rect.width *= m.DpiScaleX;
        control.rect.height *= m.DpiScaleY;
    }
}

}  // namespace taleron
