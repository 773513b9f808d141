// The Open and Save dialogs of program files on Qt's file dialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include "document/FileCommands.h"

namespace taleron {

class QtFileDialogs final : public ProgramFileDialogs {
public:
    // parent: the window the dialogs are modal to (may be null).
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<std::string> ShowOpenDialog(const std::string& fileName) override;
    std::optional<std::string> ShowSaveDialog(const std::string& fileName) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace taleron
