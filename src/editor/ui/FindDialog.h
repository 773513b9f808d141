// The modeless Find dialog: a family and a number, Find and Find Next.
#pragma once

#include <QDialog>
#include <functional>

#include "editor/Find.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taleron {

class Form1;
class frmMain;

class frmFind : public QDialog {
    Q_OBJECT
public:
    // onClose runs once whenever the dialog closes, by any means (the editor
    // re-selects its highlighted cell). A closed dialog keeps no search: shown
    // again, it starts as a new one.
    frmFind(QWidget* owner, std::function<void()> onClose);

    QGroupBox* Frame2 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cmbFind = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtFindVal = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnClose = nullptr;

    void btnFind_Click();
    FindSeries& Series() { return series; }

    // Escape and Cancel end the dialog here, as its close box does.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RestartSearch();
    void Closed();
    FindSeries series;
    std::function<void()> onClose;
    bool closed = false;
};

// Edit > Find on the editor: one modeless dialog, made when it is first
// shown and gone when it closes; the main window closes it before a run.
void ConnectFindDialog(frmMain& main, Form1& editor);
void ShowFindDialog();
void CloseFindDialog();

}  // namespace taleron
