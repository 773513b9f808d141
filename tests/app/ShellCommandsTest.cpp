// The shell as the user meets it in the first minutes: the application built
// as start-up builds it, and the commands acted on through its windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QUrl>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Application.h"
#include "app/ApplicationFixture.h"
#include "editor/ui/EditorWiring.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/SplashWindows.h"
#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/StringTable.h"
#include "blocks/ui/TimerForm.h"
#include "compiler/ProgramChecks.h"
#include "document/FileCommands.h"
#include "document/ProgramFile.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/CellSurface.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/FindDialog.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "platform/DesktopHelp.h"
#include "platform/XdgMail.h"
#include "print/ui/frmAllComments.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"
#include "support/StartedApplication.h"
#include "support/NoWriteOverride.h"

namespace taleron {
namespace {

// Tests only whether the file opens for reading, so a path that exists but cannot be read also
// counts as missing.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

class ShellCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program, the simulation and the editor state are global, so each test starts by
        // wiping them before the application is built on top of them.
        Program() = ProgramModel();
        Simulation() = SimulationState();
        Editor() = EditorState();
        // With no command-line file and OpenWithoutDialog off, start-up opens nothing, and every
        // test begins with an empty program.
        FileCommands().CommandLineFile.clear();
        FileCommands().OpenWithoutDialog = false;
        InitFileCommands();
        app = std::make_unique<testing::StartedApplication>();
        main = app->main;
        w = app->w;
        // Each test works in its own folder under the data folder, and TearDown deletes it with
        // everything written there.
        folder = JoinPath(DataFolder(), "shell-test");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The application goes first. Only then is the program file released, so the lock taken by
        // an opened program is gone before the folder is removed.
        app.reset();
        ReleaseProgramFile(Program().ProgramPath);
        Program() = ProgramModel();
        Editor() = EditorState();
        std::filesystem::remove_all(folder);
    }

    // A program file holding I3 at the start of line 1.
    std::string WriteProgram(const char* name) {
        // The file is built from a separate model, so the program already in the editor stays
        // untouched until a test opens this file.
        ProgramModel other;
        other.Cell(0, 0) = 'I';
        other.Cell(0, 1) = 212;
        const std::string path = JoinPath(folder, name);
        // EXPECT rather than ASSERT: the function must still return the path, so a failed save is
        // reported and the test carries on.
        EXPECT_TRUE(SaveProgramFile(other, path));
        return path;
    }

    // Declared before app, so it is destroyed after the application. It records each message shown
    // and hands out the queued answers in order.
    testing::FakeMessages messages;
    std::unique_ptr<testing::StartedApplication> app;
    frmMain* main = nullptr;
    ChildWindows w;
    std::string folder;
};

TEST_F(ShellCommandsTest, DropIsRefusedWhileASimulationRuns) {
    const std::string path = WriteProgram("dropped.q53");
    // A program with one rung and one step of undo history.
    RecordUndoStep();
    // Twelve cells make one line: wire throughout, the contact in cells 0–1, the coil type in cell
    // 9 and its operand in cells 10–11.
    for (int i = 0; i < 12; ++i) Program().Cell(0, i) = kWireCell;
    Program().Cell(0, 0) = 'I';
    Program().Cell(0, 1) = 210;
    Program().Cell(0, 9) = kCoilNormal;
    Program().Cell(0, 10) = 'Q';
    Program().Cell(0, 11) = 210;
    w.editor->RefreshLadderView(-1);

    // If the drop were wrongly accepted, No lets it go on and replace the program, and the checks
    // below catch that.
    messages.answers = {MsgResult::No};  // the save question would let the drop go on
    bool tookDrag = true, ran = false;
    QTimer driver;
    // mnuSimulateWithPC_Click returns only when the run ends, so the drop and the stop have to
    // come from this timer inside that loop. The flag ran limits this to the first tick that sees
    // RunMode.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!Simulation().RunMode || ran) return;
        ran = true;
        // The second drop target is tried only if the editor itself refused. tookDrag is true if
        // either one took the file.
        tookDrag = testing::DropFile(w.editor, path) || testing::DropFile(w.editor->Pict_contact(4), path);
        main->mnuSimulationEnd_Click();
    });
    driver.start(10);
    main->mnuSimulateWithPC_Click();
    driver.stop();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(tookDrag);
    // The program under the scan stays, unlocked file and history alike.
    EXPECT_EQ(Program().Cell(0, 1), 210);
    // An empty path and no lock file show that the dropped program was never opened.
    EXPECT_EQ(Program().ProgramPath, "");
    EXPECT_FALSE(Exists(LockFilePath(path)));
    EXPECT_TRUE(UndoManager().CanUndoMore());
    EXPECT_TRUE(messages.shown.empty());

    // After the run the same drop opens the file (No to the save question).
    EXPECT_TRUE(testing::DropFile(w.editor->Pict_contact(4), path));
    EXPECT_EQ(Program().ProgramPath, path);
    EXPECT_EQ(Program().Cell(0, 1), 212);
}

