// A PC simulation through the real windows: the I/O panel's inputs drive the
// program, the lamps and the ladder cells show the states, Stop ends the run.
#include "app/ApplicationFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/Application.h"
#include "base/Language.h"
#include "comm/CommSettings.h"
#include "comm/ConnectionProbe.h"
#include "comm/DeviceFiles.h"
#include "comm/ModbusLink.h"
#include "comm/ui/CommErrorDialog.h"
#include "compiler/ProgramChecks.h"
#include "compiler/ui/ErrorForm.h"
#include "document/FileCommands.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/EditorWiring.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "peers/PtyDevice.h"
#include "peers/PtyPair.h"
#include "platform/QtSerialPort.h"
#include "sim/SimulationState.h"
#include "sim/ui/IoPanel.h"
#include "support/ScrollBarParts.h"
#include "support/FakeMessages.h"
#include "support/LinkFixtures.h"
#include "support/StartedApplication.h"

namespace taleron {
namespace {

using testing::ApplicationTest;

TEST_F(ApplicationTest, RunWithThePanelAndStop) {
    Start();
    frmMain* main = app->main.get();
    const ChildWindows& w = app->windows;
    // I1 drives Q1; M1 follows I2 and shows on the lamp of Q2 a scan later.
    auto line = [](int l, int code, int n, int coil, int m) {
        int16_t cells[12] = {int16_t(code), int16_t(209 + n), 133, 133, 133, 133, 133, 133, 133,
                             kCoilNormal, int16_t(coil), int16_t(209 + m)};
        for (int i = 0; i < 12; ++i) Program().Cell(l, i) = cells[i];
    };
    line(0, 'I', 1, 'Q', 1);
    line(1, 'I', 2, 'M', 1);
    line(2, 'M', 1, 'Q', 2);
    w.editor->RefreshLadderView(-1);

    int passes = 0;
    bool litWhileRunning = false, lampWhileRunning = false, sidesHidden = false, panelStayed = false;
    bool rowsEnabled = true, clickTaken = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* panel = main->findChild<I_O_form*>();
        if (!panel) return;
        ++passes;
        sidesHidden = !w.toolbox->isVisible() && !w.errors->isVisible();
        // The panel is the run's input: its rows take clicks.
        rowsEnabled &= panel->Picture1[0]->isEnabled() && panel->Check1[2]->isEnabled();
        if (passes == 1) {
            QTest::mouseClick(panel->Check1[2], Qt::LeftButton);
            clickTaken = panel->Check1[2]->isChecked();
        }
        panel->Check1[0]->setChecked(true);
        panel->Check1[1]->setChecked(true);
        // The panel's close box (or Alt+F4) during the run: the panel stays.
        if (passes == 2) panel->close();
        if (passes == 4) panelStayed = panel->isVisible();
        if (passes > 5) {
            lampWhileRunning = panel->LampOn(0) && panel->LampOn(1);
            litWhileRunning = w.editor->Pict_contact(3)->backColor() == 0x80C0FF &&
                              w.editor->Pict_contact(0)->backColor() == 0xFFC0C0;  // the selected cell
            main->mnuSimulationEnd_Click();
        }
    });
    driver.start(10);
    main->mnuSimulateWithPC_Click();  // returns when the run has ended
    driver.stop();
    EXPECT_GT(passes, 5);
    EXPECT_TRUE(rowsEnabled);
    EXPECT_TRUE(clickTaken);
    EXPECT_TRUE(panelStayed);
    EXPECT_TRUE(sidesHidden);
    EXPECT_TRUE(lampWhileRunning);
    EXPECT_TRUE(litWhileRunning);
    EXPECT_FALSE(Simulation().RunMode);
    EXPECT_EQ(main->findChild<I_O_form*>(), nullptr);  // unloaded at the end
    EXPECT_TRUE(w.toolbox->isVisible());
    EXPECT_TRUE(w.errors->isVisible());
    EXPECT_EQ(w.editor->Pict_contact(0)->backColor(), 0xFFFFFFu);  // live colours gone
    EXPECT_TRUE(main->Item("mnuFileNew")->isEnabled());
    EXPECT_TRUE(messages.shown.empty());

