// Whether a window shows its texts whole: every visible label, button, radio
// button, check box, frame title, tab and grid header (and the grid's cells)
// has the room its text needs, lies inside the controls that hold it (a
// scrolled area aside), and the window itself fits its screen.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <string>
#include <vector>

#include "blocks/ui/DialogControls.h"

namespace taleron::testing {

inline std::string Described(const QString& what, const QString& text, int has, int needs) {
    return (what + " \"" + text + "\" (" + QString::number(has) + " < " + QString::number(needs) + ")").toStdString();
}
inline std::string Described(QWidget* w, const QString& what, const QString& text, int has, int needs) {
    return Described(w->objectName() + " " + what, text, has, needs);
}

// The size of a widget that shows within its ancestors: a control that
// reaches out of a frame or the window is cut there. A scrolled area shows
// all of its contents.
inline QSize ShownSize(QWidget* w, QWidget* window) {
    QRect shown = w->rect();
    QPoint offset(0, 0);
    QWidget* at = w;
    while (at != window && at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent) break;
        offset += at->pos();
        shown = shown.intersected(parent->rect().translated(-offset));
        at = parent;
    }
    return shown.size();
}

inline void CheckButton(QAbstractButton* b, QWidget* window, std::vector<std::string>& cut) {
    const QString text = b->text();
    if (text.isEmpty()) return;
    const QFontMetrics fm(b->font());
    const QSize shown = ShownSize(b, window);
    if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) {
        const QSize need = b->sizeHint();
        if (shown.width() < need.width()) cut.push_back(Described(b, "option", text, shown.width(), need.width()));
        if (shown.height() < fm.height()) cut.push_back(Described(b, "option height", text, shown.height(), fm.height()));
        return;
    }
    const QSize textSize = fm.size(Qt::TextShowMnemonic, text);
    QRect contents = b->rect().adjusted(2, 2, -2, -2);
    if (auto* push = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = text;
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
    }
    int iconWidth = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    if (auto* tool = qobject_cast<QToolButton*>(b)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull()) return;
        if (tool->toolButtonStyle() != Qt::ToolButtonTextBesideIcon) iconWidth = 0;
    }
    // A push button's caption does not touch its frame: two pixels of air on
    // each side.
    const int air = qobject_cast<QPushButton*>(b) ? 4 : 0;
    const int width = std::min(contents.width(), shown.width() - (b->width() - contents.width())) - air;
    const int height = std::min(contents.height(), shown.height() - (b->height() - contents.height()));
    if (width < textSize.width() + iconWidth) cut.push_back(Described(b, "button", text, width, textSize.width() + iconWidth));
    if (height < textSize.height()) cut.push_back(Described(b, "button height", text, height, textSize.height()));
}

inline void CheckLabel(QLabel* l, QWidget* window, std::vector<std::string>& cut) {
    const QString text = l->text();
    if (text.isEmpty() || !l->pixmap().isNull()) return;
    const QSize shown = ShownSize(l, window);
    if (l->wordWrap()) {
        const int need = l->heightForWidth(l->width());
        if (shown.height() < need) cut.push_back(Described(l, "wrapped label height", text, shown.height(), need));
        return;
    }
    // The lines of its text inside the label's frame and margins.
    const QSize lines = l->fontMetrics().size(l->buddy() ? Qt::TextShowMnemonic : Qt::TextFlag(0), text);
    const QSize frame = l->size() - l->contentsRect().size() + QSize(2 * l->margin() + std::max(0, l->indent()), 2 * l->margin());
    const QSize need = lines + frame;
    if (shown.width() < need.width()) cut.push_back(Described(l, "label", text, shown.width(), need.width()));
    if (shown.height() < need.height()) cut.push_back(Described(l, "label height", text, shown.height(), need.height()));
}

inline void CheckFrameTitle(QGroupBox* box, QWidget* window, std::vector<std::string>& cut) {
    if (box->title().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    const QSize shown = ShownSize(box, window);
    const int need = QFontMetrics(box->font()).size(Qt::TextShowMnemonic, box->title()).width();
    const int has = std::min(label.width(), shown.width() - label.left());
    if (has < need || label.right() >= box->width()) cut.push_back(Described(box, "frame title", box->title(), has, need));
}

inline void CheckTabs(QTabBar* tabs, QWidget* window, std::vector<std::string>& cut) {
    if (tabs->count() == 0) return;
    const QSize shown = ShownSize(tabs, window);
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    if (auto* rows = dynamic_cast<WrappingTabBar*>(tabs)) {
        // Tabs that wrap: each tab whole inside the bar, as wide as its caption.
        const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect place = rows->TabPlace(i);
            const int need = tabs->fontMetrics().size(Qt::TextShowMnemonic, tabs->tabText(i)).width() + padding;
            if (place.width() < need) cut.push_back(Described(tabs, "tab", tabs->tabText(i), place.width(), need));
            if (!QRect(QPoint(0, 0), shown).contains(place))
                cut.push_back(Described(tabs, "tab outside the bar", tabs->tabText(i), shown.height(), place.bottom() + 1));
        }
        return;
    }
    const QSize need = tabs->sizeHint();
    if (shown.width() < need.width()) cut.push_back(Described(tabs, "tabs", texts.join("|"), shown.width(), need.width()));
    if (shown.height() < need.height()) cut.push_back(Described(tabs, "tabs height", texts.join("|"), shown.height(), need.height()));
}

