// The parameters report: one line per used time switch, timer, counter,
// analog comparator and compare block, and a block of lines per used soft
// text message, in sections with a title.
#include <array>
#include <cmath>
#include <cstdio>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/Text.h"
#include "blocks/BlockParams.h"
#include "document/Shell.h"
#include "print/Reports.h"
#include "softtext/SoftTextStore.h"

namespace taleron {

namespace {

const char* const kComparisons[6] = {">", "<", ">=", "<=", "=", "<>"};

// A digit field: the character of its value + 48.
std::string Digit(int value) { return CharOfCode(value + 48); }

std::string Digits(const uint8_t* fields, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += Digit(fields[i]);
    return s;
}

// What the report cannot print: the text of what is damaged, the block or
// message it is in (and the value that is wrong), and that the report ends.
constexpr int kFieldPastMessageText = 4389;
constexpr int kNoSuchTimerText = 4390;
constexpr int kNoSuchWeekdayText = 4391;
constexpr int kReportEndsText = 4392;
constexpr int kNoSuchFieldValueText = 4399;
constexpr int kNoCharacterText = 4398;

[[noreturn]] void Damaged(int textId, const std::string& which) {
    throw DamagedReportData(ResText(textId) + which + "\r\n\r\n" + ResText(kReportEndsText));
}

// Two-letter weekday of day number `day` of time switch `block`. An unset day
// (0) prints two blanks; a number above 7 is a damaged block and ends the report.
std::string WeekdayText(int block, int day) {
    static const char* const names[8] = {"  ", "MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    if (day < 0 || day > 7) Damaged(kNoSuchWeekdayText, "RTC" + std::to_string(block + 1) + ", " + std::to_string(day));
    return names[day];
}

// The leading number of a text as a decimal number (digits and one point),
// 0 when it does not start with a digit.
double LeadingNumber(const std::string& s) {
    double value = 0;
    std::size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10 + (s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) value += (s[i] - '0') * scale;
    }
    return value;
}

// Four preset digits d1 d2 d3 d4 as seconds "000.0", with the locale's separator.
std::string SecondsText(const uint8_t* d) {
    double value = LeadingNumber(Digit(d[0]) + Digit(d[1]) + Digit(d[2]) + "." + Digit(d[3]));
    long tenths = std::lround(value * 10);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03ld%c%ld", tenths / 10, Shell().DecimalSeparator, tenths % 10);
    return buf;
}

// "V" k+1 and the unit of analog input k (0..7).
std::string AnalogInputText(int k) {
    static const char* const units[4] = {" Base", " Ext A", " Ext B", " Ext C"};
    return "V" + std::to_string(k + 1) + units[k / 2];
}

// A timer preset in its unit (0 seconds, 1 MM:SS, 2 HH:MM), the unit's name
// after a tab; empty for another unit.
std::string PresetText(const uint8_t* p, int unit) {
    switch (unit) {
    case 0: return SecondsText(p) + "\tSEC";
    case 1: return Digits(p, 2) + ":" + Digits(p + 2, 2) + "\tMM:SS";
    case 2: return Digits(p, 2) + ":" + Digits(p + 2, 2) + "\tHH:MM";
    default: return {};
    }
}

// Prints a section: the title before the first used block, two empty lines
// after the last; nothing when no block is used.
template <typename Used, typename Lines>
void PrintSection(ReportRun& run, const std::string& title, int blocks, Used used, Lines lines,
                  const std::vector<std::string>& header = {}) {
    bool titled = false;
    for (int b = 0; b < blocks; ++b) {
        if (!used(b)) continue;
        if (!titled) {
            PrintParameterSectionTitle(run, title);
            for (const auto& h : header) PrintReportLine(run, h);
            titled = true;
        }
        for (const auto& line : lines(b)) PrintReportLine(run, line);
    }
    if (titled) {
        PrintReportLine(run, "");
        PrintReportLine(run, "");
    }
}

const BlockParams& Blocks(const ReportRun& run) { return run.doc.Ladder.Blocks; }

// The name a block has in the report: its letters and number ("T1", "RTC3").
std::string BlockLabel(BlockKind kind, int block) {
    static const char* const letters[kBlockKindCount] = {"T", "C", "RTC", "A", "P"};
    return letters[static_cast<int>(kind)] + std::to_string(block + 1);
}

// The section of the parameter table of a block kind: one line per block the
// program uses, made by line(block, fields). A byte of a damaged block that
// has no character at all (a digit above 207, a timer mode above 190) ends
// the report with the block's name.
template <typename Table, typename Line>
void PrintBlockSection(ReportRun& run, const std::string& title, BlockKind kind, const Table& table, Line line,
                       const std::vector<std::string>& header = {}) {
    PrintSection(
        run, title, BlockCount(kind), [&](int b) { return IsBlockUsed(Blocks(run), kind, b); },
        [&](int b) {
            try {
                return std::vector<std::string>{line(b, table.at(static_cast<std::size_t>(b)))};
            } catch (const DamagedReportData&) {
                throw;
            } catch (const PrintFailure&) {
                Damaged(kNoCharacterText, BlockLabel(kind, b));
            }
        },
        header);
}

}  // namespace

void PrintTimeSwitchParameters(ReportRun& run) {
    PrintBlockSection(run, "Timer Switch Block Parameters", BlockKind::Clock, Blocks(run).ClockParams, [](int b, const auto& f) {
        std::string s = "\t\t\tRTC" + std::to_string(b + 1) + "\t\t";
        if (f[1] != 0 || f[2] != 0) {
            s += WeekdayText(b, f[1]);
            if (f[1] != 0) s += " - " + WeekdayText(b, f[2]);
            s += "\t\tON - " + Digit(f[3] / 10) + Digit(f[3] % 10) + " : " + Digit(f[4] / 10) + Digit(f[4] % 10);
            s += "\t\tOFF - " + Digit(f[5] / 10) + Digit(f[5] % 10) + " : " + Digit(f[6] / 10) + Digit(f[6] % 10);
        }
        return s;
    });
}

void PrintTimerParameters(ReportRun& run) {
    PrintBlockSection(
        run, "Timer Block Parameters", BlockKind::Timer, Blocks(run).TimerParams,
        [](int b, const auto& f) {
            const int mode = f[2];
            std::string s = "\t\t\tT" + std::to_string(b + 1) + "\t\tType - " + CharOfCode(65 + mode);
            s += mode == 1 ? "\t\t\t\t\t" : "\t\t";
            // The first preset ends in a tab; the second only in seconds.
            const int unit1 = f[1] & 0x0F, unit2 = f[1] >> 4;
            s += PresetText(&f[3], unit1);
            if (unit1 <= 2) s += "\t";
            if (mode == 3) {
                s += ";\t" + PresetText(&f[7], unit2);
                if (unit2 == 0) s += "\t";
            }
            return s;
        },
        {"\t\t\tTIMER\t\tType  \t\t\tSP ON\t\t\tSP OFF", ""});
}

void PrintCounterParameters(ReportRun& run) {
    PrintBlockSection(run, "Counter Block Parameters", BlockKind::Counter, Blocks(run).CounterParams, [](int b, const auto& f) {
        return "\t\t\tC" + std::to_string(b + 1) + "\t\tSet Point\t=\t" + Digits(&f[1], 5);
    });
}

void PrintAnalogParameters(ReportRun& run) {
    PrintBlockSection(run, "Analog Function Block Parameters", BlockKind::Analog, Blocks(run).AnalogParams, [](int b, const auto& f) {
        std::string s = "\t\t\tA" + std::to_string(b + 1) + "\t\tFunction\t-\t" + AnalogInputText((f[3] >> 1) & 7);
        if (f[4] <= 5) s += std::string("\t") + kComparisons[f[4]] + "\t";
        const int second = f[3] >> 4;
        if (second <= 7) {
            s += AnalogInputText(second);
        } else if (second == 8) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d", f[1] * 256 + f[2]);
            s += buf;
        }
        return s;
    });
}

