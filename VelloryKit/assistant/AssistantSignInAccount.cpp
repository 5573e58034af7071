/*
 * Keeps the signed-in state across runs and in step with the service. The key is read from the
 * secret store on first use and then held in memory, while the account is shown from its cache
 * until a request brings a newer one. Each request runs with a local copy of the key, and its
 * answer is applied only if isKeyCurrent still accepts that copy. storeAccount and forgetKey are
 * where the account changes after construction, so memory, cache and notices move together.
 */
#include "assistant/AssistantCatalogChoice.h"
#include "assistant/AssistantError.h"
#include "assistant/AssistantSignIn.h"
#include "assistant/internal/DefaultsCache.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "platform/http/OpenInBrowser.h"

#include <chrono>
#include <utility>

// The account key and the account: read, kept, refreshed and forgotten.
namespace vellory {

namespace {

constexpr const char* accountCacheKey = "assistantAccount";

} // namespace

AssistantSignIn::AssistantSignIn(const AssistantNotices& notices, AssistantCatalogChoice& catalog,
    const std::optional<AssistantAPI>& api, UserDefaults* defaults, std::shared_ptr<SecretStore> secrets,
    const WallClock& clock, TaskGroup& group)
    : notices_(notices)
    , catalog_(catalog)
    , api_(api)
    , defaults_(defaults)
    , secrets_(std::move(secrets))
    , clock_(clock)
    , group_(group)
{
    isSignedIn_ = secrets_->contains(accountKeyName);
    if (isSignedIn_)
        account_ = cachedRecord<AssistantAccount>(defaults_, accountCacheKey);
    else
        isAwaitingBrowser_ = pendingSignIn().has_value();
}

std::optional<std::int64_t> AssistantSignIn::creditsLeft() const
{
    return account_ ? std::optional<std::int64_t>(account_->credits) : std::nullopt;
}

std::string AssistantSignIn::currentKey()
{
    if (cachedKey_)
        return *cachedKey_;
    if (isSignedIn_) {
        auto stored = secrets_->read(accountKeyName);
        // An empty stored key counts as none. A good one is cached, which isKeyCurrent also
        // depends on: until then it accepts no key.
        if (stored && !stored->empty()) {
            cachedKey_ = *stored;
            return *cachedKey_;
        }
    }
    throw AssistantError::signedOut();
}

void AssistantSignIn::forgetKey()
{
    try {
        secrets_->remove(accountKeyName);
    } catch (const SecretStoreError&) {
        // Signed out all the same: the key is no longer used.
    }
    // With the cached key gone, isKeyCurrent turns down answers still on their way, so they can't
    // bring the account back.
    cachedKey_.reset();
    notices_.assign(isSignedIn_, false, AssistantProperty::isSignedIn);
    notices_.assign(account_, std::optional<AssistantAccount>(), AssistantProperty::account);
    if (defaults_) {
        try {
            defaults_->remove(accountCacheKey);
        } catch (const FileError&) {
        }
    }
}

void AssistantSignIn::storeAccount(AssistantAccount account)
{
    cacheValue(defaults_, accountCacheKey, account.toJSON());
    notices_.assign(
        account_, std::optional<AssistantAccount>(std::move(account)), AssistantProperty::account);
}

void AssistantSignIn::updateCredits(std::int64_t balance, std::string_view key)
{
    if (!isKeyCurrent(key))
        return;
    // With no account loaded, a balance of 40 makes a default account whose credits are 40;
    // otherwise the other fields are kept.
    auto account = account_.value_or(AssistantAccount {});
    account.credits = balance;
    storeAccount(std::move(account));
}

Task<void> AssistantSignIn::refreshAccount()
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
        // Only an unauthorized answer counts as a refusal. After another AssistantError the key
        // and the account stay as they were.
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

Task<std::optional<URL>> AssistantSignIn::accountPage()
{
    // Taken before any request, so each early exit and failed request below has the same page to
    // return, or none if the browser may not open it.
    std::optional<URL> fallback = catalog_.catalog().accountURL;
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
        // The key is checked again because the author may have changed accounts during the
        // request.
        if (error.kind() == AssistantError::Kind::unauthorized && isKeyCurrent(key))
            forgetKey();
    }
    if (link && isBrowserLink(*link))
        co_return link;
    co_return fallback;
}

Task<void> AssistantSignIn::ensureCredits(std::int64_t needed, std::string key, AssistantAPI api)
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
    // Tested again because the wait may have changed the account. If the request failed, the
    // earlier balance decides; if the author signed out, there is no balance left to test.
    if (account_ && account_->credits < needed)
        throw AssistantError::insufficientCredits(needed, account_->credits);
}

} // namespace vellory