// The folder is made 0555 only around the drop and set back to 0755 afterwards, so TearDown can
// still delete it.
TEST_F(ShellCommandsTest, ProgramFromAFolderThatCannotBeWrittenOpensReadOnly) {
    std::filesystem::create_directories(JoinPath(folder, "examples"));
    const std::string path = WriteProgram("examples/pump.q53");
    ::chmod(JoinPath(folder, "examples").c_str(), 0555);
    {
        // Only while this object lives does the drop run under the write check it provides.
        testing::NoWriteOverride asAUser;
        EXPECT_TRUE(testing::DropFile(w.editor, path));
    }
    ::chmod(JoinPath(folder, "examples").c_str(), 0755);
    ASSERT_EQ(messages.shown.size(), 1u);
    // rfind with position 0 tests that the text starts with this sentence; only the opening is
    // checked.
    EXPECT_EQ(messages.shown[0].text.rfind("The folder of this program cannot be written", 0), 0u);
    // The title carries both the file name and the full path of the file opened read-only.
    EXPECT_EQ(main->windowTitle().toStdString(), "Taleron      ( pump.q53 )  ( " + path + " )");
    EXPECT_EQ(Program().Cell(0, 1), 212);
    // A program opened read-only leaves no lock file beside it.
    EXPECT_FALSE(Exists(LockFilePath(path)));
}

// The boxes whose texts go into the program file refuse what its code page
// cannot hold, typed, pasted or dropped: Windows-1252 in English, 1250 in
// Polish ("ł" only in Polish, "Ω" in neither).
TEST_F(ShellCommandsTest, TextBoxesRefuseCharactersTheProgramFileCannotHold) {
    // Both forms are built with the main window as parent so their boxes get the application's
    // input rules. txtComment must be shown to take the key events.
    timer_form timer(main);
    frmAllComments allComments(main);
    allComments.txtComment->show();
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"toolbox comment", w.toolbox->Text1[0]},
        {"print footer", main->findChild<QLineEdit*>("Text2_0")},
        {"block comment", timer.CommentBox},
        {"comments list", allComments.txtComment},
    };
    // The language is global, so it is saved here and set back after both rounds.
    const int16_t savedLanguage = Language().LanguageOffset;
    for (int language : {0, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(language);
        for (auto [name, box] : boxes) {
            ASSERT_TRUE(box) << name;
            box->setText("");
            box->setFocus();
            // Each character goes in as its own key press carrying that text. For language 0 the
            // expected result is "Ab"; for 1800 it is "Abł", since Ω is refused in both.
            for (QChar ch : QString::fromUtf8("Ab\u03A9\u0142")) {  // typed, one key each
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(box, &key);
            }
            EXPECT_EQ(box->text(), QString::fromUtf8(language == 1800 ? "Ab\u0142" : "Ab")) << name << " " << language;
            // Starting from "C", neither pasting two Ω nor dropping one may add anything, so the
            // text must still begin with "C" and hold no Ω.
            box->setText("C");
            QApplication::clipboard()->setText(QString::fromUtf8("\u03A9\u03A9"));
            box->paste();
            QMimeData mime;
            mime.setText(QString::fromUtf8("\u03A9"));
            // The drop lands at (2, 2), inside the box, so the event reaches its own drop
            // handling.
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
            EXPECT_FALSE(box->text().contains(QChar(0x03A9))) << name << " " << language;
            EXPECT_TRUE(box->text().startsWith("C")) << name << " " << language;
        }
    }
    Language().LanguageOffset = savedLanguage;
}

