// The main window's commands: the close question, the edit/run table, the
// symbol style, the model dialog and the toggles.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <fstream>

#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/StringTable.h"
#include "base/UserSettings.h"
#include "compiler/ProgramChecks.h"
#include "base/ScreenFit.h"
#include "document/ProgramFile.h"
#include "document/Shell.h"
#include "frame/MainWindow.h"
#include "frame/ModelDialog.h"
#include "frame/WindowPlacement.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"
#include "support/FakeServices.h"

namespace taleron {
namespace {

// Each test starts with no autosave file, an empty program model and the simulation stopped;
// FakeMessages records the message boxes and answers them from its list.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::remove(AutosaveFilePath().c_str());
        Program() = ProgramModel();
        Simulation().RunMode = false;
    }
    testing::FakeMessages messages;
};

// True when the file can be opened for reading.
bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

TEST_F(MainWindowTest, CloseQuestion) {
    ConnectSimulationToDocument();  // as start-up does: the question learns whether a simulation runs
    // Each row gives whether a simulation runs and the program is modified, the answers in order
    // and what SaveProgram returns, then whether the window may close, an autosave file exists,
    // the simulation still runs and SaveProgram was called.
    struct Case {
        const char* name;
        bool running, modified;
        std::vector<MsgResult> answers;
        bool saveSucceeds;
        bool closes, autosaved, stillRunning, saved;
    } cases[] = {
        {"clean", false, false, {}, true, true, true, false, false},
        {"simulation, No", true, false, {MsgResult::No}, true, false, false, true, false},
        {"simulation, Yes", true, false, {MsgResult::Yes}, true, true, true, false, false},
        {"modified, Cancel", false, true, {MsgResult::Cancel}, true, false, false, false, false},
        {"modified, No", false, true, {MsgResult::No}, true, true, false, false, false},
        {"modified, Yes", false, true, {MsgResult::Yes}, true, true, true, false, true},
        {"modified, Yes, save fails", false, true, {MsgResult::Yes}, false, false, false, false, true},
    };
    // Traced rows: with a simulation running, No keeps the window and the simulation, while Yes
    // ends it, closes and autosaves; for a modified program Yes saves, a failed save keeps the
    // window open with no autosave, and No closes with neither a save nor an autosave.
    for (const auto& c : cases) {
        // SetUp runs again for each row to remove the previous row's autosave file and reset the
        // program and the simulation.
        SetUp();
        Simulation().RunMode = c.running;
        Program().ProgramModified = c.modified;
        messages.answers.assign(c.answers.begin(), c.answers.end());
        messages.shown.clear();
        bool saved = false;
        // Only SaveProgram is replaced; it records the call and returns the row's result.
        CloseServices services;
        services.SaveProgram = [&] {
            saved = true;
            return c.saveSucceeds;
        };
        EXPECT_EQ(QueryUnload(Program(), services), c.closes) << c.name;
        EXPECT_EQ(FileExists(AutosaveFilePath()), c.autosaved) << c.name;
        EXPECT_EQ(Simulation().RunMode, c.stillRunning) << c.name;
        EXPECT_EQ(saved, c.saved) << c.name;
    }
    // The texts of the two questions.
    SetUp();
    // Both questions in one call: Yes ends the simulation, then Cancel answers the save question,
    // so empty services are enough because nothing is saved.
    Simulation().RunMode = true;
    Program().ProgramModified = true;
    messages.shown.clear();
    messages.answers = {MsgResult::Yes, MsgResult::Cancel};
    QueryUnload(Program(), {});
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Do you want to end simulation before exit? ");
    // The simulation question offers Yes and No; the save question below adds Cancel and carries
    // the application title.
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(messages.shown[1].text, "Do you want to save the changes you made?");
    EXPECT_EQ(messages.shown[1].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(messages.shown[1].title, "Taleron");
}

// A clean program still leaves an autosave file on close, and it reads back as a program file
// holding the path and the footer.
TEST_F(MainWindowTest, AutosaveHoldsTheDocument) {
    Program().ProgramTitle = "pump.q53";
    Program().ProgramPath = JoinPath(DataFolder(), "pump.q53");
    Program().FooterInfo[0] = "Pump station";
    ASSERT_TRUE(QueryUnload(Program(), {}));
    ProgramModel back;
    ASSERT_TRUE(LoadProgramFile(back, AutosaveFilePath()));
    EXPECT_EQ(back.ProgramPath, JoinPath(DataFolder(), "pump.q53"));
    EXPECT_EQ(back.FooterInfo[0], "Pump station");
}

// The window opens where the per-user settings place it, through the check of
// StoredMainWindowGeometry (its cases are in the table below): a stored
// position or size that is no finite number in range gives the default geometry.
TEST_F(MainWindowTest, StoredGeometryIsTakenOnlyWhenFiniteAndInRange) {
    // Stores the four values in the user settings, builds a window that restores from them, then
    // blanks the keys again so that later windows open at their defaults.
    auto restored = [](const std::array<const char*, 4>& values) {
        const char* keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        for (int i = 0; i < 4; ++i) UserSettingsStore().SaveSetting("Ladrix II", "Settings", keys[i], values[i]);
        frmMain main;
        main.RestoreGeometrySettings();
        for (const char* key : keys) UserSettingsStore().SaveSetting("Ladrix II", "Settings", key, "");
        return main.geometry();
    };
    // All keys blank gives the default geometry on this screen, which is the reference for the
    // rejected row.
    const QRect defaults = restored({"", "", "", ""});
    // Twips become pixels at 15 to one: 1500 gives 100 and 12000 gives 800.
    EXPECT_EQ(restored({"1500", "3000", "12000", "9000"}), QRect(100, 200, 800, 600));
    EXPECT_EQ(restored({"nan", "nan", "nan", "nan"}), defaults);
}

TEST_F(MainWindowTest, ViewModeParsing) {
    // Only 0, 1 and 2 are modes; blanks around the digit are allowed, and anything else, such as
    // "3", "-1", letters or nothing, gives 0.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 0},
                                                 {"-1", 0}, {"abc", 0}, {"", 0}, {" 2 ", 2}};
    for (auto [text, mode] : cases) EXPECT_EQ(ParseViewMode(text), mode) << text;

    frmMain main;
    // Triggering the menu item sets the style and checks only its own item of the group, and a
    // second window then loads the same style.
    main.Item("mnuViewEditModeMode2")->trigger();
    EXPECT_EQ(main.SymbolStyle(), 2);
    EXPECT_TRUE(main.Item("mnuViewEditModeMode2")->isChecked());
    EXPECT_FALSE(main.Item("mnuViewEditModeMode0")->isChecked());
    frmMain again;
    again.LoadViewMode();
    EXPECT_EQ(again.SymbolStyle(), 2);
    // Puts style 0 back so the choice made here does not carry into other windows.
    again.mnuViewEditModeMode_Click(0);
}

