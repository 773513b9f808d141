// The program check after an edit, over a full 250-line program that uses
// every kind of element and block.
#include <benchmark/benchmark.h>

#include "compiler/ProgramChecks.h"

namespace taleron {
namespace {

// Every line carries three linked contacts, and all timer, clock, analog and compare blocks and
// every soft-text message are filled in, so each check has material to work on.
ProgramModel FullCheckedProgram() {
    ProgramModel doc;
    doc.Ladder.LadderCells.fill(kEmptyCell);
    doc.ModelIndex = 1;
    doc.ExtModulePresent = {1, 1, 1};
    const int16_t contacts[] = {'I', 'J', 'K', 'L', 'M', 'T', 'C', 'P', 'A', kTimeSwitchOpenCode, 'X', 'Q', 'U', 'Z'};
    const int counts[] = {8, 8, 8, 8, 64, 16, 16, 16, 12, 16, 16, 4, 4, 4};
    for (int line = 0; line < kLadderLines; ++line) {
        for (int slot = 0; slot < 3; ++slot) {
            const int k = (line * 3 + slot) % 14;
            // Where line + slot is odd, codes below 128 are shifted by 26; codes of 128 or more
            // stay as they are.
            doc.Cell(line, slot * 3) = int16_t(contacts[k] + ((line + slot) % 2 && contacts[k] < 128 ? 26 : 0));
            // The number stays within counts[k] values from kFirstElementNumber.
            doc.Cell(line, slot * 3 + 1) = int16_t(kFirstElementNumber + (line + slot) % counts[k]);
            doc.Cell(line, slot * 3 + 2) = 128 + kLinkLeft + kLinkRight;
        }
        int16_t kind = kCoilNormal, code = 'M', number = 0;
        if (line < 64) number = int16_t(line);
        else if (line < 80) kind = kCoilTrigger, code = 'T', number = int16_t(line - 64);
        else if (line < 96) kind = kCoilCount, code = 'C', number = int16_t(line - 80);
        else if (line < 112) kind = kCoilNormal, code = 'X', number = int16_t(line - 96);
        else if (line < 128) kind = kCoilReset, code = 'T', number = int16_t(line - 112);
        else if (line < 144) kind = kCoilReset, code = 'C', number = int16_t(line - 128);
        else if (line < 160) kind = kCoilNormal, code = int16_t("QUVW"[(line - 144) / 4]), number = int16_t(line % 4);
        else if (line < 176) kind = kCoilDirection, code = 'C', number = int16_t(line - 160);
        else if (line < 192) kind = kCoilReset, code = 'X', number = int16_t(line - 176);
        else kind = kEmptyCell;
        if (kind != kEmptyCell) {
            doc.Cell(line, kCoilKindOffset) = kind;
            doc.Cell(line, kCoilCodeOffset) = code;
            doc.Cell(line, kCoilNumberOffset) = int16_t(kFirstElementNumber + number);
        } else {
            // Lines without a coil are parallel branches of line 191's coil.
            doc.Cell(line, 8) = int16_t(128 + kLinkLeft + kLinkUp + (line < kLadderLines - 1 ? kLinkDown : 0));
        }
    }
    doc.Cell(191, 8) = 128 + kLinkLeft + kLinkRight + kLinkDown;
    auto& blocks = doc.Ladder.Blocks;
    for (int i = 0; i < kTimerBlocks; ++i) blocks.TimerParams[i] = {1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
    for (int i = 0; i < kClockBlocks; ++i) blocks.ClockParams[i] = {1, 1, 5, 8, 0, 17, 0};
    for (int i = 0; i < kAnalogBlocks; ++i) blocks.AnalogParams[i] = {1, 0, 128, 0x80, 0, 0};
    // The last byte packs i in its low four bits and 15 - i in its high four bits: i = 3 gives
    // 0xC3.
    for (int i = 0; i < kCompareBlocks; ++i) blocks.CompareParams[i] = {0x81, 0, 0, 0, 0, 0, uint8_t(i | ((15 - i) << 4))};
    // Each message is first filled with 32, then written at offsets 0–10, 12–16 and 24–28. For m =
    // 2 this gives byte 2 = 3, byte 7 = 14 and byte 26 = 3.
    for (int m = 0; m < kSoftTextMessages; ++m) {
        auto& text = doc.Ladder.SoftText[m];
        text.fill(32);
        const uint8_t fields[] = {96, 1, uint8_t(m + 1), 1, 32, 96, 2, uint8_t(16 - m), 0, 32, 32};
        for (int i = 0; i < 11; ++i) text[i] = fields[i];
        const uint8_t time[] = {96, 7, 32, 1, 32};
        for (int i = 0; i < 5; ++i) text[12 + i] = time[i];
        const uint8_t analog[] = {96, 4, uint8_t(m % 8 + 1), 32, 32};
        for (int i = 0; i < 5; ++i) text[24 + i] = analog[i];
    }
    return doc;
}

void BM_RunProgramChecksFullProgram(benchmark::State& state) {
    ProgramModel doc = FullCheckedProgram();
    ProgramErrorList list;
    for (auto _ : state) {
        RunProgramChecks(doc, list);
        benchmark::DoNotOptimize(list.Rows.data());
    }
    // Counts the rows left by the last check.
    state.counters["rows"] = double(list.Rows.size());
}
BENCHMARK(BM_RunProgramChecksFullProgram)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace taleron
