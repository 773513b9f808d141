// The Device Simulator window: its plain rules, its controls against a
// recording stand-in for the emulator library, and a whole session against
// the built library.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <QLabel>
#include <QProcess>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/AppPaths.h"
#include "base/StringTable.h"
#include "document/FileCommands.h"
#include "document/ProgramFile.h"
#include "comm/DeviceRecord.h"
#include "document/ProgramLock.h"
#include "document/ProgramModel.h"
#include "sim/DeviceSimulator.h"
#include "sim/SimulationState.h"
#include "sim/ui/frmDevSimulation.h"
#include "support/ScrollBarParts.h"
#include "support/ChildProcess.h"
#include "support/FakeMessages.h"
#include "support/ReadOnlyDataFolder.h"
#include "support/StartedApplication.h"
#include <sys/stat.h>

using namespace taleron;

namespace {

// ---- a recording stand-in for the library ----------------------------------

std::vector<std::string> g_calls;
uint8_t g_outputs[4] = {};
uint8_t g_loopResult = 0;
uint8_t g_fileError = 0;

void Log(const std::string& s) { g_calls.push_back(s); }
template <int U> void FakeInputs(uint8_t b) { Log("in" + std::to_string(U) + "=" + std::to_string(b)); }
template <int U> uint8_t FakeOutputs() { return g_outputs[U]; }
template <int U> void FakeVoltage(uint16_t a, uint16_t c) {
    Log("volt" + std::to_string(U) + "=" + std::to_string(a) + "," + std::to_string(c));
}

SimvaneApi FakeApi() {
    SimvaneApi api;
    api.InitialiseDLL = [](const char*, uint16_t m) { Log("init" + std::to_string(m)); };
    api.StartDLLTimer = [] { Log("start"); };
    api.EndDLLTimer = [] { Log("end"); };
    api.RunInfiniteLoopFunction = [](SimvaneSurface*) { return g_loopResult; };
    api.SetNewKeyCode = [](uint8_t k) { Log("down" + std::to_string(k)); };
    api.ResetNewKeyCode = [](uint8_t k) { Log("up" + std::to_string(k)); };
    api.SimvaneTimerTick = [] {};
    api.SimvaneFileError = [] { return g_fileError; };
    api.UpdateInputs[0] = FakeInputs<0>;
    api.UpdateInputs[1] = FakeInputs<1>;
    api.UpdateInputs[2] = FakeInputs<2>;
    api.UpdateInputs[3] = FakeInputs<3>;
    api.UpdateOutputs[0] = FakeOutputs<0>;
    api.UpdateOutputs[1] = FakeOutputs<1>;
    api.UpdateOutputs[2] = FakeOutputs<2>;
    api.UpdateOutputs[3] = FakeOutputs<3>;
    api.UpdateVoltage[0] = FakeVoltage<0>;
    api.UpdateVoltage[1] = FakeVoltage<1>;
    api.UpdateVoltage[2] = FakeVoltage<2>;
    api.UpdateVoltage[3] = FakeVoltage<3>;
    return api;
}

// The program "I1 -> Q1" for a model, with the given modules.
void SampleProgram(int model, std::array<int16_t, 3> modules, const std::string& path) {
    ProgramModel& doc = Program();
    NewProgram(doc);
    doc.ModelIndex = static_cast<int16_t>(model);
    doc.ExtModulePresent = modules;
    doc.ProgramPath = path;
    doc.ProgramModified = false;
    const int16_t cells[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
    for (int i = 0; i < 12; ++i) doc.Cell(0, i) = cells[i];
    Simulation().RunMode = false;
}

struct Session {
    int menusEnabled = 1, toolboxEnabled = 1;
    frmDevSimulation* w = nullptr;

    Session(int model, std::array<int16_t, 3> modules = {1, 1, 1}, SimvaneApi api = FakeApi()) {
        g_calls.clear();
        for (auto& o : g_outputs) o = 0;
        g_loopResult = 0;
        g_fileError = 0;
        SampleProgram(model, modules, "");
        DevSimHost host;
        host.EnableSimulationMenus = [this](bool on) { menusEnabled = on; };
        host.EnableToolbox = [this](bool on) { toolboxEnabled = on; };
        w = new frmDevSimulation(api, host);
        EXPECT_TRUE(w->Form_Load());
        for (int i = 0; i < 5; ++i) w->Timer1_Timer();  // warm-up hands over to the loop
        g_calls.clear();
    }
    ~Session() {
        if (w) w->close();
    }
    bool BaseShape(int i) const { return w->picZorbel->Shapes[i].visible; }
    bool ExtShape(int m, int i) const { return w->picExt[m]->Shapes[i].visible; }
    void Bar(int unit, int k, int count) { w->scrVolt[unit][k]->setValue(1023 - count); }
};

// The window of the application opens and closes without its blocking pauses
// while this lives; the later tests get the pauses back.
class NoDeviceSimulatorPause {
public:
    NoDeviceSimulatorPause() : saved_(std::exchange(DeviceSimulatorPause(), [](int) {})) {}
    ~NoDeviceSimulatorPause() { DeviceSimulatorPause() = std::move(saved_); }
    NoDeviceSimulatorPause(const NoDeviceSimulatorPause&) = delete;
    NoDeviceSimulatorPause& operator=(const NoDeviceSimulatorPause&) = delete;

private:
    std::function<void(int)> saved_;
};

}  // namespace

// ---- the plain rules -------------------------------------------------------------

TEST(DeviceSimulatorRules, KeyHitsStartCodesAndThresholds) {
    // Key rectangles include their edges; overlapping tests follow the table order.
    struct { int x, y, code; } hits[] = {{166, 100, 3}, {183, 117, 3}, {227, 218, 6}, {166, 201, 1},
                                         {168, 151, 5}, {189, 176, 7}, {225, 168, 0}, {206, 143, 2}};
    for (auto h : hits) {
        const int k = DeviceKeyAt(h.x, h.y);
        ASSERT_GE(k, 0) << h.x << "," << h.y;
        EXPECT_EQ(DeviceKeyShapes()[k].code, h.code) << h.x << "," << h.y;
    }
    EXPECT_EQ(DeviceKeyAt(184, 100), -1);
    EXPECT_EQ(DeviceKeyAt(0, 0), -1);

    struct { bool running; double held; int code; } starts[] = {
        {true, 0, 9}, {true, 7, 9}, {false, 1, 9}, {false, 2, 10}, {false, 4, 10}, {false, 5, 11}, {false, 9, 11}};
    for (auto s : starts) EXPECT_EQ(StartKeyReleaseCode(s.running, s.held), s.code) << s.held;

    struct { int count, change; } counts[] = {{0, -1}, {408, -1}, {409, 0}, {818, 0}, {819, 1}, {1023, 1}};
    for (auto c : counts) EXPECT_EQ(VoltageInputChange(c.count), c.change) << c.count;
    EXPECT_EQ(BarValueForSwitch(true, 1023), 0);
    EXPECT_EQ(BarValueForSwitch(true, 205), -1);
    EXPECT_EQ(BarValueForSwitch(false, 0), 1023);
    EXPECT_EQ(BarValueForSwitch(false, 614), -1);
    EXPECT_EQ(VoltLabelText(7), "0007");
    EXPECT_EQ(VoltLabelText(1023), "1023");
}

// The device image file is at most as large as the emulator's memory file
// (8180 bytes); a larger one, or a named pipe in its place, is refused with
// its path, and never waited on.
TEST(DeviceSimulatorRules, ImageFileIsARegularFileOfAtMostItsLargestSize) {
    const std::string path = JoinPath(DataFolder(), "largest.LAD");
    std::string error;
    ASSERT_TRUE(WriteDeviceImageFile(path, Program(), error)) << error;
    DeviceImage image;
    ASSERT_EQ(::truncate(path.c_str(), kLargestDeviceImage), 0);
    EXPECT_TRUE(ReadDeviceImageFile(path, image, error)) << error;
    ASSERT_EQ(::truncate(path.c_str(), kLargestDeviceImage + 1), 0);
    EXPECT_FALSE(ReadDeviceImageFile(path, image, error));
    EXPECT_EQ(error, "Unable to open file.\r\n" + path);

    const std::string pipe = JoinPath(DataFolder(), "pipe.LAD");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto result = taleron::testing::RunInChild([&] {
        std::string readError, writeError;
        DeviceImage back;
        const bool read = ReadDeviceImageFile(pipe, back, readError);
        const bool written = WriteDeviceImageFile(pipe, Program(), writeError);
        return std::string(read ? "read" : readError) + " / " + (written ? "written" : writeError);
    });
    ::unlink(pipe.c_str());
    ASSERT_TRUE(result) << "waited on the pipe";
    EXPECT_EQ(*result, "Unable to open file.\r\n" + pipe + " / Unable to open file.\r\n" + pipe);
}

TEST(DeviceSimulatorRules, ImageReadBackChecksItsSizeAndMarksChanges) {
    const std::string path = JoinPath(DataFolder(), "short.LAD");
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(100, '\0');
    }
    DeviceImage image;
    std::string error;
    EXPECT_FALSE(ReadDeviceImageFile(path, image, error));
    EXPECT_NE(error.find("too short"), std::string::npos);
    EXPECT_FALSE(ReadDeviceImageFile(path + ".none", image, error));

