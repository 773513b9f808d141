// The Program Errors window: its texts, its rows, hiding instead of closing,
// the docking and resize rules and the wheel paging.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include "compiler/LadderBuilder.h"
#include "compiler/ui/ErrorForm.h"
#include "document/Shell.h"
#include "frame/MainWindow.h"

namespace taleron {
namespace {

using namespace taleron::testing;

// Returns an empty string when the cell has no item, so a check on a blank cell fails its
// comparison instead of dereferencing null.
QString Cell(const QTableWidget* grid, int r, int c) {
    auto* item = grid->item(r, c);
    return item ? item->text() : QString();
}

// Each row is staged in Pending and then added: row i gets line i + 1, a contact location in slot
// 2 and "Message i+1"; even indexes pass true and show as "Error", odd ones as "Warning", as the
// row test reads back.
ProgramErrorList SampleList(int rows) {
    ProgramErrorList list;
    for (int i = 0; i < rows; ++i) {
        list.Pending = {int16_t(i + 1), kLocationContact, 2, "Message " + std::to_string(i + 1)};
        AddErrorRow(list, i % 2 == 0);
    }
    return list;
}

TEST(ErrorForm, TextsOfTheThreeLanguages) {
    struct Case {
        int16_t offset;
        const char *title, *line, *location, *description;
    } cases[] = {
        {0, "Program Errors", "Line no.", "Location", "Description"},
        {900, "Erros do Programa", "Linha nº", "Localização", "Descrição"},
        {1800, "Błędy programu", "Nr linii", "Położenie", "Opis"},
    };
    // The scope restores the previous language offset at the end of each pass, so a fresh form
    // built inside it takes that language's texts: 0 is English, 900 Portuguese and 1800 Polish.
    for (const auto& c : cases) {
        LanguageScope language(c.offset);
        error_form form;
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(form.property("helpContext").toInt(), 460);
        auto header = [&](int col) { return form.gd1->horizontalHeaderItem(col)->text(); };
        EXPECT_EQ(header(1), " ");
        EXPECT_EQ(header(2), QString::fromUtf8(c.line));
        EXPECT_EQ(header(3), QString::fromUtf8(c.location));
        EXPECT_EQ(header(4), QString::fromUtf8(c.description));
        // Column 0 stays hidden in every language, and column 1 has a one-space header above the
        // Error or Warning word.
        EXPECT_TRUE(form.gd1->isColumnHidden(0));
    }
}

TEST(ErrorForm, ShowsTheRowsOfTheList) {
    error_form form;
    form.FillFromList(SampleList(3));
    ASSERT_EQ(form.gd1->rowCount(), 3);
    EXPECT_EQ(Cell(form.gd1, 0, 1), "Error");
    EXPECT_EQ(Cell(form.gd1, 1, 1), "Warning");
    EXPECT_EQ(Cell(form.gd1, 2, 2), "003");
    EXPECT_EQ(Cell(form.gd1, 2, 3), "Contact - 2");
    EXPECT_EQ(Cell(form.gd1, 2, 4), "Message 3");
    EXPECT_EQ(form.gd1->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    // Filling from an empty list leaves no rows, so each fill replaces the earlier rows rather
    // than adding to them.
    form.FillFromList(ProgramErrorList());
    EXPECT_EQ(form.gd1->rowCount(), 0);
}

// The main window with a stand-in editor and the Program Errors window docked under it.
struct DockedWindows {
    frmMain main;
    QLabel* editor = new QLabel("ladder editor");
    error_form* errors = nullptr;
    QWidget* editorFrame = nullptr;

    DockedWindows() {
        // The shared layout flag is set before any window is added, so the error window is
        // installed in docked mode.
        Shell().DockedLayout = true;
        main.AddChildWindow(editor);
        editorFrame = editor;
        main.SetEditorWindow(editor);
        main.resize(900, 640);
        main.show();
        // The editor spans y 0 to 380 and the error frame starts at y 380 with height 150, so the
        // two are stacked with no gap when the tests begin.
        editorFrame->setGeometry(0, 0, 700, 380);
        editorFrame->show();
        errors = InstallErrorWindow(main);
        ConnectErrorList(main, *errors);
        errors->SetEditorWindow(editor);
        errors->Frame()->setGeometry(0, 380, 700, 150);
        // Lets the pending show and resize events run before any test reads the geometry.
        QApplication::processEvents();
    }
};

TEST(ErrorForm, ClosingHidesAndTheViewMenuShowsAgain) {
    DockedWindows w;
    QAction* item = w.main.Item("mnuViewErrors");
    ASSERT_TRUE(item->isChecked());
    ASSERT_TRUE(w.errors->Frame()->isVisible());
    const int editorHeight = w.editorFrame->height();
    const int errorHeight = w.errors->Frame()->height();

    w.errors->Frame()->close();
    EXPECT_FALSE(w.errors->Frame()->isVisible());
    EXPECT_FALSE(item->isChecked());
    // Hiding gives the freed height to the editor: with the fixture's sizes it grows from 380 to
    // 530.
    EXPECT_EQ(w.editorFrame->height(), editorHeight + errorHeight);

    item->trigger();  // View > Program Errors
    EXPECT_TRUE(w.errors->Frame()->isVisible());
    EXPECT_TRUE(item->isChecked());
    // Shown again, the editor gives the height back and ends exactly where the error frame begins.
    EXPECT_EQ(w.editorFrame->height(), w.errors->Frame()->y());

    item->trigger();
    EXPECT_FALSE(w.errors->Frame()->isVisible());
    EXPECT_EQ(w.editorFrame->height(), editorHeight + errorHeight);

    // Not docked: the editor keeps its size.
    item->trigger();
    // The layout flag is shared state, so it is turned back on at the end for the tests that
    // follow.
    Shell().DockedLayout = false;
    const int before = w.editorFrame->height();
    // Closing the form itself, not its frame, also unchecks the View menu item.
    w.errors->close();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(w.editorFrame->height(), before);
    Shell().DockedLayout = true;
}

TEST(ErrorForm, ResizeRules) {
    DockedWindows w;
    QWidget* frame = w.errors->Frame();
    // The editor follows the error window: it ends where the window begins and is as wide.
    frame->setGeometry(0, 300, 600, 200);
    QApplication::processEvents();
    // Moving the frame to y 300 with width 600 reshapes the editor to 600 by 300 at the origin.
    EXPECT_EQ(w.editorFrame->geometry(), QRect(0, 0, 600, 300));
    // The guard flag is expected to be clear again once the editor has followed the resize.
    EXPECT_FALSE(w.errors->ResizeGuard());

    // Never past the toolbox's left edge.
    auto* toolbox = new QLabel("toolbox");
    w.main.AddChildWindow(toolbox);
    QWidget* toolboxFrame = toolbox;
    toolboxFrame->setGeometry(500, 0, 150, 500);
    toolboxFrame->show();
    w.errors->SetToolboxWindow(toolbox);
    frame->resize(640, 200);
    QApplication::processEvents();
    // The toolbox's left edge at x 500 caps a requested width of 640 at 500, and the editor is
    // narrowed to match.
    EXPECT_EQ(frame->width(), 500);
    EXPECT_EQ(w.editorFrame->width(), 500);

    // The description column takes the rest of the grid.
    const QTableWidget* grid = w.errors->gd1;
    int sum = 0;
    for (int c = 0; c < 5; ++c) sum += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    EXPECT_LE(sum, grid->viewport()->width());
    // Allows up to 2 pixels of slack between the visible column widths and the viewport width.
    EXPECT_GE(sum, grid->viewport()->width() - 2);
}

TEST(ErrorForm, TitleBarDoesNotMoveTheWindow) {
    DockedWindows w;
    QWidget* frame = w.errors->Frame();
    const QPoint before = frame->pos();
    // The form's top inside its frame gives the title bar height, so half of it plus 2 lands
    // inside the title bar.
    const QPoint title(frame->width() / 2, w.errors->geometry().top() / 2 + 2);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), frame->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(frame, &e);
    };
    send(QEvent::MouseMove, title, Qt::NoButton, Qt::NoButton);  // hovering picks the operation
    send(QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, title + QPoint(10 * step, -15 * step), Qt::NoButton, Qt::LeftButton);
    // The release point matches the last move, four steps of (10, -15), so a frame that followed
    // the drag would end 40 right and 60 up.
    send(QEvent::MouseButtonRelease, title + QPoint(40, -60), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(frame->pos(), before);
}

TEST(ErrorForm, MinimumSize) {
    error_form form;
    form.show();
    form.resize(300 / 15, 300 / 15);
    QApplication::processEvents();
    // A request of 20 by 20 (300 / 15) is held at the minimum of 32 by 32 (480 / 15).
    EXPECT_EQ(form.size(), QSize(480 / 15, 480 / 15));
}

TEST(ErrorForm, WheelPaging) {
    struct Case {
        int top, rowCount, page, rotation, expected;
    } cases[] = {
        {1, 6, 10, -120, 5},   // 5 rows: a page down stops at the last row
        {5, 6, 10, 120, 1},    // and back up to the first row below the header
        {1, 40, 10, 0, 11},    // rotation 0 pages down
        {25, 40, 12, 120, 13},
        {35, 40, 10, -120, 39},
    };
    // A negative rotation, or 0, moves the top row down one page, a positive one moves it up, and
    // row 0 is never reached: 35 + 10 is held at 39 for 40 rows, and 5 - 10 is held at 1.
    for (const auto& c : cases)
        EXPECT_EQ(WheelTopRow(c.top, c.rowCount, c.page, c.rotation), c.expected) << c.top << " " << c.rotation;

    error_form form;
    form.resize(600, 200);
    form.show();
    form.FillFromList(SampleList(60));
    QApplication::processEvents();
    // The first data row sits at index 1, below the header row.
    ASSERT_EQ(form.TopRow(), 1);
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.gd1->viewport(), &down);
    const int page = form.TopRow() - 1;
    // A page is the number of rows visible at height 200, expected to be at least 10.
    EXPECT_GE(page, 10);
    QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.gd1->viewport(), &up);
    EXPECT_EQ(form.TopRow(), 1);
}

