// The editor stays the active part of the main window while the user works
// through its menus from the keyboard, and gets the keyboard back when
// another window of the program closes: real key events and clicks on the
// application built by start-up.
#include "app/ApplicationFixture.h"

#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "blocks/ui/run_parameters.h"

namespace taleron {
namespace {

using testing::ApplicationTest;
using testing::Click;

// A key as the keyboard gives it: to an open menu when there is one, else to
// the widget that has the focus (shortcuts included).
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, mods);
    QApplication::processEvents();
}

// Cut, Copy, Paste and Undo in the Edit menu and on the toolbar.
std::vector<bool> EditCommandsEnabled(frmMain& main) {
    std::vector<bool> on;
    for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditUndo"})
        on.push_back(main.Item(item)->isEnabled());
    for (const char* button : {"Cut", "Copy", "Paste", "Undo"}) on.push_back(main.Button(button)->isEnabled());
    return on;
}
const std::vector<bool> kAllOn(8, true);

class EditorActivationTest : public ApplicationTest {
protected:
    // A wire drawn with a click in contact 2 of line 9: one step to undo.
    void DrawWire() {
        Click(Grid().Pict_contact(25));
        ASSERT_EQ(Program().Cell(8, 3), kWireCell);
    }
    // Ctrl+Z takes the wire back (the selection goes to its cell) and the Down
    // arrow moves the selection to the line below.
    void ExpectTheEditorAnswers(const std::string& after) {
        EXPECT_EQ(EditCommandsEnabled(Main()), kAllOn) << after;
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Program().Cell(8, 3), kEmptyCell) << after;
        Press(Qt::Key_Down);
        EXPECT_EQ(Grid().Pict_contact(28)->backColor(), kSelectionColor) << after;
        EXPECT_EQ(Editor().SelectedCellIndex, 28) << after;
    }
    // The main window as the user sees it, an open menu over it, written to
    // TALERON_SHOTS when that is set.
    void Shot(const QString& name) {
        const char* out = std::getenv("TALERON_SHOTS");
        if (!out) return;
        QPixmap picture = Main().grab();
        if (QWidget* menu = QApplication::activePopupWidget()) {
            QPainter painter(&picture);
            painter.drawPixmap(Main().mapFromGlobal(menu->pos()), menu->grab());
        }
        picture.save(QString(out) + "/activation-" + name + ".png");
    }
};

TEST_F(EditorActivationTest, AMenuOpenedFromTheKeyboardLeavesTheEditorActive) {
    Start();
    DrawWire();
    Click(Grid().Pict_contact(24));
    ASSERT_EQ(EditCommandsEnabled(Main()), kAllOn);
    Shot("1-start");

    Press(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), Main().EditMenu());
    EXPECT_EQ(EditCommandsEnabled(Main()), kAllOn);
    Shot("2-alt-e");
    Press(Qt::Key_Escape);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(EditCommandsEnabled(Main()), kAllOn);
    Shot("3-escape");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Program().Cell(8, 3), kEmptyCell);
    EXPECT_TRUE(Main().Item("mnuEditRedo")->isEnabled());
    EXPECT_TRUE(Main().Button("Redo")->isEnabled());
    Shot("4-ctrl-z");
}

// Every window the editor opens from a selected cell, closed with Escape or
// its Close button: the keyboard comes back to the editor.
TEST_F(EditorActivationTest, AWindowThatClosesGivesTheKeyboardBackToTheEditor) {
    Start();
    // T1, C1, A1, P1, time switch 1 and I1 as contact 1 of lines 1 to 6; X1 as
    // the coil of line 7.
    const int16_t contacts[] = {'T', 'C', 'A', 'P', kTimeSwitchOpenCode, 'I'};
    for (int line = 0; line < 6; ++line) {
        Program().Cell(line, 0) = contacts[line];
        Program().Cell(line, 1) = kFirstElementNumber;
    }
    Program().Cell(6, 9) = kCoilNormal;
    Program().Cell(6, 10) = 'X';
    Program().Cell(6, 11) = kFirstElementNumber;
    Grid().RefreshLadderView(-1);

    // A modal window is closed from inside its own event loop.
    auto whenModal = [](std::function<void(QWidget*)> close) {
        QTimer::singleShot(0, [close] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            close(dialog);
        });
    };
    auto escape = [](QWidget* window) {
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
    };
    auto parametersWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<run_parameters*>(w); p && p->isVisible()) return p;
        return static_cast<run_parameters*>(nullptr);
    };
    struct Case {
        const char* name;
        CellSurface* cell;
        std::function<void()> openAndClose;
    };
    auto f4Escape = [&] {
        whenModal(escape);
        Press(Qt::Key_F4);
    };
    const Case cases[] = {
        {"Parameters, Escape", Grid().Pict_contact(0),
         [&] {
             Click(Main().Button("Parameters"));
             ASSERT_TRUE(parametersWindow());
             EXPECT_EQ(EditCommandsEnabled(Main()), std::vector<bool>(8, false));
             escape(parametersWindow());
         }},
        {"Parameters, Close", Grid().Pict_contact(0),
         [&] {
             Click(Main().Button("Parameters"));
             ASSERT_TRUE(parametersWindow());
             parametersWindow()->CloseButton->click();
         }},
        {"All Comments", Grid().Pict_contact(15),
         [&] {
             whenModal(escape);
             Main().Item("mnuViewComments")->trigger();
         }},
        {"timer", Grid().Pict_contact(0), f4Escape},
        {"counter", Grid().Pict_contact(3), f4Escape},
        {"analog comparator", Grid().Pict_contact(6), f4Escape},
        {"compare block", Grid().Pict_contact(9), f4Escape},
        {"time switch", Grid().Pict_contact(12), f4Escape},
        {"soft text", Grid().Pict_coil(6), f4Escape},
    };
    for (const Case& c : cases) {
        DrawWire();
        Click(c.cell);
        ASSERT_EQ(c.cell->backColor(), kSelectionColor) << c.name;
        c.openAndClose();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &Main()) << c.name;
        EXPECT_EQ(c.cell->backColor(), kSelectionColor) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), c.cell) << c.name;
        Shot(QString("closed-") + c.name);
        ExpectTheEditorAnswers(c.name);
    }
}

// The editor reaches the main window directly: a line-number button gives the
// Edit menu the line's commands, and the editor's activation the program's title.
TEST_F(EditorActivationTest, TheEditorGivesTheMainWindowItsLineMenuAndTitle) {
    Start();
    Click(Grid().Command2(4));
    QApplication::processEvents();
    EXPECT_EQ(Grid().HighlightedRow(), 4);
    for (auto [item, caption] : {std::pair{"mnuEditProperties6", "Line &Delete"}, {"mnuEditProperties7", "Line &Insert"}}) {
        EXPECT_TRUE(Main().Item(item)->isVisible()) << item;
        EXPECT_EQ(Main().Item(item)->text(), caption);
    }
    EXPECT_FALSE(Main().Item("mnuEditProperties0")->isVisible());
    Program().ProgramTitle = "plant.q53";
    Grid().Form_Activate();
    EXPECT_EQ(Main().windowTitle(), "Taleron      ( plant.q53 )  (  )");
}

}  // namespace
}  // namespace taleron
