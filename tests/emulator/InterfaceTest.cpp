// The exported interface's behaviour: timer, keys, inputs, voltages, outputs
// and the step, on fresh devices with a fake clock.
#include <gtest/gtest.h>

#include "EmulatorFixture.h"
#include "Firmware.h"
#include "Interface.h"

namespace simvane {
namespace {

// Each test gets a fresh device and a private folder. PowerUp may be called again to reinitialise
// the same device as another model.
class InterfaceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Device d;
    testing::FakeClock clock;
    void PowerUp(uint16_t model) {
        // The fake clock is attached first, so any time reads during InitialiseDevice already use
        // it.
        clock.Attach(d);
        InitialiseDevice(d, dir.filePath("p.LAD").toStdString().c_str(), model);
    }
    // Two default 50 ms ticks make one tenth.
    void Tick(uint32_t ms = 50) {
        clock.ms += ms;
        DllTimerProc(d);
    }
};

// Inputs 7 and 8 are bits 0x40 and 0x80; bit 0x01 must never change. A count of 149 or less clears
// them and 236 or more sets them, while 150..235 keeps the previous state: 150 leaves a set input
// set and a clear one clear.
TEST_F(InterfaceTest, VoltageThresholdsSetAndClearInputsSevenAndEight) {
    PowerUp(1);
    struct Case {
        uint16_t count;
        bool before, after;
    } cases[] = {{149, true, false}, {150, true, true}, {150, false, false}, {235, false, false},
                 {235, true, true},  {236, false, true}, {0, true, false},   {1023, false, true}};
    // All four units must follow the same thresholds and store both counts.
    for (int unit = 0; unit < 4; ++unit) {
        for (const Case& c : cases) {
            d.ram.InputByte[unit] = c.before ? 0xC1 : 0x01;
            SetVoltage(d, unit, c.count, c.count);
            EXPECT_EQ(d.ram.InputByte[unit], c.after ? 0xC1 : 0x01) << unit << " " << c.count;
            EXPECT_EQ(d.ram.AnalogCount[unit * 2], c.count);
            EXPECT_EQ(d.ram.AnalogCount[unit * 2 + 1], c.count);
        }
    }
    // The two inputs are independent.
    d.ram.InputByte[0] = 0;
    // The first count alone drives 0x40: 300 sets it, while 10 leaves 0x80 clear.
    SetVoltage(d, 0, 300, 10);
    EXPECT_EQ(d.ram.InputByte[0], 0x40);
}

TEST_F(InterfaceTest, KeysOnDisplayAndLedModels) {
    PowerUp(1);
    // A press is held as pending (KeyState 1) with its code until the main step takes it.
    PressKey(d, 6);
    EXPECT_EQ(d.ram.KeyState, 1);
    EXPECT_EQ(d.ram.KeyCode, 6);
    RunDeviceStep(d, nullptr);
    EXPECT_EQ(d.ram.KeyState, 2) << "the main step takes the press";
    EXPECT_EQ(d.ram.TakenKey, 6);
    ReleaseKey(d, 6);
    EXPECT_EQ(d.ram.KeyState, 0);
    // Code 8 is ignored on model 1 and the previous code is kept.
    PressKey(d, 8);   // no such key on the device
    EXPECT_EQ(d.ram.KeyState, 0);
    EXPECT_EQ(d.ram.KeyCode, 6);

    // On model 2, PressKey does nothing. Releases map to events: 10 to 2, 9 to 1, 11 to 3.
    PowerUp(2);
    PressKey(d, 3);
    EXPECT_EQ(d.ram.KeyState, 0);
    EXPECT_EQ(d.ram.KeyCode, 0);
    ReleaseKey(d, 10);
    EXPECT_EQ(d.ram.KeyCode, 2);
    ReleaseKey(d, 9);
    EXPECT_EQ(d.ram.KeyCode, 1);
    ReleaseKey(d, 11);
    EXPECT_EQ(d.ram.KeyCode, 3);
    EXPECT_EQ(d.ram.KeyState, 0);
}

TEST_F(InterfaceTest, TimerCountsTenthsSecondsAndRunTime) {
    PowerUp(1);
    // Elapsed time is measured from this tick value.
    d.LastTick = clock.ms;
    d.ram.SecondsCountdown = 2;
    d.ram.LockedMark = 2;
    // 50 ms is not a full tenth yet; a second tick reaches 100 ms.
    Tick();
    EXPECT_EQ(d.ram.TenthsCounter, 0);
    Tick();
    EXPECT_EQ(d.ram.TenthsCounter, 1);
    // 20 ticks of 50 ms make one second: 10 tenths, the second flag set, and each countdown down
    // by one.
    for (int i = 0; i < 18; ++i) Tick();
    EXPECT_EQ(d.ram.TenthsCounter, 10);
    EXPECT_EQ(d.ram.SecondFlag, 1);
    EXPECT_EQ(d.ram.SecondsCountdown, 1);
    EXPECT_EQ(d.ram.LockedMark, 1) << "the locked-parameter message counts down too";
    EXPECT_EQ(d.ram.RunTimeMs, 0u) << "the program is not running";

    // Run time follows the tick count, not the number of calls.
    d.ram.RunFlags = 1;
    Tick(50);
    // 50 + 430 = 480 ms from two calls.
    Tick(430);
    EXPECT_EQ(d.ram.RunTimeMs, 480u);
    // Across the 32-bit wrap of the tick.
    clock.ms = 0xFFFFFFF0u;
    d.LastTick = clock.ms;
    Tick(0x30);
    EXPECT_EQ(d.ram.RunTimeMs, 480u + 0x30u);

    // Two more seconds pass, but each countdown stops at 0 instead of wrapping.
    for (int i = 0; i < 40; ++i) Tick();
    EXPECT_EQ(d.ram.SecondsCountdown, 0) << "stops at 0";
    EXPECT_EQ(d.ram.LockedMark, 0);
}

TEST_F(InterfaceTest, ClockBytesFollowThePcOnceASecond) {
    PowerUp(1);
    // Without the second flag, nothing is copied from the PC clock.
    RunDeviceStep(d, nullptr);
    EXPECT_EQ(d.ram.ClockWeekday, 0) << "no full second yet";
    d.ram.SecondFlag = 1;
    clock.now = {2000, 1, 2, 3, 4, 5, 7};
    RunDeviceStep(d, nullptr);
    EXPECT_EQ(d.ram.SecondFlag, 0);
    // The year is stored as an offset from 2000: 2000 gives 0, and 2012 gives 12 below.
    EXPECT_EQ(d.ram.ClockYear, 0);
    EXPECT_EQ(d.ram.ClockMonth, 1);
    EXPECT_EQ(d.ram.ClockDay, 2);
    EXPECT_EQ(d.ram.ClockHour, 3);
    EXPECT_EQ(d.ram.ClockMinute, 4);
    EXPECT_EQ(d.ram.ClockSecond, 5);
    EXPECT_EQ(d.ram.ClockWeekday, 7);
    d.ram.SecondFlag = 1;
    clock.now.year = 2012;
    RefreshClock(d);
    EXPECT_EQ(d.ram.ClockYear, 12);
}

TEST_F(InterfaceTest, StepAfterPowerUpBlinksTheCursorAndReportsNoError) {
    PowerUp(1);
    EXPECT_EQ(d.ram.FirstStep, 1);
    d.LastTick = clock.ms;
    // 12 ticks of 50 ms make 600 ms, when the blink shows the block cursor.
    for (int i = 0; i < 12; ++i) Tick();   // 600 ms
    EXPECT_EQ(RunDeviceStep(d, nullptr), 0);
    EXPECT_EQ(d.ram.FirstStep, 0);
    EXPECT_EQ(d.ram.ScreenBuffer[0], 0x00) << "block cursor on the first entry";
    // After another 600 ms, the entry's own letter is back.
    for (int i = 0; i < 12; ++i) Tick();
    RunDeviceStep(d, nullptr);
    EXPECT_EQ(d.ram.ScreenBuffer[0], 'P');
    for (auto b : d.ram.OutputByte) EXPECT_EQ(b, 0);

    d.ram.ErrorFlag = 1;
    EXPECT_EQ(RunDeviceStep(d, nullptr), 1);
    // The step's return is 1 for any nonzero error flag.
    d.ram.ErrorFlag = 0x80;   // any set flag reads as 1
    EXPECT_EQ(RunDeviceStep(d, nullptr), 1);
}

TEST_F(InterfaceTest, ModelIsKnownToThePowerUpAndLedModelsKeepTheirText) {
    // Model 3 starts in the main menu without the background pen. Model 0 has the pen and an LCD
    // origin of (-5, 125).
    PowerUp(3);
    EXPECT_EQ(d.ModelIndex, 3);
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
    EXPECT_FALSE(d.BackgroundPen.exists);
    PowerUp(0);
    EXPECT_TRUE(d.BackgroundPen.exists);
    EXPECT_EQ(d.LcdOriginX, -5);
    EXPECT_EQ(d.LcdOriginY, 125);
}

} // namespace
} // namespace simvane