    SampleProgram(1, {1, 0, 0}, "");
    ASSERT_TRUE(WriteDeviceImageFile(path, Program(), error)) << error;
    DeviceImage written;
    ASSERT_TRUE(ReadDeviceImageFile(path, written, error)) << error;
    EXPECT_EQ(written.header[4], 1);

    // The same image: nothing changes, no modified mark.
    TakeDeviceImage(written, written, Program());
    EXPECT_FALSE(Program().ProgramModified);
    EXPECT_EQ(Program().Cell(0, 10), 'Q');

    // Modules chosen on the device and an edited record come back marked.
    DeviceImage edited = written;
    edited.header[4] = 6;
    TakeDeviceImage(edited, written, Program());
    EXPECT_EQ(Program().ExtModulePresent, (std::array<int16_t, 3>{0, 1, 1}));
    EXPECT_TRUE(Program().ProgramModified);
    std::remove(path.c_str());
}

TEST(DeviceSimulatorRules, LibraryMustLoadFromAnAbsolutePath) {
    std::string error;
    EXPECT_EQ(LoadSimvane("libsimvane.so", error), nullptr);
    EXPECT_NE(error.find("absolute"), std::string::npos);
    EXPECT_EQ(LoadSimvane("/nonexistent/libsimvane.so", error), nullptr);
    EXPECT_NE(error.find("cannot be loaded"), std::string::npos);
}

// ---- the controls against the stand-in -----------------------------------------

TEST(DeviceSimulatorControls, InputSwitchesSendTheWholeByteAndLightTheirLeds) {
    for (int model : {0, 2}) {
        Session s(model);
        s.w->chkInput[2][2]->setChecked(true);  // input 3 of module B
        s.w->chkInput[0][2]->setChecked(true);  // input 3 of the base
        s.w->chkInput[0][0]->setChecked(true);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"in2=4", "in0=4", "in0=5"}));
        EXPECT_TRUE(s.ExtShape(1, frmDevSimulation::kExtInputLed0 + 2));
        EXPECT_EQ(s.BaseShape(frmDevSimulation::kInputLed0 + 2), model == 2);
        s.w->chkInput[0][2]->setChecked(false);
        EXPECT_EQ(g_calls.back(), "in0=1");
        EXPECT_FALSE(s.BaseShape(frmDevSimulation::kInputLed0 + 2));
        // AC models: the bars stay hidden and never move.
        EXPECT_TRUE(s.w->scrVolt[0][0]->isHidden());
    }
}

TEST(DeviceSimulatorControls, VoltageBarsAndSwitchesOfInputs7And8Agree) {
    Session s(1);
    s.Bar(0, 0, 819);  // above 818: input 7 on through its switch
    EXPECT_EQ(s.w->lblVolt[0][0]->text(), "0819");
    EXPECT_TRUE(s.w->chkInput[0][6]->isChecked());
    EXPECT_EQ(s.w->bytInput[0], 0x40);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"volt0=819,0", "in0=64"}));
    s.Bar(0, 0, 409);  // inside the band: stays on
    EXPECT_TRUE(s.w->chkInput[0][6]->isChecked());
    s.Bar(0, 0, 408);  // below 409: off
    EXPECT_FALSE(s.w->chkInput[0][6]->isChecked());
    EXPECT_EQ(g_calls.back(), "in0=0");

    // Switching input 8 on moves a low bar to the top, off moves it to the bottom.
    s.w->chkInput[3][7]->setChecked(true);
    EXPECT_EQ(s.w->lblVolt[3][1]->text(), "1023");
    EXPECT_TRUE(s.ExtShape(2, frmDevSimulation::kExtInputLed0 + 7));
    EXPECT_EQ(g_calls.back(), "in3=128");
    s.w->chkInput[3][7]->setChecked(false);
    EXPECT_EQ(s.w->lblVolt[3][1]->text(), "0000");
    EXPECT_EQ(s.w->bytInput[3], 0);
    // The loop runs again after every handler.
    EXPECT_TRUE(s.w->tmrInfinit->isActive());
}

TEST(DeviceSimulatorControls, DeviceKeysByKeyboardAndMouse) {
    Session s(0);
    s.w->DeviceKey(Qt::Key_Return, true);
    s.w->DeviceKey(Qt::Key_Return, true);  // a repeat sends the press again
    s.w->DeviceKey(Qt::Key_Return, false);
    // No loop step has seen the press yet: the release waits for the next one.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down6", "down6"}));
    s.w->tmrInfinit_Timer();
    s.w->DeviceKey(Qt::Key_Insert, true);
    s.w->DeviceKey(Qt::Key_A, true);  // not a device key
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down6", "down6", "up6", "down4"}));
    s.w->tmrInfinit_Timer();

    // Through the picture's key events: Shift+Enter is OK, and the releases
    // that come between auto-repeated presses release nothing.
    g_calls.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier);
    QCoreApplication::sendEvent(s.w->picZorbel, &press);
    QCoreApplication::sendEvent(s.w->picZorbel, &repeatRelease);
    QCoreApplication::sendEvent(s.w->picZorbel, &press);
    s.w->tmrInfinit_Timer();
    QCoreApplication::sendEvent(s.w->picZorbel, &release);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down6", "down6", "up6"}));

    g_calls.clear();
    s.w->DeviceMouse({170, 105}, true);  // DEL
    EXPECT_FALSE(s.BaseShape(frmDevSimulation::kKey0 + 3));
    s.w->tmrInfinit_Timer();
    s.w->DeviceMouse({5, 5}, false);  // let go away from every key
    EXPECT_TRUE(s.BaseShape(frmDevSimulation::kKey0 + 3));
    s.w->DeviceMouse({5, 5}, true);   // a press on no key does nothing
    s.w->DeviceMouse({5, 5}, false);
    // The pressed key is released wherever the mouse lets go.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down3", "up3"}));
}

TEST(DeviceSimulatorControls, StartKeyOfTheLedModels) {
    Session s(2);
    using F = frmDevSimulation;
    EXPECT_TRUE(s.w->tmrBlink[2]->isActive());  // stopped: run LED blinks
    EXPECT_TRUE(s.BaseShape(F::kPowerLed));
    const QPoint key(110, 170);

    // Hold 3 s while stopped: run LED off at 2 s, release sends 10 and runs.
    s.w->DeviceMouse(key, true);
    for (int i = 0; i < 3; ++i) s.w->tmrTimeDifferance_Timer();
    EXPECT_FALSE(s.BaseShape(F::kRunLed));
    s.w->DeviceMouse(key, false);
    EXPECT_EQ(g_calls.back(), "up10");
    EXPECT_TRUE(s.w->blnDeviceRunning);
    EXPECT_TRUE(s.BaseShape(F::kRunLed));
    EXPECT_FALSE(s.w->tmrBlink[2]->isActive());

    // While running any hold sends 9 and stops.
    s.w->DeviceKey(Qt::Key_Enter, true);
    for (int i = 0; i < 6; ++i) s.w->tmrTimeDifferance_Timer();
    EXPECT_TRUE(s.BaseShape(F::kRunLed));
    s.w->DeviceKey(Qt::Key_Enter, false);
    EXPECT_EQ(g_calls.back(), "up9");
    EXPECT_FALSE(s.w->blnDeviceRunning);

    // Hold 6 s while stopped: the power LED blinks from 5 s; release sends 11,
    // power steady, the run state stays.
    s.w->DeviceMouse(key, true);
    for (int i = 0; i < 6; ++i) s.w->tmrTimeDifferance_Timer();
    EXPECT_TRUE(s.w->tmrBlink[1]->isActive());
    s.w->DeviceMouse(key, false);
    EXPECT_EQ(g_calls.back(), "up11");
    EXPECT_FALSE(s.w->tmrBlink[1]->isActive());
    EXPECT_TRUE(s.BaseShape(F::kPowerLed));
    EXPECT_FALSE(s.w->blnDeviceRunning);

    // A release away from the key sends nothing.
    const size_t before = g_calls.size();
    s.w->DeviceMouse(key, true);
    s.w->DeviceMouse({0, 0}, false);
    EXPECT_EQ(g_calls.size(), before);

    // The error flag: run LED off, error LED blinks; a clean step clears it.
    g_loopResult = 1;
    s.w->tmrInfinit_Timer();
    EXPECT_TRUE(s.w->tmrBlink[0]->isActive());
    EXPECT_FALSE(s.BaseShape(F::kRunLed));
    g_loopResult = 0;
    s.w->tmrInfinit_Timer();
    EXPECT_FALSE(s.w->tmrBlink[0]->isActive());
    EXPECT_FALSE(s.BaseShape(F::kErrorLed));
}

