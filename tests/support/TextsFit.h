// Whether a window shows its texts whole: every visible radio button, check
// box and one-line label is at least as wide as its text needs.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <string>
#include <vector>

namespace taleron::testing {

// The texts of the window that do not fit their controls, with the widths.
inline std::vector<std::string> ClippedTexts(QWidget* window) {
    std::vector<std::string> clipped;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->pixmap().isNull())
            text = l->text();
        else
            continue;
        if (!text.isEmpty() && w->width() < w->sizeHint().width())
            clipped.push_back(text.toStdString() + " (" + std::to_string(w->width()) + " < " +
                              std::to_string(w->sizeHint().width()) + ")");
    }
    return clipped;
}

}  // namespace taleron::testing
