/*
 * Keeps the values of the used retentive counters in the retain file as two copies, each followed
 * by a 16-bit checksum. A counter counts when its counter table entry has both the 0x01 and 0x04
 * bits set; values are packed in counter order, so n such counters take 4n bytes, at most 64.
 * RestoreRetainedCounters loads copy A, then gives its count to a copy-B pass that rewrites B from
 * A when they differ. SaveRetainedCounters and ClearRetainFile write both copies.
 */
#include "RetainFile.h"

#include <cstring>

#include "DeviceMemory.h"
#include "ElementTable.h"

namespace simvane {

namespace {

bool UsedRetentive(const Device& d, int k) {
    return (d.ram.Program[kCounterTable + k * kCounterEntry] & 0x05) == 0x05;
}

// Low 16-bit half first, then the high half, the same order RetainedValues writes.
uint32_t ValueAt(const uint8_t* p) {
    return static_cast<uint32_t>(ReadLe16(p)) | (static_cast<uint32_t>(ReadLe16(p + 2)) << 16);
}

// The values of the used retentive counters as little-endian bytes; returns n.
int RetainedValues(const Device& d, uint8_t* bytes) {
    // `bytes` must hold 4 bytes for each used retentive counter, 64 when all 16 are used.
    int n = 0;
    for (int k = 0; k < 16; ++k) {
        if (!UsedRetentive(d, k)) continue;
        const uint32_t v = d.ram.CounterCurrent[k];
        WriteLe16(bytes + 4 * n, static_cast<uint16_t>(v & 0xFFFF));
        WriteLe16(bytes + 4 * n + 2, static_cast<uint16_t>(v >> 16));
        ++n;
    }
    return n;
}

} // namespace

int RetainedCounterCount(const Device& d) {
    int n = 0;
    for (int k = 0; k < 16; ++k) n += UsedRetentive(d, k) ? 1 : 0;
    return n;
}

void WriteRetainCopies(Device& d, const uint8_t* bytes, int n) {
    // The length is 4n, at most 64 for 16 counters. The checksum is computed once and written
    // after each copy, and copy A is written in full before copy B.
    const uint8_t length = static_cast<uint8_t>(4 * n);
    uint8_t sum[2];
    WriteLe16(sum, RetainChecksum(bytes, length));
    WriteRetainFile(d, bytes, kRetainCopyA, length);
    WriteRetainFile(d, sum, static_cast<uint16_t>(kRetainCopyA + length), 2);
    WriteRetainFile(d, bytes, kRetainCopyB, length);
    WriteRetainFile(d, sum, static_cast<uint16_t>(kRetainCopyB + length), 2);
}

uint8_t LoadRetainedCounters(Device& d, RetainCopy copy, uint8_t expected) {
    // Each of the up to five tries reads both copies again. The counters are filled from the
    // chosen copy before its checksum is checked, so a failed load leaves those values in
    // CounterCurrent until the caller clears them.
    for (int tries = 0; tries < 5; ++tries) {
        const int n = RetainedCounterCount(d);
        const uint16_t length = static_cast<uint16_t>(4 * n);
        // A missing or short file leaves zeros, which no checksum matches.
        uint8_t a[66] = {}, b[66] = {};
        ReadRetainFile(d, a, kRetainCopyA, static_cast<uint16_t>(length + 2));
        ReadRetainFile(d, b, kRetainCopyB, static_cast<uint16_t>(length + 2));

        if (copy == RetainCopy::B && expected != 0) {
            // Only min(expected, n) values are compared. When they differ, B is rewritten with A's
            // values and A's checksum, and 0 is returned, so the failure bit is not set.
            const int compared = expected < n ? expected : n;
            if (std::memcmp(a, b, static_cast<size_t>(4 * compared)) != 0) {
                WriteRetainFile(d, a, kRetainCopyB, static_cast<uint8_t>(length));
                WriteRetainFile(d, a + length, static_cast<uint16_t>(kRetainCopyB + length), 2);
            }
            return 0;
        }

        const uint8_t* chosen = copy == RetainCopy::A ? a : b;
        for (int k = 0, i = 0; k < 16; ++k)
            if (UsedRetentive(d, k)) d.ram.CounterCurrent[k] = ValueAt(chosen + 4 * i++);
        // A matching checksum returns n; five mismatches return kRetainLoadFailed (0x80).
        if (RetainChecksum(chosen, length) == ReadLe16(chosen + length)) return static_cast<uint8_t>(n);
        HardwareHook();
    }
    return kRetainLoadFailed;
}

void RestoreRetainedCounters(Device& d) {
    // The mask turns a failed copy A (0x80) into 0, so the B pass loads from B itself. If A loaded
    // 3 values, B is compared over 12 bytes and the pass returns 0.
    uint8_t r = LoadRetainedCounters(d, RetainCopy::A, 0) & 0x7F;
    r = LoadRetainedCounters(d, RetainCopy::B, r);
    if (r & kRetainLoadFailed) std::memset(d.ram.CounterCurrent, 0, sizeof d.ram.CounterCurrent);
}

void SaveRetainedCounters(Device& d) {
    uint8_t bytes[64];
    int n = RetainedValues(d, bytes);
    WriteRetainCopies(d, bytes, n);
}

void ClearRetainFile(Device& d) {
    // Both copies get the same 66-byte block; its first two bytes hold RetainChecksum of the 64
    // zero bytes after them. The counters in RAM are zeroed as well.
    uint8_t cleared[66] = {};
    WriteLe16(cleared, RetainChecksum(cleared + 2, 64));
    WriteRetainFile(d, cleared, kRetainCopyA, sizeof cleared);
    WriteRetainFile(d, cleared, kRetainCopyB, sizeof cleared);
    std::memset(d.ram.CounterCurrent, 0, sizeof d.ram.CounterCurrent);
}

} // namespace simvane
