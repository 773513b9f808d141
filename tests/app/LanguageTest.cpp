// Windows in the three languages, the language dialog and the language
// start-up with Config.ini.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>

#include "base/FileIo.h"
#include "base/Language.h"
#include "comm/ConfigIni.h"
#include "frame/frmSelectLanguage.h"
#include "frame/LanguageUi.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

// A window built the way every window is: English texts with their ids.
struct TestWindow {
    // The dialog owns every widget below through Qt parenting, so destroying the struct frees
    // them; members are built in declaration order, so the dialog exists before any child takes it
    // as parent.
    QDialog window;
    QLabel* project = new QLabel(&window);
    QLabel* plainTag = new QLabel("Designed", &window);
    QLabel* unknownId = new QLabel("Kept", &window);
    QPushButton* ok = new QPushButton(&window);
    QGroupBox* frame = new QGroupBox(&window);
    QCheckBox* retentive = new QCheckBox(frame);
    QMenuBar* menuBar = new QMenuBar(&window);
    QMenu* fileMenu = menuBar->addMenu("101");
    QAction* newItem = fileMenu->addAction("102");
    QMenu* printMenu = fileMenu->addMenu("4200");
    QAction* printShort = printMenu->addAction("4201");
    QToolBar* toolBar = new QToolBar(&window);
    QAction* newButton = toolBar->addAction("New");
    QAction* deleteButton = toolBar->addAction("Delete");
    QTabWidget* tabs = new QTabWidget(&window);
    QTreeWidget* list = new QTreeWidget(&window);

    TestWindow() {
        SetTextId(&window, 4043);
        SetTextId(project, 4055);
        // A textId that is no number: the test expects the designed caption "Designed" to survive
        // ApplyLanguage in every language.
        plainTag->setProperty("textId", "abc");
        // An id the test expects to find no text for, so the caption "Kept" must stay as it is.
        SetTextId(unknownId, 9999);
        SetTextId(ok, 4084);
        SetTextId(frame, 4044);
        SetTextId(retentive, 4114);
        // The check box gets both a caption id and a separate tooltip id, and the test reads back
        // both.
        SetTipId(retentive, 4285);
        // Menu items keep their ids in their captions.
        fileMenu->setProperty("textId", fileMenu->title());
        newItem->setProperty("textId", newItem->text());
        printMenu->setProperty("textId", printMenu->title());
        printShort->setProperty("textId", printShort->text());
        // Toolbar buttons carry only a tip id; deleteButton gets a literal tip and no id, so its
        // "Delete" tip is expected unchanged in every language.
        SetTipId(newButton, 2000);
        deleteButton->setToolTip("Delete");
        tabs->addTab(new QWidget, "Inputs");
        tabs->addTab(new QWidget, "Relay Outputs");
        // Tab texts and tab tips take their ids by position; the second tab's tip id is 0, and the
        // test checks only the first tab.
        SetTabIds(tabs, {4189, 4190}, {4066, 0});
        list->setColumnCount(2);
        // One header id for each of the two columns set just above.
        SetHeaderIds(list, {4120, 4121});
    }
};

// Saves the whole LanguageSettings on entry and writes it back on exit, so a test that changes the
// offset or the dialog flag leaves the next test as it found it; the constructor sets only the
// offset.
class LanguageScope {
public:
    explicit LanguageScope(int offset) : saved_(Language()) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
    }
    ~LanguageScope() { Language() = saved_; }

private:
    LanguageSettings saved_;
};

// A fresh window is built for each language, so each row checks the translation from the English
// design and not from the previous row's result.
TEST(ApplyLanguage, TestWindowInEachLanguage) {
    struct Expect {
        int offset;
        const char *title, *project, *ok, *frame, *check, *tip, *menu, *item, *print, *printShort, *toolTip,
            *tab, *tabTip, *header;
    };
    const Expect languages[] = {
        {0, "Model selection", "Project :", "&OK", "Extension modules", "&Retentive", "Retentive", "&File", "&New",
         "&Print", "Program In &Short", "New", "Inputs", "Timers", "Location"},
        {900, "Seleção do modelo", "Projeto :", "Aprovaçao", "Módulos de expansão", "&Retentivo", "Retentivo",
         "&Arquivo", "&Novo", "&Imprimir", "Programa &resumido", "Novo", "Entradas", "Temporizadores", "Localização"},
        {1800, "Wybór modelu", "Projekt :", "&OK.", "Moduły rozszerzeń", "&Podtrzymywany", "Podtrzymywany", "Plik",
         "Nowy", "Drukuj", "Program skrócony", "Nowy", "Wejścia", "Czasomierze", "Położenie"},
    };
    for (const Expect& e : languages) {
        // Tags every failure in this pass with the offset, telling which language row failed.
        SCOPED_TRACE(e.offset);
        LanguageScope scope(e.offset);
        TestWindow w;
        ApplyLanguage(&w.window);
        EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8(e.title));
        EXPECT_EQ(w.project->text(), QString::fromUtf8(e.project));
        EXPECT_EQ(w.ok->text(), QString::fromUtf8(e.ok));
        EXPECT_EQ(w.frame->title(), QString::fromUtf8(e.frame));
        EXPECT_EQ(w.retentive->text(), QString::fromUtf8(e.check));
        EXPECT_EQ(w.retentive->toolTip(), QString::fromUtf8(e.tip));
        EXPECT_EQ(w.fileMenu->title(), QString::fromUtf8(e.menu));
        EXPECT_EQ(w.newItem->text(), QString::fromUtf8(e.item));
        EXPECT_EQ(w.printMenu->title(), QString::fromUtf8(e.print));
        EXPECT_EQ(w.printShort->text(), QString::fromUtf8(e.printShort));
        EXPECT_EQ(w.newButton->toolTip(), QString::fromUtf8(e.toolTip));
        // A tooltip set as plain text with no id is left alone by ApplyLanguage.
        EXPECT_EQ(w.deleteButton->toolTip(), "Delete");
        EXPECT_EQ(w.tabs->tabText(0), QString::fromUtf8(e.tab));
        EXPECT_EQ(w.tabs->tabToolTip(0), QString::fromUtf8(e.tabTip));
        EXPECT_EQ(w.list->headerItem()->text(0), QString::fromUtf8(e.header));
        // Both captions stay as designed in every language: one id is not a number, the other has
        // no text.
        EXPECT_EQ(w.plainTag->text(), "Designed");
        EXPECT_EQ(w.unknownId->text(), "Kept");
    }
}

