#pragma once

#include "model/time/Instant.h"
#include "platform/tasks/MainQueue.h"
#include "platform/tasks/TaskGroup.h"
#include "update/UpdateFeed.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vellory {
class HTTPTransport;
class UserDefaults;
} // namespace vellory

namespace vellory::app {

// Software updates. A build checks for them only when it names an https feed and the Ed25519 key
// its feeds are signed with. A check fetches the feed and its signature off the main thread
// (https only, redirects too; certificates verified; 30 s; 64 KiB and 1 KiB at most), checks the
// signature over the exact bytes before reading them, and compares the version offered with this
// one. A newer one is offered to the author with its download page; nothing is downloaded or
// installed here, so nothing is installed without the author's agreement. The request carries
// nothing but the application's version.
//
// Automatic checks run daily while "updateAutomaticallyChecks" is on (on when unset), an hour
// after one that failed; "updateLastCheckDate" is written after each verified answer.
class Updater : public QObject {
    Q_OBJECT

public:
    static constexpr const char* automaticallyChecksKey = "updateAutomaticallyChecks";
    static constexpr const char* lastCheckDateKey = "updateLastCheckDate";
    static constexpr std::chrono::hours checkInterval {24};
    static constexpr std::chrono::seconds timeout {30};
    // After an automatic check that failed.
    static constexpr std::chrono::hours retryInterval {1};

    struct Configuration {
        std::string feedAddress {};
        std::string publicKey {};
        std::string version {};
        std::string build {};
        // Trusted besides the system's certificate authorities; only tests pass one.
        std::optional<std::filesystem::path> extraCAFile {};
    };
    using WallClock = std::function<Instant()>;

    // This build's: its feed and key ($VELLORY_UPDATE_FEED_URL and $VELLORY_UPDATE_PUBLIC_KEY
    // stand in for the build's own), version and build.
    static Configuration buildConfiguration();

    // Without a transport it makes its own over libcurl. Schedules the first automatic check.
    Updater(MainQueue& queue, UserDefaults& defaults, Configuration configuration,
        std::shared_ptr<HTTPTransport> transport = nullptr, WallClock clock = nullptr,
        QObject* parent = nullptr);
    ~Updater() override;

    bool isConfigured() const { return feed_.has_value(); }
    // Configured and no check running.
    bool canCheck() const { return isConfigured() && !checking_; }
    bool automaticallyChecks() const;
    // Ignored on a build without updates.
    void setAutomaticallyChecks(bool on);
    std::optional<Instant> lastCheckDate() const;
    std::optional<std::string> feedHost() const;

    // A check the author started: it says what it found, also when nothing is newer or it failed.
    void checkForUpdates();

    // "1.4 (45)"; "?" for a part the build does not give.
    static QString appVersionText(const std::string& version, const std::string& build);
    static QString appVersionText();

Q_SIGNALS:
    void canCheckChanged();
    void automaticallyChecksChanged();
    void lastCheckDateChanged();
    void updateAvailable(const UpdateFeed::Offer& offer);
    // Only for checks the author started.
    void upToDate();
    void checkFailed(const QString& message);

private:
    void startCheck(bool authorStarted);
    Task<void> check(bool authorStarted);
    Task<std::string> fetch(URL url, std::size_t limit);
    // The next automatic check: a day after the last verified answer, and not before `earliest`.
    void scheduleAutomaticCheck(MainQueue::Clock::duration earliest = MainQueue::Clock::duration::zero());
    void setChecking(bool checking);

    MainQueue& queue_;
    UserDefaults& defaults_;
    Configuration configuration_;
    std::optional<URL> feed_;
    std::string key_;
    std::shared_ptr<HTTPTransport> transport_;
    WallClock clock_;
    bool checking_ = false;
    DelayedTask nextCheck_;
    TaskGroup group_;
};

} // namespace vellory::app
