// The soft text window: the modal editor of one message while no simulation
// runs, and the Device Screen with its front keys while one runs.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "softtext/DeviceScreen.h"
#include "softtext/SoftTextEditor.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace taleron {

class frmMain;

class run_text_form : public QDialog, public DeviceKeyPanel {
    Q_OBJECT
public:
    // runMode chooses the editor (false) or the Device Screen (true).
    run_text_form(QWidget* owner, bool runMode);

    // The model of each mode.
    SoftTextEditor editor;
    DeviceScreenCells deviceCells;

    QWidget* Picture1;
    std::array<QLabel*, kSoftTextChars> Label1{};
    std::array<QLabel*, kOverlayCount> Label2{};
    QLabel* lblMessageNum;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
    QGroupBox* frameCommandButtons;
    QFrame* frameKeys;
    QFrame* frameZKeysPics;
    std::array<QToolButton*, 8> ZKeyButton{};
    std::array<QLabel*, 8> lblKeys{};
    std::array<QLabel*, 4> picZKeys{};
    std::array<QLabel*, 4> lblZKeysPic{};
    QPushButton* HideKeyWndButton;
    QWidget *Line3, *Line4, *Line5, *Line6, *Image1;
    QTimer *Timer1, *ZKeyTimer;

    bool RunMode() const { return runMode; }
    void Form_Activate();
    void Form_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool* consumed);
    void Command4_Click();  // Insert embedded data
    void Command5_Click();  // Delete embedded data
    void HideKeyWndButton_Click();
    void ZKeyButton_MouseDown(int index);
    void ZKeyButton_MouseUp(int index);
    void ClearDeviceScreen();

    // Shows the cells of the model of the current mode.
    void ShowCells();
    // Width in twips of the display part and of the key pad.
    static constexpr int kLine6X = 3840;
    static constexpr int kFrameKeysWidth = 2175;

    // The Embedded Data dialog; tests replace it with a fixed answer.
    std::function<std::string(QWidget*)> AskEmbeddedData;

    // DeviceKeyPanel
    void WriteOperandState(int index, int16_t value) override;
    void ShowZKeyPressed(int key, bool pressed) override;
    void RestartZKeyTimer() override;
    void StopZKeyTimer() override;
    void ShowZKeyPanel(bool visible) override;
    void PositionChanged() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void LoadEditMode();
    void LoadRunMode();
    void ShowOverlays();
    void SyncBlink();
    void AfterEdit();
    bool HandleKey(QKeyEvent* event);

    bool runMode;
    bool activatedOnce = false;
    std::array<QString, kSoftTextChars> shownText;
    std::array<uint32_t, kSoftTextChars> shownBack{};
};

// ---- Connection to the rest of the program -----------------------------------

// Registers the soft text window with the element properties and the View menu
// item "Device Screen" of the main window, and hosts the back-to-priority timer.
void ConnectSoftTextWindows(frmMain& main);

// The one-shot timer that brings the Device Screen back to the priority
// message (10 s). Created as a child of host (the ladder editor window);
// without a host it lives on its own.
QTimer* TimerSoftTextBox();
void HostTimerSoftTextBox(QObject* host);

// The Device Screen through a simulation (display models only):
// LoadDeviceScreen at the start (loaded, hidden, the View item checked),
// ShowDeviceScreenFor...Simulation when the loop begins, UnloadDeviceScreen at
// the end (the View item unchecked).
void LoadDeviceScreen();
void ShowDeviceScreenForPcSimulation();
void ShowDeviceScreenForDeviceSimulation();
void UnloadDeviceScreen();
run_text_form* DeviceScreenWindow();  // nullptr while not loaded

// The last step of every scan: draws the Device Screen while the View item is
// checked. False ends the simulation.
bool EvaluateSoftTextDisplay(const SoftTextScanInputs& inputs);
// The device's key byte (inputs 32..39), once per pass of the simulation with
// the device; passed on only while the Device Screen is visible.
void PassDeviceKeys(uint8_t keyByte);
// Clears the remembered device keys (at a simulation start).
void ResetDeviceKeys();

}  // namespace taleron
