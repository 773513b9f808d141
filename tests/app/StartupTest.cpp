// The application as start-up builds it: every hook registered once, the
// file commands, the layout of the docked windows, the editor's activation
// and the close during a simulation, driven with keys and clicks.
#include "app/ApplicationFixture.h"
#include "base/AppPaths.h"

#include <QCheckBox>
#include <QClipboard>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "base/FileIo.h"
#include "base/Hook.h"
#include "document/ProgramFile.h"
#include "document/ProgramLock.h"
#include "editor/ui/ClipboardCommands.h"
#include "editor/ui/EditCommands.h"
#include "frame/ModelDialog.h"
#include "support/ChildProcess.h"

#include <QTimer>

namespace taleron {
namespace {

using testing::ApplicationTest;
using testing::Click;
using testing::Key;

TEST_F(ApplicationTest, StartUpRegistersEveryHookOnce) {
    Start();
    EXPECT_EQ(HookProblems(Main()), std::vector<std::string>{});
}

// A program file named on the command line that cannot be read is named in
// the message, on a line of its own, and the program starts untitled.
TEST_F(ApplicationTest, StartUpWithAFileThatCannotBeReadGoesOnUntitled) {
    const std::string missing = JoinPath(DataFolder(), "missing.q53");
    Start(missing);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Unable to open file.\r\n" + missing});
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(Main().windowTitle().toStdString(), "Taleron      ( Untitled.q53 )  (  )");
    EXPECT_EQ(Program().ProgramPath, "");
}

// Under a file-size limit (ulimit -f) smaller than the program, Ctrl+S in the
// started application fails with "File too large" and tells it; the program
// goes on, still modified, and its file stays as it was. (In a child process,
// where the limit is set.)
TEST_F(ApplicationTest, StartUpKeepsAFileSizeLimitFromEndingTheProgram) {
    const std::string path = JoinPath(DataFolder(), "limited.q53");
    ASSERT_TRUE(SaveProgramFile(ProgramModel{}, path));
    std::string before, after, error;
    ASSERT_TRUE(ReadWholeFile(path, before, error)) << error;
    Start(path);
    Grid().BlinkTimer_Timer();  // 750 ms later the grid takes clicks
    Click(Grid().Pict_contact(1));  // a wire: the program is modified
    ASSERT_TRUE(Program().ProgramModified);
    messages.shown.clear();
    const auto result = testing::RunInChild([&] {
        testing::LimitFileSizeTo(4096);
        Key(Qt::Key_S, Qt::ControlModifier);
        std::string told = Program().ProgramModified ? "modified" : "saved";
        for (const std::string& text : messages.Texts()) told += ": " + text;
        return told;
    });
    ASSERT_TRUE(result) << "the save ended the program";
    EXPECT_EQ(*result, "modified: Cannot write " + path + ": File too large");
    ASSERT_TRUE(ReadWholeFile(path, after, error)) << error;
    EXPECT_EQ(after, before);
}

// The selection and the keyboard focus rest on contact 1 of line 1.
void ExpectFirstContactSelected(Form1& grid) {
    EXPECT_EQ(grid.VScroll1()->value(), 0);
    EXPECT_EQ(grid.Pict_contact(0)->backColor(), kSelectionColor);
    for (int c = 1; c < 30; ++c) EXPECT_NE(grid.Pict_contact(c)->backColor(), kSelectionColor) << c;
    EXPECT_EQ(QApplication::focusWidget(), grid.Pict_contact(0));
    EXPECT_EQ(Editor().SelectedCellPos, 0);
}

// Contact 2 of line 12 selected with the keys: down to the bottom row, two
// lines scrolled (the selection keeps its cell), two rows down, one right.
void SelectLine12Contact2() {
    for (int i = 0; i < 13; ++i) testing::Key(Qt::Key_Down);
    testing::Key(Qt::Key_Right);
    ASSERT_EQ(Editor().SelectedCellPos, 11 * 12 + 3);
}

TEST_F(ApplicationTest, NewAndOpenSelectTheFirstContactOfLineOne) {
    // A program with K3 as contact 2 of line 12.
    ProgramModel file;
    file.Cell(11, 3) = 'K';
    file.Cell(11, 4) = 212;
    file.Cell(11, 9) = kCoilNormal;
    file.Cell(11, 10) = 'Q';
    file.Cell(11, 11) = 210;
    const std::string path = JoinPath(DataFolder(), "line12.q53");
    ASSERT_TRUE(SaveProgramFile(file, path));
    Start();

    SelectLine12Contact2();
    dialogs.answers = {path};
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Program().ProgramPath, path);
    ExpectFirstContactSelected(Grid());
    // For 750 ms the grid takes no click: a click on contact 1 of line 2 selects nothing.
    ASSERT_TRUE(Grid().BlinkTimer()->isActive());
    EXPECT_EQ(Grid().BlinkTimer()->interval(), 750);
    Click(Grid().Pict_contact(3));
    EXPECT_NE(Grid().Pict_contact(3)->backColor(), kSelectionColor);
    Grid().BlinkTimer_Timer();  // 750 ms later
    EXPECT_FALSE(Grid().BlinkTimer()->isActive());

