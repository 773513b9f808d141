// The Update Firmware window over the in-memory line with the simulated relay:
// picking packages, the gates before Start, the choice of the boot-loader
// protocol, the silent device, and closing while an update runs.
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>

#include "base/AppPaths.h"
#include "comm/CommSettings.h"
#include "maintenance/ui/frmUpdateFirmware.h"
#include "PackageBuilders.h"
#include "sim/SimulationState.h"
#include "peers/SimBootLoader.h"
#include "support/FakeMessages.h"
#include "support/FakeSerialLine.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace taleron {
namespace {

using namespace taleron::testing;

constexpr uint8_t kSlave = 200;

// The fixture gives this address to both Comm().ModbusId and sim.id, so the window and the
// simulated relay agree. Frames that carry it put the command in byte 1, as the silent-device test
// reads.
std::string SavePackage(const Bytes& b, const std::string& name) {
    const std::string path = JoinPath(DataFolder(), name);
    WriteBytes(path, b);
    return path;
}

class FirmwareWindowTest : public ::testing::Test {
protected:
    // The global comm settings are saved before being replaced and are restored in the destructor.
    // Port 1 is chosen because port 0 counts as no port and opens the settings dialog instead. The
    // picker and the settings dialog are swapped for lambdas, so no real dialog opens.
    FirmwareWindowTest() : savedComm(Comm()) {
        Comm() = CommSettings{};
        Comm().CommPortNo = 1;
        Comm().ModbusId = kSlave;
        ApplyCommSettings();
        sim.id = kSlave;
        sim.Attach(line);
        window.PickPackage = [this] { return picked; };
        window.ShowPortSettings = [this] { ++settingsShown; };
    }
    // Emptying and recreating DataFolder removes packages and the extracted payload between tests.
    // Without it, a later window could pick up a stray .zblx when it loads.
    ~FirmwareWindowTest() override {
        Comm() = savedComm;
        std::filesystem::remove_all(DataFolder());
        std::filesystem::create_directories(DataFolder());
    }
    // Leave picked empty to act as a cancelled picker; the window then keeps its current choice.
    void Pick(const std::string& path) {
        picked = path;
        window.BrowseBinFile_Click();
    }

    CommSettings savedComm;
    FakeSerialLine line;
    SimBootLoader sim;
    FakeMessages msgs;
    // The line serves as both serial port and clock. Members are built in declaration order, so
    // line, sim and msgs exist before the window that uses them, and the window is destroyed
    // first.
    frmUpdateFirmware window{nullptr, line, line};
    std::optional<std::string> picked;
    int settingsShown = 0;
};

TEST_F(FirmwareWindowTest, PickingPackages) {
    const std::string good = SavePackage(ChunkPackage(TestImage(65536)), "good.zblx");
    HeaderFields refused;
    refused.compat[0] = 1;
    // A first compatibility byte of 1 is one of the values the package reader refuses.
    const std::string bad = SavePackage(ChunkPackage(TestImage(65536), 240, refused), "bad.zblx");

    Pick(good);
    EXPECT_TRUE(window.WriteHexFileButton->isEnabled());
    EXPECT_EQ(window.txtBinFile->text().toStdString(), good);
    EXPECT_EQ(window.lblVersion->text(), "05.03.000");
    EXPECT_EQ(window.lblDateTime->text(), "5/3/14 9:7:0");
    // Picking a good package already extracts the payload file, before Start is pressed.
    EXPECT_TRUE(std::filesystem::exists(PayloadFilePath()));
    EXPECT_TRUE(msgs.shown.empty());

    // Cancelling the picker changes nothing.
    picked.reset();
    // The picker returns nullopt, as a cancelled dialog would.
    window.BrowseBinFile_Click();
    EXPECT_TRUE(window.WriteHexFileButton->isEnabled());
    EXPECT_EQ(window.txtBinFile->text().toStdString(), good);

    // A refused package empties the box and the labels; the old payload is gone.
    Pick(bad);
    EXPECT_FALSE(window.WriteHexFileButton->isEnabled());
    EXPECT_TRUE(window.txtBinFile->text().isEmpty());
    EXPECT_TRUE(window.lblVersion->text().isEmpty());
    EXPECT_TRUE(window.lblDateTime->text().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(PayloadFilePath()));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].helpContext, kFirmwareHelpContext);

    // A file too short for a header, or one that cannot be read, is refused
    // like that too, and told once.
    for (const std::string& path :
         {SavePackage(Bytes{'K', 'V', 'T', 5}, "stub.zblx"), JoinPath(DataFolder(), "missing.zblx")}) {
        SCOPED_TRACE(path);
        // A good pick goes first so each case shows that a refused file clears an earlier valid
        // choice. Clearing the messages afterwards lets the count prove exactly one message per
        // refusal.
        Pick(good);
        msgs.shown.clear();
        Pick(path);
        EXPECT_FALSE(window.WriteHexFileButton->isEnabled());
        EXPECT_TRUE(window.txtBinFile->text().isEmpty());
        EXPECT_TRUE(window.lblVersion->text().isEmpty());
        EXPECT_EQ(msgs.shown.size(), 1u);
    }
}

