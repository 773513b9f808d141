#include "platform/QtSerialPort.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QTime>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "comm/DeviceFiles.h"
#include "comm/ModbusLink.h"
#include "comm/PortCheck.h"

namespace taleron {

std::string SerialDevicePath(int portNo) {
    if (const char* over = std::getenv("TALERON_SERIAL_PORT"); over && *over) return over;
    if (portNo >= 1 && portNo <= 32) return "/dev/ttyS" + std::to_string(portNo - 1);
    if (portNo >= 33 && portNo <= 64) return "/dev/ttyUSB" + std::to_string(portNo - 33);
    if (portNo >= 65 && portNo <= 96) return "/dev/ttyACM" + std::to_string(portNo - 65);
    return std::string();
}

QtSerialPort::QtSerialPort() {
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (DataArrived) DataArrived();
    });
}

namespace {

// After a failed open: did the system refuse this user access to the device?
// The serial port's own error does not tell a missing permission from a
// device locked by another program, so the device is asked once more.
bool AccessRefused(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES;
}

}  // namespace

bool QtSerialPort::Open(int portNo, const SerialLineSettings& line, std::string& error) {
    denied_ = false;
    if (port_.isOpen()) port_.close();
    const std::string path = SerialDevicePath(portNo);
    if (path.empty()) {
        error = "Invalid Port Number";
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "The serial port " + path + " does not exist.";
        return false;
    }
    if (!S_ISCHR(st.st_mode)) {
        error = path + " is not a serial device.";
        return false;
    }
    port_.setPortName(QString::fromStdString(path));
    port_.setBaudRate(line.BaudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(line.Parity == 'e'   ? QSerialPort::EvenParity
                    : line.Parity == 'o' ? QSerialPort::OddParity
                                         : QSerialPort::NoParity);
    port_.setStopBits(line.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        denied_ = AccessRefused(path);
        error = denied_ ? SerialAccessDeniedText(path) : path + ": " + port_.errorString().toStdString();
        return false;
    }
    return true;
}

std::string QtSerialPort::DeviceName(int portNo) const { return SerialDevicePath(portNo); }

bool QtSerialPort::AccessDenied() const { return denied_; }

void QtSerialPort::Close() {
    if (port_.isOpen()) port_.close();
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

void QtSerialPort::ClearBuffers() {
    if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
}

bool QtSerialPort::Write(const Frame& bytes, std::string& error) {
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (!port_.isOpen() || port_.write(data) != data.size()) {
        error = port_.errorString().toStdString();
        return false;
    }
    port_.flush();
    return true;
}

std::size_t QtSerialPort::BytesAvailable() const {
    return port_.isOpen() ? static_cast<std::size_t>(port_.bytesAvailable()) : 0;
}

Frame QtSerialPort::ReadAll() {
    if (!port_.isOpen()) return {};
    const QByteArray data = port_.readAll();
    return Frame(data.begin(), data.end());
}

QtLinkClock::QtLinkClock() {
    elapsed_.start();
    wake_.setSingleShot(true);
}

int64_t QtLinkClock::NowMs() { return elapsed_.elapsed(); }

void QtLinkClock::Sleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

void QtLinkClock::WaitForEvents(int64_t deadlineMs) {
    if (deadlineMs != kNoDeadline) {
        const int64_t wait = deadlineMs - NowMs();
        if (wait <= 0) {
            QCoreApplication::processEvents();
            return;
        }
        // The timer only wakes the event loop when nothing else does first.
        wake_.start(static_cast<int>(wait > 3600000 ? 3600000 : wait));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

namespace {

// The locale the user's dates are written in, as the C library takes it:
// LC_ALL, else LC_TIME, else LANG.
QLocale DateLocale() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return QLocale(QString::fromLocal8Bit(value));
    }
    return QLocale::c();
}

// A short date pattern in the make of the Windows setting that the device
// date's order is taken from: day, month and year as numbers, day and month
// with two digits (a month by name only after the day), one separator of
// "/", "-" or "." between them, in the pattern's own order of day, month,
// year; month, day, year; or year, month, day. Spaces and direction marks
// around the separators and a separator after the last field are dropped.
// A pattern of any other make is given back as it is.
QString ListedDatePattern(const QString& pattern) {
    QString fields[3], gaps[4];  // gaps[k]: the text before field k, gaps[3] after the last
    int n = 0;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'd' || c == u'M' || c == u'y') {
            if (n == 3) return pattern;
            int j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            fields[n++] = pattern.mid(i, j - i);
            i = j;
            continue;
        }
        if (c.isLetter() || c == u'\'') return pattern;
        if (!c.isSpace() && c.category() != QChar::Other_Format) gaps[n] += c;
        ++i;
    }
    const QString sep = gaps[1];
    if (n != 3 || !gaps[0].isEmpty() || sep.size() != 1 || !QStringLiteral("/-.").contains(sep) || gaps[2] != sep ||
        (!gaps[3].isEmpty() && gaps[3] != sep))
        return pattern;
    const QString order = QString(fields[0][0]) + fields[1][0] + fields[2][0];
    if (order != u"dMy" && order != u"Mdy" && order != u"yMd") return pattern;
    QString out[3];
    for (int k = 0; k < 3; ++k) {
        const QString& f = fields[k];
        if (f[0] == u'd' && f.size() <= 2) out[k] = QStringLiteral("dd");
        else if (f[0] == u'M' && f.size() <= 2) out[k] = QStringLiteral("MM");
        else if (f == u"MMM" && order == u"dMy") out[k] = f;
        else if (f == u"yy" || f == u"yyyy") out[k] = f;
        else return pattern;
    }
    return out[0] + sep + out[1] + sep + out[2];
}

}  // namespace

std::string SystemShortDatePattern() {
    const QLocale locale = DateLocale();
    // The C and POSIX locales (C.UTF-8 too) have no date order of their own:
    // the ISO one.
    if (locale.language() == QLocale::C) return "yyyy-MM-dd";
    return ListedDatePattern(locale.dateFormat(QLocale::ShortFormat)).toStdString();
}

void InstallQtDateFormats() {
    SystemDateFormats& f = DateFormats();
    f.ShortDatePattern = SystemShortDatePattern;
    f.LongTime = [](int h, int m, int s) {
        // The long format names the time zone too; a device time has none.
        QString format = QLocale::system().timeFormat(QLocale::LongFormat);
        format.remove(QLatin1Char('t'));
        return QTime(h, m, s).toString(format.trimmed()).toStdString();
    };
}

void InstallQtDeviceLink() {
    // Live as long as the program: the port is closed by the operations that
    // open it, and nothing of Qt may run after the application object is gone.
    static QtSerialPort* port = new QtSerialPort;
    static QtLinkClock* clock = new QtLinkClock;
    InstallDeviceLink(port, clock);
}

}  // namespace taleron
