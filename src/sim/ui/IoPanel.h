// The I/O panel of a PC simulation: one row per unit (base unit, extension
// modules A, B, C) with its eight input check boxes, the analog sliders of its
// inputs 7 and 8 (DC models) and its four output lamps.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QScrollBar;

namespace taleron {

class I_O_form : public QWidget {
    Q_OBJECT
public:
    explicit I_O_form(QWidget* owner);
    ~I_O_form() override;

    bool InputChecked(int input) const;     // 0..31
    int AnalogValue(int input) const;       // 0..7
    void SetLamp(int output, bool on);      // 0..15
    bool LampOn(int output) const;
    // Rows take the user's clicks only while the run does not read the device.
    void EnableInputPanels();
    // Placed at the bottom left of the main window, above its status bar.
    void PlaceInMainWindow();

    QWidget* Picture1[4] = {};
    QCheckBox* Check1[32] = {};
    QScrollBar* HScroll1[8] = {};
    QLabel* Label1[8] = {};
    QLabel* Shape1[16] = {};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Check1_Click(int index);
    void HScroll1_Change(int index);
    bool lampOn_[16] = {};
};

}  // namespace taleron
