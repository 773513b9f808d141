/*
 * Keeps a fixed table of the thirteen timer modes, indexed by mode code 0..12, and a second list
 * of English descriptions in the same order, and answers lookups by code. TimerModeOf is the one
 * range check: TimerModeName and TimerModeDescription both call it first and return an empty
 * string for any code it rejects, so neither table is indexed with a code outside 0..12. Each
 * description is stored as a title plus passages and joined with CR LF pairs on every call, so
 * callers get a fresh string each time.
 */
#include "blocks/TimerModes.h"

#include <array>
#include <vector>

namespace taleron {
namespace {

// Position in this array is the mode code: index 0 is 'A', index 12 is 'M'. The fourth field is
// true only for D, E, F and G, the modes that run an ON time and an OFF time. The description list
// below must keep the same order and at least the same count, because TimerModeDescription indexes
// it with a code checked only against this array's size.
constexpr std::array<TimerModeInfo, 13> kModes = {{
    {'A', "On-Delay", "Temporizador em retardo", false, "OnDelayTimer"},
    {'B', "Off-Delay", "Temporizador sem retardo", false, "OffDelayTimer"},
    {'C', "Single Shot", "Temporizador de pulso simples", false, "SinglePulseTimer"},
    {'D', "Cyclic ON/OFF 1", "Equal/ Unequal ON / OFF 1", true, "AsyncTimer"},
    {'E', "Cyclic ON/OFF 2", "Equal/Unequal ON/OFF 2", true, "Cyclic On-Off Timer"},
    {'F', "Cyclic OFF/ON 2", "Equal/Unequal OFF/ON 2", true, "Cyclic Off-On Timer"},
    {'G', "Delayed Make Interval", "Delayed Impulse", true, "Delayed Impulse"},
    {'H', "Make Interval 1", "Leading Edge Impulse 1", false, "Leading Edge1"},
    {'I', "Make Interval 2", "Leading Edge Impulse 2", false, "Leading Edge2"},
    {'J', "Break Interval 1", "Trailing Edge Impulse 1", false, "Trailing Edge1"},
    {'K', "Break Interval 2", "Trailing Edge Impulse 2", false, "Trailing Edge2"},
    {'L', "Make/Break Interval OFF/ON", "Signal OFF/ON", false, "Signal Off On"},
    {'M', "Make/Break Interval ON/OFF", "Impulse ON/OFF", false, "Impulse On Off"},
}};

// Title first, then the passages. Every passage follows an empty line; every
// description but the last ends with a line break.
const std::vector<std::vector<const char*>>& Descriptions() {
    // Built once, on the first call, as a function-local static and then shared by every later
    // call. Each inner list holds the title, then passages that each start with " - "; L has four
    // passages, the others three. In M's last passage the adjacent literals are joined by the
    // compiler into one passage, so its CR LF breaks sit inside that passage rather than between
    // passages.
    static const std::vector<std::vector<const char*>> texts = {
    // A
    {"On-Delay Timer", " - When TRIGGER is applied and RESET input is OFF then Timer  STARTS. After completion of Set Time, output will get switched ON and  remain ON until TRIGGER gets removed or RESET is applied.", " - If Timer is running and TRIGGER is removed, then Timer will STOP. For the next TRIGGER, Timer will be initialized and it will continue its operation.", " - If Timer is running and RESET signal is applied, then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed and TRIGGER is applied, Timer will get initialize and it will START its operation."},
    // B
    {"Off-Delay Timer", " - When TRIGGER is applied and RESET input is OFF, then output will get switched ON and Timer is in STOP condition. When TRIGGER input is removed (Trailing edge) then, Timer  STARTS and  output will remain ON  until completion of Set Time, After completion of Set Time, output will gets switched OFF and Timer STOPS.", " - If Timer is running and TRIGGER is applied then, Timer will STOP and get initialized. For the next trailing Edge it will continue its operation.", " - If TRIGGER is applied then output will switched ON and then, if RESET input is applied output will switched OFF. When RESET get removed output will get switched ON. When TRIGGER get removed Timer get START and START its  Operation."},
    // C
    {"Single Shot Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer STOPS.", " - Once Timer  STARTS, it will not STOP until Set Time gets completed. If In between TRIGGER is removed or TRIGGER is applied, it will not make any difference in operation of running Timer.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed and TRIGGER is applied, Timer will get initialize and it will START its operation."},
    // D
    {"Cyclic ON/OFF 1 Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set ON Time. After completion of Set ON Time output will get switched OFF for the Set OFF Time. This ON-OFF procedure will get repeated until RESET is applied.", " - Once Timer  STARTS, it will not STOP until RESET is applied. If In between TRIGGER is removed or TRIGGER is applied this will not make any difference in operation of running Timer.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed and TRIGGER is applied, Timer will get initialize and it will START its operation."},
    // E
    {"Cyclic ON/OFF 2 Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set ON Time. After completion of Set ON Time, output will get switched OFF for the Set OFF Time.This ON-OFF procedure will get repeated until TRIGGER is removed or RESET is applied.", " - If Timer is running and TRIGGER is removed then Timer will STOP and output will be switched OFF, if it is in ON state. For the next TRIGGER, Timer will be initialized and it will continue its operation till TRIGGER is present.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input."},
    // F
    {"Cyclic OFF/ON 2 Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will remain OFF for Set OFF Time. After completion of Set OFF Time, output will get switched ON for the Set ON Time.This OFF-ON procedure will get repeated until TRIGGER is removed or RESET is applied.", " - If Timer is running and TRIGGER is removed then Timer will STOP and output will be switched OFF, if it is in ON state. For the next TRIGGER, Timer will be initialized and it will continue its operation till TRIGGER is present.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input."},
    // G
    {"Delayed Make Interval Timer", " - When TRIGGER is applied and RESET is OFF, Timer STARTS and output will remain OFF for Set OFF Time. After completion of Set OFF Time, output will get switched ON for the Set ON Time and then Timer will STOP and output will switched OFF.", " - If Timer OFF Time is running and TRIGGER is removed then it will not STOP its operation but If TRIGGER is removed and again applied, Timer will gets initialized and it will continue its operation. If Timer ON Time is running and TRIGGER is removed then it will not STOP its operation. If TRIGGER is removed and again applied, Timer will not get initialized. Timer will continue its operation.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input."},
    // H
    {"Make Interval 1 Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer get STOP.", " - Once Timer STARTS, it will not STOP until Set Time gets completed. If in between TRIGGER is removed or TRIGGER is applied, it will not make any difference in operation of running Timer.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input."},
    // I
    {"Make Interval 2 Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer STOPS.", " - If Timer is running and TRIGGER is removed then Timer will STOP and output will be switched OFF, if it is in ON state. For the next TRIGGER, Timer will be initialized and it will continue its operation till TRIGGER is present.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input."},
    // J
    {"Break Interval 1 Timer", " - When TRIGGER is removed and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer STOPS.", " - Once Timer  STARTS, it will not STOP until completion of Set Time. If In between TRIGGER is applied or removed, it will not make any difference in operation of running Timer.", " - If Timer is running and RESET signal is applied, then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is low. It will START only on next Trailing  edge of TRIGGER input."},
    // K
    {"Break Interval 2 Timer", " - When TRIGGER is removed and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer get STOP.", " - If Timer is running and TRIGGER is applied, then Timer will STOP and output will be switched OFF, if it is in ON state. For the next Trailing Edge, Timer will be initialized and it will continue its operation.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is low. It will START only on next Trailing  edge of TRIGGER input."},
    // L
    {"Make/Break Interval OFF/ON Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will remain OFF for Set Time.After completion of Set Time, output will get switched ON. If TRIGGER is removed, then output will remain ON for the Set Time and After completion of Set Time output will get switched OFF.", " - When TRIGGER is applied and RESET is OFF, Timer gets START and output will remain OFF for Set Time, but before completion of Set Time if TRIGGER is removed, then Timer will STOP and output will remain OFF.", " - If TRIGGER is removed output will remain switched ON for the Set Time. But before completion of Set Time, if TRIGGER is applied then Timer gets STOP and output will remain switched ON.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input."},
    // M
    {"Make/Break Interval ON/OFF Timer", " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF. When TRIGGER to Timer is removed, Timer  STARTS and output will become ON for Set Time.", " - If Timer is running and TRIGGER is removed before Set Time then Timer will be initialized and it will STARTS its operation.", " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state." "\r\n" "If RESET signal is removed and TRIGGER input is high then the Timer will START when TRIGGER input is low " "\r\n" "If RESET signal is removed and TRIGGER input is low then the Timer will START when TRIGGER input is high. "},
    };
    // The reference stays valid until the program ends, since it refers to the static.
    return texts;
}

}  // namespace

// Mode code to table entry; the returned pointer refers into the static table and is never owned
// by the caller.
const TimerModeInfo* TimerModeOf(int mode) {
    // Rejects negative codes and codes from 13 up, e.g. -1 or 13 give nullptr while 12 gives the
    // 'M' entry.
    if (mode < 0 || mode >= static_cast<int>(kModes.size())) return nullptr;
    return &kModes[static_cast<std::size_t>(mode)];
}

// Name shown in the mode list for a code and a language offset.
std::string TimerModeName(int mode, int languageOffset) {
    const TimerModeInfo* info = TimerModeOf(mode);
    // A code outside 0..12 gives an empty string instead of reading the table.
    if (!info) return {};
    // Only an offset of exactly 0 picks the first name; any other value, negative or positive,
    // picks otherName. For example, code 3 with offset 0 gives "Cyclic ON/OFF 1", and with offset
    // 1 gives "Equal/ Unequal ON / OFF 1".
    return languageOffset == 0 ? info->name : info->otherName;
}

// Joins a mode's title and passages into the text the timer dialog shows.
std::string TimerModeDescription(int mode) {
    // Checks the code against the mode table before the description list is indexed, so an invalid
    // code returns an empty string.
    if (!TimerModeOf(mode)) return {};
    // Safe to index with the checked code only while the description list is as long as the mode
    // table.
    const auto& parts = Descriptions()[static_cast<std::size_t>(mode)];
    // Every inner list has a title, so front() always has an element to read.
    std::string text = parts.front();
    // Each passage is preceded by a blank line, i.e. two CR LF pairs. For code 0 this gives
    // "On-Delay Timer", CR LF, CR LF, the first passage, then the same pair before each of the
    // other two passages.
    for (std::size_t i = 1; i < parts.size(); ++i) text += std::string("\r\n\r\n") + parts[i];
    // Code 12 is M, the last description, and is the only one left without a trailing line break;
    // every other code gets one CR LF at the end, as the comment above the description list
    // states.
    if (mode != 12) text += "\r\n";
    return text;
}

}  // namespace taleron