// The main window's stored position and size (twips) as it opens (pixels):
// only finite values in range are taken, the rest give the defaults.
TEST(MainWindowPlacement, StoredGeometryIsCheckedBeforeUse) {
    // A fake store, so StoredMainWindowGeometry reads only the values each row puts in.
    testing::FakeUserSettings store;
    const QRect kDefaults(66, 66, 433, 433);
    struct Case {
        const char *left, *top, *width, *height;
        QRect want;
    } cases[] = {
        {"1500", "3000", "15000", "12000", QRect(100, 200, 1000, 800)},
        {nullptr, nullptr, nullptr, nullptr, kDefaults},
        {"abc", "3000", "15000", "12000", QRect(66, 200, 1000, 800)},
        {"-1e6", "1e6", "1e6", "1500", QRect(-66666, 66666, 66666, 100)},
        {"2e6", "0", "15000", "12000", QRect(66, 66, 1000, 800)},
        {"0", "0", "1499", "12000", QRect(0, 0, 433, 433)},
        {"0", "0", "15000", "2e6", QRect(0, 0, 433, 433)},
        {"inf", "0", "-inf", "12000", kDefaults},
        {"nan", "3000", "15000", "12000", QRect(66, 66, 1000, 800)},
        {"-nan", "3000", "15000", "12000", QRect(66, 200, 1000, 800)},
        {"1e300", "3000", "15000", "12000", QRect(66, 66, 1000, 800)},
        {"1500", "inf", "15000", "12000", QRect(66, 66, 1000, 800)},
        {"1500", "NaN", "15000", "12000", QRect(66, 66, 1000, 800)},
        {"1500", "3000", "15000", "-inf", QRect(100, 200, 433, 433)},
        {"1500", "3000", "nan", "12000", QRect(100, 200, 433, 433)},
        {"1500", "3000", "15000", "nan", QRect(100, 200, 433, 433)},
    };
    // Traced rows: left "1500" gives 100 pixels and width "15000" gives 1000, at 15 twips to the
    // pixel; "-1e6" and "1e6" are taken as -66666 and 66666; a width of "1499" or a height of
    // "2e6" is refused, and the size falls back to 433 by 433 while the position is kept.
    for (const Case& c : cases) {
        store.values.clear();
        const std::pair<const char*, const char*> stored[] = {
            {"MainLeft", c.left}, {"MainTop", c.top}, {"MainWidth", c.width}, {"MainHeight", c.height}};
        // A null value leaves the key out of the store, unlike an empty string.
        for (auto [key, value] : stored)
            if (value) store.values[{"Ladrix II", "Settings", key}] = value;
        // The message names the four inputs, with "-" for an absent one, to show which row failed.
        EXPECT_EQ(StoredMainWindowGeometry(store), c.want)
            << (c.left ? c.left : "-") << " " << (c.top ? c.top : "-") << " " << (c.width ? c.width : "-") << " "
            << (c.height ? c.height : "-");
    }
}

