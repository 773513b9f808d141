// Damaged data in the grid: values no edit produces, from a damaged or
// hand-edited file. The compiler would read them as other elements or links
// than the editor shows (or fail in the middle of a simulation), so each one
// gets an error row at its cell and the compile gate stays shut.
#include "compiler/ElementNumbering.h"
#include "compiler/ProgramChecks.h"
#include "compiler/RuleSupport.h"

namespace taleron {

using rules::RuleContext;

namespace {

// True when the number names no element of the family of code (a code of no
// family is not judged here).
bool NumberOutsideFamily(int code, int number) {
    const auto family = FamilyOfCode(code);
    if (!family) return false;
    const int n = ElementIndexOfNumber(number);
    return n < 0 || n >= InfoOf(*family).count;
}

}  // namespace

void CheckDamagedData(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    for (int l = 0; l < kLadderLines; ++l) {
        for (int c = 0; c < 3; ++c) {
            if (NumberOutsideFamily(r.Code(l, c), r.Number(l, c)))
                r.Damaged(rules::kDamagedElementNumberText, l, kLocationContact, c + 1);
            if (!IsLinkCode(r.Link(l, c))) r.Damaged(rules::kDamagedLinkText, l, kLocationConnection, c + 1);
        }
        if (NumberOutsideFamily(r.CoilCode(l), r.CoilNumber(l)))
            r.Damaged(rules::kDamagedElementNumberText, l, kLocationCoil);
    }
}

}  // namespace taleron
