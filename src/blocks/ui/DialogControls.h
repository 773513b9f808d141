// The builders the block dialogs, the Parameters window and the soft text
// windows make their controls with: each control gets its design name, its
// place in twips and, for a caption, the English text id that ApplyLanguage
// translates when the window loads. Beside them the two conversions between
// the logic's UTF-8 texts and Qt's.
#pragma once

#include <QString>
#include <QStringList>
#include <QTabBar>
#include <string>
#include <vector>

#include "frame/LanguageUi.h"
#include "frame/Twips.h"

class QEvent;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPixmap;
class QPushButton;
class QTableWidget;
class QValidator;
class QWidget;

namespace taleron {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }
// The text of an id in the current language.
QString Text(int id);

// A control of any kind at its design place, captioned by a text id (0: no
// caption): frames, labels, buttons, radio buttons, check boxes, lists.
template <class Control>
Control* MakeControl(QWidget* parent, const QString& name, int textId, double left, double top, double width,
                     double height) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    if (textId != 0) SetTextId(control, textId);
    PlaceTwips(control, left, top, width, height);
    return control;
}

// A push button that Enter presses only when it is the window's default.
QPushButton* MakeButton(QWidget* parent, const QString& name, int textId, double left, double top, double width,
                        double height);
// Places controls side by side from `left` to `right` (design twips), each as
// wide as its text needs, the room they leave shared out between them.
void SpreadInRow(const std::vector<QWidget*>& controls, double left, double right, double top, double height);
// A box that takes digits only, at most maxLength of them, typed or pasted.
QLineEdit* MakeDigitBox(QWidget* parent, const QString& name, int maxLength, double left, double top,
                        double width, double height);
// Makes a box take digits only, at most maxLength of them.
void SetDigitsOnly(QLineEdit* box, int maxLength);
// Gives a box another validator; the one it owned before goes.
void SetValidator(QLineEdit* box, QValidator* validator);
// A display of a live value: plain text, centred, blue on white, framed.
QLabel* MakeLiveLabel(QWidget* parent, const QString& name, double left, double top, double width, double height);

// A read-only list grid in the look the list windows share: Arial 8.25, no
// row header, one cell selected at a time, no word wrap, fixed columns, rows
// as high as the font plus rowPadding pixels. Returns the font it gave.
QFont StyleListGrid(QTableWidget* grid, int rowPadding);

// The tabs of a list window's tab strip: each as wide as its caption, in one
// row while the strip is wide enough, else in as many rows as they need (the
// row of the current tab next to the panel, every row spread over the whole
// width), so that no caption is ever cut or scrolled away.
class WrappingTabBar : public QTabBar {
public:
    explicit WrappingTabBar(QWidget* parent);
    // Where a tab shows at the bar's present width.
    QRect TabPlace(int index) const;
    int RowCount() const { return static_cast<int>(Rows(width()).size()); }

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<std::vector<int>> Rows(int width) const;
    int RowHeight() const;
    std::vector<QRect> Places(int width) const;
};

// The tab strip of a list window: the tabs over a raised panel that holds the
// window's grid.
struct TabStrip {
    QFrame* panel;
    WrappingTabBar* tabs;
};
TabStrip MakeTabStrip(QWidget* parent, const QString& tabsName);
// Places the strip in its design rectangle: the tabs at the top, as high as
// their rows need, the panel below them (under their lower edge by 15
// twips). Returns the twips the tabs take beyond one row, by which whatever
// the window designed on the panel moves down.
double PlaceTabStrip(const TabStrip& strip, double left, double top, double width, double height);

// The application picture of a dialog, 480 x 480 twips.
QLabel* MakePicture(QWidget* parent, const QPixmap& picture, double left, double top);
// The entries prefix + 1 .. prefix + count of a block list ("T1".."T16").
QStringList Numbered(const QString& prefix, int count);

// Event-filter steps the dialogs share: a line edit selects its whole text
// when it gets the focus; a typed character never changes a list's choice
// (true: the key is to be swallowed).
void SelectAllOnFocusIn(QObject* watched, QEvent* event);
bool IsTypedIntoList(QObject* watched, QEvent* event);

}  // namespace taleron