    // A program with errors does not start: the gate's message, no panel.
    Program().Cell(5, 0) = kWireCell;
    Program().Cell(5, 1) = kWireCell;
    Program().Cell(5, 9) = kCoilNormal;
    Program().Cell(5, 10) = 'Q';
    Program().Cell(5, 11) = 212;
    w.editor->RefreshLadderView(-1);
    main->mnuSimulateWithPC_Click();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(messages.shown.back().text.find("Few errors"), std::string::npos);
    EXPECT_FALSE(Simulation().RunMode);
}

// Simulate with Device through the main window against the simulated relay on
// a pseudo-terminal: the device's inputs drive the scan, the outputs reach the
// device, and the panel only shows what the device reports.
TEST(SimulationTest, WithTheDeviceThePanelTakesNoClicks) {
    testing::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    testing::SerialPortOverride over(pty.slavePath);
    testing::PtyDevice device(pty);
    device.With([](testing::SimulatedRelay& relay) {
        auto& d = relay.files;
        d.files[kFileSettings] = {0, 0, 0, 0, 0, 0, 0, 0};
        d.runMode = kModeRun;
        d.model = '3';         // DC LED model: no Device Screen
        d.inputs[0] = 0x01;    // I1 on
        return 0;
    });
    InstallQtDeviceLink();
    Comm().CommPortNo = 1;
    Comm().ModbusId = 1;
    Comm().BaudText = "9600";
    ApplyCommSettings();

    testing::FakeMessages messages;
    messages.answers = {MsgResult::Yes};  // leave the device's run mode
    FileCommands().CommandLineFile.clear();
    testing::StartedApplication app;
    frmMain* main = app.main;
    ChildWindows& w = app.w;
    const int16_t rung[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
    for (int i = 0; i < 12; ++i) Program().Cell(0, i) = rung[i];
    Program().ModelIndex = 3;
    w.editor->RefreshLadderView(-1);

    bool rowsDisabled = true, clickTaken = false, deviceInputShown = false, q1Written = false;
    QElapsedTimer since;
    since.start();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* panel = main->findChild<I_O_form*>();
        if (!panel || !Simulation().PlcSimMode) return;
        rowsDisabled &= !panel->Picture1[0]->isEnabled() && !panel->Check1[1]->isEnabled();
        const bool before = panel->Check1[1]->isChecked();
        QTest::mouseClick(panel->Check1[1], Qt::LeftButton);
        clickTaken |= panel->Check1[1]->isChecked() != before;
        deviceInputShown = panel->Check1[0]->isChecked();
        q1Written = device.With([](testing::SimulatedRelay& relay) { return relay.files.coils[0]; }) == 0x01;
        if ((q1Written && deviceInputShown) || since.elapsed() > 20000) main->mnuSimulationEnd_Click();
    });
    driver.start(20);
    main->mnuSimulateWithPLC_Click();  // returns when the run has ended
    driver.stop();
    EXPECT_TRUE(rowsDisabled);
    EXPECT_FALSE(clickTaken);
    EXPECT_TRUE(deviceInputShown);
    EXPECT_TRUE(q1Written);
    EXPECT_FALSE(Simulation().RunMode);
    EXPECT_EQ(main->findChild<I_O_form*>(), nullptr);
    // The end closed the port and sent Stop.
    EXPECT_FALSE(DeviceLink().Port().IsOpen());
    EXPECT_EQ(device.With([](testing::SimulatedRelay& relay) { return relay.files.runMode; }), kModeStop);
    // Only the question whether to leave the device's run mode.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
}