    // Delete acts on the selected cell of the new program, not on line 12.
    Key(Qt::Key_Delete);
    Key(Qt::Key_S, Qt::ControlModifier);
    ProgramModel saved;
    ASSERT_TRUE(LoadProgramFile(saved, path));
    EXPECT_EQ(saved.Cell(11, 3), 'K');
    EXPECT_EQ(saved.Cell(11, 4), 212);

    // Now the grid takes clicks again.
    Click(Grid().Pict_contact(3));
    EXPECT_EQ(Grid().Pict_contact(3)->backColor(), kSelectionColor);

    SelectLine12Contact2();
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Program().ProgramPath, "");
    ExpectFirstContactSelected(Grid());
}

// The toolbox stands where start-up put it, with its rows, module pictures
// and comment boxes inside the main window.
void ExpectToolboxInPlace(frmMain& main, Form2& toolbox, const QRect& placed, const char* after) {
    EXPECT_TRUE(toolbox.isVisible()) << after;
    EXPECT_EQ(toolbox.geometry(), placed) << after;
    const QRect client = main.Frame()->rect();
    const QWidget* parts[] = {toolbox.Picture5[0], toolbox.lblElement[0], toolbox.Text1[7], toolbox.Command1};
    for (const QWidget* part : parts) {
        EXPECT_TRUE(part->isVisible()) << after;
        const QRect at(part->mapTo(main.Frame(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(client.contains(at)) << after << ": " << part->objectName().toStdString();
    }
}

TEST_F(ApplicationTest, ToolboxKeepsItsRowsAfterNewOpenSimulationsAndTheViewMenu) {
    const std::string path = JoinPath(DataFolder(), "toolbox.q53");
    ASSERT_TRUE(SaveProgramFile(ProgramModel(), path));
    Start();
    // Editor and toolbox share the width of the main window without overlapping.
    const QRect placed = Toolbox().geometry();
    EXPECT_EQ(Grid().geometry().right() + 1, placed.left());
    EXPECT_EQ(placed.right() + 1, Main().Frame()->width());
    ExpectToolboxInPlace(Main(), Toolbox(), placed, "start-up");

    Key(Qt::Key_N, Qt::ControlModifier);
    ExpectToolboxInPlace(Main(), Toolbox(), placed, "New");
    dialogs.answers = {path};
    Key(Qt::Key_O, Qt::ControlModifier);
    Grid().BlinkTimer_Timer();
    ExpectToolboxInPlace(Main(), Toolbox(), placed, "Open");

    // A simulation that runs and is stopped, and one refused for an error.
    QTimer::singleShot(0, &Main(), [this] { Main().Item("mnuSimulationEnd")->trigger(); });
    Key(Qt::Key_F5);
    ASSERT_FALSE(Simulation().RunMode);
    ExpectToolboxInPlace(Main(), Toolbox(), placed, "simulation");
    Program().Cell(5, 9) = kCoilNormal;
    Program().Cell(5, 10) = 'Q';
    Program().Cell(5, 11) = 212;
    Key(Qt::Key_F5);
    ASSERT_FALSE(messages.shown.empty());
    ExpectToolboxInPlace(Main(), Toolbox(), placed, "refused simulation");

    Main().Item("mnuViewFuncSelector")->trigger();
    EXPECT_FALSE(Toolbox().isVisible());
    Main().Item("mnuViewFuncSelector")->trigger();
    ExpectToolboxInPlace(Main(), Toolbox(), placed, "View > Function Toolbox");
}

// Cut, Copy, Paste, Undo and Redo in the Edit menu and on the toolbar.
std::vector<bool> EditCommandsEnabled(frmMain& main) {
    std::vector<bool> on;
    for (const char* item : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditUndo", "mnuEditRedo"})
        on.push_back(main.Item(item)->isEnabled());
    for (const char* button : {"Cut", "Copy", "Paste", "Undo", "Redo"}) on.push_back(main.Button(button)->isEnabled());
    return on;
}

TEST_F(ApplicationTest, EditCommandsFollowTheEditorsActivation) {
    Start();
    Program().Cell(2, 0) = 'I';  // I2 as contact 1 of line 3
    Program().Cell(2, 1) = 211;
    Grid().RefreshLadderView(-1);
    // Two wires drawn with clicks, one of them undone: Undo and Redo both have a step.
    Click(Grid().Pict_contact(1));
    Click(Grid().Pict_contact(2));
    Key(Qt::Key_Z, Qt::ControlModifier);
    Click(Grid().Pict_contact(0));
    const std::vector<bool> allOn(10, true), allOff(10, false);
    ASSERT_EQ(EditCommandsEnabled(Main()), allOn);

    // Another window becomes active: the toolbox, the Find dialog.
    Click(Toolbox().Text1[0]);
    EXPECT_EQ(EditCommandsEnabled(Main()), allOff);
    // The click that brings the editor back does not act on the cell label it hits.
    CellSurface* i2 = Grid().Pict_contact(6);
    const QPoint label = i2->labelRect().center().toPoint() + QPoint(2, 2);
    Click(i2, label);
    EXPECT_NE(i2->backColor(), kSelectionColor);
    EXPECT_TRUE(Main().Item("mnuEditUndo")->isEnabled());
    EXPECT_TRUE(Main().Item("mnuEditRedo")->isEnabled());
    Click(i2, label);
    EXPECT_EQ(i2->backColor(), kSelectionColor);
    EXPECT_EQ(EditCommandsEnabled(Main()), allOn);

    Key(Qt::Key_F, Qt::ControlModifier);
    QWidget* find = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("taleron::frmFind") && w->isVisible()) find = w;
    ASSERT_TRUE(find);
    QApplication::setActiveWindow(find);  // as the window manager activates a new window
    EXPECT_EQ(EditCommandsEnabled(Main()), allOff);
    find->close();
    QApplication::setActiveWindow(&Main());
    QApplication::processEvents();
    EXPECT_TRUE(Main().Item("mnuEditUndo")->isEnabled());

    // A row of the toolbox, then a cell: the element is placed by that click.
    Click(Toolbox().lblElement[2]);  // I3
    Click(Grid().Pict_contact(9));   // contact 1 of line 4
    EXPECT_EQ(Program().Cell(3, 0), 'I');
    EXPECT_EQ(Program().Cell(3, 1), 212);
}

// Clipboard texts that paste nothing, on a cell and on a line: the undo step
// is recorded before the text is looked at, so the program is modified and
// Undo has a step to offer, as after any paste; the line form without a
// selected line records nothing.
TEST_F(ApplicationTest, APasteThatWritesNothingStillRecordsItsUndoStep) {
    Start();
    PasteSettleDelayMs() = 0;
    struct Case { const char* text; bool lineForm; int line; bool failureShown; bool recorded; };
    const Case cases[] = {
        {"plain words", false, -1, false, true},
        {"plain words", true, 4, false, true},
        {" ZorbelCutCopyPaste: Line: Number of Elements: 1, c1+0: 999", true, 4, true, true},
        {" ZorbelCutCopyPaste: Line: Number of Elements: 1, c1+0: 0", true, -1, false, false},
    };
    for (const auto& c : cases) {
        messages.answers = {MsgResult::No};  // New: do not save the changes
        Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_FALSE(Program().ProgramModified);
        Click(Grid().Pict_contact(0));
        if (c.line >= 0) Click(Grid().Command2(c.line));
        else if (c.lineForm) Grid().Command2_MouseUp(0, Qt::RightButton, 0);  // the line menu, no line pressed
        ASSERT_EQ(LineMenuShown(), c.lineForm) << c.text;
        messages.shown.clear();
        QApplication::clipboard()->setText(c.text);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Program().Cell(std::max(c.line, 0), 0), kEmptyCell) << c.text;
        EXPECT_EQ(!messages.shown.empty(), c.failureShown) << c.text;
        EXPECT_EQ(Program().ProgramModified, c.recorded) << c.text;
        EXPECT_EQ(Main().Item("mnuEditUndo")->isEnabled(), c.recorded) << c.text;
        EXPECT_EQ(Main().Button("Undo")->isEnabled(), c.recorded) << c.text;
    }
    PasteSettleDelayMs() = 500;
}

// Ctrl+Q pressed while a PC simulation runs, answered from the script; the
// run was started with F5 and has ended when this returns.
void CloseDuringASimulation(frmMain& main) {
    QTimer::singleShot(0, &main, [] { testing::Key(Qt::Key_Q, Qt::ControlModifier); });
    // Should the close not end the run, the run still ends.
    QTimer::singleShot(50, &main, [&main] { main.mnuSimulationEnd_Click(); });
    testing::Key(Qt::Key_F5);
    QApplication::processEvents();
    ASSERT_FALSE(Simulation().RunMode);
}

// A program that runs: I1 drives Q1.
ProgramModel RunnableProgram() {
    ProgramModel p;
    const int16_t line[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
    for (int i = 0; i < 12; ++i) p.Cell(0, i) = line[i];
    return p;
}

bool LockedByUs(const std::string& path) { return HoldsProgramLock(path) && std::ifstream(path + ".temp").good(); }

TEST_F(ApplicationTest, ClosingDuringASimulationEndsTheProgram) {
    const std::string path = JoinPath(DataFolder(), "running.q53");
    ASSERT_TRUE(SaveProgramFile(RunnableProgram(), path));
    std::remove(AutosaveFilePath().c_str());
    Start(path);
    ASSERT_TRUE(LockedByUs(path));
    messages.answers = {MsgResult::Yes};  // end the simulation before exit
    CloseDuringASimulation(Main());
    EXPECT_FALSE(Main().isVisible());
    EXPECT_FALSE(LockedByUs(path));
    EXPECT_TRUE(std::ifstream(AutosaveFilePath()).good());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Do you want to end simulation before exit? ");
}

TEST_F(ApplicationTest, ClosingDuringASimulationKeepsAskingWhileTheSaveIsCancelled) {
    const std::string path = JoinPath(DataFolder(), "edited.q53");
    ASSERT_TRUE(SaveProgramFile(RunnableProgram(), path));
    Start(path);
    Program().ProgramModified = true;
    messages.answers = {MsgResult::Yes, MsgResult::Cancel};  // end the simulation; Cancel the save question
    CloseDuringASimulation(Main());
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(LockedByUs(path));
    ASSERT_EQ(messages.shown.size(), 2u);
    // The next close asks again.
    messages.answers = {MsgResult::Cancel};
    QApplication::setActiveWindow(&Main());
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(LockedByUs(path));
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text, "Do you want to save the changes you made?");
}

TEST_F(ApplicationTest, ModelDialogCloseBoxChangesNothing) {
    Start();
    ASSERT_EQ(Program().ModelIndex, 1);
    bool seen = false;
    QTimer::singleShot(0, &Main(), [&seen] {
        auto* dialog = qobject_cast<config_form*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        dialog->gd1->setCurrentCell(1, 1);  // another model
        dialog->Check1[0]->setChecked(true);
        dialog->close();  // the close box
    });
    Main().Item("mnuConfigModel")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Program().ModelIndex, 1);
    EXPECT_EQ(Program().ExtModulePresent, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_FALSE(Program().ProgramModified);
    EXPECT_FALSE(Toolbox().Picture5[1]->isVisible());
}

// Every cell of the ten lines lies in the editor's view: not under the error
// list, the horizontal scroll bar or the toolbox, not beyond the main window.
void ExpectTenLinesShown(frmMain& main, Form1& grid, error_form& errors, const char* after) {
    QWidget* client = main.Frame();
    const QRect editor = grid.geometry();
    QRect view = editor.intersected(client->rect());
    if (grid.HScroll1()->isVisible()) view.setBottom(editor.top() + grid.HScroll1()->y() - 1);
    ASSERT_TRUE(errors.isVisible()) << after;
    EXPECT_GE(errors.y(), editor.bottom() + 1) << after;
    for (int r = 0; r < 10; ++r) {
        for (QWidget* cell : {static_cast<QWidget*>(grid.Pict_contact(3 * r)), static_cast<QWidget*>(grid.Pict_coil(r)),
                              static_cast<QWidget*>(grid.Command2(r))}) {
            const QRect at(cell->mapTo(client, QPoint(0, 0)), cell->size());
            // Whole rows down, and every column seen (the line-number strip
            // starts two pixels left of the editor's edge, as designed).
            EXPECT_TRUE(at.top() >= view.top() && at.bottom() <= view.bottom() && view.contains(at.center()))
                << after << ": row " << r << " at " << at.y() << ".." << at.bottom() << ", view to " << view.bottom();
        }
    }
}

TEST_F(ApplicationTest, TheTenLinesShowAboveTheErrorListOnAn800By600Screen) {
    Start();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().height(), 600);
    ExpectTenLinesShown(Main(), Grid(), Errors(), "start-up");
    // The cells shrank with the screen: ten lines fit where 7.5 lines of the
    // designed size would.
    EXPECT_LT(Grid().Pict_contact(0)->height(), 735 / 15);
    // The keys reach line 10 where it shows.
    for (int i = 0; i < 9; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(Grid().Pict_contact(27)->backColor(), kSelectionColor);
    Key(Qt::Key_N, Qt::ControlModifier);
    ExpectTenLinesShown(Main(), Grid(), Errors(), "New");
}

// Whatever the screen, the maximised window docks its children whole: the
// editor reaches the toolbox, its scroll bars run along its own edges, and
// the error list below it is as wide as it. (This test also runs on the
// screens listed in CMakeLists.txt.)
TEST_F(ApplicationTest, TheEditorFillsItsPlaceBesideTheToolboxOnThisScreen) {
    Start();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const std::string on = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    ASSERT_TRUE(Main().isMaximized());
    EXPECT_EQ(Grid().geometry().right() + 1, Toolbox().x()) << on;
    QScrollBar* down = Grid().VScroll1();
    EXPECT_TRUE(down->isVisible()) << on;
    EXPECT_EQ(down->geometry().right() + 1, Grid().width()) << on;
    if (Grid().HScroll1()->isVisible()) {
        EXPECT_EQ(Grid().HScroll1()->width(), Grid().width()) << on;
        EXPECT_EQ(down->geometry().bottom() + 1, Grid().HScroll1()->y()) << on;
    }
    EXPECT_EQ(Errors().geometry(), QRect(0, Grid().height(), Grid().width(), Errors().height())) << on;
    EXPECT_GT(Errors().height(), 0) << on;
    ExpectTenLinesShown(Main(), Grid(), Errors(), on.c_str());
    // The symbols are drawn to the cells' scale: the bars of a PLC contact,
    // 20 pixels tall in a cell of the designed 49, keep that share of the
    // cell whether the cells grew, shrank or kept their size.
    Program().Cell(0, 0) = 'I';
    Program().Cell(0, 1) = 210;
    Editor().ViewMode = SymbolStyle::Plc;
    Grid().RefreshLadderView(0);
    CellSurface* cell = Grid().Pict_contact(0);
    const QImage& drawn = cell->image();
    const QRgb line = ColorOf(kScreenLineColor).rgb();
    int top = drawn.height(), bottom = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) == line) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(bottom - top + 1, 20.0 * cell->height() / 49, 1.5) << on << ": cell " << cell->height() << " high";
}