namespace {

// Enter held on the keyboard of an LED model as the system delivers it: the
// first key down, then repeats of a release and a press, some marked as
// repeats and some not (on X both come), and the key's real release. The hold
// timer is driven by hand, one call a second.
struct EnterHold {
    frmDevSimulation* w;
    void Send(QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(w->picZorbel, &e);
    }
    void Hold(int seconds) {
        Send(QEvent::KeyPress, false);
        for (int s = 0; s < seconds; ++s) {
            for (bool marked : {true, false, true}) {
                Send(QEvent::KeyRelease, marked);
                Send(QEvent::KeyPress, marked);
            }
            w->tmrTimeDifferance_Timer();
        }
        Send(QEvent::KeyRelease, true);   // one more repeat after the last second
        Send(QEvent::KeyPress, true);
        Send(QEvent::KeyRelease, false);
        QTest::qWait(150);                // the real release is known once no press follows
    }
};

}  // namespace

// A keyboard hold of Enter on an LED model acts exactly as a mouse hold of the
// start key: one key event at the release, chosen by the time held and the run
// state, and the run LED toggled once.
TEST(DeviceSimulatorControls, EnterHeldOnAnLedModelActsAsAMouseHold) {
    using F = frmDevSimulation;
    Session s(3);
    s.w->tmrTimeDifferance->setInterval(3600 * 1000);  // the hold's seconds come from the test
    EnterHold enter{s.w};

    enter.Hold(3);   // stopped, 3 s: the run LED goes off at 2 s; 10 at the release, and running
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up10"}));
    EXPECT_TRUE(s.w->blnDeviceRunning);
    EXPECT_TRUE(s.BaseShape(F::kRunLed));
    EXPECT_FALSE(s.w->tmrBlink[2]->isActive()) << "the run LED steady";

    g_calls.clear();
    enter.Hold(6);   // running: 9 whatever the time, and stopped
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up9"}));
    EXPECT_FALSE(s.w->blnDeviceRunning);
    EXPECT_TRUE(s.w->tmrBlink[2]->isActive()) << "the run LED blinks";

    // Stopped, 6 s: the power LED blinks from 5 s; 11 at the release, the
    // power LED steady and the device still stopped.
    g_calls.clear();
    enter.Send(QEvent::KeyPress, false);
    for (int i = 0; i < 6; ++i) {
        enter.Send(QEvent::KeyRelease, false);
        enter.Send(QEvent::KeyPress, false);
        s.w->tmrTimeDifferance_Timer();
    }
    EXPECT_TRUE(s.w->tmrBlink[1]->isActive());
    enter.Send(QEvent::KeyRelease, false);
    QTest::qWait(150);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up11"}));
    EXPECT_FALSE(s.w->tmrBlink[1]->isActive());
    EXPECT_TRUE(s.BaseShape(F::kPowerLed));
    EXPECT_FALSE(s.w->blnDeviceRunning);

    // A short tap: 9, running; a release with no key down counts nothing.
    g_calls.clear();
    enter.Hold(0);
    enter.Send(QEvent::KeyRelease, false);
    QTest::qWait(150);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up9"}));
    EXPECT_TRUE(s.w->blnDeviceRunning);

    // The keys go to another window during a hold: its release never comes
    // here; the hold ends uncounted, and the next press starts a new one.
    enter.Hold(0);   // stopped again
    ASSERT_FALSE(s.w->blnDeviceRunning);
    g_calls.clear();
    enter.Send(QEvent::KeyPress, false);
    for (int i = 0; i < 5; ++i) s.w->tmrTimeDifferance_Timer();
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(s.w->picZorbel, &out);
    EXPECT_TRUE(s.BaseShape(F::kStartKeyShape)) << "the key shows released";
    enter.Hold(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up9"}));
    EXPECT_TRUE(s.w->blnDeviceRunning);
}

namespace {

QRect BarPart(const QScrollBar* bar, QStyle::SubControl part) { return taleron::testing::ScrollBarPart(bar, part); }

int Count(const QLabel* label) { return label->text().toInt(); }

}  // namespace

// The voltage bars have a small thumb, as the I/O panel's sliders: at the
// design size it leaves 60 % of the track or more to drag it along, and a drag of a
// few pixels moves the count a little. The arrows step the count by 10 and a
// click beside the thumb by 100.
TEST(DeviceSimulatorControls, VoltageBarsHaveASmallThumbToDrag) {
    Session s(1);
    s.w->resize(1017, 737);
    s.w->show();
    QCoreApplication::processEvents();
    QScrollBar* bar = s.w->scrVolt[0][1];
    QLabel* label = s.w->lblVolt[0][1];
    const QRect groove = BarPart(bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = BarPart(bar, QStyle::SC_ScrollBarSlider);
    EXPECT_GE((groove.height() - thumb.height()) * 5, groove.height() * 3)
        << "thumb " << thumb.height() << " of " << groove.height();

    // From the bottom (count 0) a drag 4 pixels up.
    ASSERT_EQ(Count(label), 0);
    const QPoint from = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QTest::mouseMove(bar, from - QPoint(0, 2));
    QTest::mouseMove(bar, from - QPoint(0, 4));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from - QPoint(0, 4));
    const int dragged = Count(label);
    EXPECT_GT(dragged, 0);
    EXPECT_LE(dragged, 4 * 80) << "counts per pixel of a drag";

    QTest::mouseClick(bar, Qt::LeftButton, {}, BarPart(bar, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(Count(label), dragged + 10) << "the up arrow";
    QTest::mouseClick(bar, Qt::LeftButton, {}, BarPart(bar, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(Count(label), dragged) << "the down arrow";
    QTest::mouseClick(bar, Qt::LeftButton, {}, BarPart(bar, QStyle::SC_ScrollBarSubPage).center());
    EXPECT_EQ(Count(label), dragged + 100) << "above the thumb";
    EXPECT_EQ(g_calls.back(), "volt0=0," + std::to_string(dragged + 100));
}

TEST(DeviceSimulatorControls, OutputLampsFollowChangedBitsOnly) {
    for (int model : {1, 3}) {
        Session s(model);
        g_outputs[0] = 5;
        g_outputs[2] = 8;
        s.w->tmrInfinit_Timer();
        EXPECT_TRUE(s.w->lampOn[0][0]);
        EXPECT_FALSE(s.w->lampOn[0][1]);
        EXPECT_TRUE(s.w->lampOn[0][2]);
        EXPECT_TRUE(s.w->lampOn[2][3]);
        EXPECT_TRUE(s.ExtShape(1, frmDevSimulation::kExtOutputLed0 + 3));
        EXPECT_EQ(s.BaseShape(frmDevSimulation::kOutputLed0 + 0), model == 3);
        // An unchanged byte touches no lamp.
        const qint64 key = s.w->picOutput[0][0]->pixmap().cacheKey();
        s.w->tmrInfinit_Timer();
        EXPECT_EQ(s.w->picOutput[0][0]->pixmap().cacheKey(), key);
        // Outputs are not refreshed while the error flag stands on an LED model.
        g_outputs[0] = 0;
        g_loopResult = 1;
        s.w->tmrInfinit_Timer();
        EXPECT_EQ(s.w->lampOn[0][0], true);
    }
}

TEST(DeviceSimulatorControls, AbsentModulesAndTheBus) {
    Session s(1, {0, 1, 0});
    EXPECT_TRUE(s.w->picExt[0]->isHidden());
    EXPECT_FALSE(s.w->picExt[1]->isHidden());
    EXPECT_TRUE(s.w->picExt[2]->isHidden());
    EXPECT_TRUE(s.w->chkInput[1][0]->isHidden());
    EXPECT_TRUE(s.w->scrVolt[3][0]->isHidden());
    EXPECT_FALSE(s.w->scrVolt[2][0]->isHidden());
    for (const auto& wire : s.w->Wires) {
        if (wire.busSegment >= 0 && wire.busSegment <= 3) EXPECT_TRUE(wire.visible);  // through A's place to B
        if (wire.busSegment == 4 || wire.busSegment == 5) EXPECT_FALSE(wire.visible);
        if (wire.module == 0 || wire.module == 2) EXPECT_FALSE(wire.visible);
    }
    Session none(0, {0, 0, 0});
    for (const auto& wire : none.w->Wires)
        if (wire.busSegment >= 0) EXPECT_FALSE(wire.visible);
}

TEST(DeviceSimulatorControls, AFileErrorOfTheDeviceIsToldOnce) {
    taleron::testing::FakeMessages messages;
    Session s(0);
    for (int i = 0; i < 3; ++i) s.w->tmrInfinit_Timer();
    EXPECT_TRUE(messages.shown.empty());
    g_fileError = 1;   // a write of the image file or RET.LAD failed
    for (int i = 0; i < 5; ++i) s.w->tmrInfinit_Timer();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind(ResText(4320), 0), 0u);
    EXPECT_NE(messages.shown[0].text.find(DataFolder()), std::string::npos) << "names the folder";
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(s.w->tmrInfinit->isActive()) << "the device keeps running";
}

// ---- the pictures ------------------------------------------------------------------

namespace {

std::vector<QString> CaptionTexts(const UnitPicture* pic) {
    std::vector<QString> out;
    for (const auto& c : pic->Captions()) out.push_back(c.text);
    return out;
}
bool Has(const std::vector<QString>& texts, const QString& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}
bool Dark(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) < 3 * 110; }

}  // namespace

TEST(DeviceSimulatorPicture, TerminalAndModelCaptions) {
    for (int model : {0, 1, 2, 3}) {
        SCOPED_TRACE(model);
        Session s(model);
        const auto base = CaptionTexts(s.w->picZorbel);
        const QString supply = model == 1 || model == 3 ? "12-24 V DC" : "110-240 V AC";
        EXPECT_TRUE(Has(base, supply));
        for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Has(base, "Q" + QString::number(n)));
        // The extension modules' outputs are U, V and W (X and Z name other elements).
        for (int m = 0; m < 3; ++m) {
            const auto ext = CaptionTexts(s.w->picExt[m]);
            EXPECT_TRUE(Has(ext, supply + "  EXT"));
            for (int n = 1; n <= 4; ++n) {
                EXPECT_TRUE(Has(ext, QChar('U' + m) + QString::number(n))) << m << " " << n;
                EXPECT_TRUE(Has(ext, QChar('J' + m) + QString::number(n))) << m << " " << n;
            }
            for (const QString& t : ext) EXPECT_FALSE(t.startsWith('X') || t.startsWith('Y') || t.startsWith('Z')) << t.toStdString();
        }
    }
}

TEST(DeviceSimulatorPicture, LedModelsShowTheirLedWindowsAndLabels) {
    Session s(2);
    using F = frmDevSimulation;
    const auto& shapes = s.w->picZorbel->Shapes;
    const auto base = CaptionTexts(s.w->picZorbel);
    for (int n = 1; n <= 8; ++n) EXPECT_TRUE(Has(base, "I" + QString::number(n)));
    // No caption lies under an LED or a key, RUN/STOP least of all.
    bool runStop = false;
    for (const auto& c : s.w->picZorbel->Captions()) {
        runStop |= c.text == "RUN/STOP";
        for (int i = F::kStartKeyShape; i < static_cast<int>(shapes.size()); ++i)
            EXPECT_FALSE(c.rect.intersects(QRectF(shapes[static_cast<std::size_t>(i)].rect)))
                << c.text.toStdString() << " under shape " << i;
    }
    EXPECT_TRUE(runStop);
    // An LED that is off shows its dark window; lit, its colour.
    auto centre = [&](int shape) {
        const QImage img = s.w->picZorbel->grab().toImage();
        return img.pixel(shapes[static_cast<std::size_t>(shape)].rect.center());
    };
    EXPECT_TRUE(Dark(centre(F::kInputLed0)));
    EXPECT_TRUE(Dark(centre(F::kOutputLed0 + 3)));
    s.w->chkInput[0][0]->setChecked(true);
    EXPECT_EQ(QColor(centre(F::kInputLed0)), QColor(0, 255, 0));
    // The extension modules' LEDs have their windows on every model.
    Session d(0);
    const QImage ext = d.w->picExt[1]->grab().toImage();
    EXPECT_TRUE(Dark(ext.pixel(d.w->picExt[1]->Shapes[F::kExtInputLed0 + 4].rect.center())));
    EXPECT_TRUE(Dark(ext.pixel(d.w->picExt[1]->Shapes[F::kExtOutputLed0 + 2].rect.center())));
}

TEST(DeviceSimulatorPicture, ZKeysCarryArrows) {
    Session s(0);
    const QImage img = s.w->picZorbel->grab().toImage();
    // Each Z key holds a dark arrow whose tip points the key's way.
    struct { const char* name; int dx, dy; } keys[] = {{"Z1Key", -1, 0}, {"Z2Key", 0, 1}, {"Z3Key", 1, 0}, {"Z4Key", 0, -1}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        const DeviceKeyShape* key = nullptr;
        for (const auto& shape : DeviceKeyShapes())
            if (std::string(shape.name) == k.name) key = &shape;
        ASSERT_NE(key, nullptr);
        std::vector<int> along;
        for (int y = key->top; y <= key->top + key->height; ++y)
            for (int x = key->left; x <= key->left + key->width; ++x)
                if (Dark(img.pixel(x, y))) along.push_back(k.dx * x + k.dy * y);
        ASSERT_GE(along.size(), 8u);
        const auto [lo, hi] = std::minmax_element(along.begin(), along.end());
        const long tip = std::count_if(along.begin(), along.end(), [&](int v) { return v >= *hi - 1; });
        const long back = std::count_if(along.begin(), along.end(), [&](int v) { return v <= *lo + 1; });
        EXPECT_LT(tip, back);
    }
}

namespace {

// The parts of a widget repainted, one rectangle per paint event.
struct PaintLog : QObject {
    std::vector<QRect> painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};

}  // namespace

// The picture of the device is repainted only where something changed: a
// loop step that changes nothing repaints nothing, and an LED that goes on
// repaints the LED.
TEST(DeviceSimulatorPicture, OnlyWhatChangesIsRepainted) {
    Session s(2);
    s.w->resize(1600, 1000);
    s.w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.w));
    PaintLog log;
    s.w->picZorbel->installEventFilter(&log);
    for (int i = 0; i < 10; ++i) {
        s.w->tmrInfinit_Timer();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(log.painted.empty()) << log.painted.size() << " repaints";

    s.w->chkInput[0][0]->setChecked(true);   // input LED 1 on
    QCoreApplication::processEvents();
    ASSERT_FALSE(log.painted.empty());
    const QRect led = s.w->picZorbel->Shapes[frmDevSimulation::kInputLed0].rect;
    const double scale = double(s.w->picZorbel->width()) / 243;
    for (const QRect& r : log.painted) {
        EXPECT_LE(r.width(), (led.width() + 6) * scale);
        EXPECT_LE(r.height(), (led.height() + 6) * scale);
    }
}

TEST(DeviceSimulatorPicture, TheCanvasScalesWithTheWindow) {
    Session s(1);
    s.w->resize(2 * 1017, 2 * 737);
    s.w->show();
    QCoreApplication::processEvents();
    EXPECT_NEAR(s.w->picZorbel->width(), 2 * 243, 2);
    EXPECT_NEAR(s.w->picZorbel->height(), 2 * 308, 2);
    EXPECT_NEAR(s.w->chkInput[0][3]->height(), 2 * 43, 2);
    EXPECT_NEAR(s.w->picExt[2]->x(), 2 * 11490 / 15, 2);
    // The keys sit where they are drawn: a click on DEL at twice its place.
    QTest::mousePress(s.w->picZorbel, Qt::LeftButton, {}, QPoint(2 * 175, 2 * 108));
    QTest::mouseRelease(s.w->picZorbel, Qt::LeftButton, {}, QPoint(2 * 175, 2 * 108));
    s.w->tmrInfinit_Timer();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down3", "up3"}));
    // A window smaller than the canvas keeps the design size and scrolls.
    s.w->resize(600, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.w->picZorbel->width(), 243);
}

// ---- a whole session against the built library --------------------------------------

TEST(DeviceSimulatorLibrary, OpensStepsAndWritesTheImageBack) {
    taleron::testing::FakeMessages messages;
    std::string error;
    const SimvaneApi* api = LoadSimvane(SIMVANE_LIBRARY_PATH, error);
    ASSERT_NE(api, nullptr) << error;
    EXPECT_EQ(LoadSimvane(SIMVANE_LIBRARY_PATH, error), api);  // loaded once

    const std::string programPath = JoinPath(DataFolder(), "sample.q53");
    SampleProgram(1, {1, 1, 0}, programPath);
    const std::string imagePath = GetLadFilePath(programPath);
    int menus = 1;
    DevSimHost host;
    host.EnableSimulationMenus = [&](bool on) { menus = on; };
    auto* w = new frmDevSimulation(*api, host);
    w->resize(1100, 800);
    ASSERT_TRUE(w->Form_Load());
    EXPECT_EQ(menus, 0);
    std::ifstream image(imagePath, std::ios::binary | std::ios::ate);
    EXPECT_GE(static_cast<long>(image.tellg()), 16 + kProgramRecordSize);
    image.close();

    for (int i = 0; i < 5; ++i) w->Timer1_Timer();
    EXPECT_TRUE(w->tmrInfinit->isActive());
    for (int i = 0; i < 40; ++i) w->tmrInfinit_Timer();
    // The library drew the display into the base picture.
    int drawn = 0;
    for (int y = 0; y < w->Display.height(); ++y)
        for (int x = 0; x < w->Display.width(); ++x) drawn += qAlpha(w->Display.pixel(x, y)) == 255;
    EXPECT_GT(drawn, 1000);

    // Inputs, a voltage and keys reach the library without disturbing the loop.
    w->chkInput[0][0]->setChecked(true);
    w->scrVolt[1][1]->setValue(0);
    w->DeviceKey(Qt::Key_Escape, true);
    w->DeviceKey(Qt::Key_Escape, false);
    for (int i = 0; i < 20; ++i) w->tmrInfinit_Timer();
    EXPECT_TRUE(w->chkInput[1][7]->isChecked());
    auto getScreen = reinterpret_cast<void (*)(uint16_t*, uint8_t*)>(
        dlsym(dlopen(SIMVANE_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), "SimvaneGetScreen"));
    ASSERT_NE(getScreen, nullptr);
    uint16_t cells[48] = {};
    getScreen(cells, nullptr);

    w->show();
    QImage shot = w->grab().toImage();
    shot.save(QString::fromStdString(JoinPath(DataFolder(), "devsim.png")));
    if (const char* dir = std::getenv("DEVSIM_SHOT_DIR"))
        shot.save(QString(dir) + "/devsim.png");

    // Closing reads the image back (nothing changed on the device) and
    // deletes the image file of a saved program.
    Program().Cell(0, 10) = 'M';  // the image still says Q
    w->close();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(Program().Cell(0, 10), 'Q');
    EXPECT_EQ(Program().ExtModulePresent, (std::array<int16_t, 3>{1, 1, 0}));
    EXPECT_FALSE(Program().ProgramModified);
    EXPECT_FALSE(std::ifstream(imagePath).good());
    EXPECT_TRUE(messages.shown.empty());
}

TEST(DeviceSimulatorLibrary, ClosingDuringARunKeepsTheDocumentAndAMissingImageIsReported) {
    taleron::testing::FakeMessages messages;
    std::string error;
    const SimvaneApi* api = LoadSimvane(SIMVANE_LIBRARY_PATH, error);
    ASSERT_NE(api, nullptr) << error;

    // Untitled: LAD.LAD in the data folder stays after closing.
    SampleProgram(0, {0, 0, 0}, "");
    auto* w = new frmDevSimulation(*api, DevSimHost{});
    ASSERT_TRUE(w->Form_Load());
    Simulation().RunMode = true;
    Program().Cell(0, 10) = 'M';
    w->close();
    Simulation().RunMode = false;
    EXPECT_EQ(Program().Cell(0, 10), 'M');
    EXPECT_TRUE(std::ifstream(GetLadFilePath("")).good());

    // A damaged image at close leaves the program alone and says why.
    w = new frmDevSimulation(*api, DevSimHost{});
    ASSERT_TRUE(w->Form_Load());
    { std::ofstream(GetLadFilePath(""), std::ios::binary | std::ios::trunc) << "x"; }
    w->close();
    EXPECT_EQ(Program().Cell(0, 10), 'M');
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("too short"), std::string::npos);
}

