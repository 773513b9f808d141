// The file commands: save targets, the save question, Open, New, the command
// line, locks across processes, side files, failed saves and mail.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Language.h"
#include "base/PrivateFolder.h"
#include "document/EditorView.h"
#include "document/FileCommands.h"
#include "document/ProgramFile.h"
#include "document/ProgramLock.h"
#include "editor/UndoRedo.h"
#include "support/ChildProcess.h"
#include "support/FakeMessages.h"
#include "support/NoWriteOverride.h"

namespace taleron {
namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// A side file as the program finds it beside a program: what a retained file
// holds (binary, as a device image is).
void WriteSideFile(const std::string& path) {
    std::ofstream(path, std::ios::binary) << std::string(20, '\0') + std::string(8, '\x05');
}

// Scripted Open and Save dialogs: each call takes the next answer (nothing =
// cancelled) and records the file name it started with.
class FakeDialogs : public ProgramFileDialogs {
public:
    FakeDialogs() { SetFileDialogs(this); }
    ~FakeDialogs() override { SetFileDialogs(nullptr); }
    std::optional<std::string> ShowOpenDialog(const std::string& name) override { return Next("open", name); }
    std::optional<std::string> ShowSaveDialog(const std::string& name) override { return Next("save", name); }

    std::vector<std::string> calls;  // "open:<name>" / "save:<name>"
    std::deque<std::optional<std::string>> answers;

private:
    std::optional<std::string> Next(const char* kind, const std::string& name) {
        calls.push_back(std::string(kind) + ":" + name);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A mail program that answers at once, or later when told (later is set).
class FakeMail : public MailService {
public:
    FakeMail() { SetMailService(this); }
    ~FakeMail() override { SetMailService(nullptr); }
    void Send(const MailMessage& m, std::function<void(MailOutcome)> done) override {
        sent.push_back(m);
        attachmentBytes = ReadBytes(m.AttachmentPath);
        if (later) pending = std::move(done);
        else done(outcome);
    }
    MailOutcome outcome = MailOutcome::HandedOver;
    bool later = false;
    std::function<void(MailOutcome)> pending;
    std::vector<MailMessage> sent;
    std::string attachmentBytes;
};

// A child process that holds the lock of a program path until told to go.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            char ok = TryLockProgramFile(path) ? '1' : '0';
            if (ok == '1') AdoptPendingLock();
            (void)!::write(up[1], &ok, 1);
            char c;
            (void)!::read(down[0], &c, 1);
            ::_exit(0);  // dies holding the lock: the lock file stays behind
        }
        ::close(up[1]);
        ::close(down[0]);
        toChild_ = down[1];
        char ok = '0';
        EXPECT_EQ(::read(up[0], &ok, 1), 1);
        ::close(up[0]);
        locked = ok == '1';
    }
    ~LockHolder() { Stop(); }
    void Stop() {
        if (pid_ <= 0) return;
        char c = 'x';
        (void)!::write(toChild_, &c, 1);
        ::close(toChild_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    bool locked = false;

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
};

// The editor's view as the file commands reach it: the grid's clicks while a
// file opens, and the first contact cell selected.
class GridEventsView : public EditorView {
public:
    explicit GridEventsView(std::vector<std::string>& events) : events_(events) {}
    void SetGridTakesClicks(bool takes) override { events_.push_back(takes ? "grid on" : "grid off"); }
    void StartBlinkAfterOpen() override { events_.push_back("blink"); }
    void SelectFirstContactCell() override { events_.push_back("cell 0"); }

private:
    std::vector<std::string>& events_;
};

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEditorView(&view_);
        Language().LanguageOffset = 0;
        savedHooks_ = Hooks();
        Hooks() = DocumentHooks{};
        FileHooks() = FileCommandHooks{};
        InitFileCommands();
        Hooks().SetTitleBar = [this] { titleBar = TitleBarText(doc); };
        Hooks().ClearUndoHistory = [this] { events.push_back("undo cleared"); };
        FileHooks().ResetDstSettings = [this] { events.push_back("dst"); };
        Fresh();
    }
    void TearDown() override {
        SetEditorView(nullptr);
        DropPendingLock();
        DropHeldLock();
        Hooks() = savedHooks_;
        FileHooks() = FileCommandHooks{};
        FileCommands() = FileCommandState{};
    }

    // A new untitled program in a folder of its own, no locks, no history.
    // (The folder name holds "w53", which a save must leave alone.)
    void Fresh() {
        DropPendingLock();
        DropHeldLock();
        FileCommands() = FileCommandState{};
        DialogFileName().clear();
        static int counter = 0;
        dir = JoinPath(DataFolder(), "case-w53-" + std::to_string(++counter));
        fs::create_directories(dir);
        NewProgram(doc);
        messages.shown.clear();
        messages.answers.clear();
        dialogs.calls.clear();
        dialogs.answers.clear();
        events.clear();
    }

    std::string At(const std::string& name) const { return JoinPath(dir, name); }

    // Writes a program file with a mark in its first cell.
    std::string WriteProgram(const std::string& name, int16_t mark = 73) {
        ProgramModel p;
        ClearProgram(p);
        p.Cell(0, 0) = mark;
        p.Cell(0, 1) = 210;
        EXPECT_TRUE(SaveProgramFile(p, At(name)));
        return At(name);
    }

    // Opens a file the way a drop does: without the dialog.
    void OpenWithoutDialog(const std::string& path) {
        FileCommands().CommandLineFile = path;
        FileCommands().OpenWithoutDialog = true;
        OpenProgram(doc);
    }

    bool Shown(const std::string& text) const {
        for (const auto& m : messages.shown)
            if (m.text == text) return true;
        return false;
    }

    ProgramModel doc;
    std::string dir;
    std::string titleBar;
    std::vector<std::string> events;
    testing::FakeMessages messages;
    FakeDialogs dialogs;

private:
    DocumentHooks savedHooks_;
    GridEventsView view_{events};
};

const std::string kOldFormatNotice =
    "This file is in old format(.w53). The file will now be saved in new file format(.q53)\r\n"
    "Original file will not be changed ";
const std::string kIncompatible =
    "Ladder incompatible error. \r\n\r\nLadder file  is created in newer version software. ";

std::string Bar(const std::string& title, const std::string& path) {
    return "Taleron      ( " + title + " )  ( " + path + " )";
}

