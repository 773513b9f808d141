#include "base/ScreenFit.h"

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

}  // namespace

void FitControlsToScreen(FitWindow& window, const ScreenMetrics& m) {
    const double f = m.ScreenFactor;
    if (!(f >= 1)) return;  // taller screen, or not measured yet
    for (FitControl& c : window.controls) {
        if (!HasPlace(c.kind)) continue;
        if (c.kind == FitKind::Line) {
            c.line.x1 /= f;
            c.line.x2 /= f;
            c.line.y1 /= f;
            c.line.y2 /= f;
            if (f > 1) {
                c.line.y1 += 35;
                c.line.y2 += 35;
            }
            continue;
        }
        c.rect.top /= f;
        c.rect.left /= f;
        c.rect.width /= f;
        if (c.kind != FitKind::ComboBox) c.rect.height /= f;
    }
    window.rect.top /= f;
    window.rect.left /= f;
    window.rect.width /= f;
    window.rect.height /= f;
}

void FitControlsToDpi(FitWindow& window, ScreenMetrics& m) {
    m.DpiScaleX = static_cast<float>(m.DpiX) / 96.0f;
    m.DpiScaleY = static_cast<float>(m.DpiY) / 96.0f;
    if (m.DpiX == 96 || m.DpiY == 96 || m.DpiX <= 0 || m.DpiY <= 0) return;
    const double sx = m.DpiScaleX;
    const double sy = m.DpiScaleY;
    for (FitControl& c : window.controls) {
        if (!HasPlace(c.kind)) continue;
        if (c.kind == FitKind::Line) {
            c.line.x1 /= sx;
            c.line.x2 /= sx;
            c.line.y1 /= sy;
            c.line.y2 /= sy;
            continue;
        }
        c.rect.top /= sy;
        c.rect.left /= sx;
        c.rect.width /= sx;
        if (c.kind != FitKind::ComboBox) c.rect.height /= sy;
    }
    window.rect.top /= sy;
    window.rect.height /= sy;
    window.rect.left /= sx;
    window.rect.width /= sx;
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
