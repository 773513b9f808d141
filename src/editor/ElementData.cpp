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
        for (int offset : {0, 3, 6, 10}) {
            const int p = line * kCellsPerLine + offset;
            if ((cells[p] == openCode || cells[p] == closedCode) && cells[p + 1] == number) ++count;
        }
    }
    return count > 1;
}

int ElementIndex(int number, int count) {
    const int n = number >= kFirstElementNumber ? number - kFirstElementNumber : number - 49;
    return n >= 0 && n < count ? n : -1;
}

Hook<void(Family, int)>& ClearToolboxRowComment() {
    static Hook<void(Family, int)> hook{"ElementData.ClearToolboxRowComment"};
    return hook;
}

void ClearElementData(ProgramModel& doc, int pos) {
    if (pos < 0 || pos + 1 >= kLadderCellCount) return;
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
    case Family::Analog:
        for (int f = 0; f <= 4; ++f) b.AnalogParams[n][f] = 0;
        b.AnalogParams[n][2] = 128;
        b.AnalogParams[n][3] = 128;
        break;
    case Family::Counter:
        b.CounterParams[n].fill(0);
        Hooks().ClearCounterValues(n);
        break;
    case Family::Compare:
        b.CompareParams[n].fill(0);
        b.CompareParams[n][0] = 128;
        break;
    case Family::Timer: b.TimerParams[n].fill(0); break;
    case Family::SoftText:
        doc.Ladder.SoftText[n].fill(0);
        doc.Ladder.SoftTextUsed[n] = 0;
        break;
    case Family::TimeSwitch: b.ClockParams[n].fill(0); break;
    default: break;
    }
    doc.Comments.Of(*family)[n].clear();
    ClearToolboxRowComment()(*family, n);
}

}  // namespace taleron
