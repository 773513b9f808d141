// The print commands on the real printer layer, as a user runs them: the
// desktop's print dialog opens (on a machine without a printer it offers a PDF
// file), the report is printed into the PDF file chosen there, and the file is
// read back with the poppler tools.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>

#include "app/Application.h"
#include "frame/MainWindow.h"
#include "base/AppPaths.h"
#include "base/Language.h"
#include "compiler/ProgramChecks.h"
#include "document/FileCommands.h"
#include "document/Shell.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/FooterPanel.h"
#include "editor/ui/Form1.h"
#include "print/Reports.h"
#include "print/ShortPrint.h"
#include "print/ui/DetailPrint.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/QtPrintSurface.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"
#include "PrintDialogs.h"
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

// The words of a PDF with their left edge and top, in points.
struct PdfWord {
    QString text;
    double x, y;
};
std::vector<PdfWord> PdfWords(const QString& pdf) {
    std::vector<PdfWord> words;
    const QString xml = RunTool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

QString PdfPath(const char* name) {
    const QString path = QString::fromStdString(JoinPath(DataFolder(), name));
    QFile::remove(path);
    return path;
}

// A copy for a developer to look at, when TALERON_PRINT_TEST_OUT names a folder.
void Keep(const QString& file) {
    if (const char* out = std::getenv("TALERON_PRINT_TEST_OUT")) {
        const QString copy = QString(out) + "/" + QFileInfo(file).fileName();
        QFile::remove(copy);
        QFile::copy(file, copy);
    }
}

void SetFooter(ProgramModel& d) {
    d.FooterInfo = {"Pump station", "R. Alves", "1.2", "M. Costa", "03-04-2026", "", "", "", ""};
    d.ProgramPath = "/home/tecnico/programas/bomba.q53";
}

// Runs a print command with the user choosing the PDF file in the print dialog.
void PrintToPdf(const QString& pdf, const std::function<void()>& command) {
    testing::PrintDialogUser user;
    user.pdfFile = pdf;
    command();
    EXPECT_EQ(user.printDialogs, 1);
    Keep(pdf);
}

TEST(PdfPrint, WithoutAPrinterTheDialogOffersAPdfFile) {
    testing::FakeMessages messages;
    ProgramModel& doc = Program();
    doc = BlockProgram();
    SetFooter(doc);
    doc.ProgramPath = JoinPath(DataFolder(), "pump.q53");
    const QString suggested = PdfPath("pump - Parameters.pdf");
    {
        testing::PrintDialogUser user;  // accepts the dialog as it comes
        PrintParametersReport(doc, Printers());
        EXPECT_EQ(user.printDialogs, 1);
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            EXPECT_EQ(user.offeredOutput, "Print to File (PDF)");
            // A PDF next to the program file, named after it and the report.
            EXPECT_EQ(user.suggestedFile, suggested);
        }
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(Contains(PdfText(suggested), "Timer Block Parameters"));

    // Cancel in the print dialog: no message, nothing printed.
    const QString comments = PdfPath("pump - Comments.pdf");
    {
        testing::PrintDialogUser user;
        user.cancel = true;
        PrintCommentsReport(doc, Printers());
        EXPECT_EQ(user.printDialogs, 1);
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(QFile::exists(comments));
    doc = ProgramModel();
}

// Each print command of the main window offers a PDF file of its own, named
// after the program and the report, in the language of the program.
TEST(PdfPrint, EveryReportOffersItsOwnPdfFile) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    testing::FakeMessages messages;
    const struct {
        int16_t offset;
        std::array<const char*, 4> files;
    } languages[] = {
        {0, {"pump - Program In Short.pdf", "pump - Program In Detail.pdf", "pump - Parameters.pdf",
             "pump - Comments.pdf"}},
        {900, {"pump - Programa resumido.pdf", "pump - Programa detalhado.pdf", "pump - Parâmetros.pdf",
               "pump - Comentários.pdf"}},
        {1800, {"pump - Program skrócony.pdf", "pump - Program szczegółowy.pdf", "pump - Parametry.pdf",
                "pump - Komentarze.pdf"}},
    };
    const char* items[4] = {"mnuFilePrintShort", "mnuFilePrintDetail", "mnuPrintParameters", "mnuPrintComments"};
    for (const auto& language : languages) {
        Language().LanguageOffset = language.offset;
        testing::StartedApplication app;
        ASSERT_NE(app.main, nullptr);
        Program() = BlockProgram();
        Program().ProgramPath = JoinPath(DataFolder(), "pump.q53");
        for (int i = 0; i < 4; ++i) {
            testing::PrintDialogUser user;
            user.cancel = true;
            app.main->Item(items[i])->trigger();
            EXPECT_EQ(user.printDialogs, 1) << items[i];
            EXPECT_EQ(user.suggestedFile.toStdString(), JoinPath(DataFolder(), language.files[static_cast<std::size_t>(i)]))
                << items[i];
        }
    }
    Language().LanguageOffset = 0;
    EXPECT_TRUE(messages.shown.empty());
}

TEST(PdfPrint, AnUntitledProgramIsOfferedAPdfInTheHomeFolder) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    testing::FakeMessages messages;
    ProgramModel& doc = Program();
    doc = BlockProgram();
    // Without a file the PDF is named after the title; a program without a
    // title gets the name of a new program.
    const std::pair<std::string, const char*> cases[] = {
        {kUntitledTitle, "Untitled - Parameters.pdf"}, {"valve.q53", "valve - Parameters.pdf"},
        {"", "Untitled - Parameters.pdf"}};
    for (const auto& [title, file] : cases) {
        doc.ProgramPath.clear();
        doc.ProgramTitle = title;
        testing::PrintDialogUser user;
        user.cancel = true;
        PrintParametersReport(doc, Printers());
        EXPECT_EQ(user.printDialogs, 1);
        EXPECT_EQ(user.suggestedFile.toStdString(), QDir::home().filePath(file).toStdString()) << title;
    }
    EXPECT_TRUE(messages.shown.empty());
    doc = ProgramModel();
}

