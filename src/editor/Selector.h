// The function toolbox's state and the data of its rows: which family,
// module and page it shows, the armed placing tool, the rows' labels and
// comments, the used marks, and the model-dependent category buttons.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

inline constexpr int16_t kNoSelectorRow = 100;

struct SelectorState {
    int16_t SelectorCategory = 0;   // family shown (0..10, never 6)
    int16_t SelectorModule = 0;     // 0 base unit, 1..3 extension modules A..C
    int16_t SelectorRow = kNoSelectorRow;  // the armed row, 100 = none
    std::string SelectorCode;       // "073" .. "146"
    int16_t SelectedCode = 0;       // SelectedElement: code and number
    int16_t SelectedNumber = 0;
    int16_t Page = 0;               // auxiliary relays: page 0..3
};
SelectorState& Selector();

// One category of the toolbox as the rows show it.
struct SelectorFamily {
    Family family;
    char16_t letter;      // the letter of the row labels (U+00D8 for time switches)
    const char* code;     // SelectorCode
    int rows;             // rows shown
    int elements;         // elements of the family (64 for the relays)
};
// The family of a category and module; nothing for an unknown category.
std::optional<SelectorFamily> SelectorFamilyOf(int category, int module);

// The text of row k: letter, "-" and the element's number (for example "M-33").
std::u16string SelectorRowLabel(const SelectorFamily& f, int row, int page);
// The element number (1-based) of row k on a page.
int SelectorRowElement(const SelectorFamily& f, int row, int page);

// The used marks of the 16 rows for the category, module and page shown.
std::array<bool, 16> SelectorUsedMarks(const ProgramModel& doc, int category, int module, int page);

// Model-dependent category buttons and the status bar caption.
struct ModelButtons {
    bool analog, text, zKeys;
    bool helpToDefault;  // the toolbox's help context becomes 30
    const char* caption;
};
std::optional<ModelButtons> ModelButtonsOf(int modelIndex);

// The comment array entry that row k's comment box edits, or nullptr.
std::string* SelectorRowComment(ProgramModel& doc, int category, int module, int page, int row);

// Choosing row k as the placing tool: SelectedElement from SelectorCode and
// the page. False when the row is not shown.
bool ChooseSelectorRow(SelectorState& s, int row, bool rowVisible);

}  // namespace taleron
