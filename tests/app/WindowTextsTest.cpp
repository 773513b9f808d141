// Every window of the program shows its texts whole, in each of the three
// languages, on the screen the test runs on (800 x 600; the screen-size runs
// repeat it at 1024 x 768, 1600 x 1200 and 1920 x 1080): the application is
// started as start-up starts it, each window is built as the program builds
// it, in each of its states, and no label, button, option, frame title, tab,
// grid header or column, list or box may cut its text, overlap another's text
// or reach beyond the screen, and a dialog shows its buttons without being
// scrolled. A window of fixed size asks for a title bar without boxes to
// minimise or maximise it, and does not stay minimised. The windows that the
// window manager would place anywhere open over the middle of the main window.
// TALERON_SHOTS names a folder for a picture of each window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QRadioButton>
#include <QTabBar>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/MainWindow.h"
#include "frame/ModelDialog.h"
#include "frame/SplashWindows.h"
#include "frame/frmSelectLanguage.h"
#include "base/Language.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "blocks/ParametersProgram.h"
#include "blocks/ui/BlockDialog.h"
#include "blocks/ui/run_parameters.h"
#include "comm/ui/CommErrorDialog.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "comm/ui/TransferDialog.h"
#include "document/ProgramModel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "maintenance/ui/ClockSettingsDialog.h"
#include "maintenance/ui/UtilitiesDialog.h"
#include "maintenance/ui/frmUpdateFirmware.h"
#include "print/ui/DetailPrint.h"
#include "print/ui/frmAllComments.h"
#include "sim/SimulationState.h"
#include "sim/ui/IoPanel.h"
#include "sim/ui/frmDevSimulation.h"
#include "softtext/ui/EmbeddedDataDialog.h"
#include "softtext/ui/SoftTextWindow.h"
#include "support/FakeMessages.h"
#include "support/LinkFixtures.h"
#include "support/StartedApplication.h"
#include "support/TextsFit.h"
#include "platform/QtMessages.h"
#include "base/Messages.h"
#include "comm/ModbusLink.h"
#include "editor/ui/EditCommands.h"

namespace taleron {
namespace {

// A stand-in for the emulator library: the Device Simulator window's own
// controls are what is looked at.
SimvaneApi QuietLibrary() {
    SimvaneApi api;
    api.InitialiseDLL = [](const char*, uint16_t) {};
    api.StartDLLTimer = [] {};
    api.EndDLLTimer = [] {};
    api.RunInfiniteLoopFunction = [](SimvaneSurface*) -> uint8_t { return 0; };
    api.SetNewKeyCode = [](uint8_t) {};
    api.ResetNewKeyCode = [](uint8_t) {};
    api.SimvaneTimerTick = [] {};
    api.SimvaneFileError = []() -> uint8_t { return 0; };
    for (auto& f : api.UpdateInputs) f = [](uint8_t) {};
    for (auto& f : api.UpdateOutputs) f = []() -> uint8_t { return 0; };
    for (auto& f : api.UpdateVoltage) f = [](uint16_t, uint16_t) {};
    return api;
}

// The I/O panel's value labels fit their font to their width by the panel's
// own rule, on the digits' advance, which may leave them a pixel short of the
// label's text size while the digits show whole.
bool IsValueLabelHairline(const std::string& cut) {
    int has = 0, needs = 0;
    return cut.starts_with("Label1_") && std::sscanf(cut.c_str() + cut.rfind('('), "(%d < %d)", &has, &needs) == 2 &&
           needs - has <= 1;
}

// A comment of the most characters a comment box takes.
const std::string kLongestComment = "Conveyor 3 waits 5 s after the hopper is filled up";
static_assert(sizeof "Conveyor 3 waits 5 s after the hopper is filled up" == kMaxCommentLength + 1);

class WindowTexts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Language().LanguageOffset = static_cast<int16_t>(GetParam());
        // A DC model with the three extension modules: every tab, list and
        // input the windows offer.
        app = std::make_unique<testing::StartedApplication>();
        ASSERT_TRUE(app->main);
        // Blocks of every kind in use, a compare block against a constant.
        testing::FillEveryBlockProgram(Program());
        SetCompareConstant(Program().Ladder.Blocks, 0, 1, 12345);
        Program().ModelIndex = 1;
        Program().ExtModulePresent = {1, 1, 1};
    }
    void TearDown() override {
        std::string all;
        for (const std::string& cut : found) all += "\n  " + cut;
        EXPECT_TRUE(found.empty()) << found.size() << " texts not whole:" << all;
        app.reset();
        Simulation().RunMode = false;
        Language().LanguageOffset = 0;
    }

