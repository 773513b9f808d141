// Drawing a program only with the toolbox and clicks on the editor grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "base/Language.h"
#include "editor/EditorState.h"
#include "editor/Selector.h"
#include "editor/UndoRedo.h"
#include "editor/ui/ClipboardCommands.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/EditorWiring.h"
#include "editor/ui/FooterPanel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/MainWindow.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"
#include "support/StartedApplication.h"

namespace taleron {
namespace {

struct DrawingFixture : ::testing::Test {
    testing::FakeMessages messages;
    std::unique_ptr<frmMain> main;
    Form1* editor = nullptr;
    Form2* toolbox = nullptr;

    void SetUp() override {
        Program() = ProgramModel();
        Editor() = EditorState{};
        Selector() = SelectorState{};
        Simulation().RunMode = false;
        main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        editor = new Form1();
        ConnectEditor(*main, *editor);
        main->AddChildWindow(editor);
        main->SetEditorWindow(editor);
        ConnectEditorMouse(*editor);
        toolbox = new Form2(main->Frame());
        ConnectToolbox(*main, *toolbox);
        main->show();
        editor->Form_Load();
        toolbox->show();
        toolbox->OpenToolBar();
        Editor().CellScale = 1.0;
        QApplication::processEvents();
    }
    void TearDown() override {
        main.reset();
        testing::ForgetWindowHooks();
        Program() = ProgramModel();
    }
    // Arms the toolbox with row k of a category and clicks a contact or coil.
    void PlaceContact(int category, int row, int contactIndex) {
        toolbox->SetSelectorCategory(category);
        toolbox->p3_common(row);
        ContactClick(*editor, contactIndex, 1);
    }
    void PlaceCoil(int category, int row, int coilIndex) {
        toolbox->SetSelectorCategory(category);
        toolbox->p3_common(row);
        CoilClick(*editor, coilIndex, 1);
    }
    std::vector<int> Line(int line) {
        const auto& c = Program().Ladder.LadderCells;
        return std::vector<int>(c.begin() + 12 * line, c.begin() + 12 * line + 12);
    }
};

TEST_F(DrawingFixture, AProgramDrawnByClicks) {
    // Line 1: I1, I2 and the coil Q1; line 2: I3 parallel to I1.
    PlaceContact(0, 0, 0);
    PlaceContact(0, 1, 1);
    PlaceCoil(3, 0, 0);
    PlaceContact(0, 2, 3);
    CellSurface* link = editor->Pict_connect(3);
    ConnectionMouseUp(*editor, 3, link->innerWidth() * 0.5f, link->innerHeight() * 0.25f);
    // Line 4: I4 triggers T1; line 5: T1 counts C1.
    PlaceContact(0, 3, 9);
    PlaceCoil(1, 0, 3);
    PlaceContact(1, 0, 12);
    PlaceCoil(2, 0, 4);

    EXPECT_EQ(Line(0), (std::vector<int>{73, 210, 141, 73, 211, 133, 133, 133, 133, 148, 81, 210}));
    EXPECT_EQ(Line(1), (std::vector<int>{73, 212, 131, 128, 128, 128, 128, 128, 128, 128, 128, 128}));
    EXPECT_EQ(Line(3), (std::vector<int>{73, 213, 133, 133, 133, 133, 133, 133, 133, 84, 84, 210}));
    EXPECT_EQ(Line(4), (std::vector<int>{84, 210, 133, 133, 133, 133, 133, 133, 133, 67, 67, 210}));
    EXPECT_EQ(Selector().SelectorRow, kNoSelectorRow);  // every placement disarms the tool
    EXPECT_TRUE(Program().ProgramModified);

    // The toolbox marks what is used.
    toolbox->SetSelectorCategory(0);
    EXPECT_FALSE(toolbox->CheckMark[0]->pixmap().isNull());
    EXPECT_TRUE(toolbox->CheckMark[5]->pixmap().isNull());

    // Without an armed tool a click only selects; a soft text message cannot be a contact.
    PlaceContact(9, 0, 6);
    EXPECT_EQ(Program().Cell(2, 0), kEmptyCell);
    ContactClick(*editor, 6, 1);
    EXPECT_EQ(Editor().SelectedCellPos, 24);

    // Undo takes the last placement back.
    UndoEdit();
    EXPECT_EQ(Line(4)[9], 67);  // the refused soft text recorded a step of its own
    UndoEdit();
    EXPECT_EQ(Line(4)[9], 128);

    if (const char* dir = std::getenv("TALERON_SHOT_DIR")) main->grab().save(QString(dir) + "/drawn.png");
}

TEST_F(DrawingFixture, ToolboxCommentsAndModel) {
    toolbox->SetSelectorCategory(2);
    toolbox->Text1[4]->setText("batch count");
    EXPECT_EQ(Program().Comments.CounterComments[4], "batch count");
    Program().ProgramModified = false;
    toolbox->SetSelectorCategory(2);  // a refill stores nothing and marks nothing
    EXPECT_FALSE(Program().ProgramModified);
    EXPECT_EQ(toolbox->Text1[4]->text(), "batch count");
    toolbox->Text1[5]->insert("a,b&c");  // a paste is refused as a whole
    EXPECT_EQ(Program().Comments.CounterComments[5], "");

    Program().ModelIndex = 2;
    toolbox->ApplyModelToSelector();
    EXPECT_FALSE(toolbox->Button("Analog Functions")->isEnabled());
    EXPECT_FALSE(toolbox->Button("Z Keys")->isEnabled());
    EXPECT_EQ(toolbox->HelpContext(), 30);
}

}  // namespace
}  // namespace taleron

