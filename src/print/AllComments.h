// The comments of every element in one place: the family tabs of the All
// Comments window (which are present for a model and its extension modules),
// the row labels, and the working copies of the 16 comment arrays that the
// window edits and stores back into the program document on Apply or OK.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/ProgramModel.h"

namespace taleron {

// One family tab: its key, its caption text id, the prefix of its row
// labels and the comment array it edits.
struct CommentTab {
    const char* key;
    int captionId;
    const char* prefix;
    Family family;
};
// The 16 tabs in their order.
std::span<const CommentTab> CommentTabs();
// A tab by its key, or nullptr.
const CommentTab* CommentTabOfKey(std::string_view key);

// The keys of the tabs present, in order: modules that are absent drop their
// input and output tabs, the AC models (0, 2) drop the analog tab.
std::vector<std::string> PresentCommentTabKeys(int modelIndex, const std::array<int16_t, 3>& extModulePresent);

// "I " & k, "RTC " & k, k counted from 1.
std::string CommentRowLabel(const CommentTab& tab, int element);

// The text a comment box keeps of whatever reached it: without "," and "&",
// which would break the program file, without line breaks, and without the
// characters the program file's code page cannot hold.
std::string CommentBoxText(std::string_view text);

// The working copies: one array per family, in the order of the Family enum.
struct WorkingComments {
    std::array<std::vector<std::string>, kFamilyCount> arrays;
    std::vector<std::string>& Of(Family family) { return arrays[static_cast<std::size_t>(family)]; }
    const std::vector<std::string>& Of(Family family) const { return arrays[static_cast<std::size_t>(family)]; }
};

// Copies all 16 document arrays.
WorkingComments LoadWorkingComments(const ElementComments& comments);

// What storing the comments refreshes elsewhere.
struct AllCommentsLinks {
    std::function<void()> ShowElementComments;  // the editor's element captions
    std::function<void()> RefillToolbox;        // the toolbox rows of its current category
};

// Apply: all 16 working arrays into the document, the editor's captions
// refreshed, the program marked modified.
void ApplyWorkingComments(const WorkingComments& working, ProgramModel& doc, const AllCommentsLinks& links);

// OK: when there are unapplied edits, as Apply and then the toolbox rows
// refilled; otherwise nothing. Returns true when it stored.
bool AcceptWorkingComments(bool unappliedEdits, const WorkingComments& working, ProgramModel& doc,
                           const AllCommentsLinks& links);

}  // namespace taleron