// A device whose input 7 bit and analog count disagree with the panel's
// thresholds (the device switches its input 7 on from a count of 236, the
// panel from 819): the panel shows the device's bit and count on every pass,
// and neither control moves the other, so nothing flickers.
TEST(SimulationTest, WithTheDeviceThePanelShowsTheDevicesBitsAndCounts) {
    testing::InstalledMemoryLink installed(1, 1);
    auto& device = installed.device;
    device.files[kFileSettings] = {0, 0, 0, 0, 0, 0, 0, 0};
    device.model = '3';  // DC LED model: sliders, no Device Screen
    device.inputs[0] = 0x40;  // I7 on
    device.analog[0] = 300;   // V1
    device.analog[1] = 900;   // V2, I8 off
    installed.messages.answers = {MsgResult::Yes};  // leave the device's run mode
    testing::StartedApplication app;
    frmMain* main = app.main;
    const int16_t rung[12] = {'I', 216, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
    for (int i = 0; i < 12; ++i) Program().Cell(0, i) = rung[i];
    Program().ModelIndex = 3;
    app.w.editor->RefreshLadderView(-1);

    // Every value the two inputs' controls take during the run.
    std::vector<bool> i7, i8;
    std::vector<int> v1, v2;
    int passes = 0;
    QPointer<I_O_form> watched;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* panel = main->findChild<I_O_form*>();
        if (!panel || !Simulation().PlcSimMode) return;
        if (!watched) {
            watched = panel;
            QObject::connect(panel->Check1[6], &QCheckBox::toggled, [&](bool on) { i7.push_back(on); });
            QObject::connect(panel->Check1[7], &QCheckBox::toggled, [&](bool on) { i8.push_back(on); });
            QObject::connect(panel->HScroll1[0], &QScrollBar::valueChanged, [&](int v) { v1.push_back(v); });
            QObject::connect(panel->HScroll1[1], &QScrollBar::valueChanged, [&](int v) { v2.push_back(v); });
        }
        if (++passes == 20) {  // the stop takes effect at the next pass
            EXPECT_TRUE(panel->Check1[6]->isChecked());
            EXPECT_FALSE(panel->Check1[7]->isChecked());
            EXPECT_EQ(panel->Label1[0]->text(), "V1 = 0300");
            EXPECT_EQ(panel->Label1[1]->text(), "V2 = 0900");
            main->mnuSimulationEnd_Click();
        }
    });
    driver.start(1);
    main->mnuSimulateWithPLC_Click();  // returns when the run has ended
    driver.stop();
    EXPECT_GE(passes, 20);
    EXPECT_EQ(i7, std::vector<bool>{true});   // on once, as the device says
    EXPECT_TRUE(i8.empty());                  // off all along
    EXPECT_EQ(v1, std::vector<int>{300});     // set once, never pushed to 1023
    EXPECT_EQ(v2, std::vector<int>{900});
    EXPECT_EQ(installed.messages.shown.size(), 1u);  // only the run-mode question
}

// On an 800 x 600 screen with the main window restored away from the
// screen's left edge, the I/O panel that F5 opens lies wholly on the screen,
// against its left edge, in every language; Shift+F5 in it ends the run.
TEST_F(ApplicationTest, TheIoPanelOpensWhollyOnTheScreen) {
    for (int16_t offset : {0, 900, 1800}) {
        SCOPED_TRACE(offset);
        WriteLanguage(offset);
        Start();
        const int16_t rung[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int i = 0; i < 12; ++i) Program().Cell(0, i) = rung[i];
        Grid().RefreshLadderView(-1);
        frmMain* main = &Main();
        main->showNormal();
        main->setGeometry(67, 30, 720, 540);
        QApplication::processEvents();
        const QRect screen = main->screen()->availableGeometry();
        ASSERT_EQ(screen.size(), QSize(800, 600));

        QRect panelShown;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* panel = main->findChild<I_O_form*>();
            if (!panel || !panel->isVisible()) return;
            panelShown = panel->frameGeometry();
            if (const char* out = std::getenv("TALERON_SHOTS"))
                main->screen()->grabWindow(0).save(QString("%1/io-panel-restored-%2.png").arg(out).arg(offset));
            QTest::keyClick(panel, Qt::Key_F5, Qt::ShiftModifier);
        });
        user.start(10);
        testing::Key(Qt::Key_F5);  // returns when the run has ended
        user.stop();
        ASSERT_FALSE(panelShown.isNull());
        EXPECT_TRUE(screen.contains(panelShown)) << panelShown.x() << "," << panelShown.y() << " "
                                                  << panelShown.width() << "x" << panelShown.height();
        EXPECT_EQ(panelShown.left(), screen.left());
        EXPECT_FALSE(Simulation().RunMode);
        EXPECT_TRUE(messages.shown.empty());
        app.reset();
    }
    Language().LanguageOffset = 0;
}

