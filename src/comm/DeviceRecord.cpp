/*
 * Translates a program between the editor's model and the device's program record, and writes that
 * record as an image file. The record holds sections at fixed offsets: 7 bytes per time switch,
 * compare and timer, 5 per counter, 6 per analog comparator, one byte per ladder cell, and 36 per
 * soft-text message. Each direction re-encodes element codes, coil functions, preset digits and
 * 1-based numbers. The swap flag puts multi-byte fields high byte first. DeviceRecordToProgram
 * undoes ProgramToDeviceRecord field by field, but leaves a model field untouched where a stored
 * value cannot be decoded.
 */
#include "comm/DeviceRecord.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileIo.h"
#include "document/ProgramLock.h"

namespace taleron {
namespace {

// The families in the order of the device element codes: family k has the
// normally-open code 2k and the normally-closed one 2k + 1.
constexpr int16_t kDeviceFamilies[16][2] = {
    {73, 99}, {74, 100}, {75, 101}, {76, 102}, {90, 116}, {84, 110}, {67, 93}, {146, 156},
    {65, 91}, {80, 106}, {77, 103}, {81, 107}, {85, 111}, {86, 112}, {87, 113}, {88, 114}};

// These are the normally-open codes of family 5 (program 84, 'T') and family 6 (program 67, 'C').
constexpr int kDeviceTimer = 10;
constexpr int kDeviceCounter = 12;

// With swap false the low byte comes first. For example, 0x1234 is stored as 34 12, and with swap
// true as 12 34.
void Put16(ProgramRecord& r, int at, int value, bool swap) {
    const auto v = static_cast<uint16_t>(value);
    r[at] = swap ? uint8_t(v >> 8) : uint8_t(v & 0xFF);
    r[at + 1] = swap ? uint8_t(v & 0xFF) : uint8_t(v >> 8);
}

// Stores the four bytes least significant first, or in reverse order when swap is set.
void Put32(ProgramRecord& r, int at, int64_t value, bool swap) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = uint8_t((v >> (8 * i)) & 0xFF);
        r[at + (swap ? 3 - i : i)] = b;
    }
}

// The result is sign-extended, so a stored value of 0x8000 or more comes back negative; callers
// treat a negative value as undecodable.
int Get16(const ProgramRecord& r, int at, bool swap) {
    const uint16_t v = swap ? uint16_t(r[at] << 8 | r[at + 1]) : uint16_t(r[at + 1] << 8 | r[at]);
    return static_cast<int16_t>(v);
}

int64_t Get32(const ProgramRecord& r, int at, bool swap) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(r[at + (swap ? 3 - i : i)]) << (8 * i);
    return static_cast<int32_t>(v);
}

// A preset's digits packed by its unit: tenths as one number, or two bytes.
int PackPreset(const uint8_t* d, int unit) {
    if (unit == 0) return d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
    return (d[0] * 10 + d[1]) * 256 + d[2] * 10 + d[3];
}

// Digits from a packed preset; false (digits untouched) for a value no
// digits can hold.
bool UnpackPreset(int v, int unit, uint8_t* d) {
    // In unit 0 only the last four decimal digits of v are kept.
    if (v < 0) return false;
    if (unit == 0) {
        d[3] = uint8_t(v % 10);
        d[2] = uint8_t((v / 10) % 10);
        d[1] = uint8_t((v / 100) % 10);
        d[0] = uint8_t((v / 1000) % 10);
    } else {
        // For example, 3106 splits into high 12 and low 34, which gives the digits 1,2,3,4.
        const int low = v & 0xFF, high = (v >> 8) & 0xFF;
        d[3] = uint8_t(low % 10);
        d[2] = uint8_t((low / 10) % 10);
        d[1] = uint8_t(high % 10);
        d[0] = uint8_t((high / 10) % 10);
    }
    return true;
}

// Five decimal digits, so at most 99999.
int FiveDigits(const uint8_t* d) { return d[0] * 10000 + d[1] * 1000 + d[2] * 100 + d[3] * 10 + d[4]; }

