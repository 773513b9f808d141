// The device link's serial port and clock on Linux: QSerialPort for the port,
// the user-interface event loop for the waits.
//
// COM numbers map to device paths: 1..32 /dev/ttyS0..31, 33..64
// /dev/ttyUSB0..31, 65..96 /dev/ttyACM0..31. The environment variable
// TALERON_SERIAL_PORT names a device path that replaces the mapped one. Only
// character devices are opened, so a port setting can never send frames into
// an ordinary file. A device this user may not open (not in the group
// "dialout") is reported as such, with its path.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <string>

#include "comm/SerialPort.h"

namespace taleron {

// The device path of a COM number (TALERON_SERIAL_PORT when set); empty for a
// number that maps to no device.
std::string SerialDevicePath(int portNo);

class QtSerialPort : public QObject, public SerialPort {
    Q_OBJECT
public:
    QtSerialPort();
    bool Open(int portNo, const SerialLineSettings& line, std::string& error) override;
    void Close() override;
    bool IsOpen() const override;
    void ClearBuffers() override;
    bool Write(const Frame& bytes, std::string& error) override;
    std::size_t BytesAvailable() const override;
    Frame ReadAll() override;
    std::string DeviceName(int portNo) const override;
    bool AccessDenied() const override;

private:
    QSerialPort port_;
    bool denied_ = false;
};

class QtLinkClock : public LinkClock {
public:
    QtLinkClock();
    int64_t NowMs() override;
    void Sleep(int ms) override;
    void WaitForEvents(int64_t deadlineMs) override;

private:
    QElapsedTimer elapsed_;
    QTimer wake_;
};

// The short date pattern of the locale the user's dates are written in,
// made like the Windows setting it stands in for, so that its order of day,
// month and year is one the device date knows; "yyyy-MM-dd" for the C and
// POSIX locales.
std::string SystemShortDatePattern();
// The system's short date pattern and long time format from the locale.
void InstallQtDateFormats();

// Puts the QSerialPort layer and the event-loop clock under the program-wide
// device link. Called once at start-up, after the QApplication exists.
void InstallQtDeviceLink();

}  // namespace taleron
