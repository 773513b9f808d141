// Programs the editor could have made, damaged at random the way a file
// damaged on a stick or edited by hand is, then read as Open reads them and
// judged by the program checks and the compile-and-verify gate. Whatever the
// gate lets through runs on the PC scan and on the device: the firmware
// library, driven through its exported functions on the image file written
// from the device record, with the same inputs scan by scan and one clock.
// The two engines must agree up to the first scan at which one of the
// differences that their own descriptions set is met; those differences are
// counted, and each is shown on a small program of its own below (the list in
// the README).
//
// The programs hold contacts, outputs, relays, counters, compare blocks,
// analog comparators and timers (time switches read the wall clock on the
// PC); the damage reaches cells, block parameters, the model line and the
// messages. The device is always the relay the program was made for.
// TALERON_DAMAGED_PROGRAMS sets how many programs are tried (a thousand by
// default).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Device.h"
#include "ElementTable.h"
#include "PublicDevice.h"
#include "simvane.h"

#include "blocks/BlockParams.h"
#include "comm/DeviceRecord.h"
#include "compiler/Compiler.h"
#include "compiler/LadderBuilder.h"
#include "document/ProgramFile.h"
#include "sim/LiveDisplay.h"
#include "sim/RunControl.h"
#include "support/FakeMessages.h"

namespace {

using taleron::ProgramModel;
using taleron::testing::D;
using taleron::testing::L;
using taleron::testing::LadderBuilder;
using taleron::testing::R;
using taleron::testing::U;

constexpr int kScans = 40;
constexpr int16_t kModel = 3;  // DC with LED indicators: analog inputs, started by its key
// The time of a scan in both engines: an eighth of a second, which both the
// device's milliseconds and the PC's seconds hold exactly.
constexpr int kScanMs = 125;
constexpr double kScanSeconds = kScanMs / 1000.0;

// What one scan leaves: the output bytes of the four units and the 64 relays
// (what the user sees), and the outputs of the 16 timers.
struct ScanResult {
    std::array<uint8_t, 4> outputs{};
    uint64_t relays = 0;
    uint16_t timers = 0;
    bool operator==(const ScanResult& o) const { return outputs == o.outputs && relays == o.relays; }
};

// The inputs of one scan: I, J, K, L bytes and the counts of V1..V8. On the
// DC models inputs 7 and 8 of each unit follow their voltage: in the PC
// simulation as the I/O panel switches them (panelBits), on the device by its
// own thresholds.
struct ScanInputs {
    std::array<uint8_t, 4> bits{};
    std::array<uint16_t, 8> analog{};
    std::array<uint8_t, 4> panelBits{};
};

// ---- programs the editor could make -------------------------------------

// Whether compare block p holds while its counters stand at 0.
bool HoldsAtZero(const taleron::BlockParams& b, int p) {
    const int64_t second = taleron::CompareUsesConstant(b, p) ? taleron::CompareConstant(b, p) : 0;
    switch (taleron::CompareOperator(b, p)) {
    case 0: return 0 > second;
    case 1: return 0 < second;
    case 2: return 0 >= second;
    case 3: return 0 <= second;
    case 4: return 0 == second;
    default: return 0 != second;
    }
}

struct Element {
    int code;  // normally-open code
    int n;     // from 1
};

class ProgramMaker {
public:
    explicit ProgramMaker(unsigned seed) : rng_(seed) {}

    bool pulseBesidePlain = false;  // the program made last has a pulse and a plain coil on one element

