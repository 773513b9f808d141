// The soft text store: the 16 display messages of three lines of twelve
// one-byte cells, with embedded data fields (a timer's or counter's value, an
// analog input, the date or the time) that the device fills in live. This is
// the one encoding of those fields that the editor, the Device Screen, the
// checks, the program file and the device record share, on top of the bytes
// held in LadderProgram::SoftText.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

inline constexpr int kSoftTextLines = 3;
inline constexpr int kSoftTextColumns = 12;
inline constexpr uint8_t kSoftTextBlank = 32;
inline constexpr uint8_t kFieldMarker = 96;  // the grave accent; only ever starts a field
// The device's blank: a transfer to the device writes every stored blank as
// this byte, and one coming back is stored as a blank.
inline constexpr uint8_t kDeviceBlank = 128;

// Field kinds (byte 1 of a field).
inline constexpr uint8_t kFieldTimer = 1;
inline constexpr uint8_t kFieldCounter = 2;
inline constexpr uint8_t kFieldAnalog = 4;
inline constexpr uint8_t kFieldDateTime = 7;
// Sub-kinds of kind 7 (byte 3).
inline constexpr uint8_t kDateField = 0;
inline constexpr uint8_t kTimeField = 1;

class SoftTextIndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Cell c of message m (cell = line * 12 + column); throws SoftTextIndexError
// when either index lies outside 0..15 / 0..35.
uint8_t& SoftTextCell(SoftTextMessages& text, int message, int cell);
uint8_t SoftTextCell(const SoftTextMessages& text, int message, int cell);

// An embedded field as its four coded bytes give it.
struct EmbeddedField {
    uint8_t kind = 0;    // 1 timer, 2 counter, 4 analog input, 7 date or time
    uint8_t number = 0;  // timer/counter 1..16, analog input 1..8; 32 for kind 7
    uint8_t option = 0;  // timer 0..2, counter 0..1; 32 for analog; kind 7: 0 date, 1 time

    static EmbeddedField Timer(int number, int option) { return {kFieldTimer, static_cast<uint8_t>(number), static_cast<uint8_t>(option)}; }
    static EmbeddedField Counter(int number, int option) { return {kFieldCounter, static_cast<uint8_t>(number), static_cast<uint8_t>(option)}; }
    static EmbeddedField Analog(int input) { return {kFieldAnalog, static_cast<uint8_t>(input), kSoftTextBlank}; }
    static EmbeddedField Date() { return {kFieldDateTime, kSoftTextBlank, kDateField}; }
    static EmbeddedField Time() { return {kFieldDateTime, kSoftTextBlank, kTimeField}; }
    bool operator==(const EmbeddedField&) const = default;
};

// Width in cells of a field of a kind (and sub-kind for kind 7): 5, 6 or 8;
// 0 for a kind that is no field.
int FieldWidth(int kind, int subKind);

// Whether a field's coded bytes are ones the Embedded Data dialog writes: a
// timer 1..16 with option 0..2, a counter 1..16 with option 0..1, an analog
// input 1..8 with a blank option, a date or time with a blank number. Any
// other is damaged data, which the device and the PC read differently.
bool IsWellFormedField(const EmbeddedField& field);

// The field starting at cell of message m, when that cell holds the marker,
// the kind is a field kind and the field lies within its line; else empty.
std::optional<EmbeddedField> ReadField(const SoftTextMessages& text, int message, int cell);

// Writes a field at cell: its four coded bytes, then blanks to its width.
// False (nothing written) when the field is not valid (kind, number, option)
// or would cross the end of its line.
bool WriteField(SoftTextMessages& text, int message, int cell, const EmbeddedField& field);

// Walking a line, as the Device Screen and the soft text editor do: the
// column after the item starting at column col of line. A field that lies
// whole in the line (ReadField) is one item; any other cell, a marker that
// starts no field included, is an item of its own.
int NextItemColumn(const SoftTextMessages& text, int message, int line, int col);

// Blanks the four coded bytes of every field of a kind and number (counted
// from 1) in all messages: every option of that block goes.
void RemoveEmbeddedData(SoftTextMessages& text, int kind, int number);

// ---- The editor's form of a message -------------------------------------------

// One editor cell: a caption of at most one character (empty counts as blank).
using SoftTextCaptions = std::array<std::string, kSoftTextChars>;

// The token of a field as the Embedded Data dialog hands it over: the marker,
// the kind digit and the rest ("`1 51" for T5 PV, "`2120" for C12 SP, "`43x"
// for V3, "`7 0" for the date, "`7 1" for the time).
std::string FieldToken(const EmbeddedField& field);

// Stores a message's editor cells into its 36 bytes.
void StoreSoftTextMessage(const SoftTextCaptions& cells, std::array<uint8_t, kSoftTextChars>& bytes);
// Fills the editor cells from a message's bytes; 0 bytes become 32 in the
// store. The last cell of a counter or analog field keeps its caption.
void LoadSoftTextMessage(std::array<uint8_t, kSoftTextChars>& bytes, SoftTextCaptions& cells);

// Width of a field in the editor cells, from the captions at cell; 0 when the
// captions there are no field.
int EditorFieldWidth(const SoftTextCaptions& cells, int cell);

// ---- Used marks ------------------------------------------------------------------

// True when the ladder holds a coil or a normally-open contact of message m
// (as of the last used-marks run).
bool IsSoftTextUsed(const LadderProgram& program, int message);

}  // namespace taleron
