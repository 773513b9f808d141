// The Qt Open and Save dialogs of program files: filters, default extension,
// the starting name, accept and cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/QtFileDialogs.h"

namespace taleron {
namespace {

// Runs check on the dialog once it is up, then closes it with accept or reject.
void WhenDialogShows(std::function<void(QFileDialog&)> check, bool accept) {
    // A zero-delay single shot fires only once the dialog's modal loop is running, since the Show
    // call below returns only after the dialog closes.
    QTimer::singleShot(0, [check, accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
        if (accept) QMetaObject::invokeMethod(dialog, "accept");
        else dialog->reject();
    });
}

TEST(QtFileDialogsTest, OpenDialog) {
    QTemporaryDir dir;
    const QString file = dir.filePath("pump.q53");
    // The file must exist because the open dialog accepts only existing files.
    QFile(file).open(QIODevice::WriteOnly);
    QtFileDialogs dialogs;

    WhenDialogShows([](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d.nameFilters(), (QStringList{"q53 (*.q53)", "w53 (*.w53)"}));
        EXPECT_EQ(d.defaultSuffix(), "q53");
        // When TALERON_SHOT_DIR is set, a picture of the dialog is saved there; otherwise nothing
        // is written.
        if (const char* shot = std::getenv("TALERON_SHOT_DIR"))
            d.grab().save(QString::fromLocal8Bit(shot) + "/open-dialog.png");
    }, true);
    auto chosen = dialogs.ShowOpenDialog(file.toStdString());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, file.toStdString());

    // Rejecting the dialog gives no value.
    WhenDialogShows([](QFileDialog&) {}, false);
    EXPECT_FALSE(dialogs.ShowOpenDialog(file.toStdString()).has_value());
}

TEST(QtFileDialogsTest, SaveDialogAddsTheExtension) {
    QTemporaryDir dir;
    QtFileDialogs dialogs;
    WhenDialogShows([](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d.nameFilters(), QStringList{"q53 (*.q53)"});
        EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
        if (const char* shot = std::getenv("TALERON_SHOT_DIR"))
            d.grab().save(QString::fromLocal8Bit(shot) + "/save-dialog.png");
    }, true);
    // The name "new" has no extension; accepting it must give back the path with the q53 default
    // suffix added.
    auto chosen = dialogs.ShowSaveDialog(dir.filePath("new").toStdString());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath("new.q53").toStdString());
}

}  // namespace
}  // namespace taleron
