// What the user meets opening, saving and sending program files, and undoing
// the edits made to them: keys, clicks, drops and files on the application
// built by start-up.
#include "app/ApplicationFixture.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

#include "base/AppPaths.h"
#include "comm/DeviceFiles.h"
#include "comm/DeviceRecord.h"
#include "comm/ui/TransferDialog.h"
#include "document/ProgramFile.h"
#include "document/ProgramLock.h"
#include "editor/UndoRedo.h"
#include "editor/ui/Toolbox.h"
#include "frame/ModelDialog.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtMessages.h"
#include "support/LinkFixtures.h"
#include "support/ReadOnlyDataFolder.h"
#include "support/SecondCopy.h"

namespace taleron {
namespace {

using testing::ApplicationTest;
using testing::Click;
using testing::Key;

// The lines of two files that differ, numbered from 1, as "N: a | b".
std::string LinesThatDiffer(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string differ;
    for (int n = 1; left || right; ++n) {
        std::string l, r;
        std::getline(left, l);
        std::getline(right, r);
        if (l != r) differ += std::to_string(n) + ": " + l + " | " + r + "\n";
    }
    return differ;
}

class ProgramFilesTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        folder = JoinPath(DataFolder(), "program-files");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        ApplicationTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    // Writes a program file in the test's folder.
    std::string Write(const std::string& name, const ProgramModel& program) {
        const std::string path = JoinPath(folder, name);
        EXPECT_TRUE(SaveProgramFile(program, path));
        return path;
    }
    // The comment boxes of the toolbox's rows, as they show.
    std::vector<std::string> ToolboxComments(int rows) {
        std::vector<std::string> shown;
        for (int k = 0; k < rows; ++k) shown.push_back(Toolbox().Text1[k]->text().toStdString());
        return shown;
    }
    std::string folder;
};

// The comments of the program just read fill the toolbox's rows, whichever
// way it came: the Open dialog, a drop on the editor; New empties them.
TEST_F(ProgramFilesTest, TheToolboxRowsShowTheCommentsOfTheProgramRead) {
    ProgramModel pump;
    pump.Comments.BaseInputComments[0] = "Pump start";
    pump.Comments.BaseInputComments[2] = "Level high";
    pump.Comments.TimerComments[1] = "Run on";
    ProgramModel fan;
    fan.Comments.BaseInputComments[1] = "Fan on";
    fan.Comments.TimerComments[0] = "Delay";
    const std::string pumpFile = Write("pump.q53", pump), fanFile = Write("fan.q53", fan);
    Start();
    ASSERT_EQ(Toolbox().Button("Inputs")->isChecked(), true);

    dialogs.answers = {pumpFile};
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Program().ProgramPath, pumpFile);
    EXPECT_EQ(ToolboxComments(3), (std::vector<std::string>{"Pump start", "", "Level high"})) << "Open, inputs";

    // The timers shown while a program is dropped.
    Toolbox().Button("Timers")->trigger();
    ASSERT_EQ(ToolboxComments(2), (std::vector<std::string>{"", "Run on"}));
    ASSERT_TRUE(testing::DropFile(&Grid(), fanFile));
    ASSERT_EQ(Program().ProgramPath, fanFile);
    EXPECT_EQ(ToolboxComments(2), (std::vector<std::string>{"Delay", ""})) << "drop, timers";

    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ToolboxComments(2), (std::vector<std::string>{"", ""})) << "New";
}

