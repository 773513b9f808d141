/*
 * Each Setup function fills EditPointers so that field i of the current value screen reads and
 * writes the byte at EditPointers[i]. The field engine reads, draws and commits values only
 * through these pointers, so each pointer's index must match the field's position in that screen's
 * field table. The block parameter screens first call Common, which points fields 0 and 1 at the
 * family and block number, copies the block's locked bit into RunFlags and finds the block's
 * program entry. When the block number is outside the family they return at once, and the other
 * pointers keep whatever they pointed at before.
 */
#include "ScreenSetups.h"

#include <initializer_list>

#include "ElementTable.h"

namespace simvane {

namespace {

uint8_t** Pointers(Device& d) { return d.ram.EditPointers; }

// Fields 0 and 1 name the shown block; bit 1 of RunFlags is its locked bit.
// The block's entry in its table (k its index), or nullptr when the block
// number is outside the family.
uint8_t* Common(Device& d, Family f, int room, int tableOffset, int entrySize, int& k) {
    DeviceRam& s = d.ram;
    Pointers(d)[0] = &s.BlockFamily;
    Pointers(d)[1] = &s.BlockNumber;
    // The usable count is the smaller of the family's size and the table's room: a family of 20
    // with room 16 gives 16, so BlockNumber 17 yields nullptr. BlockNumber is 1-based, so 0 gives
    // k = -1 and also nullptr.
    int count = FamilyCount(d, f) < room ? FamilyCount(d, f) : room;
    k = s.BlockNumber - 1;
    if (k < 0 || k >= count) return nullptr;
    uint8_t* e = s.Program + tableOffset + k * entrySize;
    // Only bit 1 of RunFlags is replaced by the entry's bit 1; the other bits are kept.
    d.ram.RunFlags = static_cast<uint8_t>((d.ram.RunFlags & ~0x02) | (e[0] & 0x02));
    return e;
}

// One target may serve several fields, and each field picks its own bits or bytes through its kind
// and mask.
void Set(Device& d, std::initializer_list<int> fields, void* target) {
    for (int f : fields) Pointers(d)[f] = static_cast<uint8_t*>(target);
}

// Returns the first byte of v's storage; on a little-endian host that is the low byte, and +1 is
// the high byte.
uint8_t* LowByte(uint16_t& v) { return reinterpret_cast<uint8_t*>(&v); }

} // namespace

void SetupTimerScreen(Device& d) {
    DeviceRam& r = d.ram;
    DeviceRam& s = r;
    int a;
    uint8_t* e = Common(d, FamilyT, 16, kTimerTable, kTimerEntry, a);
    if (!e) return;
    auto& run = r.TimerRun[a];
    uint8_t* state = &StateByte(d, FamilyBase(d, FamilyT) + a);
    // A preset field of a running message opens the screen on its preset.
    if (s.PresetChoiceChanged && s.MessageMode) {
        // PresetSelector 2 shows the second preset; any other value shows the first.
        run.ShownPreset = s.PresetSelector == 2 ? 1 : 0;
        s.PresetChoiceChanged = 0;
    }
    Set(d, {2}, e + 2);
    Set(d, {3}, &s.EditedUnit);
    Set(d, {4}, &s.ShownUnit);
    // Only modes 3 to 6 have a second preset, so with mode 2 and ShownPreset 1 the first preset at
    // e+3 and its low-nibble unit are still used.
    const bool second = (run.ShownPreset & 1) && e[2] >= 3 && e[2] <= 6;
    uint8_t* preset = second ? e + 5 : e + 3;
    // The units byte holds the first preset's unit in its low nibble and the second preset's unit
    // in its high nibble.
    const uint8_t storedUnit = second ? e[1] >> 4 : e[1] & 0x0F;
    // The unit field (3) has just been committed with a new unit: it goes
    // into the units byte and the preset restarts at 1 in that unit.
    const bool unitChanged = (s.ScreenFlags & 0x80) && s.FieldIndex == 3 && s.EditedUnit != storedUnit;
    if (unitChanged) {
        e[1] = second ? static_cast<uint8_t>((e[1] & 0x0F) | (s.EditedUnit << 4))
                      : static_cast<uint8_t>((e[1] & 0xF0) | (s.EditedUnit & 0x0F));
        // The preset's two bytes are little-endian, so the new preset reads as 1.
        preset[0] = 1, preset[1] = 0;
    } else {
        // Without a committed change, the unit field shows the stored unit and drops any earlier
        // uncommitted value.
        s.EditedUnit = storedUnit;
    }
    // Fields 5 to 9 all edit the same preset; the conditional entries of the timer field table
    // show only the ones whose active value matches the unit in field 3.
    Set(d, {5, 7, 9}, preset);
    Set(d, {6, 8}, preset + 1);
    Set(d, {10}, &run.ShownPreset);
    // The elapsed fields follow the same split as the preset fields, but they are live and read
    // the running value.
    Set(d, {11, 13, 15}, LowByte(run.Elapsed));
    Set(d, {12, 14}, LowByte(run.Elapsed) + 1);
    // Fields 16, 17 and 20 read one state byte, and each picks its bit through its own mask in the
    // timer table (0x1, 0x2, 0x80).
    Set(d, {16, 17, 20}, state);
    Set(d, {18}, &run.Phase);
    Set(d, {19}, e);
}

void SetupCounterScreen(Device& d) {
    int k;
    uint8_t* e = Common(d, FamilyC, 16, kCounterTable, kCounterEntry, k);
    if (!e) return;
    Set(d, {2}, e + 1);
    Set(d, {3, 8}, e);
    Set(d, {4}, &d.ram.CounterCurrent[k]);
    Set(d, {5, 6, 7, 9}, &StateByte(d, FamilyBase(d, FamilyC) + k));
}

void SetupTimeSwitchScreen(Device& d) {
    int k;
    uint8_t* e = Common(d, FamilyTimeSwitch, 16, kTimeSwitchTable, kTimeSwitchEntry, k);
    if (!e) return;
    Set(d, {2}, e + 1);
    Set(d, {3}, e + 2);
    Set(d, {4}, e + 4);   // on hour (high byte)
    Set(d, {5}, e + 3);
    Set(d, {6}, e + 6);
    Set(d, {7}, e + 5);
    // The hour field 8 gets ClockNow's second byte and the minute field 9 its first, matching
    // their maxima of 23 and 59.
    Set(d, {8}, LowByte(d.ram.ClockNow) + 1);
    Set(d, {9}, LowByte(d.ram.ClockNow));
    Set(d, {10}, e);
    Set(d, {11}, &StateByte(d, FamilyBase(d, FamilyTimeSwitch) + k));
}

void SetupAnalogScreen(Device& d) {
    int k;
    uint8_t* e = Common(d, FamilyA, 12, kAnalogTable, kAnalogEntry, k);
    if (!e) return;
    Set(d, {2}, e + 1);
    Set(d, {3}, e + 3);
    Set(d, {4, 10}, e);
    Set(d, {5}, e + 2);
    Set(d, {6, 9}, e + 4);
    Set(d, {7}, &d.ram.AnalogShown[k][0]);
    Set(d, {8}, &d.ram.AnalogShown[k][1]);
    Set(d, {11}, &StateByte(d, FamilyBase(d, FamilyA) + k));
}

void SetupCompareScreen(Device& d) {
    DeviceRam& r = d.ram;
    int k;
    uint8_t* e = Common(d, FamilyP, 16, kCompareTable, kCompareEntry, k);
    if (!e) return;
    // A source number from 1 to 16 points at that counter's current value; any other number points
    // at NoCounter, which is cleared on each set-up so the field shows 0.
    auto counter = [&](uint8_t n) -> void* {
        if (n >= 1 && n <= 16) return &r.CounterCurrent[n - 1];
        r.NoCounter = 0;
        return &r.NoCounter;
    };
    Set(d, {2}, e + 1);
    Set(d, {3, 4, 10}, e);
    Set(d, {5}, e + 2);
    Set(d, {6, 9}, e + 3);
    Set(d, {7}, counter(e[1]));
    Set(d, {8}, counter(e[2]));
    Set(d, {11}, &StateByte(d, FamilyBase(d, FamilyP) + k));
}

void SetupIoScreen(Device& d) {
    DeviceRam& r = d.ram;
    // The eight input fields share one byte and the four output fields share another; each field's
    // mask in the input/output table selects its bit.
    Set(d, {2, 3, 4, 5, 6, 7, 8, 9}, &r.InputByte[0]);
    Set(d, {10, 11, 12, 13}, &r.OutputByte[0]);
    Set(d, {14}, &r.ClockHour);
    Set(d, {15}, &r.ClockMinute);
    Set(d, {16}, &r.ClockWeekday);
}

void SetupZKeyScreen(Device& d) {
    const int base = FamilyBase(d, FamilyZ);
    for (int z = 0; z < 4; ++z) {
        // Each Z key's state byte feeds its own field z and two more fields, 4+2z and 5+2z, so z =
        // 3 uses fields 3, 10 and 11.
        Set(d, {z}, &StateByte(d, base + z));
        Set(d, {4 + 2 * z, 5 + 2 * z}, &StateByte(d, base + z));
    }
}

// The three module fields share one header byte and differ only in their masks 0x1, 0x2 and 0x4.
void SetupExtModuleScreen(Device& d) { Set(d, {0, 1, 2}, &d.ram.Header[kHeaderExtModules]); }

} // namespace simvane
