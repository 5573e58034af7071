/*
 * Runs update checks in a cycle that renews itself. The constructor accepts the feed and key and
 * posts the first automatic check; that timer and checkForUpdates both lead to startCheck, which
 * runs the coroutine check in the task group. Results leave check as signals, while failures
 * travel as exceptions to startCheck's completion. There checking_ is cleared and the next
 * automatic check is posted; until then checking_ keeps a second check from starting.
 */
#include "update/Updater.h"

#include "platform/AppInfo.h"
#include "platform/http/CurlTransport.h"
#include "platform/files/FileError.h"
#include "platform/http/HTTPFailure.h"
#include "platform/UserDefaults.h"
#include "update/UpdateCheckError.h"

#include <cstdlib>

namespace vellory::app {

namespace {

// Only an unset variable gives the fallback; one set to an empty string replaces it.
std::string environmentOr(const char* variable, std::string fallback)
{
    const char* value = std::getenv(variable);
    return value != nullptr ? std::string(value) : std::move(fallback);
}

// Other 3xx answers, such as 304, are not followed and fail in fetch like any status but 200.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

Updater::Configuration Updater::buildConfiguration()
{
    return {environmentOr("VELLORY_UPDATE_FEED_URL", AppInfo::updateFeedURL()),
        environmentOr("VELLORY_UPDATE_PUBLIC_KEY", AppInfo::updatePublicKey()), AppInfo::version(),
        AppInfo::build()};
}

Updater::Updater(MainQueue& queue, UserDefaults& defaults, Configuration configuration,
    std::shared_ptr<HTTPTransport> transport, WallClock clock, QObject* parent)
    : QObject(parent)
    , queue_(queue)
    , defaults_(defaults)
    , configuration_(std::move(configuration))
    , transport_(std::move(transport))
    , clock_(clock ? std::move(clock) : [] { return Instant(std::chrono::system_clock::now()); })
    , group_(queue)
{
    auto key = UpdateFeed::publicKey(configuration_.publicKey);
    // Address and key are taken together or not at all, so isConfigured, which looks at feed_
    // alone, also vouches for key_.
    if (auto feed = UpdateFeed::feedAddress(configuration_.feedAddress); feed && key) {
        feed_ = std::move(feed);
        key_ = std::move(*key);
    }
    if (!isConfigured())
        return;
    if (!transport_) {
        CurlTransport::Options options;
        options.extraCAFile = configuration_.extraCAFile;
        options.maxTransferTime = timeout;
        transport_ = std::make_shared<CurlTransport>(options);
    }
    scheduleAutomaticCheck();
}

Updater::~Updater()
{
    // The posted callback holds this, so it must not run once the updater is gone.
    nextCheck_.cancel();
}

bool Updater::automaticallyChecks() const
{
    return isConfigured() && defaults_.boolean(automaticallyChecksKey).value_or(true);
}

void Updater::setAutomaticallyChecks(bool on)
{
    // An unset preference counts as on, so turning it on then writes nothing and emits nothing.
    if (!isConfigured() || on == automaticallyChecks())
        return;
    try {
        defaults_.set(automaticallyChecksKey, on);
    } catch (const FileError&) {
        // The defaults keep the value and write it with their next change.
    }
    // Turned off, this only cancels the pending check; turned on, it may post one without delay
    // when the last is over a day old.
    scheduleAutomaticCheck();
    Q_EMIT automaticallyChecksChanged();
}

std::optional<Instant> Updater::lastCheckDate() const
{
    if (!isConfigured())
        return std::nullopt;
    const auto text = defaults_.string(lastCheckDateKey);
    return text ? parseISOInstant(*text) : std::nullopt;
}

std::optional<std::string> Updater::feedHost() const
{
    return feed_ ? feed_->host() : std::nullopt;
}

QString Updater::appVersionText(const std::string& version, const std::string& build)
{
    auto part = [](const std::string& text) {
        return text.empty() ? QStringLiteral("?") : QString::fromStdString(text);
    };
    return QStringLiteral("%1 (%2)").arg(part(version), part(build));
}

QString Updater::appVersionText()
{
    return appVersionText(AppInfo::version(), AppInfo::build());
}

void Updater::checkForUpdates()
{
    if (canCheck())
        startCheck(true);
}

// The later of two times wins. With the last verified answer 5 hours ago the delay is 24 - 5 = 19
// hours; with 30 hours it would be -6 and becomes 0. After a failure `earliest` is 1 hour, which
// lifts that 0 to 1 hour but leaves the 19 as they are.
void Updater::scheduleAutomaticCheck(MainQueue::Clock::duration earliest)
{
    // Cancelled before anything else, so that no more than one automatic check is ever pending.
    nextCheck_.cancel();
    if (!automaticallyChecks())
        return;
    auto delay = MainQueue::Clock::duration::zero();
    if (const auto last = lastCheckDate()) {
        const auto since = std::chrono::duration_cast<MainQueue::Clock::duration>(clock_() - *last);
        delay
            = std::max(delay, std::chrono::duration_cast<MainQueue::Clock::duration>(checkInterval) - since);
    }
    // A check running then (one the author started) schedules the next when it ends.
    nextCheck_ = queue_.postAfter(std::max(delay, earliest), [this] {
        if (canCheck())
            startCheck(false);
    });
}

void Updater::setChecking(bool checking)
{
    if (checking == checking_)
        return;
    checking_ = checking;
    Q_EMIT canCheckChanged();
}

void Updater::startCheck(bool authorStarted)
{
    setChecking(true);
    group_.start(check(authorStarted),
        std::function<void(TaskResult<void>)>([this, authorStarted](TaskResult<void> result) {
            setChecking(false);
            bool failed = false;
            try {
                // Rethrows what ended the coroutine. Only an UpdateCheckError counts as a failure;
                // an automatic check keeps it silent but still waits for the retry interval.
                std::move(result).get();
            } catch (const UpdateCheckError& error) {
                failed = true;
                if (authorStarted)
                    Q_EMIT checkFailed(QString::fromStdString(error.message()));
            } catch (const TaskCancelled&) {
            } catch (const HTTPFailure&) {
                // Cancelled while it waited for the server.
            }
            // Offline, the next automatic check waits a while instead of failing again at once.
            scheduleAutomaticCheck(failed ? retryInterval : MainQueue::Clock::duration::zero());
        }));
}

Task<void> Updater::check(bool authorStarted)
{
    const auto feed = co_await fetch(*feed_, UpdateFeed::maximumFeedSize);
    // The suffix goes on the configured address, not on the one a redirect led to: "feed.json" is
    // signed by "feed.json.sig".
    const auto signature = co_await fetch(
        URL::parse(feed_->text() + ".sig").value_or(*feed_), UpdateFeed::maximumSignatureSize);
    // The signature is checked over the bytes as they came, before anything reads them.
    if (!UpdateFeed::isSigned(feed, signature, key_))
        throw UpdateCheckError("The update feed is not signed by Vellory, so it was not used.");
    const auto offer = UpdateFeed::parse(feed);
    // Reached only with a verified and readable feed, whether or not it offers something newer. A
    // failed check leaves the old date, so the retry interval decides when to try again.
    if (const auto now = isoText(clock_())) {
        try {
            defaults_.set(lastCheckDateKey, *now);
        } catch (const FileError&) {
            // Kept in memory; written with the next change.
        }
        Q_EMIT lastCheckDateChanged();
    }
    // The same or an older version is not offered: with 1.4 (45) running, 1.4 (46) is an offer and
    // 1.4 (45) is not.
    if (UpdateFeed::compare(offer.version, offer.build, configuration_.version, configuration_.build) > 0)
        Q_EMIT updateAvailable(offer);
    else if (authorStarted)
        Q_EMIT upToDate();
}

// The URL is taken by value: it must outlive the suspensions, and each redirect overwrites it.
Task<std::string> Updater::fetch(URL url, std::size_t limit)
{
    // Five requests at most, so four redirects can be followed; a fifth redirect answer ends in
    // the error below.
    for (int hop = 0; hop < 5; ++hop) {
        // Checked on every round, so a redirect cannot lead to plain http or to an address with a
        // user name in it.
        if (url.scheme() != "https" || url.hasUserInfo())
            throw UpdateCheckError(
                "The update server sent Vellory to an address that is not secure (https).");
        HTTPClientRequest request {.method = "GET",
            .url = url.text(),
            .headers = {{"User-Agent", "Vellory/" + configuration_.version}},
            .timeout = timeout,
            .maxBodySize = limit};
        HTTPClientResponse response;
        try {
            response = co_await transport_->send(std::move(request));
        } catch (const HTTPFailure& failure) {
            // Passed on unchanged, so that startCheck tells a cancelled check from a failed one
            // and reports nothing.
            if (failure.kind() == HTTPFailure::Kind::cancelled)
                throw;
            if (failure.kind() == HTTPFailure::Kind::badServerResponse)
                throw UpdateCheckError(
                    "The update server's answer could not be read. " + failure.description());
            throw UpdateCheckError("Could not reach the update server. " + failure.description());
        }
        if (isRedirect(response.status)) {
            const auto location = response.header("Location");
            const auto target = location ? UpdateFeed::redirectTarget(url, *location) : std::nullopt;
            if (!target)
                throw UpdateCheckError("The update server's answer could not be read.");
            url = *target;
            continue;
        }
        if (response.status != 200)
            throw UpdateCheckError(
                "The update server answered with status " + std::to_string(response.status) + ".");
        co_return std::move(response.body);
    }
    throw UpdateCheckError("The update server redirected Vellory too many times.");
}

} // namespace vellory::app
