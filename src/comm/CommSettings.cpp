#include "comm/CommSettings.h"

#include <cstdlib>

namespace taleron {

CommSettings& Comm() {
    static CommSettings settings;
    return settings;
}

const char* BaudTextOfIndex(int index) {
    static const char* const kTexts[] = {"9600", "4800", "2400", "1200"};
    return index >= 0 && index < 4 ? kTexts[index] : kTexts[0];
}

const char* ParityTextOfIndex(int index) {
    static const char* const kTexts[] = {"NONE", "EVEN", "ODD"};
    return index >= 0 && index < 3 ? kTexts[index] : kTexts[0];
}

const char* StopBitTextOfIndex(int index) {
    static const char* const kTexts[] = {"1", "2"};
    return index >= 0 && index < 2 ? kTexts[index] : kTexts[0];
}

void FillMissingLinkTexts(CommSettings& s) {
    if (s.BaudText.empty()) s.BaudText = BaudTextOfIndex(s.BaudIndex);
    if (s.ParityText.empty()) s.ParityText = ParityTextOfIndex(s.ParityIndex);
    if (s.StopBitText.empty()) s.StopBitText = StopBitTextOfIndex(s.StopBitIndex);
}

namespace {

// The leading whole number of a text, or the fallback when there is none.
int LeadingNumber(const std::string& text, int fallback) {
    const char* begin = text.c_str();
    char* end = nullptr;
    long value = std::strtol(begin, &end, 10);
    if (end == begin || value <= 0 || value > 1000000) return fallback;
    return static_cast<int>(value);
}

}  // namespace

void ApplyCommSettings(CommSettings& s) {
    FillMissingLinkTexts(s);
    SerialLineSettings& a = s.Applied;
    a.SettingsText = s.BaudText + "," + s.ParityText.substr(0, 1) + ",8," + s.StopBitText;
    a.BaudRate = LeadingNumber(s.BaudText, 9600);
    // The text keeps the letter as stored; the port gets it in lower case, and
    // a letter that names no parity (a hand-edited file) means none.
    char p = s.ParityText[0];
    if (p >= 'A' && p <= 'Z') p = static_cast<char>(p - 'A' + 'a');
    a.Parity = (p == 'e' || p == 'o') ? p : 'n';
    a.DataBits = 8;
    a.StopBits = LeadingNumber(s.StopBitText, 1) == 2 ? 2 : 1;
}

void ApplyCommSettings() { ApplyCommSettings(Comm()); }

}  // namespace taleron
