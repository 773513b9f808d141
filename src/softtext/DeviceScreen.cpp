/*
 * Runs the Device Screen for one scan of the simulation and handles its front keys.
 * EvaluateSoftTextDisplay counts the active messages and picks one: by the position in
 * SoftTextDisplayState, or the priority message. It hands each non-blank line to DrawLine, which
 * walks the cells and lets DrawField replace embedded fields with live counter, timer, analog,
 * date or time values. A field on an absent extension module throws MissingModule, and a failed
 * read throws a std::exception; both end the simulation. The key functions change that same state
 * and report through DeviceKeyPanel, while DeviceKeyReader turns a key byte per pass into downs,
 * holds and ups.
 */
#include "softtext/DeviceScreen.h"

#include <stdexcept>

#include "base/CheckedIndex.h"
#include "base/CodePage.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/Text.h"
#include "blocks/BlockDialogRules.h"
#include "blocks/BlockParams.h"
#include "softtext/SoftTextStore.h"

namespace taleron {
namespace {

// Entry index of a scan value, checked.
template <typename T>
T At(std::span<const T> values, int index) {
    // An index outside the span fails the read, so the whole drawing fails and
    // EvaluateSoftTextDisplay returns false.
    return CheckedAt(values, index, "scan value out of range");
}

// The character of a stored byte in the code page the messages are written in.
std::string CharOf(uint8_t b) {
    // Bytes below 128 pass through as they are; any other byte is decoded from the program file's
    // code page, so one cell can hold a multi-byte UTF-8 character.
    if (b < 128) return std::string(1, static_cast<char>(b));
    return DecodeCodePage(std::string(1, static_cast<char>(b)), ProgramFileCodePage());
}

// The first n characters of a UTF-8 text, one per element.
std::array<std::string, 2> FirstTwoCharacters(const std::string& s) {
    // Both cells start as a blank, so a name shorter than two characters leaves blanks. The lead
    // byte sets each character's length (0xF0 and up 4, 0xE0 3, 0xC0 2, else 1), and substr stops
    // at the end of a cut sequence.
    std::array<std::string, 2> out{" ", " "};
    std::size_t i = 0;
    for (int k = 0; k < 2 && i < s.size(); ++k) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        out[static_cast<std::size_t>(k)] = s.substr(i, len);
        i += len;
    }
    return out;
}

void Put(DeviceScreenCells& screen, int line, int column, const std::string& text) {
    // A column outside the line throws std::out_of_range; EvaluateSoftTextDisplay catches it as a
    // failed drawing.
    if (column < 0 || column >= kSoftTextColumns) throw std::out_of_range("screen cell out of range");
    screen.captions[static_cast<std::size_t>(line * kSoftTextColumns + column)] = text;
}

// Carries the text id of the missing extension's message out of DrawField, up to the handler that
// shows it.
struct MissingModule {
    int textId;
};

// What drawing a field did to its line.
enum class Drawn {
    Field,     // the field shows its value; the line goes on after the field
    Marker,    // no value to show: the marker shows as "`", the line goes on at the next cell
    LineKept,  // a block the program does not use: the rest of the line keeps what it showed
};

// Draws field f, which starts at column col; the cells its value does not
// fill show their stored characters (blanks).
Drawn DrawField(const ProgramModel& doc, const SoftTextScanInputs& in, const ScreenClock& clock, const EmbeddedField& f,
                const std::array<uint8_t, kSoftTextChars>& bytes, int line, int col, DeviceScreenCells& screen) {
    const BlockParams& blocks = doc.Ladder.Blocks;
    std::string text;
    switch (f.kind) {
    case kFieldCounter: {
        // A number out of range shows the marker as a plain character. An unused counter stops the
        // line, so its remaining cells keep their earlier captions.
        if (f.number < 1 || f.number > kCounterBlocks) return Drawn::Marker;
        if (!IsBlockUsed(blocks, BlockKind::Counter, f.number - 1)) return Drawn::LineKept;
        // Option 0 takes the set point from the block parameters; any other option takes the live
        // count.
        const double value = f.option == 0 ? CounterSetPoint(blocks, f.number - 1) : At(in.CounterValue, f.number - 1);
        text = CounterValueText(value);
        break;
    }
    case kFieldTimer: {
        if (f.number < 1 || f.number > kTimerBlocks) return Drawn::Marker;
        const int t = f.number - 1;
        if (!IsBlockUsed(blocks, BlockKind::Timer, t)) return Drawn::LineKept;
        const bool twoPresets = TimerModeHasTwoPresets(TimerMode(blocks, t));
        const int units = BlockField(blocks, BlockKind::Timer, t, 1);
        // The low nibble is the unit of the first preset and the high nibble that of the second;
        // for example, units 0x21 gives low 1 (MM:SS) and high 2 (HH:MM).
        const int low = units & 0x0F, high = (units >> 4) & 0x0F;
        double value = 0;
        int unit = low;
        if (f.option == 0) {
            value = twoPresets ? At(in.TimerPreset2Sec, t) : At(in.TimerPresetSec, t);
            unit = twoPresets ? high : low;
        } else if (f.option == 1) {
            value = At(in.TimerElapsed, t);
            const int phase = At(in.TimerPhase, t);
            // During phases 0 and 1 the elapsed time uses the low unit; any other phase uses the
            // high one.
            unit = phase != 0 && phase != 1 ? high : low;
        } else {
            value = twoPresets ? At(in.TimerPresetSec, t) : At(in.TimerPreset2Sec, t);
            unit = twoPresets ? low : high;
        }
        // A unit above 2 yields empty text, which shows the marker. Otherwise the text is capped
        // at five characters.
        text = TimerValueText(value, unit, in.DecimalSeparator).substr(0, 5);
        if (text.empty()) return Drawn::Marker;
        break;
    }
    case kFieldAnalog: {
        if (f.number < 1 || f.number > 8) return Drawn::Marker;
        // V1 and V2 are on the base. V3..V8 map to module (n-3)/2, so V3 and V4 map to 0, and V7
        // and V8 map to 2.
        if (f.number >= 3) {
            const int module = (f.number - 3) / 2;
            if (doc.ExtModulePresent[static_cast<std::size_t>(module)] == 0) throw MissingModule{4249 + module};
        }
        text = ZeroPadded(At(in.AnalogInputValue, f.number - 1), 4).substr(0, 4);
        break;
    }
    case kFieldDateTime: {
        const LocalTime now = clock.Now();
        // Date as DD/MM/YY with a two-digit year, time as HH:MM.
        if (f.option == kDateField)
            text = ZeroPadded(now.day, 2) + "/" + ZeroPadded(now.month, 2) + "/" + ZeroPadded(now.year % 100, 2);
        else if (f.option == kTimeField)
            text = ZeroPadded(now.hour, 2) + ":" + ZeroPadded(now.minute, 2);
        else
            return Drawn::Marker;
        break;
    }
    default: return Drawn::Marker;
    }
    const int width = FieldWidth(f.kind, f.option);
    // Each of the field's cells takes the next character of the value; cells past the value show
    // their stored byte. A value longer than the width is cut.
    for (int k = 0; k < width; ++k) {
        const std::size_t cell = static_cast<std::size_t>(line * kSoftTextColumns + col + k);
        Put(screen, line, col + k,
            k < static_cast<int>(text.size()) ? std::string(1, text[static_cast<std::size_t>(k)]) : CharOf(bytes[cell]));
    }
    return Drawn::Field;
}

// A field is drawn only when it lies whole in its line; any other marker
// (damaged data) shows as a plain character.
void DrawLine(const ProgramModel& doc, const SoftTextScanInputs& in, const ScreenClock& clock, int message, int line,
              DeviceScreenCells& screen) {
    const SoftTextMessages& text = doc.Ladder.SoftText;
    const auto& bytes = text.at(static_cast<std::size_t>(message));
    // k moves by a whole field or by one cell. A field that cannot be drawn leaves its marker byte
    // printed as a character.
    for (int k = 0; k < kSoftTextColumns;) {
        const int cell = line * kSoftTextColumns + k;
        const std::optional<EmbeddedField> field = ReadField(text, message, cell);
        const Drawn drawn = field ? DrawField(doc, in, clock, *field, bytes, line, k, screen) : Drawn::Marker;
        if (drawn == Drawn::LineKept) return;
        if (drawn == Drawn::Field) {
            k = NextItemColumn(text, message, line, k);
            continue;
        }
        Put(screen, line, k, CharOf(bytes[static_cast<std::size_t>(cell)]));
        ++k;
    }
}

bool IsActive(const SoftTextScanInputs& in, int i) {
    // An enable rung of 255 means the message is never active. The enable rung must read exactly
    // 1, and the reset rung must be absent or read 0; for example, XD 5, XR 255 and RungState[5] 1
    // make it active.
    const int enable = At(in.XD, i);
    if (enable == 255) return false;
    if (At(in.RungState, enable) != 1) return false;
    const int reset = At(in.XR, i);
    return reset == 255 || At(in.RungState, reset) == 0;
}

}  // namespace

