// The language the texts are shown in. LanguageOffset selects the set of the
// string table: 0 English, 900 Portuguese (BR), 1800 Polish.
#pragma once

#include <cstdint>

namespace taleron {

struct LanguageSettings {
    int16_t LanguageOffset = 0;
    uint8_t LanguageDialogShown = 0;  // 1 once the language dialog was closed with OK
};

LanguageSettings& Language();

// The offsets of the three languages: English, Portuguese (BR), Polish.
inline constexpr int kLanguageOffsets[] = {0, 900, 1800};

}  // namespace taleron
