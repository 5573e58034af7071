#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantService.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/text/Text.h"

#include <vector>

// Browser sign-in (a one-time proof key in the manner of RFC 7636, S256) and sign-out.
namespace vellory {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of the stored "started".
constexpr double referenceEpoch = 978'307'200;

std::string firstValue(const std::vector<std::pair<std::string, std::string>>& items, std::string_view name)
{
    for (const auto& [itemName, value] : items) {
        if (itemName == name)
            return value;
    }
    return {};
}

} // namespace

std::string AssistantService::PendingSignIn::jsonText() const
{
    const double seconds = started.time_since_epoch().count() - referenceEpoch;
    return JSONValue(JSONValue::Object {{"started", seconds}, {"state", state}, {"verifier", verifier}})
        .compactText();
}

std::optional<AssistantService::PendingSignIn> AssistantService::PendingSignIn::fromJSONText(
    std::string_view text)
{
    try {
        const auto value = JSONValue::parse(text);
        const RecordReader reader(value, KeyPath());
        return PendingSignIn {.state = reader.requiredString("state"),
            .verifier = reader.requiredString("verifier"),
            .started = instantFromSeconds(reader.requiredNumber("started") + referenceEpoch)};
    } catch (const JSONValue::ParseError&) {
        return std::nullopt;
    } catch (const JSONRecordError&) {
        return std::nullopt;
    }
}

std::string AssistantService::randomToken(std::size_t byteCount)
{
    std::vector<std::uint8_t> bytes(byteCount);
    secureRandomBytes(bytes);
    return base64URLEncoded(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string AssistantService::challenge(std::string_view verifier)
{
    const auto digest = sha256(verifier);
    return base64URLEncoded(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::optional<AssistantService::PendingSignIn> AssistantService::pendingSignIn() const
{
    std::optional<PendingSignIn> pending = pendingInMemory_;
    if (!pending) {
        try {
            if (auto stored = secrets_->read(pendingSignInKeyName))
                pending = PendingSignIn::fromJSONText(*stored);
        } catch (const SecretStoreError&) {
        }
    }
    // One dated in the future (a clock set back) is no more valid than one too old.
    if (pending) {
        const auto elapsed = clock_() - pending->started;
        if (elapsed < Instant::duration::zero() || elapsed >= pendingSignInLifetime)
            pending.reset();
    }
    return pending;
}

void AssistantService::removePendingSignIn()
{
    pendingInMemory_.reset();
    notify(Property::pendingInMemory);
    try {
        secrets_->remove(pendingSignInKeyName);
    } catch (const SecretStoreError&) {
    }
    assign(isAwaitingBrowser_, false, Property::isAwaitingBrowser);
}

URL AssistantService::beginSignIn()
{
    if (!api_)
        throw AssistantError::notConfigured();
    PendingSignIn pending {.state = randomToken(16), .verifier = randomToken(32), .started = clock_()};
    try {
        secrets_->write(pending.jsonText(), pendingSignInKeyName);
    } catch (const SecretStoreError&) {
        // The sign-in goes on; it just does not outlive this run.
    }
    auto link = api_->signInURL(pending.state, challenge(pending.verifier));
    pendingInMemory_ = std::move(pending);
    notify(Property::pendingInMemory);
    assign(isAwaitingBrowser_, true, Property::isAwaitingBrowser);
    assign(signInProblem_, std::optional<std::string>(), Property::signInProblem);
    return link;
}

std::optional<URL> AssistantService::signInLink() const
{
    if (!api_)
        return std::nullopt;
    const auto pending = pendingSignIn();
    if (!pending)
        return std::nullopt;
    return api_->signInURL(pending->state, challenge(pending->verifier));
}

void AssistantService::cancelSignIn()
{
    removePendingSignIn();
    assign(signInProblem_, std::optional<std::string>(), Property::signInProblem);
}

bool AssistantService::isSignInCallback(std::string_view url)
{
    const auto parsed = URL::parseAnyScheme(url);
    if (!parsed || parsed->scheme() != "vellory")
        return false;
    auto host = parsed->host().value_or(std::string());
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return host == "signin";
}

TaskHandle AssistantService::finishSignIn(std::string_view callback)
{
    if (!isSignInCallback(callback) || isFinishingSignIn_)
        return {};
    assign(isFinishingSignIn_, true, Property::isFinishingSignIn);
    return group_.start(finishing(*URL::parseAnyScheme(callback)));
}

Task<void> AssistantService::finishing(URL callback)
{
    std::optional<std::string> problem;
    try {
        co_await completeSignIn(std::move(callback));
    } catch (const AssistantError& error) {
        problem = error.message();
    } catch (const SecretStoreError& error) {
        problem = error.message();
    } catch (...) {
        assign(isFinishingSignIn_, false, Property::isFinishingSignIn);
        throw;
    }
    assign(signInProblem_, std::move(problem), Property::signInProblem);
    assign(isFinishingSignIn_, false, Property::isFinishingSignIn);
}

Task<void> AssistantService::completeSignIn(URL callback)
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

Task<void> AssistantService::adoptKey(std::string key)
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
    assign(isSignedIn_, true, Property::isSignedIn);
    removePendingSignIn();
    storeAccount(std::move(account));
    co_await fetchCatalog();
}

void AssistantService::signOut()
{
    // A copy: a cancellation may end a task, which leaves the map.
    const auto work = tasks_;
    for (const auto& [identifier, task] : work)
        task.cancel();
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

Task<void> AssistantService::signingOut(std::string key)
{
    try {
        co_await api_->signOut(std::move(key));
    } catch (const AssistantError&) {
        // Best effort: signed out here whether or not the service heard it.
    }
}

} // namespace vellory