    ProgramModel Make() {
        pulseBesidePlain = false;
        LadderBuilder b;
        b.doc.ModelIndex = kModel;
        taleron::BlockParams& blocks = b.doc.Ladder.Blocks;
        std::vector<Element> readable;  // what a contact may name
        for (int code : {'I', 'J', 'K', 'L'})
            for (int n = 1; n <= 8; ++n) readable.push_back({code, n});

        // Outputs and relays with their coils: one direct, one pulse, or a set
        // and a reset coil.
        struct Coil {
            int kind, code, n;
        };
        std::vector<Coil> coils;
        std::vector<Element> driven;
        for (int k = Pick(2, 7); k > 0; --k) {
            const int code = "QUVWM"[Pick(0, 4)];
            const Element e{code, Pick(1, code == 'M' ? 16 : 4)};
            bool taken = false;
            for (const Element& d : driven) taken = taken || (d.code == e.code && d.n == e.n);
            if (taken) continue;
            driven.push_back(e);
            readable.push_back(e);
            switch (Pick(0, 2)) {
            case 0: coils.push_back({taleron::kCoilNormal, e.code, e.n}); break;
            case 1: coils.push_back({taleron::kCoilPulse, e.code, e.n}); break;
            default:
                coils.push_back({taleron::kCoilSet, e.code, e.n});
                coils.push_back({taleron::kCoilReset, e.code, e.n});
                break;
            }
        }
        // Counters: a count coil, maybe a reset and a direction coil, a small set point.
        std::vector<int> counters;
        for (int k = Pick(0, 3); k > 0; --k) {
            const int n = Pick(1, 16);
            if (std::find(counters.begin(), counters.end(), n) != counters.end()) continue;
            counters.push_back(n);
            readable.push_back({'C', n});
            coils.push_back({taleron::kCoilCount, 'C', n});
            if (Chance(50)) coils.push_back({taleron::kCoilReset, 'C', n});
            if (Chance(30)) coils.push_back({taleron::kCoilDirection, 'C', n});
            taleron::SetCounterSetPoint(blocks, n - 1, Pick(0, 6));
            taleron::SetCounterRetentive(blocks, n - 1, Chance(30));
            taleron::SetBlockLocked(blocks, taleron::BlockKind::Counter, n - 1, Chance(20));
        }
        // Compare blocks over those counters.
        for (int k = counters.empty() ? 0 : Pick(0, 2); k > 0; --k) {
            const int n = Pick(1, 16);
            const int first = counters[static_cast<std::size_t>(Pick(0, int(counters.size()) - 1))] - 1;
            const int second = counters[static_cast<std::size_t>(Pick(0, int(counters.size()) - 1))] - 1;
            if (second == first || Chance(50)) taleron::SetCompareConstant(blocks, n - 1, first, Pick(0, 6));
            else taleron::SetCompareCounters(blocks, n - 1, first, second);
            taleron::SetCompareOperator(blocks, n - 1, Pick(0, 5));
            readable.push_back({'P', n});
        }
        // Timers: a trigger coil, maybe a reset coil, presets of a few tenths.
        std::vector<int> timers;
        for (int k = Pick(0, 2); k > 0; --k) {
            const int n = Pick(1, 16);
            if (std::find(timers.begin(), timers.end(), n) != timers.end()) continue;
            timers.push_back(n);
            readable.push_back({'T', n});
            coils.push_back({taleron::kCoilTrigger, 'T', n});
            if (Chance(40)) coils.push_back({taleron::kCoilReset, 'T', n});
            const int mode = Pick(0, 12);
            const bool two = taleron::TimerModeHasTwoPresets(mode);
            taleron::SetTimerMode(blocks, n - 1, mode);
            taleron::SetTimerUnits(blocks, n - 1, taleron::TimeUnit::Seconds, taleron::TimeUnit::Seconds, two);
            taleron::SetTimerPreset(blocks, n - 1, 1, {{0, 0, 0, uint8_t(Pick(1, 8))}});
            taleron::SetTimerPreset(blocks, n - 1, 2, {{0, 0, 0, uint8_t(two ? Pick(1, 8) : 0)}});
        }
        // Now and then a pulse coil beside the plain coil of an output or
        // relay: the editor places it, the check refuses it.
        for (std::size_t c = 0, plain = coils.size(); c < plain; ++c)
            if (coils[c].kind == taleron::kCoilNormal && coils[c].code != 'C' && Chance(5)) {
                coils.push_back({taleron::kCoilPulse, coils[c].code, coils[c].n});
                pulseBesidePlain = true;
            }
        // Analog comparators.
        for (int k = Pick(0, 2); k > 0; --k) {
            const int n = Pick(1, 12);
            const int first = Pick(0, 7);
            int second = Pick(0, 8);
            if (second == first) second = taleron::kAnalogReferenceOperand;
            taleron::SetAnalogInputs(blocks, n - 1, first, second);
            taleron::SetAnalogOperator(blocks, n - 1, Pick(0, 5));
            taleron::SetAnalogReference(blocks, n - 1, Pick(0, 1023));
            readable.push_back({'A', n});
        }

        auto contact = [&](int line, int slot) {
            const Element& e = readable[static_cast<std::size_t>(Pick(0, int(readable.size()) - 1))];
            b.Contact(line, slot, e.code + (Chance(30) ? taleron::kClosedCodeShift : 0), e.n);
        };
        // Slots 2 and 3 hold a contact or a plain wire; every link joins left and right.
        auto series = [&](int line) {
            contact(line, 1);
            for (int slot = 2; slot <= 3; ++slot) {
                if (Chance(50)) contact(line, slot);
                else b.Wire(line, slot);
            }
            for (int slot = 1; slot <= 3; ++slot) b.Link(line, slot, L | R);
        };
        int line = 1;
        for (std::size_t c = 0; c < coils.size(); ++c) {
            const Coil& coil = coils[c];
            series(line);
            b.Coil(line, coil.kind, coil.code, coil.n);
            const int shape = Pick(0, 2);
            if (shape == 1) {
                // A second contact in parallel with the first.
                b.Link(line, 1, L | R | D);
                contact(line + 1, 1);
                b.Link(line + 1, 1, L | U);
                line += 2;
            } else if (shape == 2 && c + 1 < coils.size()) {
                // The next coil driven by the same rung.
                const Coil& next = coils[++c];
                b.Link(line, 3, L | R | D);
                b.Link(line + 1, 3, U | R);
                b.Coil(line + 1, next.kind, next.code, next.n);
                line += 2;
            } else {
                line += 1;
            }
        }
        return std::move(b.doc);
    }

    std::vector<ScanInputs> Inputs() {
        std::vector<ScanInputs> scans(kScans);
        ScanInputs now;
        // Half the runs keep their voltages where the PC's and the device's
        // inputs 7 and 8 agree: below 150 or above 818 counts.
        const bool calm = Chance(50);
        auto voltage = [&] { return calm ? (Chance(50) ? Pick(0, 149) : Pick(819, 1023)) : Pick(0, 1023); };
        for (auto& a : now.analog) a = static_cast<uint16_t>(voltage());
        for (ScanInputs& s : scans) {
            for (auto& bits : now.bits)
                for (int i = 0; i < 8; ++i)
                    if (Chance(25)) bits = static_cast<uint8_t>(bits ^ (1u << i));
            for (auto& a : now.analog)
                if (Chance(20))
                    a = static_cast<uint16_t>(Chance(20) ? voltage() : std::clamp(a + Pick(-2, 2), 0, 1023));
            // The I/O panel: a slider switches its input 7 or 8 at 408 and 819.
            for (int v = 0; v < 8; ++v) {
                uint8_t& bits = now.panelBits[std::size_t(v / 2)];
                const uint8_t bit = uint8_t(0x40 << (v % 2));
                if (const auto on = taleron::InputAfterSlider(now.analog[std::size_t(v)]))
                    bits = *on ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
            }
            for (std::size_t u = 0; u < 4; ++u)
                now.panelBits[u] = uint8_t((now.panelBits[u] & 0xC0) | (now.bits[u] & 0x3F));
            s = now;
        }
        return scans;
    }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Pick(0, 99) < percent; }

private:
    std::mt19937 rng_;
};

