/*
 * Decides when an element leaving the grid may lose its data, and resets it. The grid is scanned
 * for other slots holding the same element, and the number is mapped to a block index. Then the
 * family's block, comment and toolbox row are cleared.
 */
#include "editor/ElementData.h"

namespace taleron {

bool IsNormallyOpenCode(int code) {
    for (const FamilyInfo& f : Families())
        if (code == f.openCode) return true;
    return false;
}

bool IsElementUsedElsewhere(const ProgramModel& doc, int openCode, int closedCode, int number) {
    const auto& cells = doc.Ladder.LadderCells;
    int count = 0;
    for (int line = 0; line < kLadderLines; ++line) {
        // Offsets 0, 3 and 6 are the contact codes and 10 the coil code; each is followed by its
        // number.
        for (int offset : {0, 3, 6, 10}) {
            const int p = line * kCellsPerLine + offset;
            if ((cells[p] == openCode || cells[p] == closedCode) && cells[p + 1] == number) ++count;
        }
    }
    // The released slot counts itself, so a second use, such as a contact and a coil of the same
    // element, makes the count more than one.
    return count > 1;
}

int ElementIndex(int number, int count) {
    // Example, with kFirstElementNumber above 60: number 60 maps to index 11, 49 maps to 0 and 48
    // maps to -1.
    const int n = number >= kFirstElementNumber ? number - kFirstElementNumber : number - 49;
    return n >= 0 && n < count ? n : -1;
}

Hook<void(Family, int)>& ClearToolboxRowComment() {
    static Hook<void(Family, int)> hook{"ElementData.ClearToolboxRowComment"};
    return hook;
}

void ClearElementData(ProgramModel& doc, int pos) {
    if (pos < 0 || pos + 1 >= kLadderCellCount) return;
    // Code and number are read from the grid, so this must run while the slot still holds them.
    const int code = doc.Ladder.LadderCells[pos];
    const int number = doc.Ladder.LadderCells[pos + 1];
    if (code == kWireCell) return;
    auto family = FamilyOfCode(code);
    if (!family) return;
    const FamilyInfo& info = InfoOf(*family);
    if (IsElementUsedElsewhere(doc, info.openCode, info.closedCode, number)) return;
    // A number outside the family (damaged data) has no data to release.
    const int n = ElementIndex(number, info.count);
    if (n < 0) return;
    auto& b = doc.Ladder.Blocks;
    switch (*family) {
    case Family::Analog: ResetBlock(b, BlockKind::Analog, n); break;
    case Family::Counter:
        ResetBlock(b, BlockKind::Counter, n);
        Hooks().ClearCounterValues(n);
        break;
    case Family::Compare: ResetBlock(b, BlockKind::Compare, n); break;
    case Family::Timer: ResetBlock(b, BlockKind::Timer, n); break;
    case Family::SoftText:
        doc.Ladder.SoftText[n].fill(0);
        doc.Ladder.SoftTextUsed[n] = 0;
        break;
    case Family::TimeSwitch: ResetBlock(b, BlockKind::Clock, n); break;
    default: break;
    }
    doc.Comments.Of(*family)[n].clear();
    ClearToolboxRowComment()(*family, n);
}

}  // namespace taleron
