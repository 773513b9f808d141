// Small text helpers every layer uses: the end of a name, numbers padded
// with zeros.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taleron {

// Whether text ends with tail, compared byte for byte (".Q53" is not
// ".q53"). Every text ends with the empty tail, and a text ends with itself.
bool EndsWith(std::string_view text, std::string_view tail);

// A value with at least `digits` digits ("00042"); a negative value keeps its
// sign in front of the zeros ("-042" for 4 digits).
std::string ZeroPadded(long value, int digits);
// A value with at least two digits ("07", "12", "123").
std::string TwoDigitText(int32_t value);

}  // namespace taleron
