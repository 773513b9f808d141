#include "frame/Twips.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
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
const char kKeptInViewProperty[] = "keptInView";

// The room a push button leaves between its caption and its frame on each side.
constexpr int kButtonTextAirPixels = 2;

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

// A list's size for its longest entry, reckoned as the list reckons its own
// size hint (which it keeps from the first time it is asked, so that entries
// added later would not count).
QSize ListSize(QComboBox* list) {
    list->ensurePolished();
    const QFontMetrics fm = list->fontMetrics();
    int text = 0;
    for (int i = 0; i < list->count(); ++i) text = std::max(text, fm.horizontalAdvance(list->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = list->isEditable();
    opt.frame = list->hasFrame();
    return list->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, std::max(fm.height(), 14) + 2), list);
}

void ShowRect(QWidget* w, const TwipRect& r, bool keepHeight, bool moveWindow = true) {
    w->setProperty(kRectProperty, QRectF(r.left, r.top, r.width, r.height));
    // A list keeps the height its font gives it.
    auto* list = qobject_cast<QComboBox*>(w);
    const int height = keepHeight && list ? ListSize(list).height() : keepHeight ? w->height() : Px(r.height);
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

// The room, in pixels, that a control needs to show its text whole (0: no
// text, or none on that axis): a label or an option its size hint, a button
// its text inside its frame, a frame its title, tabs all of their tabs, a
// grid all of its columns (and all of its rows when it cannot scroll down),
// a box the text it holds, a list its longest entry, a date or time its
// longest value. A text that wraps (a label's lines, tabs in rows) needs the
// height of its lines and no narrower a width than keeps them as many.
struct TextRoom {
    int width = 0, height = 0;
};

TextRoom RoomOfWrapping(QWidget* w) {
    const int height = w->heightForWidth(w->width());
    int narrowest = std::max(1, w->minimumSizeHint().width()), widest = std::max(narrowest, w->width());
    while (narrowest < widest) {
        const int mid = (narrowest + widest) / 2;
        if (w->heightForWidth(mid) <= height) widest = mid;
        else narrowest = mid + 1;
    }
    return {widest, height};
}

TextRoom RoomOfButton(QAbstractButton* b) {
    if (b->text().isEmpty()) return {};
    const QFontMetrics fm(b->font());
    const QSize text = fm.size(Qt::TextShowMnemonic, b->text());
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) return {b->sizeHint().width(), text.height()};
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    if (auto* push = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
        // The caption keeps a little air from the frame on each side (the
        // button's size hint holds a minimum width as well, which would keep
        // short captions wider than they need).
        return {text.width() + icon + 2 * kButtonTextAirPixels + push->width() - contents.width(),
                text.height() + push->height() - contents.height()};
    }
    auto* tool = qobject_cast<QToolButton*>(b);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull()) return {};
    return {text.width() + icon + 4, text.height() + 4};
}

TextRoom RoomOfFrameTitle(QGroupBox* box) {
    if (box->title().isEmpty()) return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    const int text = QFontMetrics(box->font()).size(Qt::TextShowMnemonic, box->title()).width();
    return {label.left() + std::max(text, label.width()) + 2, label.bottom() + 1};
}

// A grid: all of its columns side by side (a last column that fills the
// grid as wide as its header needs), all of its rows when it cannot scroll down.
TextRoom RoomOfGrid(QTableView* grid) {
    const QHeaderView* header = grid->horizontalHeader();
    int columns = header->length();
    if (header->stretchLastSection()) {
        const int last = header->logicalIndex(header->count() - 1);
        if (last >= 0) columns += header->sectionSizeHint(last) - header->sectionSize(last);
    }
    const int frame = 2 * grid->frameWidth();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const bool scrollsDown = grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int headerHeight = header->isHidden() ? 0 : header->height();
    const QHeaderView* rowHeader = grid->verticalHeader();
    const int rows = scrollsDown ? rowHeader->defaultSectionSize() : rowHeader->length();
    const int rowLabels = rowHeader->isHidden() ? 0 : rowHeader->width();
    return {columns + rowLabels + frame + (scrollsDown ? scrollBar : 0), headerHeight + rows + frame};
}

TextRoom RoomOf(QWidget* w) {
    w->ensurePolished();  // measured with the style and font it will be shown with
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return RoomOfButton(b);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        if (label->wordWrap()) return RoomOfWrapping(label);
        return {label->sizeHint().width(), label->sizeHint().height()};
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) return RoomOfFrameTitle(box);
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        if (tabs->count() == 0) return {};
        if (tabs->hasHeightForWidth()) return RoomOfWrapping(tabs);
        return {tabs->sizeHint().width(), tabs->sizeHint().height()};
    }
    if (auto* grid = qobject_cast<QTableView*>(w)) return RoomOfGrid(grid);
    if (auto* list = qobject_cast<QComboBox*>(w)) return {list->count() > 0 ? ListSize(list).width() : 0, 0};
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return {spin->sizeHint().width(), 0};
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        if (box->text().isEmpty()) return {};
        const QFontMetrics fm(box->font());
        const int margins = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 4 + 1;
        return {fm.horizontalAdvance(box->text()) + margins, fm.height()};
    }
    return {};
}