namespace {

// The built library's view of its screen (4 rows of 12 cells).
std::vector<uint16_t> LibraryScreen() {
    auto getScreen = reinterpret_cast<void (*)(uint16_t*, uint8_t*)>(
        dlsym(dlopen(SIMVANE_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), "SimvaneGetScreen"));
    std::vector<uint16_t> cells(48);
    if (getScreen) getScreen(cells.data(), nullptr);
    return cells;
}

// A window on the built library with the sample program, warmed up and
// stepped until the device's first screen stands.
frmDevSimulation* RunningOnLibrary(int model, std::array<int16_t, 3> modules = {0, 0, 0}) {
    std::string error;
    const SimvaneApi* api = LoadSimvane(SIMVANE_LIBRARY_PATH, error);
    if (!api) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    SampleProgram(model, modules, "");
    auto* w = new frmDevSimulation(*api, DevSimHost{});
    EXPECT_TRUE(w->Form_Load());
    for (int i = 0; i < 5; ++i) w->Timer1_Timer();
    for (int i = 0; i < 30; ++i) w->tmrInfinit_Timer();
    return w;
}

}  // namespace

TEST(DeviceSimulatorLibrary, TheDisplayWindowHasTheLibrarysColours) {
    frmDevSimulation* w = RunningOnLibrary(1);
    ASSERT_NE(w, nullptr);
    // The colour the library gives a pixel that is off: the most frequent
    // opaque colour it drew.
    std::map<QRgb, int> drawn;
    for (int y = 0; y < w->Display.height(); ++y)
        for (int x = 0; x < w->Display.width(); ++x)
            if (qAlpha(w->Display.pixel(x, y)) == 255) ++drawn[w->Display.pixel(x, y) | 0xFF000000u];
    ASSERT_FALSE(drawn.empty());
    const QRgb off = std::max_element(drawn.begin(), drawn.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    EXPECT_EQ(QColor(off), QColor(0, 255, 128));
    // The window's display, around and between the library's pixels, has the
    // same colour: no grid and no ghost digits show.
    const QImage shot = w->picZorbel->grab().toImage();
    int differing = 0, display = 0;
    for (int y = 110; y < 188; ++y)
        for (int x = 6; x < 160; ++x) {
            const QRgb lib = w->Display.pixel(x, y);
            if (qAlpha(lib) == 255 && (lib | 0xFF000000u) != off) continue;  // a lit pixel of the text
            ++display;
            differing += (shot.pixel(x, y) | 0xFF000000u) != off;
        }
    EXPECT_GT(display, 5000);
    EXPECT_EQ(differing, 0);
    w->close();
}

TEST(DeviceSimulatorLibrary, ShortKeyTapsReachTheDevice) {
    frmDevSimulation* w = RunningOnLibrary(0);
    ASSERT_NE(w, nullptr);
    // Taps shorter than one loop step reach the device: OK by the keyboard
    // opens the PROGRAM menu, ESC by the mouse leads back to the main menu.
    auto step = [&] {
        for (int i = 0; i < 15; ++i) w->tmrInfinit_Timer();
        return LibraryScreen();
    };
    const auto menu = step();
    w->DeviceKey(Qt::Key_Return, true);
    w->DeviceKey(Qt::Key_Return, false);
    const auto program = step();
    EXPECT_NE(program, menu);
    ASSERT_STREQ(DeviceKeyShapes()[3].name, "EscKey");
    const QPoint esc(DeviceKeyShapes()[3].left + 8, DeviceKeyShapes()[3].top + 8);
    w->DeviceMouse(esc, true);
    w->DeviceMouse(esc, false);
    const auto back = step();
    EXPECT_EQ(back, menu);
    EXPECT_EQ(step(), back);  // nothing held: a second look sees no more keys
    w->close();
}

namespace {

// Item `number` of the README's section `heading`, its lines joined by single
// spaces and without the bold marks; empty when the README or the item is
// not there.
std::string ReadmeItem(const std::string& heading, int number) {
    const char* source = std::getenv("TALERON_SOURCE_DIR");
    if (!source) return "";
    std::ifstream in(std::string(source) + "/README.md");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::size_t section = text.find("\n## " + heading + "\n");
    if (section == std::string::npos) return "";
    const std::size_t end = text.find("\n## ", section + 1);
    const std::size_t start = text.find("\n" + std::to_string(number) + ". ", section);
    if (start == std::string::npos || start > end) return "";
    const std::size_t next = std::min(end, text.find("\n" + std::to_string(number + 1) + ". ", start));
    std::string item;
    for (std::size_t i = start + 1; i < next && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '*') continue;
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!item.empty() && item.back() != ' ') item += ' ';
        } else {
            item += c;
        }
    }
    while (!item.empty() && item.back() == ' ') item.pop_back();
    return item;
}

}  // namespace

