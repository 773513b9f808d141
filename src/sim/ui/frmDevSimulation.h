// The Device Simulator window: the emulator library runs the device firmware
// behind a wiring picture of the relay (base unit and up to three extension
// modules, input switches, voltage bars of inputs 7 and 8 on the DC models,
// output lamps, supply switches). The library draws the device display into
// the base unit's picture; the PC keys and the mouse work the device keys.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "sim/DeviceSimulator.h"

class QLabel;
class QPainter;
class QScrollArea;
class QScrollBar;
class QTimer;
class QToolButton;

namespace taleron {

class frmMain;

// What the window needs of the rest of the program; tests fill it with fakes.
struct DevSimHost {
    std::function<void(bool)> EnableSimulationMenus;  // menus, toolbar, ladder grid
    std::function<void(bool)> EnableToolbox;
    std::function<void(int)> Pause = [](int) {};      // the blocking pauses at load and close
};

// Loads the emulator library from an absolute path (once per process; it
// stays loaded) and looks up its exported functions. Null with a description
// when the file cannot be loaded or a function is missing.
const SimvaneApi* LoadSimvane(const std::string& path, std::string& error);
// Where the program looks for the library: next to its executable.
std::string SimvaneLibraryPath();

// The bounding rectangle of the pixels of an image that differ from its copy
// (both of one size and 32-bit format), and the copy brought up to date.
QRect ChangedPixels(const QImage& now, QImage& copy);

// A unit picture: the drawn device, its LEDs and key shapes and, on the base
// unit, the display the library drew. What never changes (the housing,
// terminals, captions, the LEDs' windows: Model, ModuleIndex and the shapes'
// places and windows, fixed before the picture is first shown) is drawn once
// per size; a repaint draws the display and the shapes over it, and changes
// repaint only the part they cover.
class UnitPicture : public QWidget {
    Q_OBJECT
public:
    struct Shape {
        QRect rect;
        QColor fill, border;
        bool visible = true;
        bool key = false;     // a key: hidden means pressed
        bool window = false;  // an LED: its dark window shows while it is off
        int arrow = -1;       // a Z key's arrow: 0 left, 1 down, 2 right, 3 up
    };
    // design: the picture's size in its own pixels; it is drawn scaled to
    // whatever size the window gives it.
    UnitPicture(QWidget* parent, bool base, QSize design);
    // A text printed on the picture (terminals, model, keys, LEDs).
    struct Caption {
        QRectF rect;
        QString text;
        int pixelSize = 9;
        bool bold = false;
        Qt::Alignment align = Qt::AlignCenter;
    };
    std::vector<Caption> Captions() const;
    int Model = 0;
    int ModuleIndex = -1;  // 0..2 on the extensions
    std::vector<Shape> Shapes;
    const QImage* Display = nullptr;
    std::function<void(QKeyEvent*, bool)> KeyHandler;     // true at key down
    std::function<void(QPoint, bool)> MouseHandler;       // point in design pixels, true at press
    std::function<void()> FocusLostHandler;               // the keys went elsewhere
    // A point of the widget in the picture's design pixels.
    QPoint ToDesign(QPointF widgetPoint) const;
    // Where the library draws the display, in design pixels.
    static constexpr QRect kDisplayArea{0, 100, 170, 100};
    // Repaints what a rectangle of design pixels covers, or one shape.
    void UpdateDesignRect(const QRectF& designRect);
    void UpdateShape(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // The picture shows no focus: taking or losing the keys repaints nothing.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {
        if (FocusLostHandler) FocusLostHandler();
    }

private:
    QTransform DesignToWidget() const;
    bool ShowsDisplay() const;
    void PaintHousing(QPainter& p) const;
    void PaintFixedParts(QPainter& p) const;
    void PaintShape(QPainter& p, const Shape& s, bool deviceKey) const;
    bool base_;
    QSize design_;
    QPixmap fixed_;  // the parts that never change, at the widget's size
};

class frmDevSimulation : public QWidget {
    Q_OBJECT
public:
    frmDevSimulation(const SimvaneApi& api, DevSimHost host, QWidget* owner = nullptr);
    ~frmDevSimulation() override;

    // The load steps; false (nothing left disabled) when the image file
    // cannot be written.
    bool Form_Load();
    // Shows the window maximised, as the program opens it; restored, it lies
    // over the middle of the main window, as large as its screen allows.
    void ShowOverMainWindow();

