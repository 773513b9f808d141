/*
 * ProcessTimerBlocks runs once per scan over the enabled timers, at most 16. For each timer it
 * applies the reset rung first and skips the rest of that timer. Otherwise it turns trigger rung
 * changes into edge bits in TriggerFlags, updates Elapsed from RunTimeMs in the unit of the preset
 * being timed, and hands everything to ModeStep, which applies the timer mode's rules to the
 * output, phase and flags. The state byte carries the trigger and reset rungs plus a started bit
 * and a timing bit; bit 0x80 of the use byte arms a timer for its next rising trigger.
 * ResetTimerRuns clears the runtime part of every TimerRun entry.
 */
#include "TimerBlocks.h"

#include "DeviceMemory.h"
#include "ElementTable.h"

namespace simvane {

namespace {

// Trigger flags.
constexpr uint8_t kEdge = 0x01, kLevel = 0x02, kFall = 0x04, kWindow = 0x08;
// State bits of a timer.
constexpr uint8_t kTrigger = 0x01, kResetRung = 0x02, kStarted = 0x04, kTiming = 0x08;

// These modes switch the output on when they start; modes 0, 5, 6 and 9 to 12 start with it off.
bool OnAtStart(uint8_t mode) { return mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 7 || mode == 8; }
// After a reset these modes are re-armed, so a trigger that is already on starts them on the next
// scan; the other modes wait for the trigger to drop first.
bool ArmedAfterReset(uint8_t mode) { return mode <= 3 || mode == 9 || mode == 10; }

// Elapsed time of `ms` milliseconds in the encoding of `unit`.
uint16_t EncodeElapsed(uint32_t ms, uint8_t unit) {
    if (unit == 0) return static_cast<uint16_t>(ms / 100);
    uint16_t t = static_cast<uint16_t>(unit == 1 ? ms / 1000 : ms / 60000);
    return static_cast<uint16_t>((t / 60) * 256 + t % 60);
}

// p1 and p2 are the two presets. Elapsed has already been updated this scan, and the edge bits in
// run.TriggerFlags come from the trigger handling just before this call.
void ModeStep(uint8_t mode, uint8_t& s, DeviceRam::TimerRunData& run, uint16_t p1, uint16_t p2, uint32_t now) {
    uint8_t& tf = run.TriggerFlags;
    auto restart = [&] {
        run.Start = now;
        run.Elapsed = 0;
    };
    auto clear = [](uint8_t& v, uint8_t bits) { v = static_cast<uint8_t>(v & ~bits); };
    // Timing starts now with the output on.
    auto startOn = [&] {
        restart();
        SetElementOn(s);
        s |= kTiming;
    };
    // The time is up: the output off, elapsed held at the preset.
    auto endOff = [&] {
        SetElementOff(s);
        clear(s, kTiming);
        run.Elapsed = p1;
    };
    switch (mode) {
    // Mode 0: once started, the output comes on when Elapsed reaches p1 and stays on until the
    // trigger falls, which stops the timer and zeros Elapsed.
    case 0:
        if (!(s & kStarted)) break;
        if ((s & kTiming) && run.Elapsed >= p1) {
            SetElementOn(s);
            clear(s, kTiming);
            run.Elapsed = p1;
        }
        if (tf & kFall) {
            SetElementOff(s);
            clear(s, kStarted | kTiming);
            clear(tf, kFall);
            run.Elapsed = 0;
        }
        break;
    // Mode 1 waits for the trigger to fall, then times p1 from the fall and switches the output
    // off at the end.
    case 1:
        if (!(tf & kFall)) break;
        if (s & kStarted) {
            restart();
            clear(s, kStarted);
            s |= kTiming;
        }
        if (run.Elapsed >= p1) {
            SetElementOff(s);
            clear(s, kStarted | kTiming);
            run.Elapsed = 0;
            clear(tf, kFall);
        }
        break;
    case 2:
    case 7:
    case 8: {
        // Modes 2, 7 and 8 open a window when started and switch off when Elapsed reaches p1; mode
        // 8 also switches off as soon as the trigger falls, and then keeps Elapsed as it is.
        if (!(tf & kWindow) && (s & kStarted)) tf |= kWindow;
        bool reached = run.Elapsed >= p1;
        if (((tf & kWindow) && reached) || (mode == 8 && (tf & kFall))) {
            SetElementOff(s);
            clear(s, kStarted | kTiming);
            clear(tf, kWindow);
            if (reached) run.Elapsed = p1;
        }
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
        // Modes 3 to 6 alternate between p1 (phase bit 0 clear) and p2 (phase bit 0 set),
        // restarting the time and toggling the output at the end of each phase. A fall stops modes
        // 4 and 5 at once; mode 6 stops after its second phase, and a fall during its first phase
        // only clears the started bit.
        if ((mode == 4 || mode == 5) && (tf & kFall)) {
            SetElementOff(s);
            clear(s, kStarted | kTiming);
            clear(tf, kFall);
            run.Phase &= 0xFE;
            run.Elapsed = 0;
        }
        if (!(s & kTiming)) break;
        if (run.Phase & 0x01) {
            if (run.Elapsed < p2) break;
            if (mode == 6) clear(s, kStarted | kTiming);
            run.Phase &= 0xFE;
        } else {
            if (run.Elapsed < p1) {
                if (mode == 6 && (tf & kFall)) {
                    clear(s, kStarted);
                    clear(tf, kFall);
                }
                break;
            }
            run.Phase |= 0x01;
            if (mode == 6) s |= kStarted;
        }
        restart();
        ToggleElement(s);
        break;
    case 9:
        // Mode 9: the first fall starts timing with the output on, and later falls are ignored
        // until p1 runs out and switches it off.
        if (!(tf & kWindow) && (tf & kFall)) {
            startOn();
            tf |= kWindow;
            clear(tf, kFall);
        }
        if ((tf & kWindow) && run.Elapsed >= p1) {
            endOff();
            clear(tf, kWindow | kFall);
        }
        break;
    case 10:
        // Mode 10: each fall restarts the time with the output on; while a rise is held (kLevel)
        // the output is off and timing stops, and reaching p1 switches the output off.
        if (tf & kFall) {
            startOn();
            clear(tf, kFall);
        }
        if (tf & kLevel) {
            SetElementOff(s);
            clear(s, kTiming);
        }
        if (run.Elapsed >= p1) endOff();
        break;
    case 11:
        // Mode 11: an edge opens the window, and reaching p1 inside it toggles the output; a
        // second edge before p1 closes the window with Elapsed back at 0 and the output unchanged.
        if (!(tf & kWindow)) {
            if (tf & kEdge) {
                restart();
                clear(tf, kEdge);
                tf |= kWindow;
                s |= kTiming;
            }
            break;
        }
        if (!(tf & kEdge) && run.Elapsed < p1) break;
        if (run.Elapsed >= p1) {
            ToggleElement(s);
            run.Elapsed = p1;
        } else {
            run.Elapsed = 0;
        }
        clear(s, kTiming);
        clear(tf, kEdge | kWindow);
        break;
    case 12:
        // Mode 12: every trigger edge, rise or fall, restarts p1 with the output on, and reaching
        // p1 switches it off.
        if (tf & kEdge) {
            startOn();
            clear(tf, kEdge);
            tf |= kWindow;
        } else if ((tf & kWindow) && run.Elapsed >= p1) {
            endOff();
            clear(tf, kWindow);
        }
        break;
    default:
        break;
    }
}

} // namespace

void ProcessTimerBlocks(Device& d) {
    DeviceRam& r = d.ram;
    const uint32_t now = r.RunTimeMs;
    const int base = FamilyBase(d, FamilyT);
    const int count = FamilyCount(d, FamilyT) < 16 ? FamilyCount(d, FamilyT) : 16;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = r.Program + kTimerTable + i * kTimerEntry;
        // Bit 0 of the entry's first byte enables the timer; a disabled timer keeps its state
        // untouched.
        if (!(e[0] & 0x01)) continue;
        uint8_t& s = StateByte(d, base + i);
        uint8_t& u = UseByte(d, base + i);
        DeviceRam::TimerRunData& run = r.TimerRun[i];
        const uint8_t mode = e[2];
        const uint16_t p1 = ReadLe16(e + 3), p2 = ReadLe16(e + 5);

        // The reset acts only when the use byte wires it and its rung is on. It clears the run
        // data but keeps the high nibble of TriggerFlags, and a mode 12 timer whose trigger is on
        // keeps kLevel so its later fall is seen as an edge. The continue skips trigger handling
        // and the mode step for this scan.
        if ((u & kResetRung) && (s & kResetRung)) {
            run.Elapsed = 0;
            run.Phase = 0;
            run.TriggerFlags &= 0xF0;
            if (mode == 12 && (s & kTrigger)) run.TriggerFlags |= kLevel;
            SetElementOff(s);
            s &= static_cast<uint8_t>(~(kStarted | kTiming));
            if (ArmedAfterReset(mode)) u |= 0x80;
            else u &= 0x7F;
            continue;
        }

        if (u & kTrigger) {
            if (s & kTrigger) {
                // A rise is taken only when the timer is armed: it starts the timer if it is not
                // already started, then disarms it and records the rise and the level.
                if (u & 0x80) {
                    if (!(s & kStarted)) {
                        s |= kStarted | kTiming;
                        run.Elapsed = 0;
                        run.Start = now;
                        // Modes above 12 keep the output as it was.
                        if (mode <= 12) {
                            if (OnAtStart(mode)) SetElementOn(s);
                            else SetElementOff(s);
                        }
                        // Modes 3 and 4 start in their second phase, timing p2 with the output on;
                        // mode 6 starts in its first phase, timing p1 with the output off.
                        if (mode == 3 || mode == 4) run.Phase |= 0x01;
                        if (mode == 6) run.Phase &= 0xFE;
                        // Modes 1, 9 and 10 start without timing; their mode step starts the time
                        // at the trigger's fall.
                        if (mode == 1 || mode == 9 || mode == 10) s &= static_cast<uint8_t>(~kTiming);
                    }
                    u &= 0x7F;
                    run.TriggerFlags = static_cast<uint8_t>((run.TriggerFlags | kEdge | kLevel) & ~kFall);
                }
            } else {
                // A trigger that is off re-arms the timer; a fall is recorded only when an earlier
                // rise set kLevel.
                u |= 0x80;
                if (run.TriggerFlags & kLevel)
                    run.TriggerFlags = static_cast<uint8_t>((run.TriggerFlags & ~kLevel) | kEdge | kFall);
            }
        }

        const bool second = mode >= 3 && mode <= 6 && (run.Phase & 0x01);
        const uint16_t preset = second ? p2 : p1;
        const uint8_t unit = second ? (e[1] >> 4) : (e[1] & 0x0F);
        DeviceRam& screen = r;
        // When this timer is the block on the parameter screen, the screen's unit follows the
        // preset being timed now.
        if (screen.BlockFamily == r.FamilyIndex[FamilyT] && screen.BlockNumber == i + 1) screen.ShownUnit = unit;
        // Elapsed stops updating once it reaches the preset, and ModeStep then clamps or restarts
        // it; the unsigned subtraction stays correct when RunTimeMs wraps.
        if ((s & kTiming) && run.Elapsed < preset) run.Elapsed = EncodeElapsed(now - run.Start, unit);

        ModeStep(mode, s, run, p1, p2, now);
    }
}

void ResetTimerRuns(Device& d) {
    for (auto& run : d.ram.TimerRun) {
        run.Elapsed = 0;
        run.Phase = 0;
        // As with the reset rung, the high nibble of TriggerFlags is kept.
        run.TriggerFlags &= 0xF0;
    }
}

} // namespace simvane
