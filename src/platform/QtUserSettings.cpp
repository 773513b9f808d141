#include "platform/QtUserSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>

#include "base/AppPaths.h"

namespace taleron {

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
    QSettings settings(FileOf(app), QSettings::IniFormat);
    QVariant v = settings.value(QString::fromStdString(section) + "/" + QString::fromStdString(key));
    return v.isValid() ? v.toString().toStdString() : defaultValue;
}

void IniUserSettings::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                  const std::string& value) {
    QDir().mkpath(folder_);
    if (!Usable(FileOf(app))) return;
    QSettings settings(FileOf(app), QSettings::IniFormat);
    settings.setValue(QString::fromStdString(section) + "/" + QString::fromStdString(key),
                      QString::fromStdString(value));
}

}  // namespace taleron
