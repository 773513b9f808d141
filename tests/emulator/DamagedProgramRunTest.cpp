// Programs the editor could have made, damaged at random the way a file
// damaged on a stick or edited by hand is, then read as Open reads them and
// judged by the program checks and the compile-and-verify gate. Whatever the
// gate lets through must run the same on the PC scan as on the device: the
// firmware library, driven through its exported functions on the image file
// written from the device record, with the same inputs scan by scan.
//
// The programs hold contacts, outputs, relays, counters, compare blocks and
// analog comparators: timers and time switches run on their own time bases in
// the two engines. TALERON_DAMAGED_PROGRAMS sets how many programs are tried
// (a thousand by default).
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

// What one scan leaves: the output bytes of the four units and the 64 relays.
struct ScanResult {
    std::array<uint8_t, 4> outputs{};
    uint64_t relays = 0;
    bool operator==(const ScanResult&) const = default;
};

// The inputs of one scan: I, J, K, L bytes and the counts of V1..V8.
struct ScanInputs {
    std::array<uint8_t, 4> bits{};
    std::array<uint16_t, 8> analog{};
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

    ProgramModel Make() {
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
            taleron::SetCounterSetPoint(blocks, n - 1, Pick(1, 6));
            taleron::SetCounterRetentive(blocks, n - 1, Chance(30));
            taleron::SetBlockLocked(blocks, taleron::BlockKind::Counter, n - 1, Chance(20));
        }
        // Compare blocks over those counters, false while the counters stand at 0.
        for (int k = counters.empty() ? 0 : Pick(0, 2); k > 0; --k) {
            const int n = Pick(1, 16);
            const int first = counters[static_cast<std::size_t>(Pick(0, int(counters.size()) - 1))] - 1;
            const int second = counters[static_cast<std::size_t>(Pick(0, int(counters.size()) - 1))] - 1;
            do {
                if (second == first || Chance(50)) taleron::SetCompareConstant(blocks, n - 1, first, Pick(0, 6));
                else taleron::SetCompareCounters(blocks, n - 1, first, second);
                taleron::SetCompareOperator(blocks, n - 1, Pick(0, 5));
            } while (HoldsAtZero(blocks, n - 1));
            readable.push_back({'P', n});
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
        for (auto& a : now.analog) a = static_cast<uint16_t>(Pick(0, 1023));
        for (ScanInputs& s : scans) {
            for (auto& bits : now.bits)
                for (int i = 0; i < 8; ++i)
                    if (Chance(25)) bits = static_cast<uint8_t>(bits ^ (1u << i));
            for (auto& a : now.analog)
                if (Chance(20))
                    a = static_cast<uint16_t>(Chance(20) ? Pick(0, 1023) : std::clamp(a + Pick(-2, 2), 0, 1023));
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
        if (maker.Chance(55)) {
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

// The two engines differ on the first scan of a run: the device works out its
// counters and compare blocks before it solves the ladder, the PC after it,
// so in the first scan a C or P contact reads on on the device and off on the
// PC when a counter's set point is 0 or a compare block holds for counters at
// 0. A program that does so is not compared.
bool StartsDifferently(const ProgramModel& doc) {
    const taleron::BlockParams& b = doc.Ladder.Blocks;
    for (int c = 0; c < taleron::kCounterBlocks; ++c)
        if (taleron::IsBlockUsed(b, taleron::BlockKind::Counter, c) && taleron::CounterSetPoint(b, c) == 0) return true;
    for (int p = 0; p < taleron::kCompareBlocks; ++p)
        if (taleron::IsBlockUsed(b, taleron::BlockKind::Compare, p) && HoldsAtZero(b, p)) return true;
    return false;
}

// Whether a counter's count rung rises in this scan, the first after a scan
// with its reset rung on. The PC counts that rise; the device counts only a
// rise it has seen prepared by a scan with the count rung off and the reset
// off (it forgets the count input's edge during a reset), so from here on
// the two engines differ.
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

// The PC simulation's run, through the compile-and-verify gate: the scans'
// results, none when the gate refuses the program. comparable: the scans
// before the two engines are known to part.
std::vector<ScanResult> RunOnPc(ProgramModel& doc, const std::vector<ScanInputs>& inputs, bool& blocked,
                                int& comparable) {
    taleron::testing::FakeMessages messages;
    taleron::ProgramErrorList list;
    taleron::RunProgramChecks(doc, list);
    taleron::CompiledNetwork net;
    taleron::SimulationState sim;
    std::vector<ScanResult> results;
    int scan = 0;
    blocked = true;
    comparable = kScans;
    taleron::SimulationServices s;
    s.CompileAndVerify = [&] {
        blocked = taleron::CompileAndVerify(doc.Ladder.LadderCells, net, list);
        return blocked;
    };
    s.MarkUsedBlocks = [&] { taleron::MarkUsedBlocks(doc.Ladder); };
    s.CompileProgram = [&] { return taleron::CompileProgram(doc.Ladder.LadderCells, net); };
    s.Io.InputChecked = [&](int input) {
        return (inputs[std::size_t(scan)].bits[std::size_t(input / 8)] >> (input % 8)) & 1;
    };
    s.Io.AnalogValue = [&](int input) { return int(inputs[std::size_t(scan)].analog[std::size_t(input)]); };
    s.Io.Now = [](int& minute, int& weekday) {
        minute = 10 * 60 + 30;
        weekday = 3;
    };
    s.Io.Seconds = [&] { return 0.05 * scan; };
    s.RefreshLadderStates = [&] {
        ScanResult r;
        for (int unit = 0; unit < 4; ++unit)
            for (int i = 0; i < 4; ++i)
                if (sim.OperandState[std::size_t(176 + 8 * unit + i)] == 1)
                    r.outputs[std::size_t(unit)] |= uint8_t(1u << i);
        for (int i = 0; i < 64; ++i)
            if (sim.OperandState[std::size_t(312 + i)] == 1) r.relays |= uint64_t(1) << i;
        results.push_back(r);
        if (comparable == kScans && CountRisesAsResetDrops(net, sim)) comparable = scan + 1;
        if (++scan == kScans) sim.RunMode = false;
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
        taleron::CheckHooks().MarkUsedBlocks = [](ProgramModel& d) { taleron::MarkUsedBlocks(d.Ladder); };
        clock.now = {2025, 3, 5, 10, 30, 0, 3};  // the PC side's clock
    }
    void TearDown() override {
        PublicDevice::TearDown();
        taleron::CheckHooks() = taleron::ProgramCheckHooks();
    }

    // The device: the firmware library on the image file written from the
    // program's device record, started with its run key, one step a scan.
    std::vector<ScanResult> RunOnDevice(const ProgramModel& doc, const std::vector<ScanInputs>& inputs) {
        std::remove(retain.c_str());
        std::string error;
        EXPECT_TRUE(taleron::WriteDeviceImageFile(image, doc, error)) << error;
        SimvaneSetTimeSources(&Clock::Tick, &Clock::Local, &clock);
        InitialiseDLL(image.c_str(), static_cast<uint16_t>(doc.ModelIndex));
        StartDLLTimer();
        // The clock is read once a second: let it be read before the run.
        Step(25);
        ResetNewKeyCode(9);  // the start key, released after a short press: run
        // The firmware turns a relay at the start of the scan after its rung
        // (the PC at the end of the rung's own scan): the relays of a scan are
        // read after the next one, as that scan's contacts see them.
        std::vector<ScanResult> results;
        for (std::size_t k = 0; k <= inputs.size(); ++k) {
            const ScanInputs& in = inputs[std::min(k, inputs.size() - 1)];
            UpdateVoltage_Base(in.analog[0], in.analog[1]);
            UpdateVoltage_ExtA(in.analog[2], in.analog[3]);
            UpdateVoltage_ExtB(in.analog[4], in.analog[5]);
            UpdateVoltage_ExtC(in.analog[6], in.analog[7]);
            UpdateInputs_Base(in.bits[0]);
            UpdateInputs_ExtA(in.bits[1]);
            UpdateInputs_ExtB(in.bits[2]);
            UpdateInputs_ExtC(in.bits[3]);
            Step();
            if (k > 0) results.back().relays = Relays();
            if (k == inputs.size()) break;
            ScanResult r;
            r.outputs = {UpdateOutputs_Base(), UpdateOutputs_ExtA(), UpdateOutputs_ExtB(), UpdateOutputs_ExtC()};
            results.push_back(r);
        }
        EndDLLTimer();
        return results;
    }

    // The interface shows the outputs only; the relays are read from the
    // firmware's element table (bit 7 of a state byte: on).
    static uint64_t Relays() {
        simvane::Device& d = simvane::TheDevice();
        const int base = simvane::FamilyBase(d, simvane::FamilyM);
        uint64_t relays = 0;
        for (int i = 0; i < 64; ++i)
            if (simvane::StateByte(d, base + i) & 0x80) relays |= uint64_t(1) << i;
        return relays;
    }
};

TEST_F(DamagedProgramRun, EveryProgramThatPassesTheGateRunsTheSameOnThePcAndOnTheDevice) {
    const char* count = std::getenv("TALERON_DAMAGED_PROGRAMS");
    const int programs = count ? std::atoi(count) : 1000;
    int passing = 0, startingDifferently = 0, cutShort = 0, differing = 0;
    for (int p = 0; p < programs; ++p) {
        ProgramMaker maker(1000u + static_cast<unsigned>(p));
        const ProgramModel original = maker.Make();
        const std::vector<ScanInputs> inputs = maker.Inputs();
        if (p % 4 == 0) {
            // The programs as made pass the gate and agree.
            ProgramModel doc = original;
            bool blocked = false;
            int comparable = 0;
            const auto pc = RunOnPc(doc, inputs, blocked, comparable);
            ASSERT_FALSE(blocked) << "program " << p << " as made" << Listing(doc);
            ASSERT_FALSE(StartsDifferently(doc)) << "program " << p << " as made" << Listing(doc);
            ASSERT_EQ(FirstDifference(pc, RunOnDevice(doc, inputs), comparable), "")
                << "program " << p << " as made" << Listing(doc);
        }
        const Damaged damaged = Damage(original, maker);
        ProgramModel doc = Reopened(damaged.doc);
        bool blocked = false;
        int comparable = 0;
        const auto pc = RunOnPc(doc, inputs, blocked, comparable);
        if (blocked) continue;
        ++passing;
        if (StartsDifferently(doc)) {
            ++startingDifferently;
            continue;
        }
        if (comparable < kScans) ++cutShort;
        const std::string difference = FirstDifference(pc, RunOnDevice(doc, inputs), comparable);
        if (difference.empty()) continue;
        ++differing;
        ADD_FAILURE() << "program " << p << " (" << damaged.what << ") " << difference << Listing(doc);
    }
    std::printf("damaged programs: %d, passing the gate: %d, not compared as their first scan differs: %d, "
                "compared up to a count after a reset: %d, running differently: %d\n",
                programs, passing, startingDifferently, cutShort, differing);
    EXPECT_EQ(differing, 0);
}

}  // namespace