TEST_F(ApplicationTest, UnmaximisedTheWindowKeepsAUsableSizeAndItsChildrenDocked) {
    Start();
    ASSERT_TRUE(Main().isMaximized());
    Main().showNormal();
    QApplication::processEvents();
    ASSERT_FALSE(Main().isMaximized());
    EXPECT_GE(Main().width(), 640);
    EXPECT_GE(Main().height(), 480);
    // Every child window lies inside the main window's client area, the
    // toolbox with its rows, the editor beside it and the error list below.
    const QRect client = Main().Frame()->rect();
    for (QWidget* child : {static_cast<QWidget*>(&Grid()), static_cast<QWidget*>(&Toolbox()),
                           static_cast<QWidget*>(&Errors())})
        EXPECT_TRUE(client.contains(child->geometry())) << child->metaObject()->className();
    ExpectToolboxInPlace(Main(), Toolbox(), Toolbox().geometry(), "un-maximised");
    EXPECT_EQ(Grid().geometry().right() + 1, Toolbox().x());
    EXPECT_EQ(Errors().y(), Grid().height());
    // Back to maximised: docked to the whole screen again.
    Main().showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(Toolbox().geometry().right() + 1, Main().Frame()->width());
}

TEST_F(ApplicationTest, DocumentResetsReachTheEditorUntilItCloses) {
    Start();
    Program().Cell(50, 0) = 'I';
    Program().Cell(50, 1) = 210;
    Grid().VScroll1()->setValue(50);
    Click(Grid().Command2(1));
    ASSERT_TRUE(Grid().Command2(1)->isChecked());
    ASSERT_TRUE(Grid().Pict_contact(0)->labelVisible());
    NewProgram(Program());
    EXPECT_EQ(Grid().VScroll1()->value(), 0);
    EXPECT_FALSE(Grid().Command2(1)->isChecked());
    EXPECT_FALSE(Grid().Pict_contact(0)->labelVisible());  // repainted from the empty grid
    app.reset();
    NewProgram(Program());  // the windows are gone: their hooks and the editor's view went with them
    const auto unset = UnsetHooks();
    EXPECT_NE(std::find(unset.begin(), unset.end(), "EditorView"), unset.end());
}

