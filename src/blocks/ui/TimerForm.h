// The timer block dialog: lock, timing mode with its diagram and description,
// the unit and value of one or two presets, the trigger and reset coils in
// the program, the comment; while a simulation runs, the live ON and OFF
// times and the states of trigger, reset and output.
#pragma once

#include <QPixmap>

#include "blocks/BlockDialogRules.h"
#include "blocks/ui/BlockDialog.h"

class QPlainTextEdit;
class QTableWidget;

namespace taleron {

// The timing diagram of a mode (code 0..12), painted at a size.
QPixmap TimingDiagram(int mode, QSize size);

class timer_form : public BlockDialog {
    Q_OBJECT
public:
    explicit timer_form(QWidget* parent = nullptr);

    // Controls by their design names; arrays keep the design indexes.
    QGroupBox* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check1[3] = {};
    QGroupBox* Frame4 = nullptr;
    QTableWidget* gd1 = nullptr;
    QLabel* imgTimingDiag = nullptr;
    QGroupBox* Frame6 = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QGroupBox* Frame2[4] = {};
    QLineEdit* Text1[8] = {};
    QLabel* Label5[4] = {};
    QRadioButton* Option2[12] = {};
    QGroupBox* Frame3 = nullptr;
    QGroupBox* timer_running = nullptr;
    QLabel* Label6[3] = {};
    QGroupBox* Frame5 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

    bool twoPresetRow = false;  // a row D..G was current in the mode grid

    // The grid's current row: 1..13 for the modes A..M, 0 for none.
    int GridRow() const;
    void SelectGridRow(int row);
    void gd1_Click();
    void Option2_Click(int index);
    void NormalizePresetFields();
    void save_timer_params();
    void EnableTimerUpdate();
    void UpdateFieldsInRunTime(int units);
    void ShowTimerInputStatus();
    void OkClick() override;
    void RefreshLive() override;

    PresetBoxes Preset(int preset) const;

protected:
    void LoadBlock() override;
    bool SaveParams() override;
    void SetupMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Text1_Change(int index);
    void gd1_RowColChange(int row);
    void show_function_dia();
    void SetPresetCaptions(bool twoPresets);
    void SelectUnit(int preset, int unit);
    void LayoutDisplay(int display, int unit, bool zero);
    void SetBox(int index, const std::string& text);

    bool loading_ = false;
    int firstBoxSecWidth_[2] = {};  // preset boxes 0 and 5 in SEC
    int displaySecWidth_[2] = {};   // displays 2 and 7 in SEC
};

}  // namespace taleron
