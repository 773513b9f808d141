// What a running simulation costs per pass: one PC scan of a full 250-line
// program, and one step of the device firmware in Simvane with its display
// drawn onto a surface.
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
    uint8_t inputs = 0;
    for (auto _ : state) {
        UpdateInputs_Base(++inputs);
        SimvaneTimerTick();
        benchmark::DoNotOptimize(RunInfiniteLoopFunction(&surface));
    }
    EndDLLTimer();
}
BENCHMARK(BM_EmulatorStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taleron