// What the README tells of inputs 7 and 8 of a DC display model in the Device
// Simulator, read against what the window and the device do in RUN (its run
// screen shows the inputs that are on highlighted).
TEST(DeviceSimulatorLibrary, InputsSevenAndEightAsTheReadmeTellsThem) {
    const std::string item = ReadmeItem("Where Simulate with PC and the device differ", 5);
    if (item.empty() && !std::getenv("TALERON_SOURCE_DIR")) GTEST_SKIP() << "TALERON_SOURCE_DIR not set";
    ASSERT_FALSE(item.empty()) << "the README has no item 5 in that section";
    auto says = [&](const char* words) { EXPECT_NE(item.find(words), std::string::npos) << "not said: " << words; };

    frmDevSimulation* w = RunningOnLibrary(1);
    ASSERT_NE(w, nullptr);
    auto step = [&] {
        for (int i = 0; i < 15; ++i) w->tmrInfinit_Timer();
        return LibraryScreen();
    };
    for (int key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) {  // RUN, CONTINUE
        w->DeviceKey(key, true);
        w->DeviceKey(key, false);
        step();
    }
    // Input n (1..8) as the run screen shows it: its number highlighted when on.
    auto shownOn = [&](int n) {
        const uint16_t cell = step()[n];
        EXPECT_TRUE(cell == 0xA9 + n || cell == 0xD1 + n) << "no run screen: " << cell;
        return cell == 0xA9 + n;
    };
    auto bar8 = [&](int count) { w->scrVolt[0][1]->setValue(1023 - count); };

    says("The device switches such an input on when its voltage rises above 235 counts and off when it falls "
         "below 150.");
    for (const auto& [count, on] : {std::pair{235, false}, {236, true}, {150, true}, {149, false}}) {
        bar8(count);
        EXPECT_EQ(shownOn(8), on) << count;
    }

    says("The Device Simulator's input switches, too, move only when the voltage bar reaches 819 counts or falls "
         "to 408, while the device it runs takes the bar's count as the relay does: with input 8's bar at 300 "
         "counts the device's run screen shows input 8 on and its switch shows it off.");
    bar8(300);
    EXPECT_TRUE(shownOn(8));
    EXPECT_FALSE(w->chkInput[0][7]->isChecked());

    says("A click on another input switch of that unit sends the device the inputs as the switches show them, and "
         "input 8 goes off;");
    QTest::mouseClick(w->chkInput[0][0], Qt::LeftButton);
    EXPECT_TRUE(shownOn(1));
    EXPECT_FALSE(shownOn(8));

    says("the next move of either voltage bar of the unit takes both counts again, and input 8, still at 300 "
         "counts, comes back on.");
    w->scrVolt[0][0]->setValue(1023 - 100);
    EXPECT_TRUE(shownOn(8));
    EXPECT_FALSE(shownOn(7));
    EXPECT_FALSE(w->chkInput[0][7]->isChecked());
    w->close();
}

