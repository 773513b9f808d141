#include "platform/XdgMail.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

namespace taleron {
namespace {

// xdg-email's exit status when it finds no mail program to hand the message to.
constexpr int kXdgNoMethod = 3;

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

void XdgMail::Send(const MailMessage& message, std::function<void(MailOutcome)> done) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return done(MailOutcome::NoMailProgram);

    // The mail program reads the attachment when the user sends, so the copy
    // stays after Send returns.
    lastFolder_ = MakePrivateFolder();
    if (lastFolder_.isEmpty()) return done(MailOutcome::Failed);
    const QString copy = lastFolder_ + QLatin1Char('/') + AttachmentFileName(message.AttachmentName);
    if (!QFile::copy(QFile::decodeName(message.AttachmentPath.c_str()), copy)) return done(MailOutcome::Failed);

    auto* process = new QProcess();
    process->setProgram(program);
    process->setArguments({QStringLiteral("--utf8"), QStringLiteral("--subject"),
                           QString::fromStdString(message.Subject), QStringLiteral("--body"),
                           QString::fromStdString(message.Body), QStringLiteral("--attach"), copy});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // One outcome, whichever comes: the end of xdg-email, or its failure to start.
    auto finish = [process, done = std::move(done)](MailOutcome outcome) {
        if (process->property("reported").toBool()) return;
        process->setProperty("reported", true);
        process->deleteLater();
        done(outcome);
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit) return finish(MailOutcome::Failed);
        finish(code == 0 ? MailOutcome::HandedOver
               : code == kXdgNoMethod ? MailOutcome::NoMailProgram
                                      : MailOutcome::Failed);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) finish(MailOutcome::Failed);
    });
    process->start();
}

}  // namespace taleron