// ---- damage ------------------------------------------------------------------

// Values a damaged cell or byte is worth holding: the codes, kinds, links and
// numbers of every family and the ends of every parameter's range.
constexpr int kCellValues[] = {
    0,   1,   10,  24,  40,  49,  64,  65,  66,  67,  68,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,
    83,  84,  85,  86,  87,  88,  89,  90,  91,  93,  99,  100, 101, 102, 103, 106, 107, 110, 111, 112, 113, 114,
    116, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148,
    149, 150, 156, 157, 209, 210, 211, 213, 214, 217, 218, 221, 222, 225, 226, 273, 274, 255, -1, 32767, -32768};
constexpr int kByteValues[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  13,  14,  15,  16,  19,
                               23, 24, 25, 31, 32, 59, 60, 63, 99, 100, 112, 127, 128, 129, 131, 136, 143, 144,
                               152, 159, 160, 200, 232, 240, 241, 248, 255};

struct Damaged {
    ProgramModel doc;
    std::string what;
};

Damaged Damage(const ProgramModel& original, ProgramMaker& maker) {
    Damaged out{original, {}};
    ProgramModel& doc = out.doc;
    std::ostringstream what;
    const int changes = maker.Chance(80) ? 1 : 2;
    for (int k = 0; k < changes; ++k) {
        if (maker.Chance(8)) {
            // The model line: a model outside the four or a module flag
            // other than 0 and 1.
            constexpr int16_t kModels[] = {-1, 4, 9, 300}, kFlags[] = {-1, 2, 5};
            if (maker.Chance(50)) {
                doc.ModelIndex = kModels[maker.Pick(0, 3)];
                what << "model " << doc.ModelIndex << "; ";
            } else {
                const int m = maker.Pick(0, 2);
                doc.ExtModulePresent[std::size_t(m)] = kFlags[maker.Pick(0, 2)];
                what << "module " << m << " flag " << doc.ExtModulePresent[std::size_t(m)] << "; ";
            }
        } else if (maker.Chance(8)) {
            // A character of a message (the model shows none).
            constexpr int kChars[] = {0, 1, 9, 31, 32, 65, 126, 127, 128, 200};
            const int m = maker.Pick(0, taleron::kSoftTextMessages - 1);
            const int cell = maker.Pick(0, taleron::kSoftTextChars - 1);
            uint8_t& byte = doc.Ladder.SoftText[std::size_t(m)][std::size_t(cell)];
            byte = uint8_t(kChars[maker.Pick(0, int(std::size(kChars)) - 1)]);
            what << "message " << m + 1 << " cell " << cell << ": " << int(byte) << "; ";
        } else if (maker.Chance(55)) {
            // A cell, mostly of a line in use (the lines in use come first).
            const auto& cells = doc.Ladder.LadderCells;
            int used = 0;
            while (used < taleron::kLadderLines &&
                   std::any_of(cells.begin() + 12 * used, cells.begin() + 12 * used + 12,
                               [](int16_t v) { return v != taleron::kEmptyCell; }))
                ++used;
            const int line =
                maker.Chance(90) && used > 0 ? maker.Pick(0, used - 1) : maker.Pick(0, taleron::kLadderLines - 1);
            const int offset = maker.Pick(0, 11);
            int16_t& cell = doc.Cell(line, offset);
            int value;
            switch (maker.Pick(0, 3)) {
            case 0: value = maker.Pick(0, 255); break;
            case 1: value = cell + maker.Pick(-2, 2); break;
            default: value = kCellValues[maker.Pick(0, int(std::size(kCellValues)) - 1)]; break;
            }
            what << "line " << line + 1 << " cell " << offset << ": " << cell << " -> " << value << "; ";
            cell = static_cast<int16_t>(value);
        } else {
            const int kind = maker.Pick(0, taleron::kBlockKindCount - 1);
            const auto k = static_cast<taleron::BlockKind>(kind);
            // Mostly a block the program uses.
            int block = maker.Pick(0, taleron::BlockCount(k) - 1);
            for (int tries = 0; tries < 20 && maker.Chance(80); ++tries) {
                const int b = maker.Pick(0, taleron::BlockCount(k) - 1);
                if (taleron::IsBlockUsed(doc.Ladder.Blocks, k, b)) {
                    block = b;
                    break;
                }
            }
            const int field = maker.Pick(0, taleron::BlockFieldCount(k) - 1 - (k == taleron::BlockKind::Analog));
            uint8_t& byte = taleron::BlockField(doc.Ladder.Blocks, k, block, field);
            int value;
            switch (maker.Pick(0, 2)) {
            case 0: value = maker.Pick(0, 255); break;
            case 1: value = std::clamp(byte + maker.Pick(-2, 2), 0, 255); break;
            default: value = kByteValues[maker.Pick(0, int(std::size(kByteValues)) - 1)]; break;
            }
            what << "block kind " << kind << " " << block + 1 << " field " << field << ": " << int(byte) << " -> "
                 << value << "; ";
            byte = static_cast<uint8_t>(value);
        }
    }
    out.what = what.str();
    return out;
}

