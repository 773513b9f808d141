// The Device Simulator window: its plain rules, its controls against a
// recording stand-in for the emulator library, and a whole session against
// the built library.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <vector>

#include "base/AppPaths.h"
#include "base/StringTable.h"
#include "comm/DeviceRecord.h"
#include "document/ProgramLock.h"
#include "document/ProgramModel.h"
#include "sim/DeviceSimulator.h"
#include "sim/SimulationState.h"
#include "sim/ui/frmDevSimulation.h"
#include "support/FakeMessages.h"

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
    s.w->DeviceKey(Qt::Key_Insert, true);
    s.w->DeviceKey(Qt::Key_A, true);  // not a device key
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down6", "down6", "up6", "down4"}));

    // Through the picture's key events: Shift+Enter is OK, and the releases
    // that come between auto-repeated presses release nothing.
    g_calls.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier);
    QCoreApplication::sendEvent(s.w->picZorbel, &press);
    QCoreApplication::sendEvent(s.w->picZorbel, &repeatRelease);
    QCoreApplication::sendEvent(s.w->picZorbel, &press);
    QCoreApplication::sendEvent(s.w->picZorbel, &release);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down6", "down6", "up6"}));

    g_calls.clear();
    s.w->DeviceMouse({170, 105}, true);  // DEL
    EXPECT_FALSE(s.BaseShape(frmDevSimulation::kKey0 + 3));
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

TEST(DeviceSimulatorLibrary, LedModelDrawsNoDisplay) {
    std::string error;
    const SimvaneApi* api = LoadSimvane(SIMVANE_LIBRARY_PATH, error);
    ASSERT_NE(api, nullptr) << error;
    SampleProgram(3, {1, 0, 0}, "");
    auto* w = new frmDevSimulation(*api, DevSimHost{});
    w->resize(1100, 800);
    ASSERT_TRUE(w->Form_Load());
    for (int i = 0; i < 5; ++i) w->Timer1_Timer();
    for (int i = 0; i < 20; ++i) w->tmrInfinit_Timer();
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
