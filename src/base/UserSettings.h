// Per-user settings kept between runs (window position, symbol style), by
// application, section and key, as text. The window layer installs a store
// that keeps them in a per-user INI file; tests install a fake.
#pragma once

#include <string>

namespace taleron {

class UserSettings {
public:
    virtual ~UserSettings() = default;
    // The stored text of a key, or the default when it has none.
    virtual std::string GetSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& defaultValue) = 0;
    virtual void SaveSetting(const std::string& app, const std::string& section,
                             const std::string& key, const std::string& value) = 0;
};

// The store in use; until one is installed, settings live in memory only.
UserSettings& UserSettingsStore();
void SetUserSettingsStore(UserSettings* store);  // nullptr restores the in-memory store

}  // namespace taleron
