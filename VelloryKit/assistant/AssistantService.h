#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantCatalog.h"
#include "assistant/SecretStore.h"
#include "model/ArtDirection.h"
#include "model/Block.h"
#include "model/Instant.h"
#include "model/Section.h"
#include "platform/Observers.h"
#include "platform/TaskGroup.h"
#include "platform/URL.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class LibraryStore;
class UserDefaults;

// The application's one view of the hosted writing assistant, on the main thread: which service it
// talks to, whether the author is signed in, the catalog and the account (cached in the user
// defaults), the chosen model and the prices, and browser sign-in and sign-out. The account key and
// a sign-in in progress live in the secret store, never in the user defaults.
//
// Its asynchronous work runs as tasks it owns: destroying the service destroys them where they
// stand, so nothing of them runs afterwards.
class AssistantService {
public:
    // The observed properties; subscribers are told which one changed, and only when its value did
    // (pendingInMemory tells every assignment).
    enum class Property {
        catalog,
        account,
        isSignedIn,
        running,
        pictureBatches,
        receipts,
        isRefreshing,
        isAwaitingBrowser,
        isFinishingSignIn,
        signInProblem,
        modelID,
        pendingInMemory,
    };

    // A record of assistant work since the application started.
    struct Receipt {
        std::string id {};
        Instant date {};
        std::string title {};
        // The block or section the work was on.
        std::optional<std::string> blockID {};
        std::int64_t charged = 0;
        std::string note {};
        bool failed = false;

        bool operator==(const Receipt&) const = default;
    };

    struct BatchProgress {
        std::int64_t done = 0;
        std::int64_t total = 0;

        bool operator==(const BatchProgress&) const = default;
    };

    // A browser sign-in started and not yet finished.
    struct PendingSignIn {
        std::string state {};
        std::string verifier {};
        Instant started {};

        // {"state", "verifier", "started"}, started in seconds since 2001-01-01T00:00:00Z.
        std::string jsonText() const;
        static std::optional<PendingSignIn> fromJSONText(std::string_view text);

        bool operator==(const PendingSignIn&) const = default;
    };

    using WallClock = std::function<Instant()>;

    static constexpr std::string_view authorName = "Vellory Assistant";
    static constexpr std::string_view accountKeyName = "vellory-account-key";
    static constexpr std::string_view pendingSignInKeyName = "assistantPendingSignIn";
    static constexpr std::chrono::seconds pendingSignInLifetime {1800};

    // Without a base address the service keeps no client and is not configured. Makes no request.
    AssistantService(MainQueue& queue, LibraryStore& store, std::optional<URL> baseURL,
        UserDefaults* defaults, std::shared_ptr<SecretStore> secrets, std::string clientVersion,
        std::vector<AssistantAPI::Duration> retryDelays, std::shared_ptr<HTTPTransport> transport = nullptr,
        WallClock clock = nullptr);
    ~AssistantService();
    AssistantService(const AssistantService&) = delete;
    AssistantService& operator=(const AssistantService&) = delete;

    // The configured address: $VELLORY_SERVICE_URL, else the user default "assistantServiceURL", else
    // the build's address; each trimmed, and taken only when it is https, or http to 127.0.0.1,
    // localhost or ::1.
    static std::optional<URL> serviceURL(const std::map<std::string, std::string>& environment,
        const UserDefaults* defaults, const std::string& buildAddress);

    [[nodiscard]] Subscription subscribe(std::function<void(Property)> observer);
    // Told the message of background work that failed (set by the application).
    void setOnFailure(std::function<void(const std::string&)> onFailure)
    {
        onFailure_ = std::move(onFailure);
    }

    LibraryStore& store() const { return store_; }
    const AssistantCatalog& catalog() const { return catalog_; }
    const std::optional<AssistantAccount>& account() const { return account_; }
    bool isSignedIn() const { return isSignedIn_; }
    const std::map<std::string, std::string>& running() const { return running_; }
    const std::map<std::string, BatchProgress>& pictureBatches() const { return pictureBatches_; }
    const std::vector<Receipt>& receipts() const { return receipts_; }
    bool isRefreshing() const { return isRefreshing_; }
    bool isAwaitingBrowser() const { return isAwaitingBrowser_; }
    bool isFinishingSignIn() const { return isFinishingSignIn_; }
    const std::optional<std::string>& signInProblem() const { return signInProblem_; }
    const std::string& modelID() const { return modelID_; }
    // The author's choice of model; kept under "assistantModel".
    void setModelID(std::string modelID);
    const std::optional<PendingSignIn>& pendingInMemory() const { return pendingInMemory_; }

