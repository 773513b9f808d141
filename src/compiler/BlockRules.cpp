// Coil, timer, counter and compare-block rules: every element that is read as
// a contact needs something in the coil column that drives it, and may be
// driven in only one way.
#include <array>

#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "compiler/ProgramChecks.h"
#include "compiler/RuleSupport.h"

namespace taleron {

using rules::IsContactOf;
using rules::Num;
using rules::RuleContext;

namespace {

// Coils of one element, counted by kind.
struct CoilCounts {
    int any = 0;
    int direct = 0, pulse = 0, set = 0, reset = 0;  // outputs and relays
    int trigger = 0, count = 0, direction = 0;      // timers and counters
};

// Counts the coils of the elements 0..count-1 of a family over all lines.
template <std::size_t N>
void CountCoils(const RuleContext& r, int16_t code, int count, std::array<CoilCounts, N>& out) {
    for (int l = 0; l < kLadderLines; ++l) {
        if (r.CoilCode(l) != code) continue;
        const int g = r.CoilNumber(l) - kFirstElementNumber;
        if (g < 0 || g >= count) continue;
        CoilCounts& k = out[g];
        ++k.any;
        switch (r.CoilKind(l)) {
            case kCoilNormal: ++k.direct; break;
            case kCoilPulse: ++k.pulse; break;
            case kCoilSet: ++k.set; break;
            case kCoilReset: ++k.reset; break;
            case kCoilTrigger: ++k.trigger; break;
            case kCoilCount: ++k.count; break;
            case kCoilDirection: ++k.direction; break;
            default: break;
        }
    }
}

// Where the first contact of each element of a family stands (line -1: none).
struct FirstContact {
    int line = -1, slot = 0;
};

template <std::size_t N>
void FindFirstContacts(const RuleContext& r, int16_t letter, int count, std::array<FirstContact, N>& out) {
    for (int l = 0; l < kLadderLines; ++l)
        for (int c = 0; c < 3; ++c) {
            if (!IsContactOf(r.Code(l, c), letter)) continue;
            const int g = r.Number(l, c) - kFirstElementNumber;
            if (g < 0 || g >= count || out[g].line >= 0) continue;
            out[g] = {l, c};
        }
}

// The coils and the first contacts of a block family of N elements.
template <std::size_t N>
struct BlockUse {
    BlockUse(const RuleContext& r, int16_t letter) {
        CountCoils(r, letter, N, coils);
        FindFirstContacts(r, letter, N, first);
    }
    std::array<CoilCounts, N> coils{};
    std::array<FirstContact, N> first{};
};

// A block that is read needs the coil that drives it (`Driving`, counted in
// the coil counts); an unread one needs it too once it has any of its other
// coils (`others`). `text` names the block (1-based) in the message.
template <int CoilCounts::*Driving, std::size_t N, typename Others, typename Text>
void CheckDrivingCoil(RuleContext& r, const BlockUse<N>& use, Others others, Text text) {
    for (int g = 0; g < static_cast<int>(N); ++g) {
        const CoilCounts& k = use.coils[g];
        if (use.first[g].line >= 0) {
            if (k.*Driving == 0) r.At(use.first[g].line, kLocationContact, use.first[g].slot + 1, text(g + 1));
        } else if (k.*Driving == 0 && others(k)) {
            r.Nowhere(text(g + 1));
        }
    }
}

// A coil kind of a block that may stand in one line only, and the message
// when it stands in more: the text before and after the block's number.
struct SingleCoil {
    int CoilCounts::*kind;
    const char *englishBefore, *englishAfter, *portugueseBefore, *portugueseAfter;
};

template <std::size_t N, std::size_t K>
void CheckSingleCoils(RuleContext& r, const std::array<CoilCounts, N>& coils, const SingleCoil (&kinds)[K]) {
    for (int g = 0; g < static_cast<int>(N); ++g) {
        const CoilCounts& k = coils[g];
        // Nearly every block has one coil of a kind at most: no need to look closer.
        if (k.trigger <= 1 && k.reset <= 1 && k.count <= 1 && k.direction <= 1) continue;
        for (const SingleCoil& c : kinds) {
            if (k.*c.kind <= 1) continue;
            const std::string n = Num(g + 1);
            r.Nowhere(r.portuguese ? c.portugueseBefore + n + c.portugueseAfter : c.englishBefore + n + c.englishAfter);
        }
    }
}

}  // namespace

void CheckCoilAssignments(const ProgramModel& doc, ProgramErrorList& list, int16_t letter, int16_t maxIndex) {
    RuleContext r{doc, list};
    constexpr int kMax = 64;
    const int count = maxIndex < 0 ? 0 : maxIndex >= kMax ? kMax : maxIndex + 1;
    const std::string name = std::string(1, static_cast<char>(letter));

    std::array<CoilCounts, kMax> coils{};
    CountCoils(r, letter, count, coils);
    std::array<FirstContact, kMax> first{};
    FindFirstContacts(r, letter, count, first);

    for (int g = 0; g < count; ++g) {
        const bool contactRows = first[g].line >= 0 && coils[g].any == 0;
        const CoilCounts& k = coils[g];
        const bool coilRow = k.direct + k.pulse + k.set + k.reset > 1 || k.set || k.reset;
        if (!contactRows && !coilRow) continue;  // nothing to report
        const std::string element = name + Num(g + 1);
        // Every contact of an element that has no coil at all gets its own row.
        if (contactRows) {
            for (int l = first[g].line; l < kLadderLines; ++l)
                for (int c = 0; c < 3; ++c)
                    if (IsContactOf(r.Code(l, c), letter) && r.Number(l, c) == kFirstElementNumber + g)
                        r.At(l, kLocationContact, c + 1,
                             r.portuguese ? "Bobina " + element + " deve ser definido já que é usado como contato."
                                          : "Coil " + element + " should be defined, since it is used as a contact");
        }
        int rule = 0;
        if (k.direct >= 2) rule = 6;
        else if (k.direct == 1 && (k.pulse || k.set || k.reset)) rule = 7;
        else if (k.direct == 0 && k.pulse >= 2) rule = 6;
        else if (k.direct == 0 && k.pulse == 1 && (k.set || k.reset)) rule = 7;
        else if (k.direct == 0 && k.pulse == 0 && !((k.set == 0 && k.reset == 0) || (k.set == 1 && k.reset == 1)))
            rule = 8;
        if (rule == 6)
            r.Nowhere(r.portuguese ? "Bobina " + element + " atribuída mais de uma vez"
                                   : "Coil " + element + " is assigned more than once");
        else if (rule == 7)
            r.Nowhere(r.portuguese ? "Bobina " + element + " atribuída de várias maneiras"
                                   : "Coil " + element + " is assigned in multiple ways");
        else if (rule == 8)
            r.Nowhere(r.portuguese ? "Bobina  " + element + " armada / definição / reiniciar imprópria"
                                   : "Coil " + element + " Set/ Reset Improper");
    }
}

void CheckTimers(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    const BlockUse<kTimerBlocks> use(r, 'T');

    // A: a timer that is read or reset needs its trigger coil.
    CheckDrivingCoil<&CoilCounts::trigger>(
        r, use, [](const CoilCounts& k) { return k.reset > 0; },
        [&](int n) {
            return r.portuguese ? "Temporizador - T" + Num(n) + " deve ter acionador da conta na coluna da bobina"
                                : "Timer T" + Num(n) + " must have Trigger input in Coil column";
        });
    // B: every trigger coil needs a preset 1 that is not zero.
    for (int l = 0; l < kLadderLines; ++l) {
        if (r.CoilKind(l) != kCoilTrigger) continue;
        const int t = rules::CheckedBlockIndex(r.CoilNumber(l), kTimerBlocks);
        const auto& p = doc.Ladder.Blocks.TimerParams[t];
        if (p[3] + p[4] + p[5] + p[6] == 0)
            r.Nowhere(r.portuguese ? "Temporizador T" + Num(t + 1) + " não deve ter zero no tempo presente"
                                   : "Timer T" + Num(t + 1) + " must have non-zero Preset Time");
    }
    // C: one trigger and one reset coil at most.
    static constexpr SingleCoil kTimerCoils[] = {
        {&CoilCounts::trigger, "Timer T", " Trigger is used more than then once", "O acionador do temporizador T",
         " está sendo usado mais de uma vez"},
        {&CoilCounts::reset, "Timer T", " Reset is used more than then once", "O reiniciar do temporizador T",
         " está sendo usado mais de uma vez"},
    };
    CheckSingleCoils(r, use.coils, kTimerCoils);
    // D: a unit, mode or preset digit that no dialog writes.
    rules::DamagedBlockRows(r, BlockKind::Timer, rules::kDamagedTimerText, 1, 10);
}

void CheckCounters(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    const BlockUse<kCounterBlocks> use(r, 'C');

    // A: a counter that is read, reset or given a direction needs its count coil.
    CheckDrivingCoil<&CoilCounts::count>(
        r, use, [](const CoilCounts& k) { return k.reset > 0 || k.direction > 0; },
        [&](int n) {
            return r.portuguese ? "Contador C" + Num(n) + " deve ter a entrada da conta na coluna da bobina"
                                : "Counter C" + Num(n) + " must have Count input in Coil column";
        });
    // B: one coil of each kind at most.
    static constexpr SingleCoil kCounterCoils[] = {
        {&CoilCounts::count, "Counter C", " Count Input is used more than then once", "Contador C",
         " Entrada da conta está sendo usada mais de uma vez"},
        {&CoilCounts::reset, "Counter C", " Reset is used more than then once", "Contador C",
         " Reiniciar está sendo usado mais de uma vez"},
        {&CoilCounts::direction, "Counter C", " Direction is used more than then once", "Contador C",
         "  Direção está sendo usada mais de uma vez"},
    };
    CheckSingleCoils(r, use.coils, kCounterCoils);
    // C: a set point digit that no dialog writes.
    rules::DamagedBlockRows(r, BlockKind::Counter, rules::kDamagedCounterText, 1, 5);
}

void CheckCompareCounters(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    std::array<CoilCounts, kCounterBlocks> coils{};
    CountCoils(r, 'C', kCounterBlocks, coils);

    auto undriven = [&](int l, int n, int counter) {
        if (coils[counter - 1].any > 0) return;
        r.AtLine(l, r.portuguese ? "Parâmetro do Comparando Blocos de contato P" + Num(n) + ", Contador C" +
                                       Num(counter) + " deve ter a entrada da conta na coluna da bobina"
                                 : "Parameters of compare counter P" + Num(n) + ", Counter" + Num(counter) +
                                       ", must be defined in Coil column");
    };
    for (int l = 0; l < kLadderLines; ++l)
        for (int c = 0; c < 3; ++c) {
            if (!IsContactOf(r.Code(l, c), 'P')) continue;
            const int p = rules::CheckedBlockIndex(r.Number(l, c), kCompareBlocks);
            const auto& block = doc.Ladder.Blocks.CompareParams[p];
            const bool constant = (block[0] & 0x08) != 0;
            const int a = (block[6] & 0x0F) + 1, b = (block[6] >> 4) + 1;
            const int n = p + 1;
            if (!constant && a == b)
                r.At(l, kLocationContact, c + 1,
                     r.portuguese ? "Parâmetro do Comparando Blocos de contato P" + Num(n) + " não deve ser same."
                                  : "Parameters of compare counter P" + Num(n) + " must not be same");
            undriven(l, n, a);
            if (constant) continue;
            undriven(l, n, b);
        }
    // An operator or constant digit that no dialog writes.
    rules::DamagedBlockRows(r, BlockKind::Compare, rules::kDamagedCompareText, 0, 5);
}

}  // namespace taleron
