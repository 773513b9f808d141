/*
 * Builds the controls the dialogs share and places each by its design rectangle in twips,
 * converting Qt pixel size hints with kTwipsPerPixel where a width must come from the control
 * itself. Numeric boxes get a validator that judges the whole text at every edit, and replacing a
 * validator deletes the one the box owned. WrappingTabBar works out its own rows from the tab size
 * hints: Rows groups the tabs, Places turns the groups into rectangles, and painting, hit testing
 * and heightForWidth all use those rectangles once there is more than one row. With a single row
 * every call is handed back to QTabBar, so the plain bar's look and behaviour stay as they are.
 */
#include "blocks/ui/DialogControls.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "base/StringTable.h"
#include "blocks/BlockDialogRules.h"

namespace taleron {
namespace {

// The digit rule of the dialogs' numeric boxes, applied to whatever reaches
// the box: typing, a paste or a drop.
class DigitValidator : public QValidator {
public:
    // Judges the whole text on every edit with IsDigitText over its UTF-8 form, at most maxLength_
    // long; the cursor position is not used.
    DigitValidator(int maxLength, QObject* parent) : QValidator(parent), maxLength_(maxLength) {}
    State validate(QString& input, int&) const override {
        // Only Acceptable or Invalid, never Intermediate, so an edit that fails the rule is
        // refused outright instead of being held as unfinished.
        return IsDigitText(S(input), maxLength_) ? Acceptable : Invalid;
    }

private:
    int maxLength_;
};

}  // namespace

QString Text(int id) { return Q(ResText(id)); }

QPushButton* MakeButton(QWidget* parent, const QString& name, int textId, double left, double top, double width,
                        double height) {
    auto* button = MakeControl<QPushButton>(parent, name, textId, left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

// Widths come from each control's pixel size hint converted to twips. Example: hints of 600, 900
// and 900 twips between 120 and 3060 use 2400 of a 2940 span, so the two gaps are 270 each.
void SpreadInRow(const std::vector<QWidget*>& controls, double left, double right, double top, double height) {
    if (controls.empty()) return;
    double used = 0;
    for (QWidget* c : controls) used += c->sizeHint().width() * kTwipsPerPixel;
    // A row that is too full gets no gap rather than a negative one, so the controls touch and run
    // past `right`; a single control sits at `left`.
    const double gap = controls.size() > 1 ? std::max(0.0, (right - left - used) / (controls.size() - 1)) : 0;
    double x = left;
    for (QWidget* c : controls) {
        const double width = c->sizeHint().width() * kTwipsPerPixel;
        PlaceTwips(c, x, top, width, height);
        x += width + gap;
    }
}

void SetValidator(QLineEdit* box, QValidator* validator) {
    // The old validator is read before the new one is set, so the box never points at a deleted
    // object.
    const QValidator* old = box->validator();
    box->setValidator(validator);
    // Only a validator parented to this box is deleted, and never the one just set; a validator
    // owned by some other object is left alone.
    if (old && old != validator && old->parent() == box) delete old;
}

void SetDigitsOnly(QLineEdit* box, int maxLength) {
    box->setMaxLength(maxLength);
    // Parented to the box, so a later SetValidator call on the same box deletes it.
    SetValidator(box, new DigitValidator(maxLength, box));
}

QLineEdit* MakeDigitBox(QWidget* parent, const QString& name, int maxLength, double left, double top,
                        double width, double height) {
    auto* box = MakeControl<QLineEdit>(parent, name, 0, left, top, width, height);
    SetDigitsOnly(box, maxLength);
    return box;
}

QFont StyleListGrid(QTableWidget* grid, int rowPadding) {
    QFont font("Arial");
    font.setPointSizeF(8.25);
    grid->setFont(font);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font actually set: its pixel height plus rowPadding.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + rowPadding);
    return font;
}

WrappingTabBar::WrappingTabBar(QWidget* parent) : QTabBar(parent) {
    // Tabs keep their natural widths, are never elided and never scroll, so tabSizeHint is the
    // true width that Rows and Places count on.
    setExpanding(false);
    setDrawBase(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(false);
}

// The tabs of each row, in their order, filling rows of the given width one
// after the other; a tab wider than the whole width has a row of its own.
std::vector<std::vector<int>> WrappingTabBar::Rows(int width) const {
    std::vector<std::vector<int>> rows;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = tabSizeHint(i).width();
        // A new row starts only when the current one already holds a tab, so a tab wider than the
        // whole width goes into a row by itself and no empty row is made. Example: width 300, tabs
        // of 120 each: rows [0,1] and [2]. With no tabs the result is empty.
        if (rows.empty() || (used + w > width && !rows.back().empty())) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += w;
    }
    return rows;
}

int WrappingTabBar::RowHeight() const {
    int height = 0;
    // Every row is as high as the tallest tab.
    for (int i = 0; i < count(); ++i) height = std::max(height, tabSizeHint(i).height());
    return height;
}

// Every tab's place at a width: one row as the plain bar lays it out; rows
// from the top, rotated so that the row of the current tab is the lowest,
// each spread over the width.
std::vector<QRect> WrappingTabBar::Places(int width) const {
    std::vector<QRect> places(static_cast<std::size_t>(count()));
    auto rows = Rows(width);
    // With no tabs there are no rows, so the loops below do nothing and the result is empty.
    if (rows.size() == 1) {
        for (int i = 0; i < count(); ++i) places[static_cast<std::size_t>(i)] = tabRect(i);
        return places;
    }
    const auto current = std::find_if(rows.begin(), rows.end(), [this](const std::vector<int>& row) {
        return std::find(row.begin(), row.end(), currentIndex()) != row.end();
    });
    // Rotating at the row after the current one moves the current row to the end, the bottom.
    // Example: rows A, B, C with the current tab in A become B, C, A. With no current tab nothing
    // moves.
    if (current != rows.end()) std::rotate(rows.begin(), current + 1, rows.end());
    const int height = RowHeight();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int natural = 0;
        for (int i : rows[r]) natural += tabSizeHint(i).width();
        const int spare = std::max(0, width - natural);
        int x = 0;
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            const int i = rows[r][k];
            // The spare width shared out, the last tab taking what rounding leaves.
            const int share = k + 1 == rows[r].size() ? width - x - tabSizeHint(i).width()
                                                      : spare / static_cast<int>(rows[r].size());
            // A negative share, a tab wider than the row, is clamped to zero, so that tab keeps
            // its hint width and runs over the edge.
            const int w = tabSizeHint(i).width() + std::max(0, share);
            places[static_cast<std::size_t>(i)] = QRect(x, static_cast<int>(r) * height, w, height);
            x += w;
        }
    }
    return places;
}

