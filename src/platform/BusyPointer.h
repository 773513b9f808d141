// The application's one hourglass pointer. Every operation that makes the
// user wait turns it on and off through here, so nested or repeated requests
// never stack overrides that a later "off" would fail to undo.
#pragma once

namespace taleron {

void SetApplicationBusy(bool busy);

}  // namespace taleron
