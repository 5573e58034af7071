#include "bridge/BridgeTarget.h"

#include "mcp/server/MCPServer.h"
#include "platform/UserDefaults.h"
#include "platform/text/DecimalText.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace vellory {

namespace {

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

BridgeTarget BridgeTarget::current(
    const std::optional<URL>& urlOverride, const std::optional<std::string>& tokenOverride)
{
    // With both given, nothing in the file could change where the request goes.
    static SettingsCache cache;
    const StoredSettings stored = urlOverride && tokenOverride ? StoredSettings {} : cache.read();
    std::int64_t port = MCPServer::defaultPort;
    if (stored.port && *stored.port >= 1 && *stored.port <= 65535)
        port = *stored.port;

    BridgeTarget target;
    target.url = urlOverride ? urlOverride->text() : "http://127.0.0.1:" + decimalText(port) + "/mcp";
    if (tokenOverride)
        target.token = *tokenOverride;
    else if (!urlOverride || urlOverride->isLoopback())
        target.token = stored.token.value_or("");
    target.enabled = urlOverride || stored.enabled.value_or(true);
    return target;
}

} // namespace vellory
