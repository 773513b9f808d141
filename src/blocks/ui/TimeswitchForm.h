// The time switch dialog: the weekdays and the ON and OFF times of one time
// switch, its lock and comment, and the weekly graph of when its output is
// on; while a simulation runs, arrows on the graph mark the PC clock's time
// and weekday and a line shows the output.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <vector>

#include "blocks/BlockDialogRules.h"
#include "blocks/ui/BlockDialog.h"

namespace taleron {

// The weekly graph, drawn at its design geometry in twips and scaled to the
// widget's size.
class WeekGraph : public QWidget {
    Q_OBJECT
public:
    explicit WeekGraph(QWidget* parent);
    void SetBars(std::vector<WeekBar> bars);
    const std::vector<WeekBar>& Bars() const { return bars_; }
    void SetCursorVisible(bool visible);
    void SetCursor(double timeX, int dayRow);
    bool CursorVisible() const { return cursorVisible_; }
    double TimeX() const { return timeX_; }
    int DayRow() const { return dayRow_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<WeekBar> bars_;
    bool cursorVisible_ = false;
    double timeX_ = kGraphRowLeft;
    int dayRow_ = 0;
};

class frmTimeswitchBlock : public BlockDialog {
    Q_OBJECT
public:
    explicit frmTimeswitchBlock(QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* Combo3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;  // From
    QComboBox* Combo2 = nullptr;  // To
    QLineEdit* Text1 = nullptr;   // ON hour
    QLineEdit* Text2 = nullptr;   // ON minute
    QLineEdit* Text3 = nullptr;   // OFF hour
    QLineEdit* Text4 = nullptr;   // OFF minute
    WeekGraph* Picture1 = nullptr;
    QPushButton* Command3 = nullptr;  // View
    QGroupBox* Frame4 = nullptr;
    QLineEdit* Text20 = nullptr;
    QGroupBox* clock_running = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

    ClockEdit Edit() const;
    void update_graph();
    void save_clock_params();
    void EnableClockUpdate();
    void UpdateFieldsInRunTime();
    void OkClick() override;
    void RefreshLive() override { UpdateFieldsInRunTime(); }

    // The PC clock the live view reads (tests set their own).
    static std::function<QDateTime()>& Clock();

protected:
    void LoadBlock() override;
    bool SaveParams() override;
    void SetupMode() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* TimeBox(const char* name, double left, double top, int limit);
    bool refreshFailed_ = false;
};

}  // namespace taleron