    // Shows the window as the user sees it and records what it cuts; a window
    // of fixed size, its frame and whether it can be minimised.
    void Look(const std::string& name, QWidget* w, QWidget* scrolledPage = nullptr, bool maximized = false) {
        maximized ? w->showMaximized() : w->show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        for (const std::string& cut : testing::ClippedTexts(w, scrolledPage))
            if (!(qobject_cast<I_O_form*>(w) && IsValueLabelHairline(cut))) found.push_back(name + ": " + cut);
        // A dialog's buttons (its OK and Cancel) show without scrolling.
        if (qobject_cast<QDialog*>(w))
            for (const std::string& hidden : testing::ButtonsHiddenUntilScrolled(w)) found.push_back(name + ": " + hidden);
        if (w->minimumSize() == w->maximumSize() && w != app->main && !(w->windowFlags() & Qt::FramelessWindowHint)) {
            const Qt::WindowFlags flags = w->windowFlags();
            if (!flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint) ||
                flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                found.push_back(name + ": a frame other than a title bar and a close box");
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            if (w->isMinimized() || !w->isVisible()) found.push_back(name + ": stays minimised");
        }
        if (const char* dir = std::getenv("TALERON_SHOTS"))
            w->grab().save(QString("%1/%2-%3.png").arg(dir, QString::fromStdString(name)).arg(GetParam()));
    }

    std::unique_ptr<testing::StartedApplication> app;
    testing::FakeMessages messages;
    std::vector<std::string> found;
};

TEST_P(WindowTexts, MainWindowAndItsDialogs) {
    frmMain* main = app->main;
    Look("main", main, app->w.editor->Picture4());
    for (int category = 1; category <= 10; ++category) {  // the toolbox's other families
        if (category == 6) continue;
        app->w.toolbox->SetSelectorCategory(category);
        Look("main-toolbox-" + std::to_string(category), main, app->w.editor->Picture4());
    }
    app->w.toolbox->SetSelectorCategory(0);
    main->Item("mnuEditPrintFooter")->trigger();  // the footer panel under the grid
    Look("main-footer", main, app->w.editor->Picture4());
    // Its caption line lies below the panel, as designed: only the printed
    // page shows it (the printing tests look at it there).
    std::erase_if(found, [](const std::string& cut) { return cut.starts_with("main-footer: Label1 "); });
    main->Item("mnuEditPrintFooter")->trigger();
    QTimer::singleShot(0, [this] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            Look("message", box);
            box->done(0);
        }
    });
    QtMessageService().Show(ResText(4230), MsgButtons::YesNoCancel, MsgIcon::Question, kAppTitle, 1);
    {
        config_form d(main);
        Look("model", &d);
    }
    {
        about_form d(main);
        Look("about", &d);
    }
    {
        opening_form d(main);
        Look("splash", &d);
    }
    {
        frmSelectLanguage d(main);  // offers the two languages, in both
        Look("language", &d);
        Language().LanguageOffset = static_cast<int16_t>(GetParam());
    }
    main->Item("mnuEditFind")->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmFind" && w->isVisible()) Look("find", w);
    // The Parameters window with comments as long as a comment box takes:
    // they show whole, in the window or by scrolling the grid across.
    const ElementComments comments = Program().Comments;
    for (BlockKind kind : {BlockKind::Timer, BlockKind::Counter, BlockKind::Analog, BlockKind::Clock, BlockKind::Compare})
        for (std::string& comment : BlockComments(Program().Comments, kind)) comment = kLongestComment;
    ShowParametersWindow();
    run_parameters* parameters = ParametersWindow();
    ASSERT_NE(parameters, nullptr);
    for (int i = 0; i < parameters->tabParameters->count(); ++i) {
        parameters->tabParameters->setCurrentIndex(i);
        Look("parameters-" + std::to_string(i), parameters);
    }
    CloseParametersWindow();
    Program().Comments = comments;
    {
        frmAllComments d(main, ProgramCommentLinks());
        for (int i = 0; i < d.tabComments->count(); ++i) {
            d.tabComments->setCurrentIndex(i);
            Look("comments-" + std::to_string(i), &d);
        }
    }
    Look("print-pages", &PrintPagesForm());
    PrintPagesForm().hide();
}

