// What a user waits for after every edit and before every simulation: the
// program check (used marks and every rule) and the compile of a full
// 250-line program.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPrograms.h"
#include "compiler/Compiler.h"
#include "compiler/ElementNumbering.h"
#include "compiler/ProgramChecks.h"

namespace taleron {
namespace {

using bench::FullProgram;

void BM_ChecksAndCompileFullProgram(benchmark::State& state) {
    auto doc = std::make_unique<ProgramModel>();
    doc->Ladder = FullProgram();
    CompiledNetwork net;
    ProgramErrorList errors;
    if (!CompileProgram(doc->Ladder.LadderCells, net)) {
        state.SkipWithError("the benchmark program does not compile");
        return;
    }
    for (auto _ : state) {
        RunProgramChecks(*doc, errors);
        benchmark::DoNotOptimize(CompileProgram(doc->Ladder.LadderCells, net));
        benchmark::DoNotOptimize(net.Or3Count);
    }
}
BENCHMARK(BM_ChecksAndCompileFullProgram)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taleron