LadderBuilder FaultySample() {
    LadderBuilder b;
    // Model index 2 with the first extension module absent sets up the model the checks judge this
    // program against.
    b.doc.ModelIndex = 2;
    b.doc.ExtModulePresent = {0, 1, 1};
    b.Contact(1, 1, 'I', 1).Link(1, 1, U);
    b.Rung(2, 'Q', 1, kCoilNormal, 'M', 1);
    b.Rung(3, 'T', 2, kCoilNormal, 'M', 2);
    b.Rung(4, 'J', 1, kCoilNormal, 'M', 3);
    b.Rung(5, 'Z', 1, kCoilNormal, 'M', 4);
    b.CoilLine(6, kCoilNormal, 'X', 1);
    b.CoilLine(7, kCoilSet, 'M', 5);
    b.doc.Ladder.Blocks.ClockParams[2][0] = 1;
    return b;
}

// The list refills after every check run.
TEST(ErrorForm, FollowsTheCheckRun) {
    DockedWindows w;
    LadderBuilder b = FaultySample();
    // The checks fill the shared list and the connected window refills from it, so its row count
    // follows the list.
    RunProgramChecks(b.doc, ProgramErrors());
    EXPECT_EQ(w.errors->gd1->rowCount(), int(ProgramErrors().Rows.size()));
    EXPECT_EQ(Cell(w.errors->gd1, 0, 4), "Improper or missing Connection");
    // The list is shared by all tests, so it is cleared before the next one runs.
    ProgramErrors().Clear();
}

