// What the Embedded Data dialog offers and hands back: the lists of used
// counters and timers and of the analog inputs the model and its extension
// modules provide, the value options of the chosen block, and the token of
// the chosen field.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/ProgramModel.h"

namespace taleron {

enum class EmbeddedKind { None, Counter, Timer, Analog, Date, Time };

// The text ids of the value options: a counter's set point and present value;
// a timer's set point, present value, OFF and ON set points.
inline constexpr int kCounterSetPointText = 4047, kCounterValueText = 4116, kTimerSetPointText = 4117,
                     kTimerValueText = 4118, kTimerOffSetPointText = 4119, kTimerOnSetPointText = 4134;
// Every caption a value option can show.
inline constexpr std::array<int, 6> kOptionCaptionTextIds = {kCounterSetPointText, kCounterValueText,
                                                             kTimerSetPointText,   kTimerValueText,
                                                             kTimerOffSetPointText, kTimerOnSetPointText};

class EmbeddedDataChoice {
public:
    // Fills the lists from the program (after the used marks were recomputed).
    void SetSoftMessageParams(const ProgramModel& doc);

    std::vector<std::string> counterList, timerList, analogList;
    bool analogEnabled = false;

    // Choices. Choosing another kind or number clears the chosen value option.
    void ChooseKind(EmbeddedKind kind);
    void ChooseNumber(const std::string& listText);  // in the list of the chosen kind
    void ChooseOption(int button);                   // 1, 2 or 3; 0 none

    EmbeddedKind kind = EmbeddedKind::None;
    std::string counterText, timerText, analogText;
    int optionButton = 0;

    // The option frame: shown, and the captions of Option1..Option3 ("" hidden).
    bool frameVisible = false;
    std::array<std::string, 3> optionCaptions;

    // The option code of the selected button for the chosen kind and the
    // timer's current mode; 255 when none is chosen.
    int OptionCode() const;

    // OK: the token, or nothing when a message was shown and the dialog stays
    // open. No kind chosen gives an empty token.
    std::optional<std::string> Accept() const;

    const BlockParams* blocks = nullptr;
};

}  // namespace taleron