// A value above 99999 keeps only its last five digits.
bool SplitFiveDigits(int64_t v, uint8_t* d) {
    if (v < 0) return false;
    for (int i = 4; i >= 0; --i) {
        d[i] = uint8_t(v % 10);
        v /= 10;
    }
    return true;
}

// Whether the cell two places after a marker holds a 1-based number.
bool NumberedField(int kind) { return kind == 1 || kind == 2 || kind == 4; }

}  // namespace

int ElementCodeToDevice(int programCode) {
    // Empty and wire cells pass through unchanged. Any code missing from the table becomes 0,
    // which reads back as program code 73.
    if (programCode == kEmptyCell || programCode == kWireCell) return programCode;
    for (int k = 0; k < 16; ++k) {
        if (programCode == kDeviceFamilies[k][0]) return 2 * k;
        if (programCode == kDeviceFamilies[k][1]) return 2 * k + 1;
    }
    return 0;
}

int DeviceToElementCode(int deviceCode) {
    if (deviceCode == kEmptyCell || deviceCode == kWireCell) return deviceCode;
    // For example, device code 5 is family 2, normally closed, which gives program code 101.
    if (deviceCode >= 0 && deviceCode < 32) return kDeviceFamilies[deviceCode / 2][deviceCode % 2];
    return 0;
}

int CoilFunctionToDevice(int coilKind, int programCode) {
    switch (coilKind) {
    case kCoilNormal: return 0;
    case kCoilPulse: return 1;
    case kCoilSet: return 2;
    // A reset takes its device value from the element it resets: 'T' (84, the timer family) gives
    // 1, 'C' (67, the counter family) gives 2, and anything else gives 3.
    case kCoilReset: return programCode == 'T' ? 1 : programCode == 'C' ? 2 : 3;
    case kCoilTrigger: return 0;
    case kCoilCount: return 0;
    case kCoilDirection: return 1;
    case kEmptyCell: return kEmptyCell;
    case kWireCell: return kWireCell;
    default: return 0;
    }
}

// The same function number means different coils depending on the element. deviceCode is the
// device code of column 10; for example, function 1 is a reset for a timer, a direction for a
// counter, and a pulse otherwise.
int DeviceToCoilFunction(int function, int deviceCode) {
    if (function == kEmptyCell || function == kWireCell) return function;
    const bool timer = deviceCode == kDeviceTimer, counter = deviceCode == kDeviceCounter;
    switch (function) {
    case 0: return timer ? kCoilTrigger : counter ? kCoilCount : kCoilNormal;
    case 1: return timer ? kCoilReset : counter ? kCoilDirection : kCoilPulse;
    case 2: return timer ? kCoilSet : counter ? kCoilReset : kCoilSet;
    case 3: return kCoilReset;
    default: return 0;
    }
}

int16_t SwapBytes16(int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    return static_cast<int16_t>(uint16_t((v >> 8) | (v << 8)));
}

int32_t SwapBytes32(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24));
}

uint8_t WordByte(int16_t value, bool lowByte) {
    const auto v = static_cast<uint16_t>(value);
    return lowByte ? uint8_t(v & 0xFF) : uint8_t(v >> 8);
}