// With TALERON_SCREENSHOT_DIR set, the docked window is saved as a picture
// in each language.
TEST(ErrorForm, Screenshot) {
    const char* dir = std::getenv("TALERON_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "TALERON_SCREENSHOT_DIR not set";
    // The language scope is built before the windows, so each picture is made from windows created
    // in that language.
    for (auto [offset, name] : {std::pair{0, "en"}, {900, "pt"}, {1800, "pl"}}) {
        LanguageScope language{int16_t(offset)};
        DockedWindows w;
        LadderBuilder b = FaultySample();
        RunProgramChecks(b.doc, ProgramErrors());
        // One warning row, added by hand, to show how warnings look.
        ProgramErrors().Pending = {0, kLocationNone, 0, "Sample warning row"};
        // Passing false adds the staged row to the shared list as a warning.
        AddErrorRow(false);
        // The window is refilled by hand so the added warning row appears with the check rows.
        w.errors->FillFromList(ProgramErrors());
        w.errors->Frame()->setGeometry(0, 330, 700, 280);
        QApplication::processEvents();
        // Each language writes its own file, error_form_docked_ followed by en, pt or pl.
        w.main.grab().save(QDir(dir).filePath(QString("error_form_docked_%1.png").arg(name)));
    }
    ProgramErrors().Clear();
}

}  // namespace
}  // namespace taleron
