// The window layer's message box, per-user settings and help.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DesktopHelp.h"
#include "platform/QtMessages.h"
#include "platform/QtUserSettings.h"
#include "support/ChildProcess.h"
#include "support/FakeMessages.h"
#include "support/FakeServices.h"
#include <sys/stat.h>

namespace taleron {
namespace {

// Runs each step against the open message box, one after the other.
void WhileBoxOpen(std::vector<std::function<void(QMessageBox*)>> steps) {
    // The timer is created on the heap and outlives this function. It keeps polling every 10 ms
    // while the box's own modal loop runs inside the Show call, and it deletes itself once the
    // last step has been taken.
    auto* timer = new QTimer;
    auto remaining = std::make_shared<std::vector<std::function<void(QMessageBox*)>>>(std::move(steps));
    QObject::connect(timer, &QTimer::timeout, [timer, remaining] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick that finds no visible modal message box does nothing. The next step therefore
        // waits for a box to be up; after the Help click the second step runs on the same box,
        // which stays open.
        if (!box || !box->isVisible()) return;
        // The step is copied out before it is erased from the list, because erasing destroys the
        // stored function that is about to run.
        auto step = remaining->front();
        remaining->erase(remaining->begin());
        // Deletion is deferred to the event loop, so this lambda can still run the last step now.
        // While steps remain, the timer keeps ticking.
        if (remaining->empty()) timer->deleteLater();
        step(box);
    });
    timer->start(10);
}

TEST(QtMessageService, TitleIconButtonsAndHelp) {
    testing::FakeHelp help;
    QtMessageService service;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    WhileBoxOpen({
        [&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // Yes and No plus the Help button make the expected count of 3.
            buttons = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Help)->click();  // shows the topic, the box stays
        },
        [&](QMessageBox* box) { box->button(QMessageBox::No)->click(); },
    });
    // An empty title gives the default window title checked below. A non-empty one, such as
    // "Error" in the next call, is shown as given.
    MsgResult r = service.Show("Do you want to continue?", MsgButtons::YesNo, MsgIcon::Question, "", 15);
    EXPECT_EQ(r, MsgResult::No);
    EXPECT_EQ(title, "Taleron");
    EXPECT_EQ(text, "Do you want to continue?");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(help.shown, std::vector<int>{15});

    WhileBoxOpen({[&](QMessageBox* box) {
        title = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    }});
    EXPECT_EQ(service.Show("x", MsgButtons::OK, MsgIcon::Critical, "Error", 0), MsgResult::OK);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(icon, QMessageBox::Critical);

    // Closing through reject, as Escape or the close button would, must give Cancel for a box that
    // has a Cancel button.
    WhileBoxOpen({[&](QMessageBox* box) { box->reject(); }});
    EXPECT_EQ(service.Show("x", MsgButtons::YesNoCancel, MsgIcon::Exclamation, "", 0), MsgResult::Cancel);
}

TEST(IniUserSettings, KeepsAppSectionAndKey) {
    QTemporaryDir dir;
    {
        IniUserSettings settings(dir.path());
        // Nothing has been saved yet, so the default passes through unchanged.
        EXPECT_EQ(settings.GetSetting("Ladrix II", "Settings", "MainLeft", "1000"), "1000");
        settings.SaveSetting("Ladrix II", "Settings", "MainLeft", "1234");
        settings.SaveSetting("Taleron", "Startup", "ViewMode", "2");
    }
    // The first instance is destroyed at the closing brace above, so this one reads what was
    // written to disk.
    IniUserSettings again(dir.path());
    EXPECT_EQ(again.GetSetting("Ladrix II", "Settings", "MainLeft", "1000"), "1234");
    EXPECT_EQ(again.GetSetting("Taleron", "Startup", "ViewMode", "0"), "2");
    EXPECT_EQ(again.GetSetting("Taleron", "Settings", "MainLeft", "7"), "7");  // apps are apart
    // Each app has its own INI file named after it in the given folder, with the section and key
    // stored as Qt's group and key.
    QSettings file(dir.filePath("Ladrix II.ini"), QSettings::IniFormat);
    EXPECT_EQ(file.value("Settings/MainLeft").toString(), "1234");
}

