/*
 * Holds the process-wide settings store as a pointer that starts at an in-memory map keyed by
 * application, section and key. In that map, a missing key yields the caller's default, and a save
 * overwrites any earlier value for the same three names.
 */
#include "base/UserSettings.h"

#include <map>
#include <tuple>

namespace taleron {
namespace {

class MemorySettings final : public UserSettings {
public:
    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override {
        auto it = values_.find(std::tie(app, section, key));
        return it == values_.end() ? defaultValue : it->second;
    }
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) override {
        values_[std::make_tuple(app, section, key)] = value;
    }

private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
};

MemorySettings gMemorySettings;
UserSettings* gStore = &gMemorySettings;

}  // namespace

UserSettings& UserSettingsStore() { return *gStore; }

// Only the pointer is kept; nothing here deletes the installed store.
void SetUserSettingsStore(UserSettings* store) { gStore = store ? store : &gMemorySettings; }

}  // namespace taleron
