/*
 * Records the choices of the dialog that inserts an embedded field into a soft text message and
 * turns them into a field token. SetSoftMessageParams runs first: it keeps a pointer to the
 * program's block parameters, fills the counter, timer and analog lists, and clears any earlier
 * choice. ChooseKind, ChooseNumber and ChooseOption then record the kind, the list text and the
 * option button. OptionCode maps the button to the field's option code, which for timers depends
 * on whether the chosen timer has two presets. Accept checks the choice and returns the token, or
 * shows a message and returns nothing.
 */
#include "softtext/EmbeddedDataChoice.h"

#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "softtext/SoftTextEditor.h"
#include "softtext/SoftTextStore.h"

namespace taleron {
namespace {

// The number 1..16 of a list text; 0 for anything else.
int ListNumber(const std::string& text) {
    // Only one or two digits from 1 to 16 count: "05" gives 5, while "17" or "V1" give 0.
    if (text.empty() || text.size() > 2) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 16 ? n : 0;
}

}  // namespace

void EmbeddedDataChoice::SetSoftMessageParams(const ProgramModel& doc) {
    // The pointer must stay valid for as long as OptionCode and ChooseNumber use it.
    blocks = &doc.Ladder.Blocks;
    counterList.clear();
    timerList.clear();
    analogList.clear();
    for (int i = 0; i < kCounterBlocks; ++i)
        if (IsBlockUsed(doc.Ladder.Blocks, BlockKind::Counter, i)) counterList.push_back(std::to_string(i + 1));
    for (int i = 0; i < kTimerBlocks; ++i)
        if (IsBlockUsed(doc.Ladder.Blocks, BlockKind::Timer, i)) timerList.push_back(std::to_string(i + 1));
    // Analog inputs exist only on models 1 and 3, with two entries per present extension. Accept
    // reads the digit at index 1 of the entry.
    analogEnabled = doc.ModelIndex == 1 || doc.ModelIndex == 3;
    if (analogEnabled) {
        analogList = {"V1 BASE", "V2 BASE"};
        if (doc.ExtModulePresent[0] == 1) analogList.insert(analogList.end(), {"V3 EXT A", "V4 EXT A"});
        if (doc.ExtModulePresent[1] == 1) analogList.insert(analogList.end(), {"V5 EXT B", "V6 EXT B"});
        if (doc.ExtModulePresent[2] == 1) analogList.insert(analogList.end(), {"V7 EXT C", "V8 EXT C"});
    }
    kind = EmbeddedKind::None;
    optionButton = 0;
    frameVisible = false;
    optionCaptions = {};
}

void EmbeddedDataChoice::ChooseKind(EmbeddedKind k) {
    if (k == EmbeddedKind::Analog && !analogEnabled) return;
    // Switching kind clears the option button. Analog, date and time have no options, so their
    // option frame is hidden.
    if (k != kind) optionButton = 0;
    kind = k;
    if (k == EmbeddedKind::Analog || k == EmbeddedKind::Date || k == EmbeddedKind::Time) {
        frameVisible = false;
        optionCaptions = {};
    }
}

void EmbeddedDataChoice::ChooseNumber(const std::string& text) {
    optionButton = 0;
    if (kind == EmbeddedKind::Counter) {
        counterText = text;
        // An empty counter number leaves the frame and captions as they were.
        if (text.empty()) return;
        frameVisible = true;
        optionCaptions = {ResText(kCounterSetPointText), ResText(kCounterValueText), ""};
    } else if (kind == EmbeddedKind::Timer) {
        timerText = text;
        frameVisible = true;
        // A text that is no list number still shows the frame but leaves the captions unchanged.
        const int n = ListNumber(text);
        if (n == 0 || !blocks) return;
        if (TimerHasTwoPresets(*blocks, n)) optionCaptions = {ResText(kTimerOnSetPointText), ResText(kTimerValueText),
                                                            ResText(kTimerOffSetPointText)};
        else optionCaptions = {ResText(kTimerSetPointText), ResText(kTimerValueText), ""};
    } else if (kind == EmbeddedKind::Analog) {
        analogText = text;
    }
}

void EmbeddedDataChoice::ChooseOption(int button) {
    if (button < 0 || button > 3) return;
    optionButton = button;
}

int EmbeddedDataChoice::OptionCode() const {
    // 255 means no valid option. Button 1 is the set point: code 0 for counters and one-preset
    // timers, and code 2 for a two-preset timer's on set point. Button 2 is the value (1), and
    // button 3 is a two-preset timer's off set point (0).
    switch (optionButton) {
    case 1:
        if (kind == EmbeddedKind::Counter) return 0;
        if (kind == EmbeddedKind::Timer) {
            const int n = ListNumber(timerText);
            if (n == 0 || !blocks) return 255;
            return TimerHasTwoPresets(*blocks, n) ? 2 : 0;
        }
        return 255;
    case 2: return 1;
    case 3:
        // Shown only for a timer with two presets.
        if (kind == EmbeddedKind::Timer && blocks && TimerHasTwoPresets(*blocks, ListNumber(timerText))) return 0;
        return 255;
    default: return 255;
    }
}

std::optional<std::string> EmbeddedDataChoice::Accept() const {
    switch (kind) {
    case EmbeddedKind::Counter:
    case EmbeddedKind::Timer: {
        const bool counter = kind == EmbeddedKind::Counter;
        const std::string& text = counter ? counterText : timerText;
        if (text.empty()) {
            ShowMessage(ResText(counter ? 4245 : 4247), MsgButtons::OK, MsgIcon::Information, kAppTitle);
            return std::nullopt;
        }
        const int code = OptionCode();
        const int n = ListNumber(text);
        // Counters take codes up to 1 and timers up to 2, so a code of 255 or an unlisted number
        // is refused.
        if (code > (counter ? 1 : 2) || n == 0) {
            ShowMessage(ResText(4246));
            return std::nullopt;
        }
        return FieldToken(counter ? EmbeddedField::Counter(n, code) : EmbeddedField::Timer(n, code));
    }
    case EmbeddedKind::Analog:
        // The second character must be 1..8; for example, "V5 EXT B" gives V5.
        if (analogText.size() < 2 || analogText[1] < '1' || analogText[1] > '8') {
            ShowMessage(ResText(4248), MsgButtons::OK, MsgIcon::Information, kAppTitle);
            return std::nullopt;
        }
        return FieldToken(EmbeddedField::Analog(analogText[1] - '0'));
    case EmbeddedKind::Date: return FieldToken(EmbeddedField::Date());
    case EmbeddedKind::Time: return FieldToken(EmbeddedField::Time());
    case EmbeddedKind::None: break;
    }
    // With no kind chosen the result is an empty token rather than no result.
    return std::string();
}

}  // namespace taleron