// The settings files hold text: every value is read as the text it is, never
// decoded as one of the typed values (serialized objects) of Qt's own INI
// layout, whose lengths and types would come from the file.
TEST(IniUserSettings, ValuesAreReadAsText) {
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("Ladrix II.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The raw lines mix Qt's typed value syntax, spaces around the equals sign, a comment line
        // and a second section that repeats a key.
        file.write("[Settings]\n"
                   "MainLeft=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
                   "MainTop=@ByteArray(2345)\n"
                   "MainWidth = 15000 \n"
                   "; a comment\n"
                   "MainHeight=@Variant(\\0\\0\\0\\xc\\x7f\\xff\\xff\\xf0)\n"
                   "[Other]\n"
                   "MainLeft=1\n");
    }
    IniUserSettings settings(dir.path());
    const std::pair<const char*, const char*> cases[] = {
        {"MainLeft", "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"},
        {"MainTop", "@ByteArray(2345)"},
        {"MainWidth", "15000"},
        {"MainHeight", "@Variant(\\0\\0\\0\\xc\\x7f\\xff\\xff\\xf0)"},
    };
    // The spaces around 15000 are trimmed, but the @Variant and @ByteArray text comes back word
    // for word.
    for (auto [key, text] : cases) EXPECT_EQ(settings.GetSetting("Ladrix II", "Settings", key, "-"), text) << key;

    // Saving one key keeps the others and the other sections.
    settings.SaveSetting("Ladrix II", "Settings", "MainWidth", "16000");
    // The file is read again from disk, to check that the save rewrote only the one value.
    IniUserSettings again(dir.path());
    EXPECT_EQ(again.GetSetting("Ladrix II", "Settings", "MainWidth", "-"), "16000");
    EXPECT_EQ(again.GetSetting("Ladrix II", "Settings", "MainTop", "-"), "@ByteArray(2345)");
    EXPECT_EQ(again.GetSetting("Ladrix II", "Other", "MainLeft", "-"), "1");
}

// A settings file that is no regular file (a named pipe) is neither waited on
// nor replaced: the defaults hold, and nothing is stored.
TEST(IniUserSettings, ASettingsFileThatIsNoFileGivesTheDefaults) {
    QTemporaryDir dir;
    IniUserSettings settings(dir.path());
    // FileOf gives the path the settings would use for this app, so the pipe takes the file's
    // place before any read or save.
    const std::string pipe = settings.FileOf("Ladrix II").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The calls run in a child process, so a read that blocks on opening the pipe shows up as an
    // empty result instead of hanging the test run.
    const auto result = testing::RunInChild([&] {
        const std::string before = settings.GetSetting("Ladrix II", "Settings", "MainLeft", "1000");
        settings.SaveSetting("Ladrix II", "Settings", "MainLeft", "1234");
        return before + " " + settings.GetSetting("Ladrix II", "Settings", "MainLeft", "1000");
    });
    ASSERT_TRUE(result) << "the settings waited on the pipe";
    // Both reads give the default, because the save in between stored nothing.
    EXPECT_EQ(*result, "1000 1000");
    struct stat st {};
    // lstat looks at the path itself, so the check fails if the pipe was replaced by a regular
    // file or a link.
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(DesktopHelp, OpensTheFileOrSaysItIsMissing) {
    testing::FakeMessages messages;
    QTemporaryDir dir;
    // The file does not exist yet, so the first ShowHelp call takes the missing-file path.
    const std::string path = dir.filePath("ZEZADIVIREV.chm").toStdString();
    std::vector<std::string> opened;
    DesktopHelp help(path, [&](const std::string& p) {
        opened.push_back(p);
        return true;
    });

    // The context id is recorded even when the file is missing; the one message names the path,
    // and nothing is opened.
    help.ShowHelp(260);
    EXPECT_EQ(help.LastContextId(), 260);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(path), std::string::npos);

    // An empty file is enough for the opener to be called, and no further message is shown.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    help.ShowHelp(10);
    EXPECT_EQ(help.LastContextId(), 10);
    EXPECT_EQ(opened, std::vector<std::string>{path});
    EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
}  // namespace taleron
