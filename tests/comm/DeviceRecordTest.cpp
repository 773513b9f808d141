// The device program record: the layout of every area, both byte orders and
// the conversion back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/AppPaths.h"
#include "comm/DeviceRecord.h"

namespace taleron {
namespace {

// Builds the record in a zero-filled ProgramRecord, so any byte the conversion does not write
// reads 0. swap picks the byte order of the multi-byte fields.
ProgramRecord RecordOf(const ProgramModel& doc, bool swap) {
    ProgramRecord r{};
    ProgramToDeviceRecord(doc, r, swap);
    return r;
}

// Copies n bytes from offset at into ints, so a failed comparison prints numbers instead of
// characters.
std::vector<int> Bytes(const ProgramRecord& r, int at, int n) { return std::vector<int>(r.begin() + at, r.begin() + at + n); }

TEST(DeviceRecordTest, EmptyProgram) {
    ProgramModel doc;
    NewProgram(doc);
    // Every soft-text byte is a space (32); the record must hold 128 for each of them, and 128 for
    // every ladder byte of the new program.
    for (auto& m : doc.Ladder.SoftText) m.fill(32);
    ProgramRecord r = RecordOf(doc, true);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(r[i], 128) << i;
    for (int i = kRecordSoftText; i < kRecordSoftText + 576; ++i) ASSERT_EQ(r[i], 128) << i;
    EXPECT_EQ(Bytes(r, kRecordAnalogs, 6), (std::vector<int>{8, 1, 1, 0, 0, 128}));
    EXPECT_EQ(Bytes(r, kRecordCompares, 7), (std::vector<int>{0x80, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(r, kRecordTimers, 7), (std::vector<int>(7, 0)));
    EXPECT_EQ(r[4064], 0);
}

TEST(DeviceRecordTest, LadderCodesNumbersAndCoilFunctions) {
    ProgramModel doc;
    // Twelve cells of the first ladder row. The expected bytes below show that 133, 137 and 129
    // pass unchanged, while the wire cell, the letters, 212, 273 and the reset coil are
    // translated.
    const int16_t line[12] = {kWireCell, kWireCell, 133, 'T' + 26, 212, 137, 'M', 273, 129, kCoilReset, 'T', 212};
    std::copy(line, line + 12, doc.Ladder.LadderCells.begin());
    const std::pair<int, int> coils[] = {{kCoilReset, 'C'}, {kCoilReset, 'Q'}, {kCoilDirection, 'C'}, {kCoilSet, 'M'}};
    for (int i = 0; i < 4; ++i) {
        // Cell(row, col) lands at record offset 12 * row + col. Row 1, column 9 is therefore byte
        // 21, which is why the checks read r[12 + 9], r[24 + 9] and on.
        doc.Cell(1 + i, 9) = static_cast<int16_t>(coils[i].first);
        doc.Cell(1 + i, 10) = static_cast<int16_t>(coils[i].second);
        doc.Cell(1 + i, 11) = 210;
    }
    ProgramRecord r = RecordOf(doc, false);
    EXPECT_EQ(Bytes(r, 0, 12), (std::vector<int>{133, 133, 133, 11, 3, 137, 20, 64, 129, 1, 10, 3}));
    EXPECT_EQ(r[12 + 9], 2);   // reset of a counter
    EXPECT_EQ(r[24 + 9], 3);   // reset of an output
    EXPECT_EQ(r[36 + 9], 1);   // counter direction
    EXPECT_EQ(r[48 + 9], 2);   // set

    ProgramModel back;
    DeviceRecordToProgram(r, back, false);
    EXPECT_EQ(back.Ladder.LadderCells, doc.Ladder.LadderCells);
    // A code with no mapping, in either direction, comes out as 0.
    EXPECT_EQ(DeviceToElementCode(40), 0);
    EXPECT_EQ(ElementCodeToDevice(500), 0);
}

TEST(DeviceRecordTest, BlocksInBothByteOrders) {
    ProgramModel doc;
    auto& b = doc.Ladder.Blocks;
    // The timer's 12:30 becomes the bytes 0x0C and 0x1E, and 5.5 s becomes 55 (0x37). Swapped,
    // each 16-bit word is stored high byte first; plain, low byte first.
    b.TimerParams[0] = {1, 0x01, 4, 1, 2, 3, 0, 0, 0, 5, 5};  // mode 4: 12:30 (MM:SS) on, 5.5 s off
    b.CounterParams[0] = {0x13, 9, 9, 9, 9, 9};               // used, locked, retentive, 99999
    b.CompareParams[0] = {0x01, 0, 0, 0, 0, 0, 0x41};         // counters C2 and C5
    ProgramRecord swapped = RecordOf(doc, true);
    EXPECT_EQ(swapped[kRecordTimers + 1], 0x10);
    EXPECT_EQ(Bytes(swapped, kRecordTimers + 3, 4), (std::vector<int>{0x00, 0x37, 0x0C, 0x1E}));
    // 99999 is 0x0001869F, stored as four bytes, most significant first.
    EXPECT_EQ(Bytes(swapped, kRecordCounters, 5), (std::vector<int>{7, 0x00, 0x01, 0x86, 0x9F}));
    EXPECT_EQ(Bytes(swapped, kRecordCompares + 1, 2), (std::vector<int>{2, 5}));
    ProgramRecord plain = RecordOf(doc, false);
    EXPECT_EQ(Bytes(plain, kRecordTimers + 3, 4), (std::vector<int>{55, 0, 0x1E, 0x0C}));

    for (bool swap : {false, true}) {
        ProgramModel back;
        DeviceRecordToProgram(RecordOf(doc, swap), back, swap);
        EXPECT_EQ(back.Ladder.Blocks.TimerParams[0], b.TimerParams[0]) << swap;
        EXPECT_EQ(back.Ladder.Blocks.CounterParams[0], b.CounterParams[0]) << swap;
        EXPECT_EQ(back.Ladder.Blocks.CompareParams[0], b.CompareParams[0]) << swap;
    }
    // A record read with the wrong byte order gives garbage that never leaves the digit ranges.
    ProgramModel wrong;
    DeviceRecordToProgram(swapped, wrong, false);
    for (auto d : wrong.Ladder.Blocks.CounterParams[0]) EXPECT_LE(d, 0x13);
}

TEST(DeviceRecordTest, SoftTextFieldsAndRoundTrip) {
    ProgramModel doc;
    for (auto& m : doc.Ladder.SoftText) m.fill(32);
    const uint8_t field[] = {96, 1, 3, 0};
    std::copy(field, field + 4, doc.Ladder.SoftText[2].begin());
    doc.Ladder.SoftText[2][34] = 96;  // a marker at the end adjusts nothing
    doc.Ladder.SoftText[2][35] = 2;
    ProgramRecord r = RecordOf(doc, false);
    EXPECT_EQ(Bytes(r, kRecordSoftText + 72, 4), (std::vector<int>{96, 1, 2, 0}));
    EXPECT_EQ(r[kRecordSoftText + 72 + 4], 128);
    EXPECT_EQ(r[kRecordSoftText + 72 + 35], 2);
    ProgramModel back;
    DeviceRecordToProgram(r, back, false);
    EXPECT_EQ(back.Ladder.SoftText, doc.Ladder.SoftText);
}

TEST(DeviceRecordTest, ByteOrderRoutines) {
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    // -2 is 0xFFFE, so the swap gives 0xFEFF.
    EXPECT_EQ(SwapBytes16(-2), static_cast<int16_t>(0xFEFF));
    EXPECT_EQ(SwapBytes32(0x01020304), 0x04030201);
    // WordByte gives the high byte when its flag is false and the low byte when it is true.
    EXPECT_EQ(WordByte(0x1234, false), 0x12);
    EXPECT_EQ(WordByte(0x1234, true), 0x34);
}

// The image file is written whole: header, gap and record, and nothing of
// what a longer file held before stays behind them.
TEST(DeviceRecordTest, ImageFileIsWrittenWhole) {
    ProgramModel doc;
    doc.ExtModulePresent = {1, 0, 1};
    const std::string path = JoinPath(DataFolder(), "image.LAD");
    // The file first holds 5000 bytes of 'z'. The size check then proves that the write truncates
    // it to the 16 header bytes plus the record.
    std::ofstream(path, std::ios::binary) << std::string(5000, 'z');
    std::string error;
    ASSERT_TRUE(WriteDeviceImageFile(path, doc, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    ASSERT_EQ(bytes.size(), 16u + kProgramRecordSize);
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 5);
    // The record starts right after the 16-byte header.
    EXPECT_EQ(static_cast<uint8_t>(bytes[16]), 128);
    // A path inside a folder that does not exist makes the write return false.
    EXPECT_FALSE(WriteDeviceImageFile(JoinPath(DataFolder(), "no/such/dir/x.LAD"), doc, error));
}

}  // namespace
}  // namespace taleron
