// Mail through the desktop's mail program: xdg-email composes a message with
// the attachment and the user addresses and sends it in the mail program.
#pragma once

#include <QString>

#include "document/FileCommands.h"

namespace taleron {

class XdgMail final : public MailService {
public:
    // waitMs: how long to wait for xdg-email to report back. A mail program
    // that is still running after that has the message and is left running.
    explicit XdgMail(int waitMs = 5000) : waitMs_(waitMs) {}

    MailOutcome Send(const MailMessage& message) override;

    // The folder of the copy attached by the last Send (empty before).
    QString LastAttachmentFolder() const { return lastFolder_; }

private:
    int waitMs_;
    QString lastFolder_;
};

}  // namespace taleron
