// The firmware update's link as its tests set it up: the boot link over the
// in-memory line and its virtual clock with the messages it shows recorded,
// and the updater over that link with the simulated boot loader attached.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/BootLink.h"
#include "maintenance/FirmwareUpdater.h"
#include "peers/SimBootLoader.h"
#include "support/LinkFixtures.h"

namespace taleron::testing {

using MemoryBootLink = MemoryLinkOf<BootLink>;

// A slave address that is no boot-loader command byte.
inline constexpr uint8_t kId = 200;

// The updater on port 1 at that address, its port open, the simulated boot
// loader on the line; the notes it sets are kept.
class UpdaterTest : public ::testing::Test, public MemoryBootLink {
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

    // A boot loader as new, at kId, on the line in place of the one before.
    void FreshBootLoader() {
        sim = SimBootLoader{};
        sim.id = kId;
        sim.Attach(line);
    }

    // Runs one of the updater's two protocols on the package at path, the key
    // prompt and the overwrite question answered OK and Yes, and expects it to
    // fail with `message` as the last message shown; name tells the case.
    void ExpectUpdateFails(bool (FirmwareUpdater::*update)(bool, const std::string&), const std::string& path,
                           const std::string& message, const char* name) {
        messages.shown.clear();
        messages.answers = {MsgResult::OK, MsgResult::Yes};
        EXPECT_FALSE((updater.*update)(true, path)) << name;
        ASSERT_FALSE(messages.shown.empty()) << name;
        EXPECT_EQ(messages.shown.back().text, message) << name;
    }

    SimBootLoader sim;
    FirmwareState firmware;
    FirmwareUpdater updater{link, firmware};
    std::vector<std::string> notes;
};

}  // namespace taleron::testing