// ---- the two engines -------------------------------------------------------

// Where the two engines part on programs the editor can make, each as its
// own description says. The run of a program is compared up to the first
// scan at which one of them is met.
enum Parting {
    // The device works out its counters and compare blocks before it solves
    // the ladder, the PC after it: in the first scan a C or P contact reads on
    // on the device and off on the PC when a counter's set point is 0 or a
    // compare block holds for counters at 0.
    kFirstScan,
    // A count rung that rises in the scan after one with the reset on: the PC
    // counts it, the device does not (it forgets the count input's edge during
    // a reset).
    kCountAsResetDrops,
    // Inputs 7 and 8 of a DC model: the I/O panel switches them at 408 and 819
    // counts, the device at 150 and 235; the program reads one that stands
    // differently.
    kInputThreshold,
    // A timer's output: the PC works out a timer after the rungs and the
    // device before them, and their modes keep their phases differently at
    // an edge; the first scan at which a timer's output stands differently.
    kTimerOutput,
    kPartings
};
const char* const kPartingNames[kPartings] = {"the first scan of counters and compare blocks",
                                              "a count as the reset drops", "inputs 7 and 8",
                                              "a timer's output"};

// The first scan at which each parting is met (kScans: never).
using PartingScans = std::array<int, kPartings>;

bool StartsDifferently(const ProgramModel& doc) {
    const taleron::BlockParams& b = doc.Ladder.Blocks;
    for (int c = 0; c < taleron::kCounterBlocks; ++c)
        if (taleron::IsBlockUsed(b, taleron::BlockKind::Counter, c) && taleron::CounterSetPoint(b, c) == 0) return true;
    for (int p = 0; p < taleron::kCompareBlocks; ++p)
        if (taleron::IsBlockUsed(b, taleron::BlockKind::Compare, p) && HoldsAtZero(b, p)) return true;
    return false;
}

// Whether a counter's count rung rises in this scan, the first after a scan
// with its reset rung on.
bool CountRisesAsResetDrops(const taleron::CompiledNetwork& net, const taleron::SimulationState& sim) {
    for (int c = 0; c < taleron::kCounterBlocks; ++c) {
        const int count = net.CC[std::size_t(c)], reset = net.RC[std::size_t(c)];
        if (count == taleron::kNotDriven || reset == taleron::kNotDriven) continue;
        if (sim.RungState[std::size_t(count)] == 1 && sim.PrevRungState[std::size_t(count)] == 0 &&
            sim.RungState[std::size_t(reset)] == 0 && sim.PrevRungState[std::size_t(reset)] == 1)
            return true;
    }
    return false;
}

// The inputs (0..31) a contact of the program reads.
uint32_t InputsRead(const ProgramModel& doc) {
    uint32_t read = 0;
    for (int l = 0; l < taleron::kLadderLines; ++l)
        for (int slot = 0; slot < 3; ++slot) {
            const auto& cells = doc.Ladder.LadderCells;
            int code = cells[std::size_t(12 * l + 3 * slot)], n = cells[std::size_t(12 * l + 3 * slot + 1)] - 210;
            if (code >= 'I' + taleron::kClosedCodeShift) code -= taleron::kClosedCodeShift;
            if (code >= 'I' && code <= 'L' && n >= 0 && n < 8) read |= 1u << (8 * (code - 'I') + n);
        }
    return read;
}

// The PC simulation's run, through the compile-and-verify gate: the scans'
// results, none when the gate refuses the program. Notes the scans at which
// the partings that the PC's run shows are met.
std::vector<ScanResult> RunOnPc(ProgramModel& doc, const std::vector<ScanInputs>& inputs, bool& blocked,
                                PartingScans& parts) {
    taleron::testing::FakeMessages messages;
    taleron::ProgramErrorList list;
    taleron::RunProgramChecks(doc, list);
    taleron::CompiledNetwork net;
    taleron::SimulationState sim;
    std::vector<ScanResult> results;
    int scan = 0;
    blocked = true;
    parts.fill(kScans);
    if (StartsDifferently(doc)) parts[kFirstScan] = 0;
    taleron::SimulationServices s;
    s.CompileAndVerify = [&] {
        blocked = taleron::CompileAndVerify(doc.Ladder.LadderCells, net, list);
        return blocked;
    };
    s.MarkUsedBlocks = [&] { taleron::MarkUsedBlocks(doc.Ladder); };
    s.CompileProgram = [&] { return taleron::CompileProgram(doc.Ladder.LadderCells, net); };
    s.Io.InputChecked = [&](int input) {
        return (inputs[std::size_t(scan)].panelBits[std::size_t(input / 8)] >> (input % 8)) & 1;
    };
    s.Io.AnalogValue = [&](int input) { return int(inputs[std::size_t(scan)].analog[std::size_t(input)]); };
    s.Io.Now = [](int& minute, int& weekday) {
        minute = 10 * 60 + 30;
        weekday = 3;
    };
    s.Io.Seconds = [&] { return kScanSeconds * scan; };
    s.RefreshLadderStates = [&] {
        ScanResult r;
        for (int unit = 0; unit < 4; ++unit)
            for (int i = 0; i < 4; ++i)
                if (sim.OperandState[std::size_t(176 + 8 * unit + i)] == 1)
                    r.outputs[std::size_t(unit)] |= uint8_t(1u << i);
        for (int i = 0; i < 64; ++i)
            if (sim.OperandState[std::size_t(312 + i)] == 1) r.relays |= uint64_t(1) << i;
        for (int i = 0; i < taleron::kTimerBlocks; ++i)
            if (sim.OperandState[std::size_t(72 + i)] == 1) r.timers = uint16_t(r.timers | (1u << i));
        results.push_back(r);
        if (parts[kCountAsResetDrops] == kScans && CountRisesAsResetDrops(net, sim))
            parts[kCountAsResetDrops] = scan + 1;
        if (++scan == int(inputs.size())) sim.RunMode = false;
        return true;
    };
    taleron::RunPcSimulation(doc, net, sim, s);
    return results;
}

