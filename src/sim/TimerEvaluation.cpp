/*
 * Steps each timer's state machine once per scan. Timer binds timer i to the compiled network's
 * trigger and reset rungs (TT, RT) and to its slots in SimulationState, and its helpers are the
 * shared moves from which the per-mode functions are built. TimerState persists between scans;
 * state 0 is idle, and in the modes that call HoldOnReset, state 3 is the hold by the reset.
 * Elapsed time counts from TimerStartSec against the caller's time base and is clamped to the
 * preset, so an output switches on the first scan at or after its preset.
 */
#include "sim/TimerEvaluation.h"

namespace taleron {
namespace {

// The terms of the timer steps for timer i in one scan.
struct Timer {
    // Every accessor indexes the 16-entry timer arrays by i; EvaluateTimer checks 0 <= i < 16
    // before it builds a Timer.
    int i;
    const CompiledNetwork& net;
    SimulationState& sim;
    double now;

    int16_t& State() { return sim.TimerState[static_cast<std::size_t>(i)]; }
    double& Elapsed() { return sim.TimerElapsed[static_cast<std::size_t>(i)]; }
    double& Start() { return sim.TimerStartSec[static_cast<std::size_t>(i)]; }
    bool& UnitChanged() { return sim.TimerUnitChanged[static_cast<std::size_t>(i)]; }
    bool& PresetChanged() { return sim.TimerPresetChanged[static_cast<std::size_t>(i)]; }
    bool& EdgeLatch() { return sim.TimerEdgeLatch[static_cast<std::size_t>(i)]; }
    bool& TriggerDropped() { return sim.TimerTriggerDropped[static_cast<std::size_t>(i)]; }
    double P1() const { return sim.TimerPresetSec[static_cast<std::size_t>(i)]; }
    double P2() const { return sim.TimerPreset2Sec[static_cast<std::size_t>(i)]; }

    int16_t TriggerRung() const { return net.TT[static_cast<std::size_t>(i)]; }
    int16_t ResetRung() const { return net.RT[static_cast<std::size_t>(i)]; }
    // A rung index outside 0..249 reads as off instead of indexing RungState.
    int RungValue(int16_t g) const { return g >= 0 && g < 250 ? sim.RungState[static_cast<std::size_t>(g)] : 0; }
    bool Trigger() const { return TriggerRung() != kNotDriven && RungValue(TriggerRung()) != 0; }
    // Only the value 1 counts here, while Trigger accepts any nonzero rung value.
    bool TriggerExactlyOn() const { return TriggerRung() != kNotDriven && RungValue(TriggerRung()) == 1; }
    bool Reset() const { return ResetRung() != kNotDriven && RungValue(ResetRung()) != 0; }
    bool Rising() const {
        const int16_t g = TriggerRung();
        return g != kNotDriven && g >= 0 && g < 250 && sim.PrevRungState[static_cast<std::size_t>(g)] == 0 && Trigger();
    }
    // The timer's two operand states, 72+i and 88+i, are always written as complements; on means
    // the first is 1 and the second 0.
    bool OutputOn() const {
        return sim.OperandState[static_cast<std::size_t>(72 + i)] == 1 && sim.OperandState[static_cast<std::size_t>(88 + i)] == 0;
    }
    void SetOn() {
        sim.OperandState[static_cast<std::size_t>(72 + i)] = 1;
        sim.OperandState[static_cast<std::size_t>(88 + i)] = 0;
    }
    void SetOff() {
        sim.OperandState[static_cast<std::size_t>(72 + i)] = 0;
        sim.OperandState[static_cast<std::size_t>(88 + i)] = 1;
    }
    void Stamp() { Start() = now; }
    // Elapsed is clamped to the preset: started at 10.0 s with p = 2.0, a scan at 12.5 s stores
    // 2.0, not 2.5.
    void Track(double p) {
        const double d = now - Start();
        Elapsed() = d >= p ? p : d;
    }
    // When more than p has already elapsed, the larger value is kept and Complete(p) holds at
    // once.
    void TrackUnlessExceeded(double p) {
        if (!(Elapsed() > p)) Track(p);
    }
    bool Complete(double p) const { return sim.TimerElapsed[static_cast<std::size_t>(i)] >= p; }
    void ClearFlags() {
        UnitChanged() = false;
        PresetChanged() = false;
    }
    void GoTo(int16_t s) { State() = s; }