// An opened program of the older format is saved in the new one beside it;
// a different program that already has the new name is replaced only when
// the user says so, and No asks where to save instead.
TEST_F(ProgramFilesTest, SavingAnOldFormatProgramAsksBeforeReplacingAnotherProgram) {
    const char* notice = "This file is in old format(.w53). The file will now be saved in new file format(.q53)\r\n"
                         "Original file will not be changed ";
    struct Case {
        const char* name;
        bool newerExists;
        MsgResult answer;        // to the question, when there is one
        const char* savedAs;     // the Save As dialog's answer, when it comes
        const char* replaced;    // the program the file of the new name holds afterwards
    };
    const Case cases[] = {
        {"no newer file", false, MsgResult::OK, nullptr, "old"},
        {"Yes replaces it", true, MsgResult::Yes, nullptr, "old"},
        {"No keeps it", true, MsgResult::No, "elsewhere.q53", "newer"},
        {"No, then the dialog is cancelled", true, MsgResult::No, nullptr, "newer"},
    };
    ProgramModel old, newer;
    old.Cell(0, 0) = 'I';
    old.Cell(0, 1) = 210;
    newer.Cell(0, 0) = 'M';
    newer.Cell(0, 1) = 211;
    for (const Case& c : cases) {
        const std::string oldFile = Write("x.w53", old), newFile = JoinPath(folder, "x.q53");
        std::filesystem::remove(newFile);
        if (c.newerExists) Write("x.q53", newer);
        Start();
        dialogs.answers = {oldFile};
        Key(Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(Program().ProgramPath, oldFile) << c.name;
        Grid().BlinkTimer_Timer();  // 750 ms later the grid takes clicks
        Click(Grid().Pict_contact(1));  // a wire: the program is modified
        ASSERT_TRUE(Program().ProgramModified) << c.name;
        messages.shown.clear();
        messages.answers = {MsgResult::OK, c.answer};
        if (c.savedAs) dialogs.answers = {JoinPath(folder, c.savedAs)};
        Key(Qt::Key_S, Qt::ControlModifier);

        ASSERT_GE(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].text, notice) << c.name;
        if (c.newerExists) {
            ASSERT_EQ(messages.shown.size(), 2u) << c.name;
            EXPECT_EQ(messages.shown[1].text,
                      "A file with the new name already exists. Do you want to replace it?\r\n\r\n" + newFile)
                << c.name;
            EXPECT_EQ(messages.shown[1].buttons, MsgButtons::YesNoDefaultNo) << c.name;
        } else {
            EXPECT_EQ(messages.shown.size(), 1u) << c.name;
        }
        ProgramModel onDisk;
        ASSERT_TRUE(LoadProgramFile(onDisk, newFile)) << c.name;
        EXPECT_EQ(onDisk.Cell(0, 0), std::string(c.replaced) == "old" ? 'I' : 'M') << c.name;
        const std::string expectedPath = c.savedAs ? JoinPath(folder, c.savedAs) : c.answer == MsgResult::No ? oldFile : newFile;
        EXPECT_EQ(Program().ProgramPath, expectedPath) << c.name;
        EXPECT_EQ(Program().ProgramModified, expectedPath == oldFile) << c.name;
        ProgramModel kept;
        ASSERT_TRUE(LoadProgramFile(kept, oldFile)) << c.name;
        EXPECT_EQ(kept.Cell(0, 3), kEmptyCell) << c.name << ": the old file stays as it was";
        messages.answers = {MsgResult::No};  // leave without saving
        app.reset();
        std::filesystem::remove(JoinPath(folder, "elsewhere.q53"));
    }
}

// The real question before the old-format program replaces another program
// of the new name: its default answer is No, so Return keeps the other
// program and the Save dialog asks where to save instead.
TEST_F(ProgramFilesTest, ReturnAtTheReplaceQuestionKeepsTheOtherProgram) {
    ProgramModel old, newer;
    old.Cell(0, 0) = 'I';
    old.Cell(0, 1) = 210;
    newer.Cell(0, 0) = 'M';
    newer.Cell(0, 1) = 211;
    const std::string oldFile = Write("x.w53", old), newFile = Write("x.q53", newer);
    Start();
    dialogs.answers = {oldFile};
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Program().ProgramPath, oldFile);
    Grid().BlinkTimer_Timer();  // 750 ms later the grid takes clicks
    Click(Grid().Pict_contact(1));
    ASSERT_TRUE(Program().ProgramModified);

    // Each box as it comes is answered with Return: the notice, then the question.
    QtMessageService boxes;
    SetMessageService(&boxes);
    std::vector<std::string> seen;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        seen.push_back(box->text().toStdString());
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    user.start(10);
    Key(Qt::Key_S, Qt::ControlModifier);  // the Save dialog that follows is cancelled
    user.stop();
    SetMessageService(&messages);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "A file with the new name already exists. Do you want to replace it?\n\n" + newFile);
    ProgramModel onDisk;
    ASSERT_TRUE(LoadProgramFile(onDisk, newFile));
    EXPECT_EQ(onDisk.Cell(0, 0), 'M');
    EXPECT_EQ(Program().ProgramPath, oldFile);
    EXPECT_TRUE(Program().ProgramModified);
    messages.answers = {MsgResult::No};  // leave without saving
}

