#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantNotices.h"
#include "assistant/BrowserSignIn.h"
#include "assistant/SecretStore.h"
#include "model/time/Instant.h"
#include "platform/http/URL.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskGroup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class AssistantCatalogChoice;
class UserDefaults;

// Whether and as whom the author is signed in: the account key (in the secret store), the account
// (cached in the user defaults), and the browser sign-in with its pending state, its problem and
// sign-out.
class AssistantSignIn {
public:
    static constexpr std::string_view accountKeyName = "vellory-account-key";
    using WallClock = std::function<Instant()>;

    // The client may be none (not configured); it, the catalog, the clock and the group belong to
    // the service, which outlives this part.
    AssistantSignIn(const AssistantNotices& notices, AssistantCatalogChoice& catalog,
        const std::optional<AssistantAPI>& api, UserDefaults* defaults, std::shared_ptr<SecretStore> secrets,
        const WallClock& clock, TaskGroup& group);

    const std::optional<AssistantAccount>& account() const { return account_; }
    bool isSignedIn() const { return isSignedIn_; }
    bool isAwaitingBrowser() const { return isAwaitingBrowser_; }
    bool isFinishingSignIn() const { return isFinishingSignIn_; }
    const std::optional<std::string>& signInProblem() const { return signInProblem_; }
    const std::optional<BrowserSignIn::PendingSignIn>& pendingInMemory() const { return pendingInMemory_; }
    std::optional<std::int64_t> creditsLeft() const;
    // Signed in with this key still.
    bool isKeyCurrent(std::string_view key) const { return isSignedIn_ && cachedKey_ == key; }

    // The account key; throws AssistantError::signedOut, or the secret store's read failure.
    std::string currentKey();
    // Signs out here: the key, the account and its cache go; the catalog, the model and any pending
    // sign-in stay.
    void forgetKey();
    void storeAccount(AssistantAccount account);
    // The balance an answer reported, applied only while still signed in with the key it was made with.
    void updateCredits(std::int64_t balance, std::string_view key);
    // Before paid work: fails with insufficientCredits when the balance is known to be short, after
    // one more look at the account.
    Task<void> ensureCredits(std::int64_t needed, std::string key, AssistantAPI api);
    // Reloads the account; a refused key signs out.
    Task<void> refreshAccount();
    // A one-time link to the account page when signed in, else the catalog's page; only links the
    // browser may open.
    Task<std::optional<URL>> accountPage();

    // Browser sign-in: the link to open; throws AssistantError::notConfigured.
    URL beginSignIn();
    // The link of the valid pending sign-in again ("Open Again").
    std::optional<URL> signInLink() const;
    void cancelSignIn();
    // Completes the sign-in the callback answers; never fails, a problem goes to `signInProblem`.
    TaskHandle finishSignIn(std::string_view callback);
    // Forgets the key at once and tells the service in the background.
    void signOut();

private:
    std::optional<BrowserSignIn::PendingSignIn> pendingSignIn() const;
    void removePendingSignIn();
    Task<void> finishing(URL callback);
    Task<void> completeSignIn(URL callback);
    Task<void> adoptKey(std::string key);
    Task<void> signingOut(std::string key);

    const AssistantNotices& notices_;
    AssistantCatalogChoice& catalog_;
    const std::optional<AssistantAPI>& api_;
    UserDefaults* defaults_;
    std::shared_ptr<SecretStore> secrets_;
    const WallClock& clock_;
    TaskGroup& group_;

    std::optional<std::string> cachedKey_;
    std::optional<AssistantAccount> account_;
    bool isSignedIn_ = false;
    bool isAwaitingBrowser_ = false;
    bool isFinishingSignIn_ = false;
    std::optional<std::string> signInProblem_;
    std::optional<BrowserSignIn::PendingSignIn> pendingInMemory_;
};

} // namespace vellory
