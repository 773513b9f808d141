/*
 * Works out what one visible contact or coil cell shows: the symbol, the label text and where the
 * label goes. It reads the code and number cells of the ladder grid and the chosen symbol style. A
 * label is a Windows-1252 character for the code followed by the element number less
 * kElementNumberBase. A comment caption is looked up in the element family's list by block index.
 */
#include "editor/CellContent.h"

#include <cstdio>

#include "base/CodePage.h"
#include "base/Text.h"
#include "editor/ElementData.h"
#include "editor/GridView.h"

namespace taleron {
namespace {

// A single code-page character as UTF-8.
std::string CharOf(int code) {
    // Codes outside 32..255 are no single Windows-1252 character and show as "?".
    if (code < 32 || code > 255) return "?";
    return DecodeCodePage(std::string(1, static_cast<char>(static_cast<unsigned char>(code))),
                          CodePage::Windows1252);
}

std::string WithNumber(std::string prefix, int number) {
    return prefix + std::to_string(number - kElementNumberBase);
}

std::string CommentOf(const ElementComments& comments, Family family, int number) {
    auto list = comments.Of(family);
    // ElementIndex gives -1 for a number outside the family's list, which yields an empty caption.
    const int i = ElementIndex(number, static_cast<int>(list.size()));
    if (i < 0) return {};
    return list[static_cast<std::size_t>(i)];
}

}  // namespace

std::string ContactLabelChar(int code) {
    if (code == kTimeSwitchOpenCode) return CharOf(216);
    if (code == kTimeSwitchClosedCode) return CharOf(248);
    // Codes 91..116 are shifted by six, so 91 shows character 97 and 116 shows 122.
    if (code < 91) return CharOf(code);
    if (code <= 116) return CharOf(code + 6);
    return CharOf(code);
}

std::string CoilLabelChar(int code) { return CharOf(code); }

std::string ElementLabelText(int code, int number) { return WithNumber(ContactLabelChar(code), number); }
std::string CoilLabelText(int code, int number) { return WithNumber(CoilLabelChar(code), number); }

ContactContent ContactCellContent(const LadderGrid& cells, int first, int c, SymbolStyle style) {
    ContactContent out;
    const int pos = ContactCodePos(first, c);
    // An out-of-range column or grid position leaves the content empty: dotted guide, no label.
    if (c < 0 || c >= kVisibleContacts || pos < 0 || pos + 1 >= kLadderCellCount) return out;
    const int code = cells[static_cast<std::size_t>(pos)];
    const int number = cells[static_cast<std::size_t>(pos + 1)];
    if (code == kEmptyCell) return out;
    if (code == kWireCell) {
        out.symbol = CellSymbol::Wire;
        return out;
    }
    out.text = ElementLabelText(code, number);
    if (style == SymbolStyle::Device) {
        out.symbol = CellSymbol::LabelledWire;
        out.label = LabelPlace::Centred;
        return out;
    }
    const bool plc = style == SymbolStyle::Plc;
    // IsNormallyOpenCode is tested first; a code that is neither open nor closed keeps only its
    // label.
    if (IsNormallyOpenCode(code)) out.symbol = plc ? CellSymbol::PlcNO : CellSymbol::ElecNO;
    else if (IsClosedCode(code)) out.symbol = plc ? CellSymbol::PlcNC : CellSymbol::ElecNC;
    else out.symbol = CellSymbol::LabelOnly;
    out.label = LabelPlace::TopLeft;
    return out;
}

CoilContent CoilCellContent(const LadderGrid& cells, int first, int r, SymbolStyle style) {
    CoilContent out;
    const int kindPos = CoilKindPos(first, r);
    // The kind, code and number lie in three consecutive cells from kindPos, so kindPos + 2 must
    // stay inside the grid.
    if (r < 0 || r >= kVisibleRows || kindPos < 0 || kindPos + 2 >= kLadderCellCount) return out;
    const int kind = cells[static_cast<std::size_t>(kindPos)];
    if (kind == kEmptyCell) return out;
    // The raw kind value is passed on for the painter to choose the coil picture.
    out.coilKind = kind;
    out.text = CoilLabelText(cells[static_cast<std::size_t>(kindPos + 1)], cells[static_cast<std::size_t>(kindPos + 2)]);
    if (style == SymbolStyle::Device) {
        out.symbol = CellSymbol::LabelledWire;
        out.label = LabelPlace::CoilBlock;
    } else {
        out.symbol = CellSymbol::Coil;
        out.label = LabelPlace::TopLeft;
    }
    return out;
}

std::string ContactCommentCaption(const ElementComments& comments, int code, int number) {
    auto family = FamilyOfCode(code);
    if (!family) return {};
    return CommentOf(comments, *family, number);
}

std::string CoilCommentCaption(const ElementComments& comments, int code, int number) {
    switch (code) {
    // These are the coil letters C, M, Q, T, U, V, W and X as character codes; any other coil code
    // has no comment.
    case 67: case 77: case 81: case 84: case 85: case 86: case 87: case 88:
        return ContactCommentCaption(comments, code, number);
    default: return {};
    }
}

std::string LineNumberCaption(int line0) { return TwoDigitText(line0 + 1); }

}  // namespace taleron