TEST(PdfPrint, ParametersAndCommentsReports) {
    testing::FakeMessages messages;
    ProgramModel doc = BlockProgram();
    SetFooter(doc);
    QString pdf = PdfPath("parameters.pdf");
    PrintToPdf(pdf, [&] { PrintParametersReport(doc, Printers()); });
    ASSERT_TRUE(messages.shown.empty());
    QString text = PdfText(pdf);
    for (const char* expected : {"Timer Switch Block Parameters", "RTC1 MO - FR ON - 08 : 30 OFF - 17 : 05",
                                 "TIMER Type SP ON SP OFF", "T4 Type - D 012.3 SEC ; 05:00 MM:SS",
                                 "C16 Set Point = 00123", "A1 Function - V3 Ext A > 0512", "P2 Function - C1 <> 01000",
                                 "X1 -", "ABDate YZ", "Page : 1", "Project : Pump station", "Author : R. Alves",
                                 "Approved by : M. Costa", "Version : 1.2 Date : 03-04-2026",
                                 "File Name : /home/tecnico/programas/bomba.q53"})
        EXPECT_TRUE(Contains(text, expected)) << expected;
    // 69 counted lines, but the three after the first footer are the soft text
    // section's empty ones: the report ends with that footer, on one page.
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_FALSE(Contains(text, "Page : 2"));

    // The timer column headers stand over their values: "SP ON" over the
    // first preset, "SP OFF" over the second preset of type D and over the
    // only preset of type B (an off-delay).
    std::map<QString, double> left;
    const auto words = PdfWords(pdf);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QString& w = words[i].text;
        if (w == "SP" && i + 1 < words.size()) left[words[i + 1].text == "ON" ? "SP ON" : "SP OFF"] = words[i].x;
        else if (!left.count(w)) left[w] = words[i].x;
    }
    for (const char* key : {"SP ON", "SP OFF", "005.0", "012.3", "12:34", "05:00"}) ASSERT_TRUE(left.count(key)) << key;
    EXPECT_NEAR(left["005.0"], left["SP ON"], 0.5);
    EXPECT_NEAR(left["012.3"], left["SP ON"], 0.5);
    EXPECT_NEAR(left["05:00"], left["SP OFF"], 0.5);
    EXPECT_NEAR(left["12:34"], left["SP OFF"], 0.5);

    // A comments report over several pages: 120 commented lines, as many pages
    // as the page engine counts.
    doc = CommentProgram();
    SetFooter(doc);
    for (int line = 20; line < 120; ++line) {
        Contact(doc, line, 0, 'I', 1);
        doc.LineComments[static_cast<std::size_t>(line)] = "Step " + std::to_string(line + 1);
    }
    pdf = PdfPath("comments.pdf");
    PrintToPdf(pdf, [&] { PrintCommentsReport(doc, Printers()); });
    ASSERT_TRUE(messages.shown.empty());
    text = PdfText(pdf);
    for (const char* expected : {"Inputs Comments", "I2 - Start", "M7 - Pump run", "Z2 - Manual", "Program Lines Comments",
                                 "Line - 120 : Step 120", "Page : 1", "Page : 2", "Page : 6"})
        EXPECT_TRUE(Contains(text, expected)) << expected;
    EXPECT_EQ(PdfPages(pdf), 6);
}

