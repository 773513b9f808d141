/*
 * Compiles the ladder grid into the tables of a CompiledNetwork through a fixed chain of passes.
 * First come a link-code check and rung finding; then OR1, AND1, OR2, AND2 and OR3 are built
 * column by column, and the coil cells are routed to OR3 groups. Each AND level reads the row
 * table of the OR level below it, and each OR level above the first reads the row table of the AND
 * level below it, so the order in CompileProgram cannot change. A pass that finds a broken
 * structure shows a numbered message, writes the x.txt listing and returns false; an index outside
 * a table throws CompileRuntimeError, which CompileProgram turns into a silent false.
 * CompileAndVerify adds the program error list to the compile result.
 */
#include "compiler/Compiler.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <span>
#include <string_view>
#include <unistd.h>

#include "base/AppPaths.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "compiler/CompilerState.h"

namespace taleron {
namespace {

// What a run-time failure of the compile carries; never shown (see CompileProgram).
constexpr const char* kIndexOutOfRange = "table index outside its table";
// DumpOrLevel stops at this many groups, or sooner at the first group whose size is zero.
constexpr int kMaxListedGroups = 64;  // x.txt lists an OR level up to its 64th group
// NextZone pads the listing to the next multiple of this width: from column 9 it writes 5 blanks
// to reach 14, and from column 14 it writes a full 14 to reach 28.
constexpr int kZoneWidth = 14;

// Link bits as the passes test them on a link cell (which holds 128 + bits).
constexpr int kUp = kLinkUp, kRight = kLinkRight, kDown = kLinkDown;

// Cell offsets of the link cells of columns 1..3 and of the element cells.
constexpr int kLinkOfColumn[4] = {0, 2, 5, 8};
// Element cells sit three cells before their column's link cell (0/2, 3/5, 6/8). Index 0 of both
// tables is unused because columns count from 1.
constexpr int kElementOfColumn[4] = {0, 0, 3, 6};

// No bounds check is made here: callers keep line within the grid and offset below kCellsPerLine.
inline int CellAt(const LadderCellArray& cells, int line, int offset) {
    return cells[static_cast<std::size_t>(line * kCellsPerLine + offset)];
}

// Every write to a network table goes through here, so an index outside the table throws instead
// of writing past it. The value is narrowed to int16_t.
template <std::size_t N>
inline void Put(NetTable<N>& table, int index, int value) {
    if (index < 0 || index >= static_cast<int>(N)) throw CompileRuntimeError(kIndexOutOfRange);
    table[static_cast<std::size_t>(index)] = static_cast<int16_t>(value);
}

// The rung bounds of rung r, checked against the grid.
inline void RungBounds(const CompiledNetwork& net, int r, int& start, int& end) {
    // Only the stored line numbers are checked here; callers keep r below RungTotal.
    start = net.RungStart[static_cast<std::size_t>(r)];
    end = net.RungEnd[static_cast<std::size_t>(r)];
    if (start < 0 || end >= kLadderLines) throw CompileRuntimeError(kIndexOutOfRange);
}

// Guards the rung loops against a count that FindRungLines could not have written.
inline int RungTotal(const CompiledNetwork& net) {
    if (net.RungCount < 0 || net.RungCount > kNetworkCapacity) throw CompileRuntimeError(kIndexOutOfRange);
    return net.RungCount;
}

// Shows a pass's failure, writes x.txt and gives the pass's result (false).
bool Fail(const CompiledNetwork& net, int number, std::initializer_list<int> textIds, int line = 0) {
    // Example: number 51 with one text id gives "Error Number: 51", CRLF, then that text. A line
    // above zero is appended as the 1-based line number.
    std::string text = "Error Number: " + std::to_string(number) + "\r\n";
    for (int id : textIds) text += ResText(id);
    if (line > 0) text += std::to_string(line);
    ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
    // The listing is written on failure too, so x.txt shows the tables as far as the failing pass
    // got.
    DumpCompiledNetwork(net);
    return false;
}

// Per line, the lowest-numbered group of a level whose output line it is; -1 none.
std::array<int16_t, kLadderLines> LowestGroupByRow(const NetTable<kNetworkCapacity>& rows, int count) {
    std::array<int16_t, kLadderLines> byLine;
    byLine.fill(-1);
    if (count > kNetworkCapacity) count = kNetworkCapacity;
    for (int g = count - 1; g >= 0; --g) {
        const int row = rows[static_cast<std::size_t>(g)];
        if (row >= 0 && row < kLadderLines) byLine[static_cast<std::size_t>(row)] = static_cast<int16_t>(g);
    }
    return byLine;
}

// References into one level's tables of the network, so one builder can fill OR1, OR2 or OR3 in
// place.
struct OrLevel {
    NetTable<kNetworkCapacity>& members;
    NetTable<kNetworkCapacity>& size;
    NetTable<kNetworkCapacity>& row;
    int16_t& count;
};

// One OR level over the link cells of column c. Level 1 takes the column-1
// contacts as members; levels 2 and 3 take the terms of the AND level below
// whose line is the link's line.
bool BuildOrGroups(const LadderCellArray& cells, CompiledNetwork& net, int column, OrLevel level,
                   const NetTable<kNetworkCapacity>* termRows, int termCount, int failNumber, int failText) {
    // The same backward walk as LowestGroupByRow: each line maps to the lowest AND term whose row
    // it is, or -1.
    std::array<int16_t, kLadderLines> termOfLine;
    termOfLine.fill(-1);
    if (termRows) {
        if (termCount > kNetworkCapacity) termCount = kNetworkCapacity;
        for (int t = termCount - 1; t >= 0; --t) {
            const int row = (*termRows)[static_cast<std::size_t>(t)];
            if (row >= 0 && row < kLadderLines) termOfLine[static_cast<std::size_t>(row)] = static_cast<int16_t>(t);
        }
    }
    const int linkOffset = kLinkOfColumn[column];
    // Members are written back to back, so group g's members start at the sum of the sizes of
    // groups 0..g-1; DumpOrLevel reads them that way.
    int g = 0;        // closed groups; the pending group is g
    int written = 0;  // members written
    const int rungs = RungTotal(net);
    for (int r = 0; r < rungs; ++r) {
        int start, end;
        RungBounds(net, r, start, end);
        int size = 0;
        bool begun = false;
        for (int line = start; line <= end; ++line) {
            // Appends the member(s) of this line; false when a higher level
            // finds no term on it.
            auto add = [&]() -> bool {
                // Level 1 takes the DevId of the line's first cell, the column-1 element.
                if (!termRows) {
                    Put(level.members, written++, DeviceIdOfCell(cells, line * kCellsPerLine));
                    return true;
                }
                const int t = termOfLine[static_cast<std::size_t>(line)];
                // A line that carries no AND term writes no member.
                if (t < 0) return false;
                Put(level.members, written++, t);
                return true;
            };
            auto close = [&] {
                ++g;
                size = 0;
                begun = false;
            };
            // The link cell decides what the line does to the pending group. 128 drops it; 131
            // adds and closes without setting a row; 133 and 135 add and close it with this line
            // as its row; 134 closes a begun group here without adding; 137 and 139 add and keep
            // it open; 141 and 143 do the same and also record this line as the row; 140 and 142
            // only record the row.
            switch (CellAt(cells, line, linkOffset)) {
            case 128:
                size = 0;
                begun = false;
                break;
            // The group is closed only when a member was actually found, so a higher level keeps
            // it pending otherwise.
            case 131: {
                const bool found = add();
                ++size;
                if (found) {
                    Put(level.size, g, size);
                    close();
                }
                break;
            }
            case 133:
            case 135: {
                const bool found = add();
                ++size;
                if (found) {
                    Put(level.size, g, size);
                    Put(level.row, g, line);
                    close();
                }
                break;
            }
            case 134:
                if (begun) {
                    Put(level.row, g, line);
                    Put(level.size, g, size);
                    close();
                }
                size = 0;
                break;
            case 137:
            case 139:
                add();
                ++size;
                begun = true;
                break;
            case 140:
                Put(level.row, g, line);
                size = 0;
                begun = false;
                break;
            case 141:
            case 143:
                add();
                ++size;
                Put(level.row, g, line);
                begun = true;
                break;
            case 142:
                Put(level.row, g, line);
                break;
            default:
                break;
            }
        }
    }
    // The count is stored before the zero test, so the failure listing shows it too.
    level.count = static_cast<int16_t>(g);
    if (g == 0) return Fail(net, failNumber, {failText});
    return true;
}

// References into one AND level's tables; terms holds two entries per term.
struct AndLevel {
    NetTable<kNetworkCapacity>& row;
    NetTable<2 * kNetworkCapacity>& terms;
    int16_t& count;
};

// One AND level: every element of column c + 1 ANDs the group of the level
// below that its input node (the link cell of column c) reaches.
bool BuildAndTerms(const LadderCellArray& cells, CompiledNetwork& net, int column, AndLevel level,
                   const NetTable<kNetworkCapacity>& groupRows, int groupCount, int connectionNumber,
                   int noRightText, int noneNumber) {
    const auto groupOfLine = LowestGroupByRow(groupRows, groupCount);
    const int linkOffset = kLinkOfColumn[column];
    const int elementOffset = kElementOfColumn[column + 1];
    // A line qualifies only when its link cell has the right bit; it then yields the lowest group
    // whose output row is that line, or -1.
    auto qualifying = [&](int line) -> int {
        if ((CellAt(cells, line, linkOffset) & kRight) == 0) return -1;
        return groupOfLine[static_cast<std::size_t>(line)];
    };
    int count = 0;
    const int rungs = RungTotal(net);
    for (int r = 0; r < rungs; ++r) {
        int start, end;
        RungBounds(net, r, start, end);
        for (int m = start; m <= end; ++m) {
            // An empty element cell forms no AND term.
            if (CellAt(cells, m, elementOffset) == kEmptyCell) continue;
            int group = -1;
            // With whileUp the search stops after the first line whose link lacks the up bit, so
            // only a connected upward run is followed. Without it the search scans to the rung
            // start.
            auto searchUp = [&](bool whileUp) {
                for (int line = m; line >= start && group < 0; --line) {
                    group = qualifying(line);
                    if (whileUp && (CellAt(cells, line, linkOffset) & kUp) == 0) break;
                }
            };
            auto searchDown = [&] {
                for (int line = m; line <= end && group < 0; ++line) group = qualifying(line);
            };
            // 133 takes the group on the element's own line without the right-bit test. 134 and
            // 135 search up, 140 and 141 search down, and 142 and 143 search up and then down. 131
            // and 137 to 139 fail with text 4266. Any other value forms no term.
            switch (CellAt(cells, m, linkOffset)) {
            case 133:
                group = groupOfLine[static_cast<std::size_t>(m)];
                if (group < 0) return Fail(net, connectionNumber, {4265}, m + 1);
                break;
            case 134:
            case 135:
                searchUp(false);
                if (group < 0) return Fail(net, connectionNumber, {4267, 4271}, m + 1);
                break;
            case 140:
            case 141:
                searchDown();
                if (group < 0) return Fail(net, connectionNumber, {4268, 4271}, m + 1);
                break;
            case 142:
            case 143:
                searchUp(true);
                if (group < 0) searchDown();
                if (group < 0) return Fail(net, connectionNumber, {4269, 4271}, m + 1);
                break;
            case 131:
            case 137:
            case 138:
            case 139:
                return Fail(net, connectionNumber, {4266, noRightText}, m + 1);
            default:
                continue;
            }
            // Term t is stored as the pair (group, DevId) at 2t and 2t+1; its row is the element's
            // line.
            Put(level.terms, 2 * count, group);
            Put(level.terms, 2 * count + 1, DeviceIdOfCell(cells, m * kCellsPerLine + elementOffset));
            Put(level.row, count, m);
            ++count;
            // Updated on every term, so a Fail on a later element dumps the terms built so far.
            level.count = static_cast<int16_t>(count);
        }
    }
    level.count = static_cast<int16_t>(count);
    if (count == 0) return Fail(net, noneNumber, {4272});
    return true;
}

// The builders write only the entries they reach, so each level is zeroed before it is rebuilt.
// DumpOrLevel also relies on zero sizes to find the end of a level.
void ClearOr(NetTable<kNetworkCapacity>& members, NetTable<kNetworkCapacity>& size,
             NetTable<kNetworkCapacity>& row, int16_t& count) {
    members.fill(0);
    size.fill(0);
    row.fill(0);
    count = 0;
}

void ClearAnd(NetTable<kNetworkCapacity>& row, NetTable<2 * kNetworkCapacity>& terms, int16_t& count) {
    row.fill(0);
    std::fill(terms.begin(), terms.begin() + kNetworkCapacity, int16_t{0});
    count = 0;
}

// The coil map that a coil kind on an element code drives; empty for any
// other pairing.
std::span<int16_t> MapOf(CompiledNetwork& net, int kind, int code) {
    // Picks one of an output family's four maps by coil kind.
    auto output = [kind](CoilMap4& d, CoilMap4& p, CoilMap4& s, CoilMap4& r) -> std::span<int16_t> {
        switch (kind) {
        case kCoilNormal: return d;
        case kCoilPulse: return p;
        case kCoilSet: return s;
        case kCoilReset: return r;
        default: return {};
        }
    };
    // The returned span covers the whole member array. An empty span means the pairing has no map,
    // and callers test for it with empty().
    switch (code) {
    case 81: return output(net.QD, net.QP, net.QS, net.QR);
    case 85: return output(net.UD, net.UP, net.US, net.UR);
    case 86: return output(net.VD, net.VP, net.VS, net.VR);
    case 87: return output(net.WD, net.WP, net.WS, net.WR);
    case 77:
        switch (kind) {
        case kCoilNormal: return net.MD;
        case kCoilPulse: return net.MP;
        case kCoilSet: return net.MS;
        case kCoilReset: return net.MR;
        default: return {};
        }
    case 84:
        if (kind == kCoilTrigger) return net.TT;
        if (kind == kCoilReset) return net.RT;
        return {};
    case 67:
        if (kind == kCoilCount) return net.CC;
        if (kind == kCoilReset) return net.RC;
        if (kind == kCoilDirection) return net.DC;
        return {};
    case 88:
        if (kind == kCoilNormal) return net.XD;
        if (kind == kCoilReset) return net.XR;
        return {};
    default:
        return {};
    }
}

// ---- x.txt ----

// Writes the listing into a character buffer, keeping the output column.
class DumpWriter {
public:
    // The string serves as a growable buffer: its size is capacity, and only the first used_ bytes
    // are text.
    explicit DumpWriter(std::string& out) : out_(out) {}
    void Text(std::string_view s) {
        const std::size_t n = s.size();
        Room(n);
        std::memcpy(&out_[used_], s.data(), n);
        used_ += n;
        column_ += static_cast<int>(n);
    }
    // A number as the listing prints it: sign place, digits, one blank.
    void Number(int v) {
        // A sign, at most ten digits and a blank always fit in 16 bytes.
        Room(16);
        char* p = &out_[used_];
        *p++ = v < 0 ? '-' : ' ';
        // The magnitude is computed in unsigned arithmetic, so even the most negative int has one.
        // Example: -7 writes "-7 ", so d is 1 and three bytes are used.
        unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        int d;
        if (u < 10) {
            *p++ = static_cast<char>('0' + u);
            d = 1;
        } else if (u < 100) {
            *p++ = static_cast<char>('0' + u / 10);
            *p++ = static_cast<char>('0' + u % 10);
            d = 2;
        } else if (u < 1000) {
            *p++ = static_cast<char>('0' + u / 100);
            *p++ = static_cast<char>('0' + u / 10 % 10);
            *p++ = static_cast<char>('0' + u % 10);
            d = 3;
        } else {
            // Longer numbers are collected lowest digit first and then copied out in reverse.
            char digits[12];
            d = 0;
            do {
                digits[d++] = static_cast<char>('0' + u % 10);
                u /= 10;
            } while (u);
            for (int k = d; k > 0;) *p++ = digits[--k];
        }
        *p = ' ';
        used_ += static_cast<std::size_t>(d) + 2;
        column_ += d + 2;
    }
    void NextZone() {
        const int next = (column_ / kZoneWidth + 1) * kZoneWidth;
        const auto n = static_cast<std::size_t>(next - column_);
        Room(kZoneWidth);
        // All 14 blanks are copied, but only n are counted. The rest lie beyond used_ and are
        // overwritten or left out of Written.
        std::memcpy(&out_[used_], "              ", kZoneWidth);  // n <= 14 blanks
        used_ += n;
        column_ = next;
    }
    void EndLine() {
        Room(2);
        out_[used_++] = '\r';
        out_[used_++] = '\n';
        column_ = 0;
    }
    // The text written so far.
    std::string_view Written() const { return std::string_view(out_.data(), used_); }

private:
    void Room(std::size_t n) {
        // Growth at least doubles the buffer, or reaches used_ + n + 4096 when that is larger.
        if (used_ + n > out_.size()) [[unlikely]] Grow(n);
    }
    [[gnu::noinline]] void Grow(std::size_t n) {
        out_.resize(std::max<std::size_t>(2 * out_.size(), used_ + n + 4096));
    }
    std::string& out_;
    std::size_t used_ = 0;
    int column_ = 0;
};

void DumpOrLevel(DumpWriter& w, std::string_view label, std::string_view membersLabel,
                 const NetTable<kNetworkCapacity>& members, const NetTable<kNetworkCapacity>& size,
                 const NetTable<kNetworkCapacity>& row) {
    int offset = 0;
    // The level's count field is not read; the end of the level is the first zero size, up to 64
    // groups.
    for (int g = 0; g < kMaxListedGroups && size[static_cast<std::size_t>(g)] != 0; ++g) {
        const int n = size[static_cast<std::size_t>(g)];
        w.Text(label);
        w.Number(g);
        w.NextZone();
        w.Text("no of inputs: ");
        w.Number(n);
        w.NextZone();
        w.Text("Ouput line no: ");
        w.Number(row[static_cast<std::size_t>(g)]);
        w.NextZone();
        w.Text(membersLabel);
        // offset runs over members across groups; the bound keeps reads inside the table.
        for (int k = 0; k < n && offset + k < kNetworkCapacity; ++k) w.Number(members[static_cast<std::size_t>(offset + k)]);
        w.EndLine();
        if (n > 0) offset += n;
    }
}

void DumpAndLevel(DumpWriter& w, std::string_view label, const NetTable<kNetworkCapacity>& row,
                  const NetTable<2 * kNetworkCapacity>& terms, int count) {
    if (count > kNetworkCapacity) count = kNetworkCapacity;
    for (int t = 0; t < count; ++t) {
        w.Text(label);
        w.Number(t);
        w.NextZone();
        w.Text("Line No: ");
        w.Number(row[static_cast<std::size_t>(t)]);
        w.NextZone();
        w.Text("OR1  no: ");
        w.Number(terms[static_cast<std::size_t>(2 * t)]);
        w.NextZone();
        w.Text("Dev ID : ");
        w.Number(terms[static_cast<std::size_t>(2 * t + 1)]);
        w.EndLine();
    }
}

// An undriven entry prints as 255.
void DumpMap(DumpWriter& w, std::string_view name, std::span<const int16_t> map) {
    w.Text(name);
    w.NextZone();
    for (int16_t entry : map) {
        w.Number(entry);
        w.NextZone();
    }
    w.EndLine();
}

void EmptyLines(DumpWriter& w, int n) {
    while (n-- > 0) w.EndLine();
}

}  // namespace

// ---- Passes ----

bool CheckLinkCodes(const LadderCellArray& cells, CompiledNetwork& net) {
    // The whole grid is scanned cell by cell; a failure reports the 1-based line of the cell.
    for (int i = 0; i < kLadderCellCount; ++i) {
        const int v = cells[static_cast<std::size_t>(i)];
        // These four values are rejected wherever they stand, element cells included.
        const bool single = v == 129 || v == 130 || v == 132 || v == 136;
        // A link cell holds 128 plus its direction bits; any other value there
        // (damaged data) is no link the passes could follow as the grid shows it.
        const int offset = i % kCellsPerLine;
        const bool linkCell = offset == kLinkOfColumn[1] || offset == kLinkOfColumn[2] || offset == kLinkOfColumn[3];
        if (single || (linkCell && !IsLinkCode(v))) return Fail(net, 99, {4262}, i / kCellsPerLine + 1);
    }
    return true;
}

int FindRungLines(const LadderCellArray& cells, CompiledNetwork& net) {
    int count = 0;
    bool open = false;
    for (int line = 0; line < kLadderLines; ++line) {
        bool empty = true;
        for (int k = 0; k < kCellsPerLine && empty; ++k) empty = CellAt(cells, line, k) == kEmptyCell;
        if (empty) continue;
        // Offsets 2, 5 and 8 are the link cells of columns 1 to 3.
        const int l1 = CellAt(cells, line, 2), l2 = CellAt(cells, line, 5), l3 = CellAt(cells, line, 8);
        if (!open) {
            if (((l1 | l2 | l3) & kUp) != 0) continue;
            net.RungStart[static_cast<std::size_t>(count)] = static_cast<int16_t>(line);
            open = true;
        }
        if (((l1 | l2 | l3) & kDown) == 0) {
            net.RungEnd[static_cast<std::size_t>(count)] = static_cast<int16_t>(line);
            ++count;
            open = false;
        }
    }
    net.RungCount = static_cast<int16_t>(count);
    return count;
}

bool FindRungs(const LadderCellArray& cells, CompiledNetwork& net) {
    if (FindRungLines(cells, net) == 0) return Fail(net, 50, {4263});
    return true;
}

// Each level's tables must be cleared before that level is built.
void ClearOr1Tables(CompiledNetwork& n) { ClearOr(n.Or1Members, n.Or1Size, n.Or1Row, n.Or1Count); }
void ClearOr2Tables(CompiledNetwork& n) { ClearOr(n.Or2Members, n.Or2Size, n.Or2Row, n.Or2Count); }
void ClearOr3Tables(CompiledNetwork& n) { ClearOr(n.Or3Members, n.Or3Size, n.Or3Row, n.Or3Count); }
void ClearAnd1Tables(CompiledNetwork& n) { ClearAnd(n.And1Row, n.And1Terms, n.And1Count); }
void ClearAnd2Tables(CompiledNetwork& n) { ClearAnd(n.And2Row, n.And2Terms, n.And2Count); }

// Failure numbers are 51 for no OR1 group, with text 4264.
bool BuildOr1Groups(const LadderCellArray& cells, CompiledNetwork& n) {
    return BuildOrGroups(cells, n, 1, {n.Or1Members, n.Or1Size, n.Or1Row, n.Or1Count}, nullptr, 0, 51, 4264);
}

// AND1 joins column-2 elements to OR1 groups. It fails with number 1 on a connection and 52 when
// no term is formed.
bool BuildAnd1Terms(const LadderCellArray& cells, CompiledNetwork& n) {
    return BuildAndTerms(cells, n, 1, {n.And1Row, n.And1Terms, n.And1Count}, n.Or1Row, n.Or1Count, 1, 4270, 52);
}

bool BuildOr2Groups(const LadderCellArray& cells, CompiledNetwork& n) {
    return BuildOrGroups(cells, n, 2, {n.Or2Members, n.Or2Size, n.Or2Row, n.Or2Count}, &n.And1Row, n.And1Count,
                         51, 4273);
}

// AND2 joins column-3 elements to OR2 groups. It fails with number 10 on a connection and 54 when
// no term is formed.
bool BuildAnd2Terms(const LadderCellArray& cells, CompiledNetwork& n) {
    return BuildAndTerms(cells, n, 2, {n.And2Row, n.And2Terms, n.And2Count}, n.Or2Row, n.Or2Count, 10, 4274, 54);
}

bool BuildOr3Groups(const LadderCellArray& cells, CompiledNetwork& n) {
    return BuildOrGroups(cells, n, 3, {n.Or3Members, n.Or3Size, n.Or3Row, n.Or3Count}, &n.And2Row, n.And2Count,
                         55, 4273);
}

// The maps are reset first, so a coil removed since the last compile reads 255.
void MapCoilOutputs(const LadderCellArray& cells, CompiledNetwork& net) {
    net.ResetOutputMaps();
    const auto groupOfLine = LowestGroupByRow(net.Or3Row, net.Or3Count);
    auto driving = [&](int line) -> int {
        if ((CellAt(cells, line, 8) & kRight) == 0) return -1;
        return groupOfLine[static_cast<std::size_t>(line)];
    };
    // For each line whose column-3 link has the right bit, the search goes up through connected up
    // links, then down, for the output row of an OR3 group. The downward search does not test link
    // bits.
    for (int i = 0; i < kLadderLines; ++i) {
        if ((CellAt(cells, i, 8) & kRight) == 0) continue;
        int group = -1;
        for (int j = i; j >= 0 && group < 0; --j) {
            group = driving(j);
            if ((CellAt(cells, j, 8) & kUp) == 0) break;
        }
        for (int j = i; j < kLadderLines && group < 0; ++j) group = driving(j);
        if (group < 0) continue;
        // Kind and code pairings without a map are skipped. When several lines drive the same
        // coil, the last one written wins.
        auto map = MapOf(net, CellAt(cells, i, kCoilKindOffset), CellAt(cells, i, kCoilCodeOffset));
        if (map.empty()) continue;
        const int n = CheckedElementIndex(CellAt(cells, i, kCoilNumberOffset));
        if (n < 0 || n >= static_cast<int>(map.size()))
            throw CompileRuntimeError("coil element number outside its map");
        map[static_cast<std::size_t>(n)] = static_cast<int16_t>(group);
    }
}

// The static network is used only to pick a map, so the answer depends on kind and code alone.
bool IsMappedCoil(int kind, int code) {
    static CompiledNetwork maps;  // only asked which map, never written
    return !MapOf(maps, kind, code).empty();
}

// ---- Dump ----

namespace {

// Formats the listing into buffer (kept between calls, so a dump after every
// compile allocates nothing) and returns the text.
std::string_view FormatDump(const CompiledNetwork& net, std::string& buffer) {
    // The buffer keeps its size between calls, so later dumps reuse its storage.
    if (buffer.size() < 65536) buffer.resize(65536);
    DumpWriter w(buffer);
    // The listing shows the Q, M, T and C maps only; the U, V, W and X maps are not listed.
    DumpOrLevel(w, "OR1 No: ", "", net.Or1Members, net.Or1Size, net.Or1Row);
    EmptyLines(w, 3);
    DumpAndLevel(w, "AND1 No: ", net.And1Row, net.And1Terms, net.And1Count);
    EmptyLines(w, 3);
    DumpOrLevel(w, "OR2 No: ", "AND1 Nos: ", net.Or2Members, net.Or2Size, net.Or2Row);
    EmptyLines(w, 3);
    DumpAndLevel(w, "AND2 No: ", net.And2Row, net.And2Terms, net.And2Count);
    EmptyLines(w, 3);
    DumpOrLevel(w, "OR3 No: ", "AND2 Nos: ", net.Or3Members, net.Or3Size, net.Or3Row);
    EmptyLines(w, 2);
    DumpMap(w, "QD", net.QD);
    DumpMap(w, "QP", net.QP);
    DumpMap(w, "QS", net.QS);
    DumpMap(w, "QR", net.QR);
    EmptyLines(w, 1);
    DumpMap(w, "MD", net.MD);
    DumpMap(w, "MP", net.MP);
    DumpMap(w, "MS", net.MS);
    DumpMap(w, "MR", net.MR);
    EmptyLines(w, 1);
    DumpMap(w, "TT", net.TT);
    DumpMap(w, "RT", net.RT);
    EmptyLines(w, 1);
    DumpMap(w, "CC", net.CC);
    DumpMap(w, "RC", net.RC);
    DumpMap(w, "DC", net.DC);
    return w.Written();
}

std::string& DumpBuffer() {
    static std::string buffer;
    return buffer;
}

}  // namespace

// A local buffer leaves the shared dump buffer untouched. The view is copied before that buffer is
// destroyed.
std::string NetworkDumpText(const CompiledNetwork& net) {
    std::string buffer;
    return std::string(FormatDump(net, buffer));
}

void DumpCompiledNetwork(const CompiledNetwork& net) {
    // The text is a view into the static buffer and stays valid until the next FormatDump on it.
    const std::string_view text = FormatDump(net, DumpBuffer());
    const std::string path = JoinPath(DataFolder(), "x.txt");
    // A diagnostic listing, rewritten after every compile: overwritten in place
    // and cut to its new length (cheaper than truncating first), never through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < text.size()) {
        // Writing at explicit offsets lets the loop resume after a partial write. It stops on an
        // error or a zero-byte write.
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Truncating to the bytes written removes the tail of a longer earlier listing. After a broken
    // write, the file holds only what got written.
    if (::ftruncate(fd, static_cast<off_t>(done)) != 0) {
        // Nothing to do: the listing is only a diagnostic.
    }
    ::close(fd);
}

void DumpCompiledNetwork() { DumpCompiledNetwork(Network()); }

// ---- Driver and gate ----

bool CompileProgram(const LadderCellArray& cells, CompiledNetwork& net) {
    // Each build reads the tables of the pass before it, so the order and the clear before each
    // build are both needed.
    try {
        if (!CheckLinkCodes(cells, net)) return false;
        if (!FindRungs(cells, net)) return false;
        ClearOr1Tables(net);
        if (!BuildOr1Groups(cells, net)) return false;
        ClearAnd1Tables(net);
        if (!BuildAnd1Terms(cells, net)) return false;
        ClearOr2Tables(net);
        if (!BuildOr2Groups(cells, net)) return false;
        ClearAnd2Tables(net);
        if (!BuildAnd2Terms(cells, net)) return false;
        ClearOr3Tables(net);
        if (!BuildOr3Groups(cells, net)) return false;
        MapCoilOutputs(cells, net);
    } catch (const std::runtime_error&) {
        // An element number outside its family: a coil beyond its map, or a
        // number without a 16-bit DevId (the tables themselves cannot run
        // over: every line adds at most one entry to each). Only a damaged
        // file holds such a number, and the program check has named its cell
        // with a damaged-data row, so the compile ends without a word of its
        // own and the gate's request to verify the program follows.
        return false;
    }
    // Only a successful compile is dumped here; a failing pass has already dumped through Fail.
    DumpCompiledNetwork(net);
    return true;
}

bool CompileProgram() { return CompileProgram(Program().Ladder.LadderCells, Network()); }

// Returns true when the verify request was shown (compile failed or the list has an error row),
// and false when all is well. The compile runs even when the list already holds errors.
bool CompileAndVerify(const LadderCellArray& cells, CompiledNetwork& net, const ProgramErrorList& errors) {
    // The compile runs whatever the list holds; a pass that failed has shown
    // its own message, and the request to verify the program follows it.
    const bool failed = !CompileProgram(cells, net) || errors.HasErrorRow();
    if (!failed) return false;
    ShowMessage(ResText(4257) + ResText(4258), MsgButtons::OK, MsgIcon::Information);
    return true;
}

bool CompileAndVerify() { return CompileAndVerify(Program().Ladder.LadderCells, Network(), ProgramErrors()); }

// ---- Network state ----

void CompiledNetwork::ResetOutputMaps() {
    // All 27 maps are filled: sixteen of 4 entries, four of 64 and seven of 16.
    for (CoilMap4* m : {&QD, &QP, &QS, &QR, &UD, &UP, &US, &UR, &VD, &VP, &VS, &VR, &WD, &WP, &WS, &WR})
        m->fill(kNotDriven);
    for (CoilMap64* m : {&MD, &MP, &MS, &MR}) m->fill(kNotDriven);
    for (CoilMap16* m : {&TT, &RT, &CC, &RC, &DC, &XD, &XR}) m->fill(kNotDriven);
}

// Created on first call and shared by every caller afterwards.
CompilerState& Compiler() {
    static CompilerState state;
    return state;
}

void ResetOutputMaps(CompiledNetwork& net) { net.ResetOutputMaps(); }
void ResetOutputMaps() { Network().ResetOutputMaps(); }

}  // namespace taleron