QRect WrappingTabBar::TabPlace(int index) const {
    // An index outside the tabs gives an empty rectangle.
    if (index < 0 || index >= count()) return {};
    return Places(width())[static_cast<std::size_t>(index)];
}

QSize WrappingTabBar::minimumSizeHint() const {
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, tabSizeHint(i).width());
    // At the widest tab's width each tab can at worst have a row of its own, so the height needed
    // there is the most the bar ever needs.
    return {widest, heightForWidth(widest)};
}

int WrappingTabBar::heightForWidth(int width) const {
    if (count() == 0) return 0;
    const auto rows = Rows(width);
    // One row reports QTabBar's own height, so a single-row bar is exactly as high as a plain one;
    // PlaceTabStrip relies on this.
    return rows.size() == 1 ? sizeHint().height() : static_cast<int>(rows.size()) * RowHeight();
}

void WrappingTabBar::paintEvent(QPaintEvent* event) {
    if (RowCount() <= 1) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    const std::vector<QRect> places = Places(width());
    const auto rows = Rows(width());
    auto paintTab = [&](int i) {
        QStyleOptionTab tab;
        initStyleOption(&tab, i);
        tab.rect = places[static_cast<std::size_t>(i)];
        tab.position = QStyleOptionTab::Middle;
        for (const auto& row : rows) {
            // Each tab lies in exactly one row, so only its own row sets the position; a row of
            // one tab is OnlyOneTab.
            if (row.front() == i) tab.position = row.size() == 1 ? QStyleOptionTab::OnlyOneTab : QStyleOptionTab::Beginning;
            else if (row.back() == i) tab.position = QStyleOptionTab::End;
        }
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    };
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) paintTab(i);
    // Painted last, so the selected tab is drawn over its neighbours.
    if (currentIndex() >= 0) paintTab(currentIndex());  // over its neighbours
}

