/*
 * Opens the help file through the opener and shows a message box when the file is missing or the
 * opener fails; the context id is only recorded.
 */
#include "platform/DesktopHelp.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "base/Messages.h"
#include "base/StringTable.h"

namespace taleron {

DesktopHelp::DesktopHelp(std::string helpFile, std::function<bool(const std::string&)> opener)
    : helpFile_(std::move(helpFile)), opener_(std::move(opener)) {
    // An empty opener is replaced here, so ShowHelp can always call opener_ without checking it.
    if (!opener_) {
        opener_ = [](const std::string& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
        };
    }
}

void DesktopHelp::ShowHelp(int contextId) {
    // Recorded before any check, so a request for a missing file still updates LastContextId.
    lastContext_ = contextId;
    QFileInfo info(QString::fromStdString(helpFile_));
    if (!info.isFile()) {
        ShowMessage(ResText(4340) + "\r\n" + helpFile_, MsgButtons::OK, MsgIcon::Information, kAppTitle);
        return;
    }
    if (!opener_(helpFile_))
        ShowMessage(ResText(4341) + "\r\n" + helpFile_, MsgButtons::OK, MsgIcon::Information, kAppTitle);
}

}  // namespace taleron
