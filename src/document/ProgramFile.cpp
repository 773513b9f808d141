#include "document/ProgramFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Messages.h"
#include "base/Text.h"

namespace taleron {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kLineBreakByte = '\xFF';  // stands for CR LF inside a line comment

// The element comment arrays in the order the file stores them.
constexpr Family kCommentOrder[] = {
    Family::BaseInput,  Family::ExtAInput,  Family::ExtBInput, Family::ExtCInput,
    Family::BaseOutput, Family::ExtAOutput, Family::ExtBOutput, Family::ExtCOutput,
    Family::AuxRelay,   Family::Timer,      Family::Counter,    Family::Analog,
    Family::Compare,    Family::TimeSwitch, Family::ZKey,       Family::SoftText};

// ---- writing -------------------------------------------------------------------

void AppendNumber(std::string& out, int value) {
    out += value < 0 ? '-' : ' ';
    char buf[16];
    unsigned magnitude = value < 0 ? static_cast<unsigned>(-static_cast<long>(value))
                                   : static_cast<unsigned>(value);
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
    out.append(buf, end);
    out += ' ';
}

template <typename Range>
void AppendNumberLine(std::string& out, const Range& values, std::size_t count) {
    std::size_t i = 0;
    for (auto v : values) {
        if (i++ == count) break;
        AppendNumber(out, static_cast<int>(v));
    }
    out += kCrLf;
}

// A text field as one file line, every line break inside it (CR LF, CR or LF)
// written as the one byte LineBreak.
template <char LineBreak>
void AppendEncodedLine(std::string& out, const std::string& utf8, CodePage cp) {
    std::string bytes = EncodeCodePage(utf8, cp);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += LineBreak;
            ++i;
        } else {
            out += (c == '\r' || c == '\n') ? LineBreak : c;
        }
    }
    out += kCrLf;
}

// A text field is one file line: a line break inside it would shift every line
// that follows, so it is written as a blank.
void AppendTextLine(std::string& out, const std::string& utf8, CodePage cp) {
    AppendEncodedLine<' '>(out, utf8, cp);
}

// A line comment keeps its line breaks as the byte 255.
void AppendLineComment(std::string& out, const std::string& utf8, CodePage cp) {
    AppendEncodedLine<kLineBreakByte>(out, utf8, cp);
}

// ---- reading -------------------------------------------------------------------

// The file as items, read one after another as the writer wrote the fields.
class ItemReader {
public:
    explicit ItemReader(std::string_view bytes) {
        // Lines end in CR LF, LF or CR.
        std::size_t start = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                lines_.push_back(bytes.substr(start, i - start));
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
        if (start < bytes.size()) {
            lines_.push_back(bytes.substr(start));
            lastLineOpen_ = true;
        }
    }

    // Number of text items in the whole file, read as text items to its end:
    // each line gives one item more than it has commas, except that nothing
    // after a comma at the very end of the file is an item.
    int CountTextItems() const {
        ItemReader all = *this;
        int n = 0;
        for (std::string_view item; all.Text(item);) ++n;
        return n;
    }

    // Text item: blanks skipped, then up to the next comma or the line end,
    // which is consumed.
    bool Text(std::string_view& out) {
        if (NoItemLeft()) return false;
        std::string_view l = lines_[line_];
        SkipBlanks(l);
        std::size_t comma = l.find(',', col_);
        if (comma == std::string_view::npos) {
            out = l.substr(col_);
            NextLine();
        } else {
            out = l.substr(col_, comma - col_);
            col_ = comma + 1;
        }
        return true;
    }

    // The rest of the current line as one text, commas included.
    bool WholeLine(std::string_view& out) {
        if (NoItemLeft()) return false;
        std::string_view l = lines_[line_];
        SkipBlanks(l);
        out = l.substr(col_);
        NextLine();
        return true;
    }

