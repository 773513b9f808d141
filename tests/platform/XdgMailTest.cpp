// Mail through xdg-email, against a stand-in xdg-email on PATH that records
// its arguments.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

#include "platform/XdgMail.h"

namespace taleron {
namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class XdgMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        savedTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", bin.path().toLocal8Bit().constData(), 1);  // the copies go with the test
        log = bin.filePath("args").toStdString();
        attachment = bin.filePath("Attachment.q53").toStdString();
        std::ofstream(attachment, std::ios::binary) << "VERSION-4.1.20\r\nprogram\r\n";
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        if (savedTmp_.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", savedTmp_.c_str(), 1);
    }

    // Puts an xdg-email on PATH that records its arguments (NUL-separated),
    // then runs the given shell line.
    void InstallFakeXdgEmail(const std::string& then) {
        std::string script = bin.filePath("xdg-email").toStdString();
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << log << "'\n" << then << "\n";
        ::chmod(script.c_str(), 0755);
        setenv("PATH", (bin.path().toStdString() + ":/usr/bin:/bin").c_str(), 1);
    }

    std::vector<std::string> Arguments() const {
        std::vector<std::string> args;
        std::string all = ReadBytes(log);
        for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(all.substr(start, end - start));
        return args;
    }

    // Sends and waits for the outcome, as the event loop delivers it.
    static MailOutcome SendAndWait(XdgMail& mail, const MailMessage& m) {
        std::optional<MailOutcome> outcome;
        QEventLoop loop;
        mail.Send(m, [&](MailOutcome o) {
            outcome = o;
            loop.quit();
        });
        if (!outcome) {
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a stand-in that never ends
            loop.exec();
        }
        return outcome.value_or(MailOutcome::Cancelled);
    }

    QTemporaryDir bin;
    std::string log, attachment;

private:
    std::string savedPath_, savedTmp_;
};

TEST_F(XdgMailTest, AttachesACopyNamedAfterTheProgram) {
    InstallFakeXdgEmail("exit 0");
    XdgMail mail;
    MailMessage m{"Your message subject", "    \r\n", attachment, "pump station.q53"};
    ASSERT_EQ(SendAndWait(mail, m), MailOutcome::HandedOver);

    const std::string copy = mail.LastAttachmentFolder().toStdString() + "/pump station.q53";
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"--utf8", "--subject", "Your message subject", "--body",
                                                     "    \r\n", "--attach", copy}));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(attachment));
    struct stat st {};
    ASSERT_EQ(::stat(mail.LastAttachmentFolder().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // nobody else reads the program

    // A title that could point elsewhere is not used as a file name.
    m.AttachmentName = "../elsewhere.q53";
    ASSERT_EQ(SendAndWait(mail, m), MailOutcome::HandedOver);
    EXPECT_EQ(Arguments().back(), mail.LastAttachmentFolder().toStdString() + "/Attachment.q53");
}

TEST_F(XdgMailTest, TheOutcomeIsWhatXdgEmailReportsWhenItEnds) {
    XdgMail mail;
    MailMessage m{"s", "b", attachment, "p.q53"};
    const std::pair<const char*, MailOutcome> rows[] = {
        {"exit 3", MailOutcome::NoMailProgram},          // no mail program found
        {"sleep 0.2; exit 4", MailOutcome::Failed},      // found late that it cannot send
        {"sleep 0.2; exit 0", MailOutcome::HandedOver},  // a mail program that stayed open a while
    };
    for (auto [then, outcome] : rows) {
        InstallFakeXdgEmail(then);
        EXPECT_EQ(SendAndWait(mail, m), outcome) << then;
    }
    setenv("PATH", bin.filePath("empty").toLocal8Bit().constData(), 1);  // no xdg-email at all
    EXPECT_EQ(SendAndWait(mail, m), MailOutcome::NoMailProgram);
}

}  // namespace
}  // namespace taleron
