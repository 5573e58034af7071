#include "assistant/AssistantSignIn.h"

#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantCatalogChoice.h"
#include "assistant/AssistantError.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/text/Text.h"

#include <vector>

// Browser sign-in (a one-time proof key in the manner of RFC 7636, S256) and sign-out.
namespace vellory {

namespace {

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
        const auto elapsed = clock_() - pending->started;
        if (elapsed < Instant::duration::zero() || elapsed >= BrowserSignIn::pendingSignInLifetime)
            pending.reset();
    }
    return pending;
}

void AssistantSignIn::removePendingSignIn()
{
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
    try {
        secrets_->write(pending.jsonText(), BrowserSignIn::pendingSignInKeyName);
    } catch (const SecretStoreError&) {
        // The sign-in goes on; it just does not outlive this run.
    }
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
    notices_.assign(isFinishingSignIn_, true, AssistantProperty::isFinishingSignIn);
    return group_.start(finishing(*URL::parseAnyScheme(callback)));
}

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
    if (!pending || code.empty() || !constantTimeEqual(state, pending->state))
        throw AssistantError::signInNotStarted();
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
    secrets_->write(trimmed, accountKeyName);
    cachedKey_ = trimmed;
    notices_.assign(isSignedIn_, true, AssistantProperty::isSignedIn);
    removePendingSignIn();
    storeAccount(std::move(account));
    co_await catalog_.fetchCatalog(*api_);
}

void AssistantSignIn::signOut()
{
    std::optional<std::string> key;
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

} // namespace vellory
