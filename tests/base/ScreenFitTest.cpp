// The arithmetic of fitting a window to the screen and the DPI.
#include <gtest/gtest.h>

#include "base/ScreenFit.h"

namespace taleron {
namespace {

FitWindow SampleWindow() {
    FitWindow w;
    w.rect = {300, 600, 3705, 1545};
    FitControl label;
    label.kind = FitKind::Box;
    label.rect = {1440, 900, 1455, 300};
    FitControl combo;
    combo.kind = FitKind::ComboBox;
    combo.rect = {413, 210, 2865, 315};
    FitControl line;
    line.kind = FitKind::Line;
    line.line = {120, 810, 3585, 810};
    FitControl timer;
    timer.kind = FitKind::Ignored;
    timer.rect = {10, 10, 10, 10};
    w.controls = {label, combo, line, timer};
    return w;
}

TEST(ScreenFit, ScreenOf600PixelsShrinksBy128) {
    ScreenMetrics m;
    MeasureScreenHeight(m, 600);
    EXPECT_DOUBLE_EQ(m.ScreenFactor, 1.28);
    FitWindow w = SampleWindow();
    FitControlsToScreen(w, m);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.left, 1125);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.width, 1136.71875);
    EXPECT_DOUBLE_EQ(w.controls[1].rect.height, 315);  // a combo box keeps its height
    EXPECT_DOUBLE_EQ(w.controls[1].rect.width, 2865 / 1.28);
    EXPECT_DOUBLE_EQ(w.controls[2].line.y1, 667.8125);
    EXPECT_DOUBLE_EQ(w.controls[2].line.y2, 667.8125);
    EXPECT_DOUBLE_EQ(w.controls[2].line.x2, 3585 / 1.28);
    EXPECT_DOUBLE_EQ(w.controls[3].rect.left, 10);
    EXPECT_DOUBLE_EQ(w.rect.width, 3705 / 1.28);
}

TEST(ScreenFit, TallScreensAndUnmeasuredChangeNothing) {
    for (int height : {768, 1024, 0}) {
        ScreenMetrics m;
        MeasureScreenHeight(m, height);
        FitWindow w = SampleWindow();
        FitControlsToScreen(w, m);
        EXPECT_DOUBLE_EQ(w.controls[0].rect.left, 1440) << height;
        EXPECT_DOUBLE_EQ(w.controls[2].line.y1, 810) << height;  // lines do not move at 768 either
        EXPECT_DOUBLE_EQ(w.rect.height, 1545) << height;
    }
}

TEST(ScreenFit, DpiDividesUnlessAnAxisIs96) {
    ScreenMetrics m;
    MeasureDpi(m, 120, 120);
    FitWindow w = SampleWindow();
    FitControlsToDpi(w, m);
    EXPECT_FLOAT_EQ(m.DpiScaleX, 1.25f);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.left, 1440 / 1.25);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.height, 300 / 1.25);
    EXPECT_DOUBLE_EQ(w.controls[1].rect.height, 315);
    EXPECT_DOUBLE_EQ(w.controls[2].line.y1, 810 / 1.25);  // no shift for DPI
    EXPECT_DOUBLE_EQ(w.rect.top, 600 / 1.25);

    for (auto [dx, dy] : {std::pair{96, 120}, std::pair{120, 96}, std::pair{0, 0}}) {
        ScreenMetrics n;
        MeasureDpi(n, dx, dy);
        FitWindow v = SampleWindow();
        FitControlsToDpi(v, n);
        EXPECT_DOUBLE_EQ(v.controls[0].rect.left, 1440) << dx << "/" << dy;
        EXPECT_DOUBLE_EQ(v.rect.width, 3705) << dx << "/" << dy;
    }
}

