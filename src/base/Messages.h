// Message boxes as the logic sees them. The logic asks a question or reports a
// failure through this interface; the window layer shows a real message box,
// tests install a fake that records the texts and gives scripted answers.
#pragma once

#include <string>

namespace taleron {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// YesNoDefaultNo: Yes and No with No as the default answer (Return), for a
// question whose Yes destroys something.
enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, YesNoDefaultNo };
// Values of the answers as the original message box returned them.
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Title used when a message has none of its own: the application title.
inline constexpr const char* kAppTitle = "Taleron";

class MessageService {
public:
    virtual ~MessageService() = default;
    // title empty: the application title. helpContext 0: no Help button.
    virtual MsgResult Show(const std::string& text, MsgButtons buttons, MsgIcon icon,
                           const std::string& title, int helpContext) = 0;
};

// The service in use; a console fallback until a window layer installs its own.
MessageService& Messages();
void SetMessageService(MessageService* service);  // nullptr restores the fallback

// Shorthand for the common case.
MsgResult ShowMessage(const std::string& text, MsgButtons buttons = MsgButtons::OK,
                      MsgIcon icon = MsgIcon::None, const std::string& title = std::string(),
                      int helpContext = 0);

}  // namespace taleron