SoftTextDisplayState& SoftTextDisplay() {
    // A function-local static, so every caller shares the same one state.
    static SoftTextDisplayState state;
    return state;
}

void DeviceScreenCells::Clear() {
    captions.fill(" ");
    back.fill(kScreenCellColour);
    messageNumber.clear();
}

void SetMessagePosition(SoftTextDisplayState& state, int value, PositionListener& listener) {
    // An unchanged value does not call the listener, so the cells are only cleared on a real move.
    if (state.ScrollValue == value) return;
    state.ScrollValue = value;
    listener.PositionChanged();
}

int SelectActiveSoftText(int mode, const SoftTextScanInputs& in, int n) {
    int count = 0;
    // Counting from the highest index down makes the first hit the priority message. With messages
    // 3, 7 and 12 active, mode 0 gives 3, mode 1 gives 12, mode 2 with n=2 gives 7, and n=4 falls
    // through to 0.
    for (int i = kSoftTextMessages - 1; i >= 0; --i) {
        if (!IsActive(in, i)) continue;
        ++count;
        if (mode == 1) return i;
        if (mode == 2 && count == n) return i;
    }
    return mode == 0 ? count : 0;
}

std::string TimerValueText(double seconds, int unit, char decimalSeparator) {
    // The empty text for other units is what DrawField treats as a marker.
    if (unit < 0 || unit > 2) return std::string();
    const auto [first, second] = ElapsedTexts(seconds, unit, decimalSeparator);
    return unit == 0 ? first : first + ":" + second;
}