// A box's text: a combo box's field as wide as its longest entry, a line
// edit as wide as the text it holds.
inline void CheckCombo(QComboBox* combo, QWidget* window, std::vector<std::string>& cut) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const int has = std::min(field.width(), ShownSize(combo, window).width() - field.left());
    for (int i = 0; i < combo->count(); ++i) {
        const int need = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
        if (has < need) cut.push_back(Described(combo, "list entry", combo->itemText(i), has, need));
    }
}

inline void CheckLineEdit(QLineEdit* box, QWidget* window, std::vector<std::string>& cut) {
    if (box->text().isEmpty() || box->echoMode() != QLineEdit::Normal) return;
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const int has = ShownSize(box, window).width() - 2 * frame - 4;
    const int need = box->fontMetrics().horizontalAdvance(box->text()) + 1;
    if (has < need) cut.push_back(Described(box, "box text", box->text(), has, need));
}

// A grid's header sections and its cells: each as wide as its text, and every
// column inside the grid, or within reach of the grid's scroll bar across.
inline void CheckGrid(QHeaderView* header, QWidget* window, std::vector<std::string>& cut) {
    if (header->orientation() != Qt::Horizontal || header->isHidden()) return;
    auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget());
    if (!view || !view->model()) return;
    QAbstractItemModel* model = view->model();
    const int viewWidth = std::min(header->viewport()->width(), ShownSize(view, window).width());
    // A grid that scrolls across brings a column into view: per pixel as far
    // as its scroll bar reaches, per column when the column fits the grid.
    const QScrollBar* across = view->horizontalScrollBar();
    const bool scrolls = across->isVisibleTo(window) && across->maximum() > 0;
    const bool perPixel = view->horizontalScrollMode() == QAbstractItemView::ScrollPerPixel;
    auto reachable = [&](int end, int size) {
        return scrolls && (perPixel ? end - viewWidth <= across->maximum() - across->value() : size <= viewWidth);
    };
    const QFontMetrics cellFont(view->font());
    auto* table = qobject_cast<QTableView*>(view);
    const int gridLine = table && table->showGrid() ? 1 : 0;  // a cell's grid line takes a pixel of its column
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        const int size = header->sectionSize(c);
        const int end = header->sectionViewportPosition(c) + size;
        if (size > 0 && (end > viewWidth || header->sectionViewportPosition(c) < 0) && !reachable(end, size))
            cut.push_back(Described(view, "grid column outside the grid", title, viewWidth, end));
        if (!title.trimmed().isEmpty() && size < header->sectionSizeHint(c))
            cut.push_back(Described(view, "grid header", title, size, header->sectionSizeHint(c)));
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString cell = model->index(r, c).data().toString();
            if (cell.isEmpty()) continue;
            const int need = cellFont.horizontalAdvance(cell) + 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + gridLine;
            if (size < need) cut.push_back(Described(view, "grid cell", cell, size, need));
        }
    }
}

// A control that shows a text, or holds one that the user types.
inline bool HasText(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return !b->text().isEmpty();
    if (auto* l = qobject_cast<QLabel*>(w)) return !l->text().isEmpty() && l->pixmap().isNull();
    return qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTabBar*>(w);
}

// Where a control shows its text: a label the lines of its text inside it,
// any other control all of itself.
inline QRect TextPlace(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QRect text = l->style()->itemTextRect(l->fontMetrics(), l->contentsRect(), static_cast<int>(l->alignment()),
                                                    l->isEnabled(), l->text());
        return text.translated(l->pos()).intersected(l->geometry());
    }
    return w->geometry();
}