    // Number item: blanks and line ends skipped, then up to a blank, comma or
    // line end; the blanks after it and one comma or line end go with it.
    bool Number(std::string_view& token) {
        for (;;) {
            if (line_ >= lines_.size()) return false;
            std::string_view l = lines_[line_];
            SkipBlanks(l);
            if (col_ < l.size()) break;
            NextLine();
        }
        std::string_view l = lines_[line_];
        std::size_t start = col_;
        while (col_ < l.size() && !IsBlank(l[col_]) && l[col_] != ',') ++col_;
        token = l.substr(start, col_ - start);
        SkipBlanks(l);
        if (col_ < l.size() && l[col_] == ',') ++col_;
        else if (col_ >= l.size()) NextLine();
        return true;
    }

private:
    // Only the space is a blank: a tab belongs to the item it stands in.
    static bool IsBlank(char c) { return c == ' '; }
    void SkipBlanks(std::string_view l) {
        while (col_ < l.size() && IsBlank(l[col_])) ++col_;
    }
    void NextLine() {
        ++line_;
        col_ = 0;
    }
    // True at the end of the file. A file whose last line has no line end
    // ends with its last byte: what follows a comma there (nothing, or only
    // blanks) is no item.
    bool NoItemLeft() const {
        if (line_ >= lines_.size()) return true;
        if (!lastLineOpen_ || line_ + 1 != lines_.size() || col_ == 0) return false;
        const std::string_view l = lines_[line_];
        std::size_t at = col_;
        while (at < l.size() && IsBlank(l[at])) ++at;
        return at >= l.size();
    }

    std::vector<std::string_view> lines_;
    bool lastLineOpen_ = false;  // the file ends without a line end
    std::size_t line_ = 0;
    std::size_t col_ = 0;
};

// The value of a number item; text that is not a number reads as 0. A
// fraction rounds to the nearest whole number, halves to even.
double NumberValue(std::string_view token) {
    // Plain whole numbers, as the writer writes them, take the short way.
    if (!token.empty() && token.size() <= 9) {
        std::size_t k = token[0] == '-' || token[0] == '+' ? 1 : 0;
        if (k < token.size()) {
            long v = 0;
            std::size_t j = k;
            for (; j < token.size() && token[j] >= '0' && token[j] <= '9'; ++j) v = v * 10 + (token[j] - '0');
            if (j == token.size()) return token[0] == '-' ? -v : v;
        }
    }
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t from = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
        return i > from;
    };
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    bool whole = digits();
    bool fraction = false;
    if (i < token.size() && token[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (!whole && !fraction) return 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return 0;
    }
    if (i != token.size()) return 0;
    std::string text(token);
    double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) return v;
    return std::nearbyint(v);  // default rounding mode: halves to even
}

struct Reader {
    ItemReader items;
    CodePage cp;
    bool wholeLineTexts;  // a versioned file: text fields are whole lines
    std::string failure;

    bool Fail(std::string why) {
        failure = std::move(why);
        return false;
    }

    bool ReadInt(int lo, int hi, int& value, const char* what) {
        std::string_view token;
        if (!items.Number(token)) return Fail(std::string("end of file before ") + what);
        double v = NumberValue(token);
        if (!(v >= lo && v <= hi)) return Fail(std::string("value out of range in ") + what);
        value = static_cast<int>(v);
        return true;
    }

    bool ReadInt16(int16_t& out, const char* what) {
        int v = 0;
        if (!ReadInt(-32768, 32767, v, what)) return false;
        out = static_cast<int16_t>(v);
        return true;
    }

    bool ReadByte(uint8_t& out, const char* what) {
        int v = 0;
        if (!ReadInt(0, 255, v, what)) return false;
        out = static_cast<uint8_t>(v);
        return true;
    }

    bool ReadRawText(std::string_view& raw, const char* what) {
        bool ok = wholeLineTexts ? items.WholeLine(raw) : items.Text(raw);
        if (!ok) return Fail(std::string("end of file before ") + what);
        return true;
    }

    bool ReadText(std::string& out, const char* what) {
        std::string_view raw;
        if (!ReadRawText(raw, what)) return false;
        out = DecodeCodePage(std::string(raw), cp);
        return true;
    }

    bool ReadLineComment(std::string& out) {
        std::string_view raw;
        if (!ReadRawText(raw, "the line comments")) return false;
        std::string bytes;
        bytes.reserve(raw.size());
        for (char c : raw) {
            if (c == kLineBreakByte) bytes += kCrLf;
            else bytes += c;
        }
        out = DecodeCodePage(bytes, cp);
        return true;
    }
};

template <std::size_t Blocks, std::size_t Fields>
bool ReadBlocks(Reader& r, std::array<std::array<uint8_t, Fields>, Blocks>& table, std::size_t fields,
                const char* what) {
    for (auto& block : table) {
        for (std::size_t f = 0; f < fields; ++f) {
            if (!r.ReadByte(block[f], what)) return false;
        }
    }
    return true;
}

// A path restored from the autosave file is one Save may write to without
// asking: absolute, named like a program file (".q53", or ".w53" and ".q50",
// which Save itself renames or asks about), in a folder that is there.
bool IsRestorablePath(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    if (!EndsWith(path, ".q53") && !EndsWith(path, ".w53") && !EndsWith(path, ".q50")) return false;
    std::error_code ec;
    return std::filesystem::is_directory(FolderOf(path), ec);
}

