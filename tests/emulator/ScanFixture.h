// A device running a program record built in the test, scanned with a fake
// run-time clock.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "DeviceMemory.h"
#include "ElementTable.h"
#include "EmulatorFixture.h"
#include "Interface.h"
#include "Scan.h"

namespace simvane::testing {

// Device element codes of the normally-open entries (the closed one is +1).
enum Code : uint8_t { I = 0, Z = 8, T = 10, C = 12, TS = 14, A = 16, P = 18, M = 20, Q = 22, X = 30 };

class ScanTest : public ::testing::Test, protected DeviceOnFiles {
protected:
    std::vector<uint8_t> record = std::vector<uint8_t>(4066, 0);
    int lines = 0;

    ScanTest() { std::fill(record.begin(), record.begin() + 3000, kEmpty); }

    uint8_t* Line(int n) { return record.data() + 12 * n; }
    // Appends a raw line and returns it.
    uint8_t* NewLine() { return Line(lines++); }

    // One rung: up to three contacts in series (wires fill the rest) and a coil.
    void Rung(std::initializer_list<std::pair<uint8_t, uint8_t>> contacts, uint8_t function, uint8_t code,
              uint8_t number) {
        uint8_t* l = NewLine();
        int slot = 0;
        for (auto [c, n] : contacts) {
            if (slot == 3) break;  // a line holds three contacts
            l[3 * slot] = c;
            l[3 * slot + 1] = n;
            ++slot;
        }
        for (; slot < 3; ++slot) l[3 * slot] = l[3 * slot + 1] = kWire;
        l[2] = l[5] = l[8] = 128 | kLinkLeft | kLinkRight;
        l[9] = function;
        l[10] = code;
        l[11] = number;
    }

    uint8_t* TimerEntry(int n) { return record.data() + kTimerTable + kTimerEntry * (n - 1); }
    uint8_t* CounterEntry(int n) { return record.data() + kCounterTable + kCounterEntry * (n - 1); }
    uint8_t* SwitchEntry(int n) { return record.data() + kTimeSwitchTable + kTimeSwitchEntry * (n - 1); }
    uint8_t* AnalogEntry(int n) { return record.data() + kAnalogTable + kAnalogEntry * (n - 1); }
    uint8_t* CompareEntry(int n) { return record.data() + kCompareTable + kCompareEntry * (n - 1); }

    void WriteImage() {
        std::vector<uint8_t> bytes(16, 0);
        bytes.insert(bytes.end(), record.begin(), record.end());
        WriteBytes(image, bytes);
    }
    // Power-up on the written program, display model.
    void PowerUp() {
        WriteImage();
        clock.Attach(d);
        InitialiseDevice(d, image.c_str(), 1);
    }
    void Start() {
        PowerUp();
        EnterRunMode(d);
        ASSERT_EQ(d.ram.RunFlags & 1, 1) << "program check failed";
    }
    // One scan `ms` after the previous one, with the base unit's inputs.
    void Step(uint8_t inputs, uint32_t ms = 50) {
        d.ram.InputByte[0] = inputs;
        d.ram.RunTimeMs += ms;
        ExecuteLadderScan(d);
    }
    bool Out(int n) const { return d.ram.OutputByte[0] & (1u << (n - 1)); }
    bool On(uint8_t code, uint8_t number) const { return ContactState(d, code, number) != 0; }
};

} // namespace simvane::testing
