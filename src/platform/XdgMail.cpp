#include "platform/XdgMail.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

namespace taleron {
namespace {

// The name the attachment carries: the program's title, unless that could
// name anything but a plain file in the folder.
QString AttachmentFileName(const std::string& name) {
    QString n = QFile::decodeName(name.c_str());
    if (n.isEmpty() || n.contains(QLatin1Char('/')) || n == QLatin1String(".") || n == QLatin1String(".."))
        return QStringLiteral("Attachment.q53");
    return n;
}

// A new folder only this user can read, for the copy handed to the mail program.
QString MakePrivateFolder() {
    QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/taleron-mail-XXXXXX"));
    if (!::mkdtemp(tmpl.data())) return QString();
    return QFile::decodeName(tmpl);
}

}  // namespace

MailOutcome XdgMail::Send(const MailMessage& message) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return MailOutcome::Failed;

    // The mail program reads the attachment when the user sends, so the copy
    // stays after Send returns.
    lastFolder_ = MakePrivateFolder();
    if (lastFolder_.isEmpty()) return MailOutcome::Failed;
    const QString copy = lastFolder_ + QLatin1Char('/') + AttachmentFileName(message.AttachmentName);
    if (!QFile::copy(QFile::decodeName(message.AttachmentPath.c_str()), copy)) return MailOutcome::Failed;

    auto* process = new QProcess();
    process->setProgram(program);
    process->setArguments({QStringLiteral("--utf8"), QStringLiteral("--subject"),
                           QString::fromStdString(message.Subject), QStringLiteral("--body"),
                           QString::fromStdString(message.Body), QStringLiteral("--attach"), copy});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return MailOutcome::Failed;
    }
    if (!process->waitForFinished(waitMs_)) {
        // Still running: a mail program opened in the foreground. It has the
        // message; leave it running and tidy up when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return MailOutcome::HandedOver;
    }
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return ok ? MailOutcome::HandedOver : MailOutcome::Failed;
}

}  // namespace taleron
