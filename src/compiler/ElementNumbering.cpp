#include "compiler/ElementNumbering.h"

#include "blocks/BlockParams.h"

namespace taleron {
namespace {

// DevId bases by element code, normally open and normally closed; -1 = none.
struct DevIdTable {
    std::array<int16_t, 256> base{};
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

inline bool SetUsed(uint8_t& flags) {
    flags |= kBlockUsedBit;
    return true;
}

// Marks the block or message of one element. False when the element index
// lies outside its table: the marking ends there.
bool MarkContact(LadderProgram& prog, int code, int n) {
    BlockParams& b = prog.Blocks;
    switch (code) {
    case 65: case 91:
        if (n < 0 || n >= kAnalogBlocks) return false;
        return SetUsed(b.AnalogParams[static_cast<std::size_t>(n)][0]);
    case 67: case 93:
        if (n < 0 || n >= kCounterBlocks) return false;
        return SetUsed(b.CounterParams[static_cast<std::size_t>(n)][0]);
    case 80: case 106: {
        if (n < 0 || n >= kCompareBlocks) return false;
        auto& block = b.CompareParams[static_cast<std::size_t>(n)];
        SetUsed(block[0]);
        const uint8_t counters = block[6];
        SetUsed(b.CounterParams[counters & 0x0F][0]);
        if ((block[0] & kCompareConstantBit) == 0) SetUsed(b.CounterParams[counters >> 4][0]);
        return true;
    }
    case 84: case 110:
        if (n < 0 || n >= kTimerBlocks) return false;
        return SetUsed(b.TimerParams[static_cast<std::size_t>(n)][0]);
    case kTimeSwitchOpenCode: case kTimeSwitchClosedCode:
        if (n < 0 || n >= kClockBlocks) return false;
        return SetUsed(b.ClockParams[static_cast<std::size_t>(n)][0]);
    case 88:
        if (n < 0 || n >= kSoftTextMessages) return false;
        prog.SoftTextUsed[static_cast<std::size_t>(n)] = 1;
        return true;
    default:
        return true;
    }
}

}  // namespace

int DevIdBaseOfCode(int code) {
    if (code < 0 || code > 255) return -1;
    return kDevIds.base[static_cast<std::size_t>(code)];
}

int16_t DeviceIdOfCell(const LadderCellArray& cells, int cellIndex) {
    if (cellIndex < 0 || cellIndex > kLadderCellCount - 2) return 0;
    const int code = cells[static_cast<std::size_t>(cellIndex)];
    if (code == kWireCell) return kWireDevId;
    const int base = DevIdBaseOfCode(code);
    if (base < 0) return 0;
    const int id = base + ElementIndexOfNumber(cells[static_cast<std::size_t>(cellIndex) + 1]);
    if (id < INT16_MIN || id > INT16_MAX) return 0;
    return static_cast<int16_t>(id);
}

int16_t DeviceIdOfCell(int cellIndex) { return DeviceIdOfCell(Program().Ladder.LadderCells, cellIndex); }

void MarkUsedBlocks(LadderProgram& prog) {
    BlockParams& b = prog.Blocks;
    for (auto& t : b.TimerParams) t[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& c : b.CounterParams) c[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& a : b.AnalogParams) a[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& p : b.CompareParams) p[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    for (auto& k : b.ClockParams) k[0] &= static_cast<uint8_t>(~kBlockUsedBit);
    prog.SoftTextUsed.fill(0);

    const auto& cells = prog.LadderCells;
    auto cell = [&](int line, int offset) -> int { return cells[static_cast<std::size_t>(line * kCellsPerLine + offset)]; };

    for (int line = 0; line < kLadderLines; ++line) {
        for (int slot = 0; slot < 3; ++slot) {
            const int code = cell(line, 3 * slot);
            if (!MarkContact(prog, code, ElementIndexOfNumber(cell(line, 3 * slot + 1)))) return;
        }
    }
    for (int line = 0; line < kLadderLines; ++line) {
        const int code = cell(line, kCoilCodeOffset);
        if (code == 67 || code == 93 || code == 84 || code == 110) {
            if (!MarkContact(prog, code, ElementIndexOfNumber(cell(line, kCoilNumberOffset)))) return;
        }
    }
    for (int line = 0; line < kLadderLines; ++line) {
        if (cell(line, kCoilCodeOffset) == 88) {
            if (!MarkContact(prog, 88, ElementIndexOfNumber(cell(line, kCoilNumberOffset)))) return;
        }
    }
}

void MarkUsedBlocks() { MarkUsedBlocks(Program().Ladder); }

}  // namespace taleron
