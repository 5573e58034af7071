#include "assistant/AssistantService.h"

#include "model/file/JSONRecordError.h"
#include "platform/files/FileError.h"
#include "platform/http/OpenInBrowser.h"
#include "platform/text/Text.h"
#include "platform/UserDefaults.h"

#include <utility>

namespace vellory {

namespace {

constexpr const char* catalogCacheKey = "assistantCatalog";
constexpr const char* accountCacheKey = "assistantAccount";
constexpr const char* modelKey = "assistantModel";
constexpr const char* serviceURLKey = "assistantServiceURL";

// A cache holds the record's JSON object; anything else is no cache, and never reported.
template<class Record> std::optional<Record> cached(const UserDefaults* defaults, const char* key)
{
    if (!defaults)
        return std::nullopt;
    const auto value = defaults->value(key);
    if (!value || !value->objectValue())
        return std::nullopt;
    try {
        return Record::fromJSON(*value);
    } catch (const JSONRecordError&) {
        return std::nullopt;
    }
}

std::optional<URL> acceptedServiceAddress(const std::string& candidate)
{
    const auto trimmed = text::trimWhitespaceAndNewlines(candidate);
    if (trimmed.empty())
        return std::nullopt;
    auto url = URL::parse(trimmed);
    if (!url || !url->host())
        return std::nullopt;
    const auto scheme = url->scheme();
    if (scheme == "https" || (scheme == "http" && url->isLoopback()))
        return url;
    return std::nullopt;
}

} // namespace

AssistantService::AssistantService(MainQueue& queue, LibraryStore& store, std::optional<URL> baseURL,
    UserDefaults* defaults, std::shared_ptr<SecretStore> secrets, std::string clientVersion,
    std::vector<AssistantAPI::Duration> retryDelays, std::shared_ptr<HTTPTransport> transport,
    WallClock clock)
    : store_(store)
    , defaults_(defaults)
    , secrets_(std::move(secrets))
    , clock_(clock ? std::move(clock) : WallClock([] { return Instant(std::chrono::system_clock::now()); }))
    , group_(queue)
{
    if (baseURL)
        api_.emplace(
            std::move(*baseURL), std::move(clientVersion), std::move(retryDelays), std::move(transport));

    auto cachedCatalog = cached<AssistantCatalog>(defaults_, catalogCacheKey);
    catalog_
        = cachedCatalog && isUsable(*cachedCatalog) ? std::move(*cachedCatalog) : AssistantCatalog::builtIn();
    isSignedIn_ = secrets_->contains(accountKeyName);
    if (isSignedIn_)
        account_ = cached<AssistantAccount>(defaults_, accountCacheKey);
    if (auto stored = defaults_ ? defaults_->string(modelKey) : std::nullopt)
        modelID_ = std::move(*stored);
    else if (const auto* model = catalog_.defaultModel())
        modelID_ = model->id;
    if (!isSignedIn_)
        isAwaitingBrowser_ = pendingSignIn().has_value();
}

AssistantService::~AssistantService()
{
    tearingDown_ = true;
}

std::optional<URL> AssistantService::serviceURL(const std::map<std::string, std::string>& environment,
    const UserDefaults* defaults, const std::string& buildAddress)
{
    std::vector<std::string> candidates;
    if (auto found = environment.find("VELLORY_SERVICE_URL"); found != environment.end())
        candidates.push_back(found->second);
    if (defaults) {
        if (auto stored = defaults->string(serviceURLKey))
            candidates.push_back(*stored);
    }
    candidates.push_back(buildAddress);
    for (const auto& candidate : candidates) {
        if (auto url = acceptedServiceAddress(candidate))
            return url;
    }
    return std::nullopt;
}

Subscription AssistantService::subscribe(std::function<void(Property)> observer)
{
    return observers_.subscribe(std::move(observer));
}

void AssistantService::setModelID(std::string modelID)
{
    cache(modelKey, modelID);
    assign(modelID_, std::move(modelID), Property::modelID);
}

void AssistantService::cache(const char* key, JSONValue value) const
{
    if (!defaults_)
        return;
    try {
        defaults_->set(key, std::move(value));
    } catch (const FileError&) {
        // The defaults keep the value and write it with their next change.
    }
}

bool AssistantService::isUsable(const AssistantCatalog& catalog)
{
    return !catalog.actions.empty() || catalog.pictures.has_value();
}

const AssistantCatalog::Model* AssistantService::currentModel() const
{
    if (const auto* chosen = catalog_.model(modelID_))
        return chosen;
    return catalog_.defaultModel();
}

std::optional<std::int64_t> AssistantService::creditsLeft() const
{
    return account_ ? std::optional<std::int64_t>(account_->credits) : std::nullopt;
}

std::int64_t AssistantService::actionCost(const AssistantCatalog::Action& action) const
{
    return action.cost(currentModel());
}

std::int64_t AssistantService::sectionCost(
    const AssistantCatalog::SectionAction& action, const Section& section) const
{
    return action.cost(wordCount(section), currentModel());
}

std::optional<std::int64_t> AssistantService::pictureCost() const
{
    return catalog_.pictures ? std::optional<std::int64_t>(catalog_.pictures->credits) : std::nullopt;
}

const std::vector<AssistantCatalog::Action>& AssistantService::actions(const Block& block) const
{
    static const std::vector<AssistantCatalog::Action> none;
    if (block.kind == BlockKind::sceneBreak || block.kind == BlockKind::illustration)
        return none;
    return catalog_.actions;
}

const AssistantCatalog::PictureStyle* AssistantService::pictureStyle(const ArtDirection& direction) const
{
    if (!direction.style || !catalog_.pictures)
        return nullptr;
    for (const auto& style : catalog_.pictures->styles) {
        if (style.id == *direction.style)
            return &style;
    }
    return nullptr;
}

std::string AssistantService::currentKey()
{
    if (cachedKey_)
        return *cachedKey_;
    if (isSignedIn_) {
        auto stored = secrets_->read(accountKeyName);
        if (stored && !stored->empty()) {
            cachedKey_ = *stored;
            return *cachedKey_;
        }
    }
    throw AssistantError::signedOut();
}

void AssistantService::forgetKey()
{
    try {
        secrets_->remove(accountKeyName);
    } catch (const SecretStoreError&) {
        // Signed out all the same: the key is no longer used.
    }
    cachedKey_.reset();
    assign(isSignedIn_, false, Property::isSignedIn);
    assign(account_, std::optional<AssistantAccount>(), Property::account);
    if (defaults_) {
        try {
            defaults_->remove(accountCacheKey);
        } catch (const FileError&) {
        }
    }
}

void AssistantService::storeCatalog(AssistantCatalog catalog)
{
    cache(catalogCacheKey, catalog.toJSON());
    assign(catalog_, std::move(catalog), Property::catalog);
}

void AssistantService::storeAccount(AssistantAccount account)
{
    cache(accountCacheKey, account.toJSON());
    assign(account_, std::optional<AssistantAccount>(std::move(account)), Property::account);
}

void AssistantService::updateCredits(std::int64_t balance, std::string_view key)
{
    if (!isKeyCurrent(key))
        return;
    auto account = account_.value_or(AssistantAccount {});
    account.credits = balance;
    storeAccount(std::move(account));
}

TaskHandle AssistantService::refresh()
{
    if (!api_ || isRefreshing_)
        return {};
    assign(isRefreshing_, true, Property::isRefreshing);
    return group_.start(refreshing());
}

Task<void> AssistantService::refreshing()
{
    try {
        co_await fetchCatalog();
        if (isSignedIn_)
            co_await refreshAccount();
    } catch (...) {
        assign(isRefreshing_, false, Property::isRefreshing);
        throw;
    }
    assign(isRefreshing_, false, Property::isRefreshing);
}

Task<void> AssistantService::fetchCatalog()
{
    std::optional<AssistantCatalog> fetched;
    try {
        fetched = co_await api_->catalog();
    } catch (const AssistantError&) {
        co_return;
    }
    if (isUsable(*fetched))
        storeCatalog(std::move(*fetched));
}

Task<void> AssistantService::refreshAccount()
{
    std::string key;
    try {
        key = currentKey();
    } catch (const AssistantError&) {
        co_return;
    } catch (const SecretStoreError&) {
        co_return;
    }
    std::optional<AssistantAccount> fetched;
    bool refused = false;
    try {
        fetched = co_await api_->account(key);
    } catch (const AssistantError& error) {
        refused = error.kind() == AssistantError::Kind::unauthorized;
    }
    // An answer about a key the author has since left says nothing about the account now.
    if (!isKeyCurrent(key))
        co_return;
    if (fetched)
        storeAccount(std::move(*fetched));
    else if (refused)
        forgetKey();
}

TaskHandle AssistantService::accountPageURL(std::function<void(std::optional<URL>)> done)
{
    return group_.start(accountPage(),
        std::function<void(TaskResult<std::optional<URL>>)>(
            [done = std::move(done)](TaskResult<std::optional<URL>> result) {
                if (result.succeeded() && done)
                    done(std::move(result).get());
            }));
}

Task<std::optional<URL>> AssistantService::accountPage()
{
    std::optional<URL> fallback = catalog_.accountURL;
    if (fallback && !isBrowserLink(*fallback))
        fallback.reset();
    if (!api_ || !isSignedIn_)
        co_return fallback;
    std::string key;
    try {
        key = currentKey();
    } catch (const AssistantError&) {
        co_return fallback;
    } catch (const SecretStoreError&) {
        co_return fallback;
    }
    std::optional<URL> link;
    try {
        link = co_await api_->accountLink(key);
    } catch (const AssistantError& error) {
        if (error.kind() == AssistantError::Kind::unauthorized && isKeyCurrent(key))
            forgetKey();
    }
    if (link && isBrowserLink(*link))
        co_return link;
    co_return fallback;
}

Task<void> AssistantService::ensureCredits(std::int64_t needed, std::string key, AssistantAPI api)
{
    if (!account_ || account_->credits >= needed)
        co_return;
    // The author may have added credits since the account was last loaded.
    try {
        auto fetched = co_await api.account(key);
        if (isKeyCurrent(key))
            storeAccount(std::move(fetched));
    } catch (const AssistantError&) {
    }
    if (account_ && account_->credits < needed)
        throw AssistantError::insufficientCredits(needed, account_->credits);
}

} // namespace vellory