TEST_F(FileCommandsTest, SaveTargetRules) {
    struct Row {
        const char* file;     // opened first; "" for an untitled program
        bool saveAs;
        const char* dialogAnswer;  // "" when no dialog may come
        const char* written;  // file name written
        bool notice;
    };
    const Row rows[] = {
        {"prog.q53", false, "", "prog.q53", false},
        {"prog.w53", false, "", "prog.q53", true},   // next to the old file, folder kept
        {"prog.W53", false, "", "prog.W53", false},  // capital W: its own name, no notice
        {"prog.q50", false, "new.q53", "new.q53", false},
        {"", false, "new.q53", "new.q53", false},
        {"prog.q53", true, "other.q53", "other.q53", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + (row.saveAs ? " save as" : ""));
        Fresh();
        std::string opened = *row.file ? WriteProgram(row.file) : "";
        std::string oldBytes = *row.file ? ReadBytes(opened) : "";
        if (*row.file) OpenWithoutDialog(opened);
        doc.Cell(5, 0) = 77;
        doc.ProgramModified = true;
        messages.shown.clear();
        if (*row.dialogAnswer) dialogs.answers.push_back(At(row.dialogAnswer));

        EXPECT_EQ(SaveProgram(row.saveAs, doc), kSaveDone);

        const std::string target = At(row.written);
        EXPECT_EQ(dialogs.calls.size(), *row.dialogAnswer ? 1u : 0u);
        EXPECT_EQ(Shown(kOldFormatNotice), row.notice);
        EXPECT_FALSE(doc.ProgramModified);
        EXPECT_EQ(doc.ProgramPath, target);
        EXPECT_EQ(doc.ProgramTitle, row.written);
        EXPECT_EQ(titleBar, Bar(row.written, target));
        ProgramModel back;
        ASSERT_TRUE(LoadProgramFile(back, target));
        EXPECT_EQ(back.Cell(5, 0), 77);
        // The new file is locked; a file left behind is unlocked and unchanged.
        EXPECT_TRUE(Exists(LockFilePath(target)));
        if (*row.file && opened != target) {
            EXPECT_FALSE(Exists(LockFilePath(opened)));
            EXPECT_EQ(ReadBytes(opened), oldBytes);
        }
    }
}

TEST_F(FileCommandsTest, SaveDialogStartsWithTheLastNameInItsNewForm) {
    DialogFileName() = At("old.w53");
    dialogs.answers.push_back(std::nullopt);
    doc.ProgramModified = true;
    EXPECT_EQ(SaveProgram(true, doc), kSaveCancelled);
    EXPECT_EQ(dialogs.calls.at(0), "save:" + At("old.q53"));
    EXPECT_TRUE(doc.ProgramModified);
    EXPECT_EQ(doc.ProgramTitle, kUntitledTitle);
}

TEST_F(FileCommandsTest, SaveToOwnPathKeepsTheLockAndDeletesSideFiles) {
    std::string path = WriteProgram("pump.q53");
    OpenWithoutDialog(path);
    WriteSideFile(At("pump.LAD"));
    WriteSideFile(At("pump.ret"));
    EXPECT_EQ(SaveProgram(false, doc), kSaveDone);
    EXPECT_FALSE(Exists(At("pump.LAD")));
    EXPECT_FALSE(Exists(At("pump.ret")));
    EXPECT_TRUE(HoldsProgramLock(path));
    LockHolder other(path);
    EXPECT_FALSE(other.locked);
}

TEST_F(FileCommandsTest, FailedWriteKeepsTheWorkAndStopsTheCommand) {
    std::string path = WriteProgram("pump.q53");
    OpenWithoutDialog(path);
    ::chmod(path.c_str(), 0444);  // the writer refuses a file nobody may write
    doc.Cell(3, 0) = 81;
    doc.ProgramModified = true;
    messages.shown.clear();

    EXPECT_EQ(SaveProgram(false, doc), kSaveWriteFailed);
    EXPECT_EQ(messages.shown.size(), 1u);  // the writer's own message
    EXPECT_TRUE(doc.ProgramModified);
    EXPECT_EQ(doc.ProgramPath, path);

    // New with Yes to the save question stops: nothing is lost.
    messages.answers = {MsgResult::Yes};
    mnuFileNew_Click(doc);
    EXPECT_EQ(doc.Cell(3, 0), 81);
    EXPECT_EQ(doc.ProgramPath, path);
    EXPECT_TRUE(HoldsProgramLock(path));

    // Save As to another read-only file: its lock goes back, ours stays.
    std::string other = WriteProgram("other.q53");
    ::chmod(other.c_str(), 0444);
    dialogs.answers.push_back(other);
    EXPECT_EQ(SaveProgram(true, doc), kSaveWriteFailed);
    EXPECT_FALSE(Exists(LockFilePath(other)));
    EXPECT_TRUE(HoldsProgramLock(path));
    EXPECT_EQ(doc.ProgramTitle, "pump.q53");
    EXPECT_TRUE(doc.ProgramModified);

    // A folder that does not exist: the lock cannot be made, and says why.
    dialogs.answers.push_back(At("missing/x.q53"));
    EXPECT_EQ(SaveProgram(true, doc), kSaveLockRefused);
    EXPECT_TRUE(Shown("Cannot lock " + At("missing/x.q53") + ": No such file or directory"));
    EXPECT_TRUE(doc.ProgramModified);
}

// What the disk had been told to keep, flush by flush, during a save.
struct FlushLog {
    static inline std::vector<std::string> steps;
    static inline std::string target;
    static int Record(int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        steps.push_back(std::string(S_ISDIR(st.st_mode) ? "folder" : "file") + " while the target holds " +
                        (ReadBytes(target).find("new") != std::string::npos ? "the new text" : "the old text"));
        return ::fsync(fd);
    }
};

TEST_F(FileCommandsTest, SaveFlushesTheFileBeforeItsRenameAndTheFolderAfter) {
    const std::string path = WriteProgram("pump.q53");
    OpenWithoutDialog(path);
    doc.FooterInfo[0] = "new";
    doc.ProgramModified = true;
    FlushLog::steps.clear();
    FlushLog::target = path;
    FileFlushFunction() = &FlushLog::Record;
    EXPECT_EQ(SaveProgram(false, doc), kSaveDone);
    EXPECT_EQ(FlushLog::steps, (std::vector<std::string>{"file while the target holds the old text",
                                                         "folder while the target holds the new text"}));

    // An undo snapshot, written before every edit and thrown away at exit, is
    // not flushed.
    FlushLog::steps.clear();
    {
        ClassUndoRedo ring(doc, dir);
        ring.AddUndoAction(0, false);
        EXPECT_TRUE(ring.CanUndoMore());
    }
    EXPECT_TRUE(FlushLog::steps.empty());
    FileFlushFunction() = &::fsync;
}