std::string Describe(const ScanResult& r);

// The first of the first `scans` scans whose results differ, described;
// empty when they all agree.
std::string FirstDifference(const std::vector<ScanResult>& pc, const std::vector<ScanResult>& device, int scans) {
    for (std::size_t s = 0; s < std::size_t(scans) && s < pc.size() && s < device.size(); ++s)
        if (!(pc[s] == device[s]))
            return "scan " + std::to_string(s + 1) + ": PC " + Describe(pc[s]) + ", device " + Describe(device[s]);
    if (pc.size() != device.size()) return "the runs have different lengths";
    return {};
}

std::string Describe(const ScanResult& r) {
    char text[64];
    std::snprintf(text, sizeof text, "Q%X U%X V%X W%X M%016llX", r.outputs[0], r.outputs[1], r.outputs[2], r.outputs[3],
                  static_cast<unsigned long long>(r.relays));
    return text;
}

// The program as Open reads it from the bytes the damaged document saves to.
ProgramModel Reopened(const ProgramModel& damaged) {
    const std::string bytes = taleron::ProgramFileText(damaged, taleron::CodePage::Windows1252);
    ProgramModel doc;
    taleron::ClearProgram(doc);
    EXPECT_TRUE(taleron::ParseProgramFile(doc, bytes, taleron::CodePage::Windows1252, false).ok);
    taleron::ConvertOldElementNumbers(doc);
    return doc;
}

// The lines in use and the used blocks, for a failure message.
std::string Listing(const ProgramModel& doc) {
    std::ostringstream o;
    const auto& cells = doc.Ladder.LadderCells;
    for (int l = 0; l < taleron::kLadderLines; ++l) {
        const auto line = cells.begin() + 12 * l;
        if (std::all_of(line, line + 12, [](int16_t v) { return v == taleron::kEmptyCell; })) continue;
        o << "\nline " << l + 1 << ":";
        for (int c = 0; c < 12; ++c) o << ' ' << line[c];
    }
    for (int k = 0; k < taleron::kBlockKindCount; ++k) {
        const auto kind = static_cast<taleron::BlockKind>(k);
        for (int b = 0; b < taleron::BlockCount(kind); ++b) {
            if (!taleron::IsBlockUsed(doc.Ladder.Blocks, kind, b)) continue;
            o << "\nblock kind " << k << ' ' << b + 1 << ':';
            for (int f = 0; f < taleron::BlockFieldCount(kind); ++f)
                o << ' ' << int(taleron::BlockField(doc.Ladder.Blocks, kind, b, f));
        }
    }
    return o.str();
}

class DamagedProgramRun : public simvane::publictest::PublicDevice {
protected:
    void SetUp() override {
        taleron::CheckHooks() = taleron::ProgramCheckHooks();
        clock.now = {2025, 3, 5, 10, 30, 0, 3};  // the PC side's clock
    }
    void TearDown() override {
        PublicDevice::TearDown();
        taleron::CheckHooks() = taleron::ProgramCheckHooks();
    }

    // The device: the firmware library on the image file written from the
    // program's device record, started with its run key, one step a scan.
    // Inputs 7 and 8 follow their voltages by the device's own thresholds;
    // deviceBits gets the input bytes the device worked with.
    std::vector<ScanResult> RunOnDevice(const ProgramModel& doc, const std::vector<ScanInputs>& inputs,
                                        std::vector<std::array<uint8_t, 4>>* deviceBits = nullptr) {
        std::remove(retain.c_str());
        std::string error;
        EXPECT_TRUE(taleron::WriteDeviceImageFile(image, doc, error)) << error;
        SimvaneSetTimeSources(&Clock::Tick, &Clock::Local, &clock);
        InitialiseDLL(image.c_str(), static_cast<uint16_t>(kModel));  // the relay the program was made for
        StartDLLTimer();
        // The clock is read once a second: let it be read before the run.
        Step(25);
        ResetNewKeyCode(9);  // the start key, released after a short press: run
        // The firmware turns a relay at the start of the scan after its rung
        // (the PC at the end of the rung's own scan): the relays of a scan are
        // read after the next one, as that scan's contacts see them.
        std::vector<ScanResult> results;
        simvane::DeviceRam& ram = simvane::TheDevice().ram;
        void (*const updateInputs[4])(uint8_t) = {UpdateInputs_Base, UpdateInputs_ExtA, UpdateInputs_ExtB,
                                                  UpdateInputs_ExtC};
        void (*const updateVoltage[4])(uint16_t, uint16_t) = {UpdateVoltage_Base, UpdateVoltage_ExtA,
                                                               UpdateVoltage_ExtB, UpdateVoltage_ExtC};
        for (std::size_t k = 0; k <= inputs.size(); ++k) {
            const ScanInputs& in = inputs[std::min(k, inputs.size() - 1)];
            for (int u = 0; u < 4; ++u) {
                updateInputs[u](uint8_t((in.bits[std::size_t(u)] & 0x3F) | (ram.InputByte[u] & 0xC0)));
                updateVoltage[u](in.analog[std::size_t(2 * u)], in.analog[std::size_t(2 * u + 1)]);
            }
            if (deviceBits && k < inputs.size())
                deviceBits->push_back({ram.InputByte[0], ram.InputByte[1], ram.InputByte[2], ram.InputByte[3]});
            clock.ms += kScanMs;
            SimvaneTimerTick();
            RunInfiniteLoopFunction(&surface);
            if (k > 0) {
                results.back().relays = Relays();
                results.back().timers = Timers();
            }
            if (k == inputs.size()) break;
            ScanResult r;
            r.outputs = {UpdateOutputs_Base(), UpdateOutputs_ExtA(), UpdateOutputs_ExtB(), UpdateOutputs_ExtC()};
            results.push_back(r);
        }
        EndDLLTimer();
        return results;
    }

