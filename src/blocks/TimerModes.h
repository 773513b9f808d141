// The thirteen timing modes of a timer block: the letter of each mode's row in
// the timer dialog, its names in the two name sets, how many presets it runs,
// the key of its timing diagram and the description the dialog shows.
#pragma once

#include <string>

namespace taleron {

struct TimerModeInfo {
    char letter;              // 'A'..'M'
    const char* name;         // LanguageOffset 0
    const char* otherName;    // any other LanguageOffset
    bool twoPresets;          // an ON time and an OFF time
    const char* pictureKey;   // the mode's timing diagram
};

// The mode of code 0..12; nullptr for any other code.
const TimerModeInfo* TimerModeOf(int mode);
// The name shown in the mode list for a language offset; "" for a bad code.
std::string TimerModeName(int mode, int languageOffset);
// The English description of a mode (title, passages, CR LF breaks); "" for a
// bad code.
std::string TimerModeDescription(int mode);

}  // namespace taleron
