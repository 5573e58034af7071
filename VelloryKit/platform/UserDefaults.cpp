#include "platform/UserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/FileError.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vellory {

namespace {

// The file's bytes; none when there is no file. Throws std::system_error for any other failure.
std::optional<std::string> readFile(const std::filesystem::path& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return std::nullopt;
        throw std::system_error(errno, std::generic_category());
    }
    std::string bytes;
    char buffer[16 * 1024];
    for (;;) {
        auto count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw std::system_error(errno, std::generic_category());
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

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
    if (found == values_.end()) {
        write();
        return;
    }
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
    std::optional<std::string> text;
    try {
        text = readFile(path_);
    } catch (const std::system_error& error) {
        problem_ = failure + error.code().message() + ".";
        return;
    }
    if (!text)
        return;
    try {
        auto document = JSONValue::parse(*text);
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
        if (error && error != std::errc::no_such_file_or_directory)
            throw FileError("Could not move the unreadable settings file " + path_.string()
                    + " aside: " + error.message() + ".",
                path_, error);
    }
    writeFileAtomically(path_, JSONValue(values_).prettyText() + "\n");
    problem_.reset();
}

} // namespace vellory