bool ReadDocument(Reader& r, ProgramModel& doc, bool restoreTitleAndPath, int itemCount,
                  bool& versioned) {
    // Version line: present when the first text item contains "VERSION".
    {
        ItemReader probe = r.items;
        std::string_view first;
        if (!probe.Text(first)) return r.Fail("empty file");
        versioned = first.find("VERSION") != std::string_view::npos;
        if (versioned) {
            r.items = probe;
            std::string text(first);
            for (auto at = text.find("VERSION-"); at != std::string::npos; at = text.find("VERSION-"))
                text.erase(at, 8);
            doc.FileVersionText = text.size() > 2 ? text.substr(2) : std::string();
        }
    }
    r.wholeLineTexts = versioned;
    const bool withCompare = itemCount > 693;

    if (!r.ReadInt16(doc.ModelIndex, "the model")) return false;
    for (auto& m : doc.ExtModulePresent) {
        if (!r.ReadInt16(m, "the extension modules")) return false;
    }

    std::string title, path;
    if (!r.ReadText(title, "the title") || !r.ReadText(path, "the path")) return false;
    if (restoreTitleAndPath) {
        // The path decides where Save writes without asking: a path that
        // cannot be a program file of the user's leaves the program untitled.
        if (IsRestorablePath(path)) {
            doc.ProgramTitle = title;
            doc.ProgramPath = path;
        } else {
            doc.ProgramTitle = kUntitledTitle;
            doc.ProgramPath.clear();
        }
    }

    for (auto& cell : doc.Ladder.LadderCells) {
        if (!r.ReadInt16(cell, "the ladder grid")) return false;
    }

    auto& b = doc.Ladder.Blocks;
    if (!ReadBlocks(r, b.ClockParams, kClockFields, "the time switches")) return false;
    if (!ReadBlocks(r, b.TimerParams, kTimerFields, "the timers")) return false;

    if (versioned) {
        if (!ReadBlocks(r, b.CounterParams, kCounterFields, "the counters")) return false;
    } else {
        // Older counters have five bytes; the set point moves one place up.
        for (auto& c : b.CounterParams) {
            for (int f = 0; f < 5; ++f) {
                if (!r.ReadByte(c[f], "the counters")) return false;
            }
            for (int f = 5; f >= 2; --f) c[f] = c[f - 1];
            c[1] = 0;
        }
    }

    if (!ReadBlocks(r, b.AnalogParams, 5, "the analog comparators")) return false;

    if (withCompare) {
        for (auto& p : b.CompareParams) {
            for (int f = 0; f < kCompareFields; ++f) {
                if (!r.ReadByte(p[f], "the compare blocks")) return false;
            }
            if (!versioned) {
                // Older compare blocks keep the operator in byte 6.
                int flags = p[0] | (p[6] * 16);
                if (flags > 255) return r.Fail("value out of range in the compare blocks");
                p[0] = static_cast<uint8_t>(flags);
                for (int f = 6; f >= 2; --f) p[f] = p[f - 1];
                p[1] = 0;
            }
        }
    }

    for (auto& m : doc.Ladder.SoftText) {
        for (auto& ch : m) {
            if (!r.ReadByte(ch, "the soft text messages")) return false;
        }
    }

    for (Family family : kCommentOrder) {
        auto comments = doc.Comments.Of(family);
        std::size_t count = comments.size();
        if (family == Family::AuxRelay) count = withCompare ? (versioned ? 64 : 32) : 16;
        if (family == Family::Compare && !withCompare) continue;
        for (std::size_t i = 0; i < count; ++i) {
            if (!r.ReadText(comments[i], "the element comments")) return false;
        }
    }

    for (auto& comment : doc.LineComments) {
        if (!r.ReadLineComment(comment)) return false;
    }
    for (auto& footer : doc.FooterInfo) {
        if (!r.ReadText(footer, "the footer")) return false;
    }
    return true;
}

}  // namespace