void ProgramToDeviceRecord(const ProgramModel& doc, ProgramRecord& r, bool swap) {
    const auto& b = doc.Ladder.Blocks;
    // Time switches.
    for (int i = 0; i < kClockBlocks; ++i) {
        const auto& k = b.ClockParams[i];
        const int at = kRecordClocks + 7 * i;
        // Only mode bits 0 and 1 are kept.
        r[at] = k[0] & 3;
        r[at + 1] = k[1];
        r[at + 2] = k[2];
        Put16(r, at + 3, k[3] * 256 + k[4], swap);
        Put16(r, at + 5, k[5] * 256 + k[6], swap);
    }
    // Compare blocks.
    for (int i = 0; i < kCompareBlocks; ++i) {
        const auto& p = b.CompareParams[i];
        const int at = kRecordCompares + 7 * i;
        // Bit 2 of the flag byte is dropped; bits 0, 1, 3 and the high nibble are kept.
        r[at] = uint8_t((p[0] & 0x0B) | (p[0] & 0xF0));
        // The two nibbles of p[6] are stored as 1-based bytes; for example, 0x21 becomes 2 and 3.
        r[at + 1] = uint8_t((p[6] & 0x0F) + 1);
        r[at + 2] = uint8_t((p[6] >> 4) + 1);
        Put32(r, at + 3, FiveDigits(&p[1]), swap);
    }
    // Ladder: a copy of the cells that fit a byte, then the translated columns.
    const auto& cells = doc.Ladder.LadderCells;
    // Cells outside 0..254 leave whatever r already held; the translated columns below then
    // overwrite their own cells.
    for (int i = 0; i < kLadderCellCount; ++i)
        if (cells[i] >= 0 && cells[i] < 255) r[i] = uint8_t(cells[i]);
    for (int line = 0; line < kLadderLines; ++line) {
        const int base = line * kCellsPerLine;
        for (int col : {0, 3, 6, 10}) r[base + col] = uint8_t(ElementCodeToDevice(cells[base + col]));
        for (int col : {1, 4, 7, 11}) {
            const int v = cells[base + col];
            // Numbers from 210 upward are stored 1-based, so 210 becomes 1. Smaller values keep
            // the plain copy made above.
            if (v >= 210) r[base + col] = uint8_t(v - 209);
        }
        // Column 10 holds the element the coil acts on, which decides how a reset is coded.
        r[base + 9] = uint8_t(CoilFunctionToDevice(cells[base + 9], cells[base + 10]));
    }
    // Timers.
    for (int i = 0; i < kTimerBlocks; ++i) {
        const auto& t = b.TimerParams[i];
        const int at = kRecordTimers + 7 * i;
        const int mode = t[2];
        // Modes 3 to 6 carry a second preset.
        const bool two = mode >= 3 && mode <= 6;
        uint8_t units = t[1];
        int first = PackPreset(&t[3], units & 0x0F);
        int second = two ? PackPreset(&t[7], units >> 4) : 0;
        if (two) {
            // For two-preset modes the unit nibbles and the presets are exchanged; for example,
            // units 0x10 becomes 0x01, and the second preset goes to offset 3.
            units = uint8_t((units >> 4) | (units << 4));
            std::swap(first, second);
        }
        r[at] = t[0] & 3;
        r[at + 1] = units;
        r[at + 2] = t[2];
        Put16(r, at + 3, first, swap);
        Put16(r, at + 5, second, swap);
    }
    // Counters.
    for (int i = 0; i < kCounterBlocks; ++i) {
        const auto& c = b.CounterParams[i];
        const int at = kRecordCounters + 5 * i;
        // Counter flag bit 4 is stored as bit 2.
        r[at] = uint8_t((c[0] & 3) | ((c[0] & 0x10) ? 4 : 0));
        Put32(r, at + 1, FiveDigits(&c[1]), swap);
    }
    // Analog comparators.
    for (int i = 0; i < kAnalogBlocks; ++i) {
        const auto& a = b.AnalogParams[i];
        const int at = kRecordAnalogs + 6 * i;
        // Bit 3 is set when the high nibble of a[3] is exactly 8.
        r[at] = uint8_t((a[0] & 3) | ((a[3] >> 4) == 8 ? 8 : 0));
        // Bits 1 to 3 and bits 4 to 6 of a[3] are each stored as a 1-based number.
        r[at + 1] = uint8_t(((a[3] >> 1) & 7) + 1);
        r[at + 2] = uint8_t(((a[3] >> 4) & 7) + 1);
        r[at + 3] = a[4];
        Put16(r, at + 4, a[1] * 256 + a[2], swap);
    }
    // Soft text: a blank is 128; numbers of timer, counter and analog fields 0-based.
    for (int m = 0; m < kSoftTextMessages; ++m) {
        const auto& text = doc.Ladder.SoftText[m];
        const int at = kRecordSoftText + 36 * m;
        // A blank (32) is stored as 128.
        for (int c = 0; c < kSoftTextChars; ++c) r[at + c] = text[c] == 32 ? 128 : text[c];
        for (int c = 0; c + 2 < kSoftTextChars; ++c)
            if (text[c] == 96 && NumberedField(text[c + 1]) && text[c + 2] != 32) r[at + c + 2] = uint8_t(text[c + 2] - 1);
    }
}

