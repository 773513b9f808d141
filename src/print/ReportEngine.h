// The page engine of the text reports (parameters and comments): a line
// printer that counts the lines of the current page, prints the page footer
// after the 66th counted line, begins a new page and carries the page number;
// and the frame both reports follow around their sections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "document/ProgramModel.h"
#include "print/PrintSurface.h"

namespace taleron {

// Counted lines a page holds before its footer: the counter runs 0..65.
inline constexpr int16_t kReportLineLimit = 64;
// Longest text of a wrapped line (file name, line comment) before " - ".
inline constexpr int kWrapWidth = 55;
// Characters of a section's rule, and of the lines that explain why a
// report ends early.
inline constexpr std::size_t kReportTextWidth = 95;

// A value of the program that a report cannot print truly (damaged data). It
// ends the report: the page says what is damaged and keeps its footer, and
// the same text is shown on the screen.
struct DamagedReportData : PrintFailure {
    using PrintFailure::PrintFailure;
};

// The state of one report run.
struct ReportRun {
    PrintSurface& surface;
    const ProgramModel& doc;  // footer texts and file path
    int16_t LineCounter = 0;
    int16_t PageNumber = 1;
    // A line with text was printed on the current page.
    bool PageHasText = false;
};

// Counts one line; when the page is full prints the footer, begins a new page
// and returns true.
bool AdvanceReportLine(ReportRun& run);
// Prints the text as one line and counts it; after a page change four empty
// counted lines open the new page.
void PrintReportLine(ReportRun& run, const std::string& text);
// Heading block of a parameters report section (six counted lines).
void PrintParameterSectionTitle(ReportRun& run, const std::string& title);

// The lines of a text of paragraphs separated by "\r\n", each paragraph
// broken between words into lines of at most `width` characters (a longer
// word stands alone on its line); an empty paragraph is an empty line.
std::vector<std::string> WordWrapped(const std::string& text, std::size_t width);
// The lines of a long text: while it is longer than kWrapWidth characters,
// its first kWrapWidth characters and " - ", continuing with `continuation`
// followed by the rest.
std::vector<std::string> WrapLongLine(std::string text, const std::string& continuation);

// The frame of a text report: refuses an empty program, sets up the printer
// (portrait), recomputes the used marks, prints the sections, fills the last
// page and prints its footer, ends the document. A last page that would hold
// only empty lines and its footer is left out (the first page is always
// printed). Damaged data ends the report with its explanation on the page,
// whose footer is printed; any other failure while printing ends the document
// where it stands. Either is shown with its description.
void RunTextReport(ProgramModel& doc, PrinterProvider& printers, int reportTextId,
                   const std::function<void(ReportRun&)>& sections);

// After the failure that stopped a print: ends the printer document as far as
// it can (a failure of the ending itself is not reported: the first one is)
// and, when show is true, shows the failure's message.
void EndDocAfterFailure(PrintSurface& printer, const std::string& message, bool show = true);

// Characters of a UTF-8 text, and its parts by character position.
std::size_t CharCount(const std::string& utf8);
std::string CharLeft(const std::string& utf8, std::size_t count);
std::string CharMid(const std::string& utf8, std::size_t from);

// The text of one character code (0..255, Windows-1252); a larger code is a
// printing failure.
std::string CharOfCode(int code);

}  // namespace taleron