// Simulate with Device on a line where the device answers the model check
// but then falls silent: through every wait the status bar names the identity
// the link is looking for the device at, in the language of the program; the
// user cancels the communication-error dialog and the status bar shows the
// model again.
TEST(SimulationTest, WithTheDeviceTheStatusBarFollowsTheProbe) {
    testing::InstalledMemoryLink installed(1, 5);
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        installed.messages.shown.clear();
        installed.messages.answers = {MsgResult::Yes};  // leave the device's run mode
        installed.device.id = 5;
        testing::StartedApplication app;
        frmMain* main = app.main;
        const int16_t rung[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int i = 0; i < 12; ++i) Program().Cell(0, i) = rung[i];
        app.w.editor->RefreshLadderView(-1);
        QLabel* model = main->findChild<QLabel*>("Status");
        const QString modelCaption = model->text();
        std::vector<std::pair<int, QString>> seen;  // request address, status bar message
        installed.line.Device = [&](const Frame& request) {
            seen.emplace_back(request[0], main->statusBar()->currentMessage());
            if (const char* out = std::getenv("TALERON_SHOT_DIR"); out && seen.size() == 5)
                main->grab().save(QString("%1/probe-status-%2.png").arg(out).arg(offset));
            if (request[1] == 17) return testing::DeviceReply(installed.device, request);
            return std::vector<testing::Chunk>{};  // then silence
        };
        int errorDialogs = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<frmCommunicationErrorMsg*>(QApplication::activeModalWidget())) {
                ++errorDialogs;
                dialog->btCancel->click();
            }
        });
        user.start(1);
        main->mnuSimulateWithPLC_Click();
        user.stop();
        EXPECT_EQ(errorDialogs, 1) << offset;
        const int expected[] = {5, 5, 5, 5, 254, 254, 254, 1, 1, 1};
        ASSERT_EQ(seen.size(), std::size(expected)) << offset;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, expected[i]) << i;
            EXPECT_EQ(seen[i].second.toStdString(), LookingForDeviceText(expected[i])) << offset << " " << i;
        }
        // Nothing is being done: the message is gone and the model shows.
        EXPECT_TRUE(main->statusBar()->currentMessage().isEmpty());
        EXPECT_TRUE(model->isVisible());
        EXPECT_EQ(model->text(), modelCaption);
        EXPECT_FALSE(Simulation().RunMode);
        EXPECT_EQ(installed.messages.shown.size(), 1u);  // the run-mode question
        installed.line.Device = nullptr;
    }
    Language().LanguageOffset = 0;
}