TEST_F(FileCommandsTest, TargetHeldByAnotherCopyIsRefused) {
    std::string theirs = WriteProgram("theirs.q53");
    LockHolder other(theirs);
    ASSERT_TRUE(other.locked);
    doc.Cell(0, 0) = 90;
    doc.ProgramModified = true;

    dialogs.answers.push_back(theirs);
    EXPECT_EQ(SaveProgram(true, doc), kSaveLockRefused);
    EXPECT_TRUE(Shown("Can not replace. File already opened!"));
    EXPECT_TRUE(doc.ProgramModified);
    EXPECT_NE(ReadBytes(theirs).find(" 73  210 "), std::string::npos);  // untouched

    // Open refuses it too and keeps our program.
    doc.ProgramModified = false;
    messages.shown.clear();
    OpenWithoutDialog(theirs);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "File already Opened!");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(doc.Cell(0, 0), 90);
    EXPECT_EQ(doc.ProgramTitle, kUntitledTitle);

    // New after that drop must leave the other copy's lock alone.
    mnuFileNew_Click(doc);
    EXPECT_TRUE(Exists(LockFilePath(theirs)));
    LockHolder third(theirs);
    EXPECT_FALSE(third.locked);
}

TEST_F(FileCommandsTest, LocksAcrossProcesses) {
    std::string path = WriteProgram("shared.q53");
    {
        LockHolder other(path);
        ASSERT_TRUE(other.locked);
        EXPECT_FALSE(TryLockProgramFile(path));
        EXPECT_FALSE(LockProgramFile(path));
        other.Stop();  // dies without releasing
    }
    // Its lock file is still there, but nobody holds it: taken over.
    EXPECT_TRUE(Exists(LockFilePath(path)));
    ASSERT_TRUE(TryLockProgramFile(path));
    AdoptPendingLock();
    // Held here: neither another process nor a second try of this one gets it.
    EXPECT_FALSE(TryLockProgramFile(path));
    LockHolder other(path);
    EXPECT_FALSE(other.locked);
    other.Stop();
    ReleaseProgramFile(path);
    EXPECT_FALSE(Exists(LockFilePath(path)));
    LockHolder later(path);
    EXPECT_TRUE(later.locked);
}

TEST_F(FileCommandsTest, LockFileIsNeverFollowedThroughALink) {
    std::string path = At("linked.q53");
    std::string victim = At("victim");
    Touch(victim);
    fs::create_symlink(victim, LockFilePath(path));
    EXPECT_FALSE(TryLockProgramFile(path));
    ReleaseProgramFile(path);
    EXPECT_EQ(ReadBytes(victim), "x");
}

TEST_F(FileCommandsTest, SideFilesAndReleases) {
    struct Row {
        std::string program, lad, ret;
    };
    const Row rows[] = {
        {"/d/prog.q53", "/d/prog.LAD", "/d/prog.ret"},
        {"/d/a.b.c.w53", "/d/a.b.c.LAD", "/d/a.b.c.ret"},
        {"/d.x/prog", "/d.x/prog.LAD", "/d.x/prog.ret"},  // a "." in a folder is not an extension
    };
    for (const auto& r : rows) {
        EXPECT_EQ(GetLadFilePath(r.program), r.lad);
        EXPECT_EQ(RetFilePath(r.program), r.ret);
    }
    EXPECT_EQ(GetLadFilePath(""), JoinPath(PrivateFolder(), "LAD.LAD"));
    EXPECT_EQ(LockFilePath("/d/prog.q53"), "/d/prog.q53.temp");
    // A name that leaves no room for ".temp" has a lock file of its own
    // within the longest name: two such names alike but for their end have two.
    const std::string longA = At(std::string(251, 'x') + ".q53"), longB = At(std::string(250, 'x') + "y.q53");
    EXPECT_EQ(fs::path(LockFilePath(longA)).filename().string().size(), 255u);
    EXPECT_NE(LockFilePath(longA), LockFilePath(longB));

    // Release of the held program deletes its lock file and side files.
    std::string mine = At("mine.q53");
    ASSERT_TRUE(LockProgramFile(mine));
    WriteSideFile(At("mine.LAD"));
    WriteSideFile(At("mine.ret"));
    ReleaseProgramFile(mine);
    for (const char* f : {"mine.q53.temp", "mine.LAD", "mine.ret"}) EXPECT_FALSE(Exists(At(f))) << f;

    // Files of a program this process does not hold stay.
    std::string notMine = At("theirs.q53");
    for (const char* f : {"theirs.q53.temp", "theirs.LAD", "theirs.ret"}) Touch(At(f));
    ReleaseProgramFile(notMine);
    for (const char* f : {"theirs.q53.temp", "theirs.LAD", "theirs.ret"}) EXPECT_TRUE(Exists(At(f))) << f;
}

// A program saved under the name of a side file (its own extension ".LAD" or
// ".ret") is never its own side file: its release and the device image
// written for it leave the program file alone.
TEST_F(FileCommandsTest, ProgramNamedLikeASideFileIsNotItsOwnSideFile) {
    for (const char* name : {"image.LAD", "kept.ret"}) {
        const std::string program = WriteProgram(name);
        const std::string bytes = ReadBytes(program);
        EXPECT_NE(GetLadFilePath(program), program) << name;
        OpenWithoutDialog(program);
        ASSERT_EQ(doc.ProgramPath, program) << name;
        ReleaseProgramFile(program);
        EXPECT_TRUE(ReadBytes(program) == bytes) << name;
        EXPECT_FALSE(Exists(LockFilePath(program))) << name;
    }
    EXPECT_EQ(GetLadFilePath(At("image.LAD")), JoinPath(PrivateFolder(), "LAD.LAD"));
}

