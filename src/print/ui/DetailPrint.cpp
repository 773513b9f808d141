#include "print/ui/DetailPrint.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/ui/DialogControls.h"
#include "document/ProgramModel.h"
#include "editor/EditorState.h"
#include "editor/Find.h"
#include "editor/ui/FooterPanel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "print/ReportEngine.h"
#include "print/ui/QtPrintSurface.h"

namespace taleron {

namespace {

QColor ColorOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

FooterPanel* Footer(Form1& editor) { return editor.findChild<FooterPanel*>("Picture1"); }

QWidget* ErrorWindow() { return MainErrorWindow(); }

// Backgrounds of the line-comment boxes and the column headings.
void SetCommentAndHeaderBackground(Form1& editor, uint32_t color) {
    for (int r = 0; r < kVisibleRows; ++r) {
        QPalette pal = editor.Text1(r)->palette();
        pal.setColor(QPalette::Base, ColorOf(color));
        editor.Text1(r)->setPalette(pal);
    }
    for (int i = 0; i < 8; ++i) {
        QPalette pal = editor.Command3(i)->palette();
        pal.setColor(QPalette::Window, ColorOf(color));
        editor.Command3(i)->setPalette(pal);
    }
}

int16_t Twips(int pixels) { return static_cast<int16_t>(pixels * kTwipsPerPixel); }
int Pixels(int twips) { return qRound(twips / kTwipsPerPixel); }

void ShowError(const std::exception& e) { ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical, kAppTitle); }

// Widgets the print layout keeps disabled but prints as they look enabled (the
// grid takes no mouse input, the page box and its label are not edited), with
// the palettes they had before.
std::vector<std::pair<QPointer<QWidget>, QPalette>> gLentPalettes;

void PrintAsEnabled(QWidget* widget) {
    const QPalette own = widget->palette();
    gLentPalettes.emplace_back(widget, own);
    QPalette same = own;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        same.setBrush(QPalette::Disabled, r, own.brush(QPalette::Active, r));
    }
    widget->setPalette(same);
}

void RestoreLentPalettes() {
    for (auto& [widget, palette] : gLentPalettes)
        if (widget) widget->setPalette(palette);
    gLentPalettes.clear();
}

// The footer panel's size on the screen; the print layout makes it hold its
// caption, which lies below and right of its screen size.
QSize gFooterScreenSize;

}  // namespace

DetailPrintState& DetailPrint() {
    static DetailPrintState state;
    return state;
}

QLabel* lblPLCModel() {
    Form1* editor = TheEditor();
    if (!editor) return nullptr;
    auto* label = editor->findChild<QLabel*>("lblPLCModel", Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(editor);
        label->setObjectName("lblPLCModel");
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont f("Arial");
        f.setPointSizeF(9.75);
        f.setBold(true);
        label->setFont(f);
        label->resize(label->width(), Pixels(285));
        label->hide();
    }
    return label;
}

// ---- The page picker --------------------------------------------------------

print_pages_form::print_pages_form(QWidget* parent) : QDialog(parent) {
    setObjectName("print_pages_form");
    SetTextId(this, 4132);
    setWindowTitle(Text(4132));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Pixels(6990), Pixels(5145));
    setModal(true);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 60, 6735, 4425);
    for (int i = 0; i < 25; ++i) {
        auto* box = new QCheckBox(Frame1);
        box->setObjectName(QString("Check1_%1").arg(i));
        const int column = i < 13 ? 0 : 1;
        const int row = i < 13 ? i : i - 13;
        PlaceTwips(box, column == 0 ? 240 : 3480, 240 + 315 * row, 3135, 285);
        box->setText(QString("Page -%1%2(Lines %3 to %4)")
                         .arg(i + 1)
                         .arg(i == 4 ? " " : "  ")
                         .arg(10 * i + 1)
                         .arg(10 * i + 10));
        connect(box, &QCheckBox::toggled, this, [this] { UpdateSelectButtons(); });
        Check1[static_cast<std::size_t>(i)] = box;
    }
    auto button = [this](const char* name, int id, double x) { return MakeButton(this, name, id, x, 4620, 1455, 375); };
    Command1 = button("Command1", 4091, 120);
    Command4 = button("Command4", 4092, 1880);
    Command3 = button("Command3", 4084, 3640);
    Command2 = button("Command2", 4085, 5400);
    Command3->setDefault(true);  // Return prints the checked pages
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // Load.
    UpdateSelectButtons();
    ApplyLanguage(this);
    // Select All and De-Select All as wide as their captions (the room
    // before the next button allows it in every language).
    WidenToText(Command1);
    WidenToText(Command4);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
}

