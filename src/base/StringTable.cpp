#include "base/StringTable.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "base/Language.h"

extern const unsigned char StringTableData[];
extern const std::size_t StringTableDataSize;

namespace taleron {
namespace {

// One entry a line: the id, a tab, the text. "\n", "\t" and "\\" stand for a
// line break, a tab and a backslash. Lines starting with "#" are comments.
std::unordered_map<int, std::string> ParseTable() {
    std::unordered_map<int, std::string> table;
    std::string_view data(reinterpret_cast<const char*>(StringTableData), StringTableDataSize);
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) continue;
        int id = 0;
        bool ok = true;
        for (char c : line.substr(0, tab)) {
            if (c < '0' || c > '9') { ok = false; break; }
            id = id * 10 + (c - '0');
        }
        if (!ok) continue;
        std::string text;
        std::string_view raw = line.substr(tab + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                char e = raw[++i];
                text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                text += raw[i];
            }
        }
        table[id] = std::move(text);
    }
    return table;
}

const std::unordered_map<int, std::string>& Table() {
    static const std::unordered_map<int, std::string> table = ParseTable();
    return table;
}

}  // namespace

std::optional<std::string> StringTableEntry(int id) {
    const auto& table = Table();
    auto it = table.find(id);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

namespace {

std::optional<std::string> EntryIn(int id, int offset) {
    // The sum is taken in 32 bits: an id that lands above the table's 16-bit
    // range keeps the English text instead of wrapping onto another entry.
    if (offset != 900 && offset != 1800) return std::nullopt;
    int key = id + offset;
    // The Polish ids of 200-215 would fall on the English toolbar tips.
    if (offset == 1800 && id >= 200 && id <= 215) key = id + 9000;
    if (key > 32767) return std::nullopt;
    return StringTableEntry(key);
}

}  // namespace

std::optional<std::string> LanguageEntry(int id) { return EntryIn(id, Language().LanguageOffset); }

std::string ResText(int id) { return ResTextIn(id, Language().LanguageOffset); }

std::string ResTextIn(int id, int languageOffset) {
    if (auto text = EntryIn(id, languageOffset)) return *text;
    if (auto text = StringTableEntry(id)) return *text;
    return std::string();
}

int TextIdOf(const std::string& property) {
    // The leading number of the text: blanks skipped, digits with an optional
    // fraction, rounded halves to even. Anything else carries no id.
    std::size_t i = 0;
    while (i < property.size() && (property[i] == ' ' || property[i] == '\t')) ++i;
    bool negative = false;
    if (i < property.size() && (property[i] == '-' || property[i] == '+')) negative = property[i++] == '-';
    double value = 0;
    bool any = false;
    while (i < property.size() && property[i] >= '0' && property[i] <= '9') {
        value = value * 10 + (property[i++] - '0');
        any = true;
        if (value > 1e6) return 0;
    }
    if (i < property.size() && property[i] == '.') {
        double scale = 0.1;
        for (++i; i < property.size() && property[i] >= '0' && property[i] <= '9'; ++i) {
            value += (property[i] - '0') * scale;
            scale /= 10;
            any = true;
        }
    }
    if (!any || negative) return 0;
    double whole = std::nearbyint(value);  // default rounding: halves to even
    return whole >= 1 ? static_cast<int>(whole) : 0;
}

}  // namespace taleron
