// The firmware updater over the in-memory line, with the simulated relay
// attached.
#pragma once

#include <gtest/gtest.h>

#include "maintenance/FirmwareUpdater.h"
#include "support/FakeMessages.h"
#include "support/FakeSerialLine.h"
#include "SimBootLoader.h"

namespace taleron::testing {

// A slave address that is no boot-loader command byte.
inline constexpr uint8_t kId = 200;

class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest() {
        settings.CommPortNo = 1;
        settings.ModbusId = kId;
        sim.id = kId;
        sim.Attach(line);
        EXPECT_TRUE(link.OpenUpdatePort());
        updater.VersionCaption = "05.03.000";
        updater.SetNote = [this](const std::string& s) { notes.push_back(s); };
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : msgs.shown) t.push_back(m.text);
        return t;
    }

    FakeSerialLine line;
    SimBootLoader sim;
    CommSettings settings;
    LinkState linkState;
    bool abort = false;
    FakeMessages msgs;
    BootLink link{line, line, settings, linkState, abort};
    FirmwareState state;
    FirmwareUpdater updater{link, state};
    std::vector<std::string> notes;
};

}  // namespace taleron::testing
