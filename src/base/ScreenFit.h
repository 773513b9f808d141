// Fitting windows to the screen and to the display's DPI. Windows are designed
// in twips for a screen 768 pixels high at 96 DPI; when a window loads, its
// positions and sizes are divided by the measured factors. Only positions and
// sizes change: fonts, texts and grid metrics stay as designed, so a window
// shrinks only as far as its texts allow: no control becomes smaller than the
// room its text needs (across and down apart).
//
// The arithmetic lives here as plain functions over a plain list of controls,
// so it can be checked without a screen; the Qt walker in frame/ collects a
// window's controls into a FitWindow, fits it and places the widgets again.
#pragma once

#include <vector>

namespace taleron {

// The values measured by the windows that measure (splash, editor, About,
// Parameters); every window that loads later is fitted with the last ones.
struct ScreenMetrics {
    double ScreenFactor = 0;  // 768 / screen height in pixels; 0 until measured
    int DpiX = 0;             // logical pixels per inch; 0 until measured
    int DpiY = 0;
    float DpiScaleX = 0;      // DpiX / 96, set by every FitControlsToDpi call
    float DpiScaleY = 0;
};

ScreenMetrics& Screen();

void MeasureScreenHeight(ScreenMetrics& m, int screenHeightPixels);
void MeasureDpi(ScreenMetrics& m, int dpiX, int dpiY);

struct TwipRect {
    double left = 0, top = 0, width = 0, height = 0;
};
struct TwipLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

enum class FitKind {
    Box,         // frames, labels, buttons, boxes, grids, bars...: all four values
    ComboBox,    // its height follows its font: top, left and width only
    Line,        // end points
    PictureBox,  // like Box; also the one kind FitPictureToScreen changes
    Ignored,     // no place on the window (menus, timers, components)
};

struct FitControl {
    FitKind kind = FitKind::Box;
    TwipRect rect;  // position within its container, in the container's units
    TwipLine line;  // for FitKind::Line
    // The room the control's text needs, in the same units (0: none): its
    // width and height never shrink below it.
    double needWidth = 0;
    double needHeight = 0;
    // The room a control needs above it within its container (a frame's
    // title, for the controls in the frame): its top never comes nearer.
    double needTop = 0;
};

struct FitWindow {
    TwipRect rect;  // the window's own position and size
    std::vector<FitControl> controls;
};

// The largest factors, across and down, by which the window may be divided
// before a control becomes smaller than its text needs; never below 1, so a
// text that the design itself cuts keeps the design.
struct FitBound {
    double x = 0, y = 0;
};
FitBound TextBound(const FitWindow& window);

// Shrinks the window on screens 768 pixels high or lower (ScreenFactor >= 1),
// by the screen's factor or less where the texts need it (TextBound); lines
// also move down by 35 after the division when it shrank the window down.
void FitControlsToScreen(FitWindow& window, const ScreenMetrics& m);

// Divides by DpiX / 96 and DpiY / 96 unless either axis is exactly 96 or not
// yet measured, bounded by the texts as FitControlsToScreen is. Sets
// DpiScaleX and DpiScaleY first in every case.
void FitControlsToDpi(FitWindow& window, ScreenMetrics& m);

// Multiplies every position and size of the window and its controls by the
// factor (lines: their end points). The ladder editor grows so on screens
// taller than those the windows are designed for.
void GrowControls(FitWindow& window, double factor);

// Grows a picture box back by the same factors, so that its size matches its
// picture again. Other kinds are left alone.
void FitPictureToScreen(FitControl& control, const ScreenMetrics& m);

}  // namespace taleron
