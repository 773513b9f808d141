// Window geometry in twips, as the windows are designed: 15 twips a pixel at
// 96 DPI. A window places its controls with PlaceTwips; the designed geometry
// stays on each widget, so the fitting routines can scale it and place the
// widget again on whole pixels.
#pragma once

#include <QSize>

class QWidget;

namespace taleron {

inline constexpr double kTwipsPerPixel = 15.0;

// The size, in pixels, that a window with a window manager's frame and title
// bar around it may take on the screen of `near` (the primary screen when
// none), so that it shows whole.
QSize WindowRoom(QWidget* near);

// The width, in design twips, a control needs for its text in the current
// language (a label, a button, an option, a frame's title, a list's longest
// entry; 0 for a control without text), and a control placed with
// PlaceTwips widened to it, its left edge kept.
double TextTwips(QWidget* control);
void WidenToText(QWidget* control);

// Places a control (or a window) at its designed twip geometry.
void PlaceTwips(QWidget* widget, double left, double top, double width, double height);

// Makes a widget a drawn line from (x1, y1) to (x2, y2), in twips, of the
// given thickness in pixels; the fitting routines move its end points.
void PlaceTwipLine(QWidget* widget, double x1, double y1, double x2, double y2, int thicknessPixels);

// Places a widget placed with PlaceTwips or PlaceTwipLine at its designed
// geometry times a zoom factor; the design itself is kept.
void ShowTwipsScaled(QWidget* widget, double factor);

// Marks a control as a picture box: the one kind FitPictureToScreen changes.
void MarkPictureBox(QWidget* widget);

// Marks a control of a window (a dialog's OK or Cancel, placed on the window
// itself) that stays in view when the window scrolls: it is kept out of the
// scrolled page, on a strip along the window's bottom.
void KeepInView(QWidget* control);

// Measure the screen the widget is on (ScreenFactor) and its logical DPI.
void MeasureScreen(QWidget* widget);
void MeasureDpi(QWidget* widget);

// The fitting routines over a Qt window built with PlaceTwips, with the
// values last measured (Screen()). FitControlsToDpi, the last of them, lets a
// window that is still larger than its screen (with a frame around it) scroll:
// its controls move onto a page in a scrolled area that fills the window, but
// for those kept in view (KeepInView) when it scrolls down.
// A window whose fonts follow its own scale (the ladder editor) shrinks by the
// whole factor: boundedByTexts false.
void FitControlsToScreen(QWidget* window, bool boundedByTexts = true);
void FitControlsToDpi(QWidget* window);
void FitPictureToScreen(QWidget* control);
// Grows a window built with PlaceTwips and its controls by the factor (above 1).
void GrowControls(QWidget* window, double factor);

}  // namespace taleron
