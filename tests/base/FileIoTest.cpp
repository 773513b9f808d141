// Whole-file reads and writes against the real file system: a failed flush
// before or after the rename, files that are not regular files (a named pipe
// that would wait forever, a folder, a device), files too large to read,
// writes through a symbolic link, and the temporary files that interrupted
// writes leave behind.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/FileIo.h"
#include "support/ChildProcess.h"

namespace taleron {
namespace {

// Fails the flush of a folder or of a file, the other flushes pass.
template <bool FailFolder>
int FailingFlush(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    if (S_ISDIR(st.st_mode) == FailFolder) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

class FlushScope {
public:
    explicit FlushScope(FlushFunction flush) { FileFlushFunction() = flush; }
    ~FlushScope() { FileFlushFunction() = &::fsync; }
};

std::string Read(const std::string& path) {
    std::string bytes, error;
    EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
    return bytes;
}

std::size_t EntriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FileIo, FailedFlushBeforeTheRenameKeepsTheOldFileAfterItTheNewOne) {
    struct Case {
        FlushFunction flush;
        bool written;
        const char* left;
    } cases[] = {
        {&FailingFlush<false>, false, "old text"},  // the new file, before its rename
        {&FailingFlush<true>, true, "new text"},    // the folder, after the rename
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/pump.q53";
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, "old text", error)) << error;

        FlushScope scope(c.flush);
        error.clear();
        EXPECT_EQ(WriteFileAtomically(path, "new text", error), c.written);
        EXPECT_EQ(error, c.written ? "" : "Cannot write " + path + ": " + std::strerror(EIO));
        EXPECT_EQ(Read(path), c.left);
        EXPECT_EQ(EntriesIn(folder), 1u);  // no temporary file left behind
    }
}

TEST(FileIo, FilesThatAreNotRegularAreRefusedWithoutWaitingOnThem) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string pipe = folder + "/pipe.q53";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A named pipe nobody writes would hold an open, then a read, for ever.
    const auto result = testing::RunInChild([&] {
        std::string out;
        for (const std::string& path : {pipe, folder, std::string("/dev/null")}) {
            std::string bytes, error;
            out += ReadWholeFile(path, bytes, error) ? "read " + path : error;
            out += "\n";
        }
        return out;
    });
    ASSERT_TRUE(result) << "the read waited on the pipe";
    EXPECT_EQ(*result, "Unable to open file.\r\n" + pipe + "\nUnable to open file.\r\n" + folder +
                           "\nUnable to open file.\r\n/dev/null\n");
}

TEST(FileIo, FileLargerThanItsFormatHoldsIsRefusedBeforeItIsRead) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/huge.q53";
    {
        // 2 GB that take no room on the disk.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        ::close(fd);
    }
    // With 256 MB of memory to spare, reading it whole would end the process.
    const auto result = testing::RunInChild([&] {
        testing::LimitMemoryTo(256u << 20);
        std::string bytes, error;
        const bool read = ReadWholeFile(path, bytes, error, 1u << 20);
        return (read ? "read " : "refused ") + error;
    });
    ASSERT_TRUE(result) << "the process ended";
    EXPECT_EQ(*result, "refused Unable to open file.\r\n" + path);

    // The bound itself is read; one byte more is refused.
    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    std::string bytes, error;
    EXPECT_TRUE(ReadWholeFile(path, bytes, error, 1000)) << error;
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_FALSE(ReadWholeFile(path, bytes, error, 999));
    EXPECT_EQ(error, "Unable to open file.\r\n" + path);
    EXPECT_TRUE(bytes.empty());
}

TEST(FileIo, WriteThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::filesystem::create_directories(folder + "/real");
    const std::string target = folder + "/real/pump.q53";
    const std::string link = folder + "/pump.q53";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "old text", error)) << error;
    std::filesystem::create_symlink("real/pump.q53", link);

    ASSERT_TRUE(WriteFileAtomically(link, "new text", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "real/pump.q53");
    EXPECT_EQ(Read(target), "new text");
    EXPECT_EQ(EntriesIn(folder), 2u);
    EXPECT_EQ(EntriesIn(folder + "/real"), 1u);
}