// The main window and the toolbox reach the editor's grid: View > symbol
// style repaints the cells in the chosen symbols, and the toolbox's Cancel
// Selection disarms its row and gives the editor its selection back without
// placing the element there.
TEST_F(ApplicationTest, TheViewMenuAndTheToolboxReachTheEditorsGrid) {
    Start();
    Program().Cell(0, 0) = 'I';
    Program().Cell(0, 1) = 210;
    Grid().RefreshLadderView(0);
    const QImage device = Grid().Pict_contact(0)->image();
    Main().Item("mnuViewEditModeMode1")->trigger();
    EXPECT_EQ(Editor().ViewMode, SymbolStyle::Plc);
    EXPECT_NE(Grid().Pict_contact(0)->image(), device);
    Main().Item("mnuViewEditModeMode0")->trigger();
    EXPECT_EQ(Grid().Pict_contact(0)->image(), device);

    Click(Grid().Pict_contact(4));  // contact 2 of line 2, empty
    ASSERT_EQ(Editor().SelectedCellPos, 12 + 3);
    const auto before = Program().Ladder.LadderCells;
    Click(Toolbox().lblElement[2]);  // I3 armed
    const auto rowColour = [this](int row) { return Toolbox().Picture2[row]->palette().color(QPalette::Window); };
    ASSERT_NE(rowColour(2), QColor(Qt::white));
    Click(Toolbox().Command1);
    EXPECT_EQ(rowColour(2), QColor(Qt::white));
    EXPECT_EQ(Grid().Pict_contact(4)->backColor(), kSelectionColor);
    EXPECT_EQ(QApplication::focusWidget(), Grid().Pict_contact(4));
    EXPECT_EQ(Program().Ladder.LadderCells, before);
}

