// Fitting a Qt window built in twips to the measured screen and DPI.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QRectF>

#include "base/ScreenFit.h"
#include "frame/Twips.h"

namespace taleron {
namespace {

class MetricsScope {
public:
    MetricsScope() : saved_(Screen()) {}
    ~MetricsScope() { Screen() = saved_; }

private:
    ScreenMetrics saved_;
};

struct TwipWindow {
    QDialog window;
    QFrame* frame = new QFrame(&window);
    QLabel* label = new QLabel("Label", frame);
    QComboBox* combo = new QComboBox(&window);
    QFrame* line = new QFrame(&window);

    TwipWindow() {
        PlaceTwips(&window, 1500, 1500, 6000, 4500);
        PlaceTwips(frame, 120, 120, 4800, 3000);
        PlaceTwips(label, 1440, 300, 1455, 300);
        PlaceTwips(combo, 413, 210, 2865, 315);
        PlaceTwipLine(line, 120, 810, 3585, 810, 1);
    }
};

QRectF TwipRectOf(QWidget* w) { return w->property("twipRect").toRectF(); }

TEST(FitWindow, ShrinksToA600PixelScreen) {
    MetricsScope scope;
    MeasureScreenHeight(Screen(), 600);
    TwipWindow w;
    const int comboHeight = w.combo->height();
    FitControlsToScreen(&w.window);
    EXPECT_DOUBLE_EQ(TwipRectOf(w.label).x(), 1125);
    EXPECT_DOUBLE_EQ(TwipRectOf(w.label).width(), 1136.71875);
    EXPECT_EQ(w.label->geometry(), QRect(75, 16, 76, 16));  // nested in the frame
    EXPECT_EQ(w.combo->height(), comboHeight);
    EXPECT_EQ(w.line->y(), 45);  // 667.8125 twips
    EXPECT_EQ(w.line->width(), 180);  // (3585 - 120) / 1.28 twips
    EXPECT_EQ(w.window.width(), 313);  // 6000 / 1.28 twips
}

TEST(FitWindow, DpiOf120DividesBy125AndOne96AxisChangesNothing) {
    MetricsScope scope;
    MeasureDpi(Screen(), 120, 120);
    TwipWindow w;
    FitControlsToDpi(&w.window);
    EXPECT_DOUBLE_EQ(TwipRectOf(w.label).x(), 1152);
    EXPECT_DOUBLE_EQ(TwipRectOf(w.frame).height(), 2400);
    EXPECT_EQ(w.window.width(), 320);

    MeasureDpi(Screen(), 96, 120);
    TwipWindow v;
    FitControlsToDpi(&v.window);
    EXPECT_DOUBLE_EQ(TwipRectOf(v.label).x(), 1440);
    EXPECT_EQ(v.window.width(), 400);
}

TEST(FitWindow, GrowsByAFactorAndNotBelowOne) {
    TwipWindow w;
    GrowControls(&w.window, 1.5);
    EXPECT_DOUBLE_EQ(TwipRectOf(w.label).x(), 2160);
    EXPECT_DOUBLE_EQ(TwipRectOf(w.label).width(), 2182.5);
    EXPECT_EQ(w.line->y(), 81);  // 810 * 1.5 twips, not moved down
    EXPECT_EQ(w.window.width(), 600);
    TwipWindow v;
    GrowControls(&v.window, 0.5);  // growing only
    EXPECT_EQ(v.window.width(), 400);
}

}  // namespace
}  // namespace taleron
