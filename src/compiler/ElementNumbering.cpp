/*
 * Maps contact cells to DevIds through a constexpr table of bases per element code, and recomputes
 * the used bits of blocks and soft text messages from the ladder grid. DeviceIdOfCell adds the
 * element index of the next cell's number to the code's base, and Fit16 turns any result outside
 * int16 into std::overflow_error. MarkUsedBlocks clears every used bit, then marks through
 * MarkContact for each contact slot and for each coil whose code owns a block or message.
 */
#include "compiler/ElementNumbering.h"

#include <stdexcept>

#include "blocks/BlockParams.h"

namespace taleron {
namespace {

// DevId bases by element code, normally open and normally closed; -1 = none.
struct DevIdTable {
    std::array<int16_t, 256> base{};
    // Every code starts at -1, so a code absent from the rows names no family; each row sets the
    // bases of its open and closed code, so element index 3 of code 84 gets DevId 72 + 3 = 75.
    constexpr DevIdTable() {
        for (auto& b : base) b = -1;
        struct Row { int open, closed, openBase, closedBase; };
        constexpr Row rows[] = {
            {73, 99, 0, 8},      {74, 100, 16, 24},   {75, 101, 32, 40},   {76, 102, 48, 56},
            {90, 116, 64, 68},   {84, 110, 72, 88},   {67, 93, 104, 120},  {146, 156, 136, 152},
            {81, 107, 176, 180}, {85, 111, 184, 188}, {86, 112, 192, 196}, {87, 113, 200, 204},
            {88, 114, 208, 224}, {65, 91, 256, 268},  {80, 106, 280, 296}, {77, 103, 312, 376},
        };
        for (const Row& r : rows) {
            base[static_cast<std::size_t>(r.open)] = static_cast<int16_t>(r.openBase);
            base[static_cast<std::size_t>(r.closed)] = static_cast<int16_t>(r.closedBase);
        }
    }
};
constexpr DevIdTable kDevIds;

inline void SetUsed(uint8_t& flags) { flags |= kBlockUsedBit; }

int16_t Fit16(int value) {
    if (value < INT16_MIN || value > INT16_MAX) throw std::overflow_error("Overflow");
    return static_cast<int16_t>(value);
}

// Marks the block or message of one element; an element index outside its
// table marks nothing.
void MarkContact(LadderProgram& prog, int code, int n) {
    BlockParams& b = prog.Blocks;
    // An element index marks only when it lies in 0..count-1 of its table; anything else falls
    // through and marks nothing.
    auto fits = [n](int count) { return n >= 0 && n < count; };
    const auto i = static_cast<std::size_t>(n);
    switch (code) {
    case 65: case 91:
        if (fits(kAnalogBlocks)) SetUsed(b.AnalogParams[i][0]);
        break;
    case 67: case 93:
        if (fits(kCounterBlocks)) SetUsed(b.CounterParams[i][0]);
        break;
    case 80: case 106:
        if (fits(kCompareBlocks)) {
            auto& block = b.CompareParams[i];
            SetUsed(block[0]);
            // Byte 6 holds two counter indices in its nibbles; the low one is always marked, the
            // high one only when the block's constant bit is clear.
            const uint8_t counters = block[6];
            SetUsed(b.CounterParams[counters & 0x0F][0]);
            if ((block[0] & kCompareConstantBit) == 0) SetUsed(b.CounterParams[counters >> 4][0]);
        }
        break;
    case 84: case 110:
        if (fits(kTimerBlocks)) SetUsed(b.TimerParams[i][0]);
        break;
    case kTimeSwitchOpenCode: case kTimeSwitchClosedCode:
        if (fits(kClockBlocks)) SetUsed(b.ClockParams[i][0]);
        break;
    case 88:
        if (fits(kSoftTextMessages)) prog.SoftTextUsed[i] = 1;
        break;
    default:
        break;
    }
}

}  // namespace

int DevIdBaseOfCode(int code) {
    if (code < 0 || code > 255) return -1;
    return kDevIds.base[static_cast<std::size_t>(code)];
}

int16_t DeviceIdOfCell(const LadderCellArray& cells, int cellIndex) {
    // The upper limit leaves room for the number cell at cellIndex + 1.
    if (cellIndex < 0 || cellIndex > kLadderCellCount - 2) return 0;
    const int code = cells[static_cast<std::size_t>(cellIndex)];
    if (code == kWireCell) return kWireDevId;
    const int base = DevIdBaseOfCode(code);
    if (base < 0) return 0;
    // Code 74 with number 212 gives base 16 plus index 2, so DevId 18.
    return Fit16(base + CheckedElementIndex(cells[static_cast<std::size_t>(cellIndex) + 1]));
}

int16_t CheckedElementIndex(int number) { return Fit16(ElementIndexOfNumber(number)); }

int16_t DeviceIdOfCell(int cellIndex) { return DeviceIdOfCell(Program().Ladder.LadderCells, cellIndex); }

void MarkUsedBlocks(LadderProgram& prog) {
    BlockParams& b = prog.Blocks;
    // Only the used bit is cleared, so other flag bits survive, and a block no longer referenced
    // loses its mark.
    for (auto& t : b.TimerParams) t[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& c : b.CounterParams) c[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& a : b.AnalogParams) a[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& p : b.CompareParams) p[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& k : b.ClockParams) k[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    prog.SoftTextUsed.fill(0);

    const auto& cells = prog.LadderCells;
    auto cell = [&](int line, int offset) -> int { return cells[static_cast<std::size_t>(line * kCellsPerLine + offset)]; };

    for (int line = 0; line < kLadderLines; ++line) {
        for (int slot = 0; slot < 3; ++slot)
            MarkContact(prog, cell(line, 3 * slot), ElementIndexOfNumber(cell(line, 3 * slot + 1)));
    }
    for (int line = 0; line < kLadderLines; ++line) {
        const int code = cell(line, kCoilCodeOffset);
        // Only the counter, timer and soft text coil codes mark anything from a coil.
        if (code == 67 || code == 93 || code == 84 || code == 110 || code == 88)
            MarkContact(prog, code, ElementIndexOfNumber(cell(line, kCoilNumberOffset)));
    }
}

void MarkUsedBlocks() { MarkUsedBlocks(Program().Ladder); }

}  // namespace taleron
