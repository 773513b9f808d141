/*
 * Small text helpers: suffix tests through string_view, and integers zero-padded to a minimum
 * width by snprintf into a 32-byte buffer.
 */
#include "base/Text.h"

#include <cstdio>

namespace taleron {

bool EndsWith(std::string_view text, std::string_view tail) { return text.ends_with(tail); }

std::string ZeroPadded(long value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*ld", digits, value);
    return buffer;
}

std::string TwoDigitText(int32_t value) { return ZeroPadded(value, 2); }

}  // namespace taleron
