// A message service for tests: records every message and answers from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/Messages.h"

namespace taleron::testing {

struct ShownMessage {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
    std::string title;
    int helpContext;
};

class FakeMessages : public MessageService {
public:
    FakeMessages() { SetMessageService(this); }
    ~FakeMessages() override { SetMessageService(nullptr); }

    MsgResult Show(const std::string& text, MsgButtons buttons, MsgIcon icon,
                   const std::string& title, int helpContext) override {
        shown.push_back({text, buttons, icon, title, helpContext});
        if (answers.empty()) return buttons == MsgButtons::OK ? MsgResult::OK : MsgResult::Cancel;
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }

    // The texts shown so far, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const ShownMessage& m : shown) t.push_back(m.text);
        return t;
    }

    std::vector<ShownMessage> shown;
    std::deque<MsgResult> answers;
};

}  // namespace taleron::testing