// A control whose text needs some of its room limits how far the window may
// shrink, across and down apart; the rest of the window shrinks with it.
TEST(ScreenFit, ShrinkingStopsWhereATextWouldBeCut) {
    ScreenMetrics m;
    MeasureScreenHeight(m, 600);
    FitWindow w = SampleWindow();
    w.controls[0].needWidth = 1300;   // 1455 / 1300 = 1.119... across
    w.controls[0].needHeight = 255;   // 300 / 255 = 1.176... down
    FitControlsToScreen(w, m);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.width, 1300);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.height, 255);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.left, 1440 / (1455 / 1300.0));
    EXPECT_DOUBLE_EQ(w.rect.width, 3705 / (1455 / 1300.0));
    EXPECT_DOUBLE_EQ(w.rect.height, 1545 / (300 / 255.0));
    EXPECT_DOUBLE_EQ(w.controls[2].line.y1, 810 / (300 / 255.0) + 35);

    // Room to spare: the screen's factor; a text that the design already
    // cuts: the design, not less (and lines do not move down then).
    for (auto [need, factor] : {std::pair{200.0, 1.28}, std::pair{400.0, 1.0}}) {
        FitWindow v = SampleWindow();
        v.controls[0].needWidth = 4 * need;
        v.controls[0].needHeight = need;
        FitControlsToScreen(v, m);
        EXPECT_DOUBLE_EQ(v.rect.width, 3705 / factor) << need;
        EXPECT_DOUBLE_EQ(v.rect.height, 1545 / factor) << need;
        EXPECT_DOUBLE_EQ(v.controls[2].line.y1, factor > 1 ? 810 / factor + 35 : 810) << need;
    }

    // The same bound holds for the DPI; a window that grows is not bounded.
    ScreenMetrics dpi;
    MeasureDpi(dpi, 120, 120);
    FitWindow d = SampleWindow();
    d.controls[0].needWidth = 1300;
    FitControlsToDpi(d, dpi);
    EXPECT_DOUBLE_EQ(d.controls[0].rect.width, 1300);
    EXPECT_DOUBLE_EQ(d.controls[0].rect.height, 300 / 1.25);
    MeasureDpi(dpi, 72, 72);
    FitWindow g = SampleWindow();
    g.controls[0].needWidth = 1455;
    FitControlsToDpi(g, dpi);
    EXPECT_DOUBLE_EQ(g.controls[0].rect.width, 1455 / 0.75);
}

// A control in a titled frame keeps below the title: the window shrinks down
// no further than brings its top to the room the title takes.
TEST(ScreenFit, ShrinkingStopsWhereAControlWouldReachItsFramesTitle) {
    ScreenMetrics m;
    MeasureScreenHeight(m, 600);
    FitWindow w = SampleWindow();
    w.controls[0].needTop = 800;  // 900 / 800 = 1.125 down
    FitControlsToScreen(w, m);
    EXPECT_DOUBLE_EQ(w.controls[0].rect.top, 800);
    EXPECT_DOUBLE_EQ(w.rect.height, 1545 / 1.125);
    EXPECT_DOUBLE_EQ(w.rect.width, 3705 / 1.28);  // across as the screen asks
    FitWindow v = SampleWindow();
    v.controls[0].needTop = 600;  // room to spare
    FitControlsToScreen(v, m);
    EXPECT_DOUBLE_EQ(v.rect.height, 1545 / 1.28);
}

TEST(ScreenFit, PictureBoxGrowsBack) {
    ScreenMetrics m;
    MeasureScreenHeight(m, 600);
    MeasureDpi(m, 120, 144);
    FitWindow unused;
    FitControlsToDpi(unused, m);
    FitControl picture;
    picture.kind = FitKind::PictureBox;
    picture.rect = {100, 200, 480, 960};
    FitPictureToScreen(picture, m);
    EXPECT_DOUBLE_EQ(picture.rect.left, 128);
    EXPECT_DOUBLE_EQ(picture.rect.top, 256);
    EXPECT_DOUBLE_EQ(picture.rect.width, 480 * 1.28 * 1.25);
    EXPECT_DOUBLE_EQ(picture.rect.height, 960 * 1.28 * 1.5);

    FitControl label;
    label.rect = {100, 200, 480, 960};
    FitPictureToScreen(label, m);
    EXPECT_DOUBLE_EQ(label.rect.width, 480);

    // Nothing measured yet: the box keeps its size rather than shrinking to nothing.
    ScreenMetrics unmeasured;
    FitControlsToDpi(unused, unmeasured);
    FitControl box;
    box.kind = FitKind::PictureBox;
    box.rect = {0, 0, 480, 960};
    FitPictureToScreen(box, unmeasured);
    EXPECT_DOUBLE_EQ(box.rect.width, 480);
    EXPECT_DOUBLE_EQ(box.rect.height, 960);
}

}  // namespace
}  // namespace taleron
