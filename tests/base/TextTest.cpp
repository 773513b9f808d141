// The text helpers every layer shares: the end of a name (program files,
// old-format titles, undo snapshots) and numbers padded with zeros.
#include <gtest/gtest.h>

#include <string>

#include "base/Text.h"

namespace taleron {
namespace {

TEST(Text, EndsWithComparesTheLastBytes) {
    struct Case {
        const char* text;
        const char* tail;
        bool ends;
    };
    const Case cases[] = {
        {"/home/u/prog.q53", ".q53", true},
        {"/home/u/prog.Q53", ".q53", false},  // names are compared byte for byte
        {"/home/u/prog.q53.bak", ".q53", false},
        {"/home/u/.q53", ".q53", true},
        {".q53", ".q53", true},  // a text ends with itself
        {"q53", ".q53", false},  // a tail longer than the text
        {"", ".q53", false},
        {"prog.q53", "", true},  // and with the empty tail
        {"", "", true},
        {"oldprogw53", "w53", true},  // an old-format title without its dot
        {"1.undoredo", ".undoredo", true},
        {"1.undoredo~", ".undoredo", false},
    };
    for (const auto& c : cases) EXPECT_EQ(EndsWith(c.text, c.tail), c.ends) << c.text << " / " << c.tail;
}

TEST(Text, NumbersPaddedWithZeros) {
    struct Case {
        long value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {42, 5, "00042"}, {0, 4, "0000"}, {1023, 4, "1023"}, {12345, 4, "12345"},  // never cut
        {-42, 4, "-042"}, {7, 0, "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZeroPadded(c.value, c.digits), c.text) << c.value;
    EXPECT_EQ(TwoDigitText(0), "00");
    EXPECT_EQ(TwoDigitText(7), "07");
    EXPECT_EQ(TwoDigitText(59), "59");
    EXPECT_EQ(TwoDigitText(250), "250");
}

}  // namespace
}  // namespace taleron