TEST_F(FileCommandsTest, OpenReplacesTheProgramAndItsLock) {
    std::string first = WriteProgram("first.q53", 73);
    std::string second = WriteProgram("second.q53", 74);
    OpenWithoutDialog(first);
    WriteSideFile(At("first.LAD"));
    events.clear();

    dialogs.answers.push_back(second);
    OpenProgram(doc);
    EXPECT_EQ(dialogs.calls.back(), "open:" + At(""));  // in the folder of the program
    EXPECT_EQ(doc.Cell(0, 0), 74);
    EXPECT_EQ(doc.ProgramPath, second);
    EXPECT_EQ(titleBar, Bar("second.q53", second));
    EXPECT_FALSE(doc.ProgramModified);
    EXPECT_TRUE(HoldsProgramLock(second));
    EXPECT_FALSE(Exists(LockFilePath(first)));
    EXPECT_FALSE(Exists(At("first.LAD")));
    EXPECT_EQ(events, (std::vector<std::string>{"grid off", "cell 0", "undo cleared", "blink", "dst"}));

    // The dialog starts with the last name; opening the current file again is
    // refused, the program stays, the view starts again at cell 0.
    doc.Cell(1, 0) = 75;
    events.clear();
    dialogs.answers.push_back(second);
    OpenProgram(doc);
    EXPECT_EQ(dialogs.calls.back(), "open:" + second);
    EXPECT_TRUE(Shown("File already Opened!"));
    EXPECT_EQ(doc.Cell(1, 0), 75);
    EXPECT_TRUE(HoldsProgramLock(second));
    EXPECT_EQ(events, (std::vector<std::string>{"grid off", "cell 0", "undo cleared", "blink", "dst"}));
}

TEST_F(FileCommandsTest, OpenFailures) {
    std::string current = WriteProgram("current.q53", 73);
    OpenWithoutDialog(current);

    // Cancelled dialog: nothing but the grid's timer.
    events.clear();
    OpenProgram(doc);
    EXPECT_EQ(events, (std::vector<std::string>{"grid off", "blink"}));

    // A newer version: the message, the grid back at once, nothing changed.
    std::string newer = At("newer.q53");
    std::ofstream(newer) << "VERSION-4.2.0\r\n";
    events.clear();
    OpenWithoutDialog(newer);
    EXPECT_EQ(messages.shown.back().text, kIncompatible);
    EXPECT_EQ(messages.shown.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(events, (std::vector<std::string>{"grid off", "grid on"}));
    EXPECT_EQ(doc.ProgramPath, current);
    EXPECT_FALSE(Exists(LockFilePath(newer)));

    // A file that cannot be read: untitled program, its lock given back.
    std::string broken = At("broken.q53");
    std::ofstream(broken) << "VERSION-4.1.20\r\n 1  0  0  0 \r\n";
    OpenWithoutDialog(broken);
    EXPECT_EQ(messages.shown.back().text, "Unable to open file.\r\n" + broken);
    EXPECT_EQ(doc.ProgramTitle, kUntitledTitle);
    EXPECT_EQ(doc.ProgramPath, "");
    EXPECT_EQ(titleBar, Bar(kUntitledTitle, ""));
    EXPECT_FALSE(Exists(LockFilePath(broken)));
    EXPECT_FALSE(Exists(LockFilePath(current)));
    EXPECT_TRUE(TryLockProgramFile(broken));
}

// A program in a folder the user cannot write opens read-only: it can be
// looked at, simulated and sent to the device, and it is saved elsewhere.
TEST_F(FileCommandsTest, ProgramInAFolderThatCannotBeWritten) {
    const std::string mine = WriteProgram("mine.q53", 75);
    fs::create_directories(At("shared"));
    const std::string shared = WriteProgram("shared/example.q53", 73);
    const std::string bytes = ReadBytes(shared);
    ::chmod(At("shared").c_str(), 0555);
    const std::string openedReadOnly =
        "The folder of this program cannot be written, so the program is opened read-only. "
        "Save your changes with Save As in another folder.\r\n\r\n" + At("shared");
    const std::string cannotWrite =
        "This folder cannot be written. Save the program in another folder.\r\n\r\n" + At("shared");
    {
        testing::NoWriteOverride asAUser;
        OpenWithoutDialog(mine);
        messages.shown.clear();
        dialogs.answers.push_back(shared);
        OpenProgram(doc);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, openedReadOnly);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(doc.Cell(0, 0), 73);
        EXPECT_EQ(doc.ProgramPath, shared);
        EXPECT_EQ(titleBar, Bar("example.q53", shared));
        EXPECT_FALSE(Exists(LockFilePath(mine)));  // the previous program is let go
        EXPECT_FALSE(Exists(LockFilePath(shared)));
        // The device image goes to this copy's private folder, not beside the program.
        EXPECT_EQ(GetLadFilePath(doc.ProgramPath), JoinPath(PrivateFolder(), "LAD.LAD"));

        // Save asks where; the same folder is refused with the reason.
        doc.Cell(1, 0) = 77;
        doc.ProgramModified = true;
        messages.shown.clear();
        dialogs.answers.push_back(shared);
        EXPECT_EQ(SaveProgram(false, doc), kSaveLockRefused);
        EXPECT_EQ(dialogs.calls.back(), "save:" + shared);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, cannotWrite);
        EXPECT_TRUE(doc.ProgramModified);
        EXPECT_EQ(ReadBytes(shared), bytes);

        dialogs.answers.push_back(At("copy.q53"));
        EXPECT_EQ(SaveProgram(false, doc), kSaveDone);
        EXPECT_EQ(doc.ProgramPath, At("copy.q53"));
        EXPECT_TRUE(HoldsProgramLock(At("copy.q53")));
        EXPECT_NE(GetLadFilePath(doc.ProgramPath), JoinPath(PrivateFolder(), "LAD.LAD"));
        EXPECT_EQ(ReadBytes(shared), bytes);

        // Named on the command line: the same, and the application goes on.
        DropHeldLock();
        messages.shown.clear();
        EXPECT_TRUE(OpenFileFromCommandLine(shared));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, openedReadOnly);
        LoadStartupProgram(doc);
        EXPECT_EQ(doc.ProgramPath, shared);
        EXPECT_EQ(doc.Cell(0, 0), 73);
        EXPECT_EQ(GetLadFilePath(doc.ProgramPath), JoinPath(PrivateFolder(), "LAD.LAD"));
    }
    ::chmod(At("shared").c_str(), 0755);
}

// The lock file named here cannot be created for want of room; every other
// lock file is made as usual.
std::string gNoRoomFor;
int NoRoomForOneLockFile(const char* path, int flags, mode_t mode) {
    if (path == gNoRoomFor) {
        errno = ENOSPC;
        return -1;
    }
    return ::open(path, flags, mode);
}