void PrintCompareParameters(ReportRun& run) {
    PrintBlockSection(run, "Compare Counter Block Parameters", BlockKind::Compare, Blocks(run).CompareParams, [](int b, const auto& f) {
        const int flags = f[0];
        int cmp = 0;
        if ((flags & 0x50) == 0x50) cmp = 5;
        else if (flags & 0x40) cmp = 4;
        else if ((flags & 0x30) == 0x30) cmp = 3;
        else if (flags & 0x20) cmp = 2;
        else if (flags & 0x10) cmp = 1;
        std::string s = "\t\t\tP" + std::to_string(b + 1) + "\t\tFunction\t-\tC" + std::to_string((f[6] & 0x0F) + 1) +
                        "\t" + kComparisons[cmp] + "\t";
        if (flags & 0x08) s += Digits(&f[1], 5);
        else s += "C" + std::to_string((f[6] >> 4) + 1);
        return s;
    });
}

void PrintSoftTextParameters(ReportRun& run) {
    const auto& doc = run.doc;
    PrintSection(
        run, "Soft Text Message Block Parameters", kSoftTextMessages,
        [&](int b) { return IsSoftTextUsed(doc.Ladder, b); },
        [&](int b) {
            const auto& msg = doc.Ladder.SoftText[static_cast<std::size_t>(b)];
            // A field cell beyond the message is a damaged message: the report ends.
            const std::string message = "X" + std::to_string(b + 1);
            auto cell = [&](int i) -> int {
                if (i < 0 || i >= kSoftTextChars) Damaged(kFieldPastMessageText, message);
                return msg[static_cast<std::size_t>(i)];
            };
            // A field whose number or option (the bytes the report reads) no
            // field has would print a block, an input or a value the device
            // does not show: the report ends there.
            auto checkField = [&](int kind, int number, int option) {
                if (kind == kFieldTimer && (number < 1 || number > kTimerBlocks))
                    Damaged(kNoSuchTimerText, message + ", T" + std::to_string(number));
                if (!IsWellFormedField({uint8_t(kind), uint8_t(number), uint8_t(option)}))
                    Damaged(kNoSuchFieldValueText, message);
            };
            std::vector<std::string> lines{"\t\t\tX" + std::to_string(b + 1) + " - "};
            for (int row = 0; row < 3; ++row) {
                std::string s = "\t\t\t\t\t";
                const int end = row * 12 + 12;
                for (int i = row * 12; i < end;) {
                    const int c = cell(i);
                    if (c == 32) {
                        s += " ";
                        ++i;
                    } else if (c != 96) {
                        s += CharOfCode(c);
                        ++i;
                    } else {
                        const int kind = cell(i + 1);
                        if (kind == 2) {
                            checkField(kind, cell(i + 2), cell(i + 3));
                            s += "C " + TwoDigitText(cell(i + 2)) +
                                 (cell(i + 3) != 0 ? " :- Current Count " : " :- Set Point ") + "\t";
                            i += 5;
                        } else if (kind == 1) {
                            const int number = cell(i + 2);
                            const int option = cell(i + 3);
                            checkField(kind, number, option);
                            s += "T " + TwoDigitText(number);
                            if (option == 1) {
                                s += " :- Current Time";
                            } else if (option == 0) {
                                s += doc.Ladder.Blocks.TimerParams[static_cast<std::size_t>(number - 1)][2] == 3
                                         ? " :- Preset Off Time"
                                         : " :- Preset Time";
                            } else {
                                s += " :- Preset Time";
                            }
                            s += "\t";
                            i += 5;
                        } else if (kind == 4) {
                            checkField(kind, cell(i + 2), kSoftTextBlank);
                            s += "V " + TwoDigitText(cell(i + 2)) + "\t";
                            i += 4;
                        } else if (kind == 7) {
                            checkField(kind, kSoftTextBlank, cell(i + 3));
                            if (cell(i + 3) != 0) {
                                s += "Time\t";
                                i += 5;
                            } else {
                                s += "Date\t";
                                i += 8;
                            }
                        } else {
                            ++i;
                        }
                    }
                }
                lines.push_back(s);
            }
            lines.push_back(" ");
            lines.push_back(" ");
            return lines;
        });
}

void PrintParametersReport(ProgramModel& doc, PrinterProvider& printers) {
    RunTextReport(doc, printers, kParametersReportTextId, [](ReportRun& run) {
        PrintTimeSwitchParameters(run);
        PrintTimerParameters(run);
        PrintCounterParameters(run);
        PrintAnalogParameters(run);
        PrintCompareParameters(run);
        AdvanceReportLine(run);
        AdvanceReportLine(run);
        PrintSoftTextParameters(run);
    });
}

}  // namespace taleron
