// What the painters put into a cell: symbol choice, label text and place, and
// the element comment under it.
#include <gtest/gtest.h>

#include <set>

#include "editor/CellContent.h"
#include "editor/SampleProgram.h"

namespace taleron {
namespace {

TEST(CellContentTest, LabelTexts) {
    EXPECT_EQ(ElementLabelText('I', 210), "I1");
    EXPECT_EQ(ElementLabelText('I' + 26, 210), "i1");
    EXPECT_EQ(ElementLabelText(146, 210), "Ø1");
    EXPECT_EQ(ElementLabelText(156, 210), "ø1");
    EXPECT_EQ(ElementLabelText('M', 273), "M64");
    EXPECT_EQ(ElementLabelText('Z' + 26, 211), "z2");
    EXPECT_EQ(CoilLabelText('T', 212), "T3");
    EXPECT_EQ(ElementLabelText('I', 50), "I-159");      // an old number shows as stored
    EXPECT_EQ(ElementLabelText(5000, 210), "?1");       // no character for that code
    EXPECT_EQ(ElementLabelText(-3, -32768), "?-32977");
    EXPECT_EQ(LineNumberCaption(0), "01");
    EXPECT_EQ(LineNumberCaption(8), "09");
    EXPECT_EQ(LineNumberCaption(249), "250");
}

TEST(CellContentTest, SymbolsPerStyle) {
    ProgramModel doc;
    taleron::testing::FillSampleProgram(doc);
    const auto& cells = doc.Ladder.LadderCells;
    struct Case { int contact; SymbolStyle style; CellSymbol symbol; LabelPlace label; };
    const Case cases[] = {
        {0, SymbolStyle::Device, CellSymbol::LabelledWire, LabelPlace::Centred},
        {0, SymbolStyle::Plc, CellSymbol::PlcNO, LabelPlace::TopLeft},
        {1, SymbolStyle::Plc, CellSymbol::PlcNC, LabelPlace::TopLeft},
        {1, SymbolStyle::Electrical, CellSymbol::ElecNC, LabelPlace::TopLeft},
        {5, SymbolStyle::Electrical, CellSymbol::ElecNO, LabelPlace::TopLeft},  // time switch
        {24, SymbolStyle::Plc, CellSymbol::PlcNC, LabelPlace::TopLeft},         // closed time switch
        {4, SymbolStyle::Plc, CellSymbol::Wire, LabelPlace::Hidden},
        {7, SymbolStyle::Device, CellSymbol::Empty, LabelPlace::Hidden},
    };
    for (const auto& c : cases) {
        auto content = ContactCellContent(cells, 0, c.contact, c.style);
        EXPECT_EQ(content.symbol, c.symbol) << c.contact;
        EXPECT_EQ(content.label, c.label) << c.contact;
    }
    auto coil = CoilCellContent(cells, 0, 3, SymbolStyle::Device);
    EXPECT_EQ(coil.text, "M3");
    EXPECT_EQ(coil.coilKind, kCoilSet);
    EXPECT_EQ(coil.label, LabelPlace::CoilBlock);
    EXPECT_EQ(CoilCellContent(cells, 0, 3, SymbolStyle::Electrical).symbol, CellSymbol::Coil);
    EXPECT_EQ(CoilCellContent(cells, 0, 2, SymbolStyle::Plc).symbol, CellSymbol::Empty);
    // A code that is no contact: only its label in the symbol styles.
    doc.Cell(0, 0) = 120;
    EXPECT_EQ(ContactCellContent(cells, 0, 0, SymbolStyle::Plc).symbol, CellSymbol::LabelOnly);
}

// Every code a contact cell can hold, in the PLC style: the open contacts of
// the families and the time switch draw open, their closed codes (open + 26,
// and 156 for the time switch) draw closed; any other code, 172 among them
// (the time switch's open code + 26), shows its label only.
TEST(CellContentTest, SymbolOfEveryContactCode) {
    const std::set<int> open = {65, 67, 73, 74, 75, 76, 77, 80, 81, 84, 85, 86, 87, 88, 90, 146};
    const std::set<int> closed = {91, 93, 99, 100, 101, 102, 103, 106, 107, 110, 111, 112, 113, 114, 116, 156};
    ProgramModel doc;
    const auto& cells = doc.Ladder.LadderCells;
    for (int code = 0; code <= 255; ++code) {
        if (code == kEmptyCell || code == kWireCell) continue;
        doc.Cell(0, 0) = static_cast<int16_t>(code);
        doc.Cell(0, 1) = 210;
        const CellSymbol expected = open.contains(code)     ? CellSymbol::PlcNO
                                    : closed.contains(code) ? CellSymbol::PlcNC
                                                            : CellSymbol::LabelOnly;
        EXPECT_EQ(ContactCellContent(cells, 0, 0, SymbolStyle::Plc).symbol, expected) << code;
    }
}

TEST(CellContentTest, CommentCaptions) {
    ElementComments c;
    c.BaseInputComments[7] = "I8";
    c.AuxRelayComments[63] = "M64";
    c.ClockComments[0] = "clock";
    c.TimerComments[1] = "T2";
    c.BaseInputComments[0] = "I1";
    EXPECT_EQ(ContactCommentCaption(c, 'I', 217), "I8");
    EXPECT_EQ(ContactCommentCaption(c, 'I' + 26, 217), "I8");
    EXPECT_EQ(ContactCommentCaption(c, 'M', 273), "M64");
    EXPECT_EQ(ContactCommentCaption(c, 156, 210), "clock");
    EXPECT_EQ(ContactCommentCaption(c, 'I', 49), "I1");  // old numbering: number - 49
    EXPECT_EQ(ContactCommentCaption(c, 'I', 218), "");   // beyond the eight inputs
    EXPECT_EQ(ContactCommentCaption(c, 'I', 10), "");
    EXPECT_EQ(ContactCommentCaption(c, 133, 133), "");
    EXPECT_EQ(ContactCommentCaption(c, 300, 210), "");
    EXPECT_EQ(CoilCommentCaption(c, 'T', 211), "T2");
    EXPECT_EQ(CoilCommentCaption(c, 'I', 210), "");  // inputs have no coils
    EXPECT_EQ(CoilCommentCaption(c, 128, 128), "");
}

}  // namespace
}  // namespace taleron
