// What a running simulation costs per pass: one PC scan of a full 250-line
// program, and one step of the device firmware in Simvane with its display
// drawn onto a surface, stopped on the main menu and running that program.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "BenchPrograms.h"
#include "compiler/Compiler.h"
#include "compiler/ElementNumbering.h"
#include "comm/DeviceRecord.h"
#include "sim/RunControl.h"
#include "sim/ScanCycle.h"
#include "simvane.h"

namespace taleron {
namespace {

void BM_PcScanFullProgram(benchmark::State& state) {
    auto doc = std::make_unique<ProgramModel>();
    doc->Ladder = bench::FullProgram();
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
    for (auto _ : state) {
        ++pass;
        benchmark::DoNotOptimize(RunScanCycle(0, *doc, net, sim, io));
    }
}
BENCHMARK(BM_PcScanFullProgram)->Unit(benchmark::kMicrosecond);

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
