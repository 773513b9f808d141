// Model, extension-module, analog, time-switch and soft-text rules: what the
// chosen device model and its configured extension modules allow, and the
// parameters of some blocks.
#include <algorithm>
#include <array>
#include <bitset>

#include "base/StringTable.h"
#include "compiler/ProgramChecks.h"
#include "compiler/RuleSupport.h"
#include "softtext/SoftTextStore.h"

namespace taleron {

using rules::IsContactOf;
using rules::Num;
using rules::RuleContext;

namespace {

constexpr int kSoftTextCoilCode = 'X';
constexpr uint8_t kBlank = 32;

bool IsDcModel(int model) { return model == 1 || model == 3; }
bool IsAcModel(int model) { return model == 0 || model == 2; }
bool IsLedModel(int model) { return model == 2 || model == 3; }

// A cell of a message; a field that would read past the message's 36 cells
// holds a marker the soft text editor never writes, and ends the run.
uint8_t MessageCell(const std::array<uint8_t, kSoftTextChars>& message, int i) {
    if (i < 0 || i >= kSoftTextChars) throw DamagedProgramData{};
    return message[i];
}

// The element numbers that follow the code of a family (normally open or
// closed) in some contact slot or coil element of the program. A field of a
// message names numbers 209 + 0..255, so 512 entries cover every lookup.
struct NumbersInProgram {
    std::bitset<512> timers, counters;

