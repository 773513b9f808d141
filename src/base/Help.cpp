/*
 * Routes every help request through one global pointer that always points at a service, which is a
 * do-nothing service until another is installed.
 */
#include "base/Help.h"

#include "base/AppPaths.h"

namespace taleron {
namespace {

class NoHelp final : public HelpService {
public:
    void ShowHelp(int) override {}
};

NoHelp gNoHelp;
HelpService* gHelp = &gNoHelp;

}  // namespace

std::string HelpFilePath() { return JoinPath(ProgramFolder(), "ZEZADIVIREV.chm"); }

HelpService& Help() { return *gHelp; }

void SetHelpService(HelpService* service) { gHelp = service ? service : &gNoHelp; }

}  // namespace taleron