void ShowDefaultDeviceScreen(const SoftTextScanInputs& in, const ScreenClock& clock, DeviceScreenCells& screen) {
    Put(screen, 0, 0, "I");
    for (int k = 1; k <= 8; ++k) {
        Put(screen, 0, k, std::to_string(k));
        // Backgrounds are set by cell number, k on row 0 and 24 + k on row 2. Inputs light only on
        // a state of exactly 1, while outputs (OperandState 176..179) light on any non-zero state.
        screen.back[static_cast<std::size_t>(k)] = At(in.OperandState, k - 1) == 1 ? kScreenOnColour : kScreenCellColour;
    }
    for (int k = 9; k <= 11; ++k) Put(screen, 0, k, " ");
    for (int k = 0; k <= 9; ++k) Put(screen, 1, k, " ");
    const LocalTime now = clock.Now();
    const auto letters = FirstTwoCharacters(clock.UpperWeekdayName(now.weekday));
    Put(screen, 1, 10, letters[0]);
    Put(screen, 1, 11, letters[1]);
    Put(screen, 2, 0, "Q");
    for (int k = 1; k <= 4; ++k) {
        Put(screen, 2, k, std::to_string(k));
        screen.back[static_cast<std::size_t>(24 + k)] =
            At(in.OperandState, 175 + k) != 0 ? kScreenOnColour : kScreenCellColour;
    }
    Put(screen, 2, 5, " ");
    Put(screen, 2, 6, " ");
    const std::string hh = ZeroPadded(now.hour, 2), mm = ZeroPadded(now.minute, 2);
    Put(screen, 2, 7, hh.substr(0, 1));
    Put(screen, 2, 8, hh.substr(1, 1));
    Put(screen, 2, 9, ":");
    Put(screen, 2, 10, mm.substr(0, 1));
    Put(screen, 2, 11, mm.substr(1, 1));
}

