#include "sim/ui/frmDevSimulation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "base/AppPaths.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "document/EditorView.h"
#include "document/ProgramLock.h"
#include "document/ProgramModel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"
#include "sim/SimulationState.h"
#include "sim/ui/SmallThumbStyle.h"

namespace taleron {

namespace {

constexpr int kBaseWidth = 243, kBaseHeight = 308;  // base-unit picture, pixels
constexpr int kCanvasWidthTwips = 15255, kCanvasHeightTwips = 11055;  // the drawn units and controls
constexpr double kCanvasWidth = kCanvasWidthTwips / kTwipsPerPixel;    // 1017 pixels
constexpr double kCanvasHeight = kCanvasHeightTwips / kTwipsPerPixel;  // 737 pixels
const char* const kUnitNames[4] = {"Base", "ExtA", "ExtB", "ExtC"};

// Pictures of the window, drawn once.
QPixmap InputSwitchPicture(bool on) {
    QPixmap pix(19, 43);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(235, 235, 235));
    p.drawRoundedRect(QRectF(1.5, 1.5, 16, 40), 3, 3);
    // The lever: up when closed, down when open.
    p.setBrush(on ? QColor(40, 160, 60) : QColor(150, 150, 150));
    p.drawRoundedRect(on ? QRectF(4.5, 4.5, 10, 17) : QRectF(4.5, 21.5, 10, 17), 2, 2);
    return pix;
}

QPixmap LampPicture(bool on) {
    QPixmap pix(34, 34);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    if (on) {
        QRadialGradient g(17, 17, 16);
        g.setColorAt(0, QColor(255, 255, 200));
        g.setColorAt(0.6, QColor(255, 220, 40));
        g.setColorAt(1, QColor(230, 160, 0));
        p.setBrush(g);
    } else {
        p.setBrush(QColor(200, 200, 195));
    }
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.drawEllipse(QRectF(2, 2, 30, 30));
    p.drawLine(QPointF(8, 8), QPointF(26, 26));
    p.drawLine(QPointF(26, 8), QPointF(8, 26));
    return pix;
}

QPixmap SupplyPicture(bool dc) {
    QPixmap pix(21, 21);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(255, 250, 220));
    p.drawEllipse(QRectF(1, 1, 19, 19));
    p.setPen(QPen(QColor(180, 0, 0), 1.5));
    if (dc) {
        p.drawLine(QPointF(5, 8), QPointF(16, 8));
        p.drawLine(QPointF(5, 13), QPointF(8, 13));
        p.drawLine(QPointF(9.5, 13), QPointF(11.5, 13));
        p.drawLine(QPointF(13, 13), QPointF(16, 13));
    } else {
        QPainterPath wave;
        wave.moveTo(4, 10.5);
        wave.cubicTo(7, 4, 8, 4, 10.5, 10.5);
        wave.cubicTo(13, 17, 14, 17, 17, 10.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    return pix;
}

QFrame* MakeWire(QWidget* parent, const QColor& colour) {
    auto* w = new QFrame(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

}  // namespace

QRect ChangedPixels(const QImage& now, QImage& copy) {
    QRect changed;
    const int width = now.width();
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(uint32_t);
    for (int y = 0; y < now.height(); ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(now.constScanLine(y));
        auto* b = reinterpret_cast<uint32_t*>(copy.scanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        int left = 0, right = width - 1;
        while (a[left] == b[left]) ++left;
        while (a[right] == b[right]) --right;
        changed |= QRect(left, y, right - left + 1, 1);
        std::memcpy(b, a, rowBytes);
    }
    return changed;
}

// ---- the library -----------------------------------------------------------

std::string SimvaneLibraryPath() { return JoinPath(ProgramFolder(), "libsimvane.so"); }

const SimvaneApi* LoadSimvane(const std::string& path, std::string& error) {
    // One library per path, loaded once and kept for the life of the process.
    static QHash<QString, SimvaneApi> loaded;
    const QString file = QString::fromStdString(path);
    auto found = loaded.constFind(file);
    if (found != loaded.constEnd()) return &found.value();
    if (!file.startsWith('/')) {
        error = "The emulator library must be given by an absolute path: " + path;
        return nullptr;
    }
    auto* lib = new QLibrary(file);  // kept loaded on purpose
    if (!lib->load()) {
        error = "The emulator library " + path + " cannot be loaded:\n" + lib->errorString().toStdString();
        delete lib;
        return nullptr;
    }
    SimvaneApi api;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib->resolve(name));
    };
    bind(api.InitialiseDLL, "InitialiseDLL");
    bind(api.StartDLLTimer, "StartDLLTimer");
    bind(api.EndDLLTimer, "EndDLLTimer");
    bind(api.RunInfiniteLoopFunction, "RunInfiniteLoopFunction");
    bind(api.SetNewKeyCode, "SetNewKeyCode");
    bind(api.ResetNewKeyCode, "ResetNewKeyCode");
    bind(api.SimvaneTimerTick, "SimvaneTimerTick");
    bind(api.SimvaneFileError, "SimvaneFileError");
    for (int u = 0; u < 4; ++u) {
        const std::string unit = kUnitNames[u];
        bind(api.UpdateInputs[u], ("UpdateInputs_" + unit).c_str());
        bind(api.UpdateOutputs[u], ("UpdateOutputs_" + unit).c_str());
        bind(api.UpdateVoltage[u], ("UpdateVoltage_" + unit).c_str());
    }
    uint32_t (*version)() = nullptr;
    bind(version, "SimvaneInterfaceVersion");
    if (!api.Complete() || !version || version() != SIMVANE_INTERFACE_VERSION) {
        error = "The emulator library " + path + " does not offer the expected functions.";
        lib->unload();
        delete lib;
        return nullptr;
    }
    return &loaded.insert(file, api).value();
}

// ---- the unit pictures -------------------------------------------------------

UnitPicture::UnitPicture(QWidget* parent, bool base, QSize design) : QWidget(parent), base_(base), design_(design) {
    if (base_) setFocusPolicy(Qt::StrongFocus);
}

QPoint UnitPicture::ToDesign(QPointF p) const {
    const double sx = width() > 0 ? double(design_.width()) / width() : 1;
    const double sy = height() > 0 ? double(design_.height()) / height() : 1;
    return QPoint(static_cast<int>(std::floor(p.x() * sx)), static_cast<int>(std::floor(p.y() * sy)));
}

std::vector<UnitPicture::Caption> UnitPicture::Captions() const {
    std::vector<Caption> out;
    const QRectF body = QRectF(QPointF(0, 0), QSizeF(design_)).adjusted(1, 1, -1, -1);
    const bool dc = Model == 1 || Model == 3;
    const bool led = base_ && Model >= 2;
    // The units' own letters: inputs I, J, K, L; outputs Q, U, V, W.
    const int module = std::max(0, ModuleIndex);
    const QString inputs = base_ ? "I" : QString(QChar('J' + module));
    const QString outputs = base_ ? "Q" : QString(QChar('U' + module));
    for (int i = 0; i < 8; ++i)
        out.push_back({QRectF(40 + i * 19.4 - 9, 40, 18, 12), inputs + QString::number(i + 1), 9, false});
    out.push_back({QRectF(8, 40, 24, 12), dc ? "+ -" : "L N", 9, false});
    for (int i = 0; i < 4; ++i)
        out.push_back({QRectF(40 + i * 52 - 6, body.bottom() - 34, 30, 12), outputs + QString::number(i + 1), 9, false});
    const QString supply = dc ? "12-24 V DC" : "110-240 V AC";
    out.push_back({QRectF(12, 76, body.width() - 24, 14), base_ ? supply : supply + "  EXT", 10, true,
                   Qt::AlignLeft | Qt::AlignVCenter});
    if (base_ && !led) {
        out.push_back({QRectF(160, 90, 32, 10), "DEL", 7, false});
        out.push_back({QRectF(204, 90, 32, 10), "ALT", 7, false});
        out.push_back({QRectF(160, 219, 32, 10), "ESC", 7, false});
        out.push_back({QRectF(204, 219, 32, 10), "OK", 7, false});
    }
    if (led) {
        out.push_back({QRectF(152, 144, 36, 14), "PWR", 8, false, Qt::AlignLeft | Qt::AlignVCenter});
        out.push_back({QRectF(152, 166, 36, 14), "RUN", 8, false, Qt::AlignLeft | Qt::AlignVCenter});
        out.push_back({QRectF(152, 187, 36, 14), "ERR", 8, false, Qt::AlignLeft | Qt::AlignVCenter});
        // Under the start key, clear of output LED 4 and the error LED.
        out.push_back({QRectF(92, 186, 44, 11), "RUN/STOP", 8, false});
    }
    // The LED windows' names, the unit's letters again: the inputs' above
    // them, the outputs' below.
    auto ledName = [&](int shape, const QString& name, bool above) {
        if (shape >= static_cast<int>(Shapes.size()) || !Shapes[static_cast<std::size_t>(shape)].window) return;
        const QRectF r = QRectF(Shapes[static_cast<std::size_t>(shape)].rect).adjusted(-3, 0, 3, 0);
        out.push_back({above ? QRectF(r.left(), r.top() - 10, r.width(), 9)
                             : QRectF(r.left(), r.bottom() + 2, r.width(), 9),
                       name, 7, false});
    };
    const int inputLed0 = base_ ? int(frmDevSimulation::kInputLed0) : int(frmDevSimulation::kExtInputLed0);
    const int outputLed0 = base_ ? int(frmDevSimulation::kOutputLed0) : int(frmDevSimulation::kExtOutputLed0);
    for (int i = 0; i < 8; ++i) ledName(inputLed0 + i, inputs + QString::number(i + 1), true);
    for (int i = 0; i < 4; ++i) ledName(outputLed0 + i, outputs + QString::number(i + 1), false);
    return out;
}

QTransform UnitPicture::DesignToWidget() const {
    return QTransform::fromScale(double(width()) / design_.width(), double(height()) / design_.height());
}

void UnitPicture::UpdateDesignRect(const QRectF& r) {
    // A pixel or two more all round: the edges of what is drawn there are
    // smoothed into their neighbours.
    update(DesignToWidget().mapRect(r.adjusted(-1, -1, 1, 1)).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void UnitPicture::UpdateShape(int index) {
    if (index >= 0 && index < static_cast<int>(Shapes.size()))
        UpdateDesignRect(QRectF(Shapes[static_cast<std::size_t>(index)].rect));
}

bool UnitPicture::ShowsDisplay() const { return base_ && Model < 2; }

void UnitPicture::PaintHousing(QPainter& p) const {
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(226, 226, 222));
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(design_)).adjusted(1, 1, -1, -1), 6, 6);
}

void UnitPicture::PaintFixedParts(QPainter& p) const {
    const QRectF body = QRectF(QPointF(0, 0), QSizeF(design_)).adjusted(1, 1, -1, -1);
    // Housing: light grey with a darker terminal strip above and below.
    PaintHousing(p);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(200, 200, 196));
    p.drawRect(QRectF(body.left() + 6, body.top() + 6, body.width() - 12, 62));
    p.drawRect(QRectF(body.left() + 6, body.bottom() - 68, body.width() - 12, 62));
    // Screw terminals: supply pair and eight inputs on top, four outputs below.
    auto screw = [&](double x, double y) {
        p.setBrush(QColor(245, 245, 245));
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.drawEllipse(QPointF(x, y), 6, 6);
        p.drawLine(QPointF(x - 4, y), QPointF(x + 4, y));
    };
    for (int i = 0; i < 8; ++i) screw(40 + i * 19.4, 28);
    for (int i = 0; i < 4; ++i) {
        screw(40 + i * 52, body.bottom() - 48);
        screw(40 + i * 52 + 18, body.bottom() - 48);
    }
    // The display window of the display models, in the colour the library
    // gives the pixels that are off (0x80FF00 in the firmware's BGR order).
    if (ShowsDisplay()) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(0, 255, 128));
        p.drawRect(QRectF(4, 108, 158, 82));
    }
    for (const Caption& c : Captions()) {
        QFont f = font();
        f.setPixelSize(c.pixelSize);
        f.setBold(c.bold);
        p.setFont(f);
        p.setPen(QColor(50, 50, 50));
        p.drawText(c.rect, static_cast<int>(c.align), c.text);
    }
    // The dark windows the LEDs sit in.
    for (const Shape& s : Shapes) {
        if (!s.window) continue;
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(55, 55, 55));
        p.drawRoundedRect(QRectF(s.rect).adjusted(-1, -1, 1, 1), 2, 2);
    }
}

