// The help file and its topics. Windows and messages name a numeric context
// id; the window layer opens the help file with the desktop's viewer, tests
// install a fake that records the ids asked for.
#pragma once

#include <string>

namespace taleron {

// The help file of the program: ZEZADIVIREV.chm in the program folder.
std::string HelpFilePath();

class HelpService {
public:
    virtual ~HelpService() = default;
    // Shows the help for a context id (0: the contents).
    virtual void ShowHelp(int contextId) = 0;
};

// The service in use; until one is installed, help requests are ignored.
HelpService& Help();
void SetHelpService(HelpService* service);  // nullptr restores the default

}  // namespace taleron
