// The device operations of the Device Clock and Device Utilities dialogs as
// their tests give them, over the link to the simulated relay on a
// pseudo-terminal: the port check is counted and can be refused, the probe's
// outcomes come from a script (GoOn once it is empty), and pauses are
// recorded rather than taken. Each test adds the operations it needs.
#pragma once

#include <deque>
#include <vector>

#include "comm/PortCheck.h"
#include "maintenance/ClockDeviceOps.h"
#include "support/LinkFixtures.h"

namespace taleron::testing {

struct ScriptedMaintenanceOps : PtyDeviceLink {
    ScriptedMaintenanceOps() {
        ops.CheckCommPort = [this] {
            ++portChecks;
            return portUsable && CheckCommPort(settings, port, [] {});
        };
        ops.ProbeConnection = [this] {
            ++probes;
            if (probeScript.empty()) return DeviceProbe::GoOn;
            const DeviceProbe p = probeScript.front();
            probeScript.pop_front();
            return p;
        };
        ops.Sleep = [this](int ms) { sleeps.push_back(ms); };
    }

    MaintenanceDevice ops;
    std::deque<DeviceProbe> probeScript;
    bool portUsable = true;
    int portChecks = 0, probes = 0;
    std::vector<int> sleeps;
};

}  // namespace taleron::testing