    // The interface shows the outputs only; the relays and timers are read
    // from the firmware's element table (bit 7 of a state byte: on).
    static uint64_t Elements(simvane::Family family, int count) {
        simvane::Device& d = simvane::TheDevice();
        const int base = simvane::FamilyBase(d, family);
        uint64_t on = 0;
        for (int i = 0; i < count; ++i)
            if (simvane::StateByte(d, base + i) & 0x80) on |= uint64_t(1) << i;
        return on;
    }
    static uint64_t Relays() { return Elements(simvane::FamilyM, 64); }
    static uint16_t Timers() { return uint16_t(Elements(simvane::FamilyT, taleron::kTimerBlocks)); }
};

TEST_F(DamagedProgramRun, EveryProgramThatPassesTheGateRunsTheSameOnThePcAndOnTheDevice) {
    const char* count = std::getenv("TALERON_DAMAGED_PROGRAMS");
    const int programs = count ? std::atoi(count) : 1000;
    int passing = 0, differing = 0, pulseMade = 0, pulseRefused = 0;
    std::array<int, kPartings> met{}, thenDiffering{};
    // Runs one program on both engines, compares them up to the first parting
    // and counts; false when the gate refuses it.
    auto compare = [&](ProgramModel& doc, const std::vector<ScanInputs>& inputs, const std::string& what) {
        bool blocked = false;
        PartingScans parts;
        const auto pc = RunOnPc(doc, inputs, blocked, parts);
        if (blocked) return false;
        std::vector<std::array<uint8_t, 4>> deviceBits;
        const auto device = RunOnDevice(doc, inputs, &deviceBits);
        const uint32_t read = InputsRead(doc);
        for (int scan = 0; scan < kScans && parts[kInputThreshold] == kScans; ++scan)
            for (int u = 0; u < 4; ++u) {
                const uint32_t apart = uint32_t(inputs[std::size_t(scan)].panelBits[std::size_t(u)] ^
                                                deviceBits[std::size_t(scan)][std::size_t(u)]);
                if ((apart << (8 * u)) & read) parts[kInputThreshold] = scan;
            }
        for (int scan = 0; scan < kScans && scan < int(device.size()); ++scan)
            if (pc[std::size_t(scan)].timers != device[std::size_t(scan)].timers) {
                parts[kTimerOutput] = scan;
                break;
            }
        const auto first = std::min_element(parts.begin(), parts.end());
        const int comparable = *first;
        if (comparable < kScans) {
            ++met[first - parts.begin()];
            if (!FirstDifference(pc, device, kScans).empty()) ++thenDiffering[first - parts.begin()];
        }
        const std::string difference = FirstDifference(pc, device, comparable);
        if (!difference.empty()) {
            ++differing;
            ADD_FAILURE() << what << difference << Listing(doc);
        }
        return true;
    };
    for (int p = 0; p < programs; ++p) {
        ProgramMaker maker(1000u + static_cast<unsigned>(p));
        const ProgramModel original = maker.Make();
        const std::vector<ScanInputs> inputs = maker.Inputs();
        if (p % 4 == 0) {
            // The programs as made pass the gate, but for a pulse coil beside
            // a plain coil ("assigned in multiple ways").
            ProgramModel doc = original;
            const bool passed = compare(doc, inputs, "program " + std::to_string(p) + " as made: ");
            pulseMade += maker.pulseBesidePlain;
            pulseRefused += maker.pulseBesidePlain && !passed;
            EXPECT_EQ(passed, !maker.pulseBesidePlain) << "program " << p << " as made" << Listing(doc);
        }
        const Damaged damaged = Damage(original, maker);
        ProgramModel doc = Reopened(damaged.doc);
        passing += compare(doc, inputs, "program " + std::to_string(p) + " (" + damaged.what + ") ");
    }
    std::printf("damaged programs: %d, passing the gate: %d, running differently: %d\n", programs, passing, differing);
    for (int k = 0; k < kPartings; ++k)
        std::printf("  compared up to %s: %d, of which ran differently from there: %d\n", kPartingNames[k], met[k],
                    thenDiffering[k]);
    std::printf("  programs made with a pulse coil beside a plain coil: %d, refused by the gate: %d\n", pulseMade,
                pulseRefused);
    EXPECT_EQ(differing, 0);
}

// ---- the differences, one program each --------------------------------------

