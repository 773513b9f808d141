// Repainting the editor's ten visible lines, as every scroll and every edit
// does, and one cell, as the simulation's live display does every scan. The
// window runs on the offscreen platform; the refresh lets the pending paint
// events of the previous round run first, so their cost is counted too.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "BenchApplication.h"

#include "document/ProgramModel.h"
#include "editor/EditorState.h"
#include "editor/ui/Form1.h"

namespace taleron {
namespace {

// Every line in use: three labelled contacts with links and a coil with a comment.
void FillFullProgram(ProgramModel& doc) {
    for (int line = 0; line < kLadderLines; ++line) {
        for (int slot = 0; slot < 3; ++slot) {
            doc.Cell(line, slot * 3) = static_cast<int16_t>('I' + (slot % 2) * 26);
            doc.Cell(line, slot * 3 + 1) = static_cast<int16_t>(210 + (line + slot) % 8);
            doc.Cell(line, slot * 3 + 2) = static_cast<int16_t>(128 | 1 | 4 | (line % 2 ? 2 : 8));
        }
        doc.Cell(line, 9) = kCoilNormal;
        doc.Cell(line, 10) = 'M';
        doc.Cell(line, 11) = static_cast<int16_t>(210 + line % 64);
        doc.LineComments[static_cast<std::size_t>(line)] = "Line " + std::to_string(line + 1);
    }
    for (auto& c : doc.Comments.AuxRelayComments) c = "Relay comment";
    for (auto& c : doc.Comments.BaseInputComments) c = "Input comment";
}

std::unique_ptr<Form1> LoadedEditor(SymbolStyle style) {
    bench::App();
    auto form = std::make_unique<Form1>();
    form->resize(1000, 540);
    form->show();
    form->Form_Load();
    FillFullProgram(Program());
    Editor().ViewMode = style;
    Editor().CellScale = 1.0;
    form->RefreshLadderView(0);
    QApplication::processEvents();
    return form;
}

void BM_RefreshLadderView(benchmark::State& state) {
    auto form = LoadedEditor(static_cast<SymbolStyle>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        // Alternate between two views so every label, caption and comment changes.
        value = value == 0 ? 10 : 0;
        Editor().FirstVisibleLine = static_cast<int16_t>(value);
        form->RefreshLadderView(0);
    }
    QApplication::processEvents();
}
BENCHMARK(BM_RefreshLadderView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PaintContactCell(benchmark::State& state) {
    auto form = LoadedEditor(SymbolStyle::Plc);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        form->PaintContactCell(7, on ? 0x00FF00u : 0xFFFFFFu, 1.0f);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PaintContactCell)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taleron