TEST_F(MainWindowTest, EditAndRunModeTable) {
    frmMain main;
    // The run state: the listed file, edit, view, configuration and transfer commands are off,
    // while ending the simulation, Find, exit and the text display are on; true turns mnuFileNew
    // back on and both mnuSimulationEnd and mnuViewTextDisplay off.
    main.EnableEditingCommands(false);
    for (const char* name : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuPrint",
                             "mnuFilePrintShort", "mnuFileSend", "mnuFileUpdateFirware", "mnuEditCut",
                             "mnuEditPrintFooter", "mnuViewFuncSelector", "mnuViewErrors", "mnuViewToolbar",
                             "mnuConfigModel", "mnuConfigDeviceUtilities", "mnuSimulateWithPC",
                             "mnuSimulateWithPLC", "mnuTransferProg", "mnuTransferDeviceClock",
                             "mnuOptionCommPort", "mnuOptionDevSim", "mnuOptionUSBDrv"})
        EXPECT_FALSE(main.Item(name)->isEnabled()) << name;
    for (const char* name : {"mnuSimulationEnd", "mnuViewTextDisplay", "mnuFileExit", "mnuEditFind",
                             "mnuViewParameters", "mnuViewComments", "mnuHelpContents"})
        EXPECT_TRUE(main.Item(name)->isEnabled()) << name;
    for (const char* key : {"New", "Open", "Save", "Print", "SimulationWithPC", "Transfer"})
        EXPECT_FALSE(main.Button(key)->isEnabled()) << key;
    EXPECT_TRUE(main.Button("SimulationEnd")->isEnabled());
    EXPECT_TRUE(main.Button("Find")->isEnabled());
    main.EnableEditingCommands(true);
    EXPECT_TRUE(main.Item("mnuFileNew")->isEnabled());
    EXPECT_FALSE(main.Item("mnuSimulationEnd")->isEnabled());
    EXPECT_FALSE(main.Item("mnuViewTextDisplay")->isEnabled());

    // The line-number buttons follow, except while the print footer is edited.
    int lineButtons = -1;
    main.EnableLineButtons = [&](bool on) { lineButtons = on; };
    main.EnableEditingCommands(false);
    EXPECT_EQ(lineButtons, 0);
    // With the print footer item checked, turning editing back on keeps the line buttons off, so
    // the value stays 0.
    main.Item("mnuEditPrintFooter")->setChecked(true);
    main.EnableEditingCommands(true);
    EXPECT_EQ(lineButtons, 0);
}