// Line comments that hold line breaks, as the editor allows and files keep:
// printed from the menu, every part of a comment is a report line of its own,
// indented like its entry, so every entry and every page's footer is on the
// paper.
TEST(PdfPrint, MultiLineCommentsKeepEveryEntryAndFooter) {
    testing::FakeMessages messages;
    testing::StartedApplication app;
    ASSERT_NE(app.main, nullptr);
    ProgramModel& d = Program();
    d.Ladder.LadderCells.fill(kEmptyCell);
    const int lines = 40;
    for (int line = 0; line < lines; ++line) {
        Contact(d, line, 0, 'I', 1);
        const std::string n = std::to_string(line + 1);
        d.LineComments[static_cast<std::size_t>(line)] = "Pump" + n + " starts\r\nwaits" + n + " for the level\r\nruns" + n;
    }
    // A part longer than a line wraps like a long comment.
    d.LineComments[4] = "Pump5 starts\r\n" + std::string(60, 'w') + "\r\nruns5";
    SetFooter(d);
    const QString pdf = PdfPath("comments-multiline.pdf");
    PrintToPdf(pdf, [&] { app.main->Item("mnuPrintComments")->trigger(); });
    ASSERT_TRUE(messages.shown.empty());

    // 6 + 1 lines of the Inputs section, 6 of the title of the program lines,
    // 40 x (3 parts + 1 empty line) and one wrapped part: 174 counted lines,
    // 66 on page 1 and 62 under the 4 empty top lines of each further page.
    const int pages = PdfPages(pdf);
    EXPECT_EQ(pages, 3);
    const QString text = PdfText(pdf);
    for (int line = 1; line <= lines; ++line) {
        const std::string n = std::to_string(line);
        for (const std::string& part : {"Line - " + n + " : Pump" + n + " starts", "waits" + n + " for the level", "runs" + n})
            if (line != 5 || part[0] != 'w') EXPECT_TRUE(Contains(text, part.c_str())) << part;
    }
    EXPECT_TRUE(Contains(text, (std::string(55 - 4, 'w') + " - " + std::string(9, 'w')).c_str()));
    for (int page = 1; page <= pages; ++page) {
        const QString onPage =
            RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
                .remove(QRegularExpression("\\s"));
        EXPECT_TRUE(onPage.contains(QString("Page:%1").arg(page))) << "page " << page;
        EXPECT_TRUE(onPage.contains("FileName:/home/tecnico/programas/bomba.q53")) << "page " << page;
    }
    // The parts after a break start where their entry starts.
    const auto words = PdfWords(pdf);
    double entry = -1;
    int parts = 0;
    for (const auto& w : words) {
        if (w.text == "Line") entry = w.x;
        if (w.text.startsWith("waits") || w.text.startsWith("runs")) {
            ++parts;
            EXPECT_NEAR(w.x, entry, 0.5) << w.text.toStdString();
        }
    }
    EXPECT_EQ(parts, 2 * lines - 1);
}

