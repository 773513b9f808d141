// Help on Linux: the help file in the program folder is opened with the
// desktop's viewer for it; when the file is not there, a message says so.
// The context id of the last request is kept (the viewer cannot be told a
// topic, and a later viewer may use it).
#pragma once

#include <functional>
#include <string>

#include "base/Help.h"

namespace taleron {

class DesktopHelp final : public HelpService {
public:
    // opener: opens a local file with the desktop's viewer, true when it
    // started one; by default QDesktopServices (no shell involved).
    explicit DesktopHelp(std::string helpFile = HelpFilePath(),
                         std::function<bool(const std::string&)> opener = {});

    void ShowHelp(int contextId) override;
    int LastContextId() const { return lastContext_; }

private:
    std::string helpFile_;
    std::function<bool(const std::string&)> opener_;
    int lastContext_ = 0;
};

}  // namespace taleron