void print_pages_form::Form_Activate() { Command1_Click(); }

void print_pages_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void print_pages_form::UpdateSelectButtons() {
    int enabled = 0;
    for (auto* box : Check1)
        if (box->isEnabled()) ++enabled;
    int checked = 0;
    for (int i = 0; i < enabled; ++i)
        if (Check1[static_cast<std::size_t>(i)]->isChecked()) ++checked;
    Command1->setEnabled(checked < enabled);
    Command4->setEnabled(checked > 0);
}

void print_pages_form::Command1_Click() {
    const int count = DetailPrint().PrintPageCount;
    for (int i = 0; i < 25; ++i) {
        auto* box = Check1[static_cast<std::size_t>(i)];
        box->setEnabled(i < count);
        box->setChecked(i < count);
    }
    UpdateSelectButtons();
}

void print_pages_form::Command4_Click() {
    const int count = DetailPrint().PrintPageCount;
    for (int i = 0; i < 25; ++i) {
        auto* box = Check1[static_cast<std::size_t>(i)];
        box->setEnabled(i < count);
        box->setChecked(false);
    }
    UpdateSelectButtons();
}

void print_pages_form::Command3_Click() {
    DetailPrint().PrintPagesCancelled = 0;
    hide();
    done(QDialog::Accepted);
}

void print_pages_form::Command2_Click() {
    DetailPrint().PrintPagesCancelled = 1;
    hide();
    done(QDialog::Rejected);
}

void print_pages_form::reject() {
    // Escape and the title-bar close button count as Cancel.
    DetailPrint().PrintPagesCancelled = 1;
    QDialog::reject();
}

void print_pages_form::closeEvent(QCloseEvent* event) {
    DetailPrint().PrintPagesCancelled = 1;
    QDialog::closeEvent(event);
}

print_pages_form& PrintPagesForm() {
    static QPointer<print_pages_form> form;
    if (!form) form = new print_pages_form(MainForm());
    return *form;
}

// ---- The print layout -----------------------------------------------------------

