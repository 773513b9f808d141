/*
 * Describes the toolbox's rows for each element family and turns a chosen row into the element
 * placed next. SelectorFamilyOf maps a category and module to a family with its row letter, code
 * string and counts. The row functions derive numbers, labels, comment entries and used marks from
 * that family, with paging only for AuxRelay. Selector holds the one shared SelectorState that
 * ChooseSelectorRow fills.
 */
#include "editor/Selector.h"

#include <algorithm>
#include <cstdlib>

namespace taleron {

// A function-local static, created on the first call and shared by every caller.
SelectorState& Selector() {
    static SelectorState state;
    return state;
}

std::optional<SelectorFamily> SelectorFamilyOf(int category, int module) {
    // A module outside 0..3 falls back to the base unit.
    const int m = module >= 0 && module <= 3 ? module : 0;
    switch (category) {
    case 0: {
        static const SelectorFamily inputs[4] = {{Family::BaseInput, u'I', "073", 8, 8},
                                                 {Family::ExtAInput, u'J', "074", 8, 8},
                                                 {Family::ExtBInput, u'K', "075", 8, 8},
                                                 {Family::ExtCInput, u'L', "076", 8, 8}};
        return inputs[m];
    }
    case 1: return SelectorFamily{Family::Timer, u'T', "084", 16, 16};
    case 2: return SelectorFamily{Family::Counter, u'C', "067", 16, 16};
    case 3: {
        static const SelectorFamily outputs[4] = {{Family::BaseOutput, u'Q', "081", 4, 4},
                                                  {Family::ExtAOutput, u'U', "085", 4, 4},
                                                  {Family::ExtBOutput, u'V', "086", 4, 4},
                                                  {Family::ExtCOutput, u'W', "087", 4, 4}};
        return outputs[m];
    }
    case 4: return SelectorFamily{Family::Analog, u'A', "065", 12, 12};
    case 5: return SelectorFamily{Family::TimeSwitch, u'\u00D8', "146", 16, 16};
    case 7: return SelectorFamily{Family::AuxRelay, u'M', "077", 16, 64};
    case 8: return SelectorFamily{Family::ZKey, u'Z', "090", 4, 4};
    case 9: return SelectorFamily{Family::SoftText, u'X', "088", 16, 16};
    case 10: return SelectorFamily{Family::Compare, u'P', "080", 16, 16};
    // Category 6 and any other unlisted value give no family.
    default: return std::nullopt;
    }
}

int SelectorRowElement(const SelectorFamily& f, int row, int page) {
    // Only the auxiliary relays page; every other family ignores page. For AuxRelay row 0 on page
    // 2: 16 * 2 + 0 + 1 = 33, shown as "M-33".
    const int p = f.family == Family::AuxRelay ? std::clamp(page, 0, 3) : 0;
    return 16 * p + row + 1;
}

std::u16string SelectorRowLabel(const SelectorFamily& f, int row, int page) {
    std::u16string label(1, f.letter);
    label += u'-';
    // std::to_string yields ASCII digits, so each one widens to char16_t unchanged.
    for (char c : std::to_string(SelectorRowElement(f, row, page))) label += static_cast<char16_t>(c);
    return label;
}

std::array<bool, 16> SelectorUsedMarks(const ProgramModel& doc, int category, int module, int page) {
    std::array<bool, 16> marks{};
    auto f = SelectorFamilyOf(category, module);
    if (!f) return marks;
    const FamilyInfo& info = InfoOf(f->family);
    const auto& cells = doc.Ladder.LadderCells;
    // A number cell matches element n when it equals 209 + n, or when it is at most 209 and equals
    // 48 + n.
    auto matches = [](int v, int n) { return v == 209 + n || (v <= 209 && v == 48 + n); };
    auto isCode = [&](int v) { return v == info.openCode || v == info.closedCode; };
    // The same first element that SelectorRowElement gives for row 0 of this page.
    const int firstOnScreen = f->family == Family::AuxRelay ? 16 * std::clamp(page, 0, 3) + 1 : 1;
    for (int row = 0; row < 16; ++row) {
        const int n = firstOnScreen + row;
        // Families with fewer elements than 16 rows, such as the four-element ones, leave the
        // remaining marks false.
        if (n > f->elements) break;
        bool used = false;
        // Each line of 12 cells is searched at its three contact slots (offsets 0, 3, 6) and then
        // its coil slot (offset 10), each followed by its number cell; the search stops at the
        // first use found.
        for (int r = 0; r < kLadderLines && !used; ++r)
            for (int s = 0; s < 3 && !used; ++s)
                used = isCode(cells[12 * r + 3 * s]) && matches(cells[12 * r + 3 * s + 1], n);
        for (int r = 0; r < kLadderLines && !used; ++r)
            used = isCode(cells[12 * r + 10]) && matches(cells[12 * r + 11], n);
        marks[row] = used;
    }
    return marks;
}

std::optional<ModelButtons> ModelButtonsOf(int modelIndex) {
    switch (modelIndex) {
    case 0: return ModelButtons{false, true, true, true, "110-240 V AC - PRX-1A"};
    case 1: return ModelButtons{true, true, true, false, "12-24 V DC - PRX-1D"};
    case 2: return ModelButtons{false, false, false, true, "110-240 V AC - PRX-2A"};
    case 3: return ModelButtons{true, false, false, false, "12-24 V DC - PRX-2D"};
    default: return std::nullopt;
    }
}

std::string* SelectorRowComment(ProgramModel& doc, int category, int module, int page, int row) {
    auto f = SelectorFamilyOf(category, module);
    // Rows past the family's shown count have no comment entry.
    if (!f || row < 0 || row >= f->rows) return nullptr;
    const int index = SelectorRowElement(*f, row, page) - 1;
    auto comments = doc.Comments.Of(f->family);
    if (index < 0 || index >= static_cast<int>(comments.size())) return nullptr;
    return &comments[static_cast<std::size_t>(index)];
}

bool ChooseSelectorRow(SelectorState& s, int row, bool rowVisible) {
    if (!rowVisible || row < 0 || row > 15) return false;
    s.SelectorRow = static_cast<int16_t>(row);
    // SelectedCode is the first three characters of SelectorCode read as a number, so "077" gives
    // 77.
    s.SelectedCode = static_cast<int16_t>(std::atoi(s.SelectorCode.substr(0, 3).c_str()));
    const int page = s.SelectorCode == "077" ? s.Page : 0;
    // Page counts only when SelectorCode is "077": row 2 on page 1 gives 210 + 2 + 16 = 228, while
    // other codes give 210 + row.
    s.SelectedNumber = static_cast<int16_t>(210 + row + 16 * page);
    return true;
}

}  // namespace taleron
