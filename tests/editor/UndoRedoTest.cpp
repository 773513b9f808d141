// Undo and redo over the snapshot rings.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/AppPaths.h"
#include "base/CodePage.h"
#include "document/ProgramFile.h"
#include "editor/UndoRedo.h"
#include "sim/SimulationState.h"
#include "support/EnvironmentOverride.h"
#include "support/FakeMessages.h"
#include "support/NoWriteOverride.h"
#include "support/ReadOnlyDataFolder.h"

namespace taleron {
namespace {

std::string Snapshot(const ProgramModel& doc) { return ProgramFileText(doc, CodePage::Windows1252); }

class UndoRedoTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = JoinPath(DataFolder(), "undo-test");
        ::mkdir(base.c_str(), 0700);
        doc = ProgramModel();
    }
    // One edit: a step is recorded, then the grid changes.
    void Edit(ClassUndoRedo& ring, int n) {
        ring.AddUndoAction(static_cast<int16_t>(n), false);
        doc.Ladder.LadderCells[n] = static_cast<int16_t>(1000 + n);
        doc.Comments.AuxRelayComments[n % 64] = "edit " + std::to_string(n);
    }
    std::string base;
    ProgramModel doc;
    testing::FakeMessages messages;
};

TEST_F(UndoRedoTest, ThirtyEditsKeepTwentyFiveStepsAndRestoreExactDocuments) {
    ClassUndoRedo ring(doc, base);
    ring.ClearAllUndoRedoActions();
    std::vector<std::string> states;  // states[k]: the document after k edits
    states.push_back(Snapshot(doc));
    for (int n = 1; n <= 30; ++n) {
        Edit(ring, n);
        states.push_back(Snapshot(doc));
    }
    doc.ProgramTitle = "kept.q53";
    doc.ProgramModified = true;
    for (int k = 29; k >= 5; --k) {
        ASSERT_TRUE(ring.CanUndoMore());
        int16_t pos = 0;
        bool bLine = true;
        ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
        EXPECT_EQ(pos, k + 1);
        EXPECT_FALSE(bLine);
        doc.ProgramTitle = "Untitled.q53";  // snapshots carry the untitled title line
        EXPECT_EQ(Snapshot(doc), states[k]) << "after undo to " << k;
        doc.ProgramTitle = "kept.q53";
        EXPECT_TRUE(doc.ProgramModified);
    }
    EXPECT_FALSE(ring.CanUndoMore());
    int16_t pos;
    bool bLine;
    EXPECT_FALSE(ring.PerformUndoAction(pos, bLine));

    // Redo walks forward again; undo and redo alternate without losing a step.
    ASSERT_TRUE(ring.CanRedoMore());
    ASSERT_TRUE(ring.PerformRedoAction(pos, bLine));
    std::string six = Snapshot(doc);
    ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
    std::string five = Snapshot(doc);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ring.PerformRedoAction(pos, bLine));
        EXPECT_EQ(Snapshot(doc), six);
        ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
        EXPECT_EQ(Snapshot(doc), five);
    }
}

TEST_F(UndoRedoTest, NewEditEndsTheRedoHistory) {
    ClassUndoRedo ring(doc, base);
    ring.ClearAllUndoRedoActions();
    Edit(ring, 1);
    Edit(ring, 2);
    int16_t pos;
    bool bLine;
    ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
    EXPECT_TRUE(ring.CanRedoMore());
    Edit(ring, 3);
    EXPECT_FALSE(ring.CanRedoMore());
    EXPECT_TRUE(ring.CanUndoMore());
}

TEST_F(UndoRedoTest, SnapshotsOfAnEarlierUseAreDiscarded) {
    {
        ClassUndoRedo ring(doc, base);
        Edit(ring, 1);
    }
    ::mkdir(JoinPath(base, "Undo").c_str(), 0700);
    ProgramModel other;
    ASSERT_TRUE(SaveProgramFile(other, JoinPath(base, "Undo/_3_.undoredo")));
    ClassUndoRedo ring(doc, base);
    EXPECT_FALSE(ring.CanUndoMore());
}

