// The rung solver, the order of the scan and the run transitions.
#include "ScanFixture.h"
#include "TimerBlocks.h"

namespace simvane {
namespace {

using namespace testing;

// Q2 reads Q1 as it stood after the previous scan. With 0x01, Q1 turns on but Q2 stays on until
// the next scan; with 0x00, Q1 turns off but Q2 stays off until the scan after that.
TEST_F(ScanTest, OutputsFollowInputsInTheSameScanAndOutputContactsOneScanLater) {
    Rung({{I, 1}}, 0, Q, 1);
    Rung({{Q + 1, 1}}, 0, Q, 2);   // NC contact of Q1
    Start();
    Step(0x00);
    EXPECT_TRUE(Out(2));
    Step(0x01);
    EXPECT_TRUE(Out(1));
    EXPECT_TRUE(Out(2)) << "Q2 read Q1 before this scan's output stage";
    Step(0x01);
    EXPECT_FALSE(Out(2));
    Step(0x00);
    EXPECT_FALSE(Out(1));
    EXPECT_FALSE(Out(2));
    Step(0x00);
    EXPECT_TRUE(Out(2));
}

TEST_F(ScanTest, BranchesAreOrdAndAGroupFeedsEveryLineWithARightLink) {
    // Line 0: I1 -+- I3 -- Q1      Line 1: I2 -+- wire -- Q2
    uint8_t* a = NewLine();
    uint8_t* b = NewLine();
    a[0] = I, a[1] = 1, a[2] = 128 | kLinkLeft | kLinkRight | kLinkDown;
    b[0] = I, b[1] = 2, b[2] = 128 | kLinkUp | kLinkLeft | kLinkRight;
    a[3] = I, a[4] = 3;
    b[3] = b[4] = kWire;
    for (uint8_t* l : {a, b}) {
        l[5] = l[8] = 128 | kLinkLeft | kLinkRight;
        l[6] = l[7] = kWire;
        l[9] = 0, l[10] = Q;
    }
    a[11] = 1, b[11] = 2;
    Rung({{I, 4}}, 0, Q, 3);
    // Both rungs write Q3, so 0x08 (I4 only) leaves it off and 0x10 (I5 only) turns it on.
    Rung({{I, 5}}, 0, Q, 3);   // the lower line decides Q3
    Start();
    struct { uint8_t in; bool q1, q2, q3; } cases[] = {
        {0x00, false, false, false}, {0x01, false, true, false}, {0x02, false, true, false},
        {0x05, true, true, false},   {0x06, true, true, false},  {0x04, false, false, false},
        {0x08, false, false, false}, {0x10, false, false, true},
    };
    for (const auto& c : cases) {
        Step(c.in);
        EXPECT_EQ(Out(1), c.q1) << int(c.in);
        EXPECT_EQ(Out(2), c.q2) << int(c.in);
        EXPECT_EQ(Out(3), c.q3) << int(c.in);
    }
}

TEST_F(ScanTest, UnknownElementsReadOpenAndUnknownCoilsAreNotWritten) {
    Rung({{31, 1}}, 0, Q, 1);      // negated text message: no such contact
    Rung({{I, 1}}, 0, Q, 9);       // Q9 does not exist
    Rung({{I, 1}}, 3, T, 1);       // a timer has no coil function 3
    Start();
    uint8_t before[464];
    // The test expects the ranges 36 to 51 and 192 to 231 of the 464-byte table to be unchanged
    // after the scan.
    std::copy(d.ram.ElementStateTable, d.ram.ElementStateTable + 464, before);
    Step(0x01);
    EXPECT_FALSE(Out(1));
    for (int i = 36; i < 52; ++i) EXPECT_EQ(d.ram.ElementStateTable[i], before[i]) << i;
    for (int i = 192; i < 232; ++i) EXPECT_EQ(d.ram.ElementStateTable[i], before[i]) << i;
}

TEST_F(ScanTest, PauseKeepsTimersAndCountersAndStopResetsOutputs) {
    Rung({{I, 1}}, 0, T, 1);
    Rung({{T, 1}}, 0, Q, 1);
    Rung({{I, 2}}, 0, C, 1);
    Rung({{I, 3}}, 0, Q, 2);
    TimerEntry(1)[3] = 50;   // on-delay 5.0 s
    CounterEntry(1)[1] = 100;
    Start();
    // The analog count is set to check that StopProgram leaves it alone.
    d.ram.AnalogCount[0] = 700;
    // I2 rises only on this scan, so the counter counts once. The following 40 scans keep I1 and
    // I3 on with I2 off, so timer 1 keeps running.
    Step(0x07);
    for (int k = 0; k < 40; ++k) Step(0x05);
    EXPECT_EQ(d.ram.CounterCurrent[0], 1u);
    PauseProgram(d);
    EXPECT_EQ(d.ram.RunMemory, 0x04);
    EXPECT_EQ(d.ram.CurrentNode, RunMenu);
    EXPECT_EQ(ScreenText(d).substr(0, 13), "CONTINUE    |");
    for (int k = 0; k < 200; ++k) {
        d.ram.InputByte[0] = 0;
        ExecuteLadderScan(d);   // paused: RunTimeMs stands still and nothing is scanned
    }
    // Q2 stays on although InputByte is 0, because nothing is scanned while paused.
    EXPECT_TRUE(Out(2));
    EnterRunMode(d);
    EXPECT_EQ(d.ram.RunMemory, 0x01);
    int onAt = 0;
    for (int k = 1; k <= 80 && !onAt; ++k) {
        Step(0x05);
        if (Out(1)) onAt = k;
    }
    // At 50 ms a scan, the remaining 3.05 s of the 5.0 s delay take about 61 scans.
    EXPECT_NEAR(onAt, 61, 2);   // 1.95 s before the pause + 3.05 s after it
    EXPECT_EQ(d.ram.CounterCurrent[0], 1u);

    StopProgram(d);
    EXPECT_EQ(d.ram.OutputByte[0], 0);
    EXPECT_EQ(d.ram.RunFlags & 1, 0);
    EXPECT_EQ(d.ram.CounterCurrent[0], 0u);
    EXPECT_EQ(d.ram.TimerRun[0].Elapsed, 0);
    EXPECT_EQ(d.ram.AnalogCount[0], 700) << "the caller reports analog counts only when they change";
    EXPECT_EQ(d.ram.CurrentNode, MainMenu);
}

TEST_F(ScanTest, AFailedCheckShowsTheErrorsAndBlocksTheNextStart) {
    uint8_t* l = NewLine();
    l[0] = I, l[1] = 1, l[2] = 128 | kLinkLeft;   // nothing to the right
    Rung({{I, 1}}, 0, Q, 1);
    PowerUp();
    EnterRunMode(d);
    EXPECT_EQ(d.ram.RunFlags & 1, 0);
    EXPECT_EQ(d.ram.ErrorListShown, 1);
    EXPECT_EQ(d.ram.CurrentNode, ErrorListAction);
    EXPECT_EQ(d.ram.ScreenBuffer[2], 0x85);
    EXPECT_EQ(ScreenText(d).substr(0, 12), "Er?51/Ln?001");

    // LED model: a refused start keeps the error visible.
    d.ModelIndex = 2;
    d.ram.ErrorFlag = 1;
    EnterRunMode(d);
    EXPECT_EQ(d.ram.RunFlags & 1, 0);
    EXPECT_EQ(d.ram.ErrorFlag, 1);
    EXPECT_EQ(d.ram.LedRunFlag, 0);

    // Stopping and reloading closes the error list and returns to ScreenNode.
    StopAndReloadProgram(d);
    EXPECT_EQ(d.ram.ErrorListShown, 0);
    EXPECT_EQ(d.ram.CurrentNode, ScreenNode);
}

TEST_F(ScanTest, LedModelWithAnErrorAtPowerUpRaisesTheErrorFlag) {
    // The record's ladder area is still all kEmpty from the constructor, so the check reports
    // kErrorEmptyProgram during power-up.
    WriteImage();
    clock.Attach(d);
    InitialiseDevice(d, image.c_str(), 2);
    EXPECT_EQ(d.ram.ErrorFlag, 1);
    EXPECT_EQ(d.ram.ProgramErrorCode[0], kErrorEmptyProgram);
}

} // namespace
} // namespace simvane