void DeviceRecordToProgram(const ProgramRecord& r, ProgramModel& doc, bool swap) {
    auto& b = doc.Ladder.Blocks;
    for (int i = 0; i < kClockBlocks; ++i) {
        auto& k = b.ClockParams[i];
        const int at = kRecordClocks + 7 * i;
        k[0] = r[at] & 3;
        k[1] = r[at + 1];
        k[2] = r[at + 2];
        const int on = Get16(r, at + 3, swap), off = Get16(r, at + 5, swap);
        // A negative (undecodable) time leaves k[3..6] as they were.
        if (on >= 0) {
            k[3] = uint8_t(on / 256);
            k[4] = uint8_t(on % 256);
        }
        if (off >= 0) {
            k[5] = uint8_t(off / 256);
            k[6] = uint8_t(off % 256);
        }
    }
    for (int i = 0; i < kCompareBlocks; ++i) {
        auto& p = b.CompareParams[i];
        const int at = kRecordCompares + 7 * i;
        p[0] = r[at];
        uint8_t digits[5];
        // Digits are replaced only when the stored value is not negative.
        if (SplitFiveDigits(Get32(r, at + 3, swap), digits))
            for (int d = 0; d < 5; ++d) p[1 + d] = digits[d];
        // A stored 0 is read like 1, giving 0.
        const int first = r[at + 1] ? r[at + 1] - 1 : 0;
        const int second = r[at + 2] ? r[at + 2] - 1 : 0;
        // With flag bit 3, p[6] takes the first number whole. Otherwise both numbers must fit a
        // nibble, or p[6] is left unchanged.
        if (r[at] & 8) {
            if (first <= 255) p[6] = uint8_t(first);
        } else if (first <= 15 && second <= 15) {
            p[6] = uint8_t(second << 4 | first);
        }
    }
    auto& cells = doc.Ladder.LadderCells;
    // Every cell is first copied plain; only columns 0, 1, 3, 4, 6, 7, 9, 10 and 11 are then
    // translated.
    for (int i = 0; i < kLadderCellCount; ++i) cells[i] = r[i];
    for (int line = 0; line < kLadderLines; ++line) {
        const int base = line * kCellsPerLine;
        for (int col = 0; col < kCellsPerLine; ++col) {
            const int v = r[base + col];
            switch (col) {
            case 0: case 3: case 6: case 10: cells[base + col] = int16_t(DeviceToElementCode(v)); break;
            case 1: case 4: case 7: case 11:
                // The inverse of the 209 offset applied on writing, so 1 becomes 210; empty and
                // wire keep the plain copy.
                if (v != kEmptyCell && v != kWireCell) cells[base + col] = int16_t(v + 209);
                break;
            // r[base + 10] is still the device code here, which is what DeviceToCoilFunction
            // compares with 10 and 12.
            case 9: cells[base + col] = int16_t(DeviceToCoilFunction(v, r[base + 10])); break;
            default: break;
            }
        }
    }
    for (int i = 0; i < kTimerBlocks; ++i) {
        auto& t = b.TimerParams[i];
        const int at = kRecordTimers + 7 * i;
        t[0] = r[at] & 3;
        t[2] = r[at + 2];
        const int mode = r[at + 2];
        const bool two = mode >= 3 && mode <= 6;
        uint8_t units = r[at + 1];
        int first = Get16(r, at + 3, swap), second = Get16(r, at + 5, swap);
        // Undoes the exchange made when writing, so the model's first preset and low unit nibble
        // come back in order.
        if (two) {
            units = uint8_t((units >> 4) | (units << 4));
            std::swap(first, second);
        }
        t[1] = units;
        // A negative preset leaves the digits as they were.
        UnpackPreset(first, units & 0x0F, &t[3]);
        if (two) UnpackPreset(second, units >> 4, &t[7]);
    }
    for (int i = 0; i < kCounterBlocks; ++i) {
        auto& c = b.CounterParams[i];
        const int at = kRecordCounters + 5 * i;
        // Device bit 2 returns to model bit 4.
        c[0] = uint8_t((r[at] & 3) | ((r[at] & 4) ? 0x10 : 0));
        uint8_t digits[5];
        if (SplitFiveDigits(Get32(r, at + 1, swap), digits))
            for (int d = 0; d < 5; ++d) c[1 + d] = digits[d];
    }
    for (int i = 0; i < kAnalogBlocks; ++i) {
        auto& a = b.AnalogParams[i];
        const int at = kRecordAnalogs + 6 * i;
        const uint8_t flags = r[at];
        a[0] = flags & 1;
        // a[3] starts from 0 only when flag bit 0 is set; otherwise the bits below are ORed into
        // its previous value.
        if (a[0]) a[3] = 0;
        a[0] |= flags & 2;
        // A stored 0 counts as 1, which adds 0 bits.
        const int first = r[at + 1] ? r[at + 1] : 1;
        const int second = r[at + 2] ? r[at + 2] : 1;
        if (flags & 8) a[3] |= 0x80;
        a[3] |= uint8_t(((first - 1) * 2) & 0x0E);
        // With flag bit 3 the second number is not stored back; bit 7 is set instead.
        if (!(flags & 8)) a[3] |= uint8_t(((second - 1) * 16) & 0x70);
        else a[3] |= 0x80;
        a[4] = r[at + 3];
        const int ref = Get16(r, at + 4, swap);
        // A negative reference leaves a[1] and a[2] unchanged.
        if (ref >= 0) {
            a[1] = uint8_t(ref / 256);
            a[2] = uint8_t(ref % 256);
        }
    }
    for (int m = 0; m < kSoftTextMessages; ++m) {
        auto& text = doc.Ladder.SoftText[m];
        const int at = kRecordSoftText + 36 * m;
        for (int c = 0; c < kSoftTextChars; ++c) text[c] = r[at + c] == 128 ? 32 : r[at + c];
        for (int c = 0; c + 2 < kSoftTextChars; ++c)
            if (r[at + c] == 96 && NumberedField(r[at + c + 1]) && r[at + c + 2] != 128)
                text[c + 2] = uint8_t(r[at + c + 2] + 1);
    }
}

