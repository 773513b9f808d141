// Mail through the desktop's mail program: xdg-email composes a message with
// the attachment and the user addresses and sends it in the mail program.
//
// xdg-email may take seconds to find that no mail program is set up, and with
// some mail programs it returns only when their window closes; so its result
// is awaited without stopping the program: the outcome arrives from the event
// loop when xdg-email ends (0: handed over; 3: no mail program is set up;
// anything else: failed).
#pragma once

#include <QString>

#include "document/FileCommands.h"

namespace taleron {

class XdgMail final : public MailService {
public:
    void Send(const MailMessage& message, std::function<void(MailOutcome)> done) override;

    // The folder of the copy attached by the last Send (empty before).
    QString LastAttachmentFolder() const { return lastFolder_; }

private:
    QString lastFolder_;
};

}  // namespace taleron