// The application built as start-up builds it, a saved program open, the
// Device Simulator opened from its menu command: the program is deleted on the
// emulated device through its own keys, then the user exits.
TEST(DeviceSimulatorExit, TheDevicesEditsAreKeptAndNoErrorShows) {
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    const std::string path = JoinPath(DataFolder(), "exit.q53");
    SampleProgram(1, {0, 0, 0}, path);
    ASSERT_TRUE(SaveProgramFile(Program(), path));
    taleron::testing::StartedApplication app(path);
    frmMain* main = app.main;
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(Program().ProgramPath, path);
    ASSERT_EQ(Program().Cell(0, 10), 'Q');

    main->mnuOptionDevSim_Click();
    auto* w = main->findChild<frmDevSimulation*>();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 5; ++i) w->Timer1_Timer();
    auto tap = [&](int key) {
        w->DeviceKey(key, true);
        w->DeviceKey(key, false);
        for (int i = 0; i < 15; ++i) w->tmrInfinit_Timer();
    };
    for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) tap(key);  // PROGRAM, DELETE, DELETE!
    DeviceImage image;
    std::string error;
    ASSERT_TRUE(ReadDeviceImageFile(GetLadFilePath(path), image, error)) << error;
    ASSERT_EQ(image.record[10], kEmptyCell) << "the device did not delete its program";

    // Exit: the Device Simulator closes first and brings the device's program
    // back, so the save question comes; Yes saves what the device holds.
    messages.answers = {MsgResult::Yes};
    EXPECT_TRUE(main->close());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ResText(4211));
    ProgramModel saved;
    ASSERT_TRUE(LoadProgramFile(saved, path));
    EXPECT_EQ(saved.Cell(0, 10), kEmptyCell);
    EXPECT_FALSE(std::ifstream(GetLadFilePath(path)).good());
}

TEST(DeviceSimulatorLibrary, LedModelDrawsNoDisplay) {
    frmDevSimulation* w = RunningOnLibrary(3, {1, 0, 0});
    ASSERT_NE(w, nullptr);
    w->resize(1100, 800);
    EXPECT_TRUE(w->picZorbel->Shapes[frmDevSimulation::kPowerLed].visible);
    EXPECT_TRUE(w->picZorbel->Shapes[frmDevSimulation::kStartKeyShape].visible);
    EXPECT_FALSE(w->picZorbel->Shapes[frmDevSimulation::kKey0].visible);
    EXPECT_FALSE(w->scrVolt[0][0]->isHidden());
    EXPECT_TRUE(w->scrVolt[2][0]->isHidden());
    int drawn = 0;
    for (int y = 0; y < w->Display.height(); ++y)
        for (int x = 0; x < w->Display.width(); ++x) drawn += qAlpha(w->Display.pixel(x, y)) != 0;
    EXPECT_EQ(drawn, 0);
    w->show();
    if (const char* dir = std::getenv("DEVSIM_SHOT_DIR"))
        w->grab().save(QString(dir) + "/devsim_led.png");
    w->close();
}

// What the screen shows of the window after the repaints of what changed is
// what a whole paint of the window gives: the display the library draws, the
// keys pressed and let go, the LEDs.
TEST(DeviceSimulatorLibrary, TheScreenShowsWhatAWholePaintShows) {
    // Scales that are no whole number.
    const struct { int model; QSize size; } cases[] = {{1, {1300, 900}}, {1, {1655, 1219}}, {3, {1300, 900}}};
    for (const auto& [model, size] : cases) {
        SCOPED_TRACE(model);
        SCOPED_TRACE(size.width());
        frmDevSimulation* w = RunningOnLibrary(model, {1, 0, 0});
        ASSERT_NE(w, nullptr);
        w->resize(size);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        auto steps = [&](int n) {
            for (int i = 0; i < n; ++i) {
                w->tmrInfinit_Timer();
                QCoreApplication::processEvents();
            }
        };
        const QPoint key = model < 2 ? QPoint(DeviceKeyShapes()[6].left + 8, DeviceKeyShapes()[6].top + 8)  // Z1
                                     : QPoint(kStartKey.left + 8, kStartKey.top + 8);
        w->DeviceMouse(key, true);
        steps(3);
        w->DeviceMouse(key, false);
        w->chkInput[0][1]->setChecked(true);
        w->chkInput[1][2]->setChecked(true);
        steps(20);
        w->DeviceKey(Qt::Key_Return, true);
        w->DeviceKey(Qt::Key_Return, false);
        steps(20);
        // On X the part of the window beyond the screen's edge is not there
        // to compare.
        QRect shown = w->rect();
        if (QGuiApplication::platformName() == "xcb")
            shown &= w->screen()->geometry().translated(-w->mapToGlobal(QPoint(0, 0)));
        const QImage screen =
            w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(shown);
        const QImage whole = w->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(shown);
        ASSERT_EQ(screen.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) differing += screen.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0);
        if (const char* dir = std::getenv("DEVSIM_SHOT_DIR")) {
            screen.save(QString("%1/screen%2_%3.png").arg(dir).arg(model).arg(size.width()));
            whole.save(QString("%1/whole%2_%3.png").arg(dir).arg(model).arg(size.width()));
        }
        w->close();
        QCoreApplication::processEvents();
    }
}

