// An environment variable set for one scope (an empty value unsets it) and
// put back as it was when the scope ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace taleron::testing {

class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~EnvironmentOverride() { Set(old_ ? old_->c_str() : ""); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void Set(const char* value) {
        if (*value) ::setenv(name_.c_str(), value, 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace taleron::testing