TEST_F(MainWindowTest, MenusCarryTheirTextsShortcutsAndHelpContexts) {
    frmMain main;
    // Shortcuts, help context ids and the first check and enable states all come from the menus
    // the constructor builds.
    EXPECT_EQ(main.Item("mnuFileSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(main.Item("mnuSimulationEnd")->shortcut(), QKeySequence("Shift+F5"));
    EXPECT_EQ(main.Item("mnuSimulateWithPC")->property("helpContext").toInt(), 250);
    EXPECT_EQ(main.Item("mnuFilePrintDetail")->property("helpContext").toInt(), 310);
    EXPECT_FALSE(main.Item("mnuEditProperties0")->isVisible());
    EXPECT_TRUE(main.Item("mnuViewErrors")->isChecked());
    EXPECT_FALSE(main.Item("mnuViewTextDisplay")->isEnabled());
    // The Print toolbar button drops down a menu of four actions.
    EXPECT_EQ(main.Button("Print")->menu()->actions().size(), 4);
    main.SetTitleBar();
    // An untitled program: its title goes in the first brackets and its empty path in the second.
    EXPECT_EQ(main.windowTitle(), "Taleron      ( Untitled.q53 )  (  )");
}

TEST_F(MainWindowTest, ToolbarAndDeviceScreenToggles) {
    frmMain main;
    // Shown, because Qt reports any widget of a hidden window as not visible, and the toolbar
    // check depends on that.
    main.show();
    main.Item("mnuViewToolbar")->trigger();
    EXPECT_FALSE(main.Item("mnuViewToolbar")->isChecked());
    EXPECT_FALSE(main.Toolbar()->isVisible());
    main.Item("mnuViewToolbar")->trigger();
    EXPECT_TRUE(main.Toolbar()->isVisible());

    int shown = 0;
    main.ShowDeviceScreen = [&] { ++shown; };
    // Enabled by hand, because in the edit state this item starts disabled.
    main.Item("mnuViewTextDisplay")->setEnabled(true);
    main.Item("mnuViewTextDisplay")->trigger();  // no simulation: nothing happens
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(main.Item("mnuViewTextDisplay")->isChecked());
    Simulation().RunMode = true;
    main.Item("mnuViewTextDisplay")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(main.Item("mnuViewTextDisplay")->isChecked());
    // Clears the simulation flag for the tests that follow.
    Simulation().RunMode = false;
}

TEST_F(MainWindowTest, DeviceSimulatorGate) {
    frmMain main;
    int opened = 0;
    main.ShowDeviceSimulator = [&] { ++opened; };
    // Checks the empty program first, so that the gate sees a result for it.
    RunProgramChecks();
    const std::string dump = JoinPath(DataFolder(), "x.txt");
    // The listing is removed so that finding it after the click shows this call wrote it.
    std::remove(dump.c_str());
    main.mnuOptionDevSim_Click();  // empty program: the empty network's listing, opened without a check
    EXPECT_TRUE(FileExists(dump));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messages.shown.empty());
    // A contact that runs on into nothing: no rung, yet it does not compile.
    auto& doc = Program();
    doc.Cell(0, 0) = 'I';
    doc.Cell(0, 1) = kFirstElementNumber;
    doc.Cell(0, 2) = 128 | kLinkLeft | kLinkRight;
    RunProgramChecks();  // as after every edit
    // The program fails its checks, so the simulator stays closed and the message includes text
    // 4258.
    main.mnuOptionDevSim_Click();
    EXPECT_EQ(opened, 1);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(messages.shown.back().text.find(ResText(4258)), std::string::npos);
    // I1 to Q1 compiles: the simulator opens.
    for (int slot : {1, 2}) {
        doc.Cell(0, slot * 3) = kWireCell;
        doc.Cell(0, slot * 3 + 1) = kWireCell;
        doc.Cell(0, slot * 3 + 2) = 128 | kLinkLeft | kLinkRight;
    }
    // The coil has cells at its own offsets: a normal coil on Q with the first number.
    doc.Cell(0, kCoilKindOffset) = kCoilNormal;
    doc.Cell(0, kCoilCodeOffset) = 'Q';
    doc.Cell(0, kCoilNumberOffset) = kFirstElementNumber;
    RunProgramChecks();
    // Cleared so that the last check sees only what this call shows.
    messages.shown.clear();
    main.mnuOptionDevSim_Click();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, FirmwareQuestion) {
    frmMain main;
    int shown = 0;
    main.ShowFirmwareUpdate = [&] { ++shown; };
    // No to the first question opens nothing, and Yes to the second opens the update once.
    messages.answers = {MsgResult::No, MsgResult::Yes};
    main.mnuFileUpdateFirware_Click();
    main.mnuFileUpdateFirware_Click();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text,
              "Do you want to update the firmware of your \"Orvex Smart Programmable Relay\"");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
}