void UnitPicture::PaintShape(QPainter& p, const Shape& s, bool deviceKey) const {
    const QRectF r = QRectF(s.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!s.visible) {
        // Pressed keys show as a dark recess beneath the (hidden) key
        // shape; only the keys of this model have one: the eight device
        // keys on the display models, the start key on the LED models.
        const bool led = base_ && Model >= 2;
        if (s.key && deviceKey != led) {
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.setBrush(QColor(110, 110, 110));
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        return;
    }
    p.setPen(QPen(s.border, 1));
    p.setBrush(s.fill);
    p.drawEllipse(r);
    if (s.arrow >= 0) {
        // The arrow of a Z key, pointing the key's way.
        const QPointF c = r.center();
        const double a = r.width() / 2 - 3.5, b = a * 0.8;
        static const QPointF tips[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        const QPointF d = tips[s.arrow], n(-d.y(), d.x());
        const QPointF arrow[3] = {c + d * a, c - d * b + n * b, c - d * b - n * b};
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 70, 40));
        p.drawPolygon(arrow, 3);
    }
}

void UnitPicture::paintEvent(QPaintEvent* e) {
    // The parts of the picture that never change are drawn once for each
    // size of the picture; a repaint copies them and draws over them only
    // what lies in the part to repaint: the display and the shapes.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (fixed_.size() != pixels || fixed_.devicePixelRatio() != dpr) {
        fixed_ = QPixmap(pixels);
        fixed_.setDevicePixelRatio(dpr);
        fixed_.fill(Qt::transparent);
        QPainter fp(&fixed_);
        fp.setRenderHint(QPainter::Antialiasing);
        fp.setTransform(DesignToWidget());
        PaintFixedParts(fp);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform toWidget = DesignToWidget();
    const QRect dirty = e->rect();
    // The stored parts are copied only where the housing covers them whole
    // (3 design pixels in from its edge); its edge, which lets the canvas and
    // the wires beneath show through, is drawn straight onto them as ever.
    const QRect inner = toWidget.mapRect(QRectF(QPointF(3, 3), QSizeF(design_) - QSizeF(6, 6))).toAlignedRect();
    if (!inner.contains(dirty)) {
        p.setTransform(toWidget);
        PaintHousing(p);
        p.resetTransform();
    }
    p.save();
    p.setClipRect(inner);
    p.drawPixmap(0, 0, fixed_);
    p.restore();
    p.setTransform(toWidget);
    // What the library drew, where it draws.
    if (ShowsDisplay() && Display && dirty.intersects(toWidget.mapRect(QRectF(kDisplayArea)).toAlignedRect()))
        p.drawImage(0, 0, *Display);
    for (std::size_t i = 0; i < Shapes.size(); ++i) {
        const QRect at = toWidget.mapRect(QRectF(Shapes[i].rect).adjusted(-1, -1, 1, 1)).toAlignedRect();
        if (dirty.intersects(at)) PaintShape(p, Shapes[i], i < 8);
    }
}