TEST(Hooks, UnsetAndTwiceRegisteredHooksAreNamed) {
    struct Table {
        Hook<void()> First{"Table.First"};
        Hook<int(int)> Second{"Table.Second"};
        Hook<void()> Spare{"Table.Spare", HookUse::Optional};
    } table;
    auto contains = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(contains(UnsetHooks(), "Table.First"));
    EXPECT_FALSE(contains(UnsetHooks(), "Table.Spare"));
    // Called while unset, a hook does nothing and answers a value-initialised result.
    table.First();
    EXPECT_EQ(table.Second(1), 0);
    table.First = [] {};
    table.Second = [](int v) { return v + 1; };
    EXPECT_FALSE(contains(UnsetHooks(), "Table.First"));
    EXPECT_EQ(table.Second(1), 2);
    table.First = [] {};
    EXPECT_TRUE(contains(HooksRegisteredTwice(), "Table.First"));
    table = Table{};  // a fresh table counts from 0 again
    EXPECT_FALSE(contains(HooksRegisteredTwice(), "Table.First"));
    EXPECT_TRUE(contains(UnsetHooks(), "Table.Second"));

    // An interface set as one object: named while unset or set twice, and
    // until it is set the interface's own do-nothing operations answer.
    struct View {
        virtual ~View() = default;
        virtual int Lines() { return 0; }
    };
    struct TenLines : View {
        int Lines() override { return 10; }
    } ten;
    {
        InterfaceHook<View> view{"Table.View"};
        EXPECT_TRUE(contains(UnsetHooks(), "Table.View"));
        EXPECT_EQ(view.Get().Lines(), 0);
        view.Set(&ten);
        EXPECT_FALSE(contains(UnsetHooks(), "Table.View"));
        EXPECT_EQ(view.Get().Lines(), 10);
        view.Set(nullptr);  // the object went away: unset, but no second registration
        EXPECT_EQ(view.Get().Lines(), 0);
        EXPECT_FALSE(contains(HooksRegisteredTwice(), "Table.View"));
        view.Set(&ten);
        EXPECT_TRUE(contains(HooksRegisteredTwice(), "Table.View"));
        ClearAllHooks();
        EXPECT_TRUE(contains(UnsetHooks(), "Table.View"));
        EXPECT_FALSE(contains(HooksRegisteredTwice(), "Table.View"));
    }

    // The main window's commands: one for each item, set once.
    frmMain main;
    main.SetCommand("mnuFileNew", [] {});
    main.SetCommand("mnuFileNew", [] {});
    EXPECT_EQ(main.CommandsRegisteredTwice(), QStringList{"mnuFileNew"});
    EXPECT_TRUE(main.ItemsWithoutCommand().contains("mnuFileOpen"));
    EXPECT_FALSE(main.ItemsWithoutCommand().contains("mnuFileNew"));
    EXPECT_FALSE(main.ItemsWithoutCommand().contains("mnuFileExit"));  // the window's own
    EXPECT_FALSE(main.ItemsWithoutCommand().contains("mnuView"));      // a menu, no item
}

}  // namespace
}  // namespace taleron
