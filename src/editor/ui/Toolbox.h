// The function toolbox: the palette from which the element to place is
// picked. A vertical category toolbar chooses the family, a panel shows one row
// per element with its name, a used mark and its comment, and for inputs and
// outputs a module panel chooses the base unit or an extension module.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolBar;

namespace taleron {

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    // Presses "Inputs" and runs its click handling (start-up, New, model dialog).
    void OpenToolBar();
    // The click handling of a toolbar button by its key ("Inputs", ..., "Hide", "Show").
    void toolBarIOFunction_ButtonClick(const QString& key);
    // Expands (true) or collapses (false) the window.
    void ShowDetails(bool bDetail);
    // Chooses row k as the placing tool.
    void p3_common(int k);
    // Shows module index (0 base unit, 1..3 extension modules).
    void Picture5_Click(int index) { p5_common(index); }
    void p5_common(int index);
    // The extension modules present get their pictures.
    void Form_Activate();
    // Cancel Selection.
    void Command1_Click();
    // The pressed category button's index (for undo and redo), and pressing it again.
    int SelectedFunctionButton() const;
    void PressFunctionButton(int index);

    // The rows of the current category, module and page; the used marks; the
    // model-dependent buttons and the status bar caption.
    void SetSelectorCategory(int category);
    void FillSelectorRows();
    void UpdateSelectorUsedMarks();
    // The category buttons and the model caption follow the program's model,
    // the module buttons its extension modules; a module page whose module the
    // program no longer has gives way to the base unit's.
    void ApplyModelToSelector();
    // Paints a row white again (the editor disarmed the tool).
    void ReleaseRow(int row);

    // Key of the Hide/Show toggle button: "Hide" while expanded, "Show" collapsed.
    QString ToggleKey() const;
    // The page of auxiliary relays shown (0 for every other category).
    int Page() const;
    int HelpContext() const { return helpContext; }
    QAction* Button(const QString& key) const;

    // Controls, named as the rest of the program knows them.
    QToolBar* toolBarIOFunction = nullptr;
    QWidget* picDetailControls = nullptr;
    QWidget* Picture6 = nullptr;
    QLabel* Picture5[4] = {};
    QWidget* Picture8 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* CheckMark[16] = {};
    QWidget* Picture2[16] = {};
    QLabel* lblElement[16] = {};
    QLineEdit* Text1[16] = {};
    QPushButton* Command1 = nullptr;
    QLabel* picNote = nullptr;
    QLabel* lblNote = nullptr;
    QScrollBar* VScroll1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectCategory(const QString& key);
    void Form_Resize();
    void SetRowColour(int row, bool chosen);
    QWidget* Frame() const;
    QAction* AddButton(const QString& key, const QString& mark, int tipId);

    QActionGroup* categoryGroup = nullptr;
    QAction* toggleButton = nullptr;
    int helpContext = 30;
    bool resizing = false;
    bool expanded = false;
};

// The toolbox of the running program, or nullptr.
Form2* Toolbox();

}  // namespace taleron