namespace simvane {
namespace {

// The exported timer calls on the library's own device: ticks count only
// between StartDLLTimer and EndDLLTimer.
TEST(ExportedTimer, TicksOnlyWhileArmed) {
    QTemporaryDir dir;
    testing::FakeClock clock;
    // The time sources are global to the library, so the last line resets them to null before
    // clock goes out of scope.
    SimvaneSetTimeSources(&testing::FakeClock::Tick, &testing::FakeClock::Local, &clock);
    InitialiseDLL(dir.filePath("p.LAD").toStdString().c_str(), 1);
    // TheDevice is the device the exported calls act on.
    Device& d = TheDevice();
    d.ram.RunFlags = 1;
    auto ticks = [&clock](int n) {
        for (int i = 0; i < n; ++i) {
            clock.ms += 50;
            SimvaneTimerTick();
        }
    };
    // Before StartDLLTimer, 1000 ms of ticks change neither count.
    ticks(20);
    EXPECT_EQ(d.ram.TenthsCounter, 0);
    EXPECT_EQ(d.ram.RunTimeMs, 0u);
    StartDLLTimer();
    ticks(20);
    EXPECT_EQ(d.ram.TenthsCounter, 10);
    EXPECT_EQ(d.ram.RunTimeMs, 1000u) << "counted from StartDLLTimer, not from power-up";
    // EndDLLTimer also releases the segment pen.
    EndDLLTimer();
    EXPECT_FALSE(d.SegmentPen.exists);
    ticks(20);
    EXPECT_EQ(d.ram.TenthsCounter, 10);
    EXPECT_EQ(d.ram.RunTimeMs, 1000u);
    SimvaneSetTimeSources(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace simvane
