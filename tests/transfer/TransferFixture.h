// The download and upload sequences against the simulated device on an
// in-memory serial line with a virtual clock: the device, the line between
// (with its faults), the document, the dialog as the sequences see it, and the
// user's answers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include "base/StringTable.h"
#include "comm/DeviceFiles.h"
#include "comm/DeviceGates.h"
#include "comm/DeviceRecord.h"
#include "comm/Transfer.h"
#include "document/ProgramLock.h"
#include "peers/LineFaults.h"
#include "support/LinkFixtures.h"
#include "support/RecordingEditorView.h"

namespace taleron {

using testing::FaultyLine;

constexpr MsgResult kYes = MsgResult::Yes;
constexpr MsgResult kNo = MsgResult::No;

class RecordingView : public TransferView {
public:
    void EnableTransferButtons(bool enabled) override { buttons.push_back(enabled); }
    void SetStatusText(const std::string& text) override { status = text; }
    void SetBarValue(int value) override { bar = value; }
    void ShowBar(bool visible) override { barVisible = visible; }
    void SetBusyPointer(bool b) override { busy = b; }
    std::vector<bool> buttons;
    std::string status;
    int bar = -1;
    bool barVisible = false;
    bool busy = false;
};

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The device's settings block: password 1234 (high byte first), password off,
// backlight On, no modules, power-up and spare bytes that must come back as they were.
inline const Frame kSettings{0x04, 0xD2, 0, 1, 0, 0x81, 0xEE, 0x77};

class TransferTest : public ::testing::Test, public testing::MemoryDeviceLink {
protected:
    TransferTest() {
        ApplyCommSettings(settings);
        line.Device = [this](const Frame& req) { return faults.Respond(req); };
        device.files[kFileSettings] = kSettings;
        device.runMode = kModeRun;
        device.model = '1';

        NewProgram(doc);
        const int16_t rung[12] = {'I', 210, 133, kWireCell, kWireCell, 133, kWireCell, kWireCell, 133, kCoilNormal, 'Q', 210};
        std::copy(rung, rung + 12, doc.Ladder.LadderCells.begin());
        doc.ExtModulePresent = {1, 0, 1};

        gates.AskPassword = [this](int16_t& entered) {
            ++passwordAsked;
            entered = typedPassword;
            return typedPassword >= 0;
        };
        gates.LockMainCommands = [this](bool lock) { locks.push_back(lock); };
    }

    TransferContext Context() { return TransferContext{link, doc, identity, view, hooks, gates}; }
    bool Download() {
        TransferContext t = Context();
        return DownloadProgram(t);
    }
    bool Upload() {
        TransferContext t = Context();
        return UploadProgram(t);
    }
    std::string RunModeQuestion() const { return ResText(4279) + "\r\n" + ResText(4282); }
    std::string RunQuestion() const { return ResText(4300) + "\r\n\r\n\r\n" + ResText(343); }
    ProgramRecord RecordOfDoc() {
        ProgramRecord r{};
        ProgramToDeviceRecord(doc, r, true);
        return r;
    }
    // Function-101 block writes of a device file seen by the device.
    int WritesOf(uint8_t file) const {
        int n = 0;
        for (const Frame& f : device.log)
            if (f.size() > 8 && f[1] == kFnWriteFile && f[3] == file && f[2] != kBlockCommand) ++n;
        return n;
    }

    FaultyLine faults{device};
    ProgramModel doc;
    DeviceIdentityState identity;
    RecordingView view;
    TransferServices hooks;
    GateServices gates;
    int16_t typedPassword = -1;
    int passwordAsked = 0;
    testing::RecordingEditorView editorView;
    // How often the editor selected its first contact cell (after an upload).
    int FirstContactSelected() const {
        return static_cast<int>(std::count(editorView.calls.begin(), editorView.calls.end(), "SelectFirstContactCell"));
    }
    std::vector<bool> locks;
};

}  // namespace taleron