    // Handlers (public so that tests drive them without waiting).
    void Timer1_Timer();
    void tmrInfinit_Timer();
    void RefreshSimOutputs();
    void tmrTimeDifferance_Timer();
    void BlinkTimer(int which);  // 0 error, 1 power, 2 run/stop
    void DeviceKey(int qtKey, bool down);
    void DeviceMouse(QPoint p, bool press);
    void ToggleRunStopLed();

    // Indices of the base picture's shapes.
    enum { kKey0 = 0, kStartKeyShape = 8, kPowerLed, kRunLed, kErrorLed, kInputLed0, kOutputLed0 = kInputLed0 + 8 };
    // Indices of an extension picture's shapes.
    enum { kExtInputLed0 = 0, kExtOutputLed0 = 8, kExtMark = 12 };

    UnitPicture* picZorbel = nullptr;
    UnitPicture* picExt[3] = {};
    QToolButton* chkInput[4][8] = {};
    QScrollBar* scrVolt[4][2] = {};
    QLabel* lblVolt[4][2] = {};
    QLabel* picOutput[4][4] = {};
    QToolButton* chkSupply = nullptr;
    QToolButton* Check1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* tmrInfinit = nullptr;
    QTimer* tmrLibrary = nullptr;  // drives SimvaneTimerTick
    QTimer* tmrTimeDifferance = nullptr;
    // A release of Enter on an LED model waits this long for the press the
    // system sends with a key repeat (50 ms, once).
    QTimer* tmrStartKeyRelease = nullptr;
    QTimer* tmrBlink[3] = {};  // error, power, run/stop

    uint8_t bytInput[4] = {};
    bool blnDeviceRunning = false;
    double dblKeyHeldSeconds = 0;
    int intRefreshCount = 0;
    uint8_t bytLastOutputs[4] = {};
    bool lampOn[4][4] = {};
    std::string ImagePath;
    QImage Display;  // the base unit's display, drawn by the library

    // The wiring lines of the canvas (pixels); each belongs to a module (0..2)
    // or to the base (-1) and may be a bus line.
    struct Wire {
        QLineF line;
        QColor colour;
        int module = -1;
        int busSegment = -1;  // 0..5 for the bus segments, 6 base, 7..9 module ends
        bool visible = true;
    };
    std::vector<Wire> Wires;

protected:
    void closeEvent(QCloseEvent* e) override;
    void focusInEvent(QFocusEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowDevicePictures();
    void HideAbsentExtensions();
    void HideUnusedWiring();
    void InputSwitchChanged(int unit, int index, bool on);
    void VoltageChanged(int unit, int index);
    void SetInputLed(int unit, int index, bool on);
    void SetOutputLed(int unit, int index, bool on);
    void SetShape(int unit, int index, bool visible);
    bool ShapeVisible(int unit, int index) const;
    void SetLamp(int unit, int index, bool on);
    void ResumeLoop();
    // The device keys go through these, so that a tap shorter than one loop
    // step is still seen by the library: its release waits for the step.
    void PressDeviceKey(int code);
    void ReleaseDeviceKey(int code);
    // The canvas and everything on it at a zoom factor (1: the design size).
    void ZoomCanvas(double factor);
    // The start key of the LED models is down from its first press (by Enter
    // or the mouse) to its release; repeated presses change nothing.
    void StartKeyPress();
    void StartKeyRelease(bool counted);
    // Enter's key events on an LED model, as the system sends them.
    void StartKeyEvent(QKeyEvent* e, bool down);
    bool DcModel() const { return model_ == 1 || model_ == 3; }
    bool LedModel() const { return model_ >= 2; }

    SimvaneApi api_;
    DevSimHost host_;
    QScrollArea* scroll_ = nullptr;
    QWidget* canvas_ = nullptr;
    int model_ = 0;
    int mouseKey_ = -1;  // index of the device key the mouse holds down
    bool startKeyDown_ = false;  // the LED models' start key is held
    int keyNotSeen_ = -1;      // a key pressed since the last loop step
    int releaseHeld_ = -1;     // its release, sent after that step
    double zoom_ = 1;
    QImage displayShown_;  // the display as the picture last showed it
    bool loaded_ = false;
    bool fileErrorShown_ = false;  // the library's file error was reported
    DeviceImage written_;
};

// Fills the main window's Device Simulator hook: loads the library, opens the
// window modeless, and disables the main window's menus, toolbar, ladder grid
// and function toolbox while it is open.
void ConnectDeviceSimulator(frmMain& main);

// The blocking pause of the window's load and close (1000 ms each) as the
// application runs it; tests replace it.
std::function<void(int)>& DeviceSimulatorPause();

}  // namespace taleron