void UnitPicture::keyPressEvent(QKeyEvent* e) {
    if (KeyHandler) KeyHandler(e, true);
    else QWidget::keyPressEvent(e);
}
void UnitPicture::keyReleaseEvent(QKeyEvent* e) {
    if (KeyHandler) KeyHandler(e, false);
    else QWidget::keyReleaseEvent(e);
}
void UnitPicture::mousePressEvent(QMouseEvent* e) {
    // An extension module's picture has no keys: its click goes on to the
    // window, which gives the keys to the base unit.
    if (!base_) {
        e->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (MouseHandler) MouseHandler(ToDesign(e->position()), true);
}
void UnitPicture::mouseReleaseEvent(QMouseEvent* e) {
    if (MouseHandler) MouseHandler(ToDesign(e->position()), false);
}

// ---- the window ------------------------------------------------------------

frmDevSimulation::frmDevSimulation(const SimvaneApi& api, DevSimHost host, QWidget* owner)
    : QWidget(owner, Qt::Tool), api_(api), host_(std::move(host)) {
    setObjectName("frmDevSimulation");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("helpContext", 270);
    setWindowIcon(QApplication::windowIcon());
    model_ = std::clamp<int>(Program().ModelIndex, 0, 3);
    Display = QImage(kBaseWidth, kBaseHeight, QImage::Format_ARGB32);
    Display.fill(Qt::transparent);
    displayShown_ = Display.copy();
    BuildControls();
}

frmDevSimulation::~frmDevSimulation() = default;

void frmDevSimulation::BuildControls() {
    PlaceTwips(this, 0, 0, 15180, 10950);
    SetTextId(this, 4087);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("picDeviceSimulationScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->installEventFilter(this);  // its size sets the canvas's zoom
    // The device picture is the one part of the window that takes the keys.
    scroll_->setFocusPolicy(Qt::NoFocus);
    canvas_ = new QWidget;
    canvas_->setObjectName("picDeviceSimulation");
    canvas_->setAutoFillBackground(true);
    QPalette pal = canvas_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    canvas_->setPalette(pal);
    PlaceTwips(canvas_, 0, 0, kCanvasWidthTwips, kCanvasHeightTwips);
    scroll_->setWidget(canvas_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    const int unitLeft[4] = {90, 3870, 7680, 11490};
    const int inputLeft[4] = {795, 4530, 8310, 12150};
    const int inputStep[4] = {290, 294, 290, 286};
    const int baseInputLefts[8] = {795, 1085, 1375, 1665, 1955, 2245, 2535, 2828};
    const int voltLeft[4][2] = {{2925, 3225}, {6645, 6960}, {10425, 10725}, {14265, 14565}};
    const int outputLeft[4] = {600, 4410, 8220, 12030};

    auto* barStyle = new SmallThumbStyle;
    barStyle->setParent(this);
    auto addWire = [&](double x1, double y1, double x2, double y2, const QColor& c, int module, int bus) {
        QFrame* w = MakeWire(canvas_, c);
        PlaceTwipLine(w, x1, y1, x2, y2, 2);
        Wires.push_back({QLineF(x1, y1, x2, y2), c, module, bus, true});
        w->setProperty("wireIndex", static_cast<int>(Wires.size() - 1));
        return w;
    };
    const QColor red(255, 0, 0), black(0, 0, 0), blue(0, 0, 255);
    // Input circuit: live and neutral across all units.
    addWire(300, 540, 15000, 540, red, -1, -1);
    addWire(300, 1140, 15000, 1140, black, -1, -1);
    // Output circuit.
    addWire(300, 9420, 15000, 9420, red, -1, -1);
    addWire(300, 10020, 15000, 10020, black, -1, -1);

    for (int u = 0; u < 4; ++u) {
        const int module = u - 1;
        const int left = unitLeft[u];
        // Supply of the unit from both lines.
        addWire(left + 300, 540, left + 300, 3660, red, module, -1);
        addWire(left + 480, 1140, left + 480, 3660, black, module, -1);
        for (int i = 0; i < 8; ++i) {
            const int x = (u == 0 ? baseInputLefts[i] : inputLeft[u] + inputStep[u] * i);
            addWire(x + 142, 540, x + 142, 1950, red, module, -1);
            addWire(x + 142, 2595, x + 142, 3660, red, module, -1);
            auto* sw = new QToolButton(canvas_);
            sw->setObjectName(QString("chkInput%1_%2").arg(kUnitNames[u]).arg(i));
            sw->setCheckable(true);
            sw->setAutoRaise(true);
            sw->setIcon(InputSwitchPicture(false));
            sw->setIconSize(QSize(19, 43));
            sw->setFocusPolicy(Qt::NoFocus);
            PlaceTwips(sw, x, 1950, 285, 645);
            connect(sw, &QToolButton::toggled, this, [this, u, i](bool on) { InputSwitchChanged(u, i, on); });
            chkInput[u][i] = sw;
        }
        for (int k = 0; k < 2; ++k) {
            auto* bar = new QScrollBar(Qt::Vertical, canvas_);
            bar->setObjectName(QString("scrVolt_%1_%2").arg(kUnitNames[u]).arg(k));
            bar->setRange(0, 1023);
            bar->setValue(1023);
            bar->setSingleStep(10);
            bar->setPageStep(100);
            bar->setStyle(barStyle);
            // The keys stay with the device picture: a click on the bar does
            // not take them, and gives them back to the picture when it ends.
            bar->setFocusPolicy(Qt::NoFocus);
            bar->installEventFilter(this);
            PlaceTwips(bar, voltLeft[u][k], k == 0 ? 2760 : 1560, 285, 255 * 3);
            bar->hide();
            connect(bar, &QScrollBar::valueChanged, this, [this, u, k](int) { VoltageChanged(u, k); });
            scrVolt[u][k] = bar;
            auto* label = new QLabel("0000", canvas_);
            label->setObjectName(QString("lblVolt_%1_%2").arg(kUnitNames[u]).arg(k));
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(true);
            label->setFrameShape(QFrame::Box);
            QFont lf = label->font();
            lf.setPixelSize(10);
            label->setFont(lf);
            QPalette lp = label->palette();
            lp.setColor(QPalette::Window, Qt::white);
            label->setPalette(lp);
            // As wide as its four digits need, beside its bar.
            const double labelWidth = std::max(405.0, TextTwips(label));
            PlaceTwips(label, voltLeft[u][k] - labelWidth, k == 0 ? 2760 : 1560, labelWidth, 255);
            label->hide();
            lblVolt[u][k] = label;
        }
        for (int q = 0; q < 4; ++q) {
            const int x = outputLeft[u] + 780 * q;
            addWire(x + 120, 8290, x + 120, 9420, red, module, -1);
            addWire(x + 255, 9240, x + 255, 10020, black, module, -1);
            auto* lamp = new QLabel(canvas_);
            lamp->setObjectName(QString("picOutput%1_%2").arg(kUnitNames[u]).arg(q));
            lamp->setPixmap(LampPicture(false));
            lamp->setScaledContents(true);
            PlaceTwips(lamp, x, 8730, 510, 510);
            picOutput[u][q] = lamp;
        }
    }
    // The expansion bus between the units: two blue lines through each gap,
    // and the short ends at each unit.
    for (int gap = 0; gap < 3; ++gap) {
        const int x1 = unitLeft[gap] + (gap == 0 ? 3645 : 3660);
        const int x2 = unitLeft[gap + 1];
        addWire(x1, 5700, x2, 5700, blue, -1, gap * 2);
        addWire(x1, 5940, x2, 5940, blue, -1, gap * 2 + 1);
    }
    for (int u = 0; u < 4; ++u) {
        // lnC1/lnC2 of the unit: a stub on its picture's edge.
        const int right = unitLeft[u] + (u == 0 ? 3645 : 3660);
        if (u == 0) {
            addWire(right - 150, 5700, right, 5700, blue, -1, 6);
            addWire(right - 150, 5940, right, 5940, blue, -1, 6);
        } else {
            addWire(unitLeft[u], 5700, unitLeft[u] + 150, 5700, blue, -1, 6 + u);
            addWire(unitLeft[u], 5940, unitLeft[u] + 150, 5940, blue, -1, 6 + u);
        }
    }

    // Unit pictures, above the wiring that ends on them.
    picZorbel = new UnitPicture(canvas_, true, QSize(kBaseWidth, kBaseHeight));
    picZorbel->setObjectName("picZorbel");
    PlaceTwips(picZorbel, 90, 3660, 3645, 4620);
    picZorbel->Model = model_;
    picZorbel->Display = &Display;
    picZorbel->Shapes.resize(kOutputLed0 + 4);
    for (const auto& key : DeviceKeyShapes()) {
        UnitPicture::Shape& s = picZorbel->Shapes[kKey0 + key.code];
        const bool z = key.name[0] == 'Z';
        s.rect = QRect(key.left, key.top, key.width, key.height);
        s.fill = z ? QColor(255, 128, 0) : QColor(192, 192, 192);
        s.border = z ? QColor(255, 128, 0) : QColor(128, 128, 128);
        s.key = true;
        if (z) s.arrow = key.name[1] - '1';  // Z1 left, Z2 down, Z3 right, Z4 up
    }
    picZorbel->Shapes[kStartKeyShape] = {QRect(kStartKey.left, kStartKey.top, 17, 17),
                                         QColor(192, 255, 192), QColor(128, 128, 128), true, true};
    // The LEDs of the base unit sit in windows on the LED models; the display
    // models show the display there instead.
    const bool ledWindows = LedModel();
    picZorbel->Shapes[kPowerLed] = {QRect(137, 146, 11, 11), QColor(0, 255, 0), QColor(0, 128, 0), true, false, ledWindows};
    picZorbel->Shapes[kRunLed] = {QRect(137, 168, 11, 11), QColor(0, 0, 255), QColor(0, 0, 128), true, false, ledWindows};
    picZorbel->Shapes[kErrorLed] = {QRect(138, 189, 11, 11), QColor(255, 192, 128), QColor(160, 100, 60), false, false,
                                    ledWindows};
    const int baseInLeft[8] = {27, 43, 59, 75, 90, 106, 121, 137};
    const int baseOutLeft[4] = {27, 43, 58, 75};
    for (int i = 0; i < 8; ++i)
        picZorbel->Shapes[kInputLed0 + i] = {QRect(baseInLeft[i], 118, 13, 13), QColor(0, 255, 0), QColor(0, 128, 0),
                                             false, false, ledWindows};
    for (int i = 0; i < 4; ++i)
        picZorbel->Shapes[kOutputLed0 + i] = {QRect(baseOutLeft[i], 177, 13, 13), QColor(255, 0, 0), QColor(128, 0, 0),
                                              false, false, ledWindows};
    picZorbel->KeyHandler = [this](QKeyEvent* e, bool down) {
        e->accept();
        if (LedModel() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            StartKeyEvent(e, down);
            return;
        }
        // A held key repeats its key down; the system's release between two
        // repeats is no release of the device key.
        if (!down && e->isAutoRepeat()) return;
        DeviceKey(e->key(), down);
    };
    picZorbel->MouseHandler = [this](QPoint p, bool press) { DeviceMouse(p, press); };
    picZorbel->FocusLostHandler = [this] {
        // Enter held when the keys go to another window: its release will not
        // come here, and the hold ends uncounted, as a mouse let go away from
        // the key. A release already seen still counts.
        if (!startKeyDown_ || tmrStartKeyRelease->isActive() || QApplication::mouseButtons() != Qt::NoButton) return;
        startKeyDown_ = false;
        tmrTimeDifferance->stop();
        SetShape(0, kStartKeyShape, true);
    };

    for (int m = 0; m < 3; ++m) {
        auto* pic = new UnitPicture(canvas_, false, QSize(244, 311));
        pic->setObjectName(QString("picExt%1").arg(QChar('A' + m)));
        PlaceTwips(pic, unitLeft[m + 1], 3660, 3660, 4665);
        pic->Model = model_;
        pic->ModuleIndex = m;
        pic->Shapes.resize(kExtMark + 1);
        for (int i = 0; i < 8; ++i)
            pic->Shapes[kExtInputLed0 + i] = {QRect(26 + 16 * i, 120, 13, 13), QColor(0, 255, 0), QColor(0, 128, 0), false,
                                              false, true};
        const int outA[4] = {26, 42, 57, 72}, outBC[4] = {26, 42, 58, 74};
        for (int i = 0; i < 4; ++i)
            pic->Shapes[kExtOutputLed0 + i] = {QRect(m == 0 ? outA[i] : outBC[i], 172, 13, 13), QColor(255, 0, 0),
                                               QColor(128, 0, 0), false, false, true};
        pic->Shapes[kExtMark] = {QRect(135, 140 + 16 * m, 13, 13), QColor(0, 255, 0), QColor(0, 128, 0), true, false};
        picExt[m] = pic;
    }

    chkSupply = new QToolButton(canvas_);
    chkSupply->setObjectName("chkSupply");
    chkSupply->setCheckable(true);
    chkSupply->setChecked(true);
    chkSupply->setAutoRaise(true);
    chkSupply->setIconSize(QSize(21, 21));
    chkSupply->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(chkSupply, 14550, 690, 315, 315);
    connect(chkSupply, &QToolButton::clicked, this, [this] {
        // The supply picture stays the model's; nothing goes to the library.
        chkSupply->setIcon(SupplyPicture(DcModel()));
        picZorbel->setFocus();
    });
    Check1 = new QToolButton(canvas_);
    Check1->setObjectName("Check1");
    Check1->setCheckable(true);
    Check1->setChecked(true);
    Check1->setAutoRaise(true);
    Check1->setIconSize(QSize(21, 21));
    Check1->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(Check1, 14670, 9570, 315, 315);

    Timer1 = new QTimer(this);
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &frmDevSimulation::Timer1_Timer);
    tmrInfinit = new QTimer(this);
    tmrInfinit->setInterval(50);
    connect(tmrInfinit, &QTimer::timeout, this, &frmDevSimulation::tmrInfinit_Timer);
    // The library's own 50 ms timer (device clock and block timers), served
    // from load to close independently of the firmware loop.
    tmrLibrary = new QTimer(this);
    tmrLibrary->setInterval(50);
    connect(tmrLibrary, &QTimer::timeout, this, [this] { api_.SimvaneTimerTick(); });
    tmrTimeDifferance = new QTimer(this);
    tmrTimeDifferance->setInterval(1000);
    connect(tmrTimeDifferance, &QTimer::timeout, this, &frmDevSimulation::tmrTimeDifferance_Timer);
    tmrStartKeyRelease = new QTimer(this);
    tmrStartKeyRelease->setSingleShot(true);
    tmrStartKeyRelease->setInterval(50);
    connect(tmrStartKeyRelease, &QTimer::timeout, this, [this] { DeviceKey(Qt::Key_Return, false); });
    const int blinkMs[3] = {200, 500, 500};
    for (int b = 0; b < 3; ++b) {
        tmrBlink[b] = new QTimer(this);
        tmrBlink[b]->setInterval(blinkMs[b]);
        connect(tmrBlink[b], &QTimer::timeout, this, [this, b] { BlinkTimer(b); });
    }
}

bool frmDevSimulation::Form_Load() {
    ProgramModel& doc = Program();
    blnDeviceRunning = false;
    if (LedModel()) {
        tmrBlink[2]->start();
        tmrBlink[0]->stop();
        tmrBlink[1]->stop();
        tmrTimeDifferance->stop();
        SetShape(0, kPowerLed, true);
    } else {
        SetShape(0, kStartKeyShape, false);
        SetShape(0, kPowerLed, false);
        SetShape(0, kRunLed, false);
        SetShape(0, kErrorLed, false);
        for (QTimer* t : tmrBlink) t->stop();
        tmrTimeDifferance->stop();
    }
    ApplyLanguage(this);

    // The device image file the library powers up from.
    ImagePath = GetLadFilePath(doc.ProgramPath);
    std::string error;
    if (!WriteDeviceImageFile(ImagePath, doc, error)) {
        ShowMessage(error, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
        return false;
    }
    written_.header = ImageHeaderFor(doc);
    ProgramToDeviceRecord(doc, written_.record, false);
    if (host_.EnableSimulationMenus) host_.EnableSimulationMenus(false);
    if (host_.EnableToolbox) host_.EnableToolbox(false);
    loaded_ = true;
    host_.Pause(1000);

    for (uint8_t& b : bytInput) b = 0;
    ShowDevicePictures();
    HideAbsentExtensions();
    for (auto& unit : chkInput)
        for (QToolButton* sw : unit) sw->setIcon(InputSwitchPicture(false));
    chkSupply->setIcon(SupplyPicture(DcModel()));
    Check1->setIcon(SupplyPicture(false));
    HideUnusedWiring();
    FitControlsToDpi(this);

    api_.InitialiseDLL(ImagePath.c_str(), static_cast<uint16_t>(model_));
    api_.StartDLLTimer();
    tmrLibrary->start();
    Timer1->start();
    return true;
}

void frmDevSimulation::ShowOverMainWindow() {
    // The restored size: the design, as far as the screen allows.
    resize(size().boundedTo(WindowRoom(this)));
    CentreOnMainWindow(this);
    showMaximized();
}

void frmDevSimulation::ShowDevicePictures() {
    const bool dc = DcModel();
    for (int u = 0; u < 4; ++u)
        for (int k = 0; k < 2; ++k) {
            scrVolt[u][k]->setVisible(dc);
            lblVolt[u][k]->setVisible(dc);
        }
    for (const auto& key : DeviceKeyShapes()) {
        if (key.name[0] != 'Z') continue;
        auto& s = picZorbel->Shapes[kKey0 + key.code];
        s.fill = s.border = QColor(192, 255, 192);
    }
    for (int code = 0; code < 8; ++code) SetShape(0, kKey0 + code, !LedModel());
    SetShape(0, kStartKeyShape, LedModel());
    picZorbel->update();  // the Z keys' colour
}

void frmDevSimulation::HideAbsentExtensions() {
    for (int m = 0; m < 3; ++m) {
        if (Program().ExtModulePresent[m] != 0) continue;
        const int u = m + 1;
        picExt[m]->hide();
        for (QToolButton* sw : chkInput[u]) sw->hide();
        for (QLabel* lamp : picOutput[u]) lamp->hide();
        for (int k = 0; k < 2; ++k) {
            scrVolt[u][k]->hide();
            lblVolt[u][k]->hide();
        }
        for (QFrame* w : canvas_->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            const QVariant index = w->property("wireIndex");
            if (!index.isValid()) continue;
            Wire& wire = Wires[index.toInt()];
            if (wire.module == m || wire.busSegment == 7 + m) {
                wire.visible = false;
                w->hide();
            }
        }
    }
}

void frmDevSimulation::HideUnusedWiring() {
    const auto& present = Program().ExtModulePresent;
    // The bus ends at the last present module; a missing module before it
    // keeps the bus drawn through its place.
    int last = -1;
    for (int m = 0; m < 3; ++m)
        if (present[m] != 0) last = m;
    for (QFrame* w : canvas_->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        const QVariant index = w->property("wireIndex");
        if (!index.isValid()) continue;
        Wire& wire = Wires[index.toInt()];
        bool hide = false;
        if (wire.busSegment >= 0 && wire.busSegment <= 5) hide = wire.busSegment / 2 > last;
        else if (wire.busSegment == 6) hide = last < 0;
        else if (wire.busSegment >= 7) hide = wire.busSegment - 7 > last;
        if (hide) {
            wire.visible = false;
            w->hide();
        }
    }
}

void frmDevSimulation::Timer1_Timer() {
    if (intRefreshCount < 4) {
        picZorbel->repaint();
    } else {
        Timer1->stop();
        tmrInfinit->start();
    }
    ++intRefreshCount;
}

void frmDevSimulation::tmrInfinit_Timer() {
    SimvaneSurface surface{reinterpret_cast<uint32_t*>(Display.bits()), Display.width(), Display.height(),
                           static_cast<int32_t>(Display.bytesPerLine())};
    const uint8_t result = api_.RunInfiniteLoopFunction(&surface);
    // The library redraws a part of its display every step, mostly with the
    // pixels that were there: only those that changed are repainted.
    // The repaint takes whole rows of the picture: the display is scaled onto
    // them as in a paint of the whole picture, and so it comes out the same
    // to the last pixel.
    const QRect changed = ChangedPixels(Display, displayShown_);
    if (!changed.isEmpty()) picZorbel->UpdateDesignRect(QRect(0, changed.top(), Display.width(), changed.height()));
    // The step has seen the key pressed last: a release held for it goes now.
    keyNotSeen_ = -1;
    if (releaseHeld_ >= 0) {
        api_.ResetNewKeyCode(static_cast<uint8_t>(releaseHeld_));
        releaseHeld_ = -1;
    }
    if (!fileErrorShown_ && api_.SimvaneFileError()) {
        // Said once a session: the loop goes on while the message is open.
        fileErrorShown_ = true;
        const auto slash = ImagePath.rfind('/');
        ShowMessage(ResText(4320) + "\n" + ImagePath.substr(0, slash == std::string::npos ? 0 : slash),
                    MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
    }
    if (result == 0) {
        RefreshSimOutputs();
        tmrBlink[0]->stop();
        SetShape(0, kErrorLed, false);
    } else if (result == 1 && LedModel()) {
        SetShape(0, kRunLed, false);
        if (!tmrBlink[0]->isActive()) tmrBlink[0]->start();
        tmrBlink[2]->stop();
        tmrBlink[1]->stop();
    }
}

// ---- the controls ----------------------------------------------------------

void frmDevSimulation::SetShape(int unit, int index, bool visible) {
    UnitPicture* pic = unit == 0 ? picZorbel : picExt[unit - 1];
    if (index < 0 || index >= static_cast<int>(pic->Shapes.size())) return;
    if (pic->Shapes[index].visible == visible) return;
    pic->Shapes[index].visible = visible;
    pic->UpdateShape(index);
}

bool frmDevSimulation::ShapeVisible(int unit, int index) const {
    const UnitPicture* pic = unit == 0 ? picZorbel : picExt[unit - 1];
    return index >= 0 && index < static_cast<int>(pic->Shapes.size()) && pic->Shapes[index].visible;
}

void frmDevSimulation::SetInputLed(int unit, int index, bool on) {
    if (unit == 0) {
        if (LedModel()) SetShape(0, kInputLed0 + index, on);
    } else {
        SetShape(unit, kExtInputLed0 + index, on);
    }
}

void frmDevSimulation::SetOutputLed(int unit, int index, bool on) {
    if (unit == 0) {
        if (LedModel()) SetShape(0, kOutputLed0 + index, on);
    } else {
        SetShape(unit, kExtOutputLed0 + index, on);
    }
}

void frmDevSimulation::ResumeLoop() {
    // The loop resumes only once the warm-up has handed over to it.
    if (loaded_ && !Timer1->isActive()) tmrInfinit->start();
}

void frmDevSimulation::InputSwitchChanged(int unit, int index, bool on) {
    QCoreApplication::processEvents();
    tmrInfinit->stop();
    chkInput[unit][index]->setIcon(InputSwitchPicture(on));
    if (on) bytInput[unit] |= uint8_t(1u << index);
    else bytInput[unit] &= uint8_t(~(1u << index));
    SetInputLed(unit, index, on);
    if (index >= 6 && DcModel()) {
        QScrollBar* bar = scrVolt[unit][index - 6];
        const int value = BarValueForSwitch(on, bar->value());
        if (value >= 0) bar->setValue(value);
    }
    api_.UpdateInputs[unit](bytInput[unit]);
    picZorbel->setFocus();
    ResumeLoop();
}

void frmDevSimulation::VoltageChanged(int unit, int index) {
    QCoreApplication::processEvents();
    tmrInfinit->stop();
    QScrollBar* bar = scrVolt[unit][index];
    lblVolt[unit][index]->setText(QString::fromStdString(VoltLabelText(bar->maximum() - bar->value())));
    const int counts[2] = {lblVolt[unit][0]->text().toInt(), lblVolt[unit][1]->text().toInt()};
    api_.UpdateVoltage[unit](static_cast<uint16_t>(counts[0]), static_cast<uint16_t>(counts[1]));
    for (int k = 0; k < 2; ++k) {
        const int change = VoltageInputChange(counts[k]);
        if (change == 0) continue;
        const int bit = 6 + k;
        if (change > 0) bytInput[unit] |= uint8_t(1u << bit);
        else bytInput[unit] &= uint8_t(~(1u << bit));
        chkInput[unit][bit]->setChecked(change > 0);
        if (unit != 0) SetShape(unit, kExtInputLed0 + bit, change > 0);
    }
    picZorbel->setFocus();
    ResumeLoop();
}

void frmDevSimulation::DeviceKey(int qtKey, bool down) {
    if (LedModel()) {
        if (qtKey != Qt::Key_Return && qtKey != Qt::Key_Enter) return;
        if (down) {
            StartKeyPress();
        } else if (startKeyDown_) {
            startKeyDown_ = false;
            SetShape(0, kStartKeyShape, true);
            StartKeyRelease(true);
        }
        return;
    }
    static const QHash<int, int> codes{{Qt::Key_Right, 0},  {Qt::Key_Escape, 1}, {Qt::Key_Up, 2},
                                       {Qt::Key_Delete, 3}, {Qt::Key_Insert, 4}, {Qt::Key_Left, 5},
                                       {Qt::Key_Return, 6}, {Qt::Key_Enter, 6},  {Qt::Key_Down, 7}};
    auto it = codes.constFind(qtKey);
    if (it == codes.constEnd()) return;
    if (down) PressDeviceKey(it.value());
    else ReleaseDeviceKey(it.value());
}

void frmDevSimulation::DeviceMouse(QPoint p, bool press) {
    const auto& keys = DeviceKeyShapes();
    if (LedModel()) {
        if (press) {
            if (InsideShape(kStartKey, p.x(), p.y())) StartKeyPress();
            return;
        }
        tmrTimeDifferance->stop();
        for (int code = 0; code < 8; ++code) SetShape(0, kKey0 + code, false);
        SetShape(0, kStartKeyShape, true);
        const bool wasDown = std::exchange(startKeyDown_, false);
        StartKeyRelease(wasDown && InsideShape(kStartKey, p.x(), p.y()));
        return;
    }
    if (press) {
        const int k = DeviceKeyAt(p.x(), p.y());
        if (k < 0) return;
        mouseKey_ = k;
        SetShape(0, kKey0 + keys[k].code, false);
        PressDeviceKey(keys[k].code);
        return;
    }
    tmrTimeDifferance->stop();
    for (int code = 0; code < 8; ++code) SetShape(0, kKey0 + code, true);
    SetShape(0, kStartKeyShape, false);
    // The key the mouse pressed is always released, wherever the pointer is
    // let go, so that no key stays held in the device.
    if (mouseKey_ >= 0) {
        ReleaseDeviceKey(keys[mouseKey_].code);
        mouseKey_ = -1;
    }
}

void frmDevSimulation::PressDeviceKey(int code) {
    // A release still held for an earlier tap goes first.
    if (releaseHeld_ >= 0) api_.ResetNewKeyCode(static_cast<uint8_t>(releaseHeld_));
    releaseHeld_ = -1;
    api_.SetNewKeyCode(static_cast<uint8_t>(code));
    keyNotSeen_ = code;
}

void frmDevSimulation::ReleaseDeviceKey(int code) {
    // The library takes a key in its loop step; a press and release between
    // two steps would leave it nothing to see.
    if (keyNotSeen_ == code) releaseHeld_ = code;
    else api_.ResetNewKeyCode(static_cast<uint8_t>(code));
}

void frmDevSimulation::StartKeyPress() {
    // Only the first press starts the hold: the presses the system repeats
    // while the key is held leave its time running.
    if (startKeyDown_) return;
    startKeyDown_ = true;
    SetShape(0, kStartKeyShape, false);
    dblKeyHeldSeconds = 0;
    tmrTimeDifferance->start();
}

void frmDevSimulation::StartKeyEvent(QKeyEvent* e, bool down) {
    if (down) {
        // A press right after a release: the pair was the system's repeat of
        // the held key, whether it marked it so or not (on X it often does
        // not). The key stays down.
        if (tmrStartKeyRelease->isActive()) {
            tmrStartKeyRelease->stop();
            return;
        }
        DeviceKey(e->key(), true);
        return;
    }
    if (e->isAutoRepeat() || !startKeyDown_) return;
    // The release counts once no press follows it at once.
    tmrStartKeyRelease->start();
}

void frmDevSimulation::StartKeyRelease(bool counted) {
    if (!counted) return;
    tmrBlink[1]->stop();
    tmrTimeDifferance->stop();
    const int code = StartKeyReleaseCode(blnDeviceRunning, dblKeyHeldSeconds);
    if (code == 11) {
        SetShape(0, kPowerLed, true);
        api_.ResetNewKeyCode(11);
        return;
    }
    api_.ResetNewKeyCode(static_cast<uint8_t>(code));
    ToggleRunStopLed();
}

void frmDevSimulation::ToggleRunStopLed() {
    if (blnDeviceRunning) {
        blnDeviceRunning = false;
        tmrBlink[2]->start();
    } else {
        blnDeviceRunning = true;
        tmrBlink[2]->stop();
        SetShape(0, kRunLed, true);
    }
}

void frmDevSimulation::tmrTimeDifferance_Timer() {
    dblKeyHeldSeconds += 1;
    if (blnDeviceRunning) return;
    if (dblKeyHeldSeconds >= 2 && dblKeyHeldSeconds < 5) {
        SetShape(0, kRunLed, false);
        tmrBlink[2]->stop();
    } else if (dblKeyHeldSeconds >= 5) {
        SetShape(0, kRunLed, false);
        tmrBlink[1]->start();
        tmrBlink[2]->stop();
    }
}

void frmDevSimulation::BlinkTimer(int which) {
    const int shape = which == 0 ? kErrorLed : which == 1 ? kPowerLed : kRunLed;
    SetShape(0, shape, !ShapeVisible(0, shape));
}

void frmDevSimulation::SetLamp(int unit, int index, bool on) {
    if (lampOn[unit][index] == on) return;
    lampOn[unit][index] = on;
    picOutput[unit][index]->setPixmap(LampPicture(on));
    SetOutputLed(unit, index, on);
}

void frmDevSimulation::RefreshSimOutputs() {
    uint8_t outputs[4];
    for (int u = 0; u < 4; ++u) outputs[u] = api_.UpdateOutputs[u]();
    for (int n = 0; n < 4; ++n)
        for (int u = 0; u < 4; ++u) {
            const bool now = (outputs[u] >> n) & 1;
            if (now != static_cast<bool>((bytLastOutputs[u] >> n) & 1)) SetLamp(u, n, now);
        }
    for (int u = 0; u < 4; ++u) bytLastOutputs[u] = outputs[u];
}

void frmDevSimulation::focusInEvent(QFocusEvent*) { picZorbel->setFocus(); }

// A click that no control took (the canvas, a wire, a lamp, a label, an
// extension module's picture) gives the keys to the device picture, as a
// click on a voltage bar does: a user who clicks into the window to bring it
// forward goes on with the device's keys.
void frmDevSimulation::mousePressEvent(QMouseEvent*) { picZorbel->setFocus(Qt::MouseFocusReason); }

bool frmDevSimulation::eventFilter(QObject* watched, QEvent* event) {
    // A window larger than the canvas (maximised on a large screen) shows the
    // device larger; a smaller one keeps the design size and scrolls.
    if (watched == scroll_ && event->type() == QEvent::Resize) {
        const double f = std::max(1.0, std::min(scroll_->width() / kCanvasWidth, scroll_->height() / kCanvasHeight));
        if (std::abs(f - zoom_) > 1e-3) ZoomCanvas(f);
    }
    if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QScrollBar*>(watched) &&
        watched->parent() == canvas_)
        picZorbel->setFocus();
    return QWidget::eventFilter(watched, event);
}

void frmDevSimulation::ZoomCanvas(double f) {
    zoom_ = f;
    canvas_->resize(static_cast<int>(std::lround(kCanvasWidth * f)), static_cast<int>(std::lround(kCanvasHeight * f)));
    for (QWidget* w : canvas_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) ShowTwipsScaled(w, f);
    auto scaled = [f](int px) { return static_cast<int>(std::lround(px * f)); };
    for (auto& unit : chkInput)
        for (QToolButton* sw : unit) sw->setIconSize(QSize(scaled(19), scaled(43)));
    for (QToolButton* supply : {chkSupply, Check1}) supply->setIconSize(QSize(scaled(21), scaled(21)));
    for (auto& unit : lblVolt)
        for (QLabel* label : unit) {
            QFont lf = label->font();
            lf.setPixelSize(scaled(10));
            label->setFont(lf);
        }
}

void frmDevSimulation::closeEvent(QCloseEvent* e) {
    e->accept();
    Timer1->stop();
    tmrInfinit->stop();
    tmrLibrary->stop();
    tmrTimeDifferance->stop();
    tmrStartKeyRelease->stop();
    for (QTimer* t : tmrBlink) t->stop();
    if (!loaded_) return;
    loaded_ = false;
    api_.EndDLLTimer();
    host_.Pause(1000);
    if (host_.EnableSimulationMenus) host_.EnableSimulationMenus(true);
    if (host_.EnableToolbox) host_.EnableToolbox(true);
    ProgramModel& doc = Program();
    if (!Simulation().RunMode) {
        DeviceImage image;
        std::string error;
        if (ReadDeviceImageFile(ImagePath, image, error)) {
            TakeDeviceImage(image, written_, doc);
            Hooks().UpdateModuleButtons();
            TheEditorView().RefreshLadderViewWithChecks();
        } else {
            // The program stays as it was rather than being replaced by a
            // damaged or missing image; the image goes all the same.
            ShowMessage(error, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
        }
    }
    if (!doc.ProgramPath.empty()) DeleteDeviceImage(ImagePath);
}

std::function<void(int)>& DeviceSimulatorPause() {
    static std::function<void(int)> pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    return pause;
}

void ConnectDeviceSimulator(frmMain& main) {
    main.CloseDeviceSimulator = [&main] {
        for (frmDevSimulation* window : main.findChildren<frmDevSimulation*>()) window->close();
    };
    main.ShowDeviceSimulator = [&main] {
        std::string error;
        const SimvaneApi* api = LoadSimvane(SimvaneLibraryPath(), error);
        if (!api) {
            ShowMessage(error, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
            return;
        }
        DevSimHost host;
        host.EnableSimulationMenus = [&main](bool on) {
            main.menuBar()->setEnabled(on);
            main.Toolbar()->setEnabled(on);
            if (TheEditor()) TheEditor()->setEnabled(on);
        };
        host.EnableToolbox = [](bool on) {
            if (Toolbox()) Toolbox()->setEnabled(on);
        };
        host.Pause = [](int ms) { DeviceSimulatorPause()(ms); };
        auto* window = new frmDevSimulation(*api, host, &main);
        if (!window->Form_Load()) {
            window->close();
            return;
        }
        window->ShowOverMainWindow();
        // The window takes the keyboard from the main window, whose menu
        // opened it, and the device picture the keys within it.
        window->activateWindow();
        window->picZorbel->setFocus();
    };
}

}  // namespace taleron