    // A changed unit sends the timer back to idle with its edge latch set or
    // clear; true when it did.
    bool IdleAfterUnitChange(bool edgeLatch) {
        if (!UnitChanged()) return false;
        UnitChanged() = false;
        GoTo(0);
        EdgeLatch() = edgeLatch;
        return true;
    }
    // The interval modes restart from idle.
    bool RestartAfterUnitChange() { return IdleAfterUnitChange(false); }
    // The edge-started modes start again only on a rising trigger.
    bool RelatchAfterUnitChange() { return IdleAfterUnitChange(true); }
    // The reset input of the interval modes: elapsed 0, held in state 3.
    void HoldOnReset() {
        if (Reset()) {
            Elapsed() = 0;
            GoTo(3);
        }
    }
    // The reset input of the break-interval modes: elapsed 0, back to idle.
    void IdleOnReset() {
        if (Reset()) {
            Elapsed() = 0;
            GoTo(0);
        }
    }
    // Held by the reset (state 3): idle again once the trigger drops.
    void ReleaseWhenTriggerDrops() {
        if (!Trigger()) GoTo(0);
        if (Reset()) Elapsed() = 0;
        SetOff();
    }
    // Idle: the output off, nothing elapsed, the change flags cleared; with
    // `start` the timing of state `next` begins now.
    void Idle(bool start, int16_t next) {
        if (start) {
            Stamp();
            GoTo(next);
        }
        SetOff();
        Elapsed() = 0;
        ClearFlags();
    }
    // The pulse of the one-shot and interval modes: the output on until the
    // first preset has elapsed, then state 2.
    void PulseUntilComplete() {
        SetOn();
        Track(P1());
        if (Complete(P1())) GoTo(2);
    }
    // One phase of the cyclic modes: the output on or off until p has
    // elapsed, then phase `next` from now.
    void CyclePhase(bool on, double p, int16_t next) {
        if (on)
            SetOn();
        else
            SetOff();
        Track(p);
        // The next phase is stamped in the scan that completes this one, so overshoot is not
        // carried over: P1 = 1 s ending in a scan at 1.03 s starts the next phase at 1.03 s.
        if (Complete(p)) {
            GoTo(next);
            Stamp();
        }
    }
    // Timed out: the change flags cleared, elapsed held at the preset.
    void HoldComplete() {
        ClearFlags();
        Elapsed() = P1();
    }
    // Idle in the make/break interval modes: a driven trigger starts the
    // interval, the output stays off.
    void IdleUntilTrigger() {
        if (TriggerRung() != kNotDriven) {
            if (Trigger()) {
                Stamp();
                GoTo(1);
            }
            SetOff();
        }
        Elapsed() = 0;
    }
};

// Level start while the edge latch is clear, otherwise only on a rising edge.
bool LatchedStart(Timer& t) {
    // After a unit change has set the latch with the trigger still on, the timer waits in state 0
    // until the trigger drops and rises again.
    if (!t.EdgeLatch()) return t.Trigger();
    if (t.Rising()) {
        t.EdgeLatch() = false;
        return true;
    }
    return false;
}

// Modes 0: On-Delay.
void OnDelay(Timer& t) {
    switch (t.State()) {
    case 0:
        // The && chain stops before LatchedStart when the trigger is off or the reset is on, so
        // only a start that actually happens consumes the edge latch.
        t.Idle(t.Trigger() && !t.Reset() && LatchedStart(t), 1);
        break;
    case 1: {
        // With P1 = 3 s started at 100 s, the scan at 102 s stores 2, and the first scan at or
        // after 103 s turns the output on and moves to state 2.
        auto timing = [&] {
            if (t.TriggerExactlyOn()) {
                t.Track(t.P1());
                if (t.Complete(t.P1())) {
                    t.SetOn();
                    t.GoTo(2);
                }
            } else {
                t.GoTo(0);
            }
        };
        if (t.RelatchAfterUnitChange()) {
            t.Elapsed() = 0;
        } else if (t.PresetChanged()) {
            if (t.Elapsed() >= t.P1()) {
                t.Elapsed() = t.P1();
                timing();
            }
            t.PresetChanged() = false;
        } else if (t.Reset()) {
            t.GoTo(0);
        } else {
            timing();
        }
        break;
    }
    case 2:
        // The output is not written here; it stays on until Idle in state 0 turns it off in the
        // next scan.
        if (t.Reset() || !t.Trigger() || t.UnitChanged()) t.GoTo(0);
        t.HoldComplete();
        break;
    default: break;
    }
}

// Mode 1: the output goes on with the trigger (state 1) and stays on for P1 after the trigger
// drops (state 2); state 3 is timed out and off.
void OffDelay(Timer& t) {
    switch (t.State()) {
    case 0:
        if (t.Trigger()) t.GoTo(1);
        t.SetOff();
        t.Elapsed() = 0;
        break;
    case 1:
        t.SetOn();
        if (t.Trigger()) {
            t.Elapsed() = 0;
        } else {
            t.Stamp();
            t.GoTo(2);
        }
        break;
    case 2:
        if (t.UnitChanged()) {
            t.UnitChanged() = false;
            t.GoTo(0);
            break;
        }
        // Completion is checked before the trigger, so a trigger in the same scan wins and state 1
        // is taken.
        t.Track(t.P1());
        if (t.Complete(t.P1())) t.GoTo(3);
        if (t.Trigger()) t.GoTo(1);
        break;
    case 3:
        if (t.Trigger()) t.GoTo(1);
        t.SetOff();
        t.Elapsed() = 0;
        break;
    default: break;
    }
    // The reset is applied after the state step and overrides any move of this scan; state 0 turns
    // the output off in the next scan.
    if (t.Reset()) t.GoTo(0);
}

// Mode 2: one P1 pulse per start; state 2 keeps the output off until the trigger drops, so a held
// trigger gives a single pulse.
void SingleShot(Timer& t) {
    switch (t.State()) {
    case 0:
        t.Idle(LatchedStart(t), 1);
        break;
    case 1:
        if (t.RelatchAfterUnitChange()) break;
        t.PulseUntilComplete();
        break;
    case 2:
        t.SetOff();
        if (!t.Trigger()) t.GoTo(0);
        t.HoldComplete();
        break;
    default: break;
    }
    if (t.Reset()) t.GoTo(0);
}

// Mode 3: once started, the output is on for P1 (state 1) and off for P2 (state 2) in turn; a
// dropped trigger does not stop this, only the reset or a unit change.
void CyclicOnOff1(Timer& t) {
    switch (t.State()) {
    case 0:
        t.Idle(LatchedStart(t), 1);
        break;
    case 1:
    case 2:
        if (t.RelatchAfterUnitChange()) break;
        if (t.State() == 1)
            t.CyclePhase(true, t.P1(), 2);
        else
            t.CyclePhase(false, t.P2(), 1);
        break;
    default: break;
    }
    if (t.Reset()) t.GoTo(0);
}

void Cyclic2(Timer& t, bool startWithOn) {
    // A dropped trigger ends the cycle; the reset holds it.
    auto endOrHold = [&] {
        // Runs after the phase step, so a dropped trigger or the reset overrides a phase change
        // made in the same scan.
        if (!t.Trigger()) t.GoTo(0);
        t.HoldOnReset();
    };
    switch (t.State()) {
    case 0:
        t.Idle(t.Trigger(), startWithOn ? 1 : 2);
        break;
    case 1:
        if (t.RestartAfterUnitChange()) break;
        t.CyclePhase(true, t.P1(), 2);
        endOrHold();
        break;
    case 2:
        t.CyclePhase(false, t.P2(), 1);
        endOrHold();
        break;
    case 3:
        t.ReleaseWhenTriggerDrops();
        break;
    default: break;
    }
}

// Mode 6: a trigger starts a wait of P2 with the output off (state 2), then the output is on for
// P1 (state 1), then off in state 3 until the trigger drops. With P2 = 2 s and P1 = 5 s from a
// trigger at 0 s, the output is on at 2 s and off at 7 s.
void DelayedMake(Timer& t) {
    switch (t.State()) {
    case 0:
        t.Idle(t.Trigger(), 2);
        t.TriggerDropped() = false;
        break;
    case 1:
        if (t.RestartAfterUnitChange()) break;
        t.Track(t.P1());
        if (t.Complete(t.P1())) {
            t.SetOff();
            t.Elapsed() = 0;
            t.GoTo(3);
            t.Stamp();
        }
        t.HoldOnReset();
        break;
    case 2:
        t.Track(t.P2());
        if (t.Complete(t.P2())) {
            t.SetOn();
            t.GoTo(1);
            t.Stamp();
        }
        // A trigger that drops and comes back during the wait cancels it; the flag keeps the drop
        // across scans, and state 0 clears it.
        if (!t.Trigger()) t.TriggerDropped() = true;
        if (t.TriggerDropped() && t.Trigger()) t.GoTo(0);
        t.HoldOnReset();
        break;
    case 3:
        if (!t.Trigger()) t.GoTo(0);
        t.SetOff();
        break;
    default: break;
    }
}

// Modes 7 and 8: a trigger starts a P1 pulse; in mode 8 a dropped trigger ends the pulse, in mode
// 7 the pulse runs out. Afterwards the output stays off until the trigger drops.
void MakeInterval(Timer& t, bool triggerEndsPulse) {
    switch (t.State()) {
    case 0:
        if (t.Trigger()) {
            t.GoTo(1);
            t.Stamp();
            t.Elapsed() = 0;
        }
        if (t.Reset()) t.Elapsed() = 0;
        t.SetOff();
        t.ClearFlags();
        break;
    case 1:
        if (t.RestartAfterUnitChange()) break;
        t.PulseUntilComplete();
        if (triggerEndsPulse && !t.Trigger()) t.GoTo(0);
        t.HoldOnReset();
        break;
    case 2:
        t.SetOff();
        if (!t.Trigger()) t.GoTo(0);
        t.HoldOnReset();
        t.HoldComplete();
        break;
    case 3:
        t.ReleaseWhenTriggerDrops();
        break;
    default: break;
    }
}

// Modes 9 and 10: the P1 pulse starts once the trigger drops. While the trigger stays on, the
// start is restamped every scan, so timing counts from the last scan with the trigger on.
void BreakInterval(Timer& t, bool triggerCancels) {
    switch (t.State()) {
    case 0:
        if (t.Trigger()) {
            t.Stamp();
            t.GoTo(1);
        }
        t.SetOff();
        t.ClearFlags();
        if (!triggerCancels) t.TriggerDropped() = false;
        break;
    case 1: {
        if (t.RestartAfterUnitChange()) break;
        // In mode 9 a trigger that returns after the drop is ignored and the pulse runs out; in
        // mode 10 it makes the timer wait again with the output off.
        const bool waiting = triggerCancels ? t.Trigger() : (!t.TriggerDropped() && t.Trigger());
        if (waiting) {
            t.SetOff();
            t.Stamp();
        } else {
            if (!triggerCancels) t.TriggerDropped() = true;
            t.PulseUntilComplete();
        }
        t.IdleOnReset();
        break;
    }
    case 2:
        t.SetOff();
        // A new trigger after the pulse re-arms the timer; state 0 moves it to 1 on the next scan.
        if (t.Trigger()) t.GoTo(0);
        t.IdleOnReset();
        t.HoldComplete();
        break;
    default: break;
    }
}

// Mode 11: the output goes on P1 after the trigger comes on and off P1 after it drops. A drop
// before the on delay completes returns to idle; a trigger during the off delay restamps it, or,
// once the output is off, starts a new on delay.
void MakeBreakOffOn(Timer& t) {
    switch (t.State()) {
    case 0:
        t.IdleUntilTrigger();
        break;
    case 1:
        if (t.RestartAfterUnitChange()) break;
        if (t.Trigger()) {
            t.TrackUnlessExceeded(t.P1());
            if (t.Complete(t.P1())) t.SetOn();
        } else {
            if (t.OutputOn()) {
                t.Stamp();
                t.GoTo(2);
            } else {
                t.GoTo(0);
            }
            t.Elapsed() = 0;
        }
        t.HoldOnReset();
        break;
    case 2:
        t.TrackUnlessExceeded(t.P1());
        if (t.Complete(t.P1())) t.SetOff();
        if (t.Trigger()) {
            t.Stamp();
            t.Elapsed() = 0;
            if (!t.OutputOn()) t.GoTo(1);
        }
        t.HoldOnReset();
        break;
    case 3:
        // State 3 is left only once the trigger is off; while it waits, the output is not written.
        if (!t.Trigger() && t.Reset()) {
            t.GoTo(0);
            t.SetOff();
            break;
        }
        if (t.Reset() || t.Trigger()) break;
        t.Stamp();
        t.Elapsed() = 0;
        t.GoTo(0);
        t.SetOff();
        break;
    default: break;
    }
}

// Mode 12: the output is on while the trigger is held, for at most P1 (state 1), and again for P1
// after the trigger drops (state 2); a trigger in state 2 returns to idle.
void MakeBreakOnOff(Timer& t) {
    switch (t.State()) {
    case 0:
        t.IdleUntilTrigger();
        break;
    case 1:
        if (t.RestartAfterUnitChange()) break;
        // Once P1 has elapsed, each scan turns the output on and then off again, so it ends off.
        t.SetOn();
        if (t.Trigger()) {
            t.TrackUnlessExceeded(t.P1());
            if (t.Complete(t.P1())) t.SetOff();
        } else {
            t.Stamp();
            t.Elapsed() = 0;
            t.GoTo(2);
        }
        t.HoldOnReset();
        break;
    case 2:
        if (t.UnitChanged()) {
            t.GoTo(0);
            t.UnitChanged() = false;
            break;
        }
        t.SetOn();
        t.TrackUnlessExceeded(t.P1());
        if (t.Complete(t.P1())) t.SetOff();
        if (t.Trigger()) t.GoTo(0);
        t.HoldOnReset();
        break;
    case 3:
        if (!t.Trigger() && t.Reset()) t.GoTo(0);
        // Releasing the reset with the trigger off starts the after-drop pulse of state 2 instead
        // of idling.
        if (!t.Reset() && !t.Trigger()) {
            t.Stamp();
            t.GoTo(2);
        }
        t.SetOff();
        break;
    default: break;
    }
}

}  // namespace

void EvaluateTimer(int mode, int i, const CompiledNetwork& net, SimulationState& sim, double now) {
    // Timers outside 0..15 and modes outside 0..12 are ignored and no state is touched.
    if (i < 0 || i >= 16 || mode < 0 || mode > 12) return;
    Timer t{i, net, sim, now};
    const bool twoPresets = mode >= 3 && mode <= 6;
    // The two-preset modes 3..6 record the state as it was before this step moves it; the other
    // modes record 0.
    sim.TimerPhase[static_cast<std::size_t>(i)] = twoPresets ? static_cast<uint8_t>(t.State()) : 0;
    // A timer without a trigger coil stays idle in every mode.
    if (t.TriggerRung() == kNotDriven) {
        t.Elapsed() = 0;
        return;
    }
    switch (mode) {
    case 0: OnDelay(t); break;
    case 1: OffDelay(t); break;
    case 2: SingleShot(t); break;
    case 3: CyclicOnOff1(t); break;
    case 4: Cyclic2(t, true); break;
    case 5: Cyclic2(t, false); break;
    case 6: DelayedMake(t); break;
    case 7: MakeInterval(t, false); break;
    case 8: MakeInterval(t, true); break;
    case 9: BreakInterval(t, false); break;
    case 10: BreakInterval(t, true); break;
    case 11: MakeBreakOffOn(t); break;
    case 12: MakeBreakOnOff(t); break;
    default: break;
    }
}

void EvaluateTimers(const ProgramModel& doc, const CompiledNetwork& net, SimulationState& sim, double now) {
    for (int i = 0; i < kTimerBlocks; ++i) {
        const auto& params = doc.Ladder.Blocks.TimerParams[static_cast<std::size_t>(i)];
        // Bit 0 of the first parameter marks a used timer, and the third parameter is its mode; a
        // skipped timer keeps its last state and contacts.
        if (!(params[0] & 1) || params[2] > 12) continue;
        EvaluateTimer(params[2], i, net, sim, now);
    }
}

}  // namespace taleron
