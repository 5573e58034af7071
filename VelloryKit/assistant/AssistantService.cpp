/*
 * Builds the assistant's parts, hands them to one another and turns calls into tasks. Refreshing
 * and the account page run directly in group_, while the paid work goes through runner_, which
 * files it under a block or section identifier so that cancel can find it. Choosing the service
 * address is a static step that needs no service. Without an address api_ stays empty and refresh
 * does nothing.
 */
#include "assistant/AssistantService.h"

#include "assistant/internal/DefaultsCache.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "platform/http/OpenInBrowser.h"
#include "platform/tasks/Task.h"
#include "platform/text/Text.h"

#include <utility>

namespace vellory {

namespace {

constexpr const char* serviceURLKey = "assistantServiceURL";

// An address trimmed of white space.
std::optional<URL> acceptedServiceAddress(std::string_view trimmed)
{
    if (trimmed.empty())
        return std::nullopt;
    auto url = URL::parse(trimmed);
    // An address can parse and still name no host, and such a one could not be connected to.
    if (!url || !url->host())
        return std::nullopt;
    const auto scheme = url->scheme();
    if (scheme == "https" || (scheme == "http" && url->isLoopback()))
        return url;
    return std::nullopt;
}

} // namespace

// Members are built in the order the class declares them, so signIn_ and runner_ receive group_
// before it exists. Their constructors may keep the reference but must not use it. A null clock is
// replaced by the system clock.
AssistantService::AssistantService(MainQueue& queue, LibraryStore& store, std::optional<URL> baseURL,
    UserDefaults* defaults, std::shared_ptr<SecretStore> secrets, std::string clientVersion,
    std::vector<AssistantAPI::Duration> retryDelays, std::shared_ptr<HTTPTransport> transport,
    WallClock clock)
    : store_(store)
    , clock_(clock ? std::move(clock) : WallClock([] { return Instant(std::chrono::system_clock::now()); }))
    , catalogChoice_(notices_, defaults)
    , signIn_(notices_, catalogChoice_, api_, defaults, std::move(secrets), clock_, group_)
    , receipts_(notices_, clock_)
    , runner_(notices_, group_)
    , workplace_(notices_, store_, api_, catalogChoice_, signIn_, receipts_, runner_)
    , blockActions_(workplace_)
    , sectionActions_(workplace_)
    , pictures_(workplace_)
    , group_(queue)
{
    // The client is created after the parts were given api_, so a part has to look into the
    // optional when it needs the client, not while it is being constructed.
    if (baseURL)
        api_.emplace(
            std::move(*baseURL), std::move(clientVersion), std::move(retryDelays), std::move(transport));
}

AssistantService::~AssistantService()
{
    // The destructor's body runs before any member is destroyed, so all the parts still stand at
    // this point. After it group_ goes first and notices_ last.
    notices_.tearDown();
}

std::optional<URL> AssistantService::serviceURL(const std::map<std::string, std::string>& environment,
    const UserDefaults* defaults, const std::string& buildAddress, std::vector<std::string>* refused)
{
    // Each place an address may come from, in the order they are asked.
    std::vector<std::pair<std::string, std::string>> candidates;
    if (auto found = environment.find("VELLORY_SERVICE_URL"); found != environment.end())
        candidates.emplace_back("VELLORY_SERVICE_URL", found->second);
    if (defaults) {
        if (auto stored = defaults->string(serviceURLKey))
            candidates.emplace_back("The setting " + std::string(serviceURLKey), *stored);
    }
    candidates.emplace_back("The build's service address", buildAddress);
    // The first acceptable address wins and later ones are not examined. If the environment gives
    // http to a remote host and the setting gives https, the first is added to refused and the
    // second is returned. A blank candidate counts as not given and is passed over silently.
    for (const auto& [source, candidate] : candidates) {
        const auto trimmed = text::trimWhitespaceAndNewlines(candidate);
        if (auto url = acceptedServiceAddress(trimmed))
            return url;
        if (refused && !trimmed.empty())
            refused->push_back(std::string(source) + " \"" + std::string(trimmed)
                + "\" is not used: the assistant's address must be https, or http to this computer.");
    }
    return std::nullopt;
}

TaskHandle AssistantService::refresh()
{
    if (!api_ || isRefreshing_)
        return {};
    // Set before the task starts, so a second call made before the task gets to run already
    // returns an empty handle.
    assign(isRefreshing_, true, Property::isRefreshing);
    return group_.start(refreshing());
}

Task<void> AssistantService::refreshing()
{
    // api_ is used without a test because refresh, which starts this, has made it. The flag is
    // cleared on success and on failure alike; left set, it would block later refreshes.
    try {
        co_await catalogChoice_.fetchCatalog(*api_);
        // Asked after the catalog has arrived, because the author may have signed in or out during
        // that wait.
        if (signIn_.isSignedIn())
            co_await signIn_.refreshAccount();
    } catch (...) {
        assign(isRefreshing_, false, Property::isRefreshing);
        throw;
    }
    assign(isRefreshing_, false, Property::isRefreshing);
}

TaskHandle AssistantService::accountPageURL(std::function<void(std::optional<URL>)> done)
{
    return group_.start(signIn_.accountPage(),
        std::function<void(TaskResult<std::optional<URL>>)>(
            [done = std::move(done)](TaskResult<std::optional<URL>> result) {
                // A failed task leaves done uncalled. A successful one may still hand it none.
                if (result.succeeded() && done)
                    done(std::move(result).get());
            }));
}

void AssistantService::signOut()
{
    runner_.cancelAll();
    signIn_.signOut();
}

// The entry points of the paid work: each starts its part's work under the block or section, through
// the runner.
void AssistantService::runAction(std::string actionID, std::string blockID)
{
    // Copied first because blockID is moved into the lambda within the same call, and the order in
    // which arguments are evaluated is not fixed.
    auto identifier = blockID;
    runner_.start(
        std::move(identifier), [this, actionID = std::move(actionID), blockID = std::move(blockID)] {
            return discardOutcome(blockActions_.perform(actionID, blockID));
        });
}

void AssistantService::runSectionAction(std::string actionID, std::string sectionID)
{
    auto identifier = sectionID;
    runner_.start(
        std::move(identifier), [this, actionID = std::move(actionID), sectionID = std::move(sectionID)] {
            // The lambda is not mutable, so perform receives copies of the captured strings and
            // keeps them in its own frame. The work does not depend on how long the lambda lives.
            return discardOutcome(sectionActions_.perform(actionID, sectionID));
        });
}

void AssistantService::generatePicture(std::string blockID, bool replacing)
{
    auto identifier = blockID;
    runner_.start(std::move(identifier),
        [this, blockID = std::move(blockID), replacing] { return pictures_.draw(blockID, replacing); });
}

// The whole batch runs under the section's identifier, whereas a single picture runs under its
// block's.
void AssistantService::generateMissingPictures(std::string sectionID)
{
    auto identifier = sectionID;
    runner_.start(std::move(identifier),
        [this, sectionID = std::move(sectionID)] { return pictures_.drawMissing(sectionID); });
}

// Owns the work it waits for and drops its outcome, which a section action has already booked as a
// receipt. An exception passes through to the runner.
Task<void> AssistantService::discardOutcome(Task<Outcome> work)
{
    co_await std::move(work);
}

void AssistantService::cancel(std::string_view identifier)
{
    runner_.cancel(identifier);
    // A batch is filed in runner_ under its section, so the call above does not reach a picture it
    // is drawing when given that picture's block. This one does.
    pictures_.stopBatchPicture(identifier);
}

} // namespace vellory
