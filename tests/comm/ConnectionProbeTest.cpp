// The connection probe over the simulated device: the order of identities,
// the adopted and saved ID, the communication-error dialog's choices and the
// Modbus ID scan with its Cancel.
#include <gtest/gtest.h>

#include "comm/ConnectionProbe.h"
#include "comm/DeviceFiles.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::Chunk;
using testing::DeviceReply;
using testing::FakeSerialLine;
using testing::WithCrc;

enum class Choice { TryAgain, Cancel, Scan };

class FakeView : public CommErrorView {
public:
    void ShowScanPanel() override { scanPanel = true; }
    void ShowTrialId(int id) override { trialIds.push_back(id); }
    void SetScanProgress(int value) override { progress = value; }
    // The window ends its dialog once, and its end runs Closed() there and then.
    void CloseDialog() override {
        if (closes++ == 0 && OnClose) OnClose();
    }
    void PumpEvents() override {
        if (OnPump) OnPump();
    }

    bool scanPanel = false;
    std::vector<int> trialIds;
    int progress = 0;
    int closes = 0;
    std::function<void()> OnPump;
    std::function<void()> OnClose;
};

class ConnectionProbeTest : public ::testing::Test, public testing::MemoryDeviceLink {
protected:
    ConnectionProbeTest() {
        settings.ModbusId = 5;
        device.id = 5;
        line.Device = [this](const Frame& req) { return present ? DeviceReply(device, req) : std::vector<Chunk>{}; };
        services.SaveSettings = [this] { saved.push_back(settings.ModbusId); };
        // The dialog as the window runs it: load, the chosen button, closed.
        link.ShowCommErrorDialog = [this] {
            ++dialogs;
            CommErrorDialogLogic logic(link, view, services);
            view.closes = 0;
            view.OnClose = [&logic] { logic.Closed(); };
            logic.Load();
            switch (choice) {
            case Choice::TryAgain: logic.TryAgain_Click(); break;
            case Choice::Cancel: logic.Cancel_Click(); break;
            case Choice::Scan:
                scanLogic = &logic;
                logic.ScanModbusId_Click();
                scanLogic = nullptr;
                break;
            }
            view.OnClose = nullptr;
        };
    }

    // Identities of the frames written, in order.
    std::vector<int> Identities() const {
        std::vector<int> ids;
        for (const Frame& f : line.written) ids.push_back(f[0]);
        return ids;
    }

    bool present = true;
    ProbeServices services;
    std::vector<int> saved;
    FakeView view;
    Choice choice = Choice::Cancel;
    int dialogs = 0;
    CommErrorDialogLogic* scanLogic = nullptr;
};

TEST_F(ConnectionProbeTest, ConfiguredIdAnswersAtOnce) {
    EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::GoOn);
    EXPECT_EQ(line.written, std::vector<Frame>{WithCrc({5, 100, 0, 6, 0, 0})});
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(state.ProbeMode);
    EXPECT_FALSE(state.DeviceAnswered);
    EXPECT_EQ(state.ProbeAttempt, 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(PingDevice(link, 7, 5), "");  // only file 6 counts
}

TEST_F(ConnectionProbeTest, FallbackIdentitiesAdoptedAndSaved) {
    struct Case {
        uint8_t configured, device;
        std::vector<int> tried;
    } cases[] = {
        {5, 254, {5, 5, 5, 254}},
        {5, 1, {5, 5, 5, 254, 254, 254, 1}},
        // Already 254 but silent at the first try: saved again with the same value.
        {254, 254, {254, 254, 254, 254}},
    };
    for (const Case& c : cases) {
        settings.ModbusId = c.configured;
        device.id = c.device;
        line.written.clear();
        saved.clear();
        int firstTries = 0;
        line.Device = [&](const Frame& req) {
            std::vector<Chunk> out;
            // The configured identity's three tries stay silent.
            if (firstTries++ < 3) return out;
            if (auto r = device.Handle(req)) out.push_back({5, *r});
            return out;
        };
        const int64_t start = line.NowMs();
        EXPECT_TRUE(CheckDeviceConnection(link, services));
        EXPECT_EQ(Identities(), c.tried);
        EXPECT_EQ(settings.ModbusId, c.device);
        EXPECT_EQ(saved, std::vector<int>{c.device});
        EXPECT_TRUE(state.DeviceAnswered);
        EXPECT_GE(line.NowMs() - start, 9000);  // three silent tries of 3 s
        EXPECT_EQ(dialogs, 0);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConnectionProbeTest, NoDeviceOpensTheDialogOnce) {
    present = false;
    choice = Choice::TryAgain;
    EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::StartAgain);
    EXPECT_EQ(Identities(), (std::vector<int>{5, 5, 5, 254, 254, 254, 1, 1, 1}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(state.RetryRequested);

    choice = Choice::Cancel;
    EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::End);
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(state.CancelRequested);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(settings.ModbusId, 5);
    EXPECT_FALSE(line.IsOpen());
}

TEST_F(ConnectionProbeTest, PortThatDoesNotOpenSendsNothing) {
    line.failOpen = true;
    EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::GoOn);
    EXPECT_TRUE(line.written.empty());
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Port not found");
}

