#include "editor/ui/ProgramTextValidator.h"

#include "base/CodePage.h"

namespace taleron {

ProgramTextValidator::ProgramTextValidator(QString refused, QObject* parent)
    : QValidator(parent), refused_(std::move(refused)) {}

QValidator::State ProgramTextValidator::validate(QString& input, int&) const {
    for (QChar ch : input)
        if (refused_.contains(ch)) return Invalid;
    // The code page of the language in use when the text is typed, as the
    // file is written in it.
    return CodePageHolds(input.toStdString(), ProgramFileCodePage()) ? Acceptable : Invalid;
}

}  // namespace taleron
