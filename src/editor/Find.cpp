/*
 * Finds elements in the ladder grid by family text and number, and runs the Find button's series
 * of clicks. The family table gives each text its open and closed element codes and its largest
 * number. FindSeries checks the typed input once per series and stores the category and number
 * code. Each click then searches from the selected cell through the editor view, wrapping to the
 * top, and FirstFoundPos ends the series when a search returns to its first hit.
 */
#include "editor/Find.h"

#include "base/Messages.h"
#include "base/StringTable.h"
#include "document/EditorView.h"
#include "editor/EditorState.h"

namespace taleron {
namespace {

// openCode is the family's normally open contact code and closedCode its normally closed one;
// maximum is the highest number the Find input accepts for the family.
struct FindFamily {
    const char* text;
    int16_t openCode, closedCode;
    int maximum;
};

constexpr FindFamily kFindFamilies[kFindFamilyCount] = {
    {"A", 65, 91, 12}, {"C", 67, 93, 16},  {"I", 73, 99, 8},      {"J", 74, 100, 8},
    {"K", 75, 101, 8}, {"L", 76, 102, 8},  {"M", 77, 103, 64},    {"P", 80, 106, 16},
    {"Q", 81, 107, 4}, {"RTC", 146, 156, 16}, {"T", 84, 110, 16}, {"U", 85, 111, 4},
    {"V", 86, 112, 4}, {"W", 87, 113, 4},  {"Z", 90, 116, 4},     {"X", 88, 114, 16},
};

const FindFamily* FamilyOfText(const std::string& text) {
    for (const auto& f : kFindFamilies)
        if (text == f.text) return &f;
    return nullptr;
}

}  // namespace

// The array is static, so the pointer stays valid after return; each call rewrites it with the
// same texts.
const char* const* FindFamilyTexts() {
    static const char* texts[kFindFamilyCount];
    for (int i = 0; i < kFindFamilyCount; ++i) texts[i] = kFindFamilies[i].text;
    return texts;
}

int16_t FindElementCell(const ProgramModel& doc, const std::string& family, int numberCode, bool forward,
                        int start) {
    const FindFamily* f = FamilyOfText(family);
    if (!f) return -1;
    const auto& cells = doc.Ladder.LadderCells;
    // A hit needs the cell to hold either code of the family and, unless numberCode is the
    // any-number base, the following cell to hold the number code; both loops stop at the
    // second-last cell so pos + 1 stays in the grid.
    auto hit = [&](int pos) {
        if (cells[pos] != f->openCode && cells[pos] != f->closedCode) return false;
        return numberCode == kElementNumberBase || cells[pos + 1] == numberCode;
    };
    if (forward) {
        for (int pos = std::max(0, start); pos <= kLadderCellCount - 2; ++pos)
            if (hit(pos)) return static_cast<int16_t>(pos);
    } else {
        for (int pos = std::min(start, kLadderCellCount - 2); pos >= 0; --pos)
            if (hit(pos)) return static_cast<int16_t>(pos);
    }
    return -1;
}

int16_t LastUsedLine(const ProgramModel& doc) {
    for (int line = kLadderLines - 1; line >= 0; --line) {
        for (int i = 0; i < kCellsPerLine; ++i) {
            if (doc.Ladder.LadderCells[line * kCellsPerLine + i] != kEmptyCell) return static_cast<int16_t>(line + 1);
        }
    }
    return 0;
}

bool FindSeries::ValidateFindInput(const std::string& category, const std::string& number) {
    FindCategoryText = category;
    const FindFamily* f = FamilyOfText(category);
    if (!f) {
        ShowMessage(ResText(4228), MsgButtons::OK, MsgIcon::Information, kAppTitle);
        return false;
    }
    int n = 0;
    // Only leading digits count, and reading stops once n passes 999 so it cannot overflow: "12a"
    // gives 12, while "" or "x5" gives 0 and is refused.
    for (char c : number) {
        if (c < '0' || c > '9' || n > 999) break;
        n = n * 10 + (c - '0');
    }
    if (n == 0 || n > f->maximum) {
        ShowMessage(ResText(4229), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        return false;
    }
    FindNumberCode = static_cast<int16_t>(n + kElementNumberBase);
    return true;
}

bool FindSeries::Search(const ProgramModel& doc) {
    auto goTo = [&](int start) {
        int16_t pos = FindElementCell(doc, FindCategoryText, FindNumberCode, true, start);
        if (pos < 0) return false;
        return TheEditorView().GoToCell(pos);
    };
    // Starting after the selection skips the current hit; when nothing lies after it, the search
    // restarts at cell 0 and may land on the same cell again.
    return goTo(Editor().SelectedCellPos + 1) || goTo(0);
}

void FindSeries::Click(const ProgramModel& doc, const std::string& category, const std::string& number) {
    const bool newSearch = FirstFoundPos == -1;
    if (newSearch && !ValidateFindInput(category, number)) return;
    if (Search(doc)) {
        const int16_t pos = Editor().SelectedCellPos;
        if (newSearch) {
            FirstFoundPos = pos;
        } else if (pos == FirstFoundPos) {
            FirstFoundPos = -1;
            ShowMessage(ResText(4231), MsgButtons::OK, MsgIcon::Information, kAppTitle);
        }
        return;
    }
    ShowMessage(ResText(4230), MsgButtons::OK, MsgIcon::Information);
    FirstFoundPos = -1;
}

}  // namespace taleron
