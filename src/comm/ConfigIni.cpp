/*
 * Reads and writes Config.ini, the text file that keeps the link settings of CommSettings and the
 * two language settings. The writer lays out fixed comment lines with one "Key:= value" line per
 * setting, each ending in CR LF. The reader splits the text into fields and takes, for each key,
 * the first field that contains it, ignoring case. Each value becomes a range-checked whole number
 * or a text. Reading sets defaults, applies the keys in a fixed order and stops at the first
 * number out of range; it then fills any empty baud, parity or stop-bit text from its index. A
 * successful write also applies the settings to the serial line.
 */
#include "comm/ConfigIni.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Messages.h"
#include "comm/ConnectionProbe.h"

namespace taleron {
namespace {

// Must be present as a field for any key to be read; without it ReadKeys returns at once and only
// the defaults stand.
const char kHeader[] = "[APPLICATION SETTINGS]";

// ASCII-only lower casing that does not depend on the locale; keys and fields are compared in this
// form, so stored texts come back lower case.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips only spaces and tabs; line ends never reach here, because Fields ends a field at them.
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The fields of the file in order: a line end or a comma ends a field; a
// field that starts with a double quote runs to the closing quote, and the
// rest up to the next comma or line end is dropped.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // A field ends at the end of the text, at a comma, or at CR or LF.
    auto atEnd = [&](std::size_t k) { return k >= n || text[k] == ',' || text[k] == '\r' || text[k] == '\n'; };
    // Consumes one separator and treats CR LF as one, so a blank line yields a single empty field.
    auto skipSeparator = [&]() {
        if (i < n && text[i] == ',') {
            ++i;
        } else if (i < n && text[i] == '\r') {
            ++i;
            if (i < n && text[i] == '\n') ++i;
        } else if (i < n && text[i] == '\n') {
            ++i;
        }
    };
    while (i < n) {
        while (i < n && IsBlank(text[i])) ++i;
        std::string field;
        if (i < n && text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            // Example: for "ab,c",x the quote at 0 closes at 5, so the field is ab,c; after the
            // comma, x is the next field.
            std::size_t stop = close == std::string::npos ? n : close;
            // A quoted field still ends at a line end when its quote is never closed.
            std::size_t eol = text.find_first_of("\r\n", i + 1);
            if (eol != std::string::npos && eol < stop) stop = eol;
            field = text.substr(i + 1, stop - i - 1);
            // Steps past the closing quote when there is one; when the field stopped at a line
            // end, i stays on it so that skipSeparator consumes it.
            i = stop < n && text[stop] == '"' ? stop + 1 : stop;
            while (!atEnd(i)) ++i;
        } else {
            std::size_t start = i;
            while (!atEnd(i)) ++i;
            field = Trim(text.substr(start, i - start));
        }
        fields.push_back(std::move(field));
        skipSeparator();
    }
    return fields;
}

// The number at the start of a text, as the settings have always been read:
// blanks are ignored, then a sign, digits, a fraction and an exponent; no
// number reads as 0.
double LeadingValue(const std::string& text) {
    std::string digits;
    std::size_t i = 0;
    // Blanks and line ends are skipped between the digits too, not only before the number, so " 1
    // 2" reads as 12.
    auto skip = [&]() { while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r')) ++i; };
    skip();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
    bool any = false;
    for (skip(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skip()) {
        digits += text[i++];
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        digits += text[i++];
        for (skip(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skip()) {
            digits += text[i++];
            any = true;
        }
    }
    if (!any) return 0;
    // The fields that reach here are already lower case, so a D exponent arrives as d; an exponent
    // without digits is left off, so "5e" reads as 5.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'd')) {
        std::string exp = "e";
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exp += text[j++];
        bool expDigits = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            exp += text[j++];
            expDigits = true;
        }
        if (expDigits) digits += exp;
    }
    // Example: "-1 2.5e1" builds "-12.5e1" and gives -125.
    return std::strtod(digits.c_str(), nullptr);
}

// Rounds to a whole number (halves to even) and checks it fits [lo, hi].
bool ToWhole(const std::string& text, double lo, double hi, long& out) {
    // nearbyint follows the current rounding mode; under the default mode 2.5 becomes 2 and 3.5
    // becomes 4.
    double v = std::nearbyint(LeadingValue(text));
    // Written as a negated test so that NaN fails too; an infinite value fails the upper bound.
    if (!(v >= lo && v <= hi)) return false;
    out = static_cast<long>(v);
    return true;
}

void ShowFailure(const std::string& description) {
    ShowMessage(description, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
}

}  // namespace

std::string ConfigIniPath() { return JoinPath(DataFolder(), "Config.ini"); }

// Value is the text after := with its first character dropped, which is the space the writer puts
// there; it is empty when the field has no :=. So "Port:= 3" gives 3, but "Port:=3" gives an empty
// value.
bool FindIniValue(const std::string& fileText, const std::string& key, std::string& value) {
    const std::string wanted = Lower(key);
    for (const std::string& raw : Fields(fileText)) {
        if (raw.empty()) continue;
        std::string field = Trim(raw);
        // Comment lines are skipped, so their words can never match a key.
        if (field.compare(0, 2, "//") == 0) continue;
        field = Lower(field);
        if (field.find(wanted) == std::string::npos) continue;
        std::size_t assign = field.find(":=");
        std::string after = assign == std::string::npos ? std::string() : field.substr(assign + 2);
        value = after.empty() ? after : after.substr(1);
        return true;
    }
    return false;
}

// Each nullptr in lines is replaced, in order, by the next entry of values, so the two must keep
// the same count and order.
std::string ConfigIniText(const CommSettings& c, const LanguageSettings& l) {
    const char* lines[] = {
        "// Comments are written like this",
        "",
        "// This is a header do not delete this line",
        kHeader,
        "",
        "// Language Dialog box option",
        "// 0 - If language dialog box is not shown at first run",
        "// 1 - If language dialog box is shown at first run",
        nullptr,  // 9 LanguageDlg
        "",
        "// Language Option",
        "// 0 - English",
        "// 900 - Portuguese",
        "// 1800 - Polish",
        nullptr,  // 15 Language
        "",
        "// Endian Option",
        "// 0 - Little endian",
        "// 1 - Big endian",
        nullptr,  // 20 Endian
        "",
        "// Modbus ID option",
        "// Modbus ID from 1 to 247",
        nullptr,  // 24 ModbusID
        "",
        "// Communication Port number",
        "// 128 - USB to serial interface cable is used.",
        "// 1 - 20 Serial communication Port",
        nullptr,  // 29 Port
        "",
        "// First Time USB Driver Installation Setting ",
        "// 0 - Driver are not Install First Time ",
        "// 1 - Drivers are Install On First Run ",
        nullptr,  // 34 Value
        "",
        "// Baud Rate",
        nullptr,  // 37 BaudRate
        nullptr,  // 38 StrBaudRate
        "",
        "// Parity",
        nullptr,  // 41 Parity
        nullptr,  // 42 StrParity
        "",
        "// StopBit",
        nullptr,  // 45 StopBit
        nullptr,  // 46 StrStopBit
        "",
    };
    // An empty text is written as a key with nothing after it; on reading it yields an empty
    // value, which FillMissingLinkTexts then fills.
    const std::string values[] = {
        "LanguageDlg:= " + std::to_string(l.LanguageDialogShown),
        "Language:= " + std::to_string(l.LanguageOffset),
        std::string("Endian:= ") + (c.BigEndian ? "1" : "0"),
        "ModbusID:= " + std::to_string(c.ModbusId),
        "Port:= " + std::to_string(c.CommPortNo),
        "Value:= " + std::to_string(c.UsbDriverInstalled),
        "BaudRate:= " + std::to_string(c.BaudIndex),
        "StrBaudRate:= " + c.BaudText,
        "Parity:= " + std::to_string(c.ParityIndex),
        "StrParity:= " + c.ParityText,
        "StopBit:= " + std::to_string(c.StopBitIndex),
        "StrStopBit:= " + c.StopBitText,
    };
    std::string out;
    std::size_t next = 0;
    for (const char* line : lines) {
        out += line ? std::string(line) : values[next++];
        out += "\r\n";
    }
    return out;
}

namespace {

// Only the port, the Modbus ID, the byte order and the two language settings get defaults. The
// baud, parity and stop-bit indexes and texts, and UsbDriverInstalled, keep what the structures
// held.
void SetReaderDefaults(CommSettings& c, LanguageSettings& l) {
    c.CommPortNo = 1;
    c.ModbusId = 254;
    c.BigEndian = true;
    l.LanguageDialogShown = 0;
    l.LanguageOffset = 0;
}

void ReadKeys(CommSettings& c, LanguageSettings& l, const std::string& text) {
    std::string value;
    // The header is looked up only to see that it is there; its value is not used.
    if (!FindIniValue(text, kHeader, value)) return;

    // Keys in the order they have always been read; the short keys find
    // their longer relatives too, which the written order makes harmless.
    long n = 0;
    // When a key is absent, the field keeps its value and reading goes on. A value that does not
    // round into [lo, hi] shows Overflow and returns false. The caller then stops, so later keys
    // stay unread and earlier ones stay stored.
    auto number = [&](const char* key, double lo, double hi, auto store) {
        if (!FindIniValue(text, key, value)) return true;
        if (!ToWhole(value, lo, hi, n)) {
            ShowFailure("Overflow");
            return false;
        }
        store(n);
        return true;
    };
    auto text_ = [&](const char* key, std::string& out) {
        if (FindIniValue(text, key, value)) out = value;
    };
    if (!number("Port:=", -32768, 32767, [&](long v) { c.CommPortNo = static_cast<int16_t>(v); })) return;
    // Any nonzero leading number means big endian; a value with no number reads as 0, which means
    // little endian.
    if (FindIniValue(text, "Endian:=", value)) c.BigEndian = LeadingValue(value) != 0;
    // Example: 0 is stored as 1, and an ID that ModbusIdUsable refuses is stored as 247.
    if (!number("ModbusID:=", 0, 255, [&](long v) {
            // 254 is the ID a probe adopts from a device at its factory
            // address; it is kept so that the adoption survives a restart.
            if (v == 0) v = 1;
            else if (!ModbusIdUsable(static_cast<int>(v))) v = 247;
            c.ModbusId = static_cast<uint8_t>(v);
        }))
        return;
    if (!number("Language:=", -32768, 32767, [&](long v) { l.LanguageOffset = static_cast<int16_t>(v); })) return;
    if (!number("LanguageDlg:=", 0, 255, [&](long v) { l.LanguageDialogShown = static_cast<uint8_t>(v); })) return;
    if (!number("Value:= ", -32768, 32767, [&](long v) { c.UsbDriverInstalled = static_cast<int16_t>(v); })) return;
    // An index past the end of its list falls back to 0, which is 9600, no parity or one stop bit;
    // 5 here gives 0.
    if (!number("BaudRate:= ", 0, 255, [&](long v) { c.BaudIndex = static_cast<uint8_t>(v > 3 ? 0 : v); })) return;
    // Text keys are taken as found, in lower case; an empty text is filled from its index after
    // all keys are read.
    text_("StrBaudRate:= ", c.BaudText);
    if (!number("Parity:= ", 0, 255, [&](long v) { c.ParityIndex = static_cast<uint8_t>(v > 2 ? 0 : v); })) return;
    text_("StrParity:= ", c.ParityText);
    if (!number("StopBit:= ", 0, 255, [&](long v) { c.StopBitIndex = static_cast<uint8_t>(v > 1 ? 0 : v); })) return;
    text_("StrStopBit:= ", c.StopBitText);
}

}  // namespace

// Does the same reading as ReadConfigIni on text already in memory, without touching any file.
void ParseConfigIni(CommSettings& c, LanguageSettings& l, const std::string& text) {
    SetReaderDefaults(c, l);
    ReadKeys(c, l, text);
    FillMissingLinkTexts(c);
}

void ReadConfigIni(CommSettings& c, LanguageSettings& l, const std::string& path) {
    SetReaderDefaults(c, l);
    // The data folder starts empty for a new user: no file means the defaults
    // (the installed program always brought its Config.ini along).
    struct stat st {};
    std::string text, error;
    // Only a missing file is silent. Any other stat failure falls through to ReadWholeFile, which
    // reports its own error; the read is bounded by kLargestConfigIni.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        // defaults
    } else if (!ReadWholeFile(path, text, error, kLargestConfigIni)) {
        // The read error is shown, and the defaults stand.
        ShowFailure(error);
    } else {
        ReadKeys(c, l, text);
    }
    // Runs on every path, so BaudText, ParityText and StopBitText are never empty after a read.
    FillMissingLinkTexts(c);
}

void ReadConfigIni() { ReadConfigIni(Comm(), Language(), ConfigIniPath()); }

bool WriteConfigIni(CommSettings& c, const LanguageSettings& l, const std::string& path) {
    std::string error;
    // On failure the message is shown and nothing is applied; the settings in memory stay as they
    // were.
    if (!WriteFileAtomically(path, ConfigIniText(c, l), error)) {
        ShowFailure(error);
        return false;
    }
    // Applied only after the file is written. This also fills empty texts in c, which is why c is
    // not const, but the file keeps those texts empty.
    ApplyCommSettings(c);
    return true;
}

void WriteConfigIni() { WriteConfigIni(Comm(), Language(), ConfigIniPath()); }

}  // namespace taleron
