// The device model dialog: the model the program is written for and the
// extension modules fitted to it.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace taleron {

class config_form : public QDialog {
    Q_OBJECT
public:
    explicit config_form(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QTableWidget* gd1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check1[3] = {};
    QPushButton* Command1 = nullptr;  // OK: also pressed by Esc
    QPushButton* Command2 = nullptr;  // Cancel

    // OK: applies the chosen model and modules and brings the checks, the
    // toolbox and the editor up to date.
    void Command1_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;  // Esc presses OK

private:
    void FitGridToTexts();
};

}  // namespace taleron
