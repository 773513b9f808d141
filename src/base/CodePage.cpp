/*
 * Converts text between UTF-8 and the two single-byte code pages. Each code page is a 128-entry
 * table giving the code point of bytes 0x80..0xFF, and bytes below 0x80 pass through as ASCII both
 * ways. Encoding walks the UTF-8 with NextUtf8 and finds each character's byte with ByteOf, a
 * linear search of the table. Decoding indexes the table and writes UTF-8 with AppendUtf8.
 * ProgramFileCodePage picks the code page from the current language.
 */
#include "base/CodePage.h"

#include <array>
#include <cstdint>

#include "base/Language.h"

namespace taleron {
namespace {

// Code points of the bytes 0x80..0xFF. Bytes the code page leaves undefined map
// to the C1 control with the same number, which keeps them round-trippable.
constexpr std::array<char16_t, 128> kHigh1252 = [] {
    std::array<char16_t, 128> t{};
    const char16_t c1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Bytes 0x80..0x9F take their code points from the list above. Bytes 0xA0..0xFF map to the
    // same number, so byte 0xE9 decodes to U+00E9.
    for (int i = 0; i < 32; ++i) t[i] = c1[i];
    for (int i = 32; i < 128; ++i) t[i] = static_cast<char16_t>(0x80 + i);
    return t;
}();

constexpr std::array<char16_t, 128> kHigh1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

const std::array<char16_t, 128>& HighTable(CodePage cp) {
    // Any value other than Windows1250 uses the Windows-1252 table.
    return cp == CodePage::Windows1250 ? kHigh1250 : kHigh1252;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes hold up to 11 bits: U+00E9 gives 0xC3 (0xC0 | 0x03) and then 0xA9 (0x80 |
        // 0x29).
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; a malformed byte reads as itself (Latin-1).
char32_t NextUtf8(const std::string& s, std::size_t& i) {
    // The caller keeps i below s.size(). Each branch moves i past exactly the bytes it consumed,
    // so the calling loops always advance.
    auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0 && cont(i + 1)) {
        char32_t cp = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
        i += 2;
        return cp;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
        char32_t cp = ((b0 & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                      (static_cast<unsigned char>(s[i + 2]) & 0x3F);
        i += 3;
        return cp;
    }
    if ((b0 & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        char32_t cp = ((b0 & 0x07) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 12) |
                      ((static_cast<unsigned char>(s[i + 2]) & 0x3F) << 6) |
                      (static_cast<unsigned char>(s[i + 3]) & 0x3F);
        i += 4;
        return cp;
    }
    // A lead byte without enough continuation bytes, or a stray continuation byte, is consumed
    // alone. A lone 0xE9 before "a" returns U+00E9 and moves i by one.
    ++i;
    return b0;
}

// The byte of a character in the code page, or -1 when it has none.
int ByteOf(char32_t c, CodePage cp) {
    if (c < 0x80) return static_cast<int>(c);
    const auto& high = HighTable(cp);
    // The first matching entry gives the byte, which is 0x80 plus its index.
    for (int k = 0; k < 128; ++k)
        if (high[k] == c) return 0x80 + k;
    return -1;
}

}  // namespace

std::string EncodeCodePage(const std::string& utf8, CodePage cp) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const int byte = ByteOf(NextUtf8(utf8, i), cp);
        // A character the table lacks is written as '?', so the output has one byte per decoded
        // character.
        out += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return out;
}

bool CodePageHolds(const std::string& utf8, CodePage cp) {
    for (std::size_t i = 0; i < utf8.size();)
        if (ByteOf(NextUtf8(utf8, i), cp) < 0) return false;
    return true;
}

std::string KeepCodePageText(const std::string& utf8, CodePage cp) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        // The kept character's original bytes are copied as they stand. A malformed byte that
        // NextUtf8 read as Latin-1, and that the code page holds, therefore stays a single raw
        // byte.
        if (ByteOf(NextUtf8(utf8, i), cp) >= 0) out.append(utf8, start, i - start);
    }
    return out;
}

std::string DecodeCodePage(const std::string& bytes, CodePage cp) {
    const auto& high = HighTable(cp);
    std::string out;
    // The reserve adds an eighth for bytes of 0x80 and above, which grow to two or three UTF-8
    // bytes. More is allocated when the text needs it.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) out += ch;
        else AppendUtf8(out, high[b - 0x80]);
    }
    return out;
}

CodePage ProgramFileCodePage() {
    // Only a language offset of 1800 selects Windows-1250. Every other offset reads and writes
    // Windows-1252.
    return Language().LanguageOffset == 1800 ? CodePage::Windows1250 : CodePage::Windows1252;
}

}  // namespace taleron
