// The rule of the text boxes whose texts go into the program file: a text
// holding a character the file's code page cannot hold (or one of the box's
// own refused characters, such as "," and "&" in comments) is refused, whether
// typed, pasted or dropped, so nothing is ever saved as "?".
#pragma once

#include <QValidator>

namespace taleron {

class ProgramTextValidator : public QValidator {
public:
    // refused: the box's own refused characters besides the code page's.
    explicit ProgramTextValidator(QString refused, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QString refused_;
};

}  // namespace taleron