// Options > Device Simulator in the application: a program that is not empty
// passes compile-and-verify first, also when the rung finder counts no rung
// because every rung runs on down into nothing.
TEST(DeviceSimulatorGate, AnyProgramThatIsNotEmptyIsCheckedFirst) {
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    taleron::testing::StartedApplication app;
    frmMain* main = app.main;
    ASSERT_NE(main, nullptr);
    // I1 to Q1 on line 1 with a down link from its first connection, and
    // line 2 (with the link's lower end) deleted.
    const int16_t unterminated[12] = {'I', 210, 128 + 1 + 4 + 8, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
    for (int i = 0; i < 12; ++i) Program().Cell(0, i) = unterminated[i];
    app.w.editor->RefreshLadderView(-1);
    main->Item("mnuOptionDevSim")->trigger();
    EXPECT_EQ(main->findChild<frmDevSimulation*>(), nullptr);
    // The compiler's own message on the missing rung, then the gate's.
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(messages.shown.back().text.find(ResText(4257)), std::string::npos);

    // An empty program opens the window without compiling.
    messages.shown.clear();
    Program().Ladder.LadderCells.fill(kEmptyCell);
    app.w.editor->RefreshLadderView(-1);
    main->Item("mnuOptionDevSim")->trigger();
    auto* w = main->findChild<frmDevSimulation*>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(messages.shown.empty());
    w->close();
    QCoreApplication::processEvents();
}

// Opened from the main window's menu, the Device Simulator is the active
// window and its device picture has the keyboard focus: the first key the
// user presses reaches the emulated device. Under a window manager (ctest runs
// this once more on X with one) the window gets the keyboard only when it
// asks for it.
TEST(DeviceSimulatorFocus, ThePictureHasTheKeysWhenTheWindowOpens) {
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    SampleProgram(0, {0, 0, 0}, "");
    taleron::testing::StartedApplication app;
    frmMain* main = app.main;
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    app.w.editor->setFocus();

    main->Item("mnuOptionDevSim")->trigger();
    auto* w = main->findChild<frmDevSimulation*>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), w->picZorbel);

    // OK on the keyboard, wherever the focus is, opens the device's menu.
    for (int i = 0; i < 5; ++i) w->Timer1_Timer();
    auto step = [&] {
        for (int i = 0; i < 30; ++i) w->tmrInfinit_Timer();
        return LibraryScreen();
    };
    const auto before = step();
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    EXPECT_NE(step(), before);
    w->close();
    QCoreApplication::processEvents();
}

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The Device Simulator of the started application, opened from its menu and
// run until the device's first screen stands.
frmDevSimulation* OpenDeviceSimulator(frmMain& main) {
    main.Item("mnuOptionDevSim")->trigger();
    auto* w = main.findChild<frmDevSimulation*>();
    if (!w) return nullptr;
    for (int i = 0; i < 5; ++i) w->Timer1_Timer();
    for (int i = 0; i < 30; ++i) w->tmrInfinit_Timer();
    return w;
}

// The files of a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A program saved as plant.LAD beside plant.q53, or as RET.LAD (where the
// emulator keeps its retained counters, beside the image), is another program,
// not a file of the device: the Device Simulator of plant.q53 neither writes
// over it nor reads it back, also when the program is deleted on the device
// through its own keys, and closing says nothing.
TEST(DeviceSimulatorImage, ProgramsNamedLikeTheDevicesFilesAreNotWrittenOver) {
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    for (const char* name : {"plant.LAD", "RET.LAD"}) {
        SCOPED_TRACE(name);
        const std::string folder = JoinPath(DataFolder(), "beside");
        std::filesystem::create_directories(folder);
        const std::string plant = JoinPath(folder, "plant.q53"), other = JoinPath(folder, name);
        SampleProgram(0, {0, 0, 0}, "");
        Program().Cell(0, 0) = 'M';  // another program: M1 -> Q1
        ASSERT_TRUE(SaveProgramFile(Program(), other));
        SampleProgram(0, {0, 0, 0}, "");
        ASSERT_TRUE(SaveProgramFile(Program(), plant));
        const std::string otherBytes = FileBytes(other);
        taleron::testing::StartedApplication app(plant);
        ASSERT_NE(app.main, nullptr);
        ASSERT_EQ(Program().ProgramPath, plant);

        frmDevSimulation* w = OpenDeviceSimulator(*app.main);
        ASSERT_NE(w, nullptr);
        auto tap = [&](int key) {
            w->DeviceKey(key, true);
            w->DeviceKey(key, false);
            for (int i = 0; i < 15; ++i) w->tmrInfinit_Timer();
        };
        for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) tap(key);  // PROGRAM, DELETE, DELETE!
        EXPECT_TRUE(FileBytes(other) == otherBytes) << "the program was written over";
        w->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        EXPECT_EQ(Program().Cell(0, 0), kEmptyCell) << "the device's edit did not come back";
        EXPECT_TRUE(Program().ProgramModified);
        EXPECT_TRUE(FileBytes(other) == otherBytes);
        EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{name, "plant.q53", "plant.q53.temp"}));
        DropHeldLock();
        std::filesystem::remove_all(folder);
    }
}

// An image the read-back refuses (here cut to 100 bytes) leaves the program as
// it was, says why, and is deleted all the same.
TEST(DeviceSimulatorImage, ARefusedImageIsDeletedAtClose) {
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    const std::string folder = JoinPath(DataFolder(), "refused");
    std::filesystem::create_directories(folder);
    const std::string plant = JoinPath(folder, "plant.q53");
    SampleProgram(0, {0, 0, 0}, "");
    ASSERT_TRUE(SaveProgramFile(Program(), plant));
    taleron::testing::StartedApplication app(plant);
    ASSERT_NE(app.main, nullptr);
    frmDevSimulation* w = OpenDeviceSimulator(*app.main);
    ASSERT_NE(w, nullptr);
    const std::string image = w->ImagePath;
    ASSERT_EQ(::truncate(image.c_str(), 100), 0);
    w->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("too short"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(Program().Cell(0, 10), 'Q');
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"plant.q53", "plant.q53.temp"}));
    std::filesystem::remove_all(folder);
}

// With a data folder the user cannot write, the Device Simulator of an
// untitled program opens without a word, runs the program and gives the
// device's own edits back at close, as it does on a writable one.
TEST(DeviceSimulatorImage, AReadOnlyDataFolderLeavesTheSimulatorWorking) {
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    const taleron::testing::ReadOnlyDataFolder readOnly;
    taleron::testing::StartedApplication app;
    ASSERT_NE(app.main, nullptr);
    SampleProgram(0, {0, 0, 0}, "");
    frmDevSimulation* w = OpenDeviceSimulator(*app.main);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Return, Qt::Key_Return}) {  // PROGRAM, DELETE, DELETE!
        w->DeviceKey(key, true);
        w->DeviceKey(key, false);
        for (int i = 0; i < 15; ++i) w->tmrInfinit_Timer();
    }
    w->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    EXPECT_EQ(Program().Cell(0, 0), kEmptyCell) << "the device's edit did not come back";
}

// Copy B of the application for EachCopyKeepsItsOwnProgram, run in a process
// of its own on the same data folder: it starts with the program that
// TALERON_SECOND_COPY names (an untitled program of its own when empty),
// opens its Device Simulator, lets the device run, closes it and ends.
TEST(DeviceSimulatorTwoCopies, DISABLED_SecondCopy) {
    const char* program = std::getenv("TALERON_SECOND_COPY");
    ASSERT_NE(program, nullptr);
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    taleron::testing::StartedApplication app(program);
    ASSERT_NE(app.main, nullptr);
    if (!*program) {
        SampleProgram(0, {0, 0, 0}, "");
        Program().Cell(0, 11) = 211;  // I1 -> Q2
    }
    ASSERT_EQ(Program().Cell(0, 11), 211);
    frmDevSimulation* w = OpenDeviceSimulator(*app.main);
    ASSERT_NE(w, nullptr);
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(Program().Cell(0, 11), 211);
    EXPECT_TRUE(app.main->close());
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
}