namespace taleron {
namespace {

TEST_F(DrawingFixture, ElementMenuAndClipboard) {
    PasteSettleDelayMs() = 0;
    PlaceContact(0, 0, 0);      // I1 on line 1
    PlaceCoil(3, 1, 0);         // Q2 on line 1
    // The coil's menu turns it into a set coil.
    CoilClick(*editor, 0, 1);
    EXPECT_EQ(main->Item("mnuEditProperties2")->text(), "Bistable: &Set");
    main->Item("mnuEditProperties2")->trigger();
    EXPECT_EQ(Program().Cell(0, 9), kCoilSet);
    // The contact becomes normally closed.
    ContactClick(*editor, 0, 1);
    EXPECT_TRUE(main->Item("mnuEditProperties1")->isEnabled());
    main->Item("mnuEditProperties1")->trigger();
    EXPECT_EQ(Program().Cell(0, 0), 'I' + 26);
    EXPECT_EQ(main->Button("Copy")->toolTip(), "Copy");

    // Copy the contact and paste it into line 3.
    main->Item("mnuEditCopy")->trigger();
    ContactClick(*editor, 6, 1);
    main->Item("mnuEditPaste")->trigger();
    EXPECT_EQ(Program().Cell(2, 0), 'I' + 26);
    EXPECT_EQ(Program().Cell(2, 1), 210);

    // A line copied with the line-number button pastes onto another line.
    editor->Command2_MouseUp(0, Qt::LeftButton, 0);
    EXPECT_EQ(main->Item("mnuEditCopy")->text(), "&Copy Line");
    main->Item("mnuEditCopy")->trigger();
    editor->Command2_MouseUp(5, Qt::LeftButton, 0);
    main->Item("mnuEditPaste")->trigger();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Program().Cell(5, i), Program().Cell(0, i)) << i;

    // A hostile clipboard text changes nothing and says why.
    QApplication::clipboard()->setText(" ZorbelCutCopyPaste: Line: Number of Elements: 1, c1+0: 999");
    editor->Command2_MouseUp(7, Qt::LeftButton, 0);
    main->Item("mnuEditPaste")->trigger();
    EXPECT_EQ(Program().Cell(7, 0), kEmptyCell);
    ASSERT_FALSE(messages.shown.empty());
    PasteSettleDelayMs() = 500;
}

}  // namespace
}  // namespace taleron

namespace taleron {
namespace {

TEST_F(DrawingFixture, PrintFooterModeAndLineComments) {
    // Line comments keep letters, digits, blanks and points only.
    Program().ProgramModified = false;
    editor->Text1(0)->setFocus();
    QTest::keyClicks(editor->Text1(0), "Pump#, 1.");
    EXPECT_EQ(Program().LineComments[0], "Pump 1.");
    EXPECT_TRUE(Program().ProgramModified);
    editor->Text1(1)->insertPlainText("two\nlines");
    EXPECT_EQ(Program().LineComments[1], "two\r\nlines");

    const bool toolboxShown = toolbox->isVisible();
    main->Item("mnuEditPrintFooter")->trigger();
    auto* footer = editor->findChild<FooterPanel*>();
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(main->Item("mnuEditPrintFooter")->isChecked());
    EXPECT_FALSE(footer->isHidden());
    EXPECT_TRUE(main->Toolbar()->isHidden());
    EXPECT_FALSE(toolbox->isVisible());
    EXPECT_FALSE(main->Item("mnuFileNew")->isEnabled());
    EXPECT_TRUE(main->Item("mnuEditPrintFooter")->isEnabled());
    Program().ProgramModified = false;
    QTest::keyClicks(footer->Text2[0], "Pump, station");
    QTest::keyClicks(footer->Text2[4], "14.12.2026x");
    EXPECT_TRUE(Program().ProgramModified);
    EXPECT_EQ(footer->Text2[4]->text(), "14.12.2026");
    footer->Command4->click();
    EXPECT_FALSE(main->Item("mnuEditPrintFooter")->isChecked());
    EXPECT_EQ(Program().FooterInfo[0], "Pump, station");
    EXPECT_EQ(Program().FooterInfo[4], "14.12.2026");
    EXPECT_TRUE(footer->isHidden());
    EXPECT_FALSE(main->Toolbar()->isHidden());
    EXPECT_EQ(toolbox->isVisible(), toolboxShown);
    EXPECT_TRUE(main->Item("mnuFileNew")->isEnabled());
}

}  // namespace
}  // namespace taleron

namespace taleron {
namespace {

// Pictures of the element menu and of the footer mode (TALERON_SHOT_DIR).
TEST_F(DrawingFixture, PicturesOfTheElementMenuAndTheFooter) {
    const char* dir = std::getenv("TALERON_SHOT_DIR");
    PlaceContact(0, 0, 0);
    PlaceCoil(1, 2, 0);  // T3 coil
    for (int offset : {0, 900}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        CoilClick(*editor, 0, 1);
        QMenu* menu = main->EditMenu();
        EXPECT_EQ(main->Item("mnuEditProperties0")->text(), offset == 900 ? "Entrada de C&haveamento" : "Tri&gger Input");
        menu->popup(QPoint(200, 200));
        QApplication::processEvents();
        if (dir) menu->grab().save(QString(dir) + QString("/menu-timer-coil-%1.png").arg(offset));
        menu->hide();
    }
    Language().LanguageOffset = 0;
    main->Item("mnuEditPrintFooter")->trigger();
    QApplication::processEvents();
    if (dir) main->grab().save(QString(dir) + "/footer-mode.png");
    main->Item("mnuEditPrintFooter")->trigger();
}

}  // namespace
}  // namespace taleron
