/*
 * Signs the author in through the browser, keeps the account key and the account, and signs out.
 * beginSignIn makes a random state and verifier and returns a link built from the state and a
 * challenge; finishSignIn then runs finishing, completeSignIn and adoptKey, which trade the
 * callback's code for a key and store it. The key, the signed-in flag and the pending sign-in are
 * held in memory beside the secret store, and must change with it. Later account requests keep a
 * copy of their key and test it with isKeyCurrent before they change anything, since the author
 * may have signed out meanwhile.
 */
#include "assistant/AssistantSignIn.h"

#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantCatalogChoice.h"
#include "assistant/AssistantError.h"
#include "assistant/internal/DefaultsCache.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "platform/http/OpenInBrowser.h"
#include "platform/text/Text.h"

#include <chrono>
#include <utility>
#include <vector>

// Browser sign-in (a one-time proof key in the manner of RFC 7636, S256) and sign-out.
namespace vellory {

namespace {

// The first match wins when a name is repeated. A missing name and a name with an empty value both
// give an empty string.
std::string firstValue(const std::vector<std::pair<std::string, std::string>>& items, std::string_view name)
{
    for (const auto& [itemName, value] : items) {
        if (itemName == name)
            return value;
    }
    return {};
}

} // namespace

std::optional<BrowserSignIn::PendingSignIn> AssistantSignIn::pendingSignIn() const
{
    // The copy in memory wins; the secret store is asked only when there is none, as after a
    // restart. A failed read counts as no pending sign-in.
    std::optional<BrowserSignIn::PendingSignIn> pending = pendingInMemory_;
    if (!pending) {
        try {
            if (auto stored = secrets_->read(BrowserSignIn::pendingSignInKeyName))
                pending = BrowserSignIn::PendingSignIn::fromJSONText(*stored);
        } catch (const SecretStoreError&) {
        }
    }
    // One dated in the future (a clock set back) is no more valid than one too old.
    if (pending) {
        // An elapsed time of zero is still valid, while one equal to the lifetime is already too
        // old.
        const auto elapsed = clock_() - pending->started;
        if (elapsed < Instant::duration::zero() || elapsed >= BrowserSignIn::pendingSignInLifetime)
            pending.reset();
    }
    return pending;
}

void AssistantSignIn::removePendingSignIn()
{
    // Memory is cleared first, and a store that fails to delete does not keep isAwaitingBrowser_
    // raised.
    pendingInMemory_.reset();
    notices_.notify(AssistantProperty::pendingInMemory);
    try {
        secrets_->remove(BrowserSignIn::pendingSignInKeyName);
    } catch (const SecretStoreError&) {
    }
    notices_.assign(isAwaitingBrowser_, false, AssistantProperty::isAwaitingBrowser);
}

URL AssistantSignIn::beginSignIn()
{
    if (!api_)
        throw AssistantError::notConfigured();
    BrowserSignIn::PendingSignIn pending {.state = BrowserSignIn::randomToken(16),
        .verifier = BrowserSignIn::randomToken(32),
        .started = clock_()};
    // Stored before the link is handed out, so that a callback arriving after a restart can still
    // find its verifier.
    try {
        secrets_->write(pending.jsonText(), BrowserSignIn::pendingSignInKeyName);
    } catch (const SecretStoreError&) {
        // The sign-in goes on; it just does not outlive this run.
    }
    // Made before `pending` is moved away, as it needs the state and verifier. If this throws, the
    // fields in memory keep their earlier values.
    auto link = api_->signInURL(pending.state, BrowserSignIn::challenge(pending.verifier));
    pendingInMemory_ = std::move(pending);
    notices_.notify(AssistantProperty::pendingInMemory);
    notices_.assign(isAwaitingBrowser_, true, AssistantProperty::isAwaitingBrowser);
    notices_.assign(signInProblem_, std::optional<std::string>(), AssistantProperty::signInProblem);
    return link;
}

std::optional<URL> AssistantSignIn::signInLink() const
{
    if (!api_)
        return std::nullopt;
    const auto pending = pendingSignIn();
    if (!pending)
        return std::nullopt;
    // Built from the same state and verifier as the first link, so a callback from either one
    // matches the same pending sign-in.
    return api_->signInURL(pending->state, BrowserSignIn::challenge(pending->verifier));
}

void AssistantSignIn::cancelSignIn()
{
    removePendingSignIn();
    notices_.assign(signInProblem_, std::optional<std::string>(), AssistantProperty::signInProblem);
}

TaskHandle AssistantSignIn::finishSignIn(std::string_view callback)
{
    if (!BrowserSignIn::isSignInCallback(callback) || isFinishingSignIn_)
        return {};
    // Raised before the task starts, so a second callback is dropped whenever the task first runs.
    // finishing lowers it again.
    notices_.assign(isFinishingSignIn_, true, AssistantProperty::isFinishingSignIn);
    return group_.start(finishing(*URL::parseAnyScheme(callback)));
}

// Turns the two expected kinds of error into a message. Others are passed on, but only after the
// flag is lowered, because finishSignIn ignores callbacks while it is up.
Task<void> AssistantSignIn::finishing(URL callback)
{
    std::optional<std::string> problem;
    try {
        co_await completeSignIn(std::move(callback));
    } catch (const AssistantError& error) {
        problem = error.message();
    } catch (const SecretStoreError& error) {
        problem = error.message();
    } catch (...) {
        notices_.assign(isFinishingSignIn_, false, AssistantProperty::isFinishingSignIn);
        throw;
    }
    // Set before the flag drops, so whoever hears that the work has ended already finds its
    // result. After a success it is empty and clears an earlier message.
    notices_.assign(signInProblem_, std::move(problem), AssistantProperty::signInProblem);
    notices_.assign(isFinishingSignIn_, false, AssistantProperty::isFinishingSignIn);
}

Task<void> AssistantSignIn::completeSignIn(URL callback)
{
    if (!api_)
        throw AssistantError::notConfigured();
    const auto items = callback.queryItems();
    const auto code = firstValue(items, "code");
    const auto state = firstValue(items, "state");
    const auto pending = pendingSignIn();
    // The state ties the callback to the sign-in begun here. A mismatch throws before anything is
    // removed, so a stray link does not end the pending sign-in.
    if (!pending || code.empty() || !constantTimeEqual(state, pending->state))
        throw AssistantError::signInNotStarted();
    // Removed before the exchange, so the verifier serves one attempt: if the exchange fails, the
    // author has to begin again. The local `pending` is a copy and still holds the verifier.
    removePendingSignIn();
    const auto result = co_await api_->exchange(code, pending->verifier);
    co_await adoptKey(result.key);
}

Task<void> AssistantSignIn::adoptKey(std::string key)
{
    if (!api_)
        throw AssistantError::notConfigured();
    const std::string trimmed(text::trimWhitespaceAndNewlines(key));
    if (trimmed.empty())
        throw AssistantError::signedOut();
    // Fetching the account first proves that the service takes the key.
    auto account = co_await api_->account(trimmed);
    // Nothing in memory has changed yet, so a failed write leaves the author signed in or out as
    // before. The cached key and the flag follow together, as isKeyCurrent needs both.
    secrets_->write(trimmed, accountKeyName);
    cachedKey_ = trimmed;
    notices_.assign(isSignedIn_, true, AssistantProperty::isSignedIn);
    // completeSignIn has already removed its own pending sign-in; this drops one begun while the
    // service was being asked.
    removePendingSignIn();
    storeAccount(std::move(account));
    // Last, because the sign-in is already complete: an AssistantError from here would be shown as
    // a problem, but the key and account stay.
    co_await catalog_.fetchCatalog(*api_);
}

void AssistantSignIn::signOut()
{
    std::optional<std::string> key;
    // The key must be read before forgetKey erases it, as the service is told with it. If it can't
    // be read, only the local sign-out happens.
    try {
        key = currentKey();
    } catch (const AssistantError&) {
    } catch (const SecretStoreError&) {
    }
    forgetKey();
    if (api_ && key)
        group_.start(signingOut(std::move(*key)));
}

Task<void> AssistantSignIn::signingOut(std::string key)
{
    try {
        co_await api_->signOut(std::move(key));
    } catch (const AssistantError&) {
        // Best effort: signed out here whether or not the service heard it.
    }
}

// The account key and the account: read, kept, refreshed and forgotten.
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
    // Asks only whether a key exists; currentKey reads it when first needed. The cached account is
    // loaded only beside a key.
    isSignedIn_ = secrets_->contains(accountKeyName);
    if (isSignedIn_)
        account_ = cachedRecord<AssistantAccount>(defaults_, accountCacheKey);
    else
        isAwaitingBrowser_ = pendingSignIn().has_value();
}

// Empty means that the balance is unknown, which is not the same as zero.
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
    // The cache comes first because the next statement moves the account away.
    cacheValue(defaults_, accountCacheKey, account.toJSON());
    notices_.assign(
        account_, std::optional<AssistantAccount>(std::move(account)), AssistantProperty::account);
}

void AssistantSignIn::updateCredits(std::int64_t balance, std::string_view key)
{
    if (!isKeyCurrent(key))
        return;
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
    // Noted here and acted on after the key check, so that a refusal of an old key can't sign out
    // a newer one.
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

Task<std::optional<URL>> AssistantSignIn::accountPage()
{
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
        if (error.kind() == AssistantError::Kind::unauthorized && isKeyCurrent(key))
            forgetKey();
    }
    if (link && isBrowserLink(*link))
        co_return link;
    co_return fallback;
}

// Say 50 credits are needed and 30 are known: the account is fetched again, and 80 lets the work
// go on while 30 throws with 50 and 30. A known balance of exactly 50 passes without a request,
// and an unknown one does not hold up the work.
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
    if (account_ && account_->credits < needed)
        throw AssistantError::insufficientCredits(needed, account_->credits);
}

} // namespace vellory
