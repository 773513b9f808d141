// The Program Errors list as data: the findings of the last run of the rule
// checks, one row each, in the order the rules added them. The list window
// shows these rows; the compile-and-verify gate refuses while one of them is
// an error.
#pragma once

#include <string>
#include <vector>

namespace taleron {

inline constexpr const char* kSeverityError = "Error";
inline constexpr const char* kSeverityWarning = "Warning";

struct ErrorRow {
    std::string Severity;     // "Error" or "Warning"
    std::string Line;         // "007", or "--" when the row names no line
    std::string Location;     // "--", "Contact - 2", "Connection - 1", "Coil", ...
    std::string Description;  // the rule's message

    bool IsError() const { return Severity == kSeverityError; }
};

struct ProgramErrorList {
    std::vector<ErrorRow> Rows;  // the rows below the list's header

    void Clear() { Rows.clear(); }
    bool HasErrorRow() const;
};

}  // namespace taleron