// A control in a titled frame lies where the frame's contents begin, below
// its title and the line under it, and inside the frame.
inline void CheckInsideFrame(QWidget* w, QWidget* window, std::vector<std::string>& cut) {
    auto* box = qobject_cast<QGroupBox*>(w->parentWidget());
    if (!box || box->title().isEmpty() || !box->isVisibleTo(window)) return;
    const QRect at = w->geometry();
    if (at.top() < box->contentsRect().top())
        cut.push_back(Described(w, QString("on the title line of ") + box->objectName(), box->title(), at.top(),
                                box->contentsRect().top()));
    if (at.left() < 0 || at.right() >= box->width())
        cut.push_back(Described(w, QString("across its frame ") + box->objectName(), box->title(), box->width(), at.right() + 1));
    if (at.bottom() >= box->height())
        cut.push_back(Described(w, QString("below its frame ") + box->objectName(), box->title(), box->height(), at.bottom() + 1));
}

// Two controls side by side in one frame that overlap hide part of each
// other's text.
inline void CheckOverlaps(QWidget* w, QWidget* window, std::vector<std::string>& cut) {
    if (!HasText(w) || !w->parentWidget()) return;
    for (QObject* o : w->parentWidget()->children()) {
        auto* other = qobject_cast<QWidget*>(o);
        if (!other || other == w || other->isWindow() || !other->isVisibleTo(window) || !HasText(other)) continue;
        if (other < w) continue;  // each pair once
        // Frames drawn edge to edge may share a line or two.
        const QRect both = TextPlace(w).intersected(TextPlace(other));
        if (both.width() > 2 && both.height() > 2)
            cut.push_back(Described(w, QString("overlaps ") + other->metaObject()->className() + " " + other->objectName(),
                                    "", both.width(), both.height()));
    }
}

// The texts of the window that do not show whole, each with the room it has
// and the room it needs, in pixels. A control on `scrolledPage` (a part of
// the window that its own scroll bars move, such as the ladder editor's grid)
// needs to show whole on the page only.
inline std::vector<std::string> ClippedTexts(QWidget* window, QWidget* scrolledPage = nullptr) {
    std::vector<std::string> cut;
    // A window the window manager sizes (the main window, a maximised one)
    // aside, the room of the screen less a frame and title bar.
    if (QScreen* screen = window->screen();
        screen && window->isWindow() && !qobject_cast<QMainWindow*>(window) && !window->isMaximized()) {
        const QSize area = screen->availableGeometry().size() - QSize(8, 32);
        const QSize size = window->frameGeometry().size();
        if (size.width() > area.width())
            cut.push_back(Described(window, "window wider than the screen", window->windowTitle(), area.width(), size.width()));
        if (size.height() > area.height())
            cut.push_back(Described(window, "window higher than the screen", window->windowTitle(), area.height(), size.height()));
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        CheckOverlaps(w, window, cut);
        QWidget* clip = scrolledPage && scrolledPage->isAncestorOf(w) ? scrolledPage : window;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) CheckButton(b, clip, cut);
        else if (auto* l = qobject_cast<QLabel*>(w)) CheckLabel(l, clip, cut);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) CheckFrameTitle(g, clip, cut);
        else if (auto* t = qobject_cast<QTabBar*>(w)) CheckTabs(t, clip, cut);
        else if (auto* h = qobject_cast<QHeaderView*>(w)) CheckGrid(h, clip, cut);
        else if (auto* c = qobject_cast<QComboBox*>(w)) CheckCombo(c, clip, cut);
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(e->parentWidget()))
            CheckLineEdit(e, clip, cut);
    }
    return cut;
}

// The push buttons of a dialog that do not show whole where the dialog opens:
// each is cut by the controls that hold it, a scrolled area's view among them
// (as the area shows its page before it is scrolled), and by the window.
inline std::vector<std::string> ButtonsHiddenUntilScrolled(QWidget* window) {
    std::vector<std::string> hidden;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(window) || b->window() != window) continue;
        QRect shown = b->rect();
        QPoint offset(0, 0);
        for (QWidget* at = b; at != window && at->parentWidget(); at = at->parentWidget()) {
            offset += at->pos();
            shown = shown.intersected(at->parentWidget()->rect().translated(-offset));
        }
        if (shown != b->rect())
            hidden.push_back(Described(b, "button hidden until scrolled", b->text(), shown.height(), b->height()));
    }
    return hidden;
}

// The controls of the window that lie on the title line of their frame or
// reach out of it, and the push buttons that come nearer than `air` pixels
// to the window's right or bottom edge.
inline std::vector<std::string> ControlsOffTheirFrames(QWidget* window, int air) {
    std::vector<std::string> off;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        CheckInsideFrame(w, window, off);
        auto* button = qobject_cast<QPushButton*>(w);
        if (!button || button->window() != window) continue;
        const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
        const int right = window->width() - at.right() - 1, bottom = window->height() - at.bottom() - 1;
        if (right < air) off.push_back(Described(button, "button near the right edge", button->text(), right, air));
        if (bottom < air) off.push_back(Described(button, "button near the bottom edge", button->text(), bottom, air));
    }
    return off;
}

}  // namespace taleron::testing
