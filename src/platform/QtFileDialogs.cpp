#include "platform/QtFileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

namespace taleron {
namespace {

// The user's documents folder, or the home folder when there is none.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// Shows a prepared dialog starting with fileName (in its folder, or in the
// documents folder when it names none or its folder is gone); the chosen path as the file system
// spells it, or nothing when the user cancelled. The dialog never starts
// where Qt's own memory of the last folder would put it.
std::optional<std::string> Run(QFileDialog& dialog, const std::string& fileName) {
    dialog.setDefaultSuffix(QStringLiteral("q53"));
    const QString start = QFile::decodeName(fileName.c_str());
    const qsizetype slash = start.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : start.left(slash + 1);
    dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : DocumentsFolder());
    const QString name = start.mid(slash + 1);
    if (!name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}

}  // namespace

std::optional<std::string> QtFileDialogs::ShowOpenDialog(const std::string& fileName) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("q53 (*.q53)"), QStringLiteral("w53 (*.w53)")});
    return Run(dialog, fileName);
}

std::optional<std::string> QtFileDialogs::ShowSaveDialog(const std::string& fileName) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Shown as "q53"; replacing an existing file asks first (Qt's default).
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("q53 (*.q53)"));
    return Run(dialog, fileName);
}

}  // namespace taleron
