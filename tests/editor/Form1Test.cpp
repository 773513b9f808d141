// The editor window on the offscreen platform: painting, selection, keys,
// scrolling and the guards around the refresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>

#include "document/ProgramFile.h"
#include "document/ProgramModel.h"
#include "base/Language.h"
#include "editor/EditorState.h"
#include "editor/SampleProgram.h"
#include "blocks/BlockParams.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditCommands.h"
#include "editor/ui/Form1.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

// A loaded editor window over a fresh document. The keys run the editing
// operations the program runs, on the program document.
struct EditorFixture : ::testing::Test {
    std::unique_ptr<Form1> form;
    taleron::testing::FakeMessages messages;

    void SetUp() override {
        Editor() = EditorState{};
        Simulation().RunMode = false;
        FileCommands().CommandLineFile.clear();
        form = std::make_unique<Form1>();
        form->resize(1000, 540);
        form->show();
        form->Form_Load();
        Editor().CellScale = 1.0;  // symbols at their design size
        taleron::testing::FillSampleProgram(Program());
        form->RefreshLadderView(0);
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        Hooks().RunProgramChecks = nullptr;
        PropertyDialogs() = PropertyWindows{};
        Program() = ProgramModel{};
    }
    QImage Cell(CellSurface* s) { return s->image(); }
    uint32_t Pixel(CellSurface* s, int x, int y) {
        QRgb p = s->image().pixel(x, y);
        return static_cast<uint32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
    }
    // A key pressed and released on a widget, as the keyboard delivers it.
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(target, &release);
    }
    void Click(QWidget* target, Qt::MouseButton button) {
        QPointF at(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
};

TEST_F(EditorFixture, PicturesOfTheThreeSymbolStyles) {
    const char* dir = std::getenv("TALERON_SHOT_DIR");
    const SymbolStyle styles[] = {SymbolStyle::Device, SymbolStyle::Plc, SymbolStyle::Electrical};
    const char* names[] = {"device", "plc", "electrical"};
    form->SelectCell(kKindContact, 4);
    for (int i = 0; i < 3; ++i) {
        Editor().ViewMode = styles[i];
        form->RefreshLadderView(0);
        form->SelectCell(kKindContact, 4);
        QApplication::processEvents();
        QImage shot = form->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (dir) shot.save(QDir(dir).filePath(QString("editor-%1.png").arg(names[i])));
    }
    for (int offset : {900, 1800, 0}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        form->ShowHeaderTexts();
        QApplication::processEvents();
        if (dir) form->grab().save(QDir(dir).filePath(QString("editor-lang%1.png").arg(offset)));
    }
    EXPECT_EQ(form->Command3(6)->text(), "Coil");
}

TEST_F(EditorFixture, EmptyCellsShowBlackDottedGuides) {
    Program().Ladder.LadderCells.fill(kEmptyCell);
    form->RefreshLadderView(0);
    CellSurface* contact = form->Pict_contact(0);
    ASSERT_EQ(contact->innerWidth(), 93);
    ASSERT_EQ(contact->innerHeight(), 45);
    // Dotted: both black and white pixels along the middle row, nothing above it.
    int black = 0, white = 0;
    for (int x = 0; x < 93; ++x) (Pixel(contact, x, 22) == 0 ? black : white)++;
    EXPECT_GT(black, 30);
    EXPECT_GT(white, 30);
    EXPECT_EQ(Pixel(contact, 46, 10), 0xFFFFFFu);
    EXPECT_FALSE(contact->labelVisible());
    // Connections show a dotted cross; coils a dotted line, no label, no picture.
    EXPECT_NE(Pixel(form->Pict_connect(0), 46, 5) == 0 ? 1 : 0 + (Pixel(form->Pict_connect(0), 46, 6) == 0), 0);
    EXPECT_EQ(Pixel(form->Pict_connect(0), 10, 10), 0xE0E0E0u);
    EXPECT_FALSE(form->Pict_coil(0)->labelVisible());
    EXPECT_EQ(form->Pict_coil(0)->picture(), nullptr);
    EXPECT_EQ(form->Command2(0)->text(), "01");
}

TEST_F(EditorFixture, LabelsSymbolsAndCaptionsFollowTheStyle) {
    Editor().ViewMode = SymbolStyle::Device;
    form->RefreshLadderView(0);
    CellSurface* i2 = form->Pict_contact(1);
    EXPECT_EQ(i2->labelText(), "i2");
    EXPECT_DOUBLE_EQ(i2->labelRect().left(), (93 - 468 / 15.0) / 2);
    EXPECT_EQ(i2->caption(), "Stop");
    EXPECT_EQ(form->Pict_contact(5)->labelText(), QString::fromUtf8("Ø1"));
    EXPECT_EQ(Pixel(i2, 46, 22), 0xFFFFFFu);  // the wire is broken under the label
    EXPECT_EQ(Pixel(i2, 5, 22), 0xFF0000u);

    Editor().ViewMode = SymbolStyle::Plc;
    form->RefreshLadderView(0);
    EXPECT_EQ(i2->labelRect().topLeft(), QPointF(2, 2));
    EXPECT_EQ(Pixel(i2, 42, 14), 0xFF0000u);  // left bar
    EXPECT_EQ(Pixel(i2, 52, 30), 0xFF0000u);  // right bar
    CellSurface* q1 = form->Pict_coil(0);
    EXPECT_EQ(q1->labelText(), "Q1");
    EXPECT_EQ(q1->labelRect().topLeft(), QPointF(15, 2));
    EXPECT_EQ(q1->caption(), "Motor");
    EXPECT_NE(q1->picture(), nullptr);

    // Wire slots have no label; the connection's links are drawn solid.
    EXPECT_FALSE(form->Pict_contact(4)->labelVisible());
    EXPECT_EQ(Pixel(form->Pict_connect(3), 46, 40), 0xFF0000u);  // down link of line 2
}

TEST_F(EditorFixture, OutOfRangeDataPaintsWithoutHarm) {
    ProgramModel crafted;
    auto& cells = crafted.Ladder.LadderCells;
    int16_t odd[] = {-32768, -1, 0, 1, 117, 255, 256, 5000, 32767};
    for (int i = 0; i < 120; ++i) cells[static_cast<std::size_t>(i)] = odd[i % 9];
    cells[9] = 100;  // an unknown coil kind
    cells[0] = 'I';
    cells[1] = 30000;  // element number far outside the inputs
    crafted.Comments.BaseInputComments[0] = "kept?";
    // The values reach the document through the program file, as from a damaged file.
    ASSERT_TRUE(ParseProgramFile(Program(), ProgramFileText(crafted, CodePage::Windows1252),
                                 CodePage::Windows1252, false).ok);
    ASSERT_EQ(Program().Cell(0, 1), 30000);
    for (auto style : {SymbolStyle::Device, SymbolStyle::Plc, SymbolStyle::Electrical}) {
        Editor().ViewMode = style;
        form->RefreshLadderView(-1);
        for (int pos : {-5, 0, 2999, 3000, 32767}) form->GoToCell(pos);
    }
    EXPECT_EQ(form->Pict_contact(0)->labelText(), "I29791");
    EXPECT_EQ(form->Pict_contact(0)->caption(), "");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EditorFixture, SelectCellStoresThePosition) {
    form->VScroll1()->setValue(10);
    form->SelectCell(kKindContact, 4);
    EXPECT_EQ(Editor().SelectedCellPos, 135);
    EXPECT_EQ(Editor().SelectedLineStart, 132);
    EXPECT_EQ(Editor().CoilSelected, 0);
    EXPECT_EQ(form->Pict_contact(4)->backColor(), kSelectionColor);

    form->VScroll1()->setValue(240);
    form->show_new_coil_selection(9);
    EXPECT_EQ(Editor().SelectedCellPos, 2998);
    EXPECT_EQ(Editor().SelectedLineStart, 2988);
    form->show_new_connect_selection(29);
    EXPECT_EQ(Editor().SelectedCellPos, 2996);
    EXPECT_EQ(Editor().CoilSelected, 1);  // a connection leaves it
    EXPECT_EQ(form->Pict_coil(9)->backColor(), kCoilBackColor);
}

TEST_F(EditorFixture, HelpContextOfTheSelectedElement) {
    Program().Cell(0, 0) = 99;
    form->SelectCell(kKindContact, 0);
    EXPECT_EQ(Editor().HelpContextId, 40);
    form->show_new_connect_selection(0);
    EXPECT_EQ(Editor().HelpContextId, 360);
}

TEST_F(EditorFixture, GoToCellScrollsAndSelects) {
    EXPECT_FALSE(form->GoToCell(2999));
    EXPECT_FALSE(form->GoToCell(-1));
    EXPECT_TRUE(form->GoToCell(5));
    EXPECT_EQ(Editor().SelectedCellKind, kKindConnection);
    EXPECT_EQ(Editor().SelectedCellIndex, 1);
    EXPECT_EQ(form->VScroll1()->value(), 0);
    EXPECT_TRUE(form->GoToCell(1200));
    EXPECT_EQ(Editor().FirstVisibleLine, 100);
    EXPECT_EQ(Editor().SelectedCellKind, kKindContact);
    EXPECT_EQ(Editor().SelectedCellIndex, 0);
    EXPECT_EQ(Editor().SavedSelKind, 1);
    EXPECT_TRUE(form->GoToCell(60));
    EXPECT_EQ(Editor().FirstVisibleLine, 0);
    EXPECT_EQ(Editor().SelectedCellIndex, 15);
    EXPECT_TRUE(form->GoToCell(2998));
    EXPECT_EQ(Editor().FirstVisibleLine, 240);
    EXPECT_EQ(Editor().SelectedCellKind, kKindCoil);
    EXPECT_EQ(Editor().SelectedCellIndex, 9);
}

TEST_F(EditorFixture, RememberFindsTheHighlightedLineFirst) {
    form->SelectCell(kKindCoil, 5);
    form->SelectRung(3);
    form->RememberSelectedCell();
    EXPECT_EQ(Editor().SavedSelKind, 1);
    EXPECT_EQ(Editor().SavedSelIndex, 9);
    // Without anything in the selection colour the memory stays.
    form->SelectRung(-1);
    form->DeselectPresentCell();
    form->RememberSelectedCell();
    EXPECT_EQ(Editor().SavedSelIndex, 9);
    form->RestoreSelectedCell();
    EXPECT_EQ(Editor().SelectedCellKind, kKindContact);
    EXPECT_EQ(Editor().SelectedCellIndex, 9);
}

TEST_F(EditorFixture, ScrollingMovesTheSelectionWithItsCell) {
    form->show_new_contact_selection(1);
    form->VScroll1()->setValue(5);  // line 0 leaves the view
    EXPECT_EQ(form->Pict_contact(1)->backColor(), kContactBackColor);
    EXPECT_EQ(Editor().SelectedCellPos, 3);  // the state stays
    EXPECT_TRUE(form->IgnoreNextCellClick());
    form->tmrScroller_Timer();
    EXPECT_FALSE(form->IgnoreNextCellClick());
    form->VScroll1()->setValue(0);
    EXPECT_EQ(form->Pict_contact(1)->backColor(), kSelectionColor);
    EXPECT_EQ(form->Command2(0)->text(), "01");
    form->VScroll1()->setValue(240);
    EXPECT_EQ(form->Command2(0)->text(), "241");
    EXPECT_EQ(form->Command2(9)->text(), "250");
}

TEST_F(EditorFixture, NavigationKeysOnTheSurfaces) {
    form->show_new_contact_selection(28);
    form->Pict_contact(28)->setFocus();
    Key(form->Pict_contact(28), Qt::Key_Down);  // scrolls one line, the cell moves up a row
    EXPECT_EQ(form->VScroll1()->value(), 1);
    EXPECT_EQ(Editor().SelectedCellIndex, 25);
    EXPECT_EQ(Editor().SelectedCellPos, 9 * 12 + 3);
    Key(form->Pict_contact(28), Qt::Key_Left);
    Key(form->Pict_contact(28), Qt::Key_Left);
    EXPECT_EQ(Editor().SelectedCellIndex, 23);
    form->show_new_contact_selection(0);
    Key(form->Pict_contact(28), Qt::Key_Left);  // scroll up, third contact of the top row
    EXPECT_EQ(form->VScroll1()->value(), 0);
    EXPECT_EQ(Editor().SelectedCellIndex, 2);
    EXPECT_EQ(Editor().SelectedCellPos, 6);
    Key(form->Pict_contact(28), Qt::Key_PageDown);
    EXPECT_EQ(form->VScroll1()->value(), 10);
    Key(form->Pict_contact(28), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->VScroll1()->value(), 240);
    Key(form->Pict_contact(28), Qt::Key_Home);
    EXPECT_EQ(form->VScroll1()->value(), 240);
}

TEST_F(EditorFixture, EditKeysOfASurfaceEditTheProgram) {
    std::vector<int> timerDialogs;
    PropertyDialogs().Timer = [&](bool modal) { timerDialogs.push_back(modal ? 1 : 0); };
    ClearUndoHistory();
    const auto line2 = std::vector<int16_t>(&Program().Cell(2, 0), &Program().Cell(2, 0) + kCellsPerLine);
    auto line = [](int l) { return std::vector<int16_t>(&Program().Cell(l, 0), &Program().Cell(l, 0) + kCellsPerLine); };
    // F4 on contact 1 of line 2 (T1): the timer's properties, modal.
    form->show_new_contact_selection(3);
    Key(form->Pict_contact(3), Qt::Key_F4);
    EXPECT_EQ(timerDialogs, std::vector<int>{1});
    EXPECT_EQ(BlockDialogs().CurTimerNo, 0);
    // Shift+Delete deletes the line: line 3 moves up.
    Key(form->Pict_contact(3), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(line(1), line2);
    EXPECT_TRUE(UndoManager().CanUndoMore());
    // Shift+Insert inserts an empty line above.
    Key(form->Pict_contact(3), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(line(1), std::vector<int16_t>(kCellsPerLine, kEmptyCell));
    EXPECT_EQ(line(2), line2);
    // Ctrl+Shift+Delete deletes the element of the selected cell.
    form->show_new_contact_selection(0);
    ASSERT_EQ(Program().Cell(0, 0), 'I');
    Key(form->Pict_contact(0), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_NE(Program().Cell(0, 0), 'I');
    // A connection takes neither Shift+Insert nor F4.
    const auto cells = Program().Ladder.LadderCells;
    form->show_new_connect_selection(3);
    Key(form->Pict_connect(3), Qt::Key_Insert, Qt::ShiftModifier);
    Key(form->Pict_connect(3), Qt::Key_F4);
    EXPECT_EQ(Program().Ladder.LadderCells, cells);
    EXPECT_EQ(timerDialogs.size(), 1u);
}

TEST_F(EditorFixture, DeleteOnAConnectionRemovesTheLink) {
    form->show_new_connect_selection(0);
    int checks = 0;
    Hooks().RunProgramChecks = [&] { ++checks; };
    Simulation().RunMode = true;
    ClearUndoHistory();
    Key(form->Pict_connect(0), Qt::Key_Delete);
    EXPECT_EQ(Program().Cell(0, 2), 128 | 1 | 4);
    EXPECT_FALSE(UndoManager().CanUndoMore());
    Simulation().RunMode = false;
    Key(form->Pict_connect(0), Qt::Key_Delete);
    EXPECT_EQ(Program().Cell(0, 2), kEmptyCell);
    EXPECT_TRUE(UndoManager().CanUndoMore()) << "the delete is a step to undo";
    EXPECT_TRUE(Program().ProgramModified);
    EXPECT_EQ(checks, 1);
    // With a contact selected, Delete on the focused connection does nothing.
    Program().Cell(0, 5) = 128 | 1 | 4;
    form->show_new_contact_selection(1);
    Key(form->Pict_connect(1), Qt::Key_Delete);
    EXPECT_EQ(Program().Cell(0, 5), 128 | 1 | 4);
    // A vertical link is removed with its other half.
    Program().Cell(0, 8) = 128 | kLinkDown;
    Program().Cell(1, 8) = 128 | kLinkUp | kLinkRight;
    form->show_new_connect_selection(2);
    Key(form->Pict_connect(2), Qt::Key_Delete);
    EXPECT_EQ(Program().Cell(0, 8), kEmptyCell);
    EXPECT_EQ(Program().Cell(1, 8), 128 | kLinkRight);
}

TEST_F(EditorFixture, WindowKeysWaitWhileACommentIsEdited) {
    form->show_new_contact_selection(3);
    form->Text1(0)->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->Text1(0));
    Key(form->Text1(0), Qt::Key_Down);
    EXPECT_EQ(Editor().SelectedCellIndex, 3);
    EXPECT_EQ(Program().LineComments[0], "Motor start");  // filling the box stored nothing new
}

TEST_F(EditorFixture, PageKeysOnALineButtonActOnce) {
    form->Command2(2)->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->Command2(2));
    Key(form->Command2(2), Qt::Key_PageDown);
    EXPECT_EQ(form->VScroll1()->value(), 10);
}

TEST_F(EditorFixture, WheelMovesOneLinePerMessage) {
    form->MouseWheel(-240);
    EXPECT_EQ(form->VScroll1()->value(), 1);
    form->MouseWheel(120);
    form->MouseWheel(120);
    EXPECT_EQ(form->VScroll1()->value(), 0);
}

TEST_F(EditorFixture, NestedRefreshIsServedOnceAfterTheOuterOne) {
    int checks = 0;
    Hooks().RunProgramChecks = [&] {
        ++checks;
        form->RefreshLadderView(-1);  // a refresh asked for while one runs
    };
    form->RefreshLadderView(-1);
    EXPECT_EQ(checks, 2);
    // A queued call that arrives while the refresh lets events run.
    checks = 0;
    Hooks().RunProgramChecks = [&] { ++checks; };
    QMetaObject::invokeMethod(form.get(), [&] { form->RefreshLadderView(-1); }, Qt::QueuedConnection);
    form->RefreshLadderView(0);
    EXPECT_EQ(checks, 1);
}

TEST_F(EditorFixture, LineNumberButtonSelectsAndHighlightsItsLine) {
    form->show_new_coil_selection(2);
    form->Command2_MouseUp(4, Qt::RightButton, 0);  // not pressed: no selection change
    EXPECT_EQ(Editor().SelectedCellKind, kKindCoil);
    EXPECT_EQ(form->HighlightedRow(), -1);
    Click(form->Command2(4), Qt::LeftButton);
    EXPECT_TRUE(form->Command2(4)->isChecked());
    EXPECT_EQ(Editor().SelectedCellKind, kKindContact);
    EXPECT_EQ(Editor().SelectedCellIndex, 12);
    EXPECT_EQ(form->HighlightedRow(), 4);
    EXPECT_EQ(form->Pict_coil(4)->backColor(), kSelectionColor);
    form->VScroll1()->setValue(3);  // a scroll releases the line
    EXPECT_EQ(form->HighlightedRow(), -1);
    EXPECT_FALSE(form->Command2(4)->isChecked());
}

TEST_F(EditorFixture, ResizeClampsAndShowsTheHorizontalBar) {
    form->resize(20, 2000);
    EXPECT_EQ(form->width(), 32);
    EXPECT_EQ(form->height(), 661);
    form->resize(908, 500);  // 200 twips narrower than the grid host would be 908 px
    EXPECT_TRUE(form->HScroll1()->isVisible());
    EXPECT_EQ(form->HScroll1()->maximum(), 1);
    form->HScroll1()->setValue(1);
    EXPECT_EQ(form->picHScroll()->x(), 31 - 97);
    form->HScroll1()->setValue(0);
    EXPECT_EQ(form->picHScroll()->x(), 30);  // where the load placed it, beside the line numbers
    form->resize(1000, 500);
    EXPECT_FALSE(form->HScroll1()->isVisible());
}

TEST_F(EditorFixture, ActivationSetsTheClickGuard) {
    form->Form_Activate();
    EXPECT_FALSE(form->IgnoreNextCellClick());
    form->SelectCell(kKindContact, 0);
    form->Form_Deactivate();
    form->Form_Activate();
    EXPECT_TRUE(form->ConsumeGuardedClick());
    EXPECT_FALSE(form->ConsumeGuardedClick());
}

TEST_F(EditorFixture, FittedCellsScaleTheirSymbolsAndOverlays) {
    // A window fitted to a smaller screen: the cells shrink, the symbols are
    // drawn for the new surface and the label box shrinks with the cell.
    CellSurface* cell = form->Pict_contact(0);
    const double labelWidth = cell->labelSize().width();
    cell->resize(cell->width() * 3 / 4, cell->height());
    Editor().ViewMode = SymbolStyle::Device;
    form->RefreshLadderView(0);
    EXPECT_EQ(cell->innerWidth(), 97 * 3 / 4 - 4);
    EXPECT_NEAR(cell->labelSize().width(), labelWidth * (97 * 3 / 4) / 97.0, 1e-9);
    EXPECT_DOUBLE_EQ(cell->labelRect().left(), (cell->innerWidth() - cell->labelSize().width()) / 2);
}

TEST_F(EditorFixture, BlinkTimerGivesTheGridItsClicksBack) {
    // Which widget a click at the centre of contact 4 reaches.
    CellSurface* cell = form->Pict_contact(4);
    auto underMouse = [&] { return form->childAt(cell->mapTo(form.get(), cell->rect().center())); };
    ASSERT_EQ(underMouse(), cell);
    form->StartBlinkAfterOpen();
    EXPECT_NE(underMouse(), cell);
    EXPECT_TRUE(form->Picture4()->isEnabled());  // the keys still reach the selection
    EXPECT_TRUE(form->BlinkTimer()->isActive());
    form->BlinkTimer_Timer();
    EXPECT_EQ(underMouse(), cell);
    EXPECT_FALSE(form->BlinkTimer()->isActive());
}

}  // namespace
}  // namespace taleron