TEST_F(UndoRedoTest, UnwritableSnapshotIsNotCountedAndUnreadableOneChangesNothing) {
    ClassUndoRedo ring(doc, base);
    ring.ClearAllUndoRedoActions();
    Edit(ring, 1);
    // The undo folder turns into a file: the next snapshot cannot be written.
    std::string undo = JoinPath(base, "Undo");
    ::unlink(ring.SnapshotPath(false, 0).c_str());
    ::rmdir(undo.c_str());
    ASSERT_TRUE(SaveProgramFile(doc, undo));
    EXPECT_FALSE(ring.AddUndoAction(2, false));
    EXPECT_EQ(ring.UndoIndex(), 0);
    ::unlink(undo.c_str());

    // A damaged snapshot is not taken: the document stays as it is.
    ::mkdir(undo.c_str(), 0700);
    Edit(ring, 3);
    std::string path = ring.SnapshotPath(false, ring.UndoIndex());
    ASSERT_TRUE(SaveProgramFile(doc, path));
    truncate(path.c_str(), 100);
    std::string before = Snapshot(doc);
    int16_t pos;
    bool bLine;
    messages.shown.clear();
    EXPECT_FALSE(ring.PerformUndoAction(pos, bLine));
    EXPECT_EQ(Snapshot(doc), before);
    EXPECT_EQ(messages.shown.size(), 1u);
}

// A snapshot folder that cannot be written (a full disk, a read-only data
// folder) is told once, not at every edit; the edits go on without their
// history steps, and once a snapshot is written again, a new failure is told
// again.
TEST_F(UndoRedoTest, SnapshotsThatCannotBeWrittenAreToldOnce) {
    ClassUndoRedo ring(doc, base);
    ring.ClearAllUndoRedoActions();
    const std::string first = Snapshot(doc);
    Edit(ring, 1);
    const std::string undo = JoinPath(base, "Undo");
    auto editsWhileReadOnly = [&](int first, int last) {
        ::chmod(undo.c_str(), 0555);
        testing::NoWriteOverride asAUser;
        for (int n = first; n <= last; ++n) EXPECT_FALSE(ring.AddUndoAction(static_cast<int16_t>(n), false));
        ::chmod(undo.c_str(), 0700);
    };
    messages.shown.clear();
    editsWhileReadOnly(2, 11);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind("Cannot write " + undo + "/", 0), 0u) << messages.shown[0].text;

    doc.FooterInfo[0] = "after the failures";
    EXPECT_TRUE(ring.AddUndoAction(12, false));
    doc.FooterInfo[0] = "later";
    editsWhileReadOnly(13, 14);
    EXPECT_EQ(messages.shown.size(), 2u);

    // Undo goes back over the steps that were written.
    int16_t pos;
    bool bLine;
    ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
    EXPECT_EQ(doc.FooterInfo[0], "after the failures");
    ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
    EXPECT_TRUE(Snapshot(doc) == first);
    EXPECT_FALSE(ring.CanUndoMore());
}

// The same whether the snapshot is damaged or gone.
TEST_F(UndoRedoTest, DamagedSnapshotIsDroppedAndTheRingMovesOn) {
    for (auto [redo, gone] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string(redo ? "redo" : "undo") + (gone ? ", gone" : ", damaged"));
        ClassUndoRedo ring(doc, base);
        ring.ClearAllUndoRedoActions();
        std::vector<std::string> states{Snapshot(doc)};
        for (int n = 1; n <= 3; ++n) {
            Edit(ring, n);
            states.push_back(Snapshot(doc));
        }
        int16_t pos;
        bool bLine;
        if (redo) {  // two undos, then the newer redo snapshot is damaged
            ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
            ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
            ASSERT_EQ(Snapshot(doc), states[1]);
        }
        const std::string damaged = ring.SnapshotPath(redo, redo ? ring.RedoIndex() : ring.UndoIndex());
        ASSERT_EQ(gone ? ::unlink(damaged.c_str()) : ::truncate(damaged.c_str(), 100), 0);
        const std::string before = Snapshot(doc);
        messages.shown.clear();

        // The document stays, the reader says why once, and the other ring
        // gets no copy of the present state.
        EXPECT_FALSE(redo ? ring.PerformRedoAction(pos, bLine) : ring.PerformUndoAction(pos, bLine));
        EXPECT_EQ(Snapshot(doc), before);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.rfind("Unable to open file.", 0), 0u);
        if (redo) {
            EXPECT_TRUE(ring.CanUndoMore());  // the step undone last, nothing more
            ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
            EXPECT_EQ(Snapshot(doc), states[0]);
            EXPECT_FALSE(ring.CanUndoMore());
        } else {
            EXPECT_FALSE(ring.CanRedoMore());
            // The next Undo restores the step before the damaged one.
            ASSERT_TRUE(ring.PerformUndoAction(pos, bLine));
            EXPECT_EQ(Snapshot(doc), states[1]);
            ASSERT_TRUE(ring.PerformRedoAction(pos, bLine));
            EXPECT_EQ(Snapshot(doc), states[3]);
        }
        EXPECT_EQ(messages.shown.size(), 1u);
    }
}