void WrappingTabBar::mousePressEvent(QMouseEvent* event) {
    if (RowCount() <= 1) {
        QTabBar::mousePressEvent(event);
        return;
    }
    // Only the left button selects, and a disabled tab under the pointer is skipped.
    if (event->button() != Qt::LeftButton) return;
    const std::vector<QRect> places = Places(width());
    for (int i = 0; i < count(); ++i)
        if (isTabEnabled(i) && places[static_cast<std::size_t>(i)].contains(event->position().toPoint())) {
            setCurrentIndex(i);
            update();
            return;
        }
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent* event) {
    // With several rows the plain bar's move and release handling is skipped, since it knows only
    // its own one-row layout.
    if (RowCount() <= 1) QTabBar::mouseMoveEvent(event);
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (RowCount() <= 1) QTabBar::mouseReleaseEvent(event);
}

TabStrip MakeTabStrip(QWidget* parent, const QString& tabsName) {
    auto* panel = new QFrame(parent);
    panel->setObjectName("tabPanel");
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Both are children of `parent`, not of each other; the tabs are made second, so they stack
    // above the panel where the two overlap.
    auto* tabs = new WrappingTabBar(parent);
    tabs->setObjectName(tabsName);
    return {panel, tabs};
}

double PlaceTabStrip(const TabStrip& strip, double left, double top, double width, double height) {
    // The width in pixels, rounded, since heightForWidth works in pixels.
    const int widthPixels = static_cast<int>(std::lround(width / kTwipsPerPixel));
    const double oneRow = strip.tabs->sizeHint().height() * kTwipsPerPixel;
    const double tabHeight = strip.tabs->heightForWidth(widthPixels) * kTwipsPerPixel;
    PlaceTwips(strip.tabs, left, top, width, tabHeight);
    // The panel starts 15 twips above the tabs' lower edge, so it runs under them.
    PlaceTwips(strip.panel, left, top + tabHeight - 15, width, height - tabHeight + 15);
    // Zero while the tabs fit one row, since heightForWidth then gives sizeHint's height. Example:
    // one row of 300 twips and two rows of 600 return 300.
    return tabHeight - oneRow;
}

QLabel* MakeLiveLabel(QWidget* parent, const QString& name, double left, double top, double width, double height) {
    auto* label = MakeControl<QLabel>(parent, name, 0, left, top, width, height);
    // Plain text, so a live value is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setStyleSheet("color: blue; background: white;");
    return label;
}

QLabel* MakePicture(QWidget* parent, const QPixmap& picture, double left, double top) {
    auto* label = MakeControl<QLabel>(parent, "Image1", 0, left, top, 480, 480);
    label->setScaledContents(true);
    label->setPixmap(picture);
    return label;
}

QStringList Numbered(const QString& prefix, int count) {
    QStringList list;
    // A count of zero or less gives an empty list.
    for (int i = 1; i <= count; ++i) list << prefix + QString::number(i);
    return list;
}

void SelectAllOnFocusIn(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn) return;
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
}

bool IsTypedIntoList(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QComboBox*>(watched)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a key that produces a printable character counts; navigation keys have no text and
    // still reach the list.
    return !key->text().isEmpty() && key->text().at(0).isPrint();
}

}  // namespace taleron
