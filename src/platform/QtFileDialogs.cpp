#include "platform/QtFileDialogs.h"

#include <QFile>
#include <QFileDialog>

namespace taleron {
namespace {

// Shows a prepared dialog starting with fileName; the chosen path as the
// file system spells it, or nothing when the user cancelled.
std::optional<std::string> Run(QFileDialog& dialog, const std::string& fileName) {
    dialog.setDefaultSuffix(QStringLiteral("q53"));
    if (!fileName.empty()) dialog.selectFile(QFile::decodeName(fileName.c_str()));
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
