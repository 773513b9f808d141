/*
 * Holds the table of comment tabs and moves element comments between the program and an editable
 * working copy. LoadWorkingComments copies each family's comments out. ApplyWorkingComments or
 * AcceptWorkingComments writes them back through Store, calls the optional refresh links and marks
 * the program modified.
 */
#include "print/AllComments.h"

#include <algorithm>

namespace taleron {
namespace {

// The keys are compared exactly; the compare tab's key keeps its historic
// spelling.
constexpr CommentTab kTabs[] = {
    {"Input I", 4058, "I ", Family::BaseInput},
    {"Input J", 4059, "J ", Family::ExtAInput},
    {"Input K", 4060, "K ", Family::ExtBInput},
    {"Input L", 4061, "L ", Family::ExtCInput},
    {"Output Q", 4062, "Q ", Family::BaseOutput},
    {"Output U", 4063, "U ", Family::ExtAOutput},
    {"Output V", 4064, "V ", Family::ExtBOutput},
    {"Output W", 4065, "W ", Family::ExtCOutput},
    {"Timers", 4066, "T ", Family::Timer},
    {"Counters", 4067, "C ", Family::Counter},
    {"Comapre Counters", 4068, "P ", Family::Compare},
    {"Auxiliary Relays", 4069, "M ", Family::AuxRelay},
    {"Analog Functions", 4070, "A ", Family::Analog},
    {"Time Switches", 4071, "RTC ", Family::TimeSwitch},
    {"Z Keys", 4072, "Z ", Family::ZKey},
    {"Soft text", 4133, "X ", Family::SoftText},
};

// Copies only as many comments per family as both sides hold, so a longer working list is cut
// short and a shorter one leaves the remaining stored comments unchanged.
void Store(const WorkingComments& working, ElementComments& comments) {
    for (const FamilyInfo& f : Families()) {
        auto target = comments.Of(f.family);
        const auto& source = working.Of(f.family);
        std::size_t n = std::min(target.size(), source.size());
        std::copy_n(source.begin(), n, target.begin());
    }
}

}  // namespace

std::span<const CommentTab> CommentTabs() { return kTabs; }

const CommentTab* CommentTabOfKey(std::string_view key) {
    for (const CommentTab& t : kTabs)
        if (key == t.key) return &t;
    return nullptr;
}

// A zero in modules[0], [1] or [2] drops the J/U, K/V or L/W tabs; models 0 and 2 also lose the
// analog tab. For example, modules {1,0,0} with model 1 keeps 12 of the 16 keys.
std::vector<std::string> PresentCommentTabKeys(int modelIndex, const std::array<int16_t, 3>& modules) {
    std::vector<std::string> keys;
    for (const CommentTab& t : kTabs) {
        std::string_view key = t.key;
        if (modules[0] == 0 && (key == "Input J" || key == "Output U")) continue;
        if (modules[1] == 0 && (key == "Input K" || key == "Output V")) continue;
        if (modules[2] == 0 && (key == "Input L" || key == "Output W")) continue;
        if ((modelIndex == 0 || modelIndex == 2) && key == "Analog Functions") continue;
        keys.emplace_back(key);
    }
    return keys;
}

// The prefix carries its own trailing space, so timer 3 gives "T 3".
std::string CommentRowLabel(const CommentTab& tab, int element) {
    return tab.prefix + std::to_string(element);
}

WorkingComments LoadWorkingComments(const ElementComments& comments) {
    WorkingComments w;
    for (const FamilyInfo& f : Families()) {
        auto source = comments.Of(f.family);
        w.Of(f.family).assign(source.begin(), source.end());
    }
    return w;
}

void ApplyWorkingComments(const WorkingComments& working, ProgramModel& doc, const AllCommentsLinks& links) {
    Store(working, doc.Comments);
    if (links.ShowElementComments) links.ShowElementComments();
    doc.ProgramModified = true;
}

bool AcceptWorkingComments(bool unappliedEdits, const WorkingComments& working, ProgramModel& doc,
                           const AllCommentsLinks& links) {
    // Without unapplied edits nothing is stored or refreshed, and false is returned.
    if (!unappliedEdits) return false;
    Store(working, doc.Comments);
    if (links.ShowElementComments) links.ShowElementComments();
    // Unlike ApplyWorkingComments, this also refills the toolbox when that link is set.
    if (links.RefillToolbox) links.RefillToolbox();
    doc.ProgramModified = true;
    return true;
}

}  // namespace taleron