TEST_F(MainWindowTest, ModelDialog) {
    frmMain main;
    auto& doc = Program();
    // Model index 1 selects grid row 2: rows run one ahead of the index, so row 4 is model 3, row
    // 1 is model 0, and index 7 selects no row.
    doc.ModelIndex = 1;
    int checks = 0;
    // Counts the program checks that the dialog's OK runs; OK runs them even when nothing changed.
    Hooks().RunProgramChecks = [&] { ++checks; };
    {
        config_form dialog;
        EXPECT_EQ(dialog.gd1->currentRow(), 2);
        dialog.Command1_Click();  // nothing changed
        EXPECT_FALSE(doc.ProgramModified);
        EXPECT_EQ(checks, 1);
    }
    {
        config_form dialog;
        dialog.Check1[1]->setChecked(true);  // only a module tick
        dialog.Command1_Click();
        EXPECT_TRUE(doc.ProgramModified);
        // Ticking the second module box sets only the second of the three flags and marks the
        // program modified.
        EXPECT_EQ(doc.ExtModulePresent, (std::array<int16_t, 3>{0, 1, 0}));
    }
    // Reset so that only the next dialog's change sets it again.
    doc.ProgramModified = false;
    {
        config_form dialog;
        dialog.gd1->setCurrentCell(4, 1);  // DC LED model
        QTest::keyClick(&dialog, Qt::Key_Escape);  // Esc presses OK
        EXPECT_EQ(doc.ModelIndex, 3);
        EXPECT_TRUE(doc.ProgramModified);
        // Model 3 hides the text display item, and model 0 below shows it again.
        EXPECT_FALSE(main.Item("mnuViewTextDisplay")->isVisible());
    }
    {
        config_form dialog;
        EXPECT_EQ(dialog.gd1->currentRow(), 4);
        dialog.gd1->setCurrentCell(1, 1);
        dialog.Command2->click();  // Cancel changes nothing
        EXPECT_EQ(doc.ModelIndex, 3);
    }
    {
        config_form dialog;
        dialog.gd1->setCurrentCell(1, 1);
        dialog.Command1->click();
        EXPECT_EQ(doc.ModelIndex, 0);
        EXPECT_TRUE(main.Item("mnuViewTextDisplay")->isVisible());
    }
    doc.ModelIndex = 7;  // a damaged file: the dialog still opens
    {
        config_form dialog;
        EXPECT_EQ(dialog.gd1->currentRow(), -1);
    }
    // Restores the default hooks, so the counting lambda, which holds a local by reference, is not
    // called after the test ends.
    Hooks() = DocumentHooks{};
}

TEST_F(MainWindowTest, ModelDialogShowsItsFourModelsUnclippedInEveryLanguageAndScreen) {
    const ScreenMetrics saved = Screen();
    // Every language offset is crossed with every screen factor, 0 among them, and each pair
    // builds a new dialog.
    for (int16_t offset : {0, 900, 1800}) {
        for (double factor : {0.0, 768.0 / 1080, 1.0, 1.28}) {
            Language().LanguageOffset = offset;
            Screen().ScreenFactor = factor;
            config_form dialog;
            dialog.show();
            QApplication::processEvents();
            const std::string where = std::to_string(offset) + " at " + std::to_string(factor);
            EXPECT_FALSE(dialog.gd1->horizontalScrollBar()->isVisible()) << where;
            EXPECT_FALSE(dialog.gd1->verticalScrollBar()->isVisible()) << where;
            const QRect view = dialog.gd1->viewport()->rect();
            // Each of the 25 cells lies inside the viewport; its text plus 6 pixels fits the
            // cell's width, and its font's height fits the cell's height.
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c) {
                    const QTableWidgetItem* item = dialog.gd1->item(r, c);
                    const QRect cell = dialog.gd1->visualItemRect(item);
                    EXPECT_TRUE(view.contains(cell)) << where << " row " << r << " column " << c;
                    const QFontMetrics metrics(item->font());
                    EXPECT_LE(metrics.horizontalAdvance(item->text()) + 6, cell.width())
                        << where << ": " << item->text().toStdString();
                    EXPECT_LE(metrics.height(), cell.height()) << where << ": " << item->text().toStdString();
                }
            // The grid's frame, the module boxes and the buttons stay inside the dialog.
            const QWidget* parts[] = {dialog.Frame1, dialog.Frame2, dialog.Command1, dialog.Command2};
            for (const QWidget* w : parts)
                EXPECT_TRUE(dialog.rect().contains(w->geometry())) << where << " " << w->objectName().toStdString();
            EXPECT_TRUE(dialog.Frame1->rect().contains(dialog.gd1->geometry())) << where;
            // The dialog never grows wider than 800 pixels.
            EXPECT_LE(dialog.width(), 800) << where;
        }
    }
    // Restores English and the screen metrics that the loop changed.
    Language().LanguageOffset = 0;
    Screen() = saved;
}

}  // namespace
}  // namespace taleron
