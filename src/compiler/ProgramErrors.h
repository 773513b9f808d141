// The Program Errors list: one row per broken rule found by the last program
// check, in the order the rules added them. The window shows these rows; the
// compile gate refuses a download or a simulation while any row is an error.
//
// Rules do not build rows themselves: they fill the pending error record and
// call AddErrorRow, which formats the line and location columns in the
// language of the moment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace taleron {

// Location kinds of a row.
inline constexpr int16_t kLocationNone = 0;
inline constexpr int16_t kLocationContact = 1;
inline constexpr int16_t kLocationConnection = 2;  // the link cell after a contact slot
inline constexpr int16_t kLocationCoil = 3;

struct ErrorRow {
    bool IsError = true;        // false: a warning, which blocks nothing
    int16_t Line = 0;           // ladder line 1..250, 0 = no line
    int16_t LocationKind = 0;   // kLocation...
    int16_t Column = 0;         // contact or connection column 1..3
    std::string Text;           // the rule's message
    // The columns as the list shows them, fixed when the row was added.
    std::string SeverityText;   // "Error" or "Warning"
    std::string LineText;       // "007" or "--"
    std::string LocationText;   // "--", "Contact - 2", "Connection - 1", "Coil" (or Portuguese)
};

// What the next row will show; a rule sets the fields its row needs just
// before AddErrorRow. The values stay from row to row and from run to run.
struct PendingError {
    int16_t ErrLine = 0;
    int16_t ErrLocationKind = 0;
    int16_t ErrColumn = 0;
    std::string ErrText;
};

struct ProgramErrorList {
    std::vector<ErrorRow> Rows;  // below the header, in the order added
    PendingError Pending;

    // True when any row's severity is Error (what the compile gate looks for).
    bool HasErrorRow() const;
    void Clear() { Rows.clear(); }
};

// The one list of the running program.
ProgramErrorList& ProgramErrors();

// Appends a row built from the pending error of the list.
void AddErrorRow(ProgramErrorList& list, bool isError);
void AddErrorRow(bool isError);  // on ProgramErrors()

// Column texts, for the given language offset (900 Portuguese, any other English).
std::string ErrorLineText(int line);
std::string ErrorLocationText(int kind, int column, int languageOffset);

}  // namespace taleron