// Opening the autosave file brings back the program's name and path only
// when the path can be a program of the user's: absolute, with a program
// file's extension, in a folder that is there. Any other path leaves the
// program untitled, so Save asks where. Releasing the program later never
// deletes the side files of a path this process did not lock.
TEST_F(ProgramFilesTest, TheAutosaveFileRestoresOnlyAPathSaveMayWriteTo) {
    const std::string victim = JoinPath(folder, "notes.txt");
    std::ofstream(victim) << "the user's notes";
    const std::string pump = JoinPath(folder, "pump.q53");
    for (const char* side : {"pump.ret", "pump.LAD"}) std::ofstream(JoinPath(folder, side)) << "side";
    struct Case {
        std::string restored;
        bool kept;
    };
    const Case cases[] = {
        {pump, true},
        {JoinPath(folder, "old.w53"), true},
        {victim, false},
        {"pump.q53", false},
        {JoinPath(folder, "gone/pump.q53"), false},
        {"/", false},
        {"", false},
    };
    Start();
    for (const Case& c : cases) {
        ProgramModel autosaved;
        autosaved.ProgramPath = c.restored;
        autosaved.ProgramTitle = TitleOfPath(c.restored);
        autosaved.Cell(0, 0) = 'I';
        autosaved.Cell(0, 1) = 210;
        ASSERT_TRUE(SaveProgramFile(autosaved, AutosaveFilePath()));
        messages.answers = {MsgResult::No};  // the save question of Open
        dialogs.answers = {AutosaveFilePath()};
        Key(Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(Program().Cell(0, 0), 'I') << c.restored;
        // The program read is no longer the autosave file: its lock is let go.
        EXPECT_FALSE(std::filesystem::exists(LockFilePath(AutosaveFilePath()))) << c.restored;
        if (c.kept) {
            EXPECT_EQ(Program().ProgramPath, c.restored);
            EXPECT_EQ(Program().ProgramTitle, TitleOfPath(c.restored));
        } else {
            EXPECT_EQ(Program().ProgramPath, "") << c.restored;
            EXPECT_EQ(Program().ProgramTitle, "Untitled.q53") << c.restored;
            // Save asks where.
            const std::string chosen = JoinPath(folder, "chosen.q53");
            dialogs.answers = {chosen};
            Key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(dialogs.answers.empty()) << c.restored;
            EXPECT_EQ(Program().ProgramPath, chosen) << c.restored;
        }
        std::ifstream notes(victim);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(notes), {}) == "the user's notes") << c.restored;
        messages.answers = {MsgResult::No};
        Key(Qt::Key_N, Qt::ControlModifier);
        for (const char* side : {"pump.ret", "pump.LAD"})
            EXPECT_TRUE(std::filesystem::exists(JoinPath(folder, side))) << c.restored << ": " << side;
    }
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The second copy of the program for ARestoredProgramHoldsTheLockOfItsPath,
// run by that test in a process of its own (TALERON_SECOND_COPY):
// "open <path>": opens the path with Ctrl+O, is refused and keeps its own
// untitled program; "hold <path>": starts with the path on the command line
// and holds it until the test lets it go on. Then it ends as the user ends it.
class SecondCopyOfProgramFiles : public ApplicationTest {};
TEST_F(SecondCopyOfProgramFiles, DISABLED_Run) {
    const char* task = std::getenv("TALERON_SECOND_COPY");
    ASSERT_NE(task, nullptr);
    const std::string what(task);
    const std::string path = what.substr(what.find(' ') + 1);
    if (what.rfind("open ", 0) == 0) {
        Start();
        dialogs.answers = {path};
        Key(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"File already Opened!"});
        EXPECT_EQ(Program().ProgramPath, "") << "the second copy opened " << path;
    } else {
        Start(path);
        ASSERT_EQ(Program().ProgramPath, path);
        testing::SecondCopyReady();
        EXPECT_TRUE(messages.shown.empty());
    }
    messages.answers = {MsgResult::No};  // a save question at exit
    EXPECT_TRUE(Main().close());
}

// Opening the autosave file brings back the program that was open at exit
// with its path, so Save writes that file: the program then holds that
// file's lock as if it had been opened from it, and no other copy opens the
// file meanwhile. Where another copy holds it already, the user is told, and
// the program restored stays untitled, so that Save asks for a name and
// cannot replace the other copy's work. The autosave file itself is left
// unlocked.
TEST_F(ProgramFilesTest, ARestoredProgramHoldsTheLockOfItsPath) {
    ProgramModel plant, autosaved;
    plant.Cell(0, 0) = 'I';
    plant.Cell(0, 1) = 210;
    autosaved.Cell(0, 0) = 'M';
    autosaved.Cell(0, 1) = 212;
    const std::string plantFile = Write("plant.q53", plant);
    autosaved.ProgramPath = plantFile;
    autosaved.ProgramTitle = "plant.q53";
    const std::string log = JoinPath(folder, "second-copy.log");
    auto openAutosaveFile = [&] {
        ASSERT_TRUE(SaveProgramFile(autosaved, AutosaveFilePath()));
        dialogs.answers = {AutosaveFilePath()};
        Key(Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(Program().Cell(0, 0), 'M');
        EXPECT_FALSE(std::filesystem::exists(LockFilePath(AutosaveFilePath()))) << "the autosave file is locked";
    };

    {
        SCOPED_TRACE("this copy restores plant.q53, then another copy opens it");
        Start();
        openAutosaveFile();
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        EXPECT_EQ(Main().windowTitle().toStdString(), "Taleron      ( plant.q53 )  ( " + plantFile + " )");
        testing::SecondCopy other("SecondCopyOfProgramFiles.DISABLED_Run", "open " + plantFile, log);
        ASSERT_TRUE(other.Started());
        EXPECT_TRUE(other.Finish()) << "the second copy:\n" << other.Log();
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        ProgramModel saved;
        ASSERT_TRUE(LoadProgramFile(saved, plantFile));
        EXPECT_EQ(saved.Cell(0, 0), 'M');
        EXPECT_TRUE(Main().close());
        app.reset();
    }
    ASSERT_TRUE(SaveProgramFile(plant, plantFile));
    {
        SCOPED_TRACE("another copy holds plant.q53, then this copy restores it");
        testing::SecondCopy other("SecondCopyOfProgramFiles.DISABLED_Run", "hold " + plantFile, log);
        ASSERT_TRUE(other.Started());
        ASSERT_TRUE(other.WaitUntilReady()) << "the second copy:\n" << other.Log();
        const std::string plantBytes = Bytes(plantFile);
        Start();
        openAutosaveFile();
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"The program's file is open in another copy of Taleron, so the program is "
                                           "opened untitled: save it under another name.\r\n\r\n" +
                                           plantFile});
        EXPECT_EQ(Main().windowTitle().toStdString(), "Taleron      ( Untitled.q53 )  (  )");
        const std::string chosen = JoinPath(folder, "chosen.q53");
        dialogs.answers = {chosen};
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(dialogs.answers.empty()) << "Save asked for no name";
        EXPECT_EQ(Program().ProgramPath, chosen);
        EXPECT_TRUE(Bytes(plantFile) == plantBytes) << "the other copy's program was written over";
        EXPECT_TRUE(other.Finish()) << "the second copy:\n" << other.Log();
        EXPECT_TRUE(Bytes(plantFile) == plantBytes);
    }
}

