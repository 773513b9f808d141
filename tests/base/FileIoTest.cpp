// Whole-file writes when a flush to the disk fails: before the rename the write
// fails and the old file stays; after it the new file is in place and the write
// has succeeded.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileIo.h"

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

TEST(FileIo, FailedFlushOfTheFolderAfterTheRenameStillReportsTheWrite) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/pump.q53";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old text", error)) << error;

    FlushScope scope(&FailingFlush<true>);
    error.clear();
    EXPECT_TRUE(WriteFileAtomically(path, "new text", error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(Read(path), "new text");
    EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST(FileIo, FailedFlushOfTheFileBeforeTheRenameKeepsTheOldFile) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/pump.q53";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old text", error)) << error;

    FlushScope scope(&FailingFlush<false>);
    EXPECT_FALSE(WriteFileAtomically(path, "new text", error));
    EXPECT_EQ(error, "Cannot write " + path + ": " + std::strerror(EIO));
    EXPECT_EQ(Read(path), "old text");
    EXPECT_EQ(EntriesIn(folder), 1u);  // no temporary file left behind
}

}  // namespace
}  // namespace taleron