TEST_F(UndoRedoTest, TwoRunningCopiesKeepSeparateHistories) {
    EndUndoManager();
    Program() = ProgramModel();
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    char byte = 0;
    pid_t child = ::fork();
    if (child == 0) {
        // A second running copy: two edits in its own history.
        RecordUndoStep();
        RecordUndoStep();
        (void)!::write(ready[1], "r", 1);
        (void)!::read(go[0], &byte, 1);
        bool ok = UndoManager().CanUndoMore() && UndoManager().UndoIndex() == 2;
        EndUndoManager();
        ::_exit(ok ? 0 : 1);
    }
    RecordUndoStep();
    Program().Ladder.LadderCells[0] = 73;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(UndoManager().UndoIndex(), 1);  // a fresh manager starts at slot 0
    UndoEdit();
    EXPECT_EQ(Program().Ladder.LadderCells[0], 128);
    EXPECT_TRUE(Program().ProgramModified);
    EXPECT_FALSE(UndoManager().CanUndoMore());
    (void)!::write(go[1], "g", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EndUndoManager();
}

// Another running copy of the program: it makes its history with one step,
// tells its history folder and waits; it ends when told or when killed.
class RunningCopy {
public:
    RunningCopy() {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            RecordUndoStep();
            const std::string snapshot = UndoManager().SnapshotPath(false, UndoManager().UndoIndex());
            const std::string folder = std::filesystem::path(snapshot).parent_path().parent_path().string();
            (void)!::write(up[1], folder.c_str(), folder.size() + 1);
            char c;
            (void)!::read(down[0], &c, 1);
            const bool ok = UndoManager().CanUndoMore();
            EndUndoManager();
            ::_exit(ok ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        toChild_ = down[1];
        char buf[4096] = {};
        EXPECT_GT(::read(up[0], buf, sizeof buf - 1), 0);
        ::close(up[0]);
        folder = buf;
    }
    ~RunningCopy() { End(); }
    // Lets the copy end normally; true when its history was intact.
    bool End() {
        if (pid_ <= 0) return false;
        (void)!::write(toChild_, "x", 1);
        return Wait();
    }
    void Crash() {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    std::string folder;

private:
    bool Wait() {
        ::close(toChild_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    pid_t pid_ = -1;
    int toChild_ = -1;
};

TEST_F(UndoRedoTest, HistoriesOfCopiesThatEndedAreRemovedOnlyThose) {
    EndUndoManager();
    Program() = ProgramModel();
    RunningCopy crashed, running;
    ASSERT_TRUE(std::filesystem::exists(crashed.folder));
    crashed.Crash();  // its history stays behind
    ASSERT_TRUE(std::filesystem::exists(JoinPath(crashed.folder, "Undo")));

    // The next copy to start removes it, and leaves the running copy's alone.
    RecordUndoStep();
    EXPECT_FALSE(std::filesystem::exists(crashed.folder));
    EXPECT_TRUE(std::filesystem::exists(JoinPath(running.folder, "Undo")));
    EXPECT_TRUE(running.End());
    EXPECT_FALSE(std::filesystem::exists(running.folder));  // removed at its normal end
    EXPECT_TRUE(UndoManager().CanUndoMore());
    EndUndoManager();
}

// With a data folder the user cannot write, the history lives in this user's
// folder in the system's temporary folder: Undo works and nothing is said;
// the history is this copy's alone (mode 0700) and goes when the copy ends.
TEST_F(UndoRedoTest, WithAReadOnlyDataFolderTheHistoryLivesInTheTemporaryFolder) {
    const testing::ReadOnlyDataFolder readOnly;
    Program() = ProgramModel();
    RecordUndoStep();
    const std::filesystem::path history =
        std::filesystem::path(UndoManager().SnapshotPath(false, UndoManager().UndoIndex())).parent_path().parent_path();
    Program().Ladder.LadderCells[0] = 73;
    UndoEdit();
    EXPECT_EQ(Program().Ladder.LadderCells[0], 128);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    EXPECT_NE(history.string().rfind(readOnly.folder, 0), 0u) << history;
    for (const std::filesystem::path& folder : {history, history.parent_path()}) {
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
    EndUndoManager();
    EXPECT_FALSE(std::filesystem::exists(history));
}

// Anyone may put a name into the temporary folder first: this user's folder
// there is taken only when it is a folder of this user that nobody else may
// enter. Otherwise no history goes into it (or where it leads), and the
// history that cannot be written is told as it is on a full disk.
TEST_F(UndoRedoTest, AFolderInTheTemporaryFolderThatIsNotThisUsersAloneIsNotUsed) {
    const std::string temp = JoinPath(DataFolder(), "temporary");
    const std::string mine = JoinPath(temp, "Taleron-" + std::to_string(::geteuid()));
    const std::string elsewhere = JoinPath(DataFolder(), "elsewhere");
    struct Case {
        const char* what;
        std::function<bool()> make;  // false when it cannot be made here (a user's folder given away)
    };
    const Case cases[] = {
        {"a link", [&] { return ::symlink(elsewhere.c_str(), mine.c_str()) == 0; }},
        {"open to others", [&] { return ::mkdir(mine.c_str(), 0700) == 0 && ::chmod(mine.c_str(), 0755) == 0; }},
        {"another user's",
         [&] { return ::mkdir(mine.c_str(), 0700) == 0 && ::chown(mine.c_str(), ::geteuid() + 1, -1) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(temp);
        ::mkdir(elsewhere.c_str(), 0700);
        if (!c.make()) {
            std::filesystem::remove_all(temp);
            continue;
        }
        const testing::EnvironmentOverride tmpdir("TMPDIR", temp.c_str());
        {
            const testing::ReadOnlyDataFolder readOnly;
            messages.shown.clear();
            Program() = ProgramModel();
            RecordUndoStep();
            EXPECT_FALSE(UndoManager().CanUndoMore());
            EXPECT_EQ(messages.shown.size(), 1u);
            EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
            if (!std::filesystem::is_symlink(mine)) EXPECT_TRUE(std::filesystem::is_empty(mine));
        }
        std::filesystem::remove_all(temp);
        std::filesystem::remove_all(elsewhere);
    }
}

// The histories that copies on a read-only data folder left in the temporary
// folder when they ended without removing them go when the next copy starts,
// on a read-only data folder or a writable one; a running copy's stays.
TEST_F(UndoRedoTest, HistoriesLeftInTheTemporaryFolderAreRemovedOnlyThose) {
    EndUndoManager();
    for (bool nextOnReadOnly : {true, false}) {
        SCOPED_TRACE(nextOnReadOnly ? "next copy on the read-only data folder" : "next copy on a writable one");
        Program() = ProgramModel();
        std::optional<testing::ReadOnlyDataFolder> readOnly(std::in_place);
        RunningCopy crashed, running;
        for (const std::string& folder : {crashed.folder, running.folder}) {
            EXPECT_NE(folder.rfind(readOnly->folder, 0), 0u) << folder;
            EXPECT_TRUE(std::filesystem::exists(JoinPath(folder, "Undo"))) << folder;
        }
        crashed.Crash();
        if (!nextOnReadOnly) readOnly.reset();
        RecordUndoStep();
        EXPECT_FALSE(std::filesystem::exists(crashed.folder));
        EXPECT_TRUE(std::filesystem::exists(JoinPath(running.folder, "Undo")));
        EXPECT_TRUE(running.End());
        EXPECT_FALSE(std::filesystem::exists(running.folder));
        EndUndoManager();
    }
}

TEST_F(UndoRedoTest, CommandsFollowTheFoldersAndTheRunMode) {
    ConnectSimulationToDocument();  // as start-up does: the editor learns whether a simulation runs
    bool undo = true, redo = true;
    UndoHooks().SetUndoRedoEnabled = [&](bool u, bool r) {
        undo = u;
        redo = r;
    };
    Program() = ProgramModel();
    ClearUndoHistory();
    EXPECT_FALSE(undo);
    EXPECT_FALSE(redo);
    RecordUndoStep();
    EXPECT_TRUE(undo);
    EXPECT_FALSE(redo);
    UndoEdit();
    EXPECT_FALSE(undo);
    EXPECT_TRUE(redo);
    Simulation().RunMode = true;
    RefreshUndoRedoCommands(true);
    EXPECT_FALSE(redo);
    Simulation().RunMode = false;
    UndoHooks() = UndoRedoHooks{};
    EndUndoManager();
}

}  // namespace
}  // namespace taleron
