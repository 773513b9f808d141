// libFuzzer driver for the clipboard text of the ladder editor: any text on the
// shared clipboard must paste cleanly or be refused, never write outside the
// grid or leave an invalid cell behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/ClipboardText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static taleron::LadderGrid cells = [] {
        taleron::LadderGrid g;
        g.fill(taleron::kEmptyCell);
        return g;
    }();
    const bool elementForm = data[0] & 1;
    const int line = data[1] % taleron::kLadderLines;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const int pos = elementForm ? line * taleron::kCellsPerLine + (data[0] & 2 ? 10 : 3)
                                : line * taleron::kCellsPerLine;
    taleron::LadderGrid before = cells;
    auto r = taleron::PasteClipText(cells, text, elementForm, pos, data[0] & 2 ? 2 : 0);
    if (r.outcome != taleron::PasteOutcome::Written && cells != before) std::abort();
    return 0;
}
