// Where the bridge sends each message, and the sentences it turns every failure into.

#include "bridge/StdioBridge.h"
#include "mcp/server/MCPServer.h"
#include "platform/text/DecimalText.h"
#include "platform/http/HTTPFailure.h"
#include "platform/text/Text.h"
#include "platform/UserDefaults.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace vellory {

namespace {

// Text as UTF-8, with each invalid sequence replaced by U+FFFD.
std::string repairedUTF8(std::string_view bytes)
{
    return text::isValidUTF8(bytes) ? std::string(bytes) : text::toUTF8(text::toUTF16(bytes));
}

// What the bridge takes from the application's settings.
struct StoredSettings {
    std::optional<std::int64_t> port;
    std::optional<std::string> token;
    std::optional<bool> enabled;
};

// The settings file is looked at before every request, but read and parsed again only when it is
// another file or has changed since (its size or time stamps); while its time stamps are too
// recent to tell two changes in a row apart, it is read every time.
class SettingsCache {
public:
    StoredSettings read()
    {
        std::filesystem::path file;
        try {
            file = UserDefaults::standardPath();
        } catch (const std::exception&) {
            // No home folder: the application's defaults hold.
            return {};
        }
        struct stat found { };
        const bool exists = ::stat(file.c_str(), &found) == 0;
        std::lock_guard lock(mutex_);
        if (known_ && file == file_ && exists == exists_ && (!exists || sameStamp(found, stamp_)))
            return settings_;

        StoredSettings settings;
        if (exists) {
            try {
                UserDefaults defaults(file);
                settings = {
                    defaults.integer("mcpPort"), defaults.string("mcpToken"), defaults.boolean("mcpEnabled")};
            } catch (const std::exception&) {
                // Unreadable settings: the application's defaults hold.
            }
        }
        known_ = !exists || settled(found);
        file_ = std::move(file);
        exists_ = exists;
        stamp_ = found;
        settings_ = settings;
        return settings;
    }

private:
    static bool sameStamp(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
            && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
            && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    // File times advance in coarse steps, so a change made within the same step as the last read
    // would leave them as they were: only a file left alone for a while is trusted by its stamp.
    static bool settled(const struct stat& file)
    {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        auto latest = std::max(file.st_mtim.tv_sec, file.st_ctim.tv_sec);
        return now.tv_sec - latest >= 2;
    }

    std::mutex mutex_;
    bool known_ = false;
    std::filesystem::path file_;
    bool exists_ = false;
    struct stat stamp_ { };
    StoredSettings settings_;
};

} // namespace

StdioBridge::Target StdioBridge::Target::current(
    const std::optional<URL>& urlOverride, const std::optional<std::string>& tokenOverride)
{
    // With both given, nothing in the file could change where the request goes.
    static SettingsCache cache;
    const StoredSettings stored = urlOverride && tokenOverride ? StoredSettings {} : cache.read();
    std::int64_t port = MCPServer::defaultPort;
    if (stored.port && *stored.port >= 1 && *stored.port <= 65535)
        port = *stored.port;

    Target target;
    target.url = urlOverride ? urlOverride->text() : "http://127.0.0.1:" + decimalText(port) + "/mcp";
    if (tokenOverride)
        target.token = *tokenOverride;
    else if (!urlOverride || urlOverride->isLoopback())
        target.token = stored.token.value_or("");
    target.enabled = urlOverride || stored.enabled.value_or(true);
    return target;
}

std::optional<JSONValue> StdioBridge::parseBody(std::string_view body)
{
    try {
        JSONValue value = JSONValue::parse(repairedUTF8(body));
        if (value.objectValue())
            return value;
    } catch (const JSONValue::ParseError&) {
    }
    return std::nullopt;
}

std::string StdioBridge::httpFailureMessage(int status, std::string_view body)
{
    if (status == 401)
        return "Vellory refused the token. If this helper was given --token, update it to the one in Vellory "
               "> "
               "Settings.";
    if (status == 403 || status == 404 || status == 405)
        return "Something other than Vellory answered on its port (HTTP " + decimalText(status)
            + "). Check the port in Vellory > Settings.";
    std::string start = repairedUTF8(body.substr(0, 200));
    std::string_view shown = text::trimWhitespaceAndNewlines(start);
    return "Vellory answered with HTTP " + decimalText(status)
        + (shown.empty() ? "." : ": " + std::string(shown));
}

std::string StdioBridge::failureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Unreachable& unreachable) {
        return unreachable.reason();
    } catch (const HTTPFailure& error) {
        switch (error.kind()) {
        case HTTPFailure::Kind::cannotConnect:
        case HTTPFailure::Kind::connectionLost:
            return "Vellory is not running, or its MCP server is off. Open the Vellory app and try again.";
        case HTTPFailure::Kind::timedOut:
            return "Vellory did not answer in time. Check that the app is responding and try again.";
        default:
            return "Could not reach Vellory: " + error.description();
        }
    } catch (const std::exception& error) {
        return "Could not reach Vellory: " + std::string(error.what());
    }
}

} // namespace vellory
