// Fitting a Qt window built in twips to the measured screen and DPI.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include "base/ScreenFit.h"
#include "frame/Twips.h"
#include "support/TextsFit.h"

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

// Controls of every kind with a text, each designed just as large as its text
// needs (a grid as wide as its columns, a wrapped label as high as its lines):
// on a screen 600 pixels high the window shrinks no further than they allow,
// across and down apart, and shows every text whole.
TEST(FitWindow, ShrinksNoFurtherThanItsTextsAllow) {
    MetricsScope scope;
    MeasureScreenHeight(Screen(), 600);
    QDialog window;
    PlaceTwips(&window, 0, 0, 8000, 8000);
    auto tight = [](QWidget* w, double left, double top, double extraHeight = 300) {
        PlaceTwips(w, left, top, w->sizeHint().width() * kTwipsPerPixel, w->sizeHint().height() * kTwipsPerPixel + extraHeight);
    };
    tight(new QLabel("Duração diária :", &window), 120, 120);
    tight(new QRadioButton("HH:MM", &window), 120, 1200);
    tight(new QCheckBox("Usado no programa", &window), 120, 2400);
    tight(new QPushButton("&Excluir dado incorporado", &window), 120, 3600);
    auto* frame = new QGroupBox("Contagem de referência", &window);
    PlaceTwips(frame, 4800, 120, 2000, 1200);
    PlaceTwips(frame, 4800, 120,
               (frame->style()->subControlRect(QStyle::CC_GroupBox, nullptr, QStyle::SC_GroupBoxLabel, frame).left() +
                QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + 2) * kTwipsPerPixel,
               1200);
    auto* tabs = new QTabBar(&window);
    tabs->setExpanding(false);
    for (const char* t : {"Timers", "Counters", "Analog functions"}) tabs->addTab(t);
    tight(tabs, 120, 4800);
    auto* grid = new QTableWidget(13, 2, &window);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalHeaderLabels({"A", "Modo"});
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->setColumnWidth(0, 20);
    grid->setColumnWidth(1, 180);
    const int gridWidth = grid->horizontalHeader()->length() + 2 * grid->frameWidth();
    const int gridHeight = grid->horizontalHeader()->sizeHint().height() + grid->verticalHeader()->length() +
                           2 * grid->frameWidth();
    PlaceTwips(grid, 4800, 1800, (gridWidth + grid->verticalHeader()->sizeHint().width()) * kTwipsPerPixel,
               gridHeight * kTwipsPerPixel + 1200);
    auto* wrapped = new QLabel("The communication with the device was unsuccessful because the cable may be faulty.", &window);
    wrapped->setWordWrap(true);
    PlaceTwips(wrapped, 120, 6000, 2400, wrapped->heightForWidth(160) * kTwipsPerPixel + 300);

    FitControlsToScreen(&window);
    window.show();
    EXPECT_EQ(testing::ClippedTexts(&window), std::vector<std::string>{});
    EXPECT_EQ(grid->horizontalHeader()->offset(), 0);
    EXPECT_EQ(window.width(), 533);  // the texts leave no room across
    EXPECT_LT(window.height(), 533);  // but some down
    EXPECT_GE(window.height(), qRound(533 / 1.28));
}

// A dialog of 9000 x 10500 twips on a screen 600 pixels high, whose label at
// its top is no higher than its text: the texts keep it higher than the screen.
struct HighDialog {
    MetricsScope scope;
    QDialog window;
    HighDialog() {
        MeasureScreenHeight(Screen(), 600);
        PlaceTwips(&window, 0, 0, 9000, 10500);
        window.setFixedSize(window.size());
        auto* top = new QLabel("Bloqueado", &window);
        PlaceTwips(top, 120, 120, top->sizeHint().width() * kTwipsPerPixel, top->sizeHint().height() * kTwipsPerPixel);
    }
};

// A dialog whose texts keep it higher than the screen shows what fits and
// scrolls to the rest: nothing of it lies beyond the screen's edge.
TEST(FitWindow, ADialogHigherThanTheScreenScrolls) {
    HighDialog high;
    QDialog& window = high.window;
    auto* bottom = new QPushButton("Aprovação", &window);
    PlaceTwips(bottom, 7000, 9900, 1500, bottom->sizeHint().height() * kTwipsPerPixel);
    FitControlsToScreen(&window);
    FitControlsToDpi(&window);
    window.show();
    const QSize screen = window.screen()->availableGeometry().size();
    EXPECT_LE(window.height(), screen.height() - 32);
    EXPECT_EQ(window.width(), 600 + window.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->geometry(), window.rect());
    EXPECT_EQ(area->widget()->size(), QSize(600, 700));
    EXPECT_EQ(bottom->parentWidget(), area->widget());
    EXPECT_EQ(bottom->geometry().bottom(), 660 + bottom->height() - 1);
    EXPECT_EQ(testing::ClippedTexts(&window), std::vector<std::string>{});
}

// A dialog that scrolls down keeps the buttons marked to stay in view (its OK
// and Cancel) on a strip below the scrolled area, as far from its bottom as
// designed and with as much room above; the page ends as far below its lowest
// control; Tab still walks the controls in their order.
TEST(FitWindow, AScrollingDialogKeepsItsButtonsInView) {
    HighDialog high;
    QDialog& window = high.window;
    auto* top = new QLineEdit(&window);
    PlaceTwips(top, 120, 600, 3000, 315);
    auto* lowest = new QLineEdit(&window);
    PlaceTwips(lowest, 120, 8700, 3000, 315);  // ends at 601 pixels
    auto* ok = new QPushButton("OK", &window);
    auto* cancel = new QPushButton("Cancel", &window);
    PlaceTwips(ok, 5500, 9750, 1500, 495);  // 650..683, 17 pixels above the bottom
    PlaceTwips(cancel, 7200, 9750, 1500, 495);
    for (QPushButton* b : {ok, cancel}) KeepInView(b);
    QWidget::setTabOrder(top, ok);
    QWidget::setTabOrder(ok, cancel);
    QWidget::setTabOrder(cancel, lowest);
    FitControlsToScreen(&window);
    FitControlsToDpi(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(testing::ClippedTexts(&window), std::vector<std::string>{});
    EXPECT_EQ(testing::ButtonsHiddenUntilScrolled(&window), std::vector<std::string>{});
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(window.height(), window.screen()->availableGeometry().height() - 40);
    EXPECT_EQ(area->geometry(), QRect(0, 0, window.width(), window.height() - 50 - 17));
    EXPECT_EQ(area->widget()->height(), 618);
    EXPECT_EQ(lowest->parentWidget(), area->widget());
    for (QPushButton* b : {ok, cancel}) {
        EXPECT_EQ(b->parentWidget(), &window);
        EXPECT_EQ(b->geometry().bottom(), window.height() - 17 - 1);
    }
    EXPECT_EQ(ok->x(), 367);
    top->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), top);
    for (QWidget* next : std::initializer_list<QWidget*>{ok, cancel, lowest}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

}  // namespace
}  // namespace taleron
