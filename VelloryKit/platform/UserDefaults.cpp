/*
 * Holds the settings as a map in memory that the typed getters read, with no access to the disk. A
 * change goes into the map first, then the whole map is written out, then the observers get the
 * key. The reading and writing sides share problem_: reload() sets it when the file could not be
 * used, and write() then moves that file aside before saving.
 */
#include "platform/UserDefaults.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "platform/files/Paths.h"
#include "platform/files/RegularFile.h"

#include <system_error>

namespace vellory {

namespace {

// Settings are small; a file far larger is no settings file of ours.
constexpr std::size_t maxSettingsBytes = 16 * 1024 * 1024;

} // namespace

UserDefaults::UserDefaults(std::filesystem::path file)
    : path_(std::move(file))
{
    reload();
}

std::filesystem::path UserDefaults::standardPath()
{
    return paths::configFolder() / "app.vellory.Vellory.json";
}

std::optional<JSONValue> UserDefaults::value(std::string_view key) const
{
    auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const
{
    auto found = values_.find(key);
    if (found == values_.end() || !found->second.stringValue())
        return std::nullopt;
    return *found->second.stringValue();
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const
{
    auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : found->second.boolValue();
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const
{
    auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : found->second.intValue();
}

std::optional<double> UserDefaults::number(std::string_view key) const
{
    auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : found->second.doubleValue();
}

void UserDefaults::set(const std::string& key, JSONValue value)
{
    auto found = values_.find(key);
    if (found != values_.end() && found->second == value) {
        // The equal value may be in memory only, left there by a write that failed, so it is saved
        // again; the observers hear nothing because no value changed.
        write();
        return;
    }
    values_.insert_or_assign(key, std::move(value));
    writeAndNotify(key);
}

void UserDefaults::remove(std::string_view key)
{
    auto found = values_.find(key);
    if (found == values_.end() && !problem_)
        return;
    // While problem_ is set, even removing an absent key writes, which moves the unreadable file
    // aside and saves the map.
    if (found == values_.end()) {
        write();
        return;
    }
    // Copied before the erase, because the view may point into the key that is destroyed with the
    // entry.
    std::string removed(key);
    values_.erase(found);
    writeAndNotify(removed);
}

void UserDefaults::writeAndNotify(const std::string& key)
{
    try {
        write();
    } catch (...) {
        observers_.notify(key);
        throw;
    }
    observers_.notify(key);
}

void UserDefaults::reload()
{
    values_.clear();
    problem_.reset();
    const std::string failure = "Could not read the settings file " + path_.string() + ": ";
    FileBytes text;
    try {
        // The author may keep the file as a link into a folder of their own settings.
        text = readRegularFile(path_, maxSettingsBytes, FileLinks::follow);
    } catch (const FileError& error) {
        // A missing file leaves problem_ unset, so the next write has nothing to move aside.
        if (error.code() != std::errc::no_such_file_or_directory)
            problem_ = failure + error.code().message() + ".";
        return;
    }
    try {
        // Text such as [1] parses but gives no object, so values_ stays empty and problem_ is set.
        auto document = JSONValue::parse(text);
        if (auto* object = document.objectValue())
            values_ = std::move(*object);
        else
            problem_ = failure + "it does not hold a JSON object.";
    } catch (const JSONValue::ParseError& error) {
        problem_ = failure + error.detail();
    }
}

void UserDefaults::write()
{
    ensureFolder(path_.parent_path());
    if (problem_) {
        auto aside = path_;
        aside += ".corrupt";
        std::error_code error;
        std::filesystem::rename(path_, aside, error);
        // The file may have gone since it was read, or an earlier write may have moved it and then
        // failed; either way the save can go on.
        if (error && error != std::errc::no_such_file_or_directory)
            throw FileError("Could not move the unreadable settings file " + path_.string()
                    + " aside: " + error.message() + ".",
                path_, error);
    }
    writeFileAtomically(path_, JSONValue(values_).prettyText() + "\n");
    // Reached only after the save succeeded; if it throws, problem_ stays for the next attempt.
    problem_.reset();
}

} // namespace vellory