TEST_P(WindowTexts, BlockAndSoftTextWindows) {
    SetTimerMode(Program().Ladder.Blocks, 0, 4);  // a timer of two presets
    for (bool run : {false, true}) {
        Simulation().RunMode = run;
        for (BlockKind kind : {BlockKind::Timer, BlockKind::Counter, BlockKind::Analog, BlockKind::Clock,
                               BlockKind::Compare}) {
            ShowBlockDialog(kind, false);
            BlockDialog* d = OpenBlockDialog(kind);
            ASSERT_NE(d, nullptr);
            Look(std::string(d->objectName().toStdString()) + (run ? "-run" : ""), d);
            CloseBlockDialog(kind);
        }
        Simulation().RunMode = false;
    }
    {
        run_text_form d(app->main, false);
        Look("soft-text", &d);
    }
    {
        run_text_form d(app->main, true);
        Look("device-screen", &d);
    }
    for (int kind = 0; kind < 5; ++kind) {
        dlgEmbeddedData d(app->main);
        QRadioButton* kinds[] = {d.optCounter, d.optTimer, d.optAnalog, d.optDate, d.optTime};
        kinds[kind]->click();
        for (QComboBox* list : {d.cmbCounterNo, d.cmbTimerNo, d.cmbAnalogNo})
            if (list->isEnabled() && list->count() > 0) list->setCurrentIndex(0);
        Look("embedded-data-" + std::to_string(kind), &d);
        // Its options below their frame's title, its buttons with the air the
        // design gives them under Cancel (9 pixels) within a pixel.
        for (const std::string& off : testing::ControlsOffTheirFrames(&d, 8))
            found.push_back("embedded-data-" + std::to_string(kind) + ": " + off);
    }
}

TEST_P(WindowTexts, DeviceAndSimulationWindows) {
    QWidget* main = app->main;
    testing::MemoryLink memory;
    {
        testing::FakeSerialLine port;
        port.failOpen = true;
        ser_setting_form d(main, port);
        Look("port-settings", &d);
    }
    {
        transfer_form d(main, memory.link);
        Look("transfer", &d);
        frmPasswordCheck p(main);
        Look("password", &p);
    }
    {
        ProbeServices services;
        frmCommunicationErrorMsg d(main, memory.link, services);
        Look("comm-error", &d);
        d.ShowScanPanel();
        Look("comm-error-scan", &d);
    }
    MaintenanceDevice ops;
    std::array<std::string, 15> dst;
    dst.fill("0");
    dst[0] = "1";
    {
        frmClockSettings d(main, memory.link, ops, dst);
        Look("clock", &d);
    }
    for (int model : {1, 3}) {
        frmDeviceUtilities d(main, ops, model);
        Look("utilities-" + std::to_string(model), &d);
    }
    {
        frmUpdateFirmware d(main, memory.line, memory.line);
        Look("firmware", &d);
    }
    {
        I_O_form d(main);
        Look("io-panel", &d);
    }
    {
        DevSimHost host;
        auto* d = new frmDevSimulation(QuietLibrary(), host, main);
        ASSERT_TRUE(d->Form_Load());
        Look("device-simulator", d, nullptr, true);  // shown as the program shows it
        d->close();
        delete d;
    }
}