bool EvaluateSoftTextDisplay(bool displayChecked, const ProgramModel& doc, const SoftTextScanInputs& in,
                             const ScreenClock& clock, SoftTextDisplayState& state, DeviceScreenCells& screen,
                             PositionListener& listener) {
    // With the display off nothing is drawn and the simulation goes on.
    if (!displayChecked) return true;
    try {
        const int m = SelectActiveSoftText(0, in);
        if (m < 1) {
            ShowDefaultDeviceScreen(in, clock, screen);
            screen.messageNumber = "No message";
            return true;
        }
        state.ScrollMax = m;
        state.ScrollMin = 1;
        const int p = state.ScrollValue;
        state.ShownSoftText = p;
        int message = 0;
        // A position of 0 (just loaded) or one above the active count also goes back to the
        // priority message, as the back-to-priority flag does. The position resets to 1, and the
        // listener fires only if it was not 1 already.
        if (p > m || p == 0 || state.SoftTextBackToPriority) {
            message = SelectActiveSoftText(1, in);
            SetMessagePosition(state, state.ScrollMin, listener);
            state.ShownSoftText = state.ScrollValue;
        } else {
            // Otherwise the p-th active message counts down from the priority one; for example,
            // p=2 picks the second-highest active index.
            message = SelectActiveSoftText(2, in, p);
        }
        screen.messageNumber = "Priority Message " + std::to_string(state.ShownSoftText) + " of " +
                               std::to_string(state.ScrollMax);
        // Only backgrounds are reset here; captions are cleared by the listener when the position
        // moves.
        screen.back.fill(kScreenCellColour);
        const auto& bytes = doc.Ladder.SoftText.at(static_cast<std::size_t>(message));
        for (int line = 0; line < kSoftTextLines; ++line) {
            for (int k = 0; k < kSoftTextColumns; ++k) {
                // An all-blank line is filled with spaces. The first non-blank cell hands the
                // whole line to DrawLine from column 0, and the break leaves the column loop.
                if (bytes[static_cast<std::size_t>(line * kSoftTextColumns + k)] == kSoftTextBlank) {
                    Put(screen, line, k, " ");
                    continue;
                }
                DrawLine(doc, in, clock, message, line, screen);
                break;
            }
        }
        return true;
    } catch (const MissingModule& missing) {
        ShowMessage(ResText(missing.textId), MsgButtons::OK, MsgIcon::None, kAppTitle);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- Keys ----------------------------------------------------------------------

void SetZKeyMode(SoftTextDisplayState& state, bool on, DeviceKeyPanel& panel) {
    // Turns Z-key mode on or off: the flag, the Z-key timer and the panel's visibility change
    // together.
    state.gblnAllowZKeys = on;
    if (on) panel.RestartZKeyTimer();
    else panel.StopZKeyTimer();
    panel.ShowZKeyPanel(on);
}

void SetZKeyState(int key, int pressed, int released, DeviceKeyPanel& panel) {
    // Z1..Z4 each have a pressed flag at 64 + key and a released flag at 68 + key in the operand
    // states. A press restarts the Z-key timer.
    if (key < 0 || key > 3) return;
    panel.WriteOperandState(64 + key, static_cast<int16_t>(pressed));
    panel.WriteOperandState(68 + key, static_cast<int16_t>(released));
    panel.ShowZKeyPressed(key, pressed == 1);
    if (pressed == 1) panel.RestartZKeyTimer();
}

void ZKeyButton_MouseDown(int index, SoftTextDisplayState& state, DeviceKeyPanel& panel) {
    // Z1 and Z3 act only in Z-key mode. Outside it, Z2 steps the position down toward 1 and Z4
    // steps it up to ScrollMax. ALT toggles Z-key mode; DEL, ESC and OK do nothing on press.
    switch (index) {
    case 0:
    case 2:
        if (state.gblnAllowZKeys) SetZKeyState(index, 1, 0, panel);
        break;
    case 1:
        if (state.gblnAllowZKeys) SetZKeyState(1, 1, 0, panel);
        else if (state.ScrollValue > state.ScrollMin) SetMessagePosition(state, state.ScrollValue - 1, panel);
        break;
    case 3:
        if (state.gblnAllowZKeys) SetZKeyState(3, 1, 0, panel);
        else if (state.ScrollValue < state.ScrollMax) SetMessagePosition(state, state.ScrollValue + 1, panel);
        break;
    case 5: SetZKeyMode(state, !state.gblnAllowZKeys, panel); break;
    default: break;
    }
}

void ZKeyButton_MouseUp(int index, DeviceKeyPanel& panel) {
    // A release writes the released state whatever the Z-key mode.
    if (index >= 0 && index <= 3) SetZKeyState(index, 0, 1, panel);
}

void DeviceKeyReader::Pass(uint8_t keyByte, SoftTextDisplayState& state, DeviceKeyPanel& panel) {
    for (int b = 0; b < 8; ++b) {
        // Bit b is front key b. A rising edge runs the press action once, and any bit that is up
        // runs the release, on every pass.
        const bool down = (keyByte >> b & 1) != 0;
        const bool wasDown = (previous >> b & 1) != 0;
        if (down && !wasDown) {
            ZKeyButton_MouseDown(b, state, panel);
        } else if (down) {
            // Held: a pressed Z key stays pressed and keeps the Z-key mode alive.
            if (b <= 3 && state.gblnAllowZKeys) SetZKeyState(b, 1, 0, panel);
        } else {
            ZKeyButton_MouseUp(b, panel);
        }
    }
    previous = keyByte;
}

}  // namespace taleron
