#pragma once

#include "platform/json/JSONValue.h"

#include <functional>
#include <string>
#include <string_view>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// The application's writes to its preferences. A write that fails keeps the value in memory, so
// the application goes on as set, and is reported once: further failures stay quiet until a write
// succeeds again.
class Preferences {
public:
    using Report = std::function<void(const std::string& message)>;

    Preferences(UserDefaults& defaults, Report report);

    UserDefaults& defaults() const { return defaults_; }

    void set(const std::string& key, JSONValue value);
    void remove(std::string_view key);

private:
    void attempt(const std::function<void()>& write);

    UserDefaults& defaults_;
    Report report_;
    bool failing_ = false;
};

} // namespace vellory::app
