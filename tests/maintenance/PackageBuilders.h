// Small firmware packages built in the tests: no real firmware exists here.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "maintenance/FirmwarePackage.h"

namespace taleron::testing {

// The defaults are what PackageHeader writes when a test passes no fields; date and compat go out
// as raw bytes, unchanged.
struct HeaderFields {
    std::string signature = "KVT";
    uint8_t date[6] = {5, 3, 14, 9, 7, 0};
    std::string version = "05.03.000";
    uint8_t compat[4] = {0, 1, 2, 3};
};

// Lays out 22 bytes: the signature cut or zero-padded to 3, the 6 date bytes, the version cut or
// space-padded to 9 characters, then the 4 compat bytes.
inline Bytes PackageHeader(const HeaderFields& h = {}) {
    Bytes b(h.signature.begin(), h.signature.end());
    b.resize(3, 0);
    b.insert(b.end(), h.date, h.date + 6);
    std::string v = h.version;
    v.resize(9, ' ');
    b.insert(b.end(), v.begin(), v.end());
    b.insert(b.end(), h.compat, h.compat + 4);
    return b;
}

// A deterministic image of n bytes.
inline Bytes TestImage(std::size_t n, uint8_t seed = 7) {
    Bytes img(n);
    uint32_t x = seed;
    for (auto& v : img) {
        // A linear congruential step; each byte is bits 16 to 23 of the new state, so seed 7
        // starts with 108 and the same seed always gives the same image.
        x = x * 1103515245u + 12345u;
        v = static_cast<uint8_t>(x >> 16);
    }
    return img;
}

// Header, then the image in chunks of chunkSize bytes.
inline Bytes ChunkPackage(const Bytes& image, std::size_t chunkSize = 240, const HeaderFields& h = {}) {
    Bytes b = PackageHeader(h);
    for (std::size_t at = 0; at < image.size(); at += chunkSize) {
        const std::size_t n = std::min(chunkSize, image.size() - at);
        // Each chunk is preceded by its length, low byte first: a 500-byte image at 240 gives
        // lengths 240, 240 and 20, the first as F0 00.
        b.push_back(static_cast<uint8_t>(n & 0xFF));
        b.push_back(static_cast<uint8_t>(n >> 8));
        b.insert(b.end(), image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    return b;
}

// Data of record r of a record package.
inline Bytes RecordData(std::size_t r) {
    // The seed is cut to a byte, so record 9 gets 280 mod 256 = 24.
    Bytes d = TestImage(kRecordDataSize, static_cast<uint8_t>(r * 31 + 1));
    return d;
}

inline Bytes RecordPackage(const HeaderFields& h = {}) {
    Bytes b = PackageHeader(h);
    b.resize(kRecordHeaderSize, 0);
    for (std::size_t r = 0; r < kRecordCount; ++r) {
        const Bytes d = RecordData(r);
        b.insert(b.end(), d.begin(), d.end());
        const auto check = RecordCheckBytes(d.data(), d.size());
        b.insert(b.end(), check.begin(), check.end());
        b.insert(b.end(), 6, 0xA5);
    }
    return b;
}

inline void WriteBytes(const std::string& path, const Bytes& b) {
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

}  // namespace taleron::testing