TEST_F(FirmwareWindowTest, PackageFoundAtLoadDoesNotEnableStart) {
    // b.zblx is written before a.zblx, yet a.zblx is expected, so the window does not simply take
    // the newest file. It shows the bare name, and Start stays off until a package is picked
    // through Browse.
    SavePackage(ChunkPackage(TestImage(1000)), "b.zblx");
    SavePackage(ChunkPackage(TestImage(1000)), "a.zblx");
    FakeSerialLine other;
    // The window has its own line so it cannot touch the fixture's simulated device.
    frmUpdateFirmware second(nullptr, other, other);
    EXPECT_EQ(second.txtBinFile->text(), "a.zblx");
    EXPECT_EQ(second.PackagePath(), "a.zblx");
    EXPECT_FALSE(second.WriteHexFileButton->isEnabled());
    EXPECT_FALSE(second.StopButton->isEnabled());
    EXPECT_TRUE(second.chkVerify->isChecked());
}

TEST_F(FirmwareWindowTest, MainLinkMustBe9600N81) {
    struct Case {
        const char* baud;
        int parity, stop;
        bool ok;
    } cases[] = {{"9600", 0, 0, true}, {"4800", 0, 0, false}, {"9600", 1, 0, false}, {"9600", 0, 1, false}};
    for (const Case& c : cases) {
        Comm().BaudText = c.baud;
        Comm().ParityIndex = static_cast<uint8_t>(c.parity);
        Comm().ParityText = ParityTextOfIndex(c.parity);
        Comm().StopBitIndex = static_cast<uint8_t>(c.stop);
        Comm().StopBitText = StopBitTextOfIndex(c.stop);
        CommSettings copy = Comm();
        // The settings text is built on a copy and then checked, rather than on the global
        // settings.
        ApplyCommSettings(copy);
        EXPECT_EQ(IsUpdateLinkSetting(copy.Applied.SettingsText), c.ok) << copy.Applied.SettingsText;
    }
    EXPECT_TRUE(IsUpdateLinkSetting("9600,N,8,1"));
    EXPECT_FALSE(IsUpdateLinkSetting("19600,n,8,1"));

    Comm().BaudText = "4800";
    // Only the baud is wrong here. The refusal comes before the port opens: nothing is written,
    // the line stays closed and the message has an empty title.
    window.WriteHexFileButton_Click();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text,
              "Change Comm Port settings on both Device and Application Software to \r\n"
              "Baud Rate <9600>, Parity <NONE>,Stop Bit <1> and then proceed.");
    EXPECT_EQ(msgs.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(msgs.shown[0].title, "");
    EXPECT_TRUE(line.written.empty());
    EXPECT_FALSE(line.IsOpen());

    // No port chosen: the port settings dialog opens and nothing is sent.
    Comm().BaudText = "9600";
    // Port 0 means no port is chosen.
    Comm().CommPortNo = 0;
    msgs.shown.clear();
    window.WriteHexFileButton_Click();
    EXPECT_EQ(settingsShown, 1);
    EXPECT_TRUE(line.written.empty());
}

