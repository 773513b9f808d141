// The soft text store: field encoding, the editor's cells, removal of fields.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "softtext/SoftTextStore.h"

namespace taleron {
namespace {

std::vector<int> Cells(const SoftTextMessages& t, int m, int from, int count) {
    std::vector<int> v;
    for (int c = from; c < from + count; ++c) v.push_back(t[static_cast<std::size_t>(m)][static_cast<std::size_t>(c)]);
    return v;
}

SoftTextCaptions Captions(const std::string& text) {
    SoftTextCaptions cells;
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = i < text.size() ? std::string(1, text[i]) : " ";
    return cells;
}

TEST(SoftTextStore, FieldsAreStoredAsTheirBytes) {
    struct Case { EmbeddedField field; int cell; std::vector<int> bytes; };
    const Case cases[] = {
        {EmbeddedField::Timer(5, 1), 12, {96, 1, 5, 1, 32}},
        {EmbeddedField::Counter(12, 0), 6, {96, 2, 12, 0, 32, 32}},
        {EmbeddedField::Analog(3), 31, {96, 4, 3, 32, 32}},
        {EmbeddedField::Date(), 4, {96, 7, 32, 0, 32, 32, 32, 32}},
        {EmbeddedField::Time(), 24, {96, 7, 32, 1, 32}},
    };
    for (const auto& c : cases) {
        SoftTextMessages t{};
        ASSERT_TRUE(WriteField(t, 2, c.cell, c.field));
        EXPECT_EQ(Cells(t, 2, c.cell, static_cast<int>(c.bytes.size())), c.bytes);
        EXPECT_EQ(ReadField(t, 2, c.cell), c.field);
        EXPECT_EQ(NextItemColumn(t, 2, c.cell / 12, c.cell % 12), c.cell % 12 + static_cast<int>(c.bytes.size()));
    }
    SoftTextMessages t{};
    EXPECT_FALSE(WriteField(t, 0, 7, EmbeddedField::Counter(1, 0)));  // would cross the line's end
    EXPECT_FALSE(WriteField(t, 0, 5, EmbeddedField::Date()));
    EXPECT_FALSE(WriteField(t, 0, 0, EmbeddedField::Timer(17, 0)));
    EXPECT_FALSE(WriteField(t, 0, 0, EmbeddedField::Counter(1, 2)));
    EXPECT_FALSE(WriteField(t, 16, 0, EmbeddedField::Time()));
    EXPECT_EQ(t, SoftTextMessages{});
    EXPECT_THROW(SoftTextCell(t, 0, 36), SoftTextIndexError);

    // A line walks as the Device Screen and the editor draw it: a plain
    // character and a marker that starts no field take one cell, and so does
    // the marker of a field that would cross the line's end (damaged data).
    t[0][0] = 'A';
    t[0][3] = kFieldMarker;  // byte 1 names no kind
    t[0][10] = kFieldMarker;
    t[0][11] = kFieldCounter;  // six cells from column 10
    for (int col : {0, 3, 10}) EXPECT_EQ(NextItemColumn(t, 0, 0, col), col + 1) << col;
}

TEST(SoftTextStore, RemoveEmbeddedDataTakesEveryFieldOfOneBlock) {
    SoftTextMessages t{};
    WriteField(t, 0, 0, EmbeddedField::Timer(3, 0));
    WriteField(t, 0, 6, EmbeddedField::Counter(3, 1));
    WriteField(t, 9, 19, EmbeddedField::Timer(3, 2));
    WriteField(t, 9, 24, EmbeddedField::Timer(4, 1));
    t[15][33] = kFieldMarker;  // damaged: a marker near the end of a message
    t[15][34] = 1;
    t[15][35] = 3;
    RemoveEmbeddedData(t, kFieldTimer, 3);
    EXPECT_EQ(Cells(t, 0, 0, 5), (std::vector<int>{32, 32, 32, 32, 32}));
    EXPECT_EQ(Cells(t, 0, 6, 4), (std::vector<int>{96, 2, 3, 1}));
    EXPECT_EQ(Cells(t, 9, 19, 4), (std::vector<int>{32, 32, 32, 32}));
    EXPECT_EQ(Cells(t, 9, 24, 4), (std::vector<int>{96, 1, 4, 1}));
    EXPECT_EQ(Cells(t, 15, 33, 3), (std::vector<int>{96, 1, 3}));
}

TEST(SoftTextStore, EditorTokensAndCells) {
    EXPECT_EQ(FieldToken(EmbeddedField::Timer(5, 1)), "`1 51");
    EXPECT_EQ(FieldToken(EmbeddedField::Counter(12, 0)), "`2120");
    EXPECT_EQ(FieldToken(EmbeddedField::Counter(7, 1)), "`2 71");
    EXPECT_EQ(FieldToken(EmbeddedField::Analog(3)), "`43x");
    EXPECT_EQ(FieldToken(EmbeddedField::Date()), "`7 0");
    EXPECT_EQ(FieldToken(EmbeddedField::Time()), "`7 1");

    // Tokens placed in the editor's cells, with plain text around them.
    std::array<uint8_t, kSoftTextChars> bytes{};
    SoftTextCaptions cells = Captions("AB`1 52     Z`7 0    ABC`43x `2120  ");
    EXPECT_EQ(EditorFieldWidth(cells, 2), 5);
    EXPECT_EQ(EditorFieldWidth(cells, 13), 8);
    EXPECT_EQ(EditorFieldWidth(cells, 24), 5);
    EXPECT_EQ(EditorFieldWidth(cells, 29), 6);
    EXPECT_EQ(EditorFieldWidth(cells, 0), 0);
    StoreSoftTextMessage(cells, bytes);
    const std::array<uint8_t, kSoftTextChars> expected = {
        'A', 'B', 96, 1, 5, 2, 32, ' ', ' ', ' ', ' ', ' ',
        'Z', 96, 7, 32, 0, 32, 32, 32, 32, 'A', 'B', 'C',
        96, 4, 3, 32, 32, 96, 2, 12, 0, 32, 32, ' '};
    EXPECT_EQ(bytes, expected);

    // Back to cells: the stored form of each field, zeros rewritten as blanks;
    // the last cell of the analog and of the counter field keeps its (empty) caption.
    bytes[35] = 0;
    SoftTextCaptions loaded;
    LoadSoftTextMessage(bytes, loaded);
    EXPECT_EQ(bytes[35], 32);
    std::string shown;
    for (const auto& c : loaded) shown += c;
    EXPECT_EQ(shown, "AB`1 52     Z`7 0    ABC`43 `2120 ");
    EXPECT_EQ(loaded[28], "");
    EXPECT_EQ(loaded[34], "");
    std::array<uint8_t, kSoftTextChars> again{};
    StoreSoftTextMessage(loaded, again);
    EXPECT_EQ(again, bytes);
}

TEST(SoftTextStore, ValidMessagesRoundTripAndDamagedOnesAreSafe) {
    std::mt19937 rng(7);
    for (int round = 0; round < 500; ++round) {
        SoftTextMessages t{};
        for (auto& b : t[0]) {
            b = static_cast<uint8_t>(33 + rng() % 60);  // plain characters, never the marker
            if (b == kFieldMarker) b = 'A';
        }
        for (int line = 0; line < 3; ++line) {
            const int col = static_cast<int>(rng() % 8);
            EmbeddedField f;
            switch (rng() % 5) {
            case 0: f = EmbeddedField::Timer(1 + static_cast<int>(rng() % 16), static_cast<int>(rng() % 3)); break;
            case 1: f = EmbeddedField::Counter(1 + static_cast<int>(rng() % 16), static_cast<int>(rng() % 2)); break;
            case 2: f = EmbeddedField::Analog(1 + static_cast<int>(rng() % 8)); break;
            case 3: f = EmbeddedField::Date(); break;
            default: f = EmbeddedField::Time(); break;
            }
            WriteField(t, 0, line * 12 + col, f);
        }
        auto bytes = t[0];
        SoftTextCaptions cells;
        LoadSoftTextMessage(bytes, cells);
        std::array<uint8_t, kSoftTextChars> back{};
        StoreSoftTextMessage(cells, back);
        ASSERT_EQ(back, t[0]) << "round " << round;

        // Random bytes, markers included, never read or write past a message.
        for (auto& b : t[1]) b = static_cast<uint8_t>(rng() % 4 == 0 ? 96 : rng());
        auto damaged = t[1];
        LoadSoftTextMessage(damaged, cells);
        StoreSoftTextMessage(cells, damaged);
        for (int c = 0; c < kSoftTextChars; ++c) {
            ReadField(t, 1, c);
            NextItemColumn(t, 1, c / 12, c % 12);
        }
        RemoveEmbeddedData(t, 1, 3);
    }
}

TEST(SoftTextStore, UsedMarks) {
    LadderProgram prog;
    prog.SoftTextUsed[4] = 1;
    EXPECT_TRUE(IsSoftTextUsed(prog, 4));
    EXPECT_FALSE(IsSoftTextUsed(prog, 5));
    EXPECT_THROW(IsSoftTextUsed(prog, 16), SoftTextIndexError);
}

}  // namespace
}  // namespace taleron
