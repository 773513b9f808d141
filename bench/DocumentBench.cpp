// Writing and reading a full program file, as every recorded edit (undo
// snapshot) and every undo or redo does.
#include <benchmark/benchmark.h>

#include "base/AppPaths.h"
#include "base/CodePage.h"
#include "document/ProgramFile.h"

namespace taleron {
namespace {

// Distinct from bench::FullProgram, because this one also fills every comment family, the line
// comments and the footer texts, so the file carries text in every section.
ProgramModel FullProgram() {
    ProgramModel doc;
    for (int line = 0; line < kLadderLines; ++line) {
        for (int slot = 0; slot < 3; ++slot) {
            doc.Cell(line, slot * 3) = 'I' + (slot % 2) * 26;
            doc.Cell(line, slot * 3 + 1) = 210 + (line + slot) % 8;
            doc.Cell(line, slot * 3 + 2) = 133;
        }
        doc.Cell(line, 9) = kCoilNormal;
        doc.Cell(line, 10) = 'M';
        doc.Cell(line, 11) = 210 + line % 64;
        // The "\r\n" gives each line comment a second row, so the write and the parse both handle
        // multi-row text.
        doc.LineComments[line] = "Line comment number " + std::to_string(line + 1) + "\r\nsecond row";
    }
    for (const auto& f : Families()) {
        int i = 0;
        // i starts again at 1 for each family.
        for (auto& c : doc.Comments.Of(f.family)) c = "Comment of element " + std::to_string(++i);
    }
    for (auto& f : doc.FooterInfo) f = "Footer text";
    return doc;
}

void BM_ProgramFileRoundTrip(benchmark::State& state) {
    ProgramModel doc = FullProgram();
    // The same file is overwritten on every iteration, so the run leaves one file in the data
    // folder.
    std::string path = JoinPath(DataFolder(), "bench.q53");
    ProgramModel back;
    for (auto _ : state) {
        SaveProgramFile(doc, path, WriteMode::Scratch);
        LoadProgramFile(back, path);
        benchmark::DoNotOptimize(back.Ladder.LadderCells[0]);
    }
}
BENCHMARK(BM_ProgramFileRoundTrip)->Unit(benchmark::kMicrosecond);

// The same without the disk: building the file text and parsing it.
void BM_ProgramFileTextRoundTrip(benchmark::State& state) {
    ProgramModel doc = FullProgram();
    ProgramModel back;
    for (auto _ : state) {
        std::string text = ProgramFileText(doc, CodePage::Windows1252);
        ParseProgramFile(back, text, CodePage::Windows1252, false);
        benchmark::DoNotOptimize(back.Ladder.LadderCells[0]);
    }
}
BENCHMARK(BM_ProgramFileTextRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taleron

// Supplies main for the benchmark program.
BENCHMARK_MAIN();