namespace taleron {
namespace {

// Pixels of the ladder line colour (blue on screen) among the letters of the
// comment caption at the bottom of a cell, as the window shows the cell.
int LinePixelsUnderCaptionText(CellSurface* cell) {
    const QImage shot = cell->grab().toImage();
    QPoint corner(-1, -1);
    for (int y = 0; y < shot.height() && corner.x() < 0; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (cell->hitPart({x, y}) == CellSurface::Part::Caption) {
                corner = {x, y};
                break;
            }
    if (corner.x() < 0) return -1;
    // The letters: the dark pixels of the caption's line (the symbols are
    // bright blue), and a pixel around them.
    const QFontMetrics fm(cell->font());
    const QRect line = QRect(corner, QSize(fm.horizontalAdvance(cell->caption()), fm.height())) & shot.rect();
    QRect letters;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.value() < 120) letters |= QRect(x, y, 1, 1);
        }
    if (letters.isEmpty()) return -1;
    letters = letters.adjusted(-1, -1, 1, 1) & shot.rect();
    int count = 0;
    for (int y = letters.top(); y <= letters.bottom(); ++y)
        for (int x = letters.left(); x <= letters.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60) ++count;
        }
    return count;
}

TEST_F(EditorFixture, CommentsStayReadableUnderThePlcAndElectricalSymbols) {
    // Comments long enough to run under the symbols, on a 1024-pixel-high
    // screen, where the symbols are a third larger than at the design size.
    Program().Comments.BaseInputComments[0] = "Start conveyor motor";
    Program().Comments.BaseInputComments[1] = "Emergency stop button";
    Program().Comments.BaseOutputComments[0] = "Conveyor motor contactor";
    Editor().CellScale = 1024.0 / 768.0;
    for (SymbolStyle style : {SymbolStyle::Plc, SymbolStyle::Electrical}) {
        Editor().ViewMode = style;
        form->RefreshLadderView(0);
        QApplication::processEvents();
        for (CellSurface* cell : {form->Pict_contact(0), form->Pict_contact(1), form->Pict_coil(0)}) {
            ASSERT_FALSE(cell->caption().isEmpty());
            EXPECT_EQ(LinePixelsUnderCaptionText(cell), 0) << cell->caption().toStdString();
            // The symbol itself is still there above the comment.
            const QImage symbol = cell->image();
            int line = 0;
            for (int x = 0; x < symbol.width(); ++x)
                for (int y = 0; y < symbol.height() / 2; ++y) line += symbol.pixel(x, y) == qRgb(0, 0, 255);
            EXPECT_GT(line, 20) << cell->caption().toStdString();
        }
    }
    const char* dir = std::getenv("TALERON_SHOT_DIR");
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        form->ShowHeaderTexts();
        for (SymbolStyle style : {SymbolStyle::Plc, SymbolStyle::Electrical}) {
            Editor().ViewMode = style;
            form->RefreshLadderView(0);
            QApplication::processEvents();
            if (dir)
                form->grab().save(QDir(dir).filePath(
                    QString("editor-comments-%1-%2.png").arg(style == SymbolStyle::Plc ? "plc" : "electrical").arg(offset)));
        }
    }
    Language().LanguageOffset = 0;
}

}  // namespace
}  // namespace taleron
