/*
 * Runs the modeless Find dialog. A family combo and a number of at most two digits drive a
 * FindSeries over the program, and the Find button's caption follows the series. Any change to the
 * family or the number restarts the series. At most one instance exists: gFind is created on the
 * first show and deleted when closed (WA_DeleteOnClose). Every way of closing ends in Closed,
 * which runs the editor's hook once and empties the fields.
 */
#include "editor/ui/FindDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "base/StringTable.h"
#include "document/ProgramModel.h"
#include "editor/ui/Form1.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"

namespace taleron {
namespace {

// Looks up a resource string by its numeric id and converts it to QString.
QString Text(int id) { return QString::fromStdString(ResText(id)); }

frmMain* gMain = nullptr;
Form1* gEditor = nullptr;
// QPointer becomes null when the closed dialog deletes itself, which tells ShowFindDialog to build
// a new one.
QPointer<frmFind> gFind;

}  // namespace

frmFind::frmFind(QWidget* owner, std::function<void()> onCloseHook)
    : QDialog(owner), onClose(std::move(onCloseHook)) {
    setObjectName("frmFind");
    SetFixedDialogFrame(this);
    setWindowTitle(Text(4088));
    setProperty("textId", 4088);
    setModal(false);
    // Sizes are given in twips and converted to pixels, so 6060 twips become 6060 / kTwipsPerPixel
    // pixels.
    setFixedSize(qRound(6060 / kTwipsPerPixel), qRound(1305 / kTwipsPerPixel));

    Frame2 = new QGroupBox(Text(4020), this);
    Frame2->setObjectName("Frame2");
    Frame2->setProperty("textId", 4020);
    PlaceTwips(Frame2, 120, 60, 4290, 1095);
    Label4 = new QLabel(Text(4021), Frame2);
    Label4->setObjectName("Label4");
    Label4->setProperty("textId", 4021);
    PlaceTwips(Label4, 150, 300, 1000, 285);
    cmbFind = new QComboBox(Frame2);
    cmbFind->setObjectName("cmbFind");
    PlaceTwips(cmbFind, 150, 600, 1500, 345);
    const char* const* families = FindFamilyTexts();
    for (int i = 0; i < kFindFamilyCount; ++i) cmbFind->addItem(families[i]);
    // No family is chosen at first; btnFind_Click passes an index of -1 on as an empty family
    // string.
    cmbFind->setCurrentIndex(-1);
    Label4->setBuddy(cmbFind);
    Label5 = new QLabel(Text(4022), Frame2);
    Label5->setObjectName("Label5");
    Label5->setProperty("textId", 4022);
    PlaceTwips(Label5, 2100, 300, 1000, 285);
    txtFindVal = new QLineEdit(Frame2);
    txtFindVal->setObjectName("txtFindVal");
    txtFindVal->setMaxLength(2);
    // Digits only, whether typed, pasted or dropped.
    txtFindVal->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), txtFindVal));
    // The filter selects the number's text whenever the box gains focus.
    txtFindVal->installEventFilter(this);
    PlaceTwips(txtFindVal, 2100, 600, 1000, 345);
    Label5->setBuddy(txtFindVal);

    btnFind = new QPushButton(Text(4128), this);
    btnFind->setObjectName("btnFind");
    btnFind->setDefault(true);
    PlaceTwips(btnFind, 4560, 180, 1335, 405);
    btnClose = new QPushButton(Text(4085), this);
    btnClose->setObjectName("btnClose");
    btnClose->setProperty("textId", 4085);
    PlaceTwips(btnClose, 4560, 690, 1335, 405);

    ApplyLanguage(this);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    connect(btnFind, &QPushButton::clicked, this, &frmFind::btnFind_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // activated fires only on a user's choice, so only then does focus jump to the number.
    // currentTextChanged also catches changes made in code, such as the reset in Closed.
    connect(cmbFind, &QComboBox::activated, this, [this] {
        RestartSearch();
        txtFindVal->setFocus();
    });
    connect(cmbFind, &QComboBox::currentTextChanged, this, [this] { RestartSearch(); });
    connect(txtFindVal, &QLineEdit::textChanged, this, [this] { RestartSearch(); });
}

// Puts the series back to its start and the button back to caption 4128, so the next click begins
// a new search.
void frmFind::RestartSearch() {
    series.Reset();
    btnFind->setText(Text(4128));
}

// Each click advances the series with the current family (empty while none is chosen) and the
// number text. The series then names the caption id the button shows next.
void frmFind::btnFind_Click() {
    series.Click(Program(), cmbFind->currentIndex() < 0 ? std::string() : cmbFind->currentText().toStdString(),
                 txtFindVal->text().toStdString());
    btnFind->setText(Text(series.CaptionId()));
}

void frmFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cleared on every show so Closed can run again for this showing.
    closed = false;
    cmbFind->setFocus();
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFindVal && event->type() == QEvent::FocusIn) {
        // Queued so the selection is made after the focus change, and any mouse press that caused
        // it, has been handled.
        QMetaObject::invokeMethod(txtFindVal, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void frmFind::done(int result) {
    QDialog::done(result);
    Closed();
}

void frmFind::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // An ignored close leaves the dialog open, so its search is kept.
    if (event->isAccepted()) Closed();
}

void frmFind::Closed() {
    // done and closeEvent can both reach here for one closing; the flag lets onClose and the
    // clearing run only once.
    if (closed) return;
    closed = true;
    if (onClose) onClose();
    cmbFind->setCurrentIndex(-1);
    txtFindVal->clear();
    RestartSearch();
}

void ShowFindDialog() {
    // Does nothing until ConnectFindDialog has set the main window and editor.
    if (!gMain || !gEditor) return;
    if (!gFind) {
        Form1* editor = gEditor;
        // The close hook remembers the editor's selected cell and then restores it.
        gFind = new frmFind(gMain, [editor] {
            editor->RememberSelectedCell();
            editor->RestoreSelectedCell();
        });
        gFind->setAttribute(Qt::WA_DeleteOnClose);
        CentreOnMainWindow(gFind);
    }
    gFind->show();
    gFind->raise();
    gFind->activateWindow();
}

void CloseFindDialog() {
    if (gFind) gFind->close();
}

void ConnectFindDialog(frmMain& main, Form1& editor) {
    gMain = &main;
    gEditor = &editor;
    main.SetCommand("mnuEditFind", [] { ShowFindDialog(); });
    main.CloseFindDialog = [] { CloseFindDialog(); };
}

}  // namespace taleron
