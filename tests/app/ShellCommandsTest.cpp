// The shell as the user meets it in the first minutes: the application built
// as start-up builds it, and the commands acted on through its windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Application.h"
#include "app/EditorWiring.h"
#include "app/MainWindow.h"
#include "base/AppPaths.h"
#include "compiler/ProgramChecks.h"
#include "document/FileCommands.h"
#include "document/ProgramFile.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/CellSurface.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

class ShellCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Program() = ProgramModel();
        Simulation() = SimulationState();
        FileCommands().CommandLineFile.clear();
        FileCommands().OpenWithoutDialog = false;
        InitFileCommands();
        InitProgramChecks();
        main = std::make_unique<frmMain>();
        ConnectMainWindow(*main);
        main->resize(1300, 900);
        main->show();
        w = LoadChildWindows(*main);
        folder = JoinPath(DataFolder(), "shell-test");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        main.reset();
        Form1Links() = EditorLinks{};
        MouseLinks() = EditorMouseLinks{};
        Hooks() = DocumentHooks{};
        UndoHooks() = UndoRedoHooks{};
        EndUndoManager();
        ReleaseProgramFile(Program().ProgramPath);
        Program() = ProgramModel();
        std::filesystem::remove_all(folder);
    }

    // A program file holding I3 at the start of line 1.
    std::string WriteProgram(const char* name) {
        ProgramModel other;
        other.Cell(0, 0) = 'I';
        other.Cell(0, 1) = 212;
        const std::string path = JoinPath(folder, name);
        EXPECT_TRUE(SaveProgramFile(other, path));
        return path;
    }

    // Drags a file over a widget and drops it there, as the desktop does.
    // True when the widget took the drag.
    static bool DropFile(QWidget* target, const std::string& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return enter.isAccepted() || drop.isAccepted();
    }

    testing::FakeMessages messages;
    std::unique_ptr<frmMain> main;
    ChildWindows w;
    std::string folder;
};

TEST_F(ShellCommandsTest, DropIsRefusedWhileASimulationRuns) {
    const std::string path = WriteProgram("dropped.q53");
    // A program with one rung and one step of undo history.
    RecordUndoStep();
    for (int i = 0; i < 12; ++i) Program().Cell(0, i) = kWireCell;
    Program().Cell(0, 0) = 'I';
    Program().Cell(0, 1) = 210;
    Program().Cell(0, 9) = kCoilNormal;
    Program().Cell(0, 10) = 'Q';
    Program().Cell(0, 11) = 210;
    w.editor->RefreshLadderView(-1);

    messages.answers = {MsgResult::No};  // the save question would let the drop go on
    bool tookDrag = true, ran = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!Simulation().RunMode || ran) return;
        ran = true;
        tookDrag = DropFile(w.editor, path) || DropFile(w.editor->Pict_contact(4), path);
        main->mnuSimulationEnd_Click();
    });
    driver.start(10);
    main->mnuSimulateWithPC_Click();
    driver.stop();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(tookDrag);
    // The program under the scan stays, unlocked file and history alike.
    EXPECT_EQ(Program().Cell(0, 1), 210);
    EXPECT_EQ(Program().ProgramPath, "");
    EXPECT_FALSE(Exists(LockFilePath(path)));
    EXPECT_TRUE(UndoManager().CanUndoMore());
    EXPECT_TRUE(messages.shown.empty());

    // After the run the same drop opens the file (No to the save question).
    EXPECT_TRUE(DropFile(w.editor->Pict_contact(4), path));
    EXPECT_EQ(Program().ProgramPath, path);
    EXPECT_EQ(Program().Cell(0, 1), 212);
}

}  // namespace
}  // namespace taleron