    explicit NumbersInProgram(const RuleContext& r) {
        auto note = [&](int code, int number) {
            if (number < 0 || number >= 512) return;
            if (IsContactOf(code, 'T')) timers.set(number);
            if (IsContactOf(code, 'C')) counters.set(number);
        };
        for (int l = 0; l < kLadderLines; ++l) {
            for (int c = 0; c < 3; ++c) note(r.Code(l, c), r.Number(l, c));
            note(r.CoilCode(l), r.CoilNumber(l));
        }
    }
};

void CheckTextTimerRef(RuleContext& r, const NumbersInProgram& present, uint8_t option, uint8_t timerNo,
                       int message) {
    if (present.timers.test(kElementNumberBase + timerNo)) return;
    const char* label = option == 2 ? "SP" : option == 1 ? "PV" : option == 0 ? "SP OFF" : "";
    r.Nowhere("Soft Text Message  X" + Num(message + 1) + " contain  " + label + " data for Timer T" + Num(timerNo));
}

void CheckTextCounterRef(RuleContext& r, const NumbersInProgram& present, uint8_t option, uint8_t counterNo,
                         int message) {
    if (present.counters.test(kElementNumberBase + counterNo)) return;
    const char* label = option == 0 ? "SP" : option == 1 ? "PV" : "";
    r.Nowhere("Soft Text Message  X" + Num(message + 1) + " contain " + label + " data for Counter C" +
              Num(counterNo));
}

void CheckTextAnalogRef(RuleContext& r, uint8_t inputNo, int message) {
    const int model = r.doc.ModelIndex;
    const std::string head = "Soft Text Message  X" + Num(message + 1) + " contain  V" + Num(inputNo);
    if (IsDcModel(model)) {
        // V3..V8 are inputs 7 and 8 of the extension modules A, B and C.
        const int module = inputNo >= 3 && inputNo <= 8 ? (inputNo - 3) / 2 : -1;
        if (module >= 0 && r.doc.ExtModulePresent[module] == 0) r.Nowhere(head + " Analog data.");
    } else if (IsAcModel(model)) {
        r.Nowhere(head + " Analog data");
    }
}

// Width in cells of the field whose marker stands at cell i, 0 for a kind the
// device has no field for.
int FieldWidth(const std::array<uint8_t, kSoftTextChars>& message, int i) {
    switch (MessageCell(message, i + 1)) {
        case 1: return 5;
        case 2: return 6;
        case 4: return 5;
        case 7: return MessageCell(message, i + 3) == 0 ? 8 : 5;
        default: return 0;
    }
}

// Whether a line of the message holds a control character outside its
// fields, or a field whose coded bytes the Embedded Data dialog never writes,
// walking each line as the readers do. A field is taken up to its line's end;
// what follows a marker of no kind is left to the layout row.
bool HasDamagedBytes(const std::array<uint8_t, kSoftTextChars>& message) {
    for (int line = 0; line < 3; ++line) {
        const int end = 12 * line + 12;
        for (int i = 12 * line; i < end;) {
            const uint8_t b = message[i];
            if (b == kFieldMarker) {
                const int width = i + 3 < kSoftTextChars ? FieldWidth(message, i) : 0;
                if (width > 0 && !IsWellFormedField({message[i + 1], message[i + 2], message[i + 3]})) return true;
                i = width > 0 ? i + width : end;
                continue;
            }
            if (b != 0 && (b < kBlank || b == 127)) return true;
            ++i;
        }
    }
    return false;
}

}  // namespace

void CheckTextBlocks(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    const auto& texts = doc.Ladder.SoftText;

    // The message of each line's soft text coil (-1: none), and the coils of each message.
    std::array<int8_t, kLadderLines> messageOfLine;
    std::array<int, kSoftTextMessages> enables{}, resets{}, coilLines{}, lastLine{};
    std::array<int, kSoftTextMessages> firstLine;
    firstLine.fill(kLadderLines);
    for (int l = 0; l < kLadderLines; ++l) {
        const int m = r.CoilNumber(l) - kFirstElementNumber;
        const bool coil = r.CoilCode(l) == kSoftTextCoilCode && m >= 0 && m < kSoftTextMessages;
        messageOfLine[l] = int8_t(coil ? m : -1);
        if (!coil) continue;
        ++coilLines[m];
        firstLine[m] = std::min(firstLine[m], l);
        lastLine[m] = l;
        if (r.CoilKind(l) == kCoilNormal) ++enables[m];
        if (r.CoilKind(l) == kCoilReset) ++resets[m];
    }

    // A: one enable coil and one reset coil per message at most.
    for (int m = 0; m < kSoftTextMessages; ++m) {
        if (enables[m] <= 1 && resets[m] <= 1) continue;
        const std::string n = Num(m + 1);
        if (enables[m] > 1)
            r.Nowhere(r.portuguese ? "Texto X" + n + " acionador da conta está sendo usada mais de uma vez"
                                   : "Text X" + n + " Trigger Input is used more than then once");
        if (resets[m] > 1)
            r.Nowhere(r.portuguese ? "O reiniciar do Texto X" + n + " está sendo usado mais de uma vez"
                                   : "Text X " + n + " Reset is used more than then once");
    }

    // B: the blocks that the fields of a message in the program show must be
    // in the program too; checked once per coil line of the message.
    const NumbersInProgram present(r);
    for (int m = 0; m < kSoftTextMessages; ++m) {
        if (coilLines[m] == 0) continue;
        const auto& message = texts[m];
        for (int l = firstLine[m]; l <= lastLine[m]; ++l) {
            if (messageOfLine[l] != m) continue;
            for (int i = 0; i < kSoftTextChars; ++i) {
                if (message[i] != kFieldMarker) continue;
                const uint8_t kind = MessageCell(message, i + 1);
                const uint8_t number = MessageCell(message, i + 2);
                const uint8_t option = MessageCell(message, i + 3);
                if (kind == 1) CheckTextTimerRef(r, present, option, number, m);
                else if (kind == 2) CheckTextCounterRef(r, present, option, number, m);
                else if (kind == 4) CheckTextAnalogRef(r, number, m);
            }
        }
    }

    // C: every field must fit its display line, with blanks after its fourth cell.
    for (int m = 0; m < kSoftTextMessages; ++m) {
        const auto& message = texts[m];
        auto layoutText = [m] {
            return "Soft text message incompatibility error. Reconfigure Soft text message  X" + Num(m + 1);
        };
        bool nextMessage = false;
        for (int k = 0; k < 3 && !nextMessage; ++k) {
            const int lineEnd = 12 * k + 11;
            for (int i = 12 * k; i <= lineEnd; ++i) {
                if (message[i] != kFieldMarker) continue;
                const int width = FieldWidth(message, i);
                if (width == 0) {
                    // A marker of an unknown kind: the device cannot show the message.
                    r.Nowhere(layoutText());
                    nextMessage = true;
                    break;
                }
                const int end = i + width - 1;
                if (end > lineEnd) {
                    r.Nowhere(layoutText());
                    continue;
                }
                bool blanks = true;
                for (int j = i + 4; j <= end; ++j) blanks = blanks && message[j] == kBlank;
                if (!blanks) {
                    r.Nowhere(layoutText());
                    nextMessage = true;
                    break;
                }
            }
        }
    }

    // D: a control character outside the fields, or a field option or number
    // the field has not (damaged data): the soft text editor writes none, and
    // the Device Screen and the device's display show them differently. 0 is
    // a cell of a message never opened.
    for (int m = 0; m < kSoftTextMessages; ++m)
        if (HasDamagedBytes(texts[m]))
            r.Damaged(rules::kDamagedTextText, -1, kLocationNone, 0, Num(m + 1));
}

void CheckExtensionModules(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    auto text = [&](int m) {
        const std::string letter(1, static_cast<char>('A' + m));
        return r.portuguese ? "O módulo " + letter + " de extensão deve ser selecionado na configuração"
                            : "Extension Module " + letter + " should be selected in Configuration";
    };
    // A: the first contact of an input or output of each module that is not configured.
    for (int m = 0; m < 3; ++m) {
        if (doc.ExtModulePresent[m] != 0) continue;
        bool found = false;
        for (int l = 0; l < kLadderLines && !found; ++l)
            for (int c = 0; c < 3 && !found; ++c) {
                const int code = r.Code(l, c);
                if (code == 'J' + m || code == 'J' + kClosedCodeShift + m || code == 'U' + m ||
                    code == 'U' + kClosedCodeShift + m) {
                    r.At(l, kLocationContact, c + 1, text(m));
                    found = true;
                }
            }
    }
    // B: the first coil of an output of each module that is not configured.
    for (int m = 0; m < 3; ++m) {
        if (doc.ExtModulePresent[m] != 0) continue;
        for (int l = 0; l < kLadderLines; ++l) {
            const int code = r.CoilCode(l);
            if (code == 'U' + m || code == 'U' + kClosedCodeShift + m) {
                r.At(l, kLocationCoil, 0, text(m));
                break;
            }
        }
    }
}

void CheckModelRestrictions(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    const int model = doc.ModelIndex;
    // Analog comparators need the analog inputs of the DC models.
    if (IsAcModel(model))
        for (int l = 0; l < kLadderLines; ++l)
            for (int c = 0; c < 3; ++c)
                if (IsContactOf(r.Code(l, c), 'A'))
                    r.At(l, kLocationContact, c + 1,
                         r.Pick("Analog functions are not permitted in AC model",
                                "Funções analógicas não são permitidas AC modelo"));
    // Inputs 7 and 8 in the older numbering (55, 56) are the analog inputs of
    // the DC models; the current numbering (216, 217) is read as digital.
    if (IsDcModel(model))
        for (int l = 0; l < kLadderLines; ++l)
            for (int c = 0; c < 3; ++c) {
                const int code = r.Code(l, c), number = r.Number(l, c);
                const bool input = (code >= 'I' && code <= 'L') ||
                                   (code >= 'I' + kClosedCodeShift && code <= 'L' + kClosedCodeShift);
                if (input && (number == 55 || number == 56))
                    r.At(l, kLocationContact, c + 1,
                         r.Pick("Digital inputs 7 and 8 are not available in this model",
                                " Entradas digitais - 7 e 8 não estão disponíveis neste modelo"));
            }
    if (!IsLedModel(model)) return;
    // The LED models have no display for the soft text messages and no Z keys.
    for (int l = 0; l < kLadderLines; ++l)
        if (r.CoilCode(l) == kSoftTextCoilCode)
            r.At(l, kLocationCoil, 0, "Soft Text Message functions are not permitted in LED model");
    for (int l = 0; l < kLadderLines; ++l)
        for (int c = 0; c < 3; ++c)
            if (IsContactOf(r.Code(l, c), 'Z'))
                r.At(l, kLocationContact, c + 1, "Z-keys functions are not permitted in LED model");
}

void CheckClockDays(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    const BlockParams& b = doc.Ladder.Blocks;
    for (int t = 0; t < kClockBlocks; ++t) {
        const auto& p = b.ClockParams[t];
        if (!(p[0] & 1)) continue;
        if (p[1] == 0 && p[2] == 0)
            r.Nowhere(r.portuguese ? "Pelo Menos um Bloco de CLOCK - " + Num(t + 1) + " deve ter os dias definidos"
                                   : "At Least one Block of CLOCK - " + Num(t + 1) + " must have days defined");
        // A weekday beyond Sunday, an hour above 23 or a minute above 59
        // (damaged data): the PC and the device would switch at other times.
        if (!BlockFieldsInRange(b, BlockKind::Clock, t, 1, 2))
            r.Damaged(rules::kDamagedClockDayText, -1, kLocationNone, 0, Num(t + 1));
        if (!BlockFieldsInRange(b, BlockKind::Clock, t, 3, 6))
            r.Damaged(rules::kDamagedClockTimeText, -1, kLocationNone, 0, Num(t + 1));
    }
}

void CheckAnalogParams(const ProgramModel& doc, ProgramErrorList& list) {
    RuleContext r{doc, list};
    for (int a = 0; a < kAnalogBlocks; ++a) {
        const auto& p = doc.Ladder.Blocks.AnalogParams[a];
        // High nibble: the second input (8 = the reference, which never matches);
        // low nibble: the first input times 2.
        if ((p[0] & 1) && (p[3] >> 4) * 2 == (p[3] & 0x0F)) r.Nowhere(ResText(331) + Num(a + 1));
    }
    // A reference, input or operator that no dialog writes.
    rules::DamagedBlockRows(r, BlockKind::Analog, rules::kDamagedAnalogText, 1, 4);
}

}  // namespace taleron