// The compile says why it failed, then the gate asks to verify the program.
TEST_F(ShellCommandsTest, SimulationOfAnEmptyProgramSaysWhyAndAsksToVerify) {
    main->Item("mnuSimulateWithPC")->trigger();
    // Two messages in order: first the compile error with its number, then the verify question
    // made of string-table texts 4257 and 4258.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Error Number: 50\r\nThere is no program to run.");
    EXPECT_EQ(messages.shown[1].text, ResText(4257) + ResText(4258));
    EXPECT_FALSE(Simulation().RunMode);
    // New is enabled again, which shows the refused start left the menus in editing state.
    EXPECT_TRUE(main->Item("mnuFileNew")->isEnabled());
}

TEST_F(ShellCommandsTest, ToolbarTipsShowTheCommandsWithoutAccessKeyMarks) {
    w.editor->Pict_contact(0)->setFocus();
    // The click builds the element menu first, so the tips are read after the commands they show
    // have been set up.
    QTest::mouseClick(w.editor->Pict_contact(0), Qt::LeftButton);  // builds the element menu
    const std::pair<const char*, const char*> tips[] = {
        {"Cut", "Cut"}, {"Copy", "Copy"}, {"Paste", "Paste"}, {"Find", "Find"}};
    for (auto [key, tip] : tips) EXPECT_EQ(main->Button(key)->toolTip().toStdString(), tip) << key;
}

TEST_F(ShellCommandsTest, HelpAndUsbCableMessagesSpeakTheUsersLanguage) {
    const std::string helpFile = JoinPath(folder, "missing.chm");
    bool viewerStarts = true;
    // The launcher reports whatever viewerStarts holds when it is called, so the test decides
    // whether the viewer fails without starting anything.
    DesktopHelp help(helpFile, [&](const std::string&) { return viewerStarts; });
    SetHelpService(&help);
    struct Row {
        int language;
        const char* notInstalled;
        const char* noViewer;
        const char* usbCable;
    } rows[] = {
        {0, "The help file is not installed:", "No program is available to open the help file:",
         "The USB cable needs no driver installation on this system"},
        {900, "O arquivo de ajuda não está instalado:",
         "Não há nenhum programa disponível para abrir o arquivo de ajuda:",
         "O cabo USB não precisa de instalação de driver neste sistema"},
        {1800, "Plik pomocy nie jest zainstalowany:", "Brak programu, który mógłby otworzyć plik pomocy:",
         "Kabel USB nie wymaga instalowania sterownika w tym systemie"},
    };
    const int16_t savedLanguage = Language().LanguageOffset;
    for (const Row& row : rows) {
        Language().LanguageOffset = static_cast<int16_t>(row.language);
        messages.shown.clear();
        // With the file removed, the first Help gives "not installed". Once the file is written
        // and the viewer fails, the second gives "no program". The USB command then adds a third
        // message.
        std::filesystem::remove(helpFile);
        main->Item("mnuHelpContents")->trigger();
        std::ofstream(helpFile) << "help";
        viewerStarts = false;
        main->Item("mnuHelpContents")->trigger();
        main->Item("mnuOptionUSBDrv")->trigger();
        ASSERT_EQ(messages.shown.size(), 3u) << row.language;
        EXPECT_EQ(messages.shown[0].text, std::string(row.notInstalled) + "\r\n" + helpFile);
        EXPECT_EQ(messages.shown[1].text, std::string(row.noViewer) + "\r\n" + helpFile);
        EXPECT_EQ(messages.shown[2].text.rfind(row.usbCable, 0), 0u) << messages.shown[2].text;
        EXPECT_NE(messages.shown[2].text.find("\"dialout\""), std::string::npos);
        // Set back so the next language's first trigger fails only because the file is missing.
        viewerStarts = true;
    }
    Language().LanguageOffset = savedLanguage;
    // help is a local of this test, so the service pointer is cleared before help goes out of
    // scope.
    SetHelpService(nullptr);
}