// A write of `path` in a child process that stops in its flush to the disk,
// its temporary file written and not yet renamed, until it is let go on (or
// killed: its temporary file is then left behind).
class WriterStoppedInItsFlush {
public:
    explicit WriterStoppedInItsFlush(const std::string& path) {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            toParent_ = up[1];
            fromParent_ = down[0];
            FileFlushFunction() = &StopHere;
            std::string error;
            ::_exit(WriteFileAtomically(path, "theirs", error) ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        toChild_ = down[1];
        char c = 0;
        EXPECT_EQ(::read(up[0], &c, 1), 1);  // the child is in its flush
        ::close(up[0]);
    }
    ~WriterStoppedInItsFlush() { Kill(); }
    // Lets it finish; true when its write succeeded.
    bool GoOn() {
        char c = 'x';
        (void)!::write(toChild_, &c, 1);
        return Wait() == 0;
    }
    void Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        Wait();
    }

private:
    // Stops at the first flush, the new file's; the folder's passes.
    static int StopHere(int fd) {
        if (!stopped_) {
            stopped_ = true;
            char c = 'f';
            (void)!::write(toParent_, &c, 1);
            (void)!::read(fromParent_, &c, 1);
        }
        return ::fsync(fd);
    }
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        ::close(toChild_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static inline int toParent_ = -1, fromParent_ = -1;
    static inline bool stopped_ = false;
    pid_t pid_ = -1;
    int toChild_ = -1;
};

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileIo, ASaveRemovesTheTemporaryFilesThatInterruptedSavesOfItsFileLeft) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/pump.q53";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "first", error)) << error;
    // Two saves killed in the middle leave their temporary files.
    for (int i = 0; i < 2; ++i) WriterStoppedInItsFlush(path).Kill();
    // Files that only look alike stay: another file's temporary, names of the
    // user's own, a folder.
    const std::vector<std::string> others = {".other.q53.taleron-Ab12Cd", ".pump.q53.backup", "pump.q53.taleron-Ab12Cd",
                                             ".pump.q53.taleron-Ab12Cd.old", ".pump.q53.taleron-dir123"};
    for (const auto& name : others) {
        if (name.find("dir") != std::string::npos) std::filesystem::create_directory(folder + "/" + name);
        else ASSERT_TRUE(WriteFileAtomically(folder + "/" + name, "keep", error));
    }
    std::vector<std::string> before = NamesIn(folder);
    ASSERT_EQ(before.size(), 1 + others.size() + 2) << "the killed saves left no temporary file";

    ASSERT_TRUE(WriteFileAtomically(path, "second", error)) << error;
    std::vector<std::string> expected = others;
    expected.push_back("pump.q53");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder), expected);
    EXPECT_EQ(Read(path), "second");
}

// Any name the file system takes can be saved, however long: the temporary
// file's longer name must not stop the save. Its leftovers are cleaned up
// as those of a short name are.
TEST(FileIo, AFileOfTheLongestNameIsSavedAndItsLeftoversRemoved) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (const std::size_t length : {std::size_t{239}, std::size_t{247}, std::size_t{NAME_MAX}}) {
        const std::string path = folder + "/" + std::string(length - 4, 'p') + ".q53";
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, "first", error)) << length << ": " << error;
        WriterStoppedInItsFlush(path).Kill();
        ASSERT_EQ(EntriesIn(folder), 2u) << length << ": the killed save left no temporary file";
        ASSERT_TRUE(WriteFileAtomically(path, "second", error)) << length << ": " << error;
        EXPECT_EQ(Read(path), "second");
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{path.substr(folder.size() + 1)}) << length;
        std::filesystem::remove(path);
    }
}

TEST(FileIo, ASaveLeavesTheTemporaryFileOfASaveStillRunning) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/def.txt";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "first", error)) << error;
    WriterStoppedInItsFlush other(path);
    ASSERT_TRUE(WriteFileAtomically(path, "ours", error)) << error;
    EXPECT_EQ(Read(path), "ours");
    EXPECT_TRUE(other.GoOn()) << "the other save lost its temporary file";
    EXPECT_EQ(Read(path), "theirs");
    EXPECT_EQ(EntriesIn(dir.path().toStdString()), 1u);
}

}  // namespace
}  // namespace taleron