// File > Print in the started program, of a damaged program: the Parameters
// report (a damaged message, a block byte with no character) and the program
// in short (a cell no symbol draws) end where the damage is, the last printed
// page says what the screen says and keeps its footer, and nothing of the
// damaged value is printed.
TEST(PdfPrint, DamagedDataEndsThePrintOnPaperToo) {
    testing::FakeMessages messages;
    testing::StartedApplication app;
    ASSERT_NE(app.main, nullptr);
    const struct {
        const char* name;
        const char* command;
        void (*damage)(ProgramModel&);
        const char* explanation;
        const char* printedBefore;  // a heading printed before the damage
    } cases[] = {
        {"timer field of timer 99", "mnuPrintParameters",
         [](ProgramModel& d) {
             const uint8_t field[4] = {96, 1, 99, 0};
             std::copy(field, field + 4, d.Ladder.SoftText[0].begin() + 12);
         },
         "A soft text message is damaged: one of its embedded data fields names a timer other than T1 to T16. "
         "Message and timer: X1, T99",
         "Soft Text Message Block Parameters"},
        {"analog field of input 9", "mnuPrintParameters",
         [](ProgramModel& d) {
             const uint8_t field[4] = {96, 4, 9, 32};
             std::copy(field, field + 4, d.Ladder.SoftText[0].begin() + 12);
         },
         "A soft text message is damaged: one of its embedded data fields holds an option or a number that no such "
         "field has. Message: X1",
         "Soft Text Message Block Parameters"},
        {"counter set point digit 208", "mnuPrintParameters",
         [](ProgramModel& d) { d.Ladder.Blocks.CounterParams[15][2] = 208; },
         "A block is damaged: one of its values is outside its range. Block: C16", "Counter Block Parameters"},
        {"cell 274 on line 2", "mnuFilePrintShort", [](ProgramModel& d) { d.Cell(1, 5) = 274; },
         "A program line is damaged: one of its cells holds a value that no symbol has. Line: 002", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        Program() = BlockProgram();
        SetFooter(Program());
        c.damage(Program());
        const QString pdf = PdfPath("damaged.pdf");
        PrintToPdf(pdf, [&] { app.main->Item(c.command)->trigger(); });
        const std::string ends = "The report ends here; what has been printed so far stays printed.";
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, std::string(c.explanation) + "\r\n\r\n" + ends);

        const QString text = PdfText(pdf);
        if (c.printedBefore) EXPECT_TRUE(Contains(text, c.printedBefore));
        const QString said = QString(c.explanation).remove(QRegularExpression("\\s")) +
                             QString::fromStdString(ends).remove(QRegularExpression("\\s"));
        const qsizetype at = text.indexOf(said), footer = text.lastIndexOf("Page:");
        EXPECT_GE(at, 0);
        EXPECT_GT(footer, at);  // the footer follows the explanation
        // (The short print's footer breaks the file name after its 24th character.)
        for (const char* expected : {"Project : Pump station", "Author : R. Alves", "File Name : /home/tecnico/"})
            EXPECT_GT(text.lastIndexOf(QString(expected).remove(QRegularExpression("\\s"))), at) << expected;
        EXPECT_FALSE(Contains(text, "V 09"));
        EXPECT_FALSE(Contains(text, "T 99 :-"));
    }
}

