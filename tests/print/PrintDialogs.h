// A user at the dialogs of a print command: in the desktop's print dialog the
// PDF output is chosen, a file name typed in when the test names one, and
// Print pressed; any other modal window (the page picker) is answered by the
// test's own hand.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QTimer>
#include <functional>

namespace taleron::testing {

class PrintDialogUser {
public:
    PrintDialogUser() {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
        poll_.start(5);
    }

    // Typed into the print dialog's file name box; empty keeps its suggestion.
    QString pdfFile;
    // Cancel instead of Print.
    bool cancel = false;
    // Answers a modal window that is not the print dialog.
    std::function<void(QWidget*)> other;

    // What the last print dialog offered before the user changed anything.
    int printDialogs = 0;
    QString offeredOutput, suggestedFile;

private:
    void Look() {
        if (answered_ && !answered_->isVisible()) answered_ = nullptr;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == answered_) return;
        answered_ = modal;
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) Answer(*dialog);
        else if (other) other(modal);
    }

    void Answer(QPrintDialog& dialog) {
        ++printDialogs;
        auto* output = dialog.findChild<QComboBox*>("printers");
        auto* file = dialog.findChild<QLineEdit*>("filename");
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        if (!output || !file || !buttons) {
            ADD_FAILURE() << "the print dialog has no output choice, file name box or buttons";
            dialog.reject();
            return;
        }
        offeredOutput = output->currentText();
        suggestedFile = file->text();
        if (cancel) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        // The PDF file is the dialog's last output choice.
        output->setCurrentIndex(output->count() - 1);
        if (!pdfFile.isEmpty()) file->setText(pdfFile);
        buttons->button(QDialogButtonBox::Ok)->click();
    }

    QTimer poll_;
    QPointer<QWidget> answered_;
};

}  // namespace taleron::testing
