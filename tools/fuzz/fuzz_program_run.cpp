// libFuzzer driver for the compile-and-verify gate: a program file that is
// read, checked as after every edit and let through by the gate must run its
// first scans on the PC (network, blocks, timers and the Device Screen)
// without a run-time failure. The gate is what stands between a damaged or
// hand-edited file and a download to a machine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "compiler/Compiler.h"
#include "compiler/ProgramChecks.h"
#include "document/ProgramFile.h"
#include "sim/DeviceScreenFeed.h"
#include "sim/RunControl.h"
#include "sim/TimerEvaluation.h"
#include "softtext/DeviceScreen.h"

namespace {

using namespace taleron;

constexpr int kScans = 6;  // scans a run makes before it is stopped

// A run-time failure of a run shows its description with the error icon;
// once the gate has let the program through, that is the fault looked for.
class RunMessages final : public MessageService {
public:
    MsgResult Show(const std::string& text, MsgButtons, MsgIcon icon, const std::string&, int) override {
        ++shown;
        if (gatePassed && icon == MsgIcon::Critical) Fail(text);
        return MsgResult::OK;
    }
    [[noreturn]] static void Fail(const std::string& why) {
        std::fprintf(stderr, "a program that passed the gate failed in its run: %s\n", why.c_str());
        std::abort();
    }
    bool gatePassed = false;
    int shown = 0;
};

class FixedClock final : public ScreenClock {
public:
    LocalTime Now() const override { return {2025, 3, 5, 10, 30, 3}; }
    std::string UpperWeekdayName(int) const override { return "WEDNESDAY"; }
};

class NoListener final : public PositionListener {
public:
    void PositionChanged() override {}
};

// The Device Screen of one scan, from the values of the scan.
bool DeviceScreenStep(const ProgramModel& doc, const CompiledNetwork& net, const SimulationState& sim,
                      SoftTextDisplayState& display, DeviceScreenCells& screen) {
    DeviceScreenFeed feed;
    const SoftTextScanInputs in = feed.Take(sim, net, '.');
    static const FixedClock clock;
    NoListener listener;
    return EvaluateSoftTextDisplay(true, doc, in, clock, display, screen, listener);
}

// Values a cell or block byte is worth trying: element codes, coil kinds, link
// codes, element numbers around every family's ends, and extremes.
constexpr int kInteresting[] = {
    128,  133,  148, 149, 83,  82,  84,  67,  68,  65,  91,  73,  99,  74,  100, 75,  101, 76,  102, 77,
    103,  80,   106, 81,  107, 85,  111, 86,  112, 87,  113, 88,  114, 90,  116, 93,  110, 146, 156, 129,
    131,  134,  135, 137, 139, 140, 141, 142, 143, 144, 149, 255, 209, 210, 213, 214, 217, 218, 221, 222,
    225,  226,  273, 274, 0,   1,   7,   8,   9,   10,  24,  40,  49,  64,  65,  112, 96,  32,  -1,  -32768,
    32767};

// Programs this process has seen pass the gate (a few dozen at most).
std::vector<std::string>& PassingPrograms() {
    static std::vector<std::string> programs;
    return programs;
}

void RememberPassingProgram(const std::string& bytes, unsigned pick) {
    auto& programs = PassingPrograms();
    if (programs.size() < 48) programs.push_back(bytes);
    else programs[pick % programs.size()] = bytes;
}

// Replaces one number item of the file by another value; the layout stays,
// so every other field keeps its place. Returns the new size, 0 when the
// file holds no number item or the result would not fit.
std::size_t ReplaceNumberItem(uint8_t* data, std::size_t size, std::size_t maxSize, std::minstd_rand& rng) {
    auto numeric = [&](std::size_t i) { return data[i] == '-' || (data[i] >= '0' && data[i] <= '9'); };
    // The number items (start, end), and apart those that are not an empty
    // cell: the lines and blocks in use.
    std::vector<std::pair<std::size_t, std::size_t>> items, used;
    for (std::size_t i = 0; i < size;) {
        if (!numeric(i) || (i > 0 && data[i - 1] != ' ')) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < size && numeric(end)) ++end;
        if (end == size || data[end] == ' ') {
            items.emplace_back(i, end);
            if (end - i != 3 || std::memcmp(data + i, "128", 3) != 0) used.emplace_back(i, end);
        }
        i = end;
    }
    if (items.empty()) return 0;
    const auto& pool = !used.empty() && rng() % 2 ? used : items;
    const auto [from, to] = pool[rng() % pool.size()];
    int value;
    switch (rng() % 3) {
    case 0: value = kInteresting[rng() % std::size(kInteresting)]; break;
    case 1: value = static_cast<int>(rng() % 256); break;
    default: value = std::atoi(std::string(data + from, data + to).c_str()) + static_cast<int>(rng() % 3) - 1; break;
    }
    const std::string text = std::to_string(value);
    const std::size_t newSize = size - (to - from) + text.size();
    if (newSize > maxSize) return 0;
    std::memmove(data + from + text.size(), data + to, size - to);
    std::memcpy(data + from, text.data(), text.size());
    return newSize;
}

}  // namespace