// Two copies of the application, each with its own program, in two
// processes: copy A opens its Device Simulator, copy B opens and closes its
// own and ends, then A closes its simulator. A keeps its program: untitled
// programs, programs named like an image file, and programs of one name with
// two extensions in one folder.
TEST(DeviceSimulatorTwoCopies, EachCopyKeepsItsOwnProgram) {
    const std::string folder = JoinPath(DataFolder(), "two-copies");
    std::filesystem::create_directories(folder);
    struct Case {
        const char* what;
        std::string mine, theirs;
    };
    const Case cases[] = {
        {"untitled", "", ""},
        {"named like an image", JoinPath(folder, "a.LAD"), JoinPath(folder, "b.LAD")},
        {"one name, two extensions", JoinPath(folder, "plant.q53"), JoinPath(folder, "plant.w53")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        taleron::testing::FakeMessages messages;
        const NoDeviceSimulatorPause noPause;
        std::string theirBytes;
        if (!c.theirs.empty()) {
            SampleProgram(0, {0, 0, 0}, "");
            Program().Cell(0, 11) = 211;  // I1 -> Q2
            ASSERT_TRUE(SaveProgramFile(Program(), c.theirs));
            theirBytes = FileBytes(c.theirs);
        }
        SampleProgram(0, {0, 0, 0}, "");  // I1 -> Q1
        if (!c.mine.empty()) ASSERT_TRUE(SaveProgramFile(Program(), c.mine));
        taleron::testing::StartedApplication app(c.mine);
        ASSERT_NE(app.main, nullptr);
        if (c.mine.empty()) SampleProgram(0, {0, 0, 0}, "");
        frmDevSimulation* w = OpenDeviceSimulator(*app.main);
        ASSERT_NE(w, nullptr);

        // Copy B: this test binary once more, on the same data folder.
        const std::string log = JoinPath(folder, "second-copy.log");
        setenv("TALERON_TEST_DATA_DIR", DataFolder().c_str(), 1);
        setenv("TALERON_SECOND_COPY", c.theirs.c_str(), 1);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        std::string exe = std::filesystem::read_symlink("/proc/self/exe");
        std::string filter = "--gtest_filter=DeviceSimulatorTwoCopies.DISABLED_SecondCopy";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, exe.c_str(), &io, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&io);
        unsetenv("TALERON_TEST_DATA_DIR");
        unsetenv("TALERON_SECOND_COPY");
        ASSERT_EQ(spawned, 0);
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy B:\n" << FileBytes(log);

        for (int i = 0; i < 10; ++i) w->tmrInfinit_Timer();
        w->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        EXPECT_EQ(Program().Cell(0, 11), 210) << "copy A has copy B's program";
        EXPECT_FALSE(Program().ProgramModified);
        if (!c.theirs.empty()) EXPECT_TRUE(FileBytes(c.theirs) == theirBytes);
    }
    std::filesystem::remove_all(folder);
}

// Any click on a voltage bar leaves the keyboard with the device picture, as
// when the window opens: also a click that changes nothing (the up arrow with
// the thumb at the top), after which ESC still reaches the device.
TEST(DeviceSimulatorFocus, TheVoltageBarsLeaveTheKeysWithThePicture) {
    Session s(1);
    s.w->show();
    s.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == s.w; }, 3000));
    s.w->picZorbel->setFocus();
    s.Bar(0, 0, 1023);   // the thumb at the top
    QScrollBar* bar = s.w->scrVolt[0][0];
    const struct { QStyle::SubControl part; const char* name; } clicks[] = {
        {QStyle::SC_ScrollBarSubLine, "up arrow at the top"},
        {QStyle::SC_ScrollBarSlider, "thumb"},
        {QStyle::SC_ScrollBarAddPage, "below the thumb"},
        {QStyle::SC_ScrollBarAddLine, "down arrow"},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        QTest::mouseClick(bar, Qt::LeftButton, {}, BarPart(bar, click.part).center());
        EXPECT_EQ(QApplication::focusWidget(), s.w->picZorbel);
        g_calls.clear();
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        s.w->tmrInfinit_Timer();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"down1", "up1"}));
    }
}

// Enter held on the keyboard of an LED model on X, where the system repeats
// the key while it is held: the window sees one hold and one release. The
// hold's seconds come from the test while the key is really held.
TEST(DeviceSimulatorOnX, EnterHeldOnTheKeyboardStartsTheLedModelOnce) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs X (ctest runs it under tools/with-x)";
    using F = frmDevSimulation;
    Session s(2);
    s.w->tmrTimeDifferance->setInterval(3600 * 1000);
    s.w->show();
    s.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == s.w; }, 3000));
    s.w->picZorbel->setFocus();
    auto hold = [&](int seconds) {
        g_calls.clear();
        ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "Return"}), 0);
        QTest::qWait(900);   // the system repeats the key from 660 ms on
        for (int i = 0; i < seconds; ++i) {
            s.w->tmrTimeDifferance_Timer();
            QTest::qWait(60);
        }
        QTest::qWait(200);   // more repeats after the last second
        ASSERT_EQ(QProcess::execute("xdotool", {"keyup", "Return"}), 0);
        QTest::qWait(200);
    };
    hold(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up10"}));
    EXPECT_TRUE(s.w->blnDeviceRunning);
    EXPECT_TRUE(s.BaseShape(F::kRunLed));
    EXPECT_FALSE(s.w->tmrBlink[2]->isActive()) << "the run LED steady";
    hold(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up9"}));
    EXPECT_FALSE(s.w->blnDeviceRunning);
    hold(5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"up11"}));
    EXPECT_TRUE(s.BaseShape(F::kPowerLed));
    EXPECT_FALSE(s.w->blnDeviceRunning);
}

// Opened from the menu of the started program on a screen of 1024x768, the
// Device Simulator keeps the keys with its device picture when the user
// clicks into the window beside the controls: on the picture away from its
// keys, on the white canvas between the supply wires, or on an extension
// module's picture, also with the main window active before (a click that
// brings the window forward). Real clicks and keys on X: Return then reaches
// the device. On a display model it opens the device's menu and ESC leads
// back; on an LED model a tap of Enter starts the device (I1 on: its output
// Q1 lights) and the next one stops it.
TEST(DeviceSimulatorOnX, AClickBesideTheControlsLeavesTheKeysWithTheDevice) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs X (ctest runs it under tools/with-x)";
    taleron::testing::FakeMessages messages;
    const NoDeviceSimulatorPause noPause;
    for (int model : {1, 2}) {
        SCOPED_TRACE(model);
        taleron::testing::StartedApplication app;
        frmMain* main = app.main;
        ASSERT_NE(main, nullptr);
        SampleProgram(model, {1, 0, 0}, "");
        app.w.editor->RefreshLadderView(-1);
        frmDevSimulation* w = OpenDeviceSimulator(*main);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 3000));
        auto* canvas = w->findChild<QWidget*>("picDeviceSimulation");
        ASSERT_NE(canvas, nullptr);
        w->chkInput[0][0]->setChecked(true);
        // The device's screen after some steps, without its first column,
        // where the cursor blinks.
        auto step = [&] {
            QTest::qWait(300);
            for (int i = 0; i < 30; ++i) w->tmrInfinit_Timer();
            std::vector<uint16_t> text = LibraryScreen();
            for (int row = 0; row < 4; ++row) text[row * 12] = 0;
            return text;
        };
        auto key = [&](const char* name) {
            ASSERT_EQ(QProcess::execute("xdotool", {"key", name}), 0);
        };
        auto outputOn = [&] { return w->picZorbel->Shapes[frmDevSimulation::kOutputLed0].visible; };
        // Places in the canvas's twips.
        auto onCanvas = [&](int x, int y) {
            return canvas->mapToGlobal(QPoint(x * canvas->width() / 15255, y * canvas->height() / 11055));
        };
        const struct {
            const char* what;
            QPoint at;
            bool fromMainWindow;
        } clicks[] = {
            {"the device picture beside its keys", w->picZorbel->mapToGlobal(QPoint(8, 8)), false},
            {"the canvas between the supply wires", onCanvas(3600, 840), false},
            {"the canvas, bringing the window forward", onCanvas(3600, 840), true},
            {"module A's picture", w->picExt[0]->mapToGlobal(QPoint(w->picExt[0]->width() / 2, 10)), false},
        };
        for (const auto& click : clicks) {
            SCOPED_TRACE(click.what);
            if (click.fromMainWindow) {
                main->activateWindow();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, 3000));
            }
            const auto before = step();
            const bool wasOn = outputOn();
            ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(click.at.x()),
                                                    QString::number(click.at.y()), "click", "1"}),
                      0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 3000));
            key("Return");
            if (model < 2) {
                EXPECT_NE(step(), before) << "OK did not open the device's menu";
                key("Escape");
                EXPECT_EQ(step(), before);
            } else {
                step();
                EXPECT_NE(outputOn(), wasOn) << "Enter did not start or stop the device";
            }
        }
        w->close();
        QCoreApplication::processEvents();
    }
}