std::array<uint8_t, 8> ImageHeaderFor(const ProgramModel& doc) {
    std::array<uint8_t, 8> header{};
    for (int m = 0; m < 3; ++m)
        if (doc.ExtModulePresent[m] != 0) header[4] |= uint8_t(1 << m);
    return header;
}

bool WriteDeviceImageFile(const std::string& path, const ProgramModel& doc, std::string& error) {
    ProgramRecord record{};
    // The image is always built low byte first.
    ProgramToDeviceRecord(doc, record, false);
    std::string bytes;
    const auto header = ImageHeaderFor(doc);
    bytes.append(reinterpret_cast<const char*>(header.data()), header.size());
    // The file layout is the 8-byte header, 8 zero bytes, then the record.
    bytes.append(8, '\0');
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    // Only a regular file is written, and a named pipe in its place is not
    // waited on.
    struct stat st {};
    // A path that does not exist yet fails stat and goes on to be created.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = UnableToOpenFileText(path);
        return false;
    }
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The opened object is checked again, since the path may have changed between stat and open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = UnableToOpenFileText(path);
        return false;
    }
    std::size_t done = 0;
    // Loops over partial writes and retries a write interrupted by a signal.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // An error reported by close also fails the write.
    if (::close(fd) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Reached only when every byte was written and the file closed without error.
    HoldDeviceImage(path);
    return true;
}

}  // namespace taleron
