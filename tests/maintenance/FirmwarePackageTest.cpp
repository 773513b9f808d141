// The firmware package reader: header texts, the compatibility refusal, the
// extraction of the chunk image, and the whole-package checks that run before
// anything is erased.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/AppPaths.h"
#include "maintenance/FirmwarePackage.h"
#include "support/ChildProcess.h"
#include "support/FakeMessages.h"
#include "PackageBuilders.h"

namespace taleron {
namespace {

using namespace taleron::testing;

class PackageTest : public ::testing::Test {
protected:
    std::string Save(const Bytes& b, const std::string& name = "pkg.zblx") {
        const std::string path = JoinPath(DataFolder(), name);
        WriteBytes(path, b);
        return path;
    }
    Bytes Payload() {
        Bytes b;
        std::string e;
        EXPECT_TRUE(ReadFileBytes(PayloadFilePath(), b, e)) << e;
        return b;
    }
    FakeMessages msgs;
    FirmwareState state;
};

TEST_F(PackageTest, HeaderTexts) {
    const std::string path = Save(ChunkPackage(TestImage(100)));
    EXPECT_EQ(ReadPackageVersion(path, state), "05.03.000");
    EXPECT_EQ(state.PackageVersionText, "05.03.000");
    EXPECT_EQ(ReadPackageDateTime(path), "5/3/14 9:7:0");
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(PackageTest, CompatibilityValues) {
    struct Case {
        uint8_t c[4];
        const char* digits;
        bool accepted;
    } cases[] = {
        {{0, 1, 2, 3}, "0123", true},
        {{0, 12, 3, 4}, "01234", true},  // a value of 10 or more shifts the later digits
        {{1, 0, 0, 0}, "1000", false},
        {{10, 0, 0, 0}, "10000", false},
    };
    for (const Case& c : cases) {
        HeaderFields h;
        std::copy(c.c, c.c + 4, h.compat);
        const std::string path = Save(ChunkPackage(TestImage(10), 240, h));
        ReadPackageVersion(path, state);
        msgs.shown.clear();
        EXPECT_EQ(CheckPackageCompatibility(path, state), c.accepted) << c.digits;
        EXPECT_EQ(state.PackageCompatDigits, c.digits);
        EXPECT_EQ(msgs.shown.size(), c.accepted ? 0u : 1u);
    }
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text,
              "Selected .ZBLX files's Firmware Version is 05.03.000. Current software does not support \r\n"
              "this firmware version. \r\nPlease select proper .ZBLX file and try again.\r\n\r\n"
              "See help for more detail.");
    EXPECT_EQ(msgs.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(msgs.shown[0].helpContext, 15);
}

TEST_F(PackageTest, ExtractsTheChunkImage) {
    // A 65536-byte image in 273 chunks of 240 and one of 16 fills the area exactly.
    const Bytes image = TestImage(65536);
    const Bytes pkg = ChunkPackage(image);
    ASSERT_EQ(pkg.size(), kChunkAreaEnd);
    ASSERT_TRUE(ExtractPackagePayload(Save(pkg)));
    EXPECT_EQ(Payload(), image);
    Bytes checked;
    std::string error;
    EXPECT_TRUE(CheckChunkLayout(pkg, checked, error)) << error;
    EXPECT_EQ(checked, image);
}

TEST_F(PackageTest, ChunkLengthRules) {
    // Zero and negative lengths copy nothing; a chunk whose length field lies
    // below the end of the area is copied whole even past it.
    Bytes pkg = PackageHeader();
    pkg.insert(pkg.end(), {0, 0, 0xFF, 0xFF, 2, 0, 'a', 'b'});
    // Three chunks of 22022 bytes bring the next length field to 66102.
    const Bytes filler = TestImage(3 * 22022);
    for (int k = 0; k < 3; ++k) {
        pkg.insert(pkg.end(), {0x06, 0x56});  // 22022
        pkg.insert(pkg.end(), filler.begin() + k * 22022, filler.begin() + (k + 1) * 22022);
    }
    ASSERT_EQ(pkg.size(), 66102u);
    pkg.insert(pkg.end(), {10, 0});            // length field at 66102, below the end
    pkg.insert(pkg.end(), 10, 0x42);           // runs to 66114
    pkg.insert(pkg.end(), {3, 0, 1, 2, 3});    // beyond the area: never read
    Bytes expected{'a', 'b'};
    expected.insert(expected.end(), filler.begin(), filler.end());
    expected.insert(expected.end(), 10, 0x42);
    EXPECT_EQ(ExtractChunkImage(pkg), expected);
    Bytes checked;
    std::string error;
    EXPECT_TRUE(CheckChunkLayout(pkg, checked, error)) << error;
    EXPECT_EQ(checked, expected);
}

TEST_F(PackageTest, DamagedChunkPackages) {
    const Bytes good = ChunkPackage(TestImage(65536));
    Bytes truncated(good.begin(), good.begin() + 40000);
    Bytes pastEnd = good;
    pastEnd.resize(good.size() - 5);  // last chunk runs past the end of the file
    Bytes headerOnly = PackageHeader();
    Bytes tooShort(good.begin(), good.begin() + 10);
    Bytes hugeChunk = PackageHeader();
    hugeChunk.insert(hugeChunk.end(), {0xFF, 0x7F});
    hugeChunk.insert(hugeChunk.end(), 100, 1);
    for (const Bytes* b : {&truncated, &pastEnd, &headerOnly, &tooShort, &hugeChunk}) {
        Bytes image;
        std::string error;
        EXPECT_FALSE(CheckChunkLayout(*b, image, error)) << b->size();
        EXPECT_FALSE(error.empty());
    }
    // The reader used when a package is picked stops at the end of the file.
    const std::string path = Save(truncated);
    ASSERT_TRUE(ExtractPackagePayload(path));
    const Bytes got = Payload();
    const Bytes image = TestImage(65536);
    ASSERT_LT(got.size(), image.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), image.begin()));
    EXPECT_EQ(ExtractChunkImage(hugeChunk).size(), 100u);
}

TEST_F(PackageTest, FileFailures) {
    const std::string missing = JoinPath(DataFolder(), "missing.zblx");
    const std::string shortFile = Save(Bytes{'K', 'V', 'T', 1, 2});
    for (const std::string& path : {missing, shortFile}) {
        msgs.shown.clear();
        EXPECT_EQ(ReadPackageVersion(path, state), "");
        EXPECT_EQ(ReadPackageDateTime(path), "");
        EXPECT_FALSE(CheckPackageCompatibility(path, state));
        EXPECT_FALSE(ExtractPackagePayload(path));
        ASSERT_EQ(msgs.shown.size(), 4u);
        EXPECT_EQ(msgs.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(msgs.shown[0].title, "Taleron");
    }
    DeletePayloadFile();
    DeletePayloadFile();  // a missing file is no failure
}

// The largest package the chunk layout can use is read; a byte more, or a
// named pipe picked as the package, is refused with its path at once.
TEST_F(PackageTest, PackagesHaveALargestSizeAndAreRegularFiles) {
    // Chunks up to the last length field of the area (offset 66105), which
    // announces the longest chunk there is.
    Bytes largest = ChunkPackage(TestImage(273 * 240 + 15));
    ASSERT_EQ(largest.size(), kChunkAreaEnd - 1);
    largest.push_back(0xFF);
    largest.push_back(0x7F);
    const Bytes last = TestImage(32767, 9);
    largest.insert(largest.end(), last.begin(), last.end());
    ASSERT_EQ(largest.size(), kLargestPackage);
    const std::string path = Save(largest);
    EXPECT_EQ(ReadPackageVersion(path, state), "05.03.000");
    ASSERT_TRUE(ExtractPackagePayload(path));
    EXPECT_EQ(Payload().size(), 273u * 240 + 15 + 32767);
    EXPECT_TRUE(msgs.shown.empty());

    largest.push_back(0);
    Save(largest);
    EXPECT_EQ(ReadPackageVersion(path, state), "");
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"Unable to open file.\r\n" + path});