// Which protocol programs the device, by what the device says at the start.
TEST_F(FirmwareWindowTest, UpdateChoosesTheProtocol) {
    // Each case pairs a device start (running its firmware, or already in its boot loader) with a
    // loader kind. Kind A expects BootProtocolKind 1 and a chunk package; kind B expects 2 and a
    // record package.
    const Bytes image = TestImage(65536);
    const std::string chunkPackage = SavePackage(ChunkPackage(image), "a.zblx");
    const std::string recordPackage = SavePackage(RecordPackage(), "b.zblx");
    struct Case {
        bool appMode, kindB;
        uint8_t kind;
    } cases[] = {{true, false, 1}, {true, true, 2}, {false, false, 1}, {false, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.appMode << c.kindB);
        // A fresh simulator per case keeps frames and regions from the previous update out of the
        // checks.
        sim = SimBootLoader{};
        sim.id = kSlave;
        sim.appMode = c.appMode;
        sim.kindB = c.kindB;
        sim.deviceType = '1';
        // Refusing command 35 makes the simulator answer like a kind-A loader. The window must
        // then fall back to protocol 1.
        if (!c.kindB) sim.refuse[35] = true;  // a loader of kind A knows no probe
        msgs.shown.clear();
        // OK answers the key prompt and Yes the overwrite question.
        msgs.answers = {MsgResult::OK, MsgResult::Yes};
        Pick(c.kindB ? recordPackage : chunkPackage);
        ASSERT_TRUE(window.WriteHexFileButton->isEnabled());
        // Cleared first, so the kind checked below is the one this run chose.
        Firmware().BootProtocolKind = 0;

        window.WriteHexFileButton_Click();
        ASSERT_FALSE(msgs.shown.empty());
        EXPECT_EQ(msgs.shown.back().text, "Successful!");
        EXPECT_EQ(msgs.shown.back().icon, MsgIcon::Information);
        EXPECT_EQ(Firmware().BootProtocolKind, c.kind);
        // -1 is recorded when the device was found running its firmware, 0 when it was already in
        // the boot loader.
        EXPECT_EQ(Firmware().DeviceWasInAppMode, c.appMode ? -1 : 0);
        if (c.kindB)
            EXPECT_FALSE(sim.Region(28).empty());
        else
            EXPECT_TRUE(std::equal(image.begin() + 1024, image.end(), sim.Region(4).begin() + 1024));
        // No warning of a timed-out reply while the device was looked for.
        for (const std::string& t : msgs.Texts()) EXPECT_EQ(t.find(kCommFailureText), std::string::npos) << t;
        // Back to Ready.
        EXPECT_TRUE(window.WriteHexFileButton->isEnabled());
        EXPECT_TRUE(window.Command1->isEnabled());
        EXPECT_TRUE(window.BrowseBinFile->isEnabled());
        EXPECT_FALSE(window.StopButton->isEnabled());
        EXPECT_TRUE(window.prgBar->isHidden());
        EXPECT_TRUE(window.lblNote->isHidden());
        EXPECT_FALSE(line.IsOpen());
    }
}