// Most mutations of a file's text shift every number after them, so the grid
// rarely still passes the gate, and the corpus fills with blocked programs
// (they reach more of the checks). Half of the time this mutator therefore
// starts again from a program it has seen pass the gate and changes one of
// its numbers in place; otherwise it changes a number of the given input, or
// lets libFuzzer's own mutations run.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand rng(seed);
    const auto& passing = PassingPrograms();
    if (!passing.empty() && rng() % 2 == 0) {
        const std::string& base = passing[rng() % passing.size()];
        if (base.size() <= maxSize) {
            std::memcpy(data, base.data(), base.size());
            if (const std::size_t n = ReplaceNumberItem(data, base.size(), maxSize, rng)) return n;
            return base.size();
        }
    }
    if (rng() % 3 != 0) {
        if (const std::size_t n = ReplaceNumberItem(data, size, maxSize, rng)) return n;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The compile writes its listing into the data folder: keep it out of the user's.
    static char folder[] = "/tmp/taleron-fuzz-XXXXXX";
    if (::mkdtemp(folder)) ::setenv("TALERON_DATA_DIR", folder, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RunMessages messages;
    SetMessageService(&messages);
    messages.gatePassed = false;

    // As Open reads a file, and as every change ends: the program checks.
    static ProgramModel doc;
    doc = ProgramModel();
    ClearProgram(doc);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!ParseProgramFile(doc, bytes, CodePage::Windows1252, false).ok) return 0;
    ConvertOldElementNumbers(doc);
    ProgramErrorList list;
    RunProgramChecks(doc, list);

    // Simulate with PC, through the gate, for a few scans.
    static CompiledNetwork net;
    static SimulationState sim;
    sim = SimulationState();
    SoftTextDisplayState display;
    DeviceScreenCells screen;
    int scans = 0;
    SimulationServices s;
    s.CompileAndVerify = [&] {
        const bool blocked = CompileAndVerify(doc.Ladder.LadderCells, net, list);
        messages.gatePassed = !blocked;
        return blocked;
    };
    s.MarkUsedBlocks = [&] { MarkUsedBlocks(doc.Ladder); };
    s.CompileProgram = [&] { return CompileProgram(doc.Ladder.LadderCells, net); };
    s.ProcessEvents = [&] {
        if (++scans >= kScans) sim.RunMode = false;
    };
    s.Io.InputChecked = [&](int input) { return (input + scans) % 3 != 0; };
    s.Io.AnalogValue = [&](int input) { return (97 * scans + 131 * input) % 1024; };
    s.Io.Now = [&](int& minute, int& weekday) {
        minute = (7 * 60 + 250 * scans) % 1440;
        weekday = 1 + scans % 7;
    };
    s.Io.Seconds = [&] { return 0.7 * scans; };
    s.Io.EvaluateSoftTextDisplay = [&] {
        const int before = messages.shown;
        if (DeviceScreenStep(doc, net, sim, display, screen)) return true;
        // A missing extension module ends the run after its message; an end
        // without one is a failure while drawing.
        if (messages.shown == before) RunMessages::Fail("the Device Screen could not draw the scan");
        return false;
    };
    RunPcSimulation(doc, net, sim, s);
    if (messages.gatePassed) RememberPassingProgram(bytes, static_cast<unsigned>(size));
    if (std::getenv("TALERON_FUZZ_VERBOSE")) {
        // For building seeds: what the checks said and how far the run went.
        for (const auto& row : list.Rows)
            std::fprintf(stderr, "%s %s %s\n", row.LineText.c_str(), row.LocationText.c_str(), row.Text.c_str());
        std::fprintf(stderr, "gate %s, %d scans\n", messages.gatePassed ? "passed" : "blocked", scans);
    }
    return 0;
}