TEST(PdfPrint, EveryPageHoldsContent) {
    testing::FakeMessages messages;
    ProgramModel doc = BlockProgram();
    SetFooter(doc);
    struct Case {
        int lines, emptyAfter, pages;
    } cases[] = {
        {66, 0, 1},  // the content ends where the footer falls
        {66, 2, 1},  // ... and a section's empty lines follow on the next page
        {67, 0, 2},
    };
    for (const auto& c : cases) {
        const QString pdf = PdfPath("content.pdf");
        PrintToPdf(pdf, [&] {
            RunTextReport(doc, Printers(), kCommentsReportTextId, [&](ReportRun& run) {
                for (int i = 1; i <= c.lines; ++i) PrintReportLine(run, "Entry " + std::to_string(i));
                for (int i = 0; i < c.emptyAfter; ++i) PrintReportLine(run, "");
            });
        });
        EXPECT_EQ(PdfPages(pdf), c.pages) << c.lines << " lines";
        for (int page = 1; page <= c.pages; ++page) {
            const QString text =
                RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
            EXPECT_TRUE(text.contains("Entry")) << "page " << page << " of " << c.lines << " lines";
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST(PdfPrint, ShortPrint) {
    testing::FakeMessages messages;
    ProgramModel doc = BlockProgram();
    SetFooter(doc);
    const QString pdf = PdfPath("short.pdf");
    PrintToPdf(pdf, [&] { PrintProgramShort(doc, Printers()); });
    ASSERT_TRUE(messages.shown.empty());
    const QString text = PdfText(pdf);
    for (const char* expected : {"Page : 1", "Project : Pump station", "Version : 1.2 Date : 03-04-2026",
                                 // 24 characters of the path on the first file name line
                                 "File Name : /home/tecnico/programas/ - bomba.q53"})
        EXPECT_TRUE(Contains(text, expected)) << expected;
    EXPECT_EQ(PdfPages(pdf), 1);
    // The dots are ink: the page has dark pixels where line 1 stands.
    const QString png = PdfPath("short");
    RunTool("pdftoppm", {"-png", "-r", "100", "-singlefile", pdf, png});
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

// The main window with its child windows, started as the program starts them
// and maximised on the screen of the run.
struct DetailFixture : ::testing::Test {
    testing::FakeMessages messages;
    std::unique_ptr<testing::StartedApplication> app;
    frmMain* main = nullptr;
    Form1* editor = nullptr;

    void SetUp() override {
        // The screen the run was given (the offscreen platform's configuration).
        if (const char* size = std::getenv("TALERON_TEST_SCREEN")) {
            const QSize screen = QGuiApplication::primaryScreen()->size();
            ASSERT_EQ(QString("%1x%2").arg(screen.width()).arg(screen.height()), size);
        }
        Editor() = EditorState{};
        app = std::make_unique<testing::StartedApplication>();
        main = app->main;
        ASSERT_NE(main, nullptr);
        editor = app->w.editor;
        main->showMaximized();
        QApplication::processEvents();
        // 65 used lines: seven pages.
        ProgramModel& d = Program();
        d.Ladder.LadderCells.fill(kEmptyCell);
        for (int line = 0; line < 65; ++line) {
            Contact(d, line, 0, 'I', line % 8 + 1);
            Coil(d, line, kCoilNormal, 'M', line + 1);
            d.LineComments[static_cast<std::size_t>(line)] = "Pump " + std::to_string(line + 1) + " runs";
        }
        SetFooter(d);
        editor->RefreshLadderView(0);
        editor->VScroll1()->setValue(20);
        QApplication::processEvents();
    }
    void TearDown() override { app.reset(); }
    // Runs the detailed print from its menu item, the PDF chosen in the print
    // dialog and the picker answered by `answer`.
    void PrintDetail(const QString& pdf, const std::function<void(print_pages_form&)>& answer) {
        testing::PrintDialogUser user;
        user.pdfFile = pdf;
        user.other = [&](QWidget* w) {
            if (auto* form = qobject_cast<print_pages_form*>(w)) answer(*form);
        };
        main->Item("mnuFilePrintDetail")->trigger();
        EXPECT_EQ(user.printDialogs, 1);
        Keep(pdf);
    }
};

// Darkest grey of a rectangle of a picture (255 when it lies outside).
int Darkest(const QImage& image, const QRect& r) {
    int darkest = 255;
    const QRect inside = r.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST_F(DetailFixture, PrintsTheChosenPageCompleteAndRestoresTheEditor) {
    const QString pdf = PdfPath("detail.pdf");
    bool toolbarShown = main->Toolbar()->isVisible();
    auto* footer = editor->findChild<FooterPanel*>("Picture1");
    const QRect footerOnScreen = footer->geometry();
    bool pickerChecked = false;
    PrintDetail(pdf, [&](print_pages_form& form) {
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
        if (const char* out = std::getenv("TALERON_PRINT_TEST_OUT")) form.grab().save(QString(out) + "/print_pages_form.png");
        form.Command3->click();
    });
    ASSERT_TRUE(pickerChecked);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(PdfPages(pdf), 1);
    const auto size = QRegularExpression("Page size:\\s+(\\d+\\.?\\d*) x (\\d+\\.?\\d*)").match(RunTool("pdfinfo", {pdf}));
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());  // landscape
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
    EXPECT_EQ(footer->geometry(), footerOnScreen);

    // The printed picture, whatever the size of the screen: the model line, the
    // whole grid with its Comments column, the footer panel with its caption.
    const QString prefix = PdfPath("detail-picture");
    RunTool("pdfimages", {"-png", "-f", "1", "-l", "1", pdf, prefix});
    const QImage picture(prefix + "-000.png");
    ASSERT_FALSE(picture.isNull());
    Keep(prefix + "-000.png");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    SCOPED_TRACE(QString("screen %1x%2, picture %3x%4")
                     .arg(screen.width()).arg(screen.height()).arg(picture.width()).arg(picture.height())
                     .toStdString());
    QWidget* grid = editor->Picture4();
    const QPoint gridAt(grid->x(), lblPLCModel()->geometry().bottom() + 1);
    const QPoint footerAt(footer->x(), gridAt.y() + grid->height());
    const QRect caption = footer->Label1->geometry().translated(footerAt);
    EXPECT_GE(picture.width(), std::max(gridAt.x() + grid->width(), caption.right() + 1));
    EXPECT_GE(picture.height(), std::max(footerAt.y() + footer->height(), caption.bottom() + 1));
    // The right border of the Comments heading is printed.
    QWidget* comments = editor->Command3(7);
    const QPoint commentsRight = comments->mapTo(grid, QPoint(comments->width() - 1, comments->height() / 2)) + gridAt;
    EXPECT_LT(Darkest(picture, QRect(commentsRight - QPoint(2, 0), QSize(4, 1))), 128);
    // The line comments are printed in full width: the box of line 21 has text.
    QWidget* comment = editor->Text1(0);
    EXPECT_LT(Darkest(picture, QRect(comment->mapTo(grid, QPoint(0, 0)) + gridAt, comment->size())), 100);
    // The caption with the program's file name.
    EXPECT_LT(Darkest(picture, caption), 100);
    // The page number is as dark as the project's name.
    const int project = Darkest(picture, footer->Text2[0]->geometry().translated(footerAt));
    const int page = Darkest(picture, footer->Text2[5]->geometry().translated(footerAt));
    EXPECT_LT(project, 100);
    EXPECT_LT(page, 100);
    const int pageLabel = Darkest(picture, footer->Label4[5]->geometry().translated(footerAt));
    EXPECT_LT(pageLabel, 100);
}

TEST_F(DetailFixture, CancelPrintsNothingAndEmptyProgramIsRefused) {
    const QString pdf = PdfPath("detail-cancel.pdf");
    PrintDetail(pdf, [](print_pages_form& form) { form.Command2->click(); });
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(DetailPrint().PrintPagesCancelled, 1);
    EXPECT_EQ(editor->VScroll1()->value(), 20);
    EXPECT_EQ(Editor().LadderLineColor, kScreenLineColor);

    // Page counts: 10 used lines one page, 11 two.
    for (auto [lines, pages] : {std::pair{10, 1}, std::pair{11, 2}}) {
        Program().Ladder.LadderCells.fill(kEmptyCell);
        Contact(Program(), lines - 1, 0, 'I', 1);
        PrintDetail(pdf, [](print_pages_form& form) { form.Command2->click(); });
        EXPECT_EQ(DetailPrint().PrintPageCount, pages);
    }

    // The toolbar's Print menu runs the same commands as File > Print.
    const QString parameters = PdfPath("toolbar-parameters.pdf");
    PrintToPdf(parameters, [&] {
        for (QAction* a : main->Button("Print")->menu()->actions())
            if (a->objectName() == "Parameters") a->trigger();
    });
    EXPECT_TRUE(QFile::exists(parameters));

    Program().Ladder.LadderCells.fill(kEmptyCell);
    main->Item("mnuFilePrintDetail")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Nothing to Print! ");
}

// The caption under the footer names the program's file: a long path is
// shortened in its folder part, a file name too long for one line goes on
// over the next; the program's name itself is always printed whole.
TEST_F(DetailFixture, TheCaptionKeepsTheProgramsNameWhole) {
    const std::string folder = "/home/tecnico/projetos/estacao de bombeamento norte/quadro eletrico principal/"
                               "programas em servico/versoes aprovadas/";
    const struct {
        std::string path;
        bool shortened;
    } cases[] = {
        {"/home/tecnico/programas/bomba.q53", false},
        {folder + "bomba.q53", true},
        {folder + "controle da bomba de recalque do reservatorio elevado com alternancia semanal e protecao "
                  "contra funcionamento a seco versao final revisada.q53",
         true},
    };
    auto* footer = editor->findChild<FooterPanel*>("Picture1");
    ASSERT_NE(footer, nullptr);
    for (const auto& c : cases) {
        Program().ProgramPath = c.path;
        const QString name = QFileInfo(QString::fromStdString(c.path)).fileName();
        const QString pdf = PdfPath(("detail-caption-" + std::to_string(&c - cases) + ".pdf").c_str());
        PrintDetail(pdf, [&](print_pages_form& form) {
            QLabel* caption = footer->Label1;
            const QString text = caption->text();
            const QStringList lines = text.split('\n');
            EXPECT_TRUE(text.startsWith("Taleron  -  ")) << text.toStdString();
            EXPECT_TRUE(QString(text).remove('\n').endsWith("/" + name)) << text.toStdString();
            EXPECT_EQ(text.contains(QChar(0x2026)), c.shortened) << text.toStdString();
            if (!c.shortened) EXPECT_EQ(text.toStdString(), "Taleron  -  " + c.path);
            // Every line is shown whole within the caption, inside the footer panel.
            for (const QString& line : lines)
                EXPECT_LE(caption->fontMetrics().horizontalAdvance(line), caption->contentsRect().width())
                    << line.toStdString();
            EXPECT_GE(caption->contentsRect().height(), caption->fontMetrics().lineSpacing() * int(lines.size()));
            EXPECT_TRUE(footer->rect().contains(caption->geometry())) << text.toStdString();
            form.Command4->click();
            form.Check1[0]->click();
            form.Command3->click();
        });
        EXPECT_EQ(PdfPages(pdf), 1);
    }
}

// A print after one whose caption took several lines: the footer and the
// printed picture are as they are for that program's path alone.
TEST_F(DetailFixture, APrintAfterALongCaptionIsAsItsOwnPathMakesIt) {
    const std::string shortPath = "/home/tecnico/programas/bomba.q53";
    const std::string longPath = "/home/tecnico/" + std::string(150, 'b') + ".q53";
    auto printed = [&](const std::string& path, const char* name) {
        Program().ProgramPath = path;
        const QString pdf = PdfPath(name);
        PrintDetail(pdf, [](print_pages_form& form) {
            form.Command4->click();
            form.Check1[0]->click();
            form.Command3->click();
        });
        const QString prefix = PdfPath((std::string(name) + "-picture").c_str());
        RunTool("pdfimages", {"-png", "-f", "1", "-l", "1", pdf, prefix});
        Keep(prefix + "-000.png");
        return QImage(prefix + "-000.png").size();
    };
    const QSize alone = printed(shortPath, "detail-short.pdf");
    ASSERT_FALSE(alone.isEmpty());
    const QSize tall = printed(longPath, "detail-long.pdf");
    EXPECT_GT(tall.height(), alone.height());  // the caption's further lines
    EXPECT_EQ(printed(shortPath, "detail-short-again.pdf"), alone);
}

// Return in the page picker presses its OK button, wherever the focus is in it.
TEST_F(DetailFixture, ReturnInThePickerPrints) {
    const QString pdf = PdfPath("detail-return.pdf");
    PrintDetail(pdf, [](print_pages_form& form) {
        EXPECT_TRUE(form.Command3->isDefault());
        QWidget* focus = form.focusWidget() ? form.focusWidget() : &form;
        QTest::keyClick(focus, Qt::Key_Return);
        if (form.isVisible()) {
            ADD_FAILURE() << "Return left the picker open";
            form.Command2->click();
        }
    });
    EXPECT_EQ(DetailPrint().PrintPagesCancelled, 0);
    EXPECT_EQ(PdfPages(pdf), 7);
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