// The autosave file of a data folder that cannot be written brings back the
// program that was open at exit, and that program is told read-only only
// when it is: when its own folder cannot be written. A program whose folder
// can be written opens with its lock, said nothing of, and Save writes it; an
// untitled one stays untitled and Save asks a name.
TEST_F(ProgramFilesTest, TheAutosaveFileOfAReadOnlyDataFolderIsReadOnlyOnlyWhereItsProgramIs) {
    ProgramModel plant;
    plant.Cell(0, 0) = 'I';
    plant.Cell(0, 1) = 210;
    const std::string shared = JoinPath(folder, "shared");
    std::filesystem::create_directories(shared);
    const std::string free = Write("plant.q53", plant), inShared = Write("shared/plant.q53", plant);
    ::chmod(shared.c_str(), 0555);
    const testing::ReadOnlyDataFolder readOnly;
    const std::string readOnlyText =
        "The folder of this program cannot be written, so the program is opened read-only. "
        "Save your changes with Save As in another folder.\r\n\r\n";
    struct Case {
        const char* what;
        std::string restored, told, title;
    };
    const Case cases[] = {
        {"a program of a folder that can be written", free, "", "plant.q53"},
        {"an untitled program", "", "", "Untitled.q53"},
        {"a program of a folder that cannot be written", inShared, readOnlyText + shared, "plant.q53"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramModel autosaved;
        autosaved.Cell(0, 0) = 'M';
        autosaved.Cell(0, 1) = 212;
        autosaved.ProgramPath = c.restored;
        autosaved.ProgramTitle = c.restored.empty() ? "Untitled.q53" : TitleOfPath(c.restored);
        ::chmod(readOnly.folder.c_str(), 0700);
        ASSERT_TRUE(SaveProgramFile(autosaved, AutosaveFilePath()));
        ::chmod(readOnly.folder.c_str(), 0555);
        messages.shown.clear();
        dialogs.answers = {AutosaveFilePath()};
        Key(Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(Program().Cell(0, 0), 'M');
        EXPECT_EQ(messages.Texts(), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        EXPECT_EQ(Program().ProgramTitle, c.title);

        const std::string chosen = JoinPath(folder, "chosen.q53");
        const bool asks = c.restored != free;
        dialogs.answers = {chosen};
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(dialogs.answers.empty(), asks) << "Save asked where";
        EXPECT_EQ(Program().ProgramPath, asks ? chosen : free);
        ProgramModel saved;
        ASSERT_TRUE(LoadProgramFile(saved, Program().ProgramPath));
        EXPECT_EQ(saved.Cell(0, 0), 'M');
        Key(Qt::Key_N, Qt::ControlModifier);
        std::filesystem::remove(chosen);
    }
    app.reset();
    ::chmod(shared.c_str(), 0755);
}

// Other programs saved under the names of a program's side files (plant.LAD
// and plant.ret beside plant.q53) stay byte for byte whatever the user does
// with plant.q53: File > New, Open of another file, Save As elsewhere, exit.
// What a device image and a retained file hold beside it is deleted on the
// same ways, as the side files they are.
TEST_F(ProgramFilesTest, ProgramsNamedLikeSideFilesAreNeverDeleted) {
    ProgramModel plant, sideProgram, other;
    plant.Cell(0, 0) = 'I';
    plant.Cell(0, 1) = 210;
    sideProgram.Cell(0, 0) = 'M';
    sideProgram.Cell(0, 1) = 212;
    const std::string plantFile = Write("plant.q53", plant), otherFile = Write("other.q53", other);
    const std::string lad = JoinPath(folder, "plant.LAD"), ret = JoinPath(folder, "plant.ret");
    struct Route {
        const char* name;
        std::function<void()> act;
    };
    const Route routes[] = {
        {"File > New", [] { Key(Qt::Key_N, Qt::ControlModifier); }},
        {"Open of another file",
         [&] {
             dialogs.answers = {otherFile};
             Key(Qt::Key_O, Qt::ControlModifier);
         }},
        {"Save As elsewhere",
         [&] {
             dialogs.answers = {JoinPath(folder, "moved.q53")};
             Main().Item("mnuFileSaveAs")->trigger();
         }},
        {"exit", [&] { EXPECT_TRUE(Main().close()); }},
    };
    for (const Route& route : routes) {
        for (bool programs : {true, false}) {
            SCOPED_TRACE(std::string(route.name) + (programs ? ", programs beside" : ", side files beside"));
            if (programs) {
                Write("plant.LAD", sideProgram);
                Write("plant.ret", sideProgram);
            } else {
                // A device image (header, gap, program record) and a retained
                // file (two copies of the counters after 20 empty bytes).
                std::ofstream(lad, std::ios::binary) << std::string(16, '\0') + std::string(4066, '\x80');
                std::ofstream(ret, std::ios::binary) << std::string(20, '\0') + std::string(132, '\x05');
            }
            const std::string ladBytes = Bytes(lad), retBytes = Bytes(ret);
            Start(plantFile);
            ASSERT_EQ(Program().ProgramPath, plantFile);
            route.act();
            EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
            EXPECT_EQ(std::filesystem::exists(lad) && Bytes(lad) == ladBytes, programs) << "plant.LAD";
            EXPECT_EQ(std::filesystem::exists(ret) && Bytes(ret) == retBytes, programs) << "plant.ret";
            app.reset();
            DropHeldLock();
            std::filesystem::remove(JoinPath(folder, "moved.q53"));
        }
    }
}

// A program whose name is as long as a file name may be (251 to 255 bytes,
// no room left for the ".temp" of its lock file) opens from the command line
// and saves.
TEST_F(ProgramFilesTest, AProgramWithALongNameOpensFromTheCommandLineAndSaves) {
    ProgramModel pump;
    pump.Cell(0, 0) = 'I';
    pump.Cell(0, 1) = 210;
    const std::string path = Write(std::string(247, 'p') + ".q53", pump);
    Start(path);
    ASSERT_TRUE(app) << "the program ended";
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    ASSERT_EQ(Program().ProgramPath, path);
    ASSERT_EQ(Program().Cell(0, 0), 'I');
    Click(Grid().Pict_contact(1));  // a wire
    ASSERT_TRUE(Program().ProgramModified);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    EXPECT_FALSE(Program().ProgramModified);
    ProgramModel saved;
    ASSERT_TRUE(LoadProgramFile(saved, path));
    EXPECT_EQ(saved.Cell(0, 3), kWireCell);
}

// A snapshot of the undo history that is gone (deleted behind the program's
// back) is passed over as a damaged one is: Undo says so once and goes on to
// the step before it, until there is nothing left to undo.
TEST_F(ProgramFilesTest, UndoGoesOnPastASnapshotThatIsGone) {
    Start();
    for (int c : {1, 4, 7}) Click(Grid().Pict_contact(c));  // wires in lines 1, 2 and 3
    auto wires = [] {
        return std::vector<bool>{Program().Cell(0, 3) == kWireCell, Program().Cell(1, 3) == kWireCell,
                                 Program().Cell(2, 3) == kWireCell};
    };
    ASSERT_EQ(wires(), (std::vector<bool>{true, true, true}));
    const std::string newest = UndoManager().SnapshotPath(false, UndoManager().UndoIndex());
    ASSERT_EQ(std::remove(newest.c_str()), 0);
    messages.shown.clear();

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(wires(), (std::vector<bool>{true, true, true}));
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{"Unable to open file.\r\n" + newest});
    EXPECT_TRUE(Main().Item("mnuEditUndo")->isEnabled());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(wires(), (std::vector<bool>{true, false, false}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(wires(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Main().Item("mnuEditUndo")->isEnabled());
    EXPECT_FALSE(Main().Button("Undo")->isEnabled());
    EXPECT_EQ(messages.shown.size(), 1u);
}

// Undo and Redo across a change of the device model: everything shown
// follows the program in place, the model caption in the status bar, the
// toolbox's Analog, Text and Z buttons and its module pictures.
TEST_F(ProgramFilesTest, UndoAndRedoAcrossAModelChangeShowTheModelOfTheProgram) {
    Start();
    ASSERT_EQ(Program().ModelIndex, 1);
    QLabel* status = Main().findChild<QLabel*>("Status");
    ASSERT_TRUE(status);
    // The caption, then + or - for the buttons Analog, Text and Z and the picture of module A.
    auto shown = [&] {
        std::string seen = status->text().toStdString() + " ";
        for (const char* button : {"Analog Functions", "Text Display", "Z Keys"})
            seen += Toolbox().Button(button)->isEnabled() ? '+' : '-';
        return seen + (Toolbox().Picture5[1]->isVisible() ? '+' : '-');
    };
    const std::string model1 = "12-24 V DC - PRX-1D +++-", model2 = "110-240 V AC - PRX-2A ---+";
    ASSERT_EQ(shown(), model1);

    Click(Grid().Pict_contact(1));  // a wire, drawn with model 1
    ASSERT_EQ(Program().Cell(0, 3), kWireCell);
    // Model 2 with extension module A, chosen with the mouse in the model dialog.
    QTimer::singleShot(0, &Main(), [] {
        auto* dialog = qobject_cast<config_form*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        const QRect row = dialog->gd1->visualItemRect(dialog->gd1->item(3, 1));
        Click(dialog->gd1->viewport(), row.center());
        Click(dialog->Check1[0]);
        Click(dialog->Command1);
    });
    Main().Item("mnuConfigModel")->trigger();
    ASSERT_EQ(Program().ModelIndex, 2);
    EXPECT_EQ(shown(), model2) << "model dialog";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Program().Cell(0, 3), kEmptyCell);
    ASSERT_EQ(Program().ModelIndex, 1);
    EXPECT_EQ(shown(), model1) << "Ctrl+Z";
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Program().Cell(0, 3), kWireCell);
    ASSERT_EQ(Program().ModelIndex, 2);
    EXPECT_EQ(shown(), model2) << "Ctrl+Y";
    EXPECT_TRUE(messages.shown.empty());
}

// The toolbox on the page of an extension module that Undo takes away goes
// back to the base unit's rows; Redo brings the module's button back.
TEST_F(ProgramFilesTest, UndoThatTakesAModuleAwayLeavesNoRowsOfIt) {
    Start();
    Click(Grid().Pict_contact(1));
    QTimer::singleShot(0, &Main(), [] {
        auto* dialog = qobject_cast<config_form*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        Click(dialog->Check1[0]);
        Click(dialog->Command1);
    });
    Main().Item("mnuConfigModel")->trigger();
    ASSERT_EQ(Program().ExtModulePresent[0], 1);
    // The inputs of the base unit, then those of module A.
    const std::string base = Toolbox().lblElement[0]->text().toStdString();
    Click(Toolbox().Picture5[1]);
    const std::string moduleA = Toolbox().lblElement[0]->text().toStdString();
    ASSERT_NE(moduleA, base);

    // Back in the editor (the first contact of line 5), Ctrl+Z and Ctrl+Y.
    Click(Grid().Pict_contact(12));
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Program().ExtModulePresent[0], 0);
    EXPECT_FALSE(Toolbox().Picture5[1]->isVisible());
    EXPECT_EQ(Toolbox().lblElement[0]->text().toStdString(), base) << "Ctrl+Z";
    Key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(Program().ExtModulePresent[0], 1);
    EXPECT_TRUE(Toolbox().Picture5[1]->isVisible()) << "Ctrl+Y";
    EXPECT_TRUE(messages.shown.empty());
}

// Ctrl+Z and Ctrl+Y after a Save take the grid away from the file: closing
// then asks to save, and Yes writes what the grid shows.
TEST_F(ProgramFilesTest, UndoOrRedoAfterASaveAsksToSaveAtClose) {
    const std::string path = Write("plant.q53", ProgramModel());
    Start();
    dialogs.answers = {path};
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Program().ProgramPath, path);
    Grid().BlinkTimer_Timer();  // 750 ms later the grid takes clicks
    Click(Grid().Pict_contact(1));  // a wire
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(Program().ProgramModified);
    auto wireInFile = [&] {
        ProgramModel saved;
        EXPECT_TRUE(LoadProgramFile(saved, path));
        return saved.Cell(0, 3) == kWireCell;
    };
    ASSERT_TRUE(wireInFile());

    struct Case { const char* name; Qt::Key key; bool wire; MsgResult answer; };
    const Case cases[] = {
        {"Ctrl+Z", Qt::Key_Z, false, MsgResult::Cancel},  // stays open, then Ctrl+S
        {"Ctrl+Y", Qt::Key_Y, true, MsgResult::Yes},      // saved and closed
    };
    for (const Case& c : cases) {
        Key(c.key, Qt::ControlModifier);
        ASSERT_EQ(Program().Cell(0, 3) == kWireCell, c.wire) << c.name;
        messages.shown.clear();
        messages.answers = {c.answer};
        QApplication::setActiveWindow(&Main());
        Key(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Do you want to save the changes you made?"}) << c.name;
        if (c.answer == MsgResult::Cancel) {
            ASSERT_TRUE(Main().isVisible()) << c.name;
            Key(Qt::Key_S, Qt::ControlModifier);
        }
        EXPECT_EQ(wireInFile(), c.wire) << c.name;
    }
    EXPECT_FALSE(Main().isVisible());
}

// A file that stops being readable part way leaves nothing of itself, named
// on the command line or opened with Ctrl+O: after "Unable to open file." the
// program is the one File > New makes, in the bytes its Save writes and in
// what the windows show.
TEST_F(ProgramFilesTest, AFailedOpenLeavesTheProgramThatNewMakes) {
    // A program of another model, with messages X9..X16 (X10 with a
    // character no editor types), an analog option and comments.
    ProgramModel other;
    other.ModelIndex = 0;
    other.ExtModulePresent = {1, 0, 0};
    other.Cell(0, 0) = 'I';
    other.Cell(0, 1) = 210;
    for (int m = 8; m < kSoftTextMessages; ++m)
        for (int i = 0; i < kSoftTextChars; ++i) other.Ladder.SoftText[m][i] = static_cast<uint8_t>('A' + m);
    other.Ladder.SoftText[9][0] = 7;
    for (auto& analog : other.Ladder.Blocks.AnalogParams) analog[4] = 3;
    other.Comments.BaseInputComments[0] = "Pump start";
    other.FooterInfo[0] = "Plant";
    const std::string text = ProgramFileText(other, ProgramFileCodePage());
    const std::string cutShort = text.substr(0, text.size() - 20);  // before its footer
    const std::string oldLayout = text.substr(text.find('\n') + 1);  // no version line: misread
    struct Case { const char* name; const std::string& bytes; bool commandLine; };
    const Case cases[] = {
        {"the command line, cut short", cutShort, true},  // first: it starts the program
        {"Ctrl+O, cut short", cutShort, false},
        {"Ctrl+O, the old layout", oldLayout, false},
    };

    auto shown = [&] {
        const QLabel* status = Main().findChild<QLabel*>("Status");
        std::string seen = Main().windowTitle().toStdString() + "\n" + status->text().toStdString() + " ";
        for (const char* button : {"Analog Functions", "Text Display", "Z Keys"})
            seen += Toolbox().Button(button)->isEnabled() ? '+' : '-';
        for (int k = 1; k < 4; ++k) seen += Toolbox().Picture5[k]->isVisible() ? '+' : '-';
        for (int k = 0; k < 8; ++k) seen += "|" + Toolbox().Text1[k]->text().toStdString();
        for (int r = 0; r < Errors().gd1->rowCount(); ++r)
            for (int c = 0; c < Errors().gd1->columnCount(); ++c)
                if (const QTableWidgetItem* item = Errors().gd1->item(r, c))
                    seen += "\n" + item->text().toStdString();
        return seen;
    };
    // The bytes Ctrl+S writes, the Save dialog answered with name.
    auto saved = [&](const std::string& name) {
        const std::string path = JoinPath(folder, name);
        dialogs.answers = {path};
        Key(Qt::Key_S, Qt::ControlModifier);
        std::string bytes, error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        return bytes;
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = JoinPath(folder, "failing.q53");
        std::ofstream(file, std::ios::binary) << c.bytes;
        messages.shown.clear();
        if (c.commandLine) {
            Start(file);
        } else {
            dialogs.answers = {file};
            Key(Qt::Key_O, Qt::ControlModifier);
        }
        ASSERT_EQ(messages.Texts(), std::vector<std::string>{"Unable to open file.\r\n" + file}) << c.name;
        ASSERT_EQ(Program().ProgramPath, "") << c.name;
        const std::string afterOpen = shown();
        const std::string openBytes = saved("open-" + std::to_string(++n) + ".q53");

        Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(afterOpen, shown()) << c.name;
        EXPECT_EQ(LinesThatDiffer(openBytes, saved("new-" + std::to_string(n) + ".q53")), "") << c.name;
        EXPECT_EQ(messages.shown.size(), 1u) << c.name << ": " << messages.shown.back().text;
    }
}

// Whichever way a program comes in, the status bar and the toolbox's model
// buttons show its model: the command line, Open, New (which keeps the
// model), a drop, and a program read from the device.
TEST_F(ProgramFilesTest, EveryWayAProgramComesInShowsItsModel) {
    auto withModel = [&](const std::string& name, int16_t model) {
        ProgramModel program;
        program.ModelIndex = model;
        return Write(name, program);
    };
    const std::string ledAc = withModel("led-ac.q53", 2), ledDc = withModel("led-dc.q53", 3),
                      displayAc = withModel("display-ac.q53", 0);
    // The device holds a program for model 1 (DC with display).
    testing::InstalledMemoryLink installed(1, 1);
    ProgramModel onDevice;
    onDevice.Cell(0, 0) = 'I';
    onDevice.Cell(0, 1) = 210;
    ProgramRecord record{};
    ProgramToDeviceRecord(onDevice, record, true);
    installed.device.files[kFileProgram] = Frame(record.begin(), record.end());
    installed.device.files[kFileSettings] = Frame(8, 0);
    installed.device.model = '1';

    QLabel* status = nullptr;
    // The caption, then + or - for the buttons Analog, Text and Z.
    auto shown = [&] {
        std::string seen = status->text().toStdString() + " ";
        for (const char* button : {"Analog Functions", "Text Display", "Z Keys"})
            seen += Toolbox().Button(button)->isEnabled() ? '+' : '-';
        return seen;
    };
    Start(ledAc);
    status = Main().findChild<QLabel*>("Status");
    ASSERT_TRUE(status);
    EXPECT_EQ(shown(), "110-240 V AC - PRX-2A ---") << "command line";
    dialogs.answers = {ledDc};
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(shown(), "12-24 V DC - PRX-2D +--") << "Open";
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(shown(), "12-24 V DC - PRX-2D +--") << "New";
    ASSERT_TRUE(testing::DropFile(&Grid(), displayAc));
    EXPECT_EQ(shown(), "110-240 V AC - PRX-1A -++") << "drop";
    // A damaged model line names no model: no caption, and no button that
    // only some models have, until the model dialog sets one.
    dialogs.answers = {withModel("no-model.q53", 9)};
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Program().ModelIndex, 9);
    EXPECT_EQ(shown(), " ---") << "a model outside the four";

    // Start-up read the link settings of Config.ini: the device is on port 1 at ID 1.
    Comm().CommPortNo = 1;
    Comm().ModbusId = 1;
    installed.messages.answers = {MsgResult::Yes, MsgResult::OK};  // leave the run mode; read
    bool read = false;
    QTimer::singleShot(0, [&read] {
        auto* dialog = qobject_cast<transfer_form*>(QApplication::activeModalWidget());
        if (!dialog) return;
        Click(dialog->zov_to_pc);
        read = true;
        Click(dialog->Command2);
    });
    Main().Item("mnuTransferProg")->trigger();
    ASSERT_TRUE(read);
    ASSERT_EQ(Program().Cell(0, 0), 'I');
    EXPECT_EQ(shown(), "12-24 V DC - PRX-1D +++") << "read from the device";
    EXPECT_TRUE(messages.shown.empty());
    installed.messages.answers = {MsgResult::No};  // leave without saving
    app.reset();
}

// The editor scrolled across shows its first column again beside the line
// numbers, where start-up showed it, once scrolled back or after New; Open
// keeps the view scrolled. Scrolled or not, the grid never hides any part of
// the line numbers.
TEST_F(ProgramFilesTest, TheGridLiesBesideTheLineNumbersScrolledOrNot) {
    const std::string pumpFile = Write("pump.q53", ProgramModel());
    Start();
    QScrollBar* across = Grid().HScroll1();
    ASSERT_TRUE(across->isVisible());
    const QPoint home = Grid().picHScroll()->pos();
    // Whether every line number shows whole: the button is what lies at its
    // right-hand corners and its middle (its left edge lies a little outside
    // the editor, as designed).
    auto lineNumbersShown = [&] {
        for (int r = 0; r < 10; ++r) {
            QWidget* b = Grid().Command2(r);
            for (QPoint p : {QPoint(b->width() - 2, 1), QPoint(b->width() - 2, b->height() - 2), b->rect().center()}) {
                QWidget* at = Grid().childAt(b->mapTo(&Grid(), p));
                if (at != b && !b->isAncestorOf(at)) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(lineNumbersShown());
    auto clickArrow = [&](bool right) {
        Click(across, QPoint(right ? across->width() - 5 : 5, across->height() / 2));
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        bool backHome;
    };
    const Case cases[] = {
        {"scrolled back", [&] { clickArrow(false); }, true},
        {"New", [&] { Key(Qt::Key_N, Qt::ControlModifier); }, true},
        {"Open", [&] {
             dialogs.answers = {pumpFile};
             Key(Qt::Key_O, Qt::ControlModifier);
             ASSERT_EQ(Program().ProgramPath, pumpFile);
             Grid().BlinkTimer_Timer();  // 750 ms later the grid takes clicks
         }, false},
    };
    for (const Case& c : cases) {
        clickArrow(true);
        ASSERT_EQ(across->value(), 1) << c.name;
        const QPoint scrolled = Grid().picHScroll()->pos();
        ASSERT_LT(scrolled.x(), home.x()) << c.name;
        EXPECT_TRUE(lineNumbersShown()) << c.name << ", scrolled across";
        if (const char* out = std::getenv("TALERON_SHOTS"))
            Grid().grab().save(QString("%1/grid-scrolled-%2.png").arg(out, c.name));
        c.act();
        if (const char* out = std::getenv("TALERON_SHOTS"))
            Grid().grab().save(QString("%1/grid-%2.png").arg(out, c.name));
        EXPECT_EQ(across->value(), c.backHome ? 0 : 1) << c.name;
        EXPECT_EQ(Grid().picHScroll()->pos(), c.backHome ? home : scrolled) << c.name;
        EXPECT_TRUE(lineNumbersShown()) << c.name;
        clickArrow(false);
    }
}

// The Open and Save dialogs the user sees start in the folder of the last
// program, and before there is one in the user's documents folder, never in
// the program's own data folder.
TEST_F(ProgramFilesTest, TheFileDialogsStartInTheFolderOfTheLastProgram) {
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string home = JoinPath(folder, "home"), documents = JoinPath(home, "Documents");
    std::filesystem::create_directories(documents);
    setenv("HOME", home.c_str(), 1);
    const std::string programs = JoinPath(folder, "programs");
    std::filesystem::create_directories(programs);
    ProgramModel pump;
    const std::string pumpFile = Write("programs/pump.q53", pump);
    DialogFileName().clear();  // no dialog used yet
    Start();
    QtFileDialogs shown(&Main());
    SetFileDialogs(&shown);
    // The folder the dialog of a command starts in; the dialog is then
    // cancelled, and the main window is active again.
    auto startFolder = [this](Qt::Key key) {
        std::string seen;
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = dialog->directory().absolutePath().toStdString();
            dialog->reject();
        });
        Key(key, Qt::ControlModifier);
        QApplication::setActiveWindow(&Main());  // as the window manager does
        return seen;
    };

    EXPECT_EQ(startFolder(Qt::Key_O), documents) << "Open, no program yet";
    EXPECT_EQ(startFolder(Qt::Key_S), documents) << "Save, no program yet";
    ASSERT_TRUE(testing::DropFile(&Grid(), pumpFile));
    ASSERT_EQ(Program().ProgramPath, pumpFile);
    EXPECT_EQ(startFolder(Qt::Key_O), programs) << "Open, a program dropped";
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(startFolder(Qt::Key_S), programs) << "Save of a new program after it";
    // The last program's folder is gone (a medium taken away, say).
    std::filesystem::remove_all(programs);
    EXPECT_EQ(startFolder(Qt::Key_O), documents) << "Open, the last program's folder gone";
    SetFileDialogs(&dialogs);
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace taleron