TEST_F(ConnectionProbeTest, ReplyThatDoesNotEchoEndsTheProbe) {
    // An exception reply: valid, but it does not echo the function code.
    line.Device = [](const Frame& req) {
        return std::vector<Chunk>{{5, WithCrc({req[0], 228, 1})}};
    };
    EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::End);
    EXPECT_EQ(line.written.size(), 1u);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kInvalidReplyText);
    EXPECT_FALSE(state.InvalidReply);  // cleared by the pattern
}

TEST_F(ConnectionProbeTest, ScanFindsTheDeviceBetweenTwoAnd247) {
    choice = Choice::Scan;
    for (uint8_t id : {uint8_t{2}, uint8_t{100}, uint8_t{247}}) {
        settings.ModbusId = 9;
        device.id = id;
        line.written.clear();
        saved.clear();
        view = FakeView{};
        messages.shown.clear();
        EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::GoOn);
        EXPECT_EQ(settings.ModbusId, id);
        EXPECT_EQ(saved, std::vector<int>{id});
        EXPECT_TRUE(view.scanPanel);
        EXPECT_EQ(view.trialIds.size(), id - 1u);
        EXPECT_EQ(view.trialIds.front(), 2);
        EXPECT_EQ(view.progress, kScanProgressMaximum);
        // Nine probe frames, then one frame per trial identity.
        EXPECT_EQ(line.written.size(), 9u + (id - 1u));
        EXPECT_EQ(line.written.back(), WithCrc({id, 100, 0, 6, 0, 0}));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "ModBus ID modified\r\nDevice ModBus ID =" + std::to_string(id));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
        EXPECT_FALSE(state.ProbeMode);
        EXPECT_FALSE(state.ScanMode);
    }
}

TEST_F(ConnectionProbeTest, ScanWithoutDeviceGoesOnUnchanged) {
    choice = Choice::Scan;
    device.id = 248;
    const int64_t start = line.NowMs();
    EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::GoOn);
    EXPECT_EQ(line.written.size(), 9u + 246u);
    EXPECT_EQ(view.trialIds.back(), 248);
    // One try of 250 ms per trial, no pauses.
    EXPECT_LE(line.NowMs() - start, 9 * 3000 + 246 * 250 + 1000);
    EXPECT_LT(view.progress, kScanProgressMaximum);
    EXPECT_EQ(settings.ModbusId, 5);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// The scan panel's Cancel at the 10th trial, wherever the scan is: between
// two trials, while the trial waits for a quiet line before its request, or
// while it waits for the answer. The trial waiting ends there; nothing more
// goes out, no message comes and the operation ends.
TEST_F(ConnectionProbeTest, ScanCancelStopsBeforeTheNextIdentity) {
    choice = Choice::Scan;
    device.id = 200;
    struct Case {
        const char* when;
        bool inTrial;         // in a wait of the trial's transaction, else between trials
        std::size_t written;  // requests out when the Cancel comes
    };
    const Case cases[] = {{"between trials", false, 9 + 10}, {"before the request", true, 9 + 9},
                          {"waiting for the answer", true, 9 + 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        line.written.clear();
        messages.shown.clear();
        view = FakeView{};
        bool cancelled = false;
        auto cancel = [&] {
            if (cancelled || !scanLogic || view.trialIds.size() != 10 || line.written.size() != c.written) return;
            cancelled = true;
            scanLogic->ScanCancel_Click();
        };
        view.OnPump = c.inTrial ? std::function<void()>() : cancel;
        line.OnWait = c.inTrial ? cancel : std::function<void()>();
        const int64_t start = line.NowMs();
        EXPECT_EQ(ProbeDeviceConnection(link, services), ProbeOutcome::End);
        line.OnWait = nullptr;
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(view.trialIds.size(), 10u);
        EXPECT_EQ(line.written.size(), c.written);
        // The probe's 27 s and at most ten trials of 250 ms: a trial waiting ends at the Cancel.
        EXPECT_LE(line.NowMs() - start, 9 * 3000 + 10 * 250 + 100);
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.back().text;
        EXPECT_TRUE(saved.empty());
        EXPECT_FALSE(state.ProbeMode);
        EXPECT_FALSE(state.CancelRequested);
        EXPECT_FALSE(line.IsOpen());
    }
}

TEST(CommErrorDialogLogic, ProgressWrapsOnlyWithoutAnswer) {
    FakeSerialLine line;
    CommSettings settings;
    LinkState state;
    bool abort = false;
    ModbusLink link{line, line, settings, state, abort};
    FakeView view;
    CommErrorDialogLogic logic(link, view, ProbeServices{});
    for (int i = 0; i < 254; ++i) logic.StepScanProgress();
    EXPECT_EQ(logic.ScanProgress(), 254);
    logic.StepScanProgress();
    EXPECT_EQ(logic.ScanProgress(), 1);
    for (int i = 0; i < 253; ++i) logic.StepScanProgress();
    state.DeviceAnswered = true;
    logic.StepScanProgress();
    EXPECT_EQ(view.progress, kScanProgressMaximum);
}

}  // namespace
}  // namespace taleron
