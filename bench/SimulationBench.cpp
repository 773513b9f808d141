// What a running simulation costs per pass: one PC scan of a full 250-line
// program as a run executes it (timers against the time base, and the Device
// Screen drawn at the end of the scan), and one step of the device firmware in
// Simvane with its display drawn onto a surface, stopped on the main menu and
// running that program.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "BenchPrograms.h"
#include "base/AppPaths.h"
#include "compiler/Compiler.h"
#include "compiler/ElementNumbering.h"
#include "comm/DeviceRecord.h"
#include "sim/DeviceScreenFeed.h"
#include "sim/RunControl.h"
#include "sim/ScanCycle.h"
#include "sim/ui/RunPacing.h"
#include "sim/ui/frmDevSimulation.h"
#include "simvane.h"

namespace taleron {
namespace {

// The Device Screen's clock and message position, as the window gives them.
struct ScreenClockAt : ScreenClock {
    LocalTime Now() const override { return {2026, 3, 4, 10, 0, 3}; }
    std::string UpperWeekdayName(int) const override { return "WEDNESDAY"; }
};
struct NoListener : PositionListener {
    void PositionChanged() override {}
};

void BM_PcScanFullProgram(benchmark::State& state) {
    auto doc = std::make_unique<ProgramModel>();
    doc->Ladder = bench::FullProgram();
    // Every timer mode in use, with presets of a few tenths of a second, so
    // that the timers start, run and complete during the measurement.
    for (int t = 0; t < kTimerBlocks; ++t) {
        auto& p = doc->Ladder.Blocks.TimerParams[static_cast<std::size_t>(t)];
        p[1] = 0;
        p[2] = static_cast<uint8_t>(t % 13);
        p[6] = static_cast<uint8_t>(1 + t % 5);
        p[10] = 3;
    }
    MarkUsedBlocks(doc->Ladder);
    CompiledNetwork net;
    if (!CompileProgram(doc->Ladder.LadderCells, net)) {
        state.SkipWithError("the program did not compile");
        return;
    }
    SimulationState sim;
    ResetSimulationState(*doc, net, sim);
    LoadTimerPresets(*doc, sim);
    LoadCounterPresets(*doc, sim);
    int pass = 0;
    ScanIo io;
    io.InputChecked = [&](int i) { return ((pass >> (i % 8)) & 1) != 0; };
    io.AnalogValue = [&](int i) { return (pass * 7 + i * 100) % 1024; };
    io.Now = [](int& minute, int& weekday) {
        minute = 600;
        weekday = 3;
    };
    // One scan every 10 ms of the time base.
    io.Seconds = [&] { return 1000.0 + pass * 0.01; };
    DeviceScreenFeed feed;
    ScreenClockAt clock;
    SoftTextDisplayState display;
    DeviceScreenCells screen;
    NoListener listener;
    io.EvaluateSoftTextDisplay = [&] {
        return EvaluateSoftTextDisplay(true, *doc, feed.Take(sim, net, '.'), clock, display, screen, listener);
    };
    for (auto _ : state) {
        ++pass;
        benchmark::DoNotOptimize(RunScanCycle(0, *doc, net, sim, io));
    }
}
BENCHMARK(BM_PcScanFullProgram)->Unit(benchmark::kMicrosecond);

// What share of one core a running PC simulation takes: a whole run of the
// full program through the run control, its passes separated by the message
// processing the application uses. The counter core_share is the process's
// CPU time over the wall time of the run.
void BM_PcRunCoreShare(benchmark::State& state) {
    bench::App();
    auto doc = std::make_unique<ProgramModel>();
    doc->Ladder = bench::FullProgram();
    CompiledNetwork net;
    SimulationState sim;
    constexpr int kPasses = 100;
    int passes = 0;
    SimulationServices s;
    s.MarkUsedBlocks = [&] { MarkUsedBlocks(doc->Ladder); };
    s.CompileProgram = [&] { return CompileProgram(doc->Ladder.LadderCells, net); };
    s.ProcessEvents = [&] {
        ProcessRunEvents();
        if (++passes == kPasses) sim.RunMode = false;
    };
    s.Io.Seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        passes = 0;
        const double cpu0 = cpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        RunPcSimulation(*doc, net, sim, s);
        cpu += cpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    }
    state.counters["core_share"] = wall > 0 ? cpu / wall : 0;
    state.counters["passes_per_s"] = wall > 0 ? kPasses * double(state.iterations()) / wall : 0;
}
BENCHMARK(BM_PcRunCoreShare)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the application's event loop for the given time.
void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The data folder of the whole run, a temporary folder removed at exit: set
// once, before the first window asks for it, since the program's private
// folder is made in it once and is kept for the life of the process.
void UseRunDataFolder() {
    struct RunDataFolder {
        std::string path;
        RunDataFolder() {
            std::string tmpl = (std::filesystem::temp_directory_path() / "taleron_bench-XXXXXX").string();
            if (::mkdtemp(tmpl.data())) path = tmpl;
            setenv("TALERON_DATA_DIR", path.c_str(), 1);
            ResetAppPathsForTesting();
        }
        ~RunDataFolder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static RunDataFolder folder;
}

// What share of one core the open Device Simulator window takes, its timers
// running in the event loop as in the application: argument 0 the display
// model on its main menu, 1 the display model running the full program
// (RUN > CONTINUE, the input/output screen), 2 the LED model running it. The
// window stands on the offscreen platform at 1600 x 1000, where it shows the
// device larger than its design. core_share is the process's CPU time over the
// wall time, as in BM_PcRunCoreShare.
void BM_DeviceSimulatorCoreShare(benchmark::State& state) {
    bench::App();
    UseRunDataFolder();
    const int mode = static_cast<int>(state.range(0));
    ProgramModel& doc = Program();
    NewProgram(doc);
    doc.Ladder = bench::FullProgram();
    doc.ModelIndex = mode == 2 ? 2 : 0;
    std::string error;
    const SimvaneApi* api = LoadSimvane(SimvaneLibraryPath(), error);
    if (!api) {
        state.SkipWithError(error.c_str());
        return;
    }
    DevSimHost host;
    auto* w = new frmDevSimulation(*api, host);
    w->resize(1600, 1000);
    if (!w->Form_Load()) {
        state.SkipWithError("the window did not load");
        return;
    }
    w->show();
    RunEventLoop(300);  // the warm-up hands over to the loop
    auto key = [&](int qtKey) {
        w->DeviceKey(qtKey, true);
        RunEventLoop(120);
        w->DeviceKey(qtKey, false);
        RunEventLoop(120);
    };
    if (mode == 1) {
        for (int k : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) key(k);
        uint16_t cells[48];
        SimvaneGetScreen(cells, nullptr);
        if (cells[0] != 'I' || cells[24] != 'Q') state.SkipWithError("the program did not start");
    } else if (mode == 2) {
        key(Qt::Key_Return);
        if (!w->blnDeviceRunning) state.SkipWithError("the program did not start");
    }
    RunEventLoop(500);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        RunEventLoop(2000);
        cpu += ProcessCpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    }
    w->close();
    QCoreApplication::processEvents();
    state.counters["core_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_DeviceSimulatorCoreShare)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A device key pressed and released, one loop step each.
void PressDeviceKey(uint8_t key, SimvaneSurface& surface) {
    SetNewKeyCode(key);
    RunInfiniteLoopFunction(&surface);
    ResetNewKeyCode(key);
    RunInfiniteLoopFunction(&surface);
}

// Argument 0: the stopped device on its main menu. Argument 1: the program
// running (RUN > CONTINUE) with the input/output screen redrawn every step.
void BM_EmulatorStep(benchmark::State& state) {
    QTemporaryDir dir;
    auto doc = std::make_unique<ProgramModel>();
    doc->Ladder = bench::FullProgram();
    const std::string image = dir.filePath("LAD.LAD").toStdString();
    std::string error;
    if (!WriteDeviceImageFile(image, *doc, error)) {
        state.SkipWithError("the image file could not be written");
        return;
    }
    InitialiseDLL(image.c_str(), 0);
    StartDLLTimer();
    std::vector<uint32_t> pixels(243 * 308);
    SimvaneSurface surface{pixels.data(), 243, 308, 243 * 4};
    if (state.range(0) == 1) {
        constexpr uint8_t kOk = 6, kDown = 7;
        PressDeviceKey(kDown, surface);
        PressDeviceKey(kOk, surface);
        PressDeviceKey(kOk, surface);
        RunInfiniteLoopFunction(&surface);
        uint16_t cells[48];
        SimvaneGetScreen(cells, nullptr);
        if (cells[0] != 'I' || cells[24] != 'Q') {
            state.SkipWithError("the program did not start");
            EndDLLTimer();
            return;
        }
    }
    uint8_t inputs = 0;
    for (auto _ : state) {
        UpdateInputs_Base(++inputs);
        SimvaneTimerTick();
        benchmark::DoNotOptimize(RunInfiniteLoopFunction(&surface));
    }
    EndDLLTimer();
}
BENCHMARK(BM_EmulatorStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taleron
