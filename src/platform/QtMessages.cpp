#include "platform/QtMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "base/Help.h"

namespace taleron {
namespace {

QMessageBox::Icon IconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonDef {
    QMessageBox::StandardButton button;
    MsgResult result;
};

std::vector<ButtonDef> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK: return {{QMessageBox::Ok, MsgResult::OK}};
    case MsgButtons::OKCancel: return {{QMessageBox::Ok, MsgResult::OK}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, MsgResult::Abort}, {QMessageBox::Retry, MsgResult::Retry},
                {QMessageBox::Ignore, MsgResult::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No},
                {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}};
    case MsgButtons::RetryCancel: return {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}};
    }
    return {{QMessageBox::Ok, MsgResult::OK}};
}

// The answer that closing the box without a button gives.
MsgResult EscapeResult(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Cancel;
    }
}

// The window a box belongs to, over whose middle it opens: the active window
// of the program, or its main window when none is active (a message at the
// end of a long operation, say).
QWidget* BoxOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

MsgResult QtMessageService::Show(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                 const std::string& title, int helpContext) {
    QMessageBox box(BoxOwner());
    // A title bar and a close box, nothing to minimise or maximise it.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setIcon(IconOf(icon));
    box.setWindowTitle(QString::fromStdString(title.empty() ? std::string(kAppTitle) : title));
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");  // messages join their lines with CR LF
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);

    std::vector<std::pair<QAbstractButton*, MsgResult>> answers;
    for (const ButtonDef& def : ButtonsOf(buttons)) answers.emplace_back(box.addButton(def.button), def.result);
    box.setDefaultButton(static_cast<QPushButton*>(
        (buttons == MsgButtons::YesNoDefaultNo ? answers.back() : answers.front()).first));
    QPushButton* help = helpContext != 0 ? box.addButton(QMessageBox::Help) : nullptr;

    // The Help button shows its topic and leaves the question open.
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (help && clicked == help) {
            Help().ShowHelp(helpContext);
            continue;
        }
        for (const auto& [button, result] : answers)
            if (button == clicked) return result;
        return EscapeResult(buttons);
    }
}

}  // namespace taleron