std::string ProgramFileText(const ProgramModel& doc, CodePage cp) {
    std::string out;
    out.reserve(32 * 1024);
    out += "VERSION-";
    out += kAppVersionText;
    out += kCrLf;
    std::array<int16_t, 4> modelLine = {doc.ModelIndex, doc.ExtModulePresent[0],
                                        doc.ExtModulePresent[1], doc.ExtModulePresent[2]};
    AppendNumberLine(out, modelLine, 4);
    AppendTextLine(out, doc.ProgramTitle, cp);
    AppendTextLine(out, doc.ProgramPath, cp);
    const auto& cells = doc.Ladder.LadderCells;
    for (int line = 0; line < kLadderLines; ++line) {
        for (int i = 0; i < kCellsPerLine; ++i) AppendNumber(out, cells[line * kCellsPerLine + i]);
        out += kCrLf;
    }
    const auto& b = doc.Ladder.Blocks;
    for (const auto& k : b.ClockParams) AppendNumberLine(out, k, kClockFields);
    for (const auto& t : b.TimerParams) AppendNumberLine(out, t, kTimerFields);
    for (const auto& c : b.CounterParams) AppendNumberLine(out, c, kCounterFields);
    for (const auto& a : b.AnalogParams) AppendNumberLine(out, a, 5);  // byte 5 is not stored
    for (const auto& p : b.CompareParams) AppendNumberLine(out, p, kCompareFields);
    for (const auto& m : doc.Ladder.SoftText) AppendNumberLine(out, m, kSoftTextChars);
    for (Family family : kCommentOrder) {
        for (const auto& c : doc.Comments.Of(family)) AppendTextLine(out, c, cp);
    }
    for (const auto& c : doc.LineComments) AppendLineComment(out, c, cp);
    for (const auto& f : doc.FooterInfo) AppendTextLine(out, f, cp);
    return out;
}

ProgramFileReadResult ParseProgramFile(ProgramModel& doc, const std::string& bytes, CodePage cp,
                                       bool restoreTitleAndPath) {
    doc.FileVersionText.clear();
    ProgramFileReadResult result;
    // No file the program writes holds a NUL byte; read on, the items after
    // one would come from the wrong places.
    if (const auto nul = bytes.find('\0'); nul != std::string::npos) {
        result.failure = "a NUL byte at offset " + std::to_string(nul);
        return result;
    }
    Reader r{ItemReader(bytes), cp, false, {}};
    const int itemCount = r.items.CountTextItems();
    bool versioned = false;
    result.ok = ReadDocument(r, doc, restoreTitleAndPath, itemCount, versioned);
    result.failure = r.failure;
    return result;
}

std::string AutosaveFilePath() { return JoinPath(DataFolder(), "def.txt"); }

bool WriteProgramFile(const ProgramModel& doc, const std::string& path, std::string& error, WriteMode mode) {
    return WriteFileAtomically(path, ProgramFileText(doc, ProgramFileCodePage()), error, mode);
}

namespace {

void ShowWriteFailure(const std::string& error) { ShowMessage(error, MsgButtons::OK, MsgIcon::None, kAppTitle); }

}  // namespace

bool SaveProgramFile(const ProgramModel& doc, const std::string& path, WriteMode mode) {
    std::string error;
    if (!WriteProgramFile(doc, path, error, mode)) {
        ShowWriteFailure(error);
        return false;
    }
    return true;
}

bool ProgramFileTargetWritable(const std::string& path) {
    std::string error;
    if (CheckWriteTarget(path, error)) return true;
    ShowWriteFailure(error);
    return false;
}

void ShowUnableToOpenFile(const std::string& path) {
    ShowMessage(UnableToOpenFileText(path), MsgButtons::OK, MsgIcon::Critical);
}

bool LoadProgramFile(ProgramModel& doc, const std::string& path) {
    std::string bytes, error;
    bool ok = ReadWholeFile(path, bytes, error, kLargestProgramFile);
    if (ok) {
        ok = ParseProgramFile(doc, bytes, ProgramFileCodePage(), path == AutosaveFilePath()).ok;
    } else {
        doc.FileVersionText.clear();
    }
    if (!ok) {
        ShowUnableToOpenFile(path);
        return false;
    }
    return true;
}

ProgramFileCheck CheckProgramFile(const std::string& path) {
    std::string bytes, error;
    if (!ReadWholeFile(path, bytes, error, kLargestProgramFile) || bytes.empty() ||
        bytes.find('\0') != std::string::npos)
        return ProgramFileCheck::Unreadable;
    std::string line = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (line.find("VERSION") == std::string::npos) return ProgramFileCheck::Readable;
    for (auto at = line.find("VERSION-"); at != std::string::npos; at = line.find("VERSION-"))
        line.erase(at, 8);
    return line.size() >= 3 && line[2] == '1' ? ProgramFileCheck::Readable : ProgramFileCheck::Newer;
}

void ConvertOldElementNumbers(ProgramModel& doc) {
    for (auto& cell : doc.Ladder.LadderCells) {
        if (cell >= 49 && cell <= 64) cell = static_cast<int16_t>(cell + 161);
        else if (cell >= 10 && cell <= 24) cell = static_cast<int16_t>(cell + 160);
    }
}

}  // namespace taleron
