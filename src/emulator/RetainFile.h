// RET.LAD: the values of the used retentive counters, kept twice with a
// checksum each so that one damaged copy can be recovered from the other.
//
//   20          copy A: 4n bytes (n used retentive counters, in counter order)
//   20 + 4n     copy A checksum: 5 plus the byte sum, 16-bit little-endian
//   86          copy B: the same values
//   86 + 4n     copy B checksum
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

inline constexpr uint16_t kRetainCopyA = 20, kRetainCopyB = 86;
inline constexpr uint8_t kRetainLoadFailed = 0x80;
enum class RetainCopy { A, B };

// Number of counters that are both used and retentive.
int RetainedCounterCount(const Device& d);
// Writes both copies of `n` values given as 4n little-endian bytes.
void WriteRetainCopies(Device& d, const uint8_t* bytes, int n);
// Loads one copy into the used retentive counters: their count, or
// kRetainLoadFailed after five bad reads. With copy B and `expected` values
// already taken from a good copy A, a differing copy B is rewritten from A.
uint8_t LoadRetainedCounters(Device& d, RetainCopy copy, uint8_t expected);
void RestoreRetainedCounters(Device& d);
void SaveRetainedCounters(Device& d);
// Both copies to the empty list and all counters to zero.
void ClearRetainFile(Device& d);

} // namespace simvane
