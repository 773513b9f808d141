// The soft text editor's cells, cursor, keys, fields and the Embedded Data choice.
#include <gtest/gtest.h>

#include <string>

#include "../support/FakeMessages.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "softtext/EmbeddedDataChoice.h"
#include "softtext/SoftTextEditor.h"

namespace taleron {
namespace {

const std::string M(1, '`');

struct Editor {
    SoftTextMessages text{};
    BlockParams blocks{};
    SoftTextEditor ed;
    bool modified = false;
    void Load(int m = 0) { ASSERT_TRUE(ed.LoadSoftTextMessage(text, m, blocks)); }
    void Type(const std::string& s) { for (char c : s) { ed.blnCtrlKey = false; ed.KeyPress(static_cast<unsigned char>(c)); } }
    std::string Line(int line) const {
        std::string s;
        for (int c = 0; c < 12; ++c) {
            const std::string& cap = ed.cells[static_cast<std::size_t>(line * 12 + c)];
            s += cap.empty() ? '_' : cap[0];
        }
        return s;
    }
    void Ok() { ed.StoreSoftTextMessage(text, 0, modified); }
};

TEST(SoftTextEditor, NewMessageOpensBlankAndTypingIsStoredOnOk) {
    Editor e;
    e.Load();
    for (int c = 0; c < 36; ++c) EXPECT_EQ(e.text[0][static_cast<std::size_t>(c)], 32);  // 0 rewritten as 32
    EXPECT_FALSE(e.ed.clearAllEnabled);
    EXPECT_EQ(e.ed.CursorCell(), 0);
    EXPECT_TRUE(e.ed.blinkRunning);

    // OK without a change keeps the program unmodified.
    e.Ok();
    EXPECT_FALSE(e.modified);

    e.Type("ABC");
    EXPECT_EQ(e.ed.intCursorCol, 3);
    e.Ok();
    EXPECT_TRUE(e.modified);
    EXPECT_EQ(e.text[0][0], 65);
    EXPECT_EQ(e.text[0][2], 67);
    for (int c = 3; c < 36; ++c) EXPECT_EQ(e.text[0][static_cast<std::size_t>(c)], 32);
}

TEST(SoftTextEditor, TypingRules) {
    Editor e;
    e.Load();
    e.Type("`");                // the marker writes nothing
    e.ed.KeyPress(200);         // nor a code above 128
    e.ed.blnCtrlKey = true;     // nor a key with Ctrl alone held
    e.ed.KeyPress('x');
    e.ed.blnCtrlKey = false;
    EXPECT_EQ(e.ed.CursorCell(), 0);
    EXPECT_FALSE(e.ed.blnTextChanged);

    e.Type("ABCDEFGHIJKL");     // the twelfth character moves to the next line
    EXPECT_EQ(e.ed.intCursorRow, 1);
    EXPECT_EQ(e.ed.intCursorCol, 0);
    e.ed.SetEditCursor(11, 2);
    e.Type("XY");               // column 11 of line 2 keeps the cursor there
    EXPECT_EQ(e.ed.CursorCell(), 35);
    EXPECT_EQ(e.ed.cells[35], "Y");
    e.ed.SetEditCursor(0, 0);
    e.Type(" ");                // a space empties the cell
    EXPECT_EQ(e.ed.cells[0], "");
}

TEST(SoftTextEditor, CursorKeysStayWithinTheCells) {
    Editor e;
    e.Load();
    struct Case { int col, line; EditorKey key; int cell; };
    const Case cases[] = {
        {0, 0, EditorKey::Up, 0},     {5, 2, EditorKey::Down, 29}, {3, 2, EditorKey::Enter, 27},
        {0, 1, EditorKey::Left, 12},  {11, 0, EditorKey::Right, 11}, {4, 0, EditorKey::Down, 16},
        {4, 1, EditorKey::Enter, 24},
    };
    for (const auto& c : cases) {
        e.ed.SetEditCursor(c.col, c.line);
        e.ed.KeyDown(c.key, false);
        EXPECT_EQ(e.ed.CursorCell(), c.cell) << c.col << "," << c.line;
        EXPECT_TRUE(e.ed.blinkRunning);
    }
    e.Type("AB");
    e.ed.KeyDown(EditorKey::Backspace, false);  // empties the cursor cell and moves left
    EXPECT_EQ(e.ed.CursorCell(), 25);
    EXPECT_EQ(e.ed.cells[26], "");
    e.ed.KeyDown(EditorKey::Delete, false);
    EXPECT_EQ(e.ed.cells[25], "");
    EXPECT_EQ(e.ed.CursorCell(), 25);
}

TEST(SoftTextEditor, FieldCellsAreReservedAndAvoided) {
    Editor e;
    ASSERT_TRUE(WriteField(e.text, 0, 5, EmbeddedField::Timer(2, 0)));  // columns 5..9 of line 0
    ASSERT_TRUE(WriteField(e.text, 0, 12, EmbeddedField::Counter(3, 1)));  // 12..17
    SetTimerMode(e.blocks, 1, 4);
    e.Load();
    EXPECT_EQ(e.Line(0), "     `1 20  ");
    EXPECT_EQ(e.Line(1), "`2 31_      ");
    for (int c : {5, 9, 12, 17}) EXPECT_TRUE(e.ed.IsReserved(c));
    EXPECT_FALSE(e.ed.IsReserved(18));
    EXPECT_EQ(e.ed.overlays[0].text, "T  02 :- " + ResText(4119));
    EXPECT_EQ(e.ed.overlays[2].text, "C  03 :- " + ResText(4116));
    EXPECT_EQ(e.ed.overlays[2].column, 0);
    EXPECT_EQ(e.ed.overlays[2].width, 6);

    // Typing from column 0 stops in column 4; further characters overwrite it.
    e.Type("ABCDEF");
    EXPECT_EQ(e.ed.intCursorCol, 4);
    EXPECT_EQ(e.Line(0).substr(0, 5), "ABCDF");
    e.ed.KeyDown(EditorKey::Right, false);  // into the field: refused
    EXPECT_EQ(e.ed.intCursorCol, 4);
    e.ed.SetEditCursor(10, 0);
    e.ed.KeyDown(EditorKey::Left, false);
    EXPECT_EQ(e.ed.intCursorCol, 10);
    e.ed.SetEditCursor(7, 0);  // never on a later cell of a field
    EXPECT_EQ(e.ed.intCursorCol, 10);

    // Enter from line 0 lands on the counter's first cell: Delete embedded
    // data is enabled, selects that field, and Backspace erases nothing.
    e.ed.KeyDown(EditorKey::Enter, false);
    EXPECT_EQ(e.ed.CursorCell(), 12);
    EXPECT_TRUE(e.ed.deleteFieldEnabled);
    EXPECT_EQ(e.ed.bytSelOverlay, 2);
    e.ed.KeyDown(EditorKey::Backspace, false);
    EXPECT_EQ(e.ed.cells[13], "2");
    e.ed.DeleteEmbeddedData();
    EXPECT_EQ(e.Line(1), "______      ");
    EXPECT_FALSE(e.ed.overlays[2].visible);
    EXPECT_FALSE(e.ed.IsReserved(12));

    // Storing and reopening gives back the same bytes (the round trip).
    e.Ok();
    const auto stored = e.text;
    Editor again;
    again.text = stored;
    again.Load();
    again.Ok();
    EXPECT_EQ(again.text, stored);
    EXPECT_EQ(stored[0][5], 96);
    EXPECT_EQ(stored[0][7], 2);
}

TEST(SoftTextEditor, OverlayTextsOfDecodedFields) {
    BlockParams blocks{};
    SetTimerMode(blocks, 1, 4);
    EXPECT_EQ(DecodedOverlayText(EmbeddedField::Counter(3, 0), blocks), "C  03 :-  " + ResText(4047));
    EXPECT_EQ(DecodedOverlayText(EmbeddedField::Timer(2, 2), blocks), "T  02 :- " + ResText(4117));
    EXPECT_EQ(DecodedOverlayText(EmbeddedField::Timer(2, 1), blocks), "T  02 :- " + ResText(4118));
    EXPECT_EQ(DecodedOverlayText(EmbeddedField::Analog(3), blocks), "V  03");
    EXPECT_EQ(DecodedOverlayText(EmbeddedField::Date(), blocks), " " + ResText(4050));
    EXPECT_EQ(InsertedOverlayText("2", 12, 0, blocks), "C  12 :-   " + ResText(4047));
}

TEST(SoftTextEditor, InsertFitsOrRefusesWithItsMessage) {
    testing::FakeMessages messages;
    Editor e;
    e.Load();
    struct Case { std::string token; int col, line; int fit; };
    const Case cases[] = {
        {M + "2 71", 6, 0, 6}, {M + "2 71", 7, 0, 0}, {M + "7 0", 4, 0, 8}, {M + "7 0", 5, 0, 0},
        {M + "1 51", 7, 1, 5}, {M + "43x", 8, 1, 0},  {M + "7 1", 7, 2, 5}, {"", 0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(e.ed.GetEmbeddedFieldFit(c.token, c.col, c.line), c.fit) << c.token << c.col;

    // A counter at column 6 of line 0: the cursor goes on to line 1.
    e.ed.SetEditCursor(6, 0);
    e.ed.InsertEmbeddedData(M + "2120", e.blocks);
    EXPECT_EQ(e.Line(0), "      `2120 ");
    EXPECT_EQ(e.ed.CursorCell(), 12);
    EXPECT_TRUE(e.ed.overlays[0].selected);
    EXPECT_TRUE(e.ed.blnTextChanged);
    // On line 2 it goes one column left of the field.
    e.ed.SetEditCursor(6, 2);
    e.ed.InsertEmbeddedData(M + "2 30", e.blocks);
    EXPECT_EQ(e.ed.CursorCell(), 29);

    // Occupied cell first, even where the field would not fit; a field running
    // into another field's cells is occupied too.
    e.ed.SetEditCursor(0, 1);
    e.Type("A");
    e.ed.SetEditCursor(0, 1);
    e.ed.InsertEmbeddedData(M + "1 11", e.blocks);
    e.ed.SetEditCursor(2, 0);
    e.ed.InsertEmbeddedData(M + "1 11", e.blocks);
    e.ed.SetEditCursor(8, 1);
    e.ed.InsertEmbeddedData(M + "1 11", e.blocks);
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].text, ResText(4309));
    EXPECT_EQ(messages.shown[1].text, ResText(4309));
    EXPECT_EQ(messages.shown[2].text, ResText(4294));
    EXPECT_EQ(messages.shown[2].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown[2].title, "Taleron");

    e.Ok();
    EXPECT_EQ(std::vector<int>(e.text[0].begin() + 6, e.text[0].begin() + 12), (std::vector<int>{96, 2, 12, 0, 32, 32}));
}

TEST(SoftTextEditor, DeleteOfABrokenLineBlanksToTheNextMarker) {
    Editor e;
    e.Load();
    // A timer token at 0 and a counter token at 7 that runs past the line end.
    const std::string line = M + "1 11  " + M + "2 30";
    for (std::size_t k = 0; k < line.size(); ++k) e.ed.cells[k] = std::string(1, line[k]);
    EXPECT_TRUE(e.ed.FindBrokenFieldInLine(0, 0));
    EXPECT_EQ(e.ed.CountCellsToNextField(0, 0), 7);
    e.ed.overlays[0] = {true, 0, 5, "T", true};
    e.ed.Label2_Click(0);
    EXPECT_TRUE(e.ed.deleteFieldEnabled);
    e.ed.DeleteEmbeddedData();
    EXPECT_EQ(e.Line(0), "_______`2 30");
}

TEST(SoftTextEditor, ClearAllBlanksTheCellsUntilOk) {
    Editor e;
    e.text[0][0] = 'Z';
    ASSERT_TRUE(WriteField(e.text, 0, 24, EmbeddedField::Time()));
    e.Load();
    EXPECT_TRUE(e.ed.clearAllEnabled);
    EXPECT_EQ(e.ed.CursorCell(), 0);
    e.ed.ClearAll();
    EXPECT_EQ(e.text[0][0], 'Z');  // not stored before OK
    EXPECT_FALSE(e.ed.overlays[4].visible);
    EXPECT_FALSE(e.ed.clearAllEnabled);
    e.Ok();
    for (int c = 0; c < 36; ++c) EXPECT_EQ(e.text[0][static_cast<std::size_t>(c)], 32);
    EXPECT_TRUE(e.modified);
}

TEST(SoftTextEditor, BlinkTogglesTheCursorColourOnly) {
    Editor e;
    ASSERT_TRUE(WriteField(e.text, 0, 0, EmbeddedField::Counter(1, 0)));
    ASSERT_TRUE(WriteField(e.text, 0, 6, EmbeddedField::Counter(2, 0)));
    e.Load();
    EXPECT_EQ(e.ed.CursorCell(), 12);
    e.ed.BlinkTick();
    EXPECT_EQ(e.ed.back[12], 0x00407FCFu);  // RGB(207, 127, 64)
    EXPECT_EQ(e.ed.back[0], kReservedColour);
    e.ed.BlinkTick();
    EXPECT_EQ(e.ed.back[12], kCellColour);
}

TEST(EmbeddedDataChoice, ListsOptionsAndTokens) {
    testing::FakeMessages messages;
    ProgramModel doc;
    doc.ModelIndex = 1;
    doc.ExtModulePresent = {0, 1, 0};
    doc.Ladder.Blocks.CounterParams[6][0] = kBlockUsedBit;
    doc.Ladder.Blocks.CounterParams[11][0] = kBlockUsedBit;
    doc.Ladder.Blocks.TimerParams[3][0] = kBlockUsedBit;
    SetTimerMode(doc.Ladder.Blocks, 3, 4);
    EmbeddedDataChoice d;
    d.SetSoftMessageParams(doc);
    EXPECT_EQ(d.counterList, (std::vector<std::string>{"7", "12"}));
    EXPECT_EQ(d.analogList, (std::vector<std::string>{"V1 BASE", "V2 BASE", "V5 EXT B", "V6 EXT B"}));

    // Counter: no number, then no option, then SP -> PV -> SP.
    d.ChooseKind(EmbeddedKind::Counter);
    EXPECT_FALSE(d.Accept());
    d.ChooseNumber("7");
    EXPECT_FALSE(d.Accept());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, ResText(4245));
    EXPECT_EQ(messages.shown[1].text, ResText(4246));
    EXPECT_EQ(messages.shown[1].title, "");
    d.ChooseOption(1);
    d.ChooseOption(2);
    EXPECT_EQ(*d.Accept(), M + "2 71");
    d.ChooseOption(1);
    d.ChooseNumber("12");
    d.ChooseOption(1);
    EXPECT_EQ(*d.Accept(), M + "2120");