// Q1 scan by scan in both engines ('0' off, '1' on), for inputs I1, I2 and
// the count of V1 given scan by scan ("0110", a count per scan).
struct Traces {
    std::string pc, device;
    bool refused = false;  // the compile-and-verify gate refused the program
};

std::vector<ScanInputs> InputsOf(const std::string& i1, const std::string& i2, const std::vector<int>& v1) {
    std::vector<ScanInputs> inputs(i1.size());
    uint8_t panel = 0;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        ScanInputs& in = inputs[k];
        in.bits[0] = uint8_t((i1[k] == '1') | (k < i2.size() && i2[k] == '1') << 1);
        in.analog[0] = uint16_t(k < v1.size() ? v1[k] : 0);
        if (const auto on = taleron::InputAfterSlider(in.analog[0])) panel = *on ? 0x40 : 0;
        in.panelBits[0] = uint8_t(in.bits[0] | panel);
    }
    return inputs;
}

std::string Q1(const std::vector<ScanResult>& results) {
    std::string trace;
    for (const ScanResult& r : results) trace += char('0' + (r.outputs[0] & 1));
    return trace;
}

// One timer T1, triggered by I1 and maybe reset by I2, with its contact on Q1.
LadderBuilder TimerProgram(int mode, int preset1, int preset2, bool reset) {
    LadderBuilder b;
    b.doc.ModelIndex = kModel;
    b.Rung(1, 'I', 1, taleron::kCoilTrigger, 'T', 1);
    if (reset) b.Rung(2, 'I', 2, taleron::kCoilReset, 'T', 1);
    b.Rung(3, 'T', 1, taleron::kCoilNormal, 'Q', 1);
    auto& blocks = b.doc.Ladder.Blocks;
    const bool two = taleron::TimerModeHasTwoPresets(mode);
    taleron::SetTimerMode(blocks, 0, mode);
    taleron::SetTimerUnits(blocks, 0, taleron::TimeUnit::Seconds, taleron::TimeUnit::Seconds, two);
    taleron::SetTimerPreset(blocks, 0, 1, {{0, 0, 0, uint8_t(preset1)}});
    taleron::SetTimerPreset(blocks, 0, 2, {{0, 0, 0, uint8_t(preset2)}});
    return b;
}

class TwoSimulations : public DamagedProgramRun {
protected:
    // Runs a program on both engines (the PC's through the gate).
    Traces Run(const LadderBuilder& b, const std::vector<ScanInputs>& inputs) {
        Traces t;
        ProgramModel doc = b.doc;
        PartingScans parts;
        t.pc = Q1(RunOnPc(doc, inputs, t.refused, parts));
        t.device = Q1(RunOnDevice(doc, inputs));
        return t;
    }
};