    const std::string pipe = JoinPath(DataFolder(), "pipe.zblx");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto result = RunInChild([&] {
        msgs.shown.clear();
        const bool accepted = CheckPackageCompatibility(pipe, state);
        return (accepted ? "accepted " : "refused ") + (msgs.shown.empty() ? "" : msgs.shown[0].text);
    });
    ::unlink(pipe.c_str());
    ASSERT_TRUE(result) << "the reader waited on the pipe";
    EXPECT_EQ(*result, "refused Unable to open file.\r\n" + pipe);
}

TEST_F(PackageTest, RecordLayout) {
    Bytes ff(128, 0xFF), zero(128, 0);
    EXPECT_EQ(RecordCheckBytes(ff.data(), 128), (std::array<uint8_t, 4>{0x7F, 0x85, 0, 0}));
    EXPECT_EQ(RecordCheckBytes(zero.data(), 128), (std::array<uint8_t, 4>{0x00, 0x05, 0, 0}));

    const Bytes good = RecordPackage();
    ASSERT_EQ(good.size(), 75136u);
    std::string error;
    EXPECT_TRUE(CheckRecordLayout(good, error)) << error;

    Bytes lastBad = good;
    lastBad[kRecordHeaderSize + 543 * kRecordSize + 5] ^= 1;  // data of the last record
    Bytes checkBad = good;
    checkBad[kRecordHeaderSize + 128 + 1] ^= 1;               // check byte of record 0
    Bytes cut = good;
    cut.pop_back();
    for (const Bytes* b : {&lastBad, &checkBad, &cut}) {
        error.clear();
        EXPECT_FALSE(CheckRecordLayout(*b, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace taleron