// The autosave file gives the program the path of the program that was open
// at exit: the program takes the lock of that path and lets the autosave
// file's go. Where the lock cannot be had the user is told why: a folder that
// cannot be written opens the program read-only, as Open does, anything else
// leaves it untitled. Either way Save asks for a name and the file stays as
// it was.
TEST_F(FileCommandsTest, ARestoredPathIsLockedOrSaveAsksForAName) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& plant)> told;  // "" for nothing
        bool keepsPath, asks;
    };
    const Case cases[] = {
        {"free", [](const std::string&) { return std::string(); }, true, false},
        {"held by another copy",
         [](const std::string& plant) {
             return "The program's file is open in another copy of Taleron, so the program is opened untitled: "
                    "save it under another name.\r\n\r\n" + plant;
         },
         false, true},
        {"in a folder that cannot be written",
         [](const std::string& plant) {
             return "The folder of this program cannot be written, so the program is opened read-only. "
                    "Save your changes with Save As in another folder.\r\n\r\n" + FolderOf(plant);
         },
         true, true},
        {"no room for its lock file",
         [](const std::string& plant) { return "Cannot lock " + plant + ": " + std::strerror(ENOSPC); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        fs::create_directories(At("plant"));
        const std::string plant = WriteProgram("plant/plant.q53", 73), plantBytes = ReadBytes(plant);
        ProgramModel autosaved;
        autosaved.Cell(0, 0) = 77;
        autosaved.ProgramPath = plant;
        autosaved.ProgramTitle = "plant.q53";
        ASSERT_TRUE(SaveProgramFile(autosaved, AutosaveFilePath()));

        std::optional<LockHolder> other;
        std::optional<testing::NoWriteOverride> asAUser;
        const LockFileOpen realOpen = LockFileOpenFunction();
        if (c.what == std::string("held by another copy")) other.emplace(plant);
        if (c.what == std::string("in a folder that cannot be written")) {
            ::chmod(At("plant").c_str(), 0555);
            asAUser.emplace();
        }
        if (c.what == std::string("no room for its lock file")) {
            gNoRoomFor = LockFilePath(plant);
            LockFileOpenFunction() = NoRoomForOneLockFile;
        }
        OpenWithoutDialog(AutosaveFilePath());
        LockFileOpenFunction() = realOpen;

        const std::string told = c.told(plant);
        EXPECT_EQ(messages.Texts(), told.empty() ? std::vector<std::string>{} : std::vector<std::string>{told});
        EXPECT_EQ(doc.Cell(0, 0), 77);
        EXPECT_EQ(titleBar, c.keepsPath ? Bar("plant.q53", plant) : Bar(kUntitledTitle, ""));
        EXPECT_FALSE(Exists(LockFilePath(AutosaveFilePath())));
        if (!c.asks) {
            LockHolder probe(plant);
            EXPECT_FALSE(probe.locked) << "another copy could open " << plant;
        }

        doc.Cell(1, 0) = 77;
        doc.ProgramModified = true;
        if (c.asks) dialogs.answers.push_back(At("chosen.q53"));
        EXPECT_EQ(SaveProgram(false, doc), kSaveDone);
        EXPECT_EQ(dialogs.calls.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(ReadBytes(plant) == plantBytes, c.asks);
        asAUser.reset();
        ::chmod(At("plant").c_str(), 0755);
    }
}

TEST_F(FileCommandsTest, SaveQuestionOfOpenAndNew) {
    std::string file = WriteProgram("f.q53");
    doc.Cell(0, 0) = 90;

    // Cancel: a drop that was answered Cancel leaves no armed flag behind.
    doc.ProgramModified = true;
    messages.answers = {MsgResult::Cancel};
    events.clear();
    OpenWithoutDialog(file);
    EXPECT_EQ(messages.shown.back().text, "Do you want to save the changes you made?");
    EXPECT_EQ(messages.shown.back().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(messages.shown.back().title, "Taleron");
    EXPECT_FALSE(FileCommands().OpenWithoutDialog);
    EXPECT_EQ(events, (std::vector<std::string>{"grid off", "grid on"}));
    EXPECT_EQ(doc.Cell(0, 0), 90);

    // Yes with a cancelled Save dialog stops New.
    messages.answers = {MsgResult::Yes};
    mnuFileNew_Click(doc);
    EXPECT_EQ(doc.Cell(0, 0), 90);
    EXPECT_TRUE(doc.ProgramModified);

    // Yes and a save: the program is written, then Open goes on.
    messages.answers = {MsgResult::Yes};
    dialogs.answers = {At("kept.q53")};
    OpenWithoutDialog(file);
    ProgramModel kept;
    ASSERT_TRUE(LoadProgramFile(kept, At("kept.q53")));
    EXPECT_EQ(kept.Cell(0, 0), 90);
    EXPECT_EQ(doc.Cell(0, 0), 73);
    EXPECT_FALSE(Exists(LockFilePath(At("kept.q53"))));

    // No: the changes go.
    doc.ProgramModified = true;
    messages.answers = {MsgResult::No};
    mnuFileNew_Click(doc);
    EXPECT_EQ(doc.Cell(0, 0), kEmptyCell);
}

TEST_F(FileCommandsTest, NewKeepsTheModelAndReleasesTheFile) {
    std::string path = WriteProgram("p.q53");
    OpenWithoutDialog(path);
    doc.ModelIndex = 3;
    doc.ExtModulePresent = {1, 1, 0};
    doc.Comments.TimerComments[0] = "t";
    WriteSideFile(At("p.ret"));
    events.clear();

    mnuFileNew_Click(doc);
    EXPECT_EQ(doc.ModelIndex, 3);
    EXPECT_EQ(doc.ExtModulePresent, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(doc.Cell(0, 0), kEmptyCell);
    EXPECT_EQ(doc.Comments.TimerComments[0], "");
    EXPECT_EQ(titleBar, "Taleron      ( Untitled.q53 )  (  )");
    EXPECT_FALSE(Exists(LockFilePath(path)));
    EXPECT_FALSE(Exists(At("p.ret")));
    EXPECT_EQ(events, (std::vector<std::string>{"cell 0", "undo cleared", "dst"}));

    // NewProgram (editor start-up, upload) releases through the same hook.
    OpenWithoutDialog(path);
    NewProgram(doc);
    EXPECT_FALSE(Exists(LockFilePath(path)));
}

TEST_F(FileCommandsTest, CommandLine) {
    std::string path = WriteProgram("cmd.q53", 76);

    // Quotes go only when the text has both.
    ASSERT_TRUE(OpenFileFromCommandLine("\"" + path + "\""));
    EXPECT_EQ(FileCommands().CommandLineFile, path);
    EXPECT_TRUE(HoldsProgramLock(path));
    LoadStartupProgram(doc);
    EXPECT_EQ(doc.Cell(0, 0), 76);
    EXPECT_EQ(doc.ProgramPath, path);
    EXPECT_EQ(doc.ProgramTitle, "cmd.q53");
    DropHeldLock();

    ASSERT_TRUE(OpenFileFromCommandLine(path));
    EXPECT_EQ(FileCommands().CommandLineFile, path);
    DropHeldLock();

    // A relative path is taken from the current folder.
    fs::path before = fs::current_path();
    fs::current_path(dir);
    EXPECT_TRUE(OpenFileFromCommandLine("cmd.q53"));
    fs::current_path(before);
    EXPECT_EQ(fs::path(FileCommands().CommandLineFile), fs::path(dir) / "cmd.q53");
    DropHeldLock();

    // Nothing named: a new program.
    EXPECT_TRUE(OpenFileFromCommandLine(""));
    EXPECT_TRUE(messages.shown.empty());

    // A file of a newer version, or a file held by another copy: the message,
    // then the end. (A file that cannot be read at all: see
    // FilesThatCannotBeReadAreRefusedWithTheirPath.)
    std::ofstream(At("newer.q53")) << "VERSION-4.2.0\r\n";
    EXPECT_FALSE(OpenFileFromCommandLine(At("newer.q53")));
    EXPECT_EQ(messages.shown.back().text, kIncompatible);
    {
        LockHolder other(path);
        EXPECT_FALSE(OpenFileFromCommandLine(path));
        EXPECT_EQ(messages.shown.back().text, "File already Opened!");
        EXPECT_EQ(messages.shown.back().icon, MsgIcon::Exclamation);
    }

    // A file that cannot be read at start-up leaves an untitled program, unlocked.
    std::string broken = At("broken.q53");
    std::ofstream(broken) << "no program\r\n";
    ASSERT_TRUE(OpenFileFromCommandLine(broken));
    LoadStartupProgram(doc);
    EXPECT_EQ(doc.ProgramPath, "");
    EXPECT_EQ(doc.ProgramTitle, kUntitledTitle);
    EXPECT_FALSE(Exists(LockFilePath(broken)));
}

// The messages on one line, their own line breaks written as \r\n.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& t : texts) {
        all += all.empty() ? "" : " | ";
        for (char c : t) all += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return all;
}

// Files that cannot be read as a program (missing, empty, a folder, no right
// to read them, a named pipe, NUL bytes, 2 GB) are refused with their path
// before anything changes: the program of an Open or a drop stays as it was,
// start-up goes on with an untitled program. Run in a child process, where
// the permissions count as for a user, the memory is limited and a wait on
// the pipe cannot hold the test.
TEST_F(FileCommandsTest, FilesThatCannotBeReadAreRefusedWithTheirPath) {
    const std::string current = WriteProgram("current.q53", 73);
    std::string withNul = ReadBytes(WriteProgram("nul.q53", 74));
    withNul.insert(withNul.size() / 2, std::string(5000, '\0'));
    std::ofstream(At("nul.q53"), std::ios::binary) << withNul;
    std::ofstream(At("empty.q53"));
    fs::create_directory(At("folder.q53"));
    WriteProgram("unreadable.q53", 75);
    ::chmod(At("unreadable.q53").c_str(), 0);
    ASSERT_EQ(::mkfifo(At("pipe.q53").c_str(), 0600), 0);
    ASSERT_EQ(::truncate(WriteProgram("huge.q53", 76).c_str(), off_t{2} << 30), 0);
    const char* names[] = {"missing.q53", "empty.q53", "folder.q53", "unreadable.q53", "pipe.q53", "nul.q53", "huge.q53"};

    const auto result = testing::RunInChild([&] {
        testing::NoReadOverride asAUser;
        testing::LimitMemoryTo(256u << 20);
        std::string out;
        for (const char* name : names) {
            const std::string path = At(name);
            for (bool drop : {true, false}) {
                OpenWithoutDialog(current);
                messages.shown.clear();
                if (drop) {
                    OpenWithoutDialog(path);
                } else {
                    dialogs.answers.push_back(path);
                    OpenProgram(doc);
                }
                const bool kept = doc.Cell(0, 0) == 73 && doc.ProgramPath == current && HoldsProgramLock(current);
                out += std::string(name) + (drop ? " drop: " : " open: ") + Joined(messages.Texts()) +
                       (kept ? ", kept" : ", lost") + "\n";
            }
            DropHeldLock();
            FileCommands() = FileCommandState{};
            messages.shown.clear();
            const bool goesOn = OpenFileFromCommandLine(path);
            LoadStartupProgram(doc);
            const bool untitled = doc.ProgramTitle == kUntitledTitle && doc.ProgramPath.empty() &&
                                  !Exists(LockFilePath(path)) && doc.Cell(0, 0) == kEmptyCell;
            out += std::string(name) + " command line: " + Joined(messages.Texts()) +
                   (goesOn && untitled ? ", untitled" : ", ended") + "\n";
        }
        return out;
    }, 30);
    ASSERT_TRUE(result) << "the child waited on the pipe or ended";
    std::istringstream lines(*result);
    for (const char* name : names) {
        const std::string refused = "Unable to open file.\\r\\n" + At(name);
        for (const char* route : {" drop: ", " open: ", " command line: "}) {
            std::string line;
            std::getline(lines, line);
            EXPECT_EQ(line, name + (route + refused) + (route[1] == 'c' ? ", untitled" : ", kept"));
        }
    }
}

// A second copy that reaches the program through a symbolic or a hard link
// finds it locked, and this copy's lock taken through a link holds for the
// file itself.
TEST_F(FileCommandsTest, LinksToAProgramShareItsLock) {
    const std::string shared = WriteProgram("shared.q53", 73);
    const std::string bytes = ReadBytes(shared);
    fs::create_symlink(shared, At("link.q53"));
    fs::create_hard_link(shared, At("hard.q53"));
    {
        LockHolder other(shared);
        ASSERT_TRUE(other.locked);
        for (const std::string& link : {At("link.q53"), At("hard.q53")}) {
            SCOPED_TRACE(link);
            messages.shown.clear();
            OpenWithoutDialog(link);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{"File already Opened!"});
            EXPECT_EQ(doc.ProgramTitle, kUntitledTitle);
            doc.ProgramModified = true;
            dialogs.answers.push_back(link);
            EXPECT_EQ(SaveProgram(true, doc), kSaveLockRefused);
            EXPECT_TRUE(Shown("Can not replace. File already opened!"));
            EXPECT_TRUE(doc.ProgramModified);
            doc.ProgramModified = false;
        }
    }
    EXPECT_EQ(ReadBytes(shared), bytes);
    EXPECT_TRUE(fs::is_symlink(At("link.q53")));

    OpenWithoutDialog(At("link.q53"));
    EXPECT_EQ(doc.ProgramPath, At("link.q53"));
    for (const std::string& other : {shared, At("hard.q53")}) {
        LockHolder second(other);
        EXPECT_FALSE(second.locked) << other;
    }
}

// Save of a program opened through a symbolic link writes the file the link
// points to; the link stays, and so does the lock.
TEST_F(FileCommandsTest, SaveThroughASymbolicLinkWritesItsTarget) {
    fs::create_directories(At("real"));
    const std::string target = WriteProgram("real/pump.q53", 73);
    const std::string link = At("pump.q53");
    fs::create_symlink("real/pump.q53", link);
    OpenWithoutDialog(link);
    doc.Cell(2, 0) = 77;
    doc.ProgramModified = true;
    ASSERT_EQ(SaveProgram(false, doc), kSaveDone);
    EXPECT_TRUE(fs::is_symlink(link));
    ProgramModel back;
    ASSERT_TRUE(LoadProgramFile(back, target));
    EXPECT_EQ(back.Cell(2, 0), 77);
    EXPECT_EQ(doc.ProgramPath, link);
    EXPECT_EQ(titleBar, Bar("pump.q53", link));
    // Save As to the file under its own name is a save of the same file.
    dialogs.answers.push_back(target);
    EXPECT_EQ(SaveProgram(true, doc), kSaveDone);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    EXPECT_EQ(doc.ProgramPath, target);
    // The saved file is a new file; the lock holds for it, also through a
    // hard link made afterwards.
    fs::create_hard_link(target, At("later.q53"));
    for (const std::string& other : {target, link, At("later.q53")}) {
        LockHolder second(other);
        EXPECT_FALSE(second.locked) << other;
    }
}

// A file-size limit (ulimit -f) smaller than the program: the write fails,
// the user is told, the program stays modified and the file as it was. In a
// child process, where the limit is set.
TEST_F(FileCommandsTest, AFileSizeLimitFailsTheSaveAndKeepsTheWork) {
    const std::string path = WriteProgram("pump.q53");
    const std::string before = ReadBytes(path);
    OpenWithoutDialog(path);
    const auto result = testing::RunInChild([&] {
        IgnoreFileSizeSignal();  // as start-up does
        testing::LimitFileSizeTo(4096);
        doc.Cell(3, 0) = 81;
        doc.ProgramModified = true;
        messages.shown.clear();
        const int16_t saved = SaveProgram(false, doc);
        return std::to_string(saved) + (doc.ProgramModified ? " modified: " : " saved: ") + Joined(messages.Texts());
    });
    ASSERT_TRUE(result) << "the save ended the process";
    EXPECT_EQ(*result, std::to_string(kSaveWriteFailed) + " modified: Cannot write " + path + ": File too large");
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(FileCommandsTest, SendByMail) {
    FakeMail mail;
    std::string path = WriteProgram("pump.q53");
    OpenWithoutDialog(path);
    doc.ProgramModified = true;

    EXPECT_EQ(SendProgramByMail(doc), 0);
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0].Subject, "Your message subject");
    EXPECT_EQ(mail.sent[0].Body, "    \r\n");
    EXPECT_EQ(mail.sent[0].AttachmentName, "pump.q53");
    EXPECT_EQ(mail.sent[0].AttachmentPath, JoinPath(DataFolder(), "Attachment.q53"));
    EXPECT_EQ(mail.attachmentBytes, ProgramFileText(doc, CodePage::Windows1252));
    EXPECT_TRUE(doc.ProgramModified);
    EXPECT_TRUE(messages.shown.empty());

    for (auto outcome : {MailOutcome::Cancelled, MailOutcome::LogonFailed}) {
        mail.outcome = outcome;
        SendProgramByMail(doc);
        EXPECT_TRUE(messages.shown.empty());
    }
    mail.outcome = MailOutcome::Failed;
    SendProgramByMail(doc);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Unable to complete the current operation.");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[0].title, "Taleron");

    // A failure reported later is said when it comes.
    messages.shown.clear();
    mail.later = true;
    EXPECT_EQ(SendProgramByMail(doc), 0);
    EXPECT_TRUE(messages.shown.empty());
    mail.pending(MailOutcome::Failed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Unable to complete the current operation.");
}

// ---- locks that cannot be had ------------------------------------------------

// A lock file that cannot be created for want of room: what a folder out of
// inodes (ENOSPC) or over its quota (EDQUOT) gives the lock layer.
template <int Errno>
int NoRoomForTheLockFile(const char*, int, mode_t) {
    errno = Errno;
    return -1;
}

class LockOutcomesTest : public FileCommandsTest {
protected:
    // What the user meets with the program file at path, one line a command:
    // Open by a drop (from an untitled program), Save of the program then
    // open, Save As onto saveAs, and the file named on the command line; each
    // with the messages shown ("nothing told" when none) and what became of
    // the program.
    std::string Outcomes(const std::string& path, const std::string& saveAs) {
        auto told = [this] {
            std::string texts = Joined(messages.Texts());
            messages.shown.clear();
            return texts.empty() ? std::string("nothing told") : texts;
        };
        DropPendingLock();
        DropHeldLock();
        FileCommands() = FileCommandState{};
        NewProgram(doc);
        doc.Cell(0, 0) = 90;
        doc.ProgramModified = false;
        messages.shown.clear();

        OpenWithoutDialog(path);
        const bool opened = doc.ProgramPath == path && doc.Cell(0, 0) == 73;
        std::string out = "open: " + told() + (opened ? ", opened" : doc.Cell(0, 0) == 90 ? ", kept" : ", lost");
        if (opened) {
            LockHolder other(path);
            out += other.locked ? ", not guarded" : ", guarded";
            doc.Cell(1, 0) = 77;
            doc.ProgramModified = true;
            const bool saved = SaveProgram(false, doc) == kSaveDone;
            ProgramModel back;
            out += "\nsave: " + told() + (saved && LoadProgramFile(back, path) && back.Cell(1, 0) == 77 ? ", saved" : ", not saved");
        }
        doc.ProgramModified = true;
        dialogs.answers.push_back(saveAs);
        const bool savedAs = SaveProgram(true, doc) == kSaveDone && doc.ProgramPath == saveAs;
        out += "\nsave as: " + told() + (savedAs ? ", saved" : ", refused");

        DropPendingLock();
        DropHeldLock();
        FileCommands() = FileCommandState{};
        const bool goesOn = OpenFileFromCommandLine(path);
        if (goesOn) LoadStartupProgram(doc);
        out += "\ncommand line: " + told() + (!goesOn ? ", ended" : doc.ProgramPath == path ? ", opened" : ", untitled");
        DropHeldLock();
        return out;
    }

    static std::string CannotLock(const std::string& path, int err) {
        return "Cannot lock " + path + ": " + std::strerror(err);
    }
    // What a lock file that cannot be created for want of room gives.
    static std::string NoRoom(const std::string& path, const std::string& saveAs, int err) {
        return "open: " + CannotLock(path, err) + ", kept\nsave as: " + CannotLock(saveAs, err) +
               ", refused\ncommand line: " + CannotLock(path, err) + ", untitled";
    }
};

// Only a lock that another copy holds is "already opened". Names of 251 to 255
// bytes, which leave no room for the lock file's ".temp", open and save as a
// name of 250 bytes does, and another copy still finds them locked; a lock
// file that cannot be created is told as what it is.
TEST_F(LockOutcomesTest, OnlyALockAnotherCopyHoldsIsAlreadyOpened) {
    const std::string opens =
        "open: nothing told, opened, guarded\nsave: nothing told, saved\nsave as: nothing told, saved\n"
        "command line: nothing told, opened";
    struct Case {
        std::string what, path, saveAs, expected;
        LockFileOpen open = nullptr;  // a lock layer that cannot create the lock file
        bool heldByAnother = false;
    };
    auto named = [this](std::size_t bytes, char fill) { return At(std::string(bytes - 4, fill) + ".q53"); };
    const std::string held = At("held.q53");
    const std::vector<Case> cases = {
        {"name of 250 bytes", named(250, 'a'), named(250, 'b'), opens},
        {"name of 251 bytes", named(251, 'a'), named(251, 'b'), opens},
        {"name of 255 bytes", named(255, 'a'), named(255, 'b'), opens},
        {"no free inodes", At("full.q53"), At("new.q53"), NoRoom(At("full.q53"), At("new.q53"), ENOSPC),
         &NoRoomForTheLockFile<ENOSPC>},
        {"quota exceeded", At("quota.q53"), At("new.q53"), NoRoom(At("quota.q53"), At("new.q53"), EDQUOT),
         &NoRoomForTheLockFile<EDQUOT>},
        {"another copy holds it", held, held,
         "open: File already Opened!, kept\nsave as: Can not replace. File already opened!, refused\n"
         "command line: File already Opened!, ended",
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProgram(c.path.substr(dir.size() + 1), 73);
        std::optional<LockHolder> other;
        if (c.heldByAnother) {
            other.emplace(c.path);
            ASSERT_TRUE(other->locked);
        }
        const LockFileOpen realOpen = LockFileOpenFunction();
        if (c.open) LockFileOpenFunction() = c.open;
        const std::string outcomes = Outcomes(c.path, c.saveAs);
        LockFileOpenFunction() = realOpen;
        EXPECT_EQ(outcomes, c.expected);
        EXPECT_FALSE(Exists(c.saveAs) && c.open) << "a file saved where its lock could not be made";
    }
}

// The same on a real folder without free inodes: a small file system of its
// own (tmpfs), mounted in a mount namespace of a child process, so that it
// goes away with the child. Skipped where the tests may not mount.
TEST_F(LockOutcomesTest, AFolderWithoutFreeInodesIsToldAsSuch) {
    const std::string full = At("full");
    fs::create_directories(full);
    const std::string path = JoinPath(full, "plant.q53"), saveAs = JoinPath(full, "new.q53");
    const auto result = testing::RunInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=1m,nr_inodes=16") != 0)
            return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
        ProgramModel p;
        p.Cell(0, 0) = 73;
        p.Cell(0, 1) = 210;
        if (!SaveProgramFile(p, path)) return "the program could not be written";
        // Every inode left taken.
        for (int i = 0;; ++i) {
            const int fd = ::open(JoinPath(full, "f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno != ENOSPC) return std::string("filling the inodes: ") + std::strerror(errno);
                break;
            }
            ::close(fd);
        }
        return Outcomes(path, saveAs);
    }, 30);
    ASSERT_TRUE(result) << "the child ended";
    if (result->rfind("skip: ", 0) == 0) GTEST_SKIP() << result->substr(6);
    EXPECT_EQ(*result, NoRoom(path, saveAs, ENOSPC));
}

// Save As onto a symbolic link to a named pipe or a device node: the writer
// refuses a file that is there and is not a regular file, says so and
// changes nothing: the node stays as it was, no lock file is left beside it,
// the program stays modified under its own name and lock.
TEST_F(FileCommandsTest, SaveAsOntoALinkToAPipeOrADeviceChangesNothing) {
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    std::vector<std::string> nodes = {"fifo"};
    // A device node of the test's own with the numbers of the null device
    // (only root may make one).
    if (::mknod(At("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) nodes.push_back("null");
    const std::string current = WriteProgram("current.q53", 73);
    OpenWithoutDialog(current);
    for (const std::string& node : nodes) {
        SCOPED_TRACE(node);
        struct stat before {};
        ASSERT_EQ(::stat(At(node).c_str(), &before), 0);
        const std::string link = At(node + ".q53");
        fs::create_symlink(At(node), link);
        doc.Cell(2, 0) = 77;
        doc.ProgramModified = true;
        messages.shown.clear();
        dialogs.answers.push_back(link);
        EXPECT_EQ(SaveProgram(true, doc), kSaveWriteFailed);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Cannot write " + link + ": Not a regular file"});
        struct stat after {};
        ASSERT_EQ(::stat(At(node).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_FALSE(Exists(At(node + ".temp")));
        EXPECT_EQ(doc.ProgramPath, current);
        EXPECT_TRUE(doc.ProgramModified);
        EXPECT_TRUE(HoldsProgramLock(current));
    }
}

}  // namespace
}  // namespace taleron
