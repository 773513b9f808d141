#include "frame/Twips.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineF>
#include <QRectF>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ScreenFit.h"

namespace taleron {
namespace {

const char kRectProperty[] = "twipRect";
const char kLineProperty[] = "twipLine";
const char kLineThickness[] = "twipLinePixels";
const char kPictureProperty[] = "pictureBox";

int Px(double twips, double factor = 1) { return static_cast<int>(std::lround(twips * factor / kTwipsPerPixel)); }

// The pixels a line of the given thickness covers, at a zoom factor.
QRect LineRect(const QLineF& l, int thicknessPixels, double factor) {
    const int thickness = std::max(1, static_cast<int>(std::lround(thicknessPixels * factor)));
    return QRect(Px(std::min(l.x1(), l.x2()), factor), Px(std::min(l.y1(), l.y2()), factor),
                 std::max(thickness, Px(std::abs(l.x2() - l.x1()), factor)),
                 std::max(thickness, Px(std::abs(l.y2() - l.y1()), factor)));
}

TwipRect RectOf(QWidget* w) {
    QVariant v = w->property(kRectProperty);
    if (v.isValid()) {
        QRectF r = v.toRectF();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    QRect g = w->geometry();
    return {g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
            g.height() * kTwipsPerPixel};
}

void ShowRect(QWidget* w, const TwipRect& r, bool keepHeight, bool moveWindow = true) {
    w->setProperty(kRectProperty, QRectF(r.left, r.top, r.width, r.height));
    const int height = keepHeight ? w->height() : Px(r.height);
    if (w->isWindow()) {
        if (moveWindow) w->move(Px(r.left), Px(r.top));
        if (w->minimumSize() == w->maximumSize()) w->setFixedSize(Px(r.width), height);
        else w->resize(Px(r.width), height);
    } else {
        w->setGeometry(Px(r.left), Px(r.top), Px(r.width), height);
    }
}

void ShowLine(QWidget* w, const TwipLine& l) {
    const QLineF line(l.x1, l.y1, l.x2, l.y2);
    w->setProperty(kLineProperty, line);
    w->setGeometry(LineRect(line, w->property(kLineThickness).toInt(), 1));
}

struct Collected {
    FitWindow window;
    std::vector<QWidget*> widgets;  // parallel to window.controls
};

// Every placed control of the window, nested ones included, in child order.
Collected Collect(QWidget* window) {
    Collected c;
    c.window.rect = RectOf(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        FitControl control;
        QVariant line = w->property(kLineProperty);
        if (line.isValid()) {
            QLineF l = line.toLineF();
            control.kind = FitKind::Line;
            control.line = {l.x1(), l.y1(), l.x2(), l.y2()};
        } else if (w->property(kRectProperty).isValid()) {
            control.rect = RectOf(w);
            control.kind = qobject_cast<QComboBox*>(w) ? FitKind::ComboBox
                           : w->property(kPictureProperty).toBool() ? FitKind::PictureBox
                                                                    : FitKind::Box;
        } else {
            continue;  // not placed by design: laid out by its parent
        }
        c.window.controls.push_back(control);
        c.widgets.push_back(w);
    }
    return c;
}

void ShowAll(QWidget* window, const Collected& c) {
    for (std::size_t i = 0; i < c.widgets.size(); ++i) {
        const FitControl& control = c.window.controls[i];
        if (control.kind == FitKind::Line) ShowLine(c.widgets[i], control.line);
        else ShowRect(c.widgets[i], control.rect, control.kind == FitKind::ComboBox);
    }
    // A window that was never placed keeps the place the window system gives
    // it (a dialog centred over its owner).
    ShowRect(window, c.window.rect, false, window->testAttribute(Qt::WA_Moved));
}

QScreen* ScreenOf(QWidget* widget) {
    QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

double DesignTwips(int pixels) {
    const double factor = Screen().ScreenFactor >= 1 ? Screen().ScreenFactor : 1;
    return pixels * kTwipsPerPixel * factor;
}

void PlaceTwips(QWidget* widget, double left, double top, double width, double height) {
    ShowRect(widget, {left, top, width, height}, qobject_cast<QComboBox*>(widget) != nullptr);
}

void PlaceTwipLine(QWidget* widget, double x1, double y1, double x2, double y2, int thicknessPixels) {
    widget->setProperty(kLineThickness, thicknessPixels);
    ShowLine(widget, {x1, y1, x2, y2});
}

void MarkPictureBox(QWidget* widget) { widget->setProperty(kPictureProperty, true); }

void ShowTwipsScaled(QWidget* widget, double factor) {
    const QVariant line = widget->property(kLineProperty);
    if (line.isValid()) {
        widget->setGeometry(LineRect(line.toLineF(), widget->property(kLineThickness).toInt(), factor));
        return;
    }
    const QVariant rect = widget->property(kRectProperty);
    if (!rect.isValid()) return;
    const QRectF r = rect.toRectF();
    widget->setGeometry(Px(r.x(), factor), Px(r.y(), factor), Px(r.width(), factor), Px(r.height(), factor));
}

void MeasureScreen(QWidget* widget) {
    QScreen* screen = ScreenOf(widget);
    MeasureScreenHeight(Screen(), screen ? screen->geometry().height() : 0);
}

void MeasureDpi(QWidget* widget) {
    QScreen* screen = ScreenOf(widget);
    if (!screen) return;
    taleron::MeasureDpi(Screen(), static_cast<int>(std::lround(screen->logicalDotsPerInchX())),
                        static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
}

void FitControlsToScreen(QWidget* window) {
    if (!(Screen().ScreenFactor >= 1)) return;  // nothing would change
    Collected c = Collect(window);
    FitControlsToScreen(c.window, Screen());
    ShowAll(window, c);
}

void FitControlsToDpi(QWidget* window) {
    Collected c = Collect(window);
    const ScreenMetrics before = Screen();
    FitControlsToDpi(c.window, Screen());
    if (before.DpiX == 96 || before.DpiY == 96 || before.DpiX <= 0 || before.DpiY <= 0) return;
    ShowAll(window, c);
}

void GrowControls(QWidget* window, double factor) {
    if (!(factor > 1)) return;
    Collected c = Collect(window);
    GrowControls(c.window, factor);
    ShowAll(window, c);
}

void FitPictureToScreen(QWidget* control) {
    if (!control->property(kPictureProperty).toBool()) return;
    FitControl c;
    c.kind = FitKind::PictureBox;
    c.rect = RectOf(control);
    FitPictureToScreen(c, Screen());
    ShowRect(control, c.rect, false);
}

}  // namespace taleron
