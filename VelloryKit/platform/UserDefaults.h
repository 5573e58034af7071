#pragma once

#include "platform/json/JSONValue.h"
#include "platform/Observers.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The preferences of the application: one JSON object in one file, folder 0700, file 0600.
// The application writes it, atomically, on every change; the bridge only reads it and calls
// reload() before each request, so it follows the application's changes. One thread at a time.
//
// A file that cannot be read or does not hold a JSON object reads as empty and is left alone,
// its reason kept in problem(); the next change moves it aside to "<name>.corrupt", so a hand
// edit with a typo is never lost, and writes a fresh file.
class UserDefaults {
public:
    // Reads the file now; a missing file is simply empty.
    explicit UserDefaults(std::filesystem::path file);

    // The application's preferences domain in the user's config folder:
    // ${XDG_CONFIG_HOME:-~/.config}/vellory/app.vellory.Vellory.json.
    static std::filesystem::path standardPath();

    const std::filesystem::path& path() const { return path_; }

    std::optional<JSONValue> value(std::string_view key) const;
    // Each reads as absent when the key is missing or holds a value of another kind.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    // Integral numbers only.
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;

    // Each change writes the whole file before returning. Throws FileError when it cannot be
    // written; the change then stays in memory and goes to disk with the next one.
    void set(const std::string& key, JSONValue value);
    void remove(std::string_view key);

    // Reads the file again, dropping what was read before. Sends no notices.
    void reload();

    // Called with the key after each set or remove here that changed its value, also when the
    // file could not be written (the value in memory has changed all the same): menus, settings
    // and editors follow a key whoever changed it.
    [[nodiscard]] Subscription subscribe(std::function<void(const std::string&)> callback)
    {
        return observers_.subscribe(std::move(callback));
    }

    // Why the file could not be read the last time, as a sentence; none when it could.
    const std::optional<std::string>& problem() const { return problem_; }

private:
    void write();
    // Writes, then tells the observers about the key whether or not the write succeeded.
    void writeAndNotify(const std::string& key);

    std::filesystem::path path_;
    JSONValue::Object values_;
    std::optional<std::string> problem_;
    Observers<const std::string&> observers_;
};

} // namespace vellory
