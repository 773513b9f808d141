/*
 * Lays out paged text reports on a PrintSurface and provides the UTF-8 character helpers used to
 * wrap their lines. Every report line goes through PrintReportLine, which counts it in the
 * ReportRun. When the count passes kReportLineLimit, AdvanceReportLine prints the footer, starts a
 * new page on a real printer and resets the count. RunTextReport drives a whole report: it refuses
 * a program with no used line, gets a portrait printer, runs the sections, then pads and footers
 * the last page and ends the document. Damaged data is printed at the end of the page and shown on
 * screen; any other exception only ends the document and shows its message.
 */
#include "print/ReportEngine.h"

#include <algorithm>
#include <vector>

#include "base/CodePage.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "compiler/ElementNumbering.h"
#include "editor/Find.h"

namespace taleron {

namespace {

// A UTF-8 byte of the form 10xxxxxx continues a character; skipping these bytes makes every count
// here a count of characters, not bytes.
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of character `index` (or the length when the text is shorter).
std::size_t ByteOffsetOfChar(const std::string& s, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuationByte(static_cast<unsigned char>(s[i]))) continue;
        if (chars == index) return i;
        ++chars;
    }
    return s.size();
}

// at() throws std::out_of_range when the document has fewer entries. RunTextReport catches that as
// any other exception and ends the print.
const std::string& Footer(const ReportRun& run, int entry) { return run.doc.FooterInfo.at(static_cast<std::size_t>(entry)); }

// Written straight to the surface rather than through PrintReportLine, so the footer's lines are
// not counted and cannot trigger another page break. Footer entries are used in the order 0, 1, 3,
// 2, 4 to match the labels.
void PrintPageFooter(ReportRun& run) {
    PrintSurface& s = run.surface;
    s.SetCurrentX(1200);
    s.PrintLine(std::string(96, '_'));
    s.PrintLine("");
    s.PrintLine("\t\tPage         : " + std::to_string(run.PageNumber));
    s.PrintLine("");
    s.PrintLine("\t\tProject      : " + Footer(run, 0));
    s.PrintLine("\t\tAuthor       : " + Footer(run, 1));
    s.PrintLine("\t\tApproved by  : " + Footer(run, 3));
    s.PrintLine("\t\tVersion      : " + Footer(run, 2) + "\t\tDate         : " + Footer(run, 4));
    for (const auto& line : WrapLongLine("\t\tFile Name    : " + run.doc.ProgramPath, "\t\t\t\t")) s.PrintLine(line);
}

// The end of a report: fills the last page with empty lines and prints its
// footer; a last page with nothing on it is left out (but the first).
void FinishLastPage(ReportRun& run) {
    // A page that has just begun (counter 0) gets no footer. A later page holding only blank lines
    // is dropped as well. The padding loop raises the counter to one past kReportLineLimit, so the
    // AdvanceReportLine after it always prints the footer and breaks the page.
    if (run.LineCounter > 0 && (run.PageHasText || run.PageNumber == 1)) {
        while (run.LineCounter <= kReportLineLimit) PrintReportLine(run, "");
        AdvanceReportLine(run);
    }
}

}  // namespace

// Splits the text at each CR LF into paragraphs and packs each paragraph's words greedily into
// lines of at most `width` characters. A word longer than `width` stands alone unbroken. An empty
// paragraph yields an empty line. Example with width 10: "aaa bbb cccc" becomes "aaa bbb" and
// "cccc", because 7 + 1 + 4 = 12 > 10.
std::vector<std::string> WordWrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        std::string line;
        std::size_t i = start;
        while (i < end) {
            const std::size_t space = std::min(text.find(' ', i), end);
            const std::string word = text.substr(i, space - i);
            if (!line.empty() && CharCount(line) + 1 + CharCount(word) > width) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            i = space + 1;
        }
        lines.push_back(line);
        if (end == text.size()) return lines;
        // Skip both bytes of the CR LF.
        start = end + 2;
    }
}