// Reads Config.ini whole so that tests can search its raw text; the read's error is dropped.
std::string ConfigText() {
    std::string bytes, error;
    ReadWholeFile(ConfigIniPath(), bytes, error);
    return bytes;
}

// Writes a Config.ini with default link settings and the given language offset and dialog flag;
// the ASSERT ends only this helper, not the calling test.
void PutConfig(int language, int dialogShown) {
    CommSettings c;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(
        ConfigIniPath(), ConfigIniText(c, LanguageSettings{static_cast<int16_t>(language), static_cast<uint8_t>(dialogShown)}),
        error));
}

TEST(LanguageDialog, CloseBoxStoresEnglishNotConfirmed) {
    // The scope sets Portuguese first, so the check after construction shows that the dialog
    // itself resets the offset to 0.
    LanguageScope scope(900);
    frmSelectLanguage dialog;
    EXPECT_EQ(Language().LanguageOffset, 0);  // the dialog starts with English
    dialog.cmbLanguage->setCurrentIndex(1);
    dialog.show();
    // Closing without OK drops the Portuguese picked above: the flag stays 0 and the offset 0,
    // both in memory and in Config.ini.
    dialog.close();
    EXPECT_EQ(Language().LanguageDialogShown, 0);
    EXPECT_EQ(Language().LanguageOffset, 0);
    const std::string text = ConfigText();
    // Config.ini lines end in CR LF, so matching with both line ends finds the whole key line and
    // not part of another.
    EXPECT_NE(text.find("\r\nLanguageDlg:= 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nLanguage:= 0\r\n"), std::string::npos);
}

TEST(LanguageDialog, PortugueseAndOkStoresOneAnd900) {
    LanguageScope scope(0);
    frmSelectLanguage dialog;
    ASSERT_EQ(dialog.cmbLanguage->count(), 2);
    EXPECT_EQ(dialog.cmbLanguage->itemText(0), QString::fromUtf8("English / Inglês"));
    EXPECT_EQ(dialog.windowTitle(), "Language / Idioma");
    dialog.cmbLanguage->setCurrentIndex(1);
    dialog.show();
    // OK hides the dialog, sets the flag to 1 and turns choice 1 into offset 900, in memory and in
    // Config.ini, which is read back below.
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Language().LanguageDialogShown, 1);
    EXPECT_EQ(Language().LanguageOffset, 900);
    LanguageSettings read;
    CommSettings comm;
    ReadConfigIni(comm, read, ConfigIniPath());
    EXPECT_EQ(read.LanguageDialogShown, 1);
    EXPECT_EQ(read.LanguageOffset, 900);

    // A picture of the dialog, for a developer to look at.
    if (const char* dir = std::getenv("TALERON_SHOT_DIR")) {
        frmSelectLanguage shown;
        shown.show();
        QApplication::processEvents();
        shown.grab().save(QString(dir) + "/frmSelectLanguage.png");
        shown.cmdOK->click();
    }
}

// Runs the start-up on a window; a language dialog that appears is closed with
// its close box and counted.
int StartUp(QWidget* window) {
    int dialogs = 0;
    // A polling timer, because RunLanguageStartup may show the dialog modally and not return until
    // it closes; the timer keeps firing inside that modal loop and closes the dialog there.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Only a modal frmSelectLanguage is counted and closed; any other modal widget is left
        // open.
        if (auto* d = qobject_cast<frmSelectLanguage*>(QApplication::activeModalWidget())) {
            ++dialogs;
            d->close();
        }
    });
    closer.start(10);
    RunLanguageStartup(window);
    return dialogs;
}

TEST(LanguageStartup, PolishFromConfigWithoutTheDialog) {
    LanguageScope scope(0);
    // Flag 1 marks the choice as confirmed, so start-up applies Polish straight to the window and
    // shows no dialog.
    PutConfig(1800, 1);
    TestWindow w;
    EXPECT_EQ(StartUp(&w.window), 0);
    EXPECT_EQ(Language().LanguageOffset, 1800);
    EXPECT_EQ(w.fileMenu->title(), "Plik");
    EXPECT_EQ(w.ok->text(), "&OK.");
}

TEST(LanguageStartup, UnconfirmedPolishShowsTheDialogAndFallsBackToEnglish) {
    LanguageScope scope(0);
    testing::FakeMessages messages;
    // Flag 0: start-up asks again, and the dialog closed with its close box leaves English with no
    // message box.
    PutConfig(1800, 0);
    TestWindow w;
    EXPECT_EQ(StartUp(&w.window), 1);
    EXPECT_EQ(Language().LanguageOffset, 0);
    EXPECT_EQ(w.fileMenu->title(), "&File");
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace taleron
