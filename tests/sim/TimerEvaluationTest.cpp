// The timing modes of the timers, scan by scan against a virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "sim/TimerEvaluation.h"

namespace taleron {
namespace {

// Timer T1 driven by rung 0 (trigger) and rung 1 (reset), one scan per step.
struct Bench {
    CompiledNetwork net;
    SimulationState sim;
    int mode;
    double now = 0;

    Bench(int m, float p1, float p2 = 0) : mode(m) {
        net.TT[0] = 0;
        net.RT[0] = 1;
        sim.TimerPresetSec[0] = p1;
        sim.TimerPreset2Sec[0] = p2;
        sim.OperandState[88] = 1;
    }
    // One scan at time t with the trigger and reset rungs as given; the output after it.
    bool Scan(double t, bool trigger, bool reset = false) {
        sim.PrevRungState = sim.RungState;
        sim.RungState[0] = trigger;
        sim.RungState[1] = reset;
        now = t;
        EvaluateTimer(mode, 0, net, sim, now);
        EXPECT_NE(sim.OperandState[72], sim.OperandState[88]);
        return sim.OperandState[72] == 1;
    }
    // The outputs seen over a list of scans "t:trigger[:reset]" (t in tenths).
    std::string Run(std::initializer_list<const char*> scans) {
        std::string out;
        for (const char* s : scans) {
            int tenths = 0, trig = 0, rst = 0;
            std::sscanf(s, "%d:%d:%d", &tenths, &trig, &rst);
            out += Scan(tenths / 10.0, trig, rst) ? '1' : '0';
        }
        return out;
    }
};

TEST(TimerEvaluationTest, TimingModes) {
    struct Case {
        const char* name;
        int mode;
        float p1, p2;
        std::initializer_list<const char*> scans;
        const char* outputs;
    } cases[] = {
        // On-Delay: on after 1 s of trigger; off the scan after the trigger; a short trigger gives nothing.
        {"on-delay", 0, 1.0f, 0, {"0:1", "5:1", "10:1", "11:1", "12:0", "13:0"}, "001110"},
        {"on-delay short", 0, 1.0f, 0, {"0:1", "5:0", "10:0", "20:0"}, "0000"},
        {"on-delay reset holds", 0, 1.0f, 0, {"0:1:1", "20:1:1", "21:1", "31:1", "32:1"}, "00011"},
        // Off-Delay: on with the trigger and 1 s after it.
        {"off-delay", 1, 1.0f, 0, {"0:1", "1:1", "2:0", "10:0", "12:0", "13:0", "14:0"}, "0111100"},
        // Single Shot: a pulse of 1 s whatever the trigger does.
        {"single shot", 2, 1.0f, 0, {"0:1", "1:0", "5:0", "11:0", "12:0", "13:1", "14:1"}, "0111001"},
        // Cyclic ON/OFF 1: keeps cycling without the trigger.
        {"cyclic 1", 3, 1.0f, 0.5f, {"0:1", "1:0", "11:0", "12:0", "17:0", "18:0", "29:0"}, "0110011"},
        // Cyclic ON/OFF 2: a trigger that goes off stops the cycle.
        {"cyclic 2", 4, 1.0f, 0.5f, {"0:1", "1:1", "11:1", "12:1", "17:1", "18:0", "19:0"}, "0110010"},
        // Cyclic OFF/ON 2 begins with the OFF time.
        {"cyclic off/on", 5, 1.0f, 0.5f, {"0:1", "1:1", "6:1", "7:1", "8:1"}, "00011"},
        // Delayed Make Interval: OFF for P2, then ON for P1, even after the trigger dropped.
        {"delayed make", 6, 1.0f, 0.5f, {"0:1", "1:0", "6:0", "7:0", "16:0", "17:0", "18:0"}, "0011000"},
        // Make Interval 2: the pulse ends with the trigger (off from the next scan).
        {"make interval 2", 8, 1.0f, 0, {"0:1", "1:1", "2:0", "3:0"}, "0110"},
        // Break Interval 1: a pulse after the fall, not shortened by the trigger.
        {"break interval 1", 9, 1.0f, 0, {"0:1", "1:0", "2:1", "11:0", "12:0", "13:0"}, "011100"},
        // Break Interval 2: a trigger back during the pulse cancels it.
        {"break interval 2", 10, 1.0f, 0, {"0:1", "1:0", "2:1", "3:1"}, "0100"},
        // Make/Break OFF/ON: on 1 s after the rise, off 1 s after the fall.
        {"make/break off/on", 11, 1.0f, 0, {"0:1", "5:1", "10:1", "15:0", "20:0", "26:0", "27:0"}, "0011100"},
        // Make/Break ON/OFF: a pulse at the rise and another at the fall.
        {"make/break on/off", 12, 1.0f, 0, {"0:1", "1:1", "11:1", "20:0", "21:0", "31:0", "32:0"}, "0101100"},
    };
    for (const auto& c : cases) {
        Bench b(c.mode, c.p1, c.p2);
        EXPECT_EQ(b.Run(c.scans), c.outputs) << c.name;
    }
}

TEST(TimerEvaluationTest, ChangesDuringTheRun) {
    // Lowering preset 1 below the elapsed time turns the output on at once.
    Bench b(0, 10.0f);
    b.Scan(0, true);
    b.Scan(0.1, true);
    b.Scan(3.0, true);
    b.sim.TimerPresetSec[0] = 2.0f;
    b.sim.TimerPresetChanged[0] = true;
    EXPECT_TRUE(b.Scan(3.1, true));
    // A unit change stops the on-delay; the trigger must go off and on again.
    Bench u(0, 1.0f);
    u.Scan(0, true);
    u.Scan(0.1, true);
    u.sim.TimerUnitChanged[0] = true;
    u.Scan(0.2, true);
    EXPECT_FALSE(u.Scan(2.0, true));
    EXPECT_FALSE(u.Scan(3.0, true));
    u.Scan(3.1, false);
    u.Scan(3.2, true);
    u.Scan(3.3, true);
    EXPECT_TRUE(u.Scan(4.4, true));
    // The phase of a cyclic timer follows its state; elapsed holds at the preset.
    Bench c(3, 1.0f, 2.0f);
    c.Scan(0, true);
    c.Scan(0.1, true);
    EXPECT_EQ(c.sim.TimerPhase[0], 1);
    c.Scan(1.5, true);
    EXPECT_FLOAT_EQ(c.sim.TimerElapsed[0], 1.0f);
}

TEST(TimerEvaluationTest, MissingCoilsAndUnusedTimers) {
    Bench b(2, 1.0f);
    b.net.TT[0] = kNotDriven;
    EXPECT_FALSE(b.Scan(0, true));
    EXPECT_FALSE(b.Scan(1, true));
    EXPECT_EQ(b.sim.TimerState[0], 0);
    // EvaluateTimers leaves a timer that the program does not use untouched.
    ProgramModel doc;
    CompiledNetwork net;
    net.TT[0] = 0;
    SimulationState sim;
    sim.OperandState[88] = 1;
    sim.RungState[0] = 1;
    EvaluateTimers(doc, net, sim, 5.0);
    EXPECT_EQ(sim.TimerState[0], 0);
    doc.Ladder.Blocks.TimerParams[0][0] = 1;
    doc.Ladder.Blocks.TimerParams[0][2] = 13;  // a mode beyond the table
    EvaluateTimers(doc, net, sim, 5.0);
    EXPECT_EQ(sim.TimerState[0], 0);
}

}  // namespace
}  // namespace taleron
