// The print commands on a real printer layer: each one prints a sample
// program into a PDF file, which is read back with the poppler tools.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include "app/EditorWiring.h"
#include "app/MainWindow.h"
#include "base/AppPaths.h"
#include "compiler/ui/ErrorForm.h"
#include "editor/EditorState.h"
#include "editor/Selector.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "print/Reports.h"
#include "print/ShortPrint.h"
#include "print/ui/DetailPrint.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/QtPrintSurface.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"
#include "support/StartedApplication.h"
#include "PrintTestSupport.h"
#include "SamplePrograms.h"

namespace taleron {
namespace {

using namespace testing::samples;

QString RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF with every run of blanks made one blank.
// The text of a PDF without blanks: the layout of tabs and padded labels
// comes back with varying blanks, so the checks compare the characters only.
QString PdfText(const QString& pdf) {
    return RunTool("pdftotext", {"-layout", pdf, "-"}).remove(QRegularExpression("\\s"));
}
bool Contains(const QString& text, const char* expected) {
    return text.contains(QString(expected).remove(QRegularExpression("\\s")));
}

int PdfPages(const QString& pdf) {
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(RunTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString PdfPath(const char* name) {
    const QString path = QString::fromStdString(JoinPath(DataFolder(), name));
    QFile::remove(path);
    return path;
}

// A copy for a developer to look at, when TALERON_PRINT_TEST_OUT names a folder.
void Keep(const QString& pdf) {
    if (const char* out = std::getenv("TALERON_PRINT_TEST_OUT"))
        QFile::copy(pdf, QString(out) + "/" + QFileInfo(pdf).fileName());
}

void SetFooter(ProgramModel& d) {
    d.FooterInfo = {"Pump station", "R. Alves", "1.2", "M. Costa", "03-04-2026", "", "", "", ""};
    d.ProgramPath = "/home/tecnico/programas/bomba.q53";
}

TEST(PdfPrint, ParametersAndCommentsReports) {
    testing::FakeMessages messages;
    QtPrinterProvider printers;
    ProgramModel doc = BlockProgram();
    SetFooter(doc);
    printers.pdfFile = PdfPath("parameters.pdf");
    PrintParametersReport(doc, printers);
    Keep(printers.pdfFile);
    ASSERT_TRUE(messages.shown.empty());
    QString text = PdfText(printers.pdfFile);
    for (const char* expected : {"Timer Switch Block Parameters", "RTC1 MO - FR ON - 08 : 30 OFF - 17 : 05",
                                 "TIMER Type SP ON SP OFF", "T4 Type - D 012.3 SEC ; 05:00 MM:SS",
                                 "C16 Set Point = 00123", "A1 Function - V3 Ext A > 0512", "P2 Function - C1 <> 01000",
                                 "X1 -", "ABDate YZ", "Page : 1", "Project : Pump station", "Author : R. Alves",
                                 "Approved by : M. Costa", "Version : 1.2 Date : 03-04-2026",
                                 "File Name : /home/tecnico/programas/bomba.q53", "Page : 2"})
        EXPECT_TRUE(Contains(text, expected)) << expected;
    // 69 counted lines: two pages; the new page begun by the last footer stays unprinted.
    EXPECT_EQ(PdfPages(printers.pdfFile), 2);

    // A comments report over several pages: 120 commented lines, as many pages
    // as the page engine counts.
    doc = CommentProgram();
    SetFooter(doc);
    for (int line = 20; line < 120; ++line) {
        Contact(doc, line, 0, 'I', 1);
        doc.LineComments[static_cast<std::size_t>(line)] = "Step " + std::to_string(line + 1);
    }
    printers.pdfFile = PdfPath("comments.pdf");
    PrintCommentsReport(doc, printers);
    Keep(printers.pdfFile);
    ASSERT_TRUE(messages.shown.empty());
    text = PdfText(printers.pdfFile);
    for (const char* expected : {"Inputs Comments", "I2 - Start", "M7 - Pump run", "Z2 - Manual", "Program Lines Comments",
                                 "Line - 120 : Step 120", "Page : 1", "Page : 2", "Page : 6"})
        EXPECT_TRUE(Contains(text, expected)) << expected;
    testing::RecordingPrinters recorded;
    PrintCommentsReport(doc, recorded);
    EXPECT_EQ(PdfPages(printers.pdfFile), static_cast<int>(recorded.record.pages.size()) - 1);
    EXPECT_EQ(PdfPages(printers.pdfFile), 6);
}

TEST(PdfPrint, ShortPrint) {
    testing::FakeMessages messages;
    QtPrinterProvider printers;
    ProgramModel doc = BlockProgram();
    SetFooter(doc);
    printers.pdfFile = PdfPath("short.pdf");
    PrintProgramShort(doc, printers);
    Keep(printers.pdfFile);
    ASSERT_TRUE(messages.shown.empty());
    const QString text = PdfText(printers.pdfFile);
    for (const char* expected : {"Page : 1", "Project : Pump station", "Version : 1.2 Date : 03-04-2026",
                                 // 24 characters of the path on the first file name line
                                 "File Name : /home/tecnico/programas/ - bomba.q53"})
        EXPECT_TRUE(Contains(text, expected)) << expected;
    EXPECT_EQ(PdfPages(printers.pdfFile), 1);
    // The dots are ink: the page has dark pixels where line 1 stands.
    const QString png = PdfPath("short");
    RunTool("pdftoppm", {"-png", "-r", "100", "-singlefile", printers.pdfFile, png});
    QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    // Line 1 starts 1200 twips right and 700 down of the printable area (10 mm margins).
    const double px = 100.0 / 1440, margin = 100 / 25.4 * 10;
    for (int y = int(margin + 700 * px); y < int(margin + 892 * px); ++y)
        for (int x = int(margin + 1200 * px); x < int(margin + 1200 * px + 16 * 112 * px); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
}

// The main window with the editor, the toolbox and the error list, as the
// program starts them.
struct DetailFixture : ::testing::Test {
    testing::FakeMessages messages;
    std::unique_ptr<frmMain> main;
    Form1* editor = nullptr;
    QtPrinterProvider printers;

    void SetUp() override {
        Program() = ProgramModel();
        Editor() = EditorState{};
        Selector() = SelectorState{};
        Simulation().RunMode = false;
        main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        editor = new Form1();
        ConnectEditor(*main, *editor);
        main->AddChildWindow(editor);
        main->SetEditorWindow(editor);
        ConnectEditorMouse(*editor);
        auto* toolbox = new Form2(main->Frame());
        ConnectToolbox(*main, *editor, *toolbox);
        error_form* errors = InstallErrorWindow(*main);
        ConnectErrorWindow(*main, *editor, *toolbox, *errors);
        ConnectPrinting(*main);
        main->show();
        editor->Form_Load();
        toolbox->show();
        main->ArrangeMainWindows();
        Editor().ScreenFactor = 1.0;
        // 65 used lines: seven pages.
        ProgramModel& d = Program();
        d.Ladder.LadderCells.fill(kEmptyCell);
        for (int line = 0; line < 65; ++line) {
            Contact(d, line, 0, 'I', line % 8 + 1);
            Coil(d, line, kCoilNormal, 'M', line + 1);
        }
        SetFooter(d);
        editor->RefreshLadderView(0);
        editor->VScroll1()->setValue(20);
        QApplication::processEvents();
    }
    void TearDown() override { testing::CloseStartedApplication(main); }
    // Runs the detailed print with the picker answered by `answer`.
    void PrintDetail(const std::function<void(print_pages_form&)>& answer) {
        // The picker is answered once it is shown (the layout switch pumps events before).
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!PrintPagesForm().isVisible()) return;
            poll.stop();
            answer(PrintPagesForm());
        });
        poll.start(10);
        PrintProgramDetail(printers);
    }
};

TEST_F(DetailFixture, PrintsTheChosenPageAndRestoresTheEditor) {
    printers.pdfFile = PdfPath("detail.pdf");
    bool toolbarShown = main->Toolbar()->isVisible();
    bool pickerChecked = false;
    PrintDetail([&](print_pages_form& form) {
        // Seven pages: boxes 1..7 enabled and checked, the others off.
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(form.Check1[i]->isEnabled(), i < 7) << i;
            EXPECT_EQ(form.Check1[i]->isChecked(), i < 7) << i;
        }
        EXPECT_EQ(form.Check1[0]->text(), "Page -1  (Lines 1 to 10)");
        EXPECT_EQ(form.Check1[4]->text(), "Page -5 (Lines 41 to 50)");
        EXPECT_FALSE(form.Command1->isEnabled());
        EXPECT_TRUE(form.Command4->isEnabled());
        form.Command4->click();
        EXPECT_TRUE(form.Command1->isEnabled());
        EXPECT_FALSE(form.Command4->isEnabled());
        form.Check1[2]->click();
        EXPECT_TRUE(form.Command1->isEnabled());
        EXPECT_TRUE(form.Command4->isEnabled());
        // The editor is in its print layout meanwhile.
        EXPECT_EQ(Editor().LadderLineColor, kPrintLineColor);
        EXPECT_FALSE(main->Toolbar()->isVisible());
        EXPECT_FALSE(editor->Picture4()->isEnabled());
        pickerChecked = true;
        if (const char* out = std::getenv("TALERON_PRINT_TEST_OUT")) {
            form.grab().save(QString(out) + "/print_pages_form.png");
            editor->grab().save(QString(out) + "/print_layout.png");
        }
        form.Command3->click();
    });
    Keep(printers.pdfFile);
    ASSERT_TRUE(pickerChecked);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(PdfPages(printers.pdfFile), 1);
    EXPECT_TRUE(RunTool("pdfinfo", {printers.pdfFile}).contains("landscape") ||
                QRegularExpression("Page size:\\s+(\\d+\\.?\\d*) x (\\d+)")
                        .match(RunTool("pdfinfo", {printers.pdfFile}))
                        .captured(1)
                        .toDouble() > 700);
    // The page box of the printed picture said 3 of 7, and the footer keeps it.
    EXPECT_EQ(Program().FooterInfo[5], "3 of 7");
    // Back to the screen layout at the user's scroll position.
    EXPECT_EQ(editor->VScroll1()->value(), 20);
    EXPECT_EQ(Editor().LadderLineColor, kScreenLineColor);
    EXPECT_EQ(Editor().ConnectionBackColor, kScreenConnectionBack);
    EXPECT_EQ(main->Toolbar()->isVisible(), toolbarShown);
    EXPECT_TRUE(editor->Picture4()->isEnabled());
    EXPECT_FALSE(Editor().PrintingPages);
    EXPECT_FALSE(lblPLCModel()->isVisible());
}

TEST_F(DetailFixture, CancelPrintsNothingAndEmptyProgramIsRefused) {
    printers.pdfFile = PdfPath("detail-cancel.pdf");
    PrintDetail([](print_pages_form& form) { form.Command2->click(); });
    EXPECT_FALSE(QFile::exists(printers.pdfFile));
    EXPECT_EQ(DetailPrint().PrintPagesCancelled, 1);
    EXPECT_EQ(editor->VScroll1()->value(), 20);
    EXPECT_EQ(Editor().LadderLineColor, kScreenLineColor);

    // Page counts: 10 used lines one page, 11 two.
    for (auto [lines, pages] : {std::pair{10, 1}, std::pair{11, 2}}) {
        Program().Ladder.LadderCells.fill(kEmptyCell);
        Contact(Program(), lines - 1, 0, 'I', 1);
        PrintDetail([](print_pages_form& form) { form.Command2->click(); });
        EXPECT_EQ(DetailPrint().PrintPageCount, pages);
    }

    // The toolbar's Print menu runs the same commands as File > Print.
    Printers().pdfFile = PdfPath("toolbar-parameters.pdf");
    for (QAction* a : main->Button("Print")->menu()->actions())
        if (a->objectName() == "Parameters") a->trigger();
    EXPECT_TRUE(QFile::exists(Printers().pdfFile));
    Printers().pdfFile.clear();

    Program().Ladder.LadderCells.fill(kEmptyCell);
    main->Item("mnuFilePrintDetail")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Nothing to Print! ");
}

TEST(PdfPrint, PictureFitting) {
    struct Case {
        QSizeF picture, printable;
        QRectF expected;
    } cases[] = {
        // Wider than the room: the full width.
        {{2000, 1000}, {10000, 7000}, {0, 200, 10000, 5000}},
        // Taller: the height left under the 200 twips offset.
        {{1000, 2000}, {10000, 7000}, {0, 200, 3400, 6800}},
    };
    for (const auto& c : cases) EXPECT_EQ(FittedPictureRect(c.picture, c.printable), c.expected);
}

}  // namespace
}  // namespace taleron
