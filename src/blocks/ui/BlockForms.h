// The counter, compare block and analog comparator dialogs.
#pragma once

#include "blocks/BlockDialogRules.h"
#include "blocks/ui/BlockDialog.h"

class QFrame;

namespace taleron {

// A counter's set point, retentive setting, lock and comment, the coil
// inputs it has in the program; while a simulation runs its current value,
// output and inputs.
class counter_form : public BlockDialog {
    Q_OBJECT
public:
    explicit counter_form(QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check1[4] = {};
    QComboBox* Combo1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QCheckBox* chkRetentive = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLineEdit* Text2 = nullptr;
    QGroupBox* counter_running = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2[4] = {};
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

    void save_counter_params();
    void UpdateFieldsInRunTime();
    void OkClick() override;
    void RefreshLive() override { UpdateFieldsInRunTime(); }

protected:
    void LoadBlock() override;
    bool SaveParams() override;
    void SetupMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A compare block: the first counter, the relation, and a second counter or
// a fixed value; while a simulation runs the two compared values.
class compare_form : public BlockDialog {
    Q_OBJECT
public:
    explicit compare_form(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* Combo4 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label2[3] = {};
    QComboBox* Combo1 = nullptr;  // F1
    QComboBox* Combo3 = nullptr;  // OP
    QComboBox* Combo2 = nullptr;  // F2
    QGroupBox* Frame4 = nullptr;
    QLineEdit* Text2 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLabel* Label3[2] = {};
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1[2] = {};

    CompareEdit Edit() const;
    void save_compare_params();
    void UpdateFieldsInRealTime();
    void OkClick() override;
    void RefreshLive() override { UpdateFieldsInRealTime(); }

protected:
    void LoadBlock() override;
    bool SaveParams() override;
    void SetupMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListClick(bool second);
    bool filling_ = false;
};

// An analog comparator: an input, the relation, and a second input or the
// reference count; refuses inputs of modules the program lacks; while a
// simulation runs both values and the output.
class analog_form : public BlockDialog {
    Q_OBJECT
public:
    explicit analog_form(QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* Combo4 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;  // F1
    QComboBox* Combo3 = nullptr;  // OP
    QComboBox* Combo2 = nullptr;  // F2
    QGroupBox* Frame3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QGroupBox* analog_running = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3[2] = {};
    QGroupBox* Frame4 = nullptr;
    QLineEdit* Text20 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

    AnalogEdit Edit() const;
    // True when the input the operand's list shows is available, else shows
    // the missing module's message.
    bool CheckAnalogInputModule(bool second);
    void save_analog_params();
    void UpdateFieldsInRunTime();
    void OkClick() override;
    void RefreshLive() override { UpdateFieldsInRunTime(); }

protected:
    void LoadBlock() override;
    bool SaveParams() override;
    void SetupMode() override;
    bool ModifiedOnEitherAnswer() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListClick(int list);
    bool filling_ = false;
    bool saveRefused_ = false;
};

}  // namespace taleron