TEST_F(ShellCommandsTest, QtsOwnTextsFollowTheLanguage) {
    // The whole language record is copied and restored, then the Qt translations are installed
    // again for the tests that follow.
    const auto saved = Language();
    const std::tuple<int, const char*, const char*, const char*> rows[] = {
        {0, "&Yes", "&No", "Cancel"}, {900, "&Sim", "&Não", "Cancelar"}, {1800, "&Tak", "&Nie", "Anuluj"}};
    for (auto [language, yes, no, cancel] : rows) {
        Language().LanguageOffset = static_cast<int16_t>(language);
        Language().LanguageDialogShown = 1;
        // The language is set up after the offset is changed, so a message box built afterwards
        // gets Qt's own button texts in that language.
        InitLanguage(main);
        QMessageBox box(QMessageBox::Question, "Taleron", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), yes) << language;
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), no) << language;
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), cancel) << language;
    }
    Language() = saved;
    InstallQtTranslations();
}

// The splash over a main window of any size: centred on the screen, its
// version readable on the white title band.
TEST_F(ShellCommandsTest, SplashIsCentredAndShowsItsVersion) {
    main->showNormal();
    // A small restored window away from the centre shows the splash centres on the screen and not
    // on its parent.
    main->setGeometry(66, 66, 433, 433);
    opening_form splash(main);
    splash.show();
    const QRect screen = splash.screen()->availableGeometry();
    // Frame centre and screen centre may differ by at most 2 pixels in x plus y together, which
    // leaves room for rounding.
    EXPECT_LE((splash.frameGeometry().center() - screen.center()).manhattanLength(), 2)
        << splash.frameGeometry().x() << "," << splash.frameGeometry().y();
    EXPECT_EQ(splash.lblVersion->text(), "Version 4.1.20");
    // The pixels the version text paints over the white band are dark.
    const QRect band = splash.lblVersion->geometry() & splash.Label7->geometry();
    const QImage with = splash.grab(band).toImage();
    splash.lblVersion->setText("");
    const QImage without = splash.grab(band).toImage();
    splash.lblVersion->setText("Version 4.1.20");
    int dark = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            dark += with.pixel(x, y) != without.pixel(x, y) && qGray(with.pixel(x, y)) < 96;
    EXPECT_GT(dark, 30) << "the version text does not stand out";
    // Set the environment variable to save a picture of the splash for inspection.
    if (const char* out = std::getenv("TALERON_SHOTS")) splash.grab().save(QString(out) + "/splash.png");
}

