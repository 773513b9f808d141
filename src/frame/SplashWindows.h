// The splash window shown at start-up and the About box: a title, the version
// and a picture of the device.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace taleron {

// The picture of the device shown by the splash and the About box.
QPixmap DevicePicture(QSize size);

class opening_form : public QDialog {
    Q_OBJECT
public:
    explicit opening_form(QWidget* parent = nullptr);
    ~opening_form() override;

    QLabel* Label7 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Picture1 = nullptr;
    QTimer* SplashTimer = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseSplash();
    bool cursorSet = false;
};

class about_form : public QDialog {
    Q_OBJECT
public:
    explicit about_form(QWidget* parent = nullptr);

    QLabel* Label7 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Picture1 = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace taleron
