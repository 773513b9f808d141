// The application built as start-up builds it (the splash aside), on the
// offscreen screen of the test binary, with the messages and the file
// dialogs answered by the test and a Config.ini that has its language.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QTest>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>

#include "app/Application.h"
#include "base/Language.h"
#include "comm/CommSettings.h"
#include "comm/ConfigIni.h"
#include "compiler/ui/ErrorForm.h"
#include "document/FileCommands.h"
#include "document/ProgramModel.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/MainWindow.h"
#include "sim/SimulationState.h"
#include "support/FakeMessages.h"

namespace taleron::testing {

class ScriptedFileDialogs : public ProgramFileDialogs {
public:
    ScriptedFileDialogs() { SetFileDialogs(this); }
    ~ScriptedFileDialogs() override { SetFileDialogs(nullptr); }
    std::optional<std::string> ShowOpenDialog(const std::string&) override { return Next(); }
    std::optional<std::string> ShowSaveDialog(const std::string&) override { return Next(); }
    std::deque<std::optional<std::string>> answers;

private:
    std::optional<std::string> Next() {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A left click at a point of a widget (its centre by default), given to its
// window as the mouse gives it: the window finds the widget under the point.
inline void Click(QWidget* target, QPoint at = {}) {
    if (at.isNull()) at = target->rect().center();
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(window, at));
}

// Drags a file over a widget and drops it there, as the desktop does.
// True when the widget took the drag.
inline bool DropFile(QWidget* target, const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted() || drop.isAccepted();
}

// A key on the widget that has the keyboard focus, shortcuts included.
inline void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClick(target, key, mods);
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Program() = ProgramModel();
        Editor() = EditorState();
        Simulation() = SimulationState();
        FileCommands() = FileCommandState();
        WriteLanguage(0);
    }
    void TearDown() override {
        app.reset();
        EndUndoManager();
        Program() = ProgramModel();
        Simulation() = SimulationState();
    }

    // Config.ini with the language confirmed, as a user who chose it once has it.
    static void WriteLanguage(int16_t offset) {
        LanguageSettings lang;
        lang.LanguageOffset = offset;
        lang.LanguageDialogShown = 1;
        std::ofstream(ConfigIniPath(), std::ios::binary) << ConfigIniText(CommSettings(), lang);
    }

    void Start(const std::string& commandLine = "") {
        app = StartApplication(commandLine, false);
        ASSERT_TRUE(app);
        QApplication::setActiveWindow(app->main.get());
        QApplication::processEvents();
    }

    frmMain& Main() { return *app->main; }
    Form1& Grid() { return *app->windows.editor; }
    Form2& Toolbox() { return *app->windows.toolbox; }
    error_form& Errors() { return *app->windows.errors; }

    FakeMessages messages;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<StartedApplication> app;
};

}  // namespace taleron::testing