bool SetPrintLayout(int mode) {
    try {
        frmMain* main = MainForm();
        Form1* editor = TheEditor();
        if (!editor) throw std::runtime_error("The ladder editor is not loaded");
        FooterPanel* footer = Footer(*editor);
        if (!footer) throw std::runtime_error("The print footer panel is not loaded");
        auto& save = DetailPrint().PrintLayoutSave;
        auto& ed = Editor();
        if (main) main->showMaximized();
        if (mode == -1) {
            editor->DiselectNumberBar();
            editor->DeselectPresentCell();
            ed.LadderLineColor = kPrintLineColor;
            ed.ConnectionBackColor = 0xFFFFFF;
            editor->RefreshLadderView(0);
            QWidget* toolbox = Toolbox();
            QWidget* errors = ErrorWindow();
            save[0] = toolbox && toolbox->isVisible() ? -1 : 0;
            save[1] = errors && errors->isVisible() ? -1 : 0;
            save[2] = main && main->Toolbar()->isVisible() ? -1 : 0;
            save[3] = Twips(editor->Picture4()->y());
            save[4] = Twips(editor->Picture4()->x());
            save[5] = Twips(footer->y());
            save[6] = Twips(footer->x());
            if (main) main->Toolbar()->hide();
            editor->move(0, 0);
            footer->ShowControls(false);
            footer->Command4->hide();
            // The boxes show their texts from the start, as the page shows them.
            for (QLineEdit* box : footer->Text2) box->setCursorPosition(0);
            gFooterScreenSize = footer->size();
            const QRect parts = footer->childrenRect();
            footer->resize(footer->size().expandedTo(QSize(parts.right() + 1, parts.bottom() + 1)));
            save[7] = ed.FirstVisibleLine;
            SetCommentAndHeaderBackground(*editor, 0xFFFFFF);
            RestoreLentPalettes();
            PrintAsEnabled(editor->Picture4());
            PrintAsEnabled(footer->Text2[5]);
            PrintAsEnabled(footer->Label4[5]);
            editor->Picture4()->setEnabled(false);
        } else {
            editor->Picture4()->setEnabled(true);
            RestoreLentPalettes();
            if (gFooterScreenSize.isValid()) footer->resize(gFooterScreenSize);
            ed.LadderLineColor = kScreenLineColor;
            ed.ConnectionBackColor = kScreenConnectionBack;
            if (QLabel* label = lblPLCModel()) label->hide();
            if (QWidget* toolbox = Toolbox()) toolbox->setVisible(save[0] != 0);
            if (QWidget* errors = ErrorWindow()) errors->setVisible(save[1] != 0);
            if (main) main->Toolbar()->setVisible(save[2] != 0);
            editor->Picture4()->move(Pixels(save[4]), Pixels(save[3]));
            footer->move(Pixels(save[6]), Pixels(save[5]));
            editor->move(0, 0);
            footer->ShowControls(true);
            editor->setFocus();
            if (main) {
                if (save[1] != 0) main->Item("mnuViewErrors")->setChecked(true);
                if (save[0] != 0) main->Item("mnuViewFuncSelector")->setChecked(true);
            }
            const float scale = SymbolScale(ed);
            for (int c = 0; c < kVisibleContacts; ++c) editor->PaintConnectionCell(c, kScreenConnectionBack, scale);
            SetCommentAndHeaderBackground(*editor, kScreenConnectionBack);
            editor->VScroll1()->setValue(save[7]);
            editor->RefreshLadderView(0);
            if (main) main->ArrangeMainWindows();
            // The toolbox shown again opens its detail panel as it was.
            if (save[0] != 0)
                if (Form2* toolbox = Toolbox()) toolbox->ShowDetails(toolbox->ToggleKey() == "Hide");
        }
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

// ---- The page loop and the picture ----------------------------------------------

QImage GrabPrintLayoutImage(Form1& editor) {
    // Rendered part by part at their own sizes: the window may be narrower or
    // lower than the layout on a small screen, and its scroll bars are no part
    // of the page.
    std::vector<QWidget*> parts;
    QRect area(0, 0, 1, 1);
    for (QWidget* part : {static_cast<QWidget*>(lblPLCModel()), editor.Picture4(), static_cast<QWidget*>(Footer(editor))})
        if (part && part->isVisibleTo(&editor)) {
            parts.push_back(part);
            area |= part->geometry();
        }
    const double ratio = editor.devicePixelRatioF();
    QImage picture(QSize(area.right() + 1, area.bottom() + 1) * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(editor.palette().color(QPalette::Window));
    QPainter painter(&picture);
    for (QWidget* part : parts) part->render(&painter, part->pos());
    return picture;
}

QRectF FittedPictureRect(QSizeF picture, QSizeF printable) {
    constexpr double kTop = 200;
    // The picture starts 200 twips down, so it fits into the height left below that.
    const QSizeF room(printable.width(), std::max(1.0, printable.height() - kTop));
    const double pictureRatio = picture.width() / picture.height();
    const double roomRatio = room.width() / room.height();
    QSizeF size;
    if (pictureRatio >= roomRatio) size = QSizeF(room.width(), room.width() / pictureRatio);
    else size = QSizeF(room.height() * pictureRatio, room.height());
    return QRectF(QPointF(0, kTop), size);
}

void PrintPictureFitted(QtPrintSurface& printer, const QImage& picture) {
    if (picture.isNull() || picture.height() == 0) throw PrintFailure("Invalid picture");
    printer.SetOrientation(picture.height() < picture.width() ? 2 : 1);
    printer.DrawPicture(picture, FittedPictureRect(picture.size(), printer.PrintableSizeTwips()));
}

void PrintEditorImage(QtPrintSurface& printer, Form1& editor) {
    try {
        const QImage picture = GrabPrintLayoutImage(editor);
        if (frmMain* main = MainForm()) main->WaitDelay(5);
        PrintPictureFitted(printer, picture);
    } catch (const std::exception& e) {
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
    }
}

void PrintSelectedPages(QtPrintSurface& printer) {
    auto& state = DetailPrint();
    Form1* editor = TheEditor();
    auto& form = PrintPagesForm();
    Editor().PrintingPages = true;
    try {
        FooterPanel* footer = editor ? Footer(*editor) : nullptr;
        if (!editor || !footer) throw std::runtime_error("The ladder editor is not loaded");
        for (int i = 0; i < state.PrintPageCount && i < 25; ++i) {
            if (!form.Check1[static_cast<std::size_t>(i)]->isChecked()) continue;
            editor->VScroll1()->setValue(10 * i);
            footer->Text2[5]->setText(QString("%1 of %2").arg(i + 1).arg(state.PrintPageCount));
            footer->Text2[5]->setCursorPosition(0);
            if (frmMain* main = MainForm()) main->WaitDelay(5);
            PrintEditorImage(printer, *editor);
            printer.NewPage();
        }
        printer.EndDoc();
    } catch (const std::exception& e) {
        EndDocAfterFailure(printer, e.what(), false);
    }
    Editor().PrintingPages = false;
}

void PrintProgramDetail(PrinterProvider& printers) {
    Form1* editor = TheEditor();
    if (!editor) return;
    const int scrollValue = editor->VScroll1()->value();
    auto& state = DetailPrint();
    const int last = LastUsedLine(Program());
    state.PrintPageCount = static_cast<int16_t>(last / 10 + (last % 10 != 0 ? 1 : 0));
    if (last == 0) {
        ShowMessage(ResText(4208), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        return;
    }
    std::unique_ptr<PrintSurface> surface = printers.SetupPrinter(2, kDetailPrintTextId);
    if (!surface) return;
    auto* printer = dynamic_cast<QtPrintSurface*>(surface.get());
    if (!printer) return;
    if (!SetPrintLayout(-1)) {
        SetPrintLayout(0);
        editor->VScroll1()->setValue(scrollValue);
        return;
    }
    try {
        frmMain* main = MainForm();
        if (QWidget* toolbox = Toolbox()) toolbox->hide();
        if (QWidget* errors = ErrorWindow()) errors->hide();
        QLabel* label = lblPLCModel();
        auto* status = main ? main->findChild<QLabel*>("Status") : nullptr;
        label->setText("Model: " + (status ? status->text() : QString()) + "          Date: " +
                       QDate::currentDate().toString("MM-dd-yyyy") + "    ");
        // As wide as the grid: the layout is the same on every screen.
        label->setGeometry(editor->Picture4()->x(), Pixels(500), editor->Picture4()->width(), label->height());
        QWidget* grid = editor->Picture4();
        grid->move(grid->x(), label->y() + label->height());
        FooterPanel* footer = Footer(*editor);
        footer->move(footer->x(), grid->y() + grid->height());
        footer->ShowFileCaption("Taleron  -  ", QString::fromStdString(Program().ProgramPath));

        auto& form = PrintPagesForm();
        state.PrintPagesCancelled = 1;
        form.exec();
        if (state.PrintPagesCancelled != 0) {
            SetPrintLayout(0);
            editor->VScroll1()->setValue(scrollValue);
            return;
        }
        if (main) main->WaitDelay(500);
        label->show();
        label->raise();
        PrintSelectedPages(*printer);
        SetPrintLayout(0);
        editor->VScroll1()->setValue(scrollValue);
    } catch (const std::exception& e) {
        SetPrintLayout(0);
        editor->VScroll1()->setValue(scrollValue);
        ShowError(e);
    }
}

}  // namespace taleron
