/*
 * Keeps one process-wide LanguageSettings, created on the first call and shared by every caller.
 */
#include "base/Language.h"

namespace taleron {

LanguageSettings& Language() {
    static LanguageSettings settings;
    return settings;
}

}  // namespace taleron