std::size_t CharCount(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if (!IsContinuationByte(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string CharLeft(const std::string& utf8, std::size_t count) { return utf8.substr(0, ByteOffsetOfChar(utf8, count)); }

std::string CharMid(const std::string& utf8, std::size_t from) { return utf8.substr(ByteOffsetOfChar(utf8, from)); }

// A code outside 0..255 throws PrintFailure, which PrintBlockSection turns into a damaged-block
// message. A valid code is decoded as one Windows-1252 byte into UTF-8.
std::string CharOfCode(int code) {
    if (code < 0 || code > 255) throw PrintFailure("Invalid procedure call or argument");
    return DecodeCodePage(std::string(1, static_cast<char>(code)), CodePage::Windows1252);
}

// Cuts the text into pieces of kWrapWidth characters, each ending in " - ". The rest starts with
// `continuation`, which counts toward the next piece's width.
std::vector<std::string> WrapLongLine(std::string text, const std::string& continuation) {
    std::vector<std::string> lines;
    while (CharCount(text) > static_cast<std::size_t>(kWrapWidth)) {
        lines.push_back(CharLeft(text, kWrapWidth) + " - ");
        text = continuation + CharMid(text, kWrapWidth);
    }
    lines.push_back(text);
    return lines;
}

// Returns true only when it broke the page; otherwise it just counts the line.
bool AdvanceReportLine(ReportRun& run) {
    if (run.LineCounter <= kReportLineLimit) {
        ++run.LineCounter;
        return false;
    }
    PrintPageFooter(run);
    // A non-printer surface gets the footer but no page break.
    if (run.surface.IsPrinter()) run.surface.NewPage();
    ++run.PageNumber;
    run.LineCounter = 0;
    run.PageHasText = false;
    return true;
}

// After a page break, four counted empty lines give the new page a top margin. Being blank, they
// do not mark the page as having text.
void PrintReportLine(ReportRun& run, const std::string& text) {
    run.surface.PrintLine(text);
    if (!IsBlankLine(text)) run.PageHasText = true;
    if (AdvanceReportLine(run)) {
        for (int i = 0; i < 4; ++i) {
            run.surface.PrintLine("");
            AdvanceReportLine(run);
        }
    }
}

void PrintParameterSectionTitle(ReportRun& run, const std::string& title) {
    for (int i = 0; i < 3; ++i) PrintReportLine(run, "");
    PrintReportLine(run, "\t\t" + title);
    PrintReportLine(run, "\t\t" + std::string(kReportTextWidth, '_'));
    PrintReportLine(run, "");
}

void RunTextReport(ProgramModel& doc, PrinterProvider& printers, int reportTextId,
                   const std::function<void(ReportRun&)>& sections) {
    // A program with no used line prints nothing; a string-table message is shown instead.
    if (LastUsedLine(doc) == 0) {
        ShowMessage(ResText(4208), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        return;
    }
    std::unique_ptr<PrintSurface> printer = printers.SetupPrinter(1, reportTextId);
    if (!printer) return;
    MarkUsedBlocks(doc.Ladder);
    ReportRun run{*printer, doc};
    try {
        // The inner handler catches only damaged data. Anything else, including a failure while
        // finishing the damaged page, reaches the outer handler.
        try {
            sections(run);
        } catch (const DamagedReportData& damaged) {
            // The page says why the report stops here, as the screen does.
            PrintReportLine(run, "");
            // The reason is wrapped to the report width, and its non-empty lines are indented by
            // two tabs.
            for (const auto& line : WordWrapped(damaged.what(), kReportTextWidth))
                PrintReportLine(run, line.empty() ? line : "\t\t" + line);
            FinishLastPage(run);
            printer->EndDoc();
            ShowMessage(damaged.what(), MsgButtons::OK, MsgIcon::Critical, kAppTitle);
            return;
        }
        FinishLastPage(run);
        printer->EndDoc();
    } catch (const std::exception& e) {
        EndDocAfterFailure(*printer, e.what());
    }
}

// A failing EndDoc is swallowed so that the message shown is the failure that stopped the print.
// With `show` false nothing is shown.
void EndDocAfterFailure(PrintSurface& printer, const std::string& message, bool show) {
    try {
        printer.EndDoc();
    } catch (const std::exception&) {
        // The failure that ended the print is the one to report.
    }
    if (show) ShowMessage(message, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
}

}  // namespace taleron