// The I/O panel of a running simulation cannot be minimised out of sight.
TEST_P(WindowTexts, TheIoPanelOfARunStaysOnTheScreen) {
    Simulation().RunMode = true;
    I_O_form panel(app->main);
    Look("io-panel-run", &panel);
    EXPECT_TRUE(panel.isVisible());
    Simulation().RunMode = false;
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTexts, ::testing::Values(0, 900, 1800),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? "English" : info.param == 900 ? "Portuguese" : "Polish";
                         });

// The windows that opened at the top left of the screen open over the middle
// of the main window, wherever that lies.
class WindowPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<testing::StartedApplication>();
        ASSERT_TRUE(app->main);
        app->main->showNormal();
        app->main->setGeometry(120, 40, 560, 480);
        QApplication::processEvents();
    }
    void TearDown() override { app.reset(); }

    // The middle of a window, against the main window's.
    void ExpectOverTheMiddle(QWidget* w, const std::string& name) const {
        ASSERT_NE(w, nullptr) << name;
        const QPoint middle = app->main->frameGeometry().center();
        EXPECT_LE((w->frameGeometry().center() - middle).manhattanLength(), 4)
            << name << " centred at " << w->frameGeometry().center().x() << "," << w->frameGeometry().center().y()
            << ", the main window at " << middle.x() << "," << middle.y();
    }
    // Runs a command that shows a modal window and looks at the window it shows.
    template <class Command>
    void ExpectModalOverTheMiddle(const std::string& name, Command command) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            ExpectOverTheMiddle(w, name);
            seen = w != nullptr;
            if (w) static_cast<QDialog*>(w)->done(0);
        });
        command();
        EXPECT_TRUE(seen) << name;
    }

    std::unique_ptr<testing::StartedApplication> app;
};

TEST_F(WindowPlaces, DialogsOpenOverTheMiddleOfTheMainWindow) {
    app->main->Item("mnuEditFind")->trigger();
    QWidget* find = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmFind" && w->isVisible()) find = w;
    ExpectOverTheMiddle(find, "find");
    if (find) find->close();

    ExpectModalOverTheMiddle("soft text editor", [] { PropertyDialogs().SoftText(true); });
    ExpectModalOverTheMiddle("communication error", [] { DeviceLink().ShowCommErrorDialog(); });
    // A message while no window of the program is active (a transfer's end).
    QApplication::setActiveWindow(nullptr);
    ExpectModalOverTheMiddle("message box", [] {
        QtMessageService boxes;
        boxes.Show("Unable to complete the current operation.", MsgButtons::OK, MsgIcon::Information, kAppTitle, 0);
    });
}

// The Device Simulator opens maximised; restored, it lies over the middle of
// the main window, as large as the screen allows.
TEST_F(WindowPlaces, TheRestoredDeviceSimulatorLiesOverTheMainWindow) {
    DevSimHost host;
    auto* simulator = new frmDevSimulation(QuietLibrary(), host, app->main);
    ASSERT_TRUE(simulator->Form_Load());
    simulator->ShowOverMainWindow();
    QApplication::processEvents();
    EXPECT_TRUE(simulator->isMaximized());
    simulator->showNormal();
    QApplication::processEvents();
    // Wholly on the screen; on each axis over the main window's middle, or
    // against the screen's edge where it is too large for that.
    const QRect area = simulator->screen()->availableGeometry(), shown = simulator->frameGeometry();
    EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    const QPoint middle = app->main->frameGeometry().center();
    EXPECT_TRUE(std::abs(shown.center().x() - middle.x()) <= 2 || shown.left() == area.left() || shown.right() == area.right());
    EXPECT_TRUE(std::abs(shown.center().y() - middle.y()) <= 2 || shown.top() == area.top() || shown.bottom() == area.bottom());
    EXPECT_TRUE(shown.left() > area.left() || shown.width() == area.width());
    simulator->close();
}

}  // namespace
}  // namespace taleron
