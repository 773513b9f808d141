// The Embedded Data dialog: the user picks a counter, timer, analog input,
// the date or the time, and for counters and timers the value shown; the
// dialog hands back the field's token.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "softtext/EmbeddedDataChoice.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace taleron {

class dlgEmbeddedData : public QDialog {
    Q_OBJECT
public:
    explicit dlgEmbeddedData(QWidget* owner);

    // The token of the chosen field; "" when the dialog closed without one.
    std::string gstrEmbeddedChar;

    QRadioButton *optCounter, *optTimer, *optAnalog, *optDate, *optTime;
    QComboBox *cmbCounterNo, *cmbTimerNo, *cmbAnalogNo;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 3> options{};
    QPushButton *OKButton, *CancelButton;
    std::array<QLabel*, 5> Label1{};

    void OKButton_Click();

private:
    void KindClicked(EmbeddedKind kind);
    void ShowOptions();
    EmbeddedDataChoice choice;
};

}  // namespace taleron