// Every difference the README lists, on a program of its own: Q1 scan by
// scan in Simulate with PC and on the device.
TEST_F(TwoSimulations, WhereTheReadmeSaysTheyDiffer) {
    auto counter = [](int setPoint) {
        LadderBuilder b;
        b.doc.ModelIndex = kModel;
        b.Rung(1, 'I', 1, taleron::kCoilCount, 'C', 1);
        b.Rung(2, 'I', 2, taleron::kCoilReset, 'C', 1);
        b.Rung(3, 'C', 1, taleron::kCoilNormal, 'Q', 1);
        taleron::SetCounterSetPoint(b.doc.Ladder.Blocks, 0, setPoint);
        return b;
    };
    LadderBuilder compare = counter(5);
    compare.Rung(3, 'P', 1, taleron::kCoilNormal, 'Q', 1);
    taleron::SetCompareConstant(compare.doc.Ladder.Blocks, 0, 0, 0);
    taleron::SetCompareOperator(compare.doc.Ladder.Blocks, 0, 4);  // C1 = 0
    LadderBuilder pulse;
    pulse.doc.ModelIndex = kModel;
    pulse.Rung(1, 'I', 1, taleron::kCoilNormal, 'Q', 1);
    pulse.Rung(2, 'I', 2, taleron::kCoilPulse, 'Q', 1);
    LadderBuilder input7;
    input7.doc.ModelIndex = kModel;
    input7.Rung(1, 'I', 7, taleron::kCoilNormal, 'Q', 1);

    struct Case {
        const char* what;
        LadderBuilder program;
        std::string i1, i2;
        std::vector<int> v1;
        std::string pc, device;  // pc empty: the gate refuses the program
    } cases[] = {
        {"a counter with set point 0 in the first scan", counter(0), "000000", "", {}, "011111", "111111"},
        {"a compare block that holds at 0 in the first scan", compare, "000000", "", {}, "011111", "111111"},
        {"a count as the reset drops", counter(1), "0001111", "0110000", {}, "0000111", "0000000"},
        {"a pulse coil beside a plain coil", pulse, "11111111", "00110011", {}, "", "11001100"},
        {"On-delay (A): the output goes off a scan later on the PC", TimerProgram(0, 4, 0, false),
         "000111111111000000", "", {}, "000000001111110000", "000000001111100000"},
        {"Single Shot (C): a trigger back on as the pulse ends", TimerProgram(2, 4, 0, false), "000100001111111100",
         "", {}, "000001111000000000", "000011110111100000"},
        {"Make Interval 1 (H): a trigger back on as the pulse ends", TimerProgram(7, 4, 0, false),
         "000100001111111100", "", {}, "000001111000000000", "000011110111100000"},
        {"Delayed Make Interval (G): the trigger off and on during the pulse", TimerProgram(6, 4, 3, false),
         "00011111100111111100000000", "", {}, "00000001111000000000000000", "00000001111000011110000000"},
        {"Break Interval 1 (J): a trigger of one scan after a pulse", TimerProgram(9, 4, 0, false),
         "000100000000000100000", "", {}, "000001111000000000000", "000001111000000001111"},
        {"Break Interval 2 (K): a trigger of one scan after a pulse", TimerProgram(10, 4, 0, false),
         "000100000000000100000", "", {}, "000001111000000000000", "000001111000000001111"},
        {"Make/Break Interval OFF/ON (L): the trigger off as the on-delay runs out", TimerProgram(11, 4, 0, false),
         "00011110000000001111111100000000000", "", {}, "00000000000000000000011111111000000",
         "00000000111111111111100000000111111"},
        {"Make/Break Interval ON/OFF (M): the trigger back on during the fall pulse", TimerProgram(12, 4, 0, false),
         "0001111111100111111111000000000", "", {}, "0000011100001110111000011110000",
         "0000111100001111110000011110000"},
        {"Cyclic ON/OFF 2 (E): the trigger on during a reset", TimerProgram(4, 4, 4, true), "00000111111111000000",
         "00111111111111111100", {}, "00000001000000000000", "00000000000000000000"},
        {"Make Interval 1 (H): the trigger on during a reset", TimerProgram(7, 4, 0, true), "00000111111111000000",
         "00111111111111111100", {}, "00000001000000000000", "00000000000000000000"},
        {"Make Interval 2 (I): the trigger on during a reset", TimerProgram(8, 4, 0, true), "00000111111111000000",
         "00111111111111111100", {}, "00000001000000000000", "00000000000000000000"},
        {"Make/Break Interval ON/OFF (M): the trigger on during a reset", TimerProgram(12, 4, 0, true),
         "00000111111111000000", "00111111111111111100", {}, "00000001000000000000", "00000000000000000000"},
        {"Break Interval 1 (J): the trigger off during a reset", TimerProgram(9, 4, 0, true), "00000111111111000000",
         "00111111111111111100", {}, "00000000000000010000", "00000000000000000000"},
        {"Break Interval 2 (K): the trigger off during a reset", TimerProgram(10, 4, 0, true), "00000111111111000000",
         "00111111111111111100", {}, "00000000000000010000", "00000000000000000000"},
        {"Cyclic OFF/ON 2 (F): the trigger on as the reset goes off", TimerProgram(5, 3, 6, true),
         "1101100000011100000000000001101111111111", "0000000000000001111111111111110000000000", {},
         "0000000000000000000000000000000000000111", "0000000000000000000000000000000000000000"},
        {"Make/Break Interval OFF/ON (L): a reset while the output is on", TimerProgram(11, 4, 0, true),
         "000111111111111111110000000", "000000000000110000000000000", {}, "000000001111111111111000000",
         "000000001111100000000000000"},
        {"input 7 between 150 and 818 counts", input7, "00000000", "", {300, 900, 400, 200, 100, 900, 600, 300},
         "01000110", "11110111"},
    };
    for (const Case& c : cases) {
        const Traces t = Run(c.program, InputsOf(c.i1, c.i2, c.v1));
        EXPECT_EQ(t.refused, c.pc.empty()) << c.what;
        if (!c.pc.empty()) EXPECT_EQ(t.pc, c.pc) << c.what;
        EXPECT_EQ(t.device, c.device) << c.what;
    }
}

// Every timer mode on random triggers, with and without a reset coil: runs
// in which T1's contact (on Q1) stands the same on both engines, trails the
// device's by one scan in Simulate with PC, or differs otherwise. Modes A, B
// and D, and E, F and I without a reset coil, never differ otherwise.
TEST_F(TwoSimulations, EveryTimerModeOnRandomTriggers) {
    constexpr int kRuns = 150;
    for (const bool reset : {false, true})
        for (int mode = 0; mode < taleron::kTimerModeCount; ++mode) {
            int same = 0, behind = 0, otherwise = 0;
            for (int run = 0; run < kRuns; ++run) {
                std::mt19937 rng{unsigned(run)};
                auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
                const int preset1 = pick(1, 8), preset2 = taleron::TimerModeHasTwoPresets(mode) ? pick(1, 8) : 0;
                std::string i1, i2;
                char trigger = '0', resetOn = '0';
                for (int k = 0; k < kScans; ++k) {
                    if (pick(0, 99) < 20) trigger = trigger == '0' ? '1' : '0';
                    if (reset && pick(0, 99) < 8) resetOn = resetOn == '0' ? '1' : '0';
                    i1 += trigger;
                    i2 += resetOn;
                }
                const Traces t = Run(TimerProgram(mode, preset1, preset2, reset), InputsOf(i1, i2, {}));
                ASSERT_FALSE(t.refused);
                bool trails = true;
                for (std::size_t k = 0; k < t.pc.size(); ++k)
                    trails = trails && (t.pc[k] == t.device[k] || (k > 0 && t.pc[k] == t.device[k - 1]));
                if (t.pc == t.device) ++same;
                else if (trails) ++behind;
                else ++otherwise;
            }
            std::printf("mode %c%s: %d runs the same, %d with the PC a scan behind, %d otherwise\n", 'A' + mode,
                        reset ? " with a reset coil" : "", same, behind, otherwise);
            const bool onlyBehind =
                mode == 0 || mode == 1 || mode == 3 || (!reset && (mode == 4 || mode == 5 || mode == 8));
            if (onlyBehind) EXPECT_EQ(otherwise, 0) << char('A' + mode) << (reset ? " with a reset coil" : "");
        }
}

}  // namespace
