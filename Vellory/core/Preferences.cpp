/*
 * Both kinds of write, setting and removing, go through one guard, which catches FileError and
 * turns it into the report.
 */
#include "core/Preferences.h"

#include "platform/files/FileError.h"
#include "platform/UserDefaults.h"

namespace vellory::app {

Preferences::Preferences(UserDefaults& defaults, Report report)
    : defaults_(defaults)
    , report_(std::move(report))
{
}

void Preferences::set(const std::string& key, JSONValue value)
{
    attempt([&] { defaults_.set(key, std::move(value)); });
}

void Preferences::remove(std::string_view key)
{
    attempt([&] { defaults_.remove(key); });
}

void Preferences::attempt(const std::function<void()>& write)
{
    try {
        write();
        failing_ = false;
    } catch (const FileError& error) {
        // The flag is checked before it is raised: three failures in a row report once.
        if (!failing_ && report_)
            report_("Settings are not saved. " + error.message());
        failing_ = true;
    }
}

} // namespace vellory::app