void SetTextNeed(QWidget* w, FitControl& control) {
    const TextRoom room = RoomOf(w);
    control.needWidth = room.width * kTwipsPerPixel;
    control.needHeight = room.height * kTwipsPerPixel;
    // A control in a titled frame stays where the frame's contents begin,
    // below its title and the line under it.
    if (auto* box = qobject_cast<QGroupBox*>(w->parentWidget()); box && !box->title().isEmpty()) {
        box->ensurePolished();
        control.needTop = box->contentsRect().top() * kTwipsPerPixel;
    }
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
            SetTextNeed(w, control);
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

// The room a window manager's frame and title bar take around a window.
constexpr int kFrameWidthPixels = 16;
constexpr int kTitleBarPixels = 40;

// The controls of a window that take the keyboard, in the order Tab walks
// them.
std::vector<QWidget*> TabChain(QWidget* window) {
    std::vector<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    return chain;
}

// A window of fixed size that its texts keep larger than its screen shows
// what fits and scrolls to the rest: its controls move onto a page inside a
// scrolled area that fills the window. When it scrolls down, the controls
// kept in view stay on the window, on a strip below the scrolled area, as
// far from the window's bottom as designed and with as much room above them
// as below. (A window that can be resized lays itself out for the size the
// window manager gives it.)
void ScrollWhereLargerThanScreen(QWidget* window) {
    // Its title bar takes a line of the screen's height; its borders, a few
    // pixels that hide nothing of the window, are let be.
    const QSize room = WindowRoom(window) + QSize(kFrameWidthPixels, 0);
    const QSize full = window->size();
    if (window->minimumSize() != window->maximumSize()) return;
    if (full.width() <= room.width() && full.height() <= room.height()) return;
    const bool tooHigh = full.height() > room.height();
    const std::vector<QWidget*> tabOrder = TabChain(window);
    auto* area = new QScrollArea(window);
    area->setObjectName("windowScrollArea");
    area->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName("windowPage");
    std::vector<QWidget*> kept;
    int keptTop = full.height(), keptBottom = 0, pageBottom = 0;
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == area || w->isWindow()) continue;
        const QRect at = w->geometry();
        if (tooHigh && w->property(kKeptInViewProperty).toBool()) {
            kept.push_back(w);
            keptTop = std::min(keptTop, at.top());
            keptBottom = std::max(keptBottom, at.bottom() + 1);
            continue;
        }
        const bool hidden = w->isHidden();
        w->setParent(page);
        w->setGeometry(at);
        w->setVisible(!hidden);
        pageBottom = std::max(pageBottom, at.bottom() + 1);
    }
    // The strip of the controls kept in view; the page ends as far below its
    // lowest control (shown or not) as they lie above the window's bottom.
    const int air = kept.empty() ? 0 : std::max(0, full.height() - keptBottom);
    const int strip = kept.empty() ? 0 : full.height() - keptTop + air;
    page->resize(full.width(), kept.empty() ? full.height() : std::min(full.height(), pageBottom + air));
    area->setWidget(page);
    // The scroll bar that one axis needs takes room from the other.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const QSize pageRoom(room.width(), room.height() - strip);
    const bool down = page->height() > pageRoom.height(), across = full.width() > room.width();
    const QSize shown(std::min(room.width(), full.width() + (down ? bar : 0)),
                      std::min(pageRoom.height(), page->height() + (across ? bar : 0)) + strip);
    window->setFixedSize(shown);
    area->setGeometry(0, 0, shown.width(), shown.height() - strip);
    for (QWidget* w : kept) w->move(w->x(), w->y() - full.height() + shown.height());
    // Tab walks the controls as it did before they moved onto the page.
    for (std::size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

}  // namespace

QSize WindowRoom(QWidget* near) {
    QScreen* screen = ScreenOf(near);
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size() - QSize(kFrameWidthPixels, kTitleBarPixels);
}

double TextTwips(QWidget* control) { return RoomOf(control).width * kTwipsPerPixel; }

void WidenToText(QWidget* control) {
    const TwipRect r = RectOf(control);
    const double need = TextTwips(control);
    if (need > r.width) PlaceTwips(control, r.left, r.top, need, r.height);
}

void PlaceTwips(QWidget* widget, double left, double top, double width, double height) {
    ShowRect(widget, {left, top, width, height}, qobject_cast<QComboBox*>(widget) != nullptr);
}

void PlaceTwipLine(QWidget* widget, double x1, double y1, double x2, double y2, int thicknessPixels) {
    widget->setProperty(kLineThickness, thicknessPixels);
    ShowLine(widget, {x1, y1, x2, y2});
}

void MarkPictureBox(QWidget* widget) { widget->setProperty(kPictureProperty, true); }

void KeepInView(QWidget* control) { control->setProperty(kKeptInViewProperty, true); }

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

void FitControlsToScreen(QWidget* window, bool boundedByTexts) {
    if (!(Screen().ScreenFactor >= 1)) return;  // nothing would change
    Collected c = Collect(window);
    if (!boundedByTexts)
        for (FitControl& control : c.window.controls) control.needWidth = control.needHeight = control.needTop = 0;
    FitControlsToScreen(c.window, Screen());
    ShowAll(window, c);
}

void FitControlsToDpi(QWidget* window) {
    Collected c = Collect(window);
    const ScreenMetrics before = Screen();
    FitControlsToDpi(c.window, Screen());
    if (!(before.DpiX == 96 || before.DpiY == 96 || before.DpiX <= 0 || before.DpiY <= 0)) ShowAll(window, c);
    // The last step of the fitting: what the texts keep too large scrolls.
    if (window->isWindow()) ScrollWhereLargerThanScreen(window);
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
