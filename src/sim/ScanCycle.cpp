/*
 * Evaluates one scan of the ladder program against the simulation state. RunScanCycle saves the
 * previous group values, then writes panel inputs (mode 0 only), time switches and analog
 * comparators into the operand table. It evaluates the compiled network through three OR levels
 * and two AND levels into the rung groups. From those groups it derives counters, compare blocks,
 * timers, relays and outputs, then shows the lamps. Each operand is kept as a state slot plus a
 * negation slot, which SetPair writes together; an index out of range, or any other
 * std::exception, shows a message and returns kScanEndsRun.
 */
#include "sim/ScanCycle.h"

#include <stdexcept>

#include "base/Messages.h"
#include "sim/TimerEvaluation.h"

namespace taleron {
namespace {

// A damaged network or block table ends the scan with this failure.
[[noreturn]] void OutOfRange() { throw std::out_of_range("Subscript out of range"); }

// Every operand access of the scan goes through here, so a bad index from the network or block
// tables throws instead of reading past the table.
uint8_t& Operand(SimulationState& sim, int devId) {
    if (devId < 0 || devId >= kOperandStates) OutOfRange();
    return sim.OperandState[static_cast<std::size_t>(devId)];
}

// Both slots are checked, and the negation slot always takes the opposite of the state slot.
void SetPair(SimulationState& sim, int on, int off, bool state) {
    Operand(sim, on) = state ? 1 : 0;
    Operand(sim, off) = state ? 0 : 1;
}

int Rung(const SimulationState& sim, int group) {
    // The bound matches the 250 groups of the group arrays that AndLevel takes.
    if (group < 0 || group >= 250) OutOfRange();
    return sim.RungState[static_cast<std::size_t>(group)];
}

// This relies on PrevRungState, which RunScanCycle copies from RungState before clearing it. A
// group that is 1 in two scans running is no edge.
bool RisingEdge(const SimulationState& sim, int group) {
    return Rung(sim, group) == 1 && sim.PrevRungState[static_cast<std::size_t>(group)] == 0;
}

// One OR level: group values from their members, taken one after another.
template <typename Get, typename Out>
void OrLevel(int count, const NetTable<kNetworkCapacity>& sizes, const NetTable<kNetworkCapacity>& members, Get get,
             Out& out) {
    if (count < 0 || count > kNetworkCapacity) OutOfRange();
    // pos runs through the members of all groups in turn, with group g taking the next sizes[g]
    // members. Sizes 2 and 3 put group 0 on members 0 and 1, and group 1 on members 2 to 4.
    int pos = 0;
    for (int g = 0; g < count; ++g) {
        uint8_t value = 0;
        for (int k = 0; k < sizes[static_cast<std::size_t>(g)]; ++k, ++pos) {
            if (pos >= kNetworkCapacity) OutOfRange();
            value |= get(members[static_cast<std::size_t>(pos)]);
        }
        // A group of size 0 comes out 0.
        out[static_cast<std::size_t>(g)] = value ? 1 : 0;
    }
}

// One AND level: term k is OR group terms[2k] of the level below (`groups`)
// and the operand terms[2k + 1].
void AndLevel(SimulationState& sim, int count, const NetTable<2 * kNetworkCapacity>& terms,
              const std::array<uint8_t, 250>& groups, std::array<uint8_t, 500>& out) {
    if (count < 0 || count > 500) OutOfRange();
    for (int k = 0; k < count; ++k) {
        const int g = terms[static_cast<std::size_t>(2 * k)];
        if (g < 0 || g >= 250) OutOfRange();
        // A term is 1 only when both its group and its operand are 1.
        out[static_cast<std::size_t>(k)] =
            groups[static_cast<std::size_t>(g)] & Operand(sim, terms[static_cast<std::size_t>(2 * k + 1)]);
    }
}

// The members of the OR levels above the first: terms of the AND level below.
auto AndTerms(const std::array<uint8_t, 500>& level) {
    // The lambda holds a reference to the level array in sim, which outlives the OrLevel call it
    // is used in.
    return [&level](int m) {
        if (m < 0 || m >= 500) OutOfRange();
        return level[static_cast<std::size_t>(m)];
    };
}

// A relay or output from its reset, set, direct and pulse coils; nothing
// keeps the present state (an output without any coil is switched off).
void DriveCoil(SimulationState& sim, int on, int off, int16_t reset, int16_t set, int16_t direct, int16_t pulse,
               bool offWithoutCoil) {
    bool state = Operand(sim, on) == 1;
    // Reset wins over set, set over direct, and direct over pulse; a pulse coil toggles the state
    // only on a rising edge of its group. Otherwise the state read above is kept, which is also
    // the case for a relay without any coil.
    if (reset == kNotDriven && set == kNotDriven && direct == kNotDriven && pulse == kNotDriven) {
        if (offWithoutCoil) state = false;
    } else if (reset != kNotDriven && Rung(sim, reset) == 1) {
        state = false;
    } else if (set != kNotDriven && Rung(sim, set) == 1) {
        state = true;
    } else if (direct != kNotDriven) {
        state = Rung(sim, direct) == 1;
    } else if (pulse != kNotDriven && RisingEdge(sim, pulse)) {
        state = !state;
    }
    SetPair(sim, on, off, state);
}

// Bit 0 of a block's first parameter byte marks the block as used.
bool Used(uint8_t flags) { return flags & 1; }

// Analog comparator with a band of one count around the switching point.
bool AnalogState(int op, int first, int second, bool state) {
    // With d = first - second: op 0 is on for d > 0, 1 for d < 0, 2 for d >= 0, 3 for d <= 0, 4
    // for d == 0, and 5 for |d| > 1. A difference of one count inside the band keeps the previous
    // state; for op 2, d = -1 keeps it and d = -2 switches off. For ops 0 and 1, both values at 0
    // or both at 1023 force the comparator off.
    const int d = first - second;
    const bool both1023 = first == 1023 && second == 1023, both0 = first == 0 && second == 0;
    switch (op) {
    case 0: return d > 0 ? true : (d < 0 || both1023 || both0) ? false : state;
    case 1: return d < 0 ? true : (d > 0 || both1023 || both0) ? false : state;
    case 2: return d >= 0 ? true : d < -1 ? false : state;
    case 3: return d <= 0 ? true : d > 1 ? false : state;
    case 4: return d == 0 ? true : (d < -1 || d > 1) ? false : state;
    case 5: return (d < -1 || d > 1) ? true : d == 0 ? false : state;
    default: return state;
    }
}

// Any op other than 0 to 4 is taken as unequal.
bool Relation(int op, int64_t a, int64_t b) {
    switch (op) {
    case 0: return a > b;
    case 1: return a < b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a == b;
    default: return a != b;
    }
}

}  // namespace

// Builds the week schedule of one clock block from bytes 1 to 6: from-day, to-day, on hour, on
// minute, off hour and off minute. A missing day takes the other, and a range that wraps the week
// adds 7, so days 6 to 2 give 4 days: 6, 7, 1, 2. When the on time is not before the off time, the
// interval crosses midnight. For 22:00 to 6:00, the day gets minutes 1320 to 1440 and the next day
// 0 to 360.
void BuildClockSchedule(const ProgramModel& doc, int n, ClockSchedule& s) {
    s.ClockIntervalCount.fill(0);
    if (n < 0 || n >= kClockBlocks) return;
    const auto& k = doc.Ladder.Blocks.ClockParams[static_cast<std::size_t>(n)];
    int from = k[1], to = k[2];
    if (to == 0) to = from;
    if (from == 0) from = to;
    if (from < 1 || from > 7 || to < 1 || to > 7) return;  // none set (or damaged)
    int days = to - from + 1 + (to < from ? 7 : 0);
    const int on = 60 * k[3] + k[4], off = 60 * k[5] + k[6];
    auto add = [&](int day, int start, int end) {
        auto& count = s.ClockIntervalCount[static_cast<std::size_t>(day - 1)];
        // Each day holds at most eight intervals; any further ones are dropped without notice.
        if (count >= 8) return;
        s.ClockOnMinute[static_cast<std::size_t>(day - 1)][static_cast<std::size_t>(count)] = int16_t(start);
        s.ClockOffMinute[static_cast<std::size_t>(day - 1)][static_cast<std::size_t>(count)] = int16_t(end);
        ++count;
    };
    // day % 7 + 1 steps from day 7 back to day 1.
    for (int i = 0, day = from; i < days && i < 8; ++i, day = day % 7 + 1) {
        s.ClockDayList[static_cast<std::size_t>(i)] = int16_t(day);
        if (on < off) {
            add(day, on, off);
        } else {
            add(day, on, 1440);
            add(day % 7 + 1, 0, off);
        }
    }
}

// Reset wins. While its group is non-zero, the counter is 0 and its output off, so no counting
// happens. A rising edge of the count group counts up when no direction coil is driven or its
// group is 0, and down otherwise, staying between 0 and 99999. The output in slot 104+i, with its
// negation in 120+i, is on while the value is at least the preset.
void EvaluateCounterBlocks(const ProgramModel& doc, const CompiledNetwork& net, SimulationState& sim) {
    for (int i = 0; i < kCounterBlocks; ++i) {
        if (!Used(doc.Ladder.Blocks.CounterParams[static_cast<std::size_t>(i)][0])) continue;
        float& value = sim.CounterValue[static_cast<std::size_t>(i)];
        const int16_t reset = net.RC[static_cast<std::size_t>(i)], count = net.CC[static_cast<std::size_t>(i)],
                      dir = net.DC[static_cast<std::size_t>(i)];
        if (reset != kNotDriven && Rung(sim, reset) != 0) {
            SetPair(sim, 104 + i, 120 + i, false);
            value = 0;
            continue;
        }
        if (count != kNotDriven && RisingEdge(sim, count)) {
            if (dir == kNotDriven || Rung(sim, dir) == 0) {
                if (value < 99999) value += 1;
            } else if (value > 0) {
                value -= 1;
            }
        }
        SetPair(sim, 104 + i, 120 + i, value >= sim.CounterPresetValue[static_cast<std::size_t>(i)]);
    }
}

// Lamps 0 to 15 show the four output units of four each, taken from slots 176, 184, 192 and 200
// upward.
void ShowOutputLamps(const SimulationState& sim, const ScanIo& io) {
    if (!io.SetLamp) return;
    for (int i = 0; i < 4; ++i) {
        io.SetLamp(i, sim.OperandState[static_cast<std::size_t>(176 + i)] == 1);
        io.SetLamp(4 + i, sim.OperandState[static_cast<std::size_t>(184 + i)] == 1);
        io.SetLamp(8 + i, sim.OperandState[static_cast<std::size_t>(192 + i)] == 1);
        io.SetLamp(12 + i, sim.OperandState[static_cast<std::size_t>(200 + i)] == 1);
    }
}

int RunScanCycle(int mode, const ProgramModel& doc, const CompiledNetwork& net, SimulationState& sim,
                 const ScanIo& io) {
    try {
        const auto& blocks = doc.Ladder.Blocks;
        // The previous groups must be saved before the clear, for RisingEdge in counters and pulse
        // coils.
        sim.PrevRungState = sim.RungState;
        sim.Or1State.fill(0);
        sim.Or2State.fill(0);
        sim.RungState.fill(0);
        // Slot 255 is set to 1 at the start of every scan.
        sim.OperandState[255] = 1;
        if (mode == 0) {
            for (int unit = 0; unit < 4; ++unit)
                for (int i = 0; i < 8; ++i) {
                    // In mode 0, unit u input i sets slot 16u+i and its negation 16u+8+i, so unit
                    // 2 input 3 gives slots 35 and 43. Without InputChecked all 32 inputs are off;
                    // in other modes these slots are left as they are.
                    const bool on = io.InputChecked && io.InputChecked(8 * unit + i);
                    SetPair(sim, 16 * unit + i, 16 * unit + 8 + i, on);
                }
        }
        // Time switches, against the PC clock read once.
        for (int n = 0; n < 16; ++n) SetPair(sim, 136 + n, 152 + n, false);
        // Without io.Now, the time is minute 0 of weekday 1.
        int minute = 0, weekday = 1;
        if (io.Now) io.Now(minute, weekday);
        for (int n = 0; n < kClockBlocks; ++n) {
            if (!Used(blocks.ClockParams[static_cast<std::size_t>(n)][0])) continue;
            // The schedule is rebuilt into the shared sim.Clock for each used block, so only the
            // intervals of the block in hand are tested.
            BuildClockSchedule(doc, n, sim.Clock);
            bool on = false;
            if (weekday >= 1 && weekday <= 7) {
                const int d = weekday - 1;
                // An interval holds from its on minute up to, but not including, its off minute.
                for (int k = 0; k < sim.Clock.ClockIntervalCount[static_cast<std::size_t>(d)]; ++k)
                    on |= sim.Clock.ClockOnMinute[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] <= minute &&
                          minute < sim.Clock.ClockOffMinute[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)];
            }
            SetPair(sim, 136 + n, 152 + n, on);
        }
        // Analog comparators, on the DC models only.
        if (doc.ModelIndex == 1 || doc.ModelIndex == 3) {
            for (int b = 0; b < kAnalogBlocks; ++b) {
                const auto& a = blocks.AnalogParams[static_cast<std::size_t>(b)];
                if (!Used(a[0])) continue;
                // Byte 3 holds the first input in bits 1 to 3 and the second in bits 4 to 7. A
                // second value of 8 or more takes the constant 256*a[1] + a[2] instead, so bytes 2
                // and 0 give 512. The comparator's present state is passed in for the one-count
                // band.
                const int firstInput = (a[3] >> 1) & 7, secondInput = a[3] >> 4;
                const int first = io.AnalogValue ? io.AnalogValue(firstInput) : 0;
                const int second = secondInput < 8 ? (io.AnalogValue ? io.AnalogValue(secondInput) : 0)
                                                   : 256 * a[1] + a[2];
                SetPair(sim, 256 + b, 268 + b, AnalogState(a[4], first, second, Operand(sim, 256 + b) == 1));
            }
        }
        // The network, level by level.
        OrLevel(net.Or1Count, net.Or1Size, net.Or1Members, [&](int m) { return Operand(sim, m); }, sim.Or1State);
        AndLevel(sim, net.And1Count, net.And1Terms, sim.Or1State, sim.And1State);
        OrLevel(net.Or2Count, net.Or2Size, net.Or2Members, AndTerms(sim.And1State), sim.Or2State);
        AndLevel(sim, net.And2Count, net.And2Terms, sim.Or2State, sim.And2State);
        OrLevel(net.Or3Count, net.Or3Size, net.Or3Members, AndTerms(sim.And2State), sim.RungState);

        EvaluateCounterBlocks(doc, net, sim);
        // Compare blocks.
        for (int o = 0; o < kCompareBlocks; ++o) {
            const auto& p = blocks.CompareParams[static_cast<std::size_t>(o)];
            if (!Used(p[0])) continue;
            // Operand a is the counter named by the low nibble of byte 6. Bit 3 of byte 0 makes b
            // the five decimal digits of bytes 1 to 5, so digits 0, 1, 2, 3, 4 give 1234;
            // otherwise b is the counter in the high nibble.
            const int64_t a = static_cast<int64_t>(sim.CounterValue[static_cast<std::size_t>(p[6] & 0x0F)]);
            const int64_t b = (p[0] & 8) ? int64_t(10000) * p[1] + 1000 * p[2] + 100 * p[3] + 10 * p[4] + p[5]
                                         : static_cast<int64_t>(sim.CounterValue[static_cast<std::size_t>(p[6] >> 4)]);
            // Bits 4 to 6 of byte 0 choose the relation, with 6 and 7 folded onto equal and
            // unequal.
            int op = (p[0] >> 4) & 7;
            if (op == 6) op = 4;
            if (op == 7) op = 5;
            SetPair(sim, 280 + o, 296 + o, Relation(op, a, b));
        }
        EvaluateTimers(doc, net, sim, io.Seconds ? io.Seconds() : 0.0);
        // The 64 relays sit in slots 312 to 375 with their negations from 376. Unlike the outputs
        // below, relays without any coil keep their state.
        for (int i = 0; i < 64; ++i)
            DriveCoil(sim, 312 + i, 376 + i, net.MR[static_cast<std::size_t>(i)], net.MS[static_cast<std::size_t>(i)],
                      net.MD[static_cast<std::size_t>(i)], net.MP[static_cast<std::size_t>(i)], false);
        struct OutputMaps {
            const CoilMap4 &r, &s, &d, &p;
            int base;
        } outputs[4] = {{net.QR, net.QS, net.QD, net.QP, 176},
                        {net.UR, net.US, net.UD, net.UP, 184},
                        {net.VR, net.VS, net.VD, net.VP, 192},
                        {net.WR, net.WS, net.WD, net.WP, 200}};
        // Output unit o has its four outputs from o.base and their negations from o.base + 4.
        for (const auto& o : outputs)
            for (int i = 0; i < 4; ++i)
                DriveCoil(sim, o.base + i, o.base + 4 + i, o.r[static_cast<std::size_t>(i)], o.s[static_cast<std::size_t>(i)],
                          o.d[static_cast<std::size_t>(i)], o.p[static_cast<std::size_t>(i)], true);
        ShowOutputLamps(sim, io);
        // A false from the soft text display ends the run even though this scan completed.
        if (io.EvaluateSoftTextDisplay && !io.EvaluateSoftTextDisplay()) return kScanEndsRun;
        return kScanGoesOn;
    } catch (const std::exception& e) {
        // Failures of OutOfRange and any other std::exception of the scan are shown here, so the
        // caller only ever sees kScanEndsRun.
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical);
        return kScanEndsRun;
    }
}

}  // namespace taleron