// Escape in the communication-error dialog acts as the Cancel of the panel
// it shows: on the error panel it ends the operation; during the Modbus ID
// scan it stops the scan before it tries another identity, and ends the
// operation. Simulate with Device (Ctrl+F5) with a device that answers the
// model check and then falls silent.
TEST(SimulationTest, EscapeInTheCommunicationErrorDialogCancels) {
    testing::InstalledMemoryLink installed(1, 5);
    for (const bool scan : {false, true}) {
        SCOPED_TRACE(scan ? "scan panel" : "error panel");
        installed.messages.shown.clear();
        installed.messages.answers = {MsgResult::Yes};  // leave the device's run mode
        testing::StartedApplication app;
        const int16_t rung[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int i = 0; i < 12; ++i) Program().Cell(0, i) = rung[i];
        app.w.editor->RefreshLadderView(-1);
        QApplication::setActiveWindow(app.main);
        app.w.editor->Pict_contact(0)->setFocus();
        // The device answers the model check, then falls silent.
        installed.present = true;
        installed.device.id = 5;
        std::vector<int> tried;  // the identities asked after that, in order
        installed.line.Device = [&](const Frame& request) {
            if (request[1] == 17) return testing::DeviceReply(installed.device, request);
            tried.push_back(request[0]);
            return std::vector<testing::Chunk>{};
        };
        int dialogs = 0, escapes = 0;
        std::size_t triedAtEscape = 0;
        bool escapeClosed = true, scanStarted = false;
        QPointer<frmCommunicationErrorMsg> seen;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* dialog = OpenCommErrorDialog();
            if (!dialog || !dialog->isVisible()) return;
            if (dialog != seen) {
                seen = dialog;
                ++dialogs;
            }
            if (scan && !scanStarted) {
                // The scan runs inside the button's click, this timer going on meanwhile.
                scanStarted = true;
                QTimer::singleShot(0, dialog->btScanModbusID, &QPushButton::click);
                return;
            }
            if (scan && !dialog->frmeModScan->isVisible()) return;
            if (scan && tried.size() < 15) return;  // a few identities into the scan
            if (escapes++ < 3) {
                triedAtEscape = tried.size();
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
                return;
            }
            // Escape did nothing: the dialog's own Cancel ends the test's run.
            escapeClosed = false;
            (scan ? dialog->btScanCancel : dialog->btCancel)->click();
        });
        user.start(1);
        testing::Key(Qt::Key_F5, Qt::ControlModifier);  // returns when the operation has ended
        user.stop();
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(escapeClosed);
        EXPECT_EQ(escapes, 1);
        EXPECT_EQ(tried.size(), triedAtEscape);  // no identity tried after the Escape
        EXPECT_FALSE(OpenCommErrorDialog());
        EXPECT_FALSE(Simulation().RunMode);
        EXPECT_EQ(installed.messages.shown.size(), 1u);  // the run-mode question only
        EXPECT_EQ(Comm().ModbusId, 5);
        installed.line.Device = nullptr;
    }
}

// The thumb and the track of a slider as its style draws them.
struct SliderParts {
    QRect groove, thumb;
};
SliderParts PartsOf(QScrollBar* bar) {
    return {testing::ScrollBarPart(bar, QStyle::SC_ScrollBarGroove), testing::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider)};
}

