// Helpers of the emulator tests: a fresh device on an image file in a private
// folder, a fake clock, a drawing surface and the screen as text.
#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "Device.h"
#include "Display.h"
#include "FileBytes.h"

namespace simvane::testing {

// The 4082 bytes the application writes: header, 8 zero bytes, program record.
inline std::vector<uint8_t> ApplicationImage(uint8_t fill = 0) {
    std::vector<uint8_t> image(4082, 0);
    for (size_t i = 16; i < image.size(); ++i) image[i] = static_cast<uint8_t>(fill + i);
    return image;
}

struct FakeClock {
    uint32_t ms = 0;
    SimvaneDateTime now{2024, 3, 17, 14, 5, 9, 7};
    static uint32_t Tick(void* ctx) { return static_cast<FakeClock*>(ctx)->ms; }
    static void Local(void* ctx, SimvaneDateTime* out) { *out = static_cast<FakeClock*>(ctx)->now; }
    void Attach(Device& d) { d.clocks = {&Tick, &Local, this}; }
};

// A device and its fake clock, with the paths of its image file and of the
// retain file beside it in a private folder; nothing is written yet.
struct DeviceOnFiles {
    QTemporaryDir dir;
    Device d;
    std::string image = dir.filePath("prog.LAD").toStdString();
    std::string retain = dir.filePath("RET.LAD").toStdString();
    FakeClock clock;
};

// The screen as text: printable characters as they are, 0x80 as a blank, 0x20
// (the greater-than glyph) as '>', anything else as '?'; rows end in '|'.
inline std::string ScreenText(const Device& d) {
    std::string s;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 12; ++col) {
            uint16_t c = d.ram.ScreenBuffer[row * 12 + col];
            s += c == 0x80 ? ' ' : c == 0x20 ? '>' : (c > 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
        }
        s += '|';
    }
    return s;
}

// A transparent 243 x 308 picture the device draws into, as the window does.
struct Picture {
    QImage image{243, 308, QImage::Format_ARGB32};
    SimvaneSurface surface{};
    Picture() {
        image.fill(Qt::transparent);
        surface = {reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                   static_cast<int32_t>(image.bytesPerLine())};
    }
    uint32_t At(int x, int y) const { return image.pixel(x, y); }
};

} // namespace simvane::testing
