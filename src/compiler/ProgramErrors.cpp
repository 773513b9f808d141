/*
 * Turns the pending error record of a list into a finished row and formats its line and location
 * columns. HasErrorRow scans the rows for the compile gate. ProgramErrors returns the list held by
 * the compiler state, so rules that append through the list-less AddErrorRow all share that one
 * list.
 */
#include "compiler/ProgramErrors.h"

#include "compiler/CompilerState.h"

#include <cstdio>

#include "base/Language.h"

namespace taleron {

bool ProgramErrorList::HasErrorRow() const {
    for (const auto& row : Rows)
        if (row.IsError) return true;
    return false;
}

ProgramErrorList& ProgramErrors() { return Compiler().Errors; }

std::string ErrorLineText(int line) {
    if (line == 0) return "--";
    char buf[16];
    // Pads to three digits: 7 gives "007"; 250 stays "250".
    std::snprintf(buf, sizeof buf, "%03d", line);
    return buf;
}

std::string ErrorLocationText(int kind, int column, int languageOffset) {
    // Only offset 900 picks Portuguese; every other offset gives English.
    const bool pt = languageOffset == 900;
    switch (kind) {
        case kLocationNone: return "--";
        case kLocationContact: return (pt ? "Contato - " : "Contact - ") + std::to_string(column);
        case kLocationConnection: return (pt ? "Conexões - " : "Connection - ") + std::to_string(column);
        case kLocationCoil: return pt ? "Bobina" : "Coil";
        default: return std::string();  // an unknown kind leaves the cell empty
    }
}

void AddErrorRow(ProgramErrorList& list, bool isError) {
    const PendingError& p = list.Pending;
    ErrorRow row;
    row.IsError = isError;
    row.Line = p.ErrLine;
    row.LocationKind = p.ErrLocationKind;
    row.Column = p.ErrColumn;
    row.Text = p.ErrText;
    // The severity text is English in both languages.
    row.SeverityText = isError ? "Error" : "Warning";
    row.LineText = ErrorLineText(p.ErrLine);
    // The location text uses the language at the moment the row is added, so a later language
    // change does not rewrite rows already in the list.
    row.LocationText = ErrorLocationText(p.ErrLocationKind, p.ErrColumn, Language().LanguageOffset);
    list.Rows.push_back(std::move(row));
}

void AddErrorRow(bool isError) { AddErrorRow(ProgramErrors(), isError); }

}  // namespace taleron