// The analog sliders of the I/O panel as a user sets them, during a PC
// simulation on the 800 x 600 screen of these tests, in every language: each
// is at least 960 twips wide with its thumb free to travel; a click on the
// track moves it by the page step, a drag of the thumb moves it in proportion,
// the keys move it once it has the focus; its value label shows its whole text.
TEST(SimulationTest, AnalogSlidersAreSetByClicksDragsAndKeys) {
    for (int offset : {0, 900, 1800}) {
        SCOPED_TRACE(offset);
        Language().LanguageOffset = static_cast<int16_t>(offset);
        testing::StartedApplication app;
        frmMain* main = app.main;
        ASSERT_NE(main, nullptr);
        const int16_t rung[12] = {'I', 216, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int i = 0; i < 12; ++i) Program().Cell(0, i) = rung[i];
        Program().ModelIndex = 1;
        Program().ExtModulePresent = {1, 1, 1};
        app.w.editor->RefreshLadderView(-1);
        bool checked = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* panel = main->findChild<I_O_form*>();
            if (!panel || checked) return;
            checked = true;
            for (int i = 0; i < 8; ++i) {
                QScrollBar* bar = panel->HScroll1[i];
                QLabel* label = panel->Label1[i];
                EXPECT_GE(bar->width() * kTwipsPerPixel, 960) << i;
                EXPECT_LE(label->fontMetrics().horizontalAdvance(QString("V%1 = 1023").arg(i + 1)),
                          label->contentsRect().width()) << i;
                EXPECT_FALSE(label->geometry().intersects(bar->geometry())) << i;
                EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry())) << i;
            }
            // The user's first click on the panel makes it the active window,
            // as the window manager does.
            panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel; }));
            QScrollBar* v1 = panel->HScroll1[0];
            const SliderParts at0 = PartsOf(v1);
            const int travel = at0.groove.width() - at0.thumb.width();
            EXPECT_GE(travel, at0.groove.width() / 2);  // the thumb is free to travel
            // A click on the track right of the thumb: one page step.
            QTest::mouseClick(v1, Qt::LeftButton, {}, QPoint((at0.thumb.right() + at0.groove.right()) / 2, v1->height() / 2));
            EXPECT_EQ(v1->value(), 10);
            // A drag of the thumb over half the track: half the range more.
            const SliderParts at10 = PartsOf(v1);
            const QPoint grip = at10.thumb.center();
            QTest::mousePress(v1, Qt::LeftButton, {}, grip);
            QTest::mouseMove(v1, grip + QPoint(travel / 2, 0));
            QTest::mouseRelease(v1, Qt::LeftButton, {}, grip + QPoint(travel / 2, 0));
            const int perPixel = 1023 / std::max(travel, 1) + 1;
            EXPECT_NEAR(v1->value(), 10 + 1023 / 2, perPixel);
            EXPECT_EQ(panel->Label1[0]->text(), QString("V1 = %1").arg(v1->value(), 4, 10, QChar('0')));
            if (const char* out = std::getenv("TALERON_SHOT_DIR"))
                panel->grab().save(QString("%1/io-panel-%2.png").arg(out).arg(offset));
            // The slider took the focus: the keys move it.
            EXPECT_EQ(QApplication::focusWidget(), v1);
            const int dragged = v1->value();
            // As on a scroll bar: Right and Down step up, Left and Up down;
            // Page Down pages up, Page Up down.
            const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 2},  {Qt::Key_PageDown, 12},
                                                    {Qt::Key_Left, 11}, {Qt::Key_Up, 10},   {Qt::Key_PageUp, 0}};
            for (const auto& [key, moved] : keys) {
                QTest::keyClick(static_cast<QWidget*>(nullptr), key);
                EXPECT_EQ(v1->value(), dragged + moved) << key;
            }
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_End);
            EXPECT_EQ(v1->value(), 1023);
            EXPECT_TRUE(panel->Check1[6]->isChecked());  // V1 at 1023 switches I7 on
            main->mnuSimulationEnd_Click();
        });
        driver.start(5);
        main->mnuSimulateWithPC_Click();
        driver.stop();
        EXPECT_TRUE(checked);
        EXPECT_EQ(Simulation().AnalogInputValue[0], 0);  // back to 0 with the panel
    }
    Language().LanguageOffset = 0;
}

TEST(SimulationTest, AnalogLabelsShowAllFourDigits) {
    Program() = ProgramModel();
    Program().ExtModulePresent = {1, 1, 1};
    I_O_form panel(nullptr);
    panel.show();
    for (int i = 0; i < 8; ++i) {
        panel.HScroll1[i]->setValue(888);
        QLabel* label = panel.Label1[i];
        EXPECT_EQ(label->text(), QString("V%1 = 0888").arg(i + 1));
        // The whole text fits the label, and nothing beside it covers the label.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << i;
        QWidget* row = label->parentWidget();
        for (QWidget* other : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != label && other->isVisible())
                EXPECT_FALSE(other->geometry().intersects(label->geometry()))
                    << label->objectName().toStdString() << " under " << other->objectName().toStdString();
    }
}

TEST(SimulationTest, AnalogSlidersAndInputsSevenAndEight) {
    Program() = ProgramModel();
    I_O_form panel(nullptr);
    panel.HScroll1[0]->setValue(819);
    EXPECT_TRUE(panel.Check1[6]->isChecked());
    EXPECT_EQ(panel.Label1[0]->text(), "V1 = 0819");
    panel.HScroll1[0]->setValue(409);
    EXPECT_TRUE(panel.Check1[6]->isChecked());  // inside the band: unchanged
    panel.HScroll1[0]->setValue(408);
    EXPECT_FALSE(panel.Check1[6]->isChecked());
    panel.HScroll1[1]->setValue(817);
    panel.Check1[7]->setChecked(true);
    EXPECT_EQ(panel.HScroll1[1]->value(), 1023);
    panel.HScroll1[1]->setValue(409);
    panel.Check1[7]->setChecked(false);
    EXPECT_EQ(panel.HScroll1[1]->value(), 409);
    EXPECT_EQ(Simulation().AnalogInputValue[1], 409);
}

}  // namespace
}  // namespace taleron