    // A two-preset timer offers SP ON, PV, SP OFF as 2, 1, 0; a choice made for
    // the counter does not carry over to the timer.
    d.ChooseKind(EmbeddedKind::Timer);
    d.ChooseNumber("4");
    EXPECT_EQ(d.optionCaptions, (std::array<std::string, 3>{ResText(4134), ResText(4118), ResText(4119)}));
    EXPECT_FALSE(d.Accept());
    for (auto [button, code] : {std::pair{1, 2}, {2, 1}, {3, 0}}) {
        d.ChooseOption(button);
        EXPECT_EQ(d.OptionCode(), code);
    }
    EXPECT_EQ(*d.Accept(), M + "1 40");

    d.ChooseKind(EmbeddedKind::Analog);
    d.ChooseNumber("V5 EXT B");
    EXPECT_EQ(*d.Accept(), M + "45x");
    d.ChooseKind(EmbeddedKind::Date);
    EXPECT_EQ(*d.Accept(), M + "7 0");
    d.ChooseKind(EmbeddedKind::Time);
    EXPECT_EQ(*d.Accept(), M + "7 1");

    doc.ModelIndex = 0;
    d.SetSoftMessageParams(doc);
    EXPECT_FALSE(d.analogEnabled);
    EXPECT_TRUE(d.analogList.empty());
    EXPECT_EQ(*d.Accept(), "");  // no kind chosen: no token
}

}  // namespace
}  // namespace taleron
