#include "platform/QtUserSettings.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>

#include "base/AppPaths.h"

namespace taleron {
namespace {

// The program keeps only text in its settings files. Qt's own INI layout would
// decode a value written as "@Variant(...)" or "@ByteArray(...)" into a typed
// object whose type and lengths come from the file; these files are read as
// plain "key=value" lines under "[section]" headers instead, every value the
// text after "=", and written the same way. (Config.ini is another layout,
// "Key:= value" fields found by containment, read by FindIniValue in
// comm/ConfigIni; the two share no reader.)
bool ReadTextIni(QIODevice& device, QSettings::SettingsMap& map) {
    QString section;
    while (!device.atEnd()) {
        const QString line = QString::fromUtf8(device.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        map.insert(section.isEmpty() ? key : section + '/' + key, line.mid(equals + 1).trimmed());
    }
    return true;
}

bool WriteTextIni(QIODevice& device, const QSettings::SettingsMap& map) {
    // The map is sorted by "section/key", so each section's keys come together.
    QString section;
    bool first = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf('/');
        const QString keySection = slash < 0 ? QString() : it.key().left(slash);
        if (first || keySection != section) {
            section = keySection;
            if (!first) device.write("\n");
            if (!section.isEmpty()) device.write(("[" + section + "]\n").toUtf8());
            first = false;
        }
        QString value = it.value().toString();
        value.replace('\r', ' ').replace('\n', ' ');
        device.write((it.key().mid(slash + 1) + "=" + value + "\n").toUtf8());
    }
    return true;
}

QSettings::Format TextIniFormat() {
    static const QSettings::Format format = QSettings::registerFormat("ini", ReadTextIni, WriteTextIni);
    return format;
}

}  // namespace

IniUserSettings::IniUserSettings(QString folder) : folder_(std::move(folder)) {
    if (folder_.isEmpty()) {
        const char* dataDir = std::getenv("TALERON_DATA_DIR");
        folder_ = dataDir && *dataDir
                      ? QString::fromStdString(DataFolder())
                      : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Taleron";
    }
}

QString IniUserSettings::FileOf(const std::string& app) const {
    // The application name is a fixed name of the program, never outside
    // input; a separator in it would still stay inside the folder.
    QString name = QString::fromStdString(app);
    name.replace('/', '_');
    return folder_ + "/" + name + ".ini";
}

bool IniUserSettings::Usable(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) != 0 || S_ISREG(st.st_mode);
}

std::string IniUserSettings::GetSetting(const std::string& app, const std::string& section,
                                        const std::string& key, const std::string& defaultValue) {
    if (!Usable(FileOf(app))) return defaultValue;
    QSettings settings(FileOf(app), TextIniFormat());
    QVariant v = settings.value(QString::fromStdString(section) + "/" + QString::fromStdString(key));
    return v.isValid() ? v.toString().toStdString() : defaultValue;
}

void IniUserSettings::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                  const std::string& value) {
    QDir().mkpath(folder_);
    if (!Usable(FileOf(app))) return;
    QSettings settings(FileOf(app), TextIniFormat());
    settings.setValue(QString::fromStdString(section) + "/" + QString::fromStdString(key),
                      QString::fromStdString(value));
}

}  // namespace taleron