TEST_F(FirmwareWindowTest, SilentDeviceGivesOneErrorWithTheKeyHint) {
    Pick(SavePackage(ChunkPackage(TestImage(65536)), "a.zblx"));
    // With no device on the line, every request goes unanswered.
    line.Device = nullptr;
    const int64_t start = line.NowMs();
    window.WriteHexFileButton_Click();
    ASSERT_EQ(msgs.shown.size(), 1u);
    // Three unanswered requests still produce a single message.
    EXPECT_EQ(msgs.shown[0].text, std::string(kCommFailureText) + "\r\n\r\nAlso verify that OK key of device is pressed.");
    EXPECT_EQ(msgs.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(msgs.shown[0].title, "Taleron");
    // Information query, boot entry, then the connect.
    ASSERT_GE(line.written.size(), 3u);
    // The first two frames carry the address in byte 0, so the command is in byte 1. The connect
    // frame has its command in byte 0.
    EXPECT_EQ(line.written[0][1], 100);
    EXPECT_EQ(line.written[1][1], 101);
    EXPECT_EQ(line.written[2][0], 14);
    // At least three full reply timeouts pass on the line's clock, one for each unanswered
    // request.
    EXPECT_GE(line.NowMs() - start, 3 * kBootReplyTimeoutMs);
    EXPECT_TRUE(window.WriteHexFileButton->isEnabled());
    // The comm-failure flag is back at -1 after the update ends.
    EXPECT_EQ(window.Link().blnShowCommFailure, -1);
}

// Stop, Escape and the close box during an update: the update stops and the
// window stays open; once it has ended, the window closes.
TEST_F(FirmwareWindowTest, StoppingAnUpdate) {
    // Each stop method is run mid-update, from inside the simulator's reply hook.
    Pick(SavePackage(ChunkPackage(TestImage(65536)), "a.zblx"));
    window.show();
    const std::function<void()> stops[] = {[this] { window.StopButton->click(); },
                                           [this] { window.close(); },
                                           [this] {
                                               QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                               QApplication::sendEvent(&window, &esc);
                                           }};
    for (const auto& stop : stops) {
        msgs.shown.clear();
        msgs.answers = {MsgResult::OK, MsgResult::Yes};
        sim = SimBootLoader{};
        sim.id = kSlave;
        // Attach again after the reassignment so the new simulator answers on the line.
        sim.Attach(line);
        int writes = 0;
        sim.Tamper = [&](const Frame& request, const Frame& reply) -> std::optional<Frame> {
            // Fires on the tenth frame with command 4 in byte 0. This is while data is being
            // written, and Stop must then be enabled.
            if (request[0] == 4 && ++writes == 10) {
                EXPECT_TRUE(window.StopButton->isEnabled());
                stop();
                EXPECT_TRUE(window.isVisible());
            }
            return reply;
        };
        window.WriteHexFileButton_Click();
        // Fewer than twenty such frames shows the update ended soon after the stop, not at the end
        // of the image.
        EXPECT_LT(writes, 20);
        for (const std::string& t : msgs.Texts()) EXPECT_NE(t, "Successful!");
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.WriteHexFileButton->isEnabled());
        EXPECT_FALSE(window.StopButton->isEnabled());
    }
    // No update is running now, so closing really hides the window.
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FirmwareWindowTest, HelpPaneAndLook) {
    window.show();
    const int closed = window.height();
    // With the help pane closed, the window ends above the pane's top. Check1 grows the window
    // past its bottom and shrinks it back.
    EXPECT_LT(closed, window.RichTextBox1->geometry().top() + 5);
    window.Check1->click();
    EXPECT_GT(window.height(), window.RichTextBox1->geometry().bottom());
    Pick(SavePackage(ChunkPackage(TestImage(65536)), "a.zblx"));
    window.lblNote->setText("Updating firmware...");
    window.lblNote->show();
    window.prgBar->setValue(200);
    window.prgBar->show();
    const QPixmap shot = window.grab();
    EXPECT_FALSE(shot.isNull());
    // A screenshot is saved only when TALERON_SHOT_DIR is set.
    if (const char* dir = std::getenv("TALERON_SHOT_DIR"))
        shot.save(QString::fromLocal8Bit(dir) + "/frmUpdateFirmware.png");
    window.Check1->click();
    EXPECT_EQ(window.height(), closed);

    // The Help toggle carries a help picture (the blue help tile of the main
    // toolbar), not a red cross that reads as Cancel.
    const QImage help = window.Check1->icon().pixmap(window.Check1->iconSize()).toImage();
    int opaque = 0, reddish = 0, bluish = 0;
    for (int y = 0; y < help.height(); ++y)
        for (int x = 0; x < help.width(); ++x) {
            const QColor c = help.pixelColor(x, y);
            // Pixels with alpha below 128 are skipped. Reddish means red leads both other channels
            // by more than 60; bluish means blue leads red by more than 40.
            if (c.alpha() < 128) continue;
            ++opaque;
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) ++reddish;
            if (c.blue() > c.red() + 40) ++bluish;
        }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(reddish, 0);
    // Over half the visible pixels must be bluish, and none reddish.
    EXPECT_GT(bluish, opaque / 2);
}

}  // namespace
}  // namespace taleron
