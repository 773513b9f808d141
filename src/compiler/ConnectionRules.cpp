// Connection rules: the link codes of the connection cells, their agreement
// with the cells beside them and between neighbouring lines, and the
// completeness of every vertical chain of links.
#include "compiler/ProgramChecks.h"
#include "compiler/RuleSupport.h"

namespace taleron {

using rules::RuleContext;

namespace {

bool Has(int link, int bit) { return (link & bit) != 0; }

}  // namespace

void CheckConnections(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    constexpr int kLast = kLadderLines - 1;

    // 1: a plain wire in the first slot has nothing to its left to carry.
    for (int l = 0; l <= kLast; ++l)
        if (r.Code(l, 0) == kWireCell && r.Number(l, 0) == kWireCell)
            r.At(l, kLocationContact, 1, r.Pick("Improper Connection", "Conexão faltante"));

    // 2: a link with a single direction connects nothing. This pass reads every
    // link first, so a link cell that no edit can produce ends the run here.
    for (int l = 0; l <= kLast; ++l)
        for (int c = 0; c < 3; ++c) {
            const int link = r.Link(l, c);
            if (link < 0 || link > 255) throw DamagedProgramData{};
            if (link == 129 || link == 130 || link == 132 || link == 136)
                r.At(l, kLocationConnection, c + 1,
                     r.Pick("Improper or missing Connection", "Conexão faltante ou imprópria"));
        }

    // 3: an element needs a link to its left; an empty slot must not have one.
    for (int l = 0; l <= kLast; ++l)
        for (int c = 0; c < 3; ++c) {
            const bool element = r.Code(l, c) != kEmptyCell;
            if (element != Has(r.Link(l, c), kLinkLeft))
                r.At(l, kLocationConnection, c + 1,
                     r.Pick("Left connection missing", "Faltando a conexão da esquerda"));
        }

    // 4: the same towards the next cell (the next slot, or the coil after slot 3).
    for (int l = 0; l <= kLast; ++l)
        for (int c = 0; c < 3; ++c) {
            const int next = c < 2 ? r.Code(l, c + 1) : r.CoilKind(l);
            if ((next != kEmptyCell) != Has(r.Link(l, c), kLinkRight))
                r.At(l, kLocationConnection, c + 1,
                     r.Pick("Right connection missing", "Faltando conexão da direita"));
        }

    // 5: nothing lies above the first line.
    for (int c = 0; c < 3; ++c)
        if (Has(r.Link(0, c), kLinkUp))
            r.At(0, kLocationConnection, c + 1,
                 r.Pick("UP Connection not required", "Conexões cima não necessária"));

    // 6: an up link must meet a down link on the line above, and the other way round.
    for (int l = 1; l <= kLast; ++l)
        for (int c = 0; c < 3; ++c) {
            const bool up = Has(r.Link(l, c), kLinkUp);
            const bool downAbove = Has(r.Link(l - 1, c), kLinkDown);
            if (up && !downAbove)
                r.At(l, kLocationConnection, c + 1,
                     r.Pick("UP Connection open or not required", "Conexões cima aberta ou não necessária"));
            else if (!up && downAbove)
                r.At(l - 1, kLocationConnection, c + 1,
                     r.Pick("DOWN Connection open or not required", "Conexões baixo abertas ou não necessárias."));
        }

    // 7: nothing lies below the last line.
    for (int c = 0; c < 3; ++c)
        if (Has(r.Link(kLast, c), kLinkDown))
            r.At(kLast, kLocationConnection, c + 1,
                 r.Pick("DOWN Connection not required", "Conexões baixo não necessárias."));

    // 8: every vertical chain needs a link to its left and one to its right
    // somewhere along it. The flags carry over from column to column and from
    // an unjoined up link, as the chains are walked column by column.
    bool noInput = false, noOutput = false;
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l <= kLast; ++l) {
            const int link = r.Link(l, c);
            if (link == kEmptyCell) continue;
            if (!Has(link, kLinkUp)) noInput = noOutput = true;
            if (Has(link, kLinkLeft)) noInput = false;
            if (Has(link, kLinkRight)) noOutput = false;
            if (Has(link, kLinkDown)) continue;
            if (noInput) r.At(l, kLocationConnection, c + 1, "Rung without input");
            if (noOutput) r.At(l, kLocationConnection, c + 1, "Rung without output");
        }
}

}  // namespace taleron
