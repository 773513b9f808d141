// The comments report: the comments of the elements the ladder program uses,
// family by family, then the comment of every program line up to the last
// used one.
#include "blocks/BlockParams.h"
#include "editor/Find.h"
#include "print/Reports.h"
#include "softtext/SoftTextStore.h"

namespace taleron {

namespace {

// The letters printed before an element's number. For grid families they are also the letters
// searched for in the ladder.
struct CommentFamily {
    const char* letters;
    Family family;
};

// How a section decides that an element belongs in it.
enum class Qualifies { InGrid, UsedBit, SoftTextUsed };

// A section's title is printed only once something in it qualifies. Its families are printed in
// vector order, and every family uses the section's one rule.
struct CommentSection {
    const char* title;
    std::vector<CommentFamily> families;
    Qualifies rule;
};

// Built once, on the first call. The Print*Comments wrappers address sections by position (0
// inputs through 9 Z-keys), so reordering this list changes which section each one prints.
const std::vector<CommentSection>& CommentSections() {
    static const std::vector<CommentSection> sections = {
        {"Inputs                 ",
         {{"I", Family::BaseInput}, {"J", Family::ExtAInput}, {"K", Family::ExtBInput}, {"L", Family::ExtCInput}},
         Qualifies::InGrid},
        {"Outputs              ",
         {{"Q", Family::BaseOutput}, {"U", Family::ExtAOutput}, {"V", Family::ExtBOutput}, {"W", Family::ExtCOutput}},
         Qualifies::InGrid},
        {"Auxiliary Relay      ", {{"M", Family::AuxRelay}}, Qualifies::InGrid},
        {"Timers               ", {{"T", Family::Timer}}, Qualifies::UsedBit},
        {"Counters             ", {{"C", Family::Counter}}, Qualifies::UsedBit},
        {"Compare Counters     ", {{"P", Family::Compare}}, Qualifies::UsedBit},
        {"Analog Function      ", {{"A", Family::Analog}}, Qualifies::UsedBit},
        {"Time Switch          ", {{"RTC", Family::TimeSwitch}}, Qualifies::UsedBit},
        {"Soft Text Message Box", {{"X", Family::SoftText}}, Qualifies::SoftTextUsed},
        {"Z - Keys             ", {{"Z", Family::ZKey}}, Qualifies::InGrid},
    };
    return sections;
}

// Whether block index i of a block family is used (bit 0 of its flags byte).
bool BlockUsed(const BlockParams& blocks, Family family, int i) {
    // Any family without a block kind answers false, so such a family put under UsedBit would
    // print nothing.
    switch (family) {
    case Family::Timer: return IsBlockUsed(blocks, BlockKind::Timer, i);
    case Family::Counter: return IsBlockUsed(blocks, BlockKind::Counter, i);
    case Family::Compare: return IsBlockUsed(blocks, BlockKind::Compare, i);
    case Family::Analog: return IsBlockUsed(blocks, BlockKind::Analog, i);
    case Family::TimeSwitch: return IsBlockUsed(blocks, BlockKind::Clock, i);
    default: return false;
    }
}

// Element numbers run from 1 to the size of the family's comment array. Qualifying elements print
// in number order, family after family.
void PrintElementSection(ReportRun& run, const CommentSection& section) {
    const ProgramModel& doc = run.doc;
    bool titled = false;
    for (const auto& fam : section.families) {
        const auto comments = doc.Comments.Of(fam.family);
        for (int n = 1; n <= static_cast<int>(comments.size()); ++n) {
            bool qualifies = false;
            switch (section.rule) {
            case Qualifies::InGrid:
                // The grid stores element numbers offset by kElementNumberBase; a result of 0 or
                // more means the element is placed in the ladder.
                qualifies = FindElementCell(doc, fam.letters, kElementNumberBase + n, true, 0) >= 0;
                break;
            // The block and soft text checks take 0-based indexes, so printed element T1 is
            // checked as index 0.
            case Qualifies::UsedBit: qualifies = BlockUsed(doc.Ladder.Blocks, fam.family, n - 1); break;
            case Qualifies::SoftTextUsed:
                qualifies = IsSoftTextUsed(doc.Ladder, n - 1);
                break;
            }
            if (!qualifies) continue;
            // The title goes out just before the first qualifying element, so a section where
            // nothing qualifies prints nothing at all.
            if (!titled) {
                PrintCommentSectionTitle(run, section.title);
                titled = true;
            }
            // Example: comment "Start" of input 3 prints as four tabs, "I3", "\t - \t\t" and
            // "Start".
            PrintReportLine(run, std::string("\t\t\t\t") + fam.letters + std::to_string(n) + "\t - \t\t" +
                                     comments[static_cast<std::size_t>(n - 1)]);
        }
    }
}

}  // namespace

// Each title line goes through PrintReportLine, so the title counts toward the page and may itself
// cross a page break.
void PrintCommentSectionTitle(ReportRun& run, const std::string& title) {
    for (int i = 0; i < 3; ++i) PrintReportLine(run, "");
    PrintReportLine(run, "\t\t\t\t" + title + "\t\t\t\tComments");
    PrintReportLine(run, "\t\t\t\t" + std::string(95, '_'));
    PrintReportLine(run, "");
}

// The parts of a line comment between its line breaks (CR LF, CR or LF).
std::vector<std::string> CommentParts(const std::string& comment) {
    // Starting with one empty part means an empty comment still yields one part, and the "Line - n
    // :" entry still prints. Example: "a\r\nb" gives {"a", "b"}, while "a\r\rb" gives {"a", "",
    // "b"}.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const char c = comment[i];
        if (c != '\r' && c != '\n') {
            parts.back() += c;
            continue;
        }
        // Only an LF right after a CR is skipped, so CR LF makes one break rather than two.
        if (c == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') ++i;
        parts.emplace_back();
    }
    return parts;
}

// Unlike the element sections, this title is printed even before the first line is checked.
void PrintLineComments(ReportRun& run) {
    PrintCommentSectionTitle(run, "Program Lines           ");
    const int last = LastUsedLine(run.doc);
    for (int line = 1; line <= last; ++line) {
        // Each part of a comment that holds line breaks is a report line of
        // its own (wrapped like the first), indented like the entry: a break
        // inside a printed line would move the printer down a line that the
        // page count does not know of.
        const auto parts = CommentParts(run.doc.LineComments.at(static_cast<std::size_t>(line - 1)));
        for (std::size_t p = 0; p < parts.size(); ++p) {
            // Continuation parts drop the "Line - n :" prefix and keep only the four-tab indent.
            const std::string text = p == 0 ? "\t\t\t\tLine - " + std::to_string(line) + " : " + parts[p]
                                            : "\t\t\t\t" + parts[p];
            for (const auto& piece : WrapLongLine(text, "\t\t\t\t")) PrintReportLine(run, piece);
        }
        // An empty line separates program line entries.
        PrintReportLine(run, "");
    }
}

void PrintInputComments(ReportRun& run) { PrintElementSection(run, CommentSections()[0]); }
void PrintOutputComments(ReportRun& run) { PrintElementSection(run, CommentSections()[1]); }
void PrintAuxRelayComments(ReportRun& run) { PrintElementSection(run, CommentSections()[2]); }
void PrintTimerComments(ReportRun& run) { PrintElementSection(run, CommentSections()[3]); }
void PrintCounterComments(ReportRun& run) { PrintElementSection(run, CommentSections()[4]); }
void PrintCompareComments(ReportRun& run) { PrintElementSection(run, CommentSections()[5]); }
void PrintAnalogComments(ReportRun& run) { PrintElementSection(run, CommentSections()[6]); }
void PrintTimeSwitchComments(ReportRun& run) { PrintElementSection(run, CommentSections()[7]); }
void PrintSoftTextComments(ReportRun& run) { PrintElementSection(run, CommentSections()[8]); }
void PrintZKeyComments(ReportRun& run) { PrintElementSection(run, CommentSections()[9]); }

// Line comments come last, after all ten element sections, in one report run.
void PrintCommentsReport(ProgramModel& doc, PrinterProvider& printers) {
    RunTextReport(doc, printers, kCommentsReportTextId, [](ReportRun& run) {
        PrintInputComments(run);
        PrintOutputComments(run);
        PrintAuxRelayComments(run);
        PrintTimerComments(run);
        PrintCounterComments(run);
        PrintCompareComments(run);
        PrintAnalogComments(run);
        PrintTimeSwitchComments(run);
        PrintSoftTextComments(run);
        PrintZKeyComments(run);
        PrintLineComments(run);
    });
}

}  // namespace taleron
