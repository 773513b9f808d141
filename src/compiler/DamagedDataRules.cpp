// Damaged data: values no edit and no dialog produces, from a damaged or
// hand-edited file. The PC simulation and the device record read them as
// other elements, coils or parameters than the editor shows (or the
// simulation fails in the middle of a run), so each one gets an error row at
// its cell or block and the compile gate stays shut. The values stay as they
// are, so the user can mend them in the editor.
#include "compiler/Compiler.h"
#include "compiler/ElementNumbering.h"
#include "compiler/ProgramChecks.h"
#include "compiler/RuleSupport.h"

namespace taleron {

using rules::RuleContext;

namespace {

// A contact slot's code: empty, a plain wire, or a contact of a family. A
// soft text message is placed as a coil only: the PC reads its contact as
// never switching, the device as following the message.
bool IsContactCode(int code) {
    if (code == kEmptyCell || code == kWireCell) return true;
    const auto family = FamilyOfCode(code);
    return family && *family != Family::SoftText;
}

// The number that goes with a code: 128 with an empty slot, 133 with a plain
// wire, an element of the family (current numbering) with a family's code.
// The older numbering is converted when a file is opened; a number below 210
// left in the grid would reach the device as another number.
bool NumberFitsCode(int code, int number) {
    if (code == kEmptyCell) return number == kEmptyCell;
    if (code == kWireCell) return number == kWireCell;
    const auto family = FamilyOfCode(code);
    if (!family) return true;  // the code is reported
    return number >= kFirstElementNumber && number < kFirstElementNumber + InfoOf(*family).count;
}

}  // namespace

void CheckDamagedData(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    // The model line. A model outside the four switches every model rule off
    // (and the PC simulation's analog comparators with them); a module flag
    // other than 0 and 1 counts as present for the checks and the transfer,
    // as absent in the model and Embedded Data dialogs.
    if (doc.ModelIndex < 0 || doc.ModelIndex >= kModelCount) r.Damaged(rules::kDamagedModelText);
    for (int m = 0; m < 3; ++m) {
        const int flag = doc.ExtModulePresent[static_cast<std::size_t>(m)];
        if (flag != 0 && flag != 1)
            r.Damaged(rules::kDamagedModuleText, -1, kLocationNone, 0, std::string(1, char('A' + m)));
    }
    for (int l = 0; l < kLadderLines; ++l) {
        for (int c = 0; c < 3; ++c) {
            const int code = r.Code(l, c);
            if (!IsContactCode(code)) r.Damaged(rules::kDamagedElementCodeText, l, kLocationContact, c + 1);
            else if (!NumberFitsCode(code, r.Number(l, c)))
                r.Damaged(rules::kDamagedElementNumberText, l, kLocationContact, c + 1);
            if (!IsLinkCode(r.Link(l, c))) r.Damaged(rules::kDamagedLinkText, l, kLocationConnection, c + 1);
        }
        // The coil: a kind, and an element that takes a coil of that kind.
        const int kind = r.CoilKind(l), code = r.CoilCode(l);
        const bool kindKnown = IsCoilKindCode(kind);
        const bool codeKnown = code == kEmptyCell || FamilyOfCode(code).has_value();
        if (!kindKnown) r.Damaged(rules::kDamagedCoilKindText, l, kLocationCoil);
        if (!codeKnown) r.Damaged(rules::kDamagedElementCodeText, l, kLocationCoil);
        const bool empty = kind == kEmptyCell && code == kEmptyCell;
        if (kindKnown && codeKnown && !empty && !IsMappedCoil(kind, code))
            r.Damaged(rules::kDamagedCoilPairingText, l, kLocationCoil);
        if (codeKnown && !NumberFitsCode(code, r.CoilNumber(l)))
            r.Damaged(rules::kDamagedElementNumberText, l, kLocationCoil);
    }
}

void rules::DamagedBlockRows(RuleContext& r, BlockKind kind, int textId, int first, int last) {
    const BlockParams& b = r.doc.Ladder.Blocks;
    for (int block = 0; block < BlockCount(kind); ++block)
        if (IsBlockUsed(b, kind, block) && !BlockFieldsInRange(b, kind, block, first, last))
            r.Damaged(textId, -1, kLocationNone, 0, rules::Num(block + 1));
}

}  // namespace taleron
