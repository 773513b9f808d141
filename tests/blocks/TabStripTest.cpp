// The tab strip of the list windows: where one row cannot hold the tabs they
// wrap onto more rows, each whole; the row of the current tab lies next to
// the panel, and a click on any tab selects it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QWidget>
#include <vector>

#include "blocks/ui/DialogControls.h"

namespace taleron {
namespace {

const char* const kCaptions[] = {"Entrada I", "Saída Q", "Temporizadores", "Contadores", "Comparadores de contadores",
                                 "Relés auxiliares", "Programadores horários (RTC)", "Teclas Z", "Mensagem de texto"};

struct Strip {
    QWidget window;
    TabStrip strip = MakeTabStrip(&window, "tabs");
    double lower = 0;

    explicit Strip(double widthTwips) {
        for (const char* caption : kCaptions) strip.tabs->addTab(caption);
        lower = PlaceTabStrip(strip, 90, 120, widthTwips, 5385);
        window.resize(900, 500);
        window.show();
        QApplication::processEvents();
    }
    WrappingTabBar* tabs() const { return strip.tabs; }
    int RowOf(int tab) const { return tabs()->TabPlace(tab).top() / tabs()->TabPlace(0).height(); }
};

TEST(TabStrip, TabsWrapIntoRowsWithTheCurrentRowNextToThePanel) {
    Strip s(7695);  // 513 pixels
    WrappingTabBar* tabs = s.tabs();
    ASSERT_GE(tabs->RowCount(), 3);
    const int rowHeight = tabs->TabPlace(0).height();
    EXPECT_EQ(tabs->height(), tabs->RowCount() * rowHeight);
    EXPECT_DOUBLE_EQ(s.lower, (tabs->height() - tabs->sizeHint().height()) * 15.0);
    EXPECT_EQ(s.strip.panel->y(), tabs->geometry().bottom());  // the panel right under the tabs
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect place = tabs->TabPlace(i);
        EXPECT_TRUE(tabs->rect().contains(place)) << kCaptions[i];
        EXPECT_GE(place.width(), tabs->fontMetrics().horizontalAdvance(kCaptions[i])) << kCaptions[i];
        for (int j = i + 1; j < tabs->count(); ++j)
            EXPECT_FALSE(place.intersects(tabs->TabPlace(j))) << kCaptions[i] << " / " << kCaptions[j];
    }
    // The first tab is current: its row is the lowest. A click on a tab of the
    // top row selects it and brings its row down to the panel.
    EXPECT_EQ(s.RowOf(0), tabs->RowCount() - 1);
    int top = -1;
    for (int i = 0; i < tabs->count() && top < 0; ++i)
        if (s.RowOf(i) == 0) top = i;
    ASSERT_GE(top, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabPlace(top).center());
    EXPECT_EQ(tabs->currentIndex(), top);
    EXPECT_EQ(s.RowOf(top), tabs->RowCount() - 1);
    // The keys still step from tab to tab.
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(tabs->currentIndex(), top + 1);
}

TEST(TabStrip, OneRowWhereTheWidthHoldsEveryTab) {
    Strip s(30000);
    WrappingTabBar* tabs = s.tabs();
    EXPECT_EQ(tabs->RowCount(), 1);
    EXPECT_DOUBLE_EQ(s.lower, 0);
    EXPECT_EQ(tabs->height(), tabs->sizeHint().height());
    for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->TabPlace(i), tabs->tabRect(i)) << kCaptions[i];
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    EXPECT_EQ(tabs->currentIndex(), 4);
}

}  // namespace
}  // namespace taleron
