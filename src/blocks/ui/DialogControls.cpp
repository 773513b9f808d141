#include "blocks/ui/DialogControls.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>

#include "base/StringTable.h"
#include "blocks/BlockDialogRules.h"

namespace taleron {
namespace {

// The digit rule of the dialogs' numeric boxes, applied to whatever reaches
// the box: typing, a paste or a drop.
class DigitValidator : public QValidator {
public:
    DigitValidator(int maxLength, QObject* parent) : QValidator(parent), maxLength_(maxLength) {}
    State validate(QString& input, int&) const override {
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

void SetValidator(QLineEdit* box, QValidator* validator) {
    const QValidator* old = box->validator();
    box->setValidator(validator);
    if (old && old != validator && old->parent() == box) delete old;
}

void SetDigitsOnly(QLineEdit* box, int maxLength) {
    box->setMaxLength(maxLength);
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
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + rowPadding);
    return font;
}

TabStrip MakeTabStrip(QWidget* parent, const QString& tabsName) {
    auto* panel = new QFrame(parent);
    panel->setObjectName("tabPanel");
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(tabsName);
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    return {panel, tabs};
}

void PlaceTabStrip(const TabStrip& strip, double left, double top, double width, double height) {
    const double tabHeight = strip.tabs->sizeHint().height() * kTwipsPerPixel;
    PlaceTwips(strip.tabs, left, top, width, tabHeight);
    PlaceTwips(strip.panel, left, top + tabHeight - 15, width, height - tabHeight + 15);
}

QLabel* MakeLiveLabel(QWidget* parent, const QString& name, double left, double top, double width, double height) {
    auto* label = MakeControl<QLabel>(parent, name, 0, left, top, width, height);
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
    return !key->text().isEmpty() && key->text().at(0).isPrint();
}

}  // namespace taleron
