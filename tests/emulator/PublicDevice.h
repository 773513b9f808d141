// A device driven only through the library's exported C interface, the way
// the Device Simulator window drives it: an image file written as the
// application writes it, a fake clock behind the time hooks, keys, inputs,
// the copy of the text screen and the pixels drawn onto a surface.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "simvane.h"

namespace simvane::publictest {

using testing::ReadBytes;
using testing::WriteBytes;

enum Key : uint8_t { Right = 0, Esc = 1, Up = 2, Del = 3, Alt = 4, Left = 5, Ok = 6, Down = 7 };
// Device element codes (normally-open contacts and coils).
enum Code : uint8_t { I = 0, T = 10, C = 12, A = 16, Q = 22, X = 30 };

// The device program record (little-endian, as the Device Simulator writes it).
struct Record {
    static constexpr int kTimers = 3000, kCounters = 3112, kMessages = 3488;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4066, 0);

    Record() {
        std::fill(bytes.begin(), bytes.begin() + 3000, uint8_t{128});
        std::fill(bytes.begin() + kMessages, bytes.begin() + kMessages + 16 * 36, uint8_t{128});
    }
    // Line `line`: one contact, wires, and a coil with its function.
    void Rung(int line, uint8_t code, uint8_t number, uint8_t coilCode, uint8_t coilNumber, uint8_t function = 0) {
        uint8_t* l = bytes.data() + 12 * line;
        l[0] = code, l[1] = number;
        l[3] = l[4] = l[6] = l[7] = 133;     // wires
        l[2] = l[5] = l[8] = 128 | 1 | 4;    // linked left and right
        l[9] = function, l[10] = coilCode, l[11] = coilNumber;
    }
    // Timer n (1-based): units byte, mode and the two presets.
    void Timer(int n, uint8_t units, uint8_t mode, uint16_t p1, uint16_t p2) {
        uint8_t* e = bytes.data() + kTimers + 7 * (n - 1);
        e[1] = units, e[2] = mode;
        e[3] = static_cast<uint8_t>(p1), e[4] = static_cast<uint8_t>(p1 >> 8);
        e[5] = static_cast<uint8_t>(p2), e[6] = static_cast<uint8_t>(p2 >> 8);
    }
    uint8_t* Message(int n) { return bytes.data() + kMessages + 36 * (n - 1); }
    // Message n's text from cell `at` on (a space is the display blank).
    void MessageText(int n, int at, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i)
            Message(n)[at + i] = text[i] == ' ' ? 0x80 : static_cast<uint8_t>(text[i]);
    }
};

class PublicDevice : public ::testing::Test {
protected:
    struct Clock {
        uint32_t ms = 1000;
        SimvaneDateTime now{2024, 3, 17, 14, 5, 9, 7};
        static uint32_t Tick(void* c) { return static_cast<Clock*>(c)->ms; }
        static void Local(void* c, SimvaneDateTime* out) { *out = static_cast<Clock*>(c)->now; }
    };

    QTemporaryDir dir;
    std::string image = dir.filePath("prog.LAD").toStdString();
    std::string retain = dir.filePath("RET.LAD").toStdString();
    std::array<uint8_t, 8> header{};
    Record record;
    Clock clock;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(243 * 308, 0);
    SimvaneSurface surface{pixels.data(), 243, 308, 243 * 4};

    void TearDown() override {
        EndDLLTimer();
        SimvaneSetTimeSources(nullptr, nullptr, nullptr);
    }

    // Writes the image file as the application does (header, 8 zero bytes,
    // the record) and powers the device up on it.
    void PowerUp(uint16_t model = 0) {
        std::vector<uint8_t> file(header.begin(), header.end());
        file.resize(16, 0);
        file.insert(file.end(), record.bytes.begin(), record.bytes.end());
        WriteBytes(image, file);
        SimvaneSetTimeSources(&Clock::Tick, &Clock::Local, &clock);
        InitialiseDLL(image.c_str(), model);
        StartDLLTimer();
        Step();
    }
    // 50 ms periods, each a timer tick and a loop step that draws.
    uint8_t Step(int times = 1) {
        uint8_t result = 0;
        for (int i = 0; i < times; ++i) {
            clock.ms += 50;
            SimvaneTimerTick();
            result = RunInfiniteLoopFunction(&surface);
        }
        return result;
    }
    void Press(uint8_t key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            SetNewKeyCode(key);
            Step();
            ResetNewKeyCode(key);
            Step();
        }
    }
    // MainMenu > RUN > CONTINUE: the input/output screen, which starts the program.
    void RunContinue() {
        Press(Down);
        Press(Ok);
        Press(Ok);
        Step(2);
    }

    // The row on which the blinking block cursor shows in `column`, waiting
    // up to two blink periods; -1 when it shows on none.
    int CursorRowAt(int column) {
        for (int i = 0; i < 30; ++i) {
            for (int row = 0; row < 4; ++row)
                if (Cell(row, column) == 0x00) return row;
            Step();
        }
        return -1;
    }

    uint16_t Cell(int row, int column) const {
        uint16_t cells[48];
        SimvaneGetScreen(cells, nullptr);
        return cells[row * 12 + column];
    }
    // A screen row as text: the blank as ' ', 0x20 (drawn as '>') as '>',
    // the narrow colon 0x1D as ':', other non-ASCII codes as '?'.
    std::string Row(int row) const {
        std::string s;
        for (int column = 0; column < 12; ++column) {
            const uint16_t c = Cell(row, column);
            s += c == 0x80 ? ' ' : c == 0x20 ? '>' : c == 0x1D ? ':' : (c > 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
        }
        return s;
    }
};

} // namespace simvane::publictest
