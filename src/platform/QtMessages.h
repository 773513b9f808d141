// The message box of the window layer: a QMessageBox with the icon, buttons
// and title the logic asked for. An empty title shows the application title;
// a help context adds a Help button that opens that topic and keeps the box.
#pragma once

#include "base/Messages.h"

class QMessageBox;

namespace taleron {

class QtMessageService final : public MessageService {
public:
    MsgResult Show(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                   int helpContext) override;
};

}  // namespace taleron
