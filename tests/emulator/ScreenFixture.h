// A display-model device on a private image file, driven by its keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "EmulatorFixture.h"
#include "Firmware.h"
#include "Interface.h"
#include "Menus.h"
#include "ValueScreens.h"

namespace simvane::testing {

enum Key : uint8_t { Right = 0, Esc = 1, Up = 2, Del = 3, Alt = 4, Left = 5, Ok = 6, Down = 7 };

class ScreenFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Device d;
    FakeClock clock;
    std::string image;

    // Writes ladder line `line` of an image: one contact, wires, and a coil
    // (function 0).
    static void PutRung(std::vector<uint8_t>& image, int line, uint8_t code, uint8_t number, uint8_t coil,
                        uint8_t coilNumber) {
        uint8_t* l = image.data() + 16 + 12 * line;
        l[0] = code, l[1] = number;
        l[3] = l[4] = l[6] = l[7] = 133;         // wires
        l[2] = l[5] = l[8] = 128 | 1 | 4;        // linked left and right
        l[9] = 0, l[10] = coil, l[11] = coilNumber;
    }

    // A field of soft text message `message` (0-based) at `cell`, in the
    // program record that starts at `program`: the field marker, the block
    // family, the block (0-based) and which of its values is shown.
    static void PutTextField(uint8_t* program, int message, int cell, uint8_t family, uint8_t block, uint8_t value) {
        uint8_t* f = program + 3488 + 36 * message + cell;
        f[0] = 96;
        f[1] = family;
        f[2] = block;
        f[3] = value;
    }

    // Powers up on an image whose header and settings are as given. The
    // program is one rung, I1 -> Q1, so that RUN passes the program check.
    void PowerUp(const std::vector<uint8_t>& header = {}, uint16_t slaveId = 1) {
        WriteImage(header, slaveId);
        clock.Attach(d);
        InitialiseDevice(d, image.c_str(), 0);
        Step();
    }
    void WriteImage(const std::vector<uint8_t>& header = {}, uint16_t slaveId = 1) {
        image = dir.filePath("p.LAD").toStdString();
        std::vector<uint8_t> bytes(8180, 0);
        for (size_t i = 0; i < header.size() && i < 8; ++i) bytes[i] = header[i];
        for (int i = 16; i < 16 + 3000; ++i) bytes[i] = 128;
        PutRung(bytes, 0, 0, 1, 22, 1);
        bytes[8148 + 12] = static_cast<uint8_t>(slaveId);
        bytes[8148 + 13] = static_cast<uint8_t>(slaveId >> 8);
        patch(bytes);
        WriteBytes(image, bytes);
    }
    // Lets a test change the image before the power-up.
    std::function<void(std::vector<uint8_t>&)> patch = [](std::vector<uint8_t>&) {};

    // Powers up and starts the program: RUN > CONTINUE, running on the
    // input/output screen.
    void PowerUpRunning() {
        PowerUp();
        Press(Down);
        Press(Ok);
        Press(Ok);
    }

    void Step() { FirmwareMainStep(d); }
    void Press(uint8_t key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            PressKey(d, key);
            Step();
            ReleaseKey(d, key);
            Step();
        }
    }
    std::string Row(int row) const { return ScreenText(d).substr(static_cast<size_t>(row) * 13, 12); }
    std::string Screen() const { return ScreenText(d); }
    uint8_t ImageByte(size_t offset) const { return ReadBytes(image).at(offset); }
};

} // namespace simvane::testing
