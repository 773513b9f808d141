// Finding an element in the ladder grid, the Find dialog's series of Find and
// Find Next clicks and the last used line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

// The first cell at or after (forward) or at or before start that holds an
// element of the family text ("A", "C", ..., "RTC", ...) with the number code
// (209 = any number); -1 when there is none or the family text is unknown.
int16_t FindElementCell(const ProgramModel& doc, const std::string& family, int numberCode, bool forward,
                        int start);

// The sixteen family texts in the order of the dialog's list.
const char* const* FindFamilyTexts();
inline constexpr int kFindFamilyCount = 16;

// The 1-based number of the last line that holds anything; 0 for an empty program.
int16_t LastUsedLine(const ProgramModel& doc);

// The Find dialog's series of clicks, apart from the dialog itself. It
// searches from the editor's selected cell and goes to what it finds through
// the editor's view (TheEditorView().GoToCell).
class FindSeries {
public:
    // The Find button: checks the inputs (category text, typed number) on a
    // new search, then searches on from the selected cell, wrapping to the top.
    void Click(const ProgramModel& doc, const std::string& category, const std::string& number);
    // A new category or number starts a new search.
    void Reset() { FirstFoundPos = -1; }
    // The button's caption id: 4128 "&Find" or 4129 "&Find Next".
    int CaptionId() const { return FirstFoundPos == -1 ? 4128 : 4129; }

    int16_t FirstFoundPos = -1;
    std::string FindCategoryText;
    int16_t FindNumberCode = 0;

private:
    bool ValidateFindInput(const std::string& category, const std::string& number);
    bool Search(const ProgramModel& doc);
};

}  // namespace taleron
