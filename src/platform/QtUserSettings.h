// Per-user settings in INI files, one file per application name
// (<folder>/<app>.ini), one group per section, every value kept as text.
#pragma once

#include <QString>

#include "base/UserSettings.h"

namespace taleron {

class IniUserSettings final : public UserSettings {
public:
    // folder: where the INI files go; empty: the user's configuration folder
    // ($XDG_CONFIG_HOME/Taleron), or the data folder when TALERON_DATA_DIR is set.
    explicit IniUserSettings(QString folder = QString());

    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) override;

    QString FileOf(const std::string& app) const;

private:
    // False when something other than a regular file has the file's name (a
    // named pipe would hold the read for ever): its settings then read as
    // their defaults and nothing is stored.
    static bool Usable(const QString& file);

    QString folder_;
};

}  // namespace taleron
