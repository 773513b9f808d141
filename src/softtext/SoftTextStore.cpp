/*
 * Translates soft text messages between the byte form kept in the program and the one-character
 * captions the editor works on, and reads, writes, locates and removes embedded fields in the byte
 * form. In bytes a field is a marker, its kind, its number and its option, padded with blanks up
 * to its width. In captions it is the marker, the kind digit, the number as tens (blank below 10)
 * and units, and the option digit. LoadSoftTextMessage and StoreSoftTextMessage form the pair used
 * on opening and on OK, while ReadField and NextItemColumn serve overlay building. Widths are
 * fixed per kind; the date/time width depends on its option.
 */
#include "softtext/SoftTextStore.h"

namespace taleron {
namespace {

constexpr char kMarkerChar = static_cast<char>(kFieldMarker);

// Checks the message index and the cell index together; this is the shared guard of the store's
// accessors.
bool InRange(int message, int cell) {
    return message >= 0 && message < kSoftTextMessages && cell >= 0 && cell < kSoftTextChars;
}

// Byte 1 (and byte 3) of a field at cell, read within the message; -1 past its end.
int ByteAt(const std::array<uint8_t, kSoftTextChars>& bytes, int cell) {
    return cell >= 0 && cell < kSoftTextChars ? bytes[static_cast<std::size_t>(cell)] : -1;
}

// Width of the field whose marker stands at cell: 0 when byte 1 names no kind.
int WidthAt(const std::array<uint8_t, kSoftTextChars>& bytes, int cell) {
    // A kind of -1 past the end falls to FieldWidth's default of 0; date/time takes 8 only for the
    // date option.
    const int kind = ByteAt(bytes, cell + 1);
    if (kind == kFieldDateTime) return ByteAt(bytes, cell + 3) == kDateField ? 8 : 5;
    return FieldWidth(kind, 0);
}

// Out-of-range cells and empty captions both read as a blank.
char Caption(const SoftTextCaptions& cells, int cell) {
    if (cell < 0 || cell >= kSoftTextChars) return ' ';
    const std::string& c = cells[static_cast<std::size_t>(cell)];
    return c.empty() ? ' ' : c[0];
}

// The value of a digit caption; a blank (or anything else) counts 0.
uint8_t ValueOf(char c) { return c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0; }

std::string OneChar(char c) { return std::string(1, c); }
// Keeps the units digit, wrapped into 0 to 9 even for negatives: 12 gives '2' and -3 gives '7'.
char DigitChar(int v) { return static_cast<char>('0' + (v % 10 + 10) % 10); }
std::string Digit(int v) { return OneChar(DigitChar(v)); }

}  // namespace

uint8_t& SoftTextCell(SoftTextMessages& text, int message, int cell) {
    // Throws SoftTextIndexError for an out-of-range message or cell instead of indexing.
    if (!InRange(message, cell)) throw SoftTextIndexError("soft text cell out of range");
    return text[static_cast<std::size_t>(message)][static_cast<std::size_t>(cell)];
}

uint8_t SoftTextCell(const SoftTextMessages& text, int message, int cell) {
    // The const overload reuses the checked overload and only reads through the reference it
    // returns.
    return SoftTextCell(const_cast<SoftTextMessages&>(text), message, cell);
}

// A date/time field is 8 wide for the date sub-kind and 5 for any other option. An unknown kind
// gives 0, which callers treat as no field.
int FieldWidth(int kind, int subKind) {
    switch (kind) {
    case kFieldCounter: return 6;
    case kFieldTimer:
    case kFieldAnalog: return 5;
    case kFieldDateTime: return subKind == kDateField ? 8 : 5;
    default: return 0;
    }
}

// Returns empty when the cell holds no marker, the kind is unknown, or the field would run past
// the end of its line. Because every known width is at least 5, the line check also keeps bytes
// cell+1 to cell+3 inside the message.
std::optional<EmbeddedField> ReadField(const SoftTextMessages& text, int message, int cell) {
    if (!InRange(message, cell)) return std::nullopt;
    const auto& bytes = text[static_cast<std::size_t>(message)];
    if (bytes[static_cast<std::size_t>(cell)] != kFieldMarker) return std::nullopt;
    const int width = WidthAt(bytes, cell);
    if (width == 0 || cell % kSoftTextColumns + width > kSoftTextColumns) return std::nullopt;
    return EmbeddedField{bytes[static_cast<std::size_t>(cell) + 1], bytes[static_cast<std::size_t>(cell) + 2],
                         bytes[static_cast<std::size_t>(cell) + 3]};
}

// Each kind has fixed ranges for its number and option; analog and date/time must carry a blank in
// the byte they do not use.
bool IsWellFormedField(const EmbeddedField& f) {
    switch (f.kind) {
    case kFieldTimer: return f.number >= 1 && f.number <= kTimerBlocks && f.option <= 2;
    case kFieldCounter: return f.number >= 1 && f.number <= kCounterBlocks && f.option <= 1;
    case kFieldAnalog: return f.number >= 1 && f.number <= 8 && f.option == kSoftTextBlank;
    case kFieldDateTime: return f.number == kSoftTextBlank && f.option <= 1;
    default: return false;
    }
}

bool WriteField(SoftTextMessages& text, int message, int cell, const EmbeddedField& f) {
    // Refuses ill-formed fields and fields that overrun the line. Otherwise it overwrites width
    // bytes: a counter at cell 14 takes bytes 14 to 19, with 18 and 19 blank.
    if (!InRange(message, cell) || !IsWellFormedField(f)) return false;
    const int width = FieldWidth(f.kind, f.option);
    if (cell % kSoftTextColumns + width > kSoftTextColumns) return false;
    auto& bytes = text[static_cast<std::size_t>(message)];
    const auto c = static_cast<std::size_t>(cell);
    bytes[c] = kFieldMarker;
    bytes[c + 1] = f.kind;
    bytes[c + 2] = f.number;
    bytes[c + 3] = f.option;
    for (int k = 4; k < width; ++k) bytes[c + static_cast<std::size_t>(k)] = kSoftTextBlank;
    return true;
}

int NextItemColumn(const SoftTextMessages& text, int message, int line, int col) {
    // Gives the column after the item at col: a field's width, otherwise one cell. An off-line
    // column just gives col + 1.
    if (col < 0 || col >= kSoftTextColumns) return col + 1;
    const std::optional<EmbeddedField> field = ReadField(text, message, line * kSoftTextColumns + col);
    return col + (field ? FieldWidth(field->kind, field->option) : 1);
}

void RemoveEmbeddedData(SoftTextMessages& text, int kind, int number) {
    // Blanks the marker, kind, number and option bytes of every matching field in every message;
    // the padding bytes after them stay as they are. The scan stops three cells before the end so
    // that all four bytes exist.
    for (auto& bytes : text) {
        for (std::size_t c = 0; c + 3 < kSoftTextChars; ++c) {
            if (bytes[c] == kFieldMarker && bytes[c + 1] == kind && bytes[c + 2] == number) {
                for (std::size_t k = 0; k < 4; ++k) bytes[c + k] = kSoftTextBlank;
            }
        }
    }
}

std::string FieldToken(const EmbeddedField& f) {
    // Builds the caption form the editor inserts. Counter 7 with option 0 gives the marker, the
    // kind digit, ' ', '7', '0'. Analog gives the marker, '4', its number's units digit and 'x'.
    // Date/time gives the marker, "7 " and the option digit, and an unknown kind gives the marker
    // alone.
    std::string token(1, kMarkerChar);
    switch (f.kind) {
    case kFieldTimer:
    case kFieldCounter:
        token += static_cast<char>('0' + f.kind);
        token += f.number < 10 ? OneChar(' ') : Digit(f.number / 10);
        token += Digit(f.number);
        token += Digit(f.option);
        break;
    case kFieldAnalog:
        token += '4';
        token += Digit(f.number);
        token += 'x';
        break;
    case kFieldDateTime:
        token += "7 ";
        token += Digit(f.option);
        break;
    default:
        break;
    }
    return token;
}

void StoreSoftTextMessage(const SoftTextCaptions& cells, std::array<uint8_t, kSoftTextChars>& bytes) {
    // Writes past the message's end are dropped, so a field near the last cell is cut short.
    auto put = [&](int cell, uint8_t value) {
        if (cell >= 0 && cell < kSoftTextChars) bytes[static_cast<std::size_t>(cell)] = value;
    };
    int c = 0;
    while (c < kSoftTextChars) {
        const char ch = Caption(cells, c);
        // Plain captions go out as their byte, and an empty caption becomes a space.
        if (ch != kMarkerChar) {
            put(c, static_cast<uint8_t>(ch));
            ++c;
            continue;
        }
        put(c, kFieldMarker);
        switch (Caption(cells, c + 1)) {
        case '2':
        case '1':
            // The kind is the digit's value. The number joins the tens and units captions with a
            // blank tens counting 0, so ' ', '7' stores 7.
            put(c + 1, static_cast<uint8_t>(Caption(cells, c + 1) - '0'));
            put(c + 2, static_cast<uint8_t>(ValueOf(Caption(cells, c + 2)) * 10 + ValueOf(Caption(cells, c + 3))));
            put(c + 3, ValueOf(Caption(cells, c + 4)));
            put(c + 4, kSoftTextBlank);
            c += 5;  // a counter's sixth cell follows as a plain (blank) cell
            break;
        case '4':
            put(c + 1, kFieldAnalog);
            put(c + 2, ValueOf(Caption(cells, c + 2)));
            put(c + 3, kSoftTextBlank);
            c += 4;  // the fifth cell follows as a plain (blank) cell
            break;
        case '7': {
            // The sub-kind from the fourth caption sets the width, 8 for the date and 5 otherwise,
            // and the padding is written blank.
            const uint8_t sub = ValueOf(Caption(cells, c + 3));
            put(c + 1, kFieldDateTime);
            put(c + 2, kSoftTextBlank);
            put(c + 3, sub);
            const int width = sub == kDateField ? 8 : 5;
            for (int k = 4; k < width; ++k) put(c + k, kSoftTextBlank);
            c += width;
            break;
        }
        // An unknown kind digit leaves only the marker byte written, and decoding continues with
        // the next cell.
        default:
            ++c;
            break;
        }
    }
}

void LoadSoftTextMessage(std::array<uint8_t, kSoftTextChars>& bytes, SoftTextCaptions& cells) {
    int c = 0;
    while (c < kSoftTextChars) {
        const auto at = static_cast<std::size_t>(c);
        // A marker byte counts as a field only with a known kind and a width that fits the rest of
        // its line; anything else is shown as one plain character.
        const int width = bytes[at] == kFieldMarker ? WidthAt(bytes, c) : 0;
        if (width == 0 || c % kSoftTextColumns + width > kSoftTextColumns) {
            // A plain character; 0 (a never-edited cell) shows and stays as a blank.
            if (bytes[at] == 0) bytes[at] = kSoftTextBlank;
            cells[at] = OneChar(static_cast<char>(bytes[at]));
            ++c;
            continue;
        }
        const int kind = bytes[at + 1], number = bytes[at + 2], option = bytes[at + 3];
        auto show = [&](int k, char ch) { cells[at + static_cast<std::size_t>(k)].assign(1, ch); };
        // The last cell of a counter and of an analog field is no part of its
        // token: it keeps the caption it had.
        const int written = kind == kFieldCounter || kind == kFieldAnalog ? width - 1 : width;
        // Blanks the written cells first, then sets the token characters over them.
        for (int k = 0; k < written; ++k) show(k, ' ');
        show(0, kMarkerChar);
        show(1, DigitChar(kind));
        if (kind == kFieldTimer || kind == kFieldCounter) {
            // Numbers below 10 show a blank tens place, the same as the tokens from FieldToken.
            show(2, number < 10 ? ' ' : DigitChar(number / 10));
            show(3, DigitChar(number));
            show(4, DigitChar(option));
        } else if (kind == kFieldAnalog) {
            show(2, DigitChar(number));
        } else {
            show(3, DigitChar(option));
        }
        // Advances over the full width, including a last cell left untouched.
        c += width;
    }
}

int EditorFieldWidth(const SoftTextCaptions& cells, int cell) {
    // Reads the width from captions by the same rules as FieldWidth; a date/time sub-kind caption
    // other than '0' or '1' gives 0.
    if (Caption(cells, cell) != kMarkerChar) return 0;
    switch (Caption(cells, cell + 1)) {
    case '2': return 6;
    case '1':
    case '4': return 5;
    case '7': {
        const char sub = Caption(cells, cell + 3);
        return sub == '0' ? 8 : sub == '1' ? 5 : 0;
    }
    default: return 0;
    }
}

bool IsSoftTextUsed(const LadderProgram& program, int message) {
    // Throws SoftTextIndexError for an out-of-range message; otherwise returns true when the
    // program's SoftTextUsed entry is nonzero.
    if (message < 0 || message >= kSoftTextMessages) throw SoftTextIndexError("soft text message out of range");
    return program.SoftTextUsed[static_cast<std::size_t>(message)] != 0;
}

}  // namespace taleron
