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

}  // namespace
}  // namespace taleron