// File > Send when the mail program cannot take the message: xdg-email
// reports its failure after a while; the program goes on meanwhile and then
// says so, and says that no mail program is set up when that is the reason
// (xdg-email finds none, or is not there itself).
TEST_F(ShellCommandsTest, SendSaysWhenTheMailProgramFailed) {
    const std::string failed = "Unable to complete the current operation.";
    const std::string noMailProgram = failed + "\r\n\r\nNo mail program is set up on this system.";
    struct Case {
        const char* name;
        const char* script;  // xdg-email's, or none
        std::string said;
    };
    // The stub exits after 0.3 s: code 3 gives the no-mail-program text, code 4 the plain failure.
    // With no script, PATH holds only an empty folder, so xdg-email is not found at all.
    const Case cases[] = {
        {"no mail program found", "#!/bin/sh\nsleep 0.3\nexit 3\n", noMailProgram},
        {"the mail program failed", "#!/bin/sh\nsleep 0.3\nexit 4\n", failed},
        {"no xdg-email", nullptr, noMailProgram},
    };
    // PATH is changed per case and restored at the end; an unset PATH comes back as empty.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case& c : cases) {
        QTemporaryDir bin;
        if (c.script) {
            const std::string script = bin.filePath("xdg-email").toStdString();
            std::ofstream(script) << c.script;
            ::chmod(script.c_str(), 0755);
            // /usr/bin and /bin stay on PATH so the stub's shell and sleep can be found.
            setenv("PATH", (bin.path().toStdString() + ":/usr/bin:/bin").c_str(), 1);
        } else {
            setenv("PATH", bin.path().toStdString().c_str(), 1);
        }
        XdgMail mail;
        SetMailService(&mail);
        // Ten-millisecond ticks count how long the event loop kept running while the mail program
        // was working.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        messages.shown.clear();

        main->Item("mnuFileSend")->trigger();
        // The stub is still asleep, so no message may have appeared yet when the trigger returns.
        if (c.script) EXPECT_TRUE(messages.shown.empty()) << c.name;  // the answer is still to come
        QElapsedTimer waited;
        waited.start();
        // Events are processed until the message arrives, for up to 10 seconds.
        while (messages.shown.empty() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].text, c.said) << c.name;
        // More than 5 ticks means at least 50 ms of live event loop during the stub's 300 ms
        // sleep.
        if (c.script) EXPECT_GT(ticks, 5) << c.name;  // the windows stayed alive while it waited
        SetMailService(nullptr);
    }
    setenv("PATH", savedPath.c_str(), 1);
}

// The Find dialog the user sees (a closed one may wait for its deletion).
frmFind* ShownFindDialog() {
    // Returns the first visible Find dialog among the top-level windows. A closed one still
    // waiting for deletion is skipped.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* find = qobject_cast<frmFind*>(top); find && find->isVisible()) return find;
    return nullptr;
}

TEST_F(ShellCommandsTest, EscapeInFindEndsTheSeriesAsCancelDoes) {
    Program().Cell(4, 6) = 'I';  // I3 in line 5, third contact
    Program().Cell(4, 7) = 212;
    w.editor->RefreshLadderView(-1);
    // Line index 4 times three visible contact cells per line, plus 2 for the third contact, gives
    // cell 14.
    const int found = 4 * 3 + 2;  // the visible contact cell that holds it
    for (const char* how : {"Escape", "Cancel"}) {
        w.editor->Pict_contact(0)->setFocus();
        main->Item("mnuEditFind")->trigger();
        frmFind* find = ShownFindDialog();
        ASSERT_TRUE(find) << how;
        EXPECT_EQ(find->btnFind->text(), "&Find") << how;
        // Index −1 with nothing chosen shows each round gets a fresh dialog, not the last one's
        // choices.
        EXPECT_EQ(find->cmbFind->currentIndex(), -1) << how;  // a new dialog: nothing chosen
        find->cmbFind->setCurrentText("I");
        find->txtFindVal->setText("3");
        find->btnFind->click();
        ASSERT_EQ(find->btnFind->text(), "&Find Next") << how;
        // 4 * 12 + 6 = 54: twelve cells per line, line index 4, column 6, which is where I3 was
        // placed.
        EXPECT_EQ(Editor().SelectedCellPos, 4 * 12 + 6) << how;

        // Escape goes to the value box that has the focus. The Cancel round clicks the dialog's
        // Close button instead.
        if (std::string(how) == "Escape") QTest::keyClick(find->txtFindVal, Qt::Key_Escape);
        else find->btnClose->click();
        EXPECT_EQ(ShownFindDialog(), nullptr) << how;
        // The editor's selection is restored: the found cell has the keyboard.
        EXPECT_EQ(main->focusWidget(), w.editor->Pict_contact(found)) << how;
        // Carries out the pending deletion of the closed dialog before the next round opens a new
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace taleron
