// Fakes of the per-user settings store and the help service for tests: they
// install themselves for their lifetime and record what the code asked.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/Help.h"
#include "base/UserSettings.h"

namespace taleron::testing {

class FakeUserSettings : public UserSettings {
public:
    FakeUserSettings() { SetUserSettingsStore(this); }
    ~FakeUserSettings() override { SetUserSettingsStore(nullptr); }

    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override {
        auto it = values.find({app, section, key});
        return it == values.end() ? defaultValue : it->second;
    }
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) override {
        values[{app, section, key}] = value;
    }

    std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
};

class FakeHelp : public HelpService {
public:
    FakeHelp() { SetHelpService(this); }
    ~FakeHelp() override { SetHelpService(nullptr); }
    void ShowHelp(int contextId) override { shown.push_back(contextId); }
    std::vector<int> shown;
};

}  // namespace taleron::testing
