#include "base/Messages.h"

#include <cstdio>

namespace taleron {
namespace {

// Without a window layer (command-line tools, early start-up) a message goes to
// standard error and the safe answer is taken: the first button's "no harm" choice.
class ConsoleMessages final : public MessageService {
public:
    MsgResult Show(const std::string& text, MsgButtons buttons, MsgIcon, const std::string& title,
                   int) override {
        std::fprintf(stderr, "%s: %s\n", title.empty() ? kAppTitle : title.c_str(), text.c_str());
        switch (buttons) {
        case MsgButtons::OK: return MsgResult::OK;
        case MsgButtons::OKCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel: return MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo: return MsgResult::No;
        }
        return MsgResult::Cancel;
    }
};

ConsoleMessages gConsoleMessages;
MessageService* gMessages = &gConsoleMessages;

}  // namespace

MessageService& Messages() { return *gMessages; }

void SetMessageService(MessageService* service) {
    gMessages = service ? service : &gConsoleMessages;
}

MsgResult ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                      const std::string& title, int helpContext) {
    return Messages().Show(text, buttons, icon, title, helpContext);
}

}  // namespace taleron