    bool isConfigured() const { return api_.has_value(); }
    // Configured, signed in and the account loaded.
    bool isReady() const { return api_ && isSignedIn_ && account_; }
    // The catalog's model chosen by `modelID`, else its default model.
    const AssistantCatalog::Model* currentModel() const;
    std::optional<std::int64_t> creditsLeft() const;
    std::int64_t actionCost(const AssistantCatalog::Action& action) const;
    std::int64_t sectionCost(const AssistantCatalog::SectionAction& action, const Section& section) const;
    std::optional<std::int64_t> pictureCost() const;
    // None for a scene break or an illustration; the whole catalog list for any other block.
    const std::vector<AssistantCatalog::Action>& actions(const Block& block) const;
    bool isRunning(std::string_view identifier) const { return running_.contains(std::string(identifier)); }
    const AssistantCatalog::PictureStyle* pictureStyle(const ArtDirection& direction) const;

    // The section's own paragraphs, headings, standfirsts, quotes and pull quotes with text beyond
    // white space, in order.
    static std::vector<Block> readableBlocks(const Section& section);
    // The words of the readable blocks: maximal runs of characters that are not White_Space.
    static std::int64_t wordCount(const Section& section);
    static std::int64_t countWords(std::span<const std::string> texts);

    // Reloads the catalog and the account; reports nothing. Does nothing while one runs.
    TaskHandle refresh();
    // The account page for the browser, told to `done`: a one-time link when signed in, else the
    // catalog's page; only links the browser may open.
    TaskHandle accountPageURL(std::function<void(std::optional<URL>)> done);

    // The account key; throws AssistantError::signedOut, or the secret store's read failure.
    std::string currentKey();
    // Signs out here: the key, the account and its cache go; the catalog, the model and any pending
    // sign-in stay.
    void forgetKey();
    void storeCatalog(AssistantCatalog catalog);
    void storeAccount(AssistantAccount account);
    // The balance an answer reported, applied only while still signed in with the key it was made with.
    void updateCredits(std::int64_t balance, std::string_view key);
    // Before paid work: fails with insufficientCredits when the balance is known to be short, after
    // one more look at the account.
    Task<void> ensureCredits(std::int64_t needed, std::string key, AssistantAPI api);

    // Browser sign-in: the link to open; throws AssistantError::notConfigured.
    URL beginSignIn();
    // The link of the valid pending sign-in again ("Open Again").
    std::optional<URL> signInLink() const;
    void cancelSignIn();
    // vellory://signin, in any letter case.
    static bool isSignInCallback(std::string_view url);
    // Completes the sign-in the callback answers; never fails, a problem goes to `signInProblem`.
    TaskHandle finishSignIn(std::string_view callback);
    // Signs out at once and tells the service in the background.
    void signOut();

    // n random bytes as base64url without padding.
    static std::string randomToken(std::size_t byteCount);
    // base64url of the SHA-256 of the verifier (RFC 7636, S256).
    static std::string challenge(std::string_view verifier);

private:
    // Sets an observed property, telling observers only when its value changes.
    template<class Value> void assign(Value& field, Value value, Property property)
    {
        if (field == value)
            return;
        field = std::move(value);
        notify(property);
    }
    void notify(Property property) const { observers_.notify(property); }
    void cache(const char* key, JSONValue value) const;
    bool isKeyCurrent(std::string_view key) const { return isSignedIn_ && cachedKey_ == key; }
    static bool isUsable(const AssistantCatalog& catalog);

    std::optional<PendingSignIn> pendingSignIn() const;
    void removePendingSignIn();

    Task<void> refreshing();
    Task<void> fetchCatalog();
    Task<void> refreshAccount();
    Task<std::optional<URL>> accountPage();
    Task<void> finishing(URL callback);
    Task<void> completeSignIn(URL callback);
    Task<void> adoptKey(std::string key);
    Task<void> signingOut(std::string key);

    LibraryStore& store_;
    UserDefaults* defaults_;
    std::shared_ptr<SecretStore> secrets_;
    std::optional<AssistantAPI> api_;
    WallClock clock_;
    std::function<void(const std::string&)> onFailure_;
    std::optional<std::string> cachedKey_;

    AssistantCatalog catalog_;
    std::optional<AssistantAccount> account_;
    bool isSignedIn_ = false;
    std::map<std::string, std::string> running_;
    std::map<std::string, BatchProgress> pictureBatches_;
    std::vector<Receipt> receipts_;
    bool isRefreshing_ = false;
    bool isAwaitingBrowser_ = false;
    bool isFinishingSignIn_ = false;
    std::optional<std::string> signInProblem_;
    std::string modelID_;
    std::optional<PendingSignIn> pendingInMemory_;

    Observers<Property> observers_;
    // Last, so that it goes first: its tasks refer to everything above.
    TaskGroup tasks_;
};

} // namespace vellory
