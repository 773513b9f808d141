// A double click on the label of a contact or a coil opens the element's
// Properties, as F4 and the element menu do: real mouse double clicks on the
// application built by start-up.
#include "app/ApplicationFixture.h"

#include <QTimer>
#include <functional>

#include "blocks/BlockParams.h"

namespace taleron {
namespace {

using testing::ApplicationTest;
using testing::Click;

// A double click of the left button at a point of a widget, given to its
// window as the mouse gives it.
void DoubleClick(QWidget* target, QPoint at) {
    QWidget* window = target->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(window, at));
}

// The name of the modal window a double click opens ("" when none opens); the
// window is closed with Escape from inside its own event loop.
std::string WindowOpenedBy(const std::function<void()>& act) {
    std::string opened;
    QTimer::singleShot(0, [&opened] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        opened = dialog->objectName().toStdString();
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    });
    act();
    QApplication::processEvents();
    return opened;
}

TEST_F(ApplicationTest, ADoubleClickOnAnElementsLabelOpensItsProperties) {
    Start();
    // Contact 1 of lines 1 to 6: T1, C2, A1, P1, time switch 1 and I1; the
    // coils of lines 1 to 4: T3, C1, X2 and Q1. T1 has a comment, the others
    // none: the comment line along the cell's bottom takes the double click
    // whether or not it shows a text.
    struct Placed {
        int line, offset;
        int16_t code, number, kind;
    };
    const Placed placed[] = {
        {0, 0, 'T', 210, 0}, {1, 0, 'C', 211, 0}, {2, 0, 'A', 210, 0}, {3, 0, 'P', 210, 0},
        {4, 0, kTimeSwitchOpenCode, 210, 0}, {5, 0, 'I', 210, 0},
        {0, 9, 'T', 212, kCoilTrigger}, {1, 9, 'C', 210, kCoilCount}, {2, 9, 'X', 211, kCoilNormal},
        {3, 9, 'Q', 210, kCoilNormal},
    };
    for (const Placed& p : placed) {
        if (p.kind) Program().Cell(p.line, p.offset) = p.kind;
        const int code = p.kind ? p.offset + 1 : p.offset;
        Program().Cell(p.line, code) = p.code;
        Program().Cell(p.line, code + 1) = p.number;
    }
    Program().Comments.TimerComments[0] = "Pump delay";
    Grid().RefreshLadderView(-1);

    auto& open = BlockDialogs();
    struct Case {
        const char* name;
        CellSurface* cell;
        const char* window;  // the window that opens, "" for none
        int16_t* block;      // the block it opens on
        int16_t number;
    };
    const Case cases[] = {
        {"T1 contact", Grid().Pict_contact(0), "timer_form", &open.CurTimerNo, 0},
        {"C2 contact", Grid().Pict_contact(3), "counter_form", &open.CurCounterNo, 1},
        {"A1 contact", Grid().Pict_contact(6), "analog_form", &open.CurAnalogNo, 0},
        {"P1 contact", Grid().Pict_contact(9), "compare_form", &open.CurCompareNo, 0},
        {"time switch 1 contact", Grid().Pict_contact(12), "frmTimeswitchBlock", &open.CurClockNo, 0},
        {"I1 contact", Grid().Pict_contact(15), "", nullptr, 0},
        {"T3 coil", Grid().Pict_coil(0), "timer_form", &open.CurTimerNo, 2},
        {"C1 coil", Grid().Pict_coil(1), "counter_form", &open.CurCounterNo, 0},
        {"X2 coil", Grid().Pict_coil(2), "run_text_form", &open.CurTextNo, 1},
        {"Q1 coil", Grid().Pict_coil(3), "", nullptr, 0},
    };
    for (const Case& c : cases) {
        // The element's name, and the comment line at the cell's bottom left.
        const QPoint label = c.cell->labelRect().center().toPoint() + QPoint(2, 2);
        const QPoint commentLine(5, c.cell->height() - 4);
        ASSERT_EQ(c.cell->hitPart(label), CellSurface::Part::Label) << c.name;
        for (const QPoint at : {label, commentLine}) {
            const std::string where = std::string(c.name) + (at == label ? ", name" : ", comment line");
            Click(Grid().Pict_contact(29));  // another cell selected before
            EXPECT_EQ(WindowOpenedBy([&] { DoubleClick(c.cell, at); }), c.window) << where;
            EXPECT_EQ(c.cell->backColor(), kSelectionColor) << where;
            EXPECT_FALSE(QApplication::activeModalWidget()) << where;
            if (c.block) EXPECT_EQ(*c.block, c.number) << where;
            if (c.block) *c.block = 15;
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace taleron
