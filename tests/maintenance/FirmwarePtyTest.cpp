// The Update Firmware window through the real serial port layer and the
// event-loop clock: the simulated relay answers on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "base/AppPaths.h"
#include "comm/CommSettings.h"
#include "maintenance/ui/frmUpdateFirmware.h"
#include "PackageBuilders.h"
#include "peers/PtyPair.h"
#include "platform/QtSerialPort.h"
#include "peers/SimBootLoader.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using namespace taleron::testing;

// The relay on the master end, in its own thread: a frame ends with a short
// silence on the line.
class PtyRelay : public PtyPeer<SimBootLoader> {
public:
    explicit PtyRelay(PtyPair& pty) : PtyPeer(pty, &Serve) {}

private:
    static void Serve(PtyPeer& peer) {
        std::string buf;
        while (!peer.Stopping()) {
            if (peer.pty.ReadMaster(buf, 15) || buf.empty()) continue;
            const Frame request(buf.begin(), buf.end());
            buf.clear();
            const std::optional<Frame> reply = peer.With([&](SimBootLoader& sim) { return sim.Handle(request); });
            if (reply) {
                const ssize_t n = ::write(peer.pty.master, reply->data(), reply->size());
                (void)n;
            }
        }
    }
};

TEST(FirmwareUpdateOverPty, DeviceFoundAndOverwriteDeclined) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    testing::SerialPortOverride over(pty.slavePath);
    const CommSettings saved = Comm();
    Comm() = CommSettings{};
    Comm().CommPortNo = 1;
    Comm().ModbusId = 200;
    ApplyCommSettings();
    FakeMessages msgs;
    msgs.answers = {MsgResult::OK, MsgResult::No};  // key prompt, overwrite question

    PtyRelay relay(pty);
    relay.With([](SimBootLoader& s) {
        s.id = 200;
        return 0;
    });
    {
        QtSerialPort port;
        QtLinkClock clock;
        frmUpdateFirmware window(nullptr, port, clock);
        const std::string path = JoinPath(DataFolder(), "pty.zblx");
        WriteBytes(path, ChunkPackage(TestImage(65536)));
        window.PickPackage = [&] { return std::optional<std::string>(path); };
        window.BrowseBinFile_Click();
        ASSERT_TRUE(window.WriteHexFileButton->isEnabled());
        window.WriteHexFileButton_Click();
        EXPECT_FALSE(port.IsOpen());
        EXPECT_TRUE(window.WriteHexFileButton->isEnabled());
    }
    Comm() = saved;

    // Found running its firmware: asked twice for its information, sent to its
    // boot loader, connected, and restarted unerased when the user said No.
    relay.With([](SimBootLoader& s) {
        std::vector<uint8_t> firsts;
        for (const Frame& f : s.frames) firsts.push_back(f[0] == 200 ? f[1] : f[0]);
        EXPECT_EQ(firsts, (std::vector<uint8_t>{100, 100, 101, 14, 13}));
        EXPECT_TRUE(s.appMode);
        return 0;
    });
    ASSERT_EQ(msgs.shown.size(), 2u);
    EXPECT_NE(msgs.shown[1].text.find("will overwrite the present firmware"), std::string::npos);
}

}  // namespace
}  // namespace taleron
