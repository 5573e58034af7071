#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantBlockActions.h"
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantCatalogChoice.h"
#include "assistant/AssistantNotices.h"
#include "assistant/AssistantPictures.h"
#include "assistant/AssistantReceipts.h"
#include "assistant/AssistantSectionActions.h"
#include "assistant/AssistantSignIn.h"
#include "assistant/AssistantWorkRunner.h"
#include "assistant/AssistantWorkplace.h"
#include "assistant/BrowserSignIn.h"
#include "assistant/SecretStore.h"
#include "model/records/ArtDirection.h"
#include "model/records/Block.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "model/time/Instant.h"
#include "platform/http/URL.h"
#include "platform/tasks/TaskGroup.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class LibraryStore;
class UserDefaults;

// The application's one view of the hosted writing assistant, on the main thread: which service it
// talks to, whether the author is signed in, the catalog and the account (cached in the user
// defaults), the chosen model and the prices, browser sign-in and sign-out, and the paid work on the
// manuscript (block and section actions, pictures) with its receipts. The account key and a sign-in
// in progress live in the secret store, never in the user defaults.
//
// A front over parts of its own files: the catalog and the chosen model (AssistantCatalogChoice.h),
// the sign-in (AssistantSignIn.h), the receipts (AssistantReceipts.h), the runner of the work
// (AssistantWorkRunner.h), what the work shares (AssistantWorkplace.h), and the work itself: block
// actions (AssistantBlockActions.h), section actions (AssistantSectionActions.h) and pictures
// (AssistantPictures.h). What a request says of its text (AssistantContext.h, AssistantWords.h), the
// reference pictures (AssistantReferences.h) and the browser sign-in's pieces (BrowserSignIn.h) are
// helpers of their own.
//
// Its asynchronous work runs as tasks it owns: destroying the service destroys them where they
// stand, so nothing of them runs afterwards, and waits for pictures being read on other threads.
class AssistantService {
public:
    // The observed properties (AssistantNotices.h).
    using Property = AssistantProperty;
    using Receipt = AssistantReceipts::Receipt;
    using Outcome = AssistantReceipts::Outcome;

    using WallClock = std::function<Instant()>;

    static constexpr std::string_view accountKeyName = AssistantSignIn::accountKeyName;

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
    // localhost or ::1. An address given but not taken is told in `refused`, a sentence each.
    static std::optional<URL> serviceURL(const std::map<std::string, std::string>& environment,
        const UserDefaults* defaults, const std::string& buildAddress,
        std::vector<std::string>* refused = nullptr);

    [[nodiscard]] Subscription subscribe(std::function<void(Property)> observer)
    {
        return notices_.subscribe(std::move(observer));
    }
    // Told the message of background work that failed (set by the application).
    void setOnFailure(std::function<void(const std::string&)> onFailure)
    {
        runner_.setOnFailure(std::move(onFailure));
    }

    LibraryStore& store() const { return store_; }
    const AssistantCatalog& catalog() const { return catalogChoice_.catalog(); }
    const std::optional<AssistantAccount>& account() const { return signIn_.account(); }
    bool isSignedIn() const { return signIn_.isSignedIn(); }
    const std::map<std::string, std::string, std::less<>>& running() const { return runner_.running(); }
    const std::vector<Receipt>& receipts() const { return receipts_.receipts(); }
    bool isRefreshing() const { return isRefreshing_; }
    bool isAwaitingBrowser() const { return signIn_.isAwaitingBrowser(); }
    bool isFinishingSignIn() const { return signIn_.isFinishingSignIn(); }
    const std::optional<std::string>& signInProblem() const { return signIn_.signInProblem(); }
    const std::string& modelID() const { return catalogChoice_.modelID(); }
    // The author's choice of model; kept under "assistantModel".
    void setModelID(std::string modelID) { catalogChoice_.setModelID(std::move(modelID)); }
    const std::optional<BrowserSignIn::PendingSignIn>& pendingInMemory() const
    {
        return signIn_.pendingInMemory();
    }

    bool isConfigured() const { return api_.has_value(); }
    // Configured, signed in and the account loaded.
    bool isReady() const { return api_ && signIn_.isSignedIn() && signIn_.account(); }
    // The catalog's part (AssistantCatalogChoice.h) answers these.
    const AssistantCatalog::Model* currentModel() const { return catalogChoice_.currentModel(); }
    std::optional<std::int64_t> creditsLeft() const { return signIn_.creditsLeft(); }
    std::int64_t actionCost(const AssistantCatalog::Action& action) const
    {
        return catalogChoice_.actionCost(action);
    }
    std::int64_t sectionCost(const AssistantCatalog::SectionAction& action, const Section& section) const
    {
        return catalogChoice_.sectionCost(action, section);
    }
    std::optional<std::int64_t> pictureCost() const { return catalogChoice_.pictureCost(); }
    const std::vector<AssistantCatalog::Action>& actions(const Block& block) const
    {
        return catalogChoice_.actions(block);
    }
    bool isRunning(std::string_view identifier) const { return runner_.isRunning(identifier); }
    const AssistantCatalog::PictureStyle* pictureStyle(const ArtDirection& direction) const
    {
        return catalogChoice_.pictureStyle(direction);
    }

    // Reloads the catalog and the account; reports nothing. Does nothing while one runs.
    TaskHandle refresh();
    // The account page for the browser, told to `done`: a one-time link when signed in, else the
    // catalog's page; only links the browser may open.
    TaskHandle accountPageURL(std::function<void(std::optional<URL>)> done);

    // The sign-in's part (AssistantSignIn.h) answers these.
    std::string currentKey() { return signIn_.currentKey(); }
    void forgetKey() { signIn_.forgetKey(); }
    void storeCatalog(AssistantCatalog catalog) { catalogChoice_.storeCatalog(std::move(catalog)); }
    void storeAccount(AssistantAccount account) { signIn_.storeAccount(std::move(account)); }
    void updateCredits(std::int64_t balance, std::string_view key) { signIn_.updateCredits(balance, key); }
    Task<void> ensureCredits(std::int64_t needed, std::string key, AssistantAPI api)
    {
        return signIn_.ensureCredits(needed, std::move(key), std::move(api));
    }
    URL beginSignIn() { return signIn_.beginSignIn(); }
    std::optional<URL> signInLink() const { return signIn_.signInLink(); }
    void cancelSignIn() { signIn_.cancelSignIn(); }
    TaskHandle finishSignIn(std::string_view callback) { return signIn_.finishSignIn(callback); }
    // Stops all the work, signs out at once and tells the service in the background.
    void signOut();

    // ---- The work on the manuscript, each a part of its own ----

    // Block actions, section actions and pictures; the entry points below start their work.
    AssistantBlockActions& blockActions() { return blockActions_; }
    AssistantSectionActions& sectionActions() { return sectionActions_; }
    AssistantPictures& pictures() { return pictures_; }
    // What they share: where work may start, and how a failure is booked.
    const AssistantWorkplace& workplace() const { return workplace_; }

    // ---- Receipts (AssistantReceipts.h) ----

    // Newest first; at most 50 are kept.
    void addReceipt(Receipt receipt) { receipts_.add(std::move(receipt)); }

    // ---- Running the work ----
    // Each starts its work as a task under the block or section identifier, unless work runs there
    // already; a failure other than a cancellation reaches `onFailure` once.

    void runAction(std::string actionID, std::string blockID);
    void runSectionAction(std::string actionID, std::string sectionID);
    void generatePicture(std::string blockID, bool replacing);
    void generateMissingPictures(std::string sectionID);
    // Asks the work under the identifier to stop, and the picture a batch draws for it.
    void cancel(std::string_view identifier);
    // The work started and not yet ended, by identifier, also while it winds down after a cancel.
    const std::map<std::string, TaskHandle, std::less<>>& tasks() const { return runner_.tasks(); }

private:
    template<class Value> void assign(Value& field, Value value, Property property)
    {
        notices_.assign(field, std::move(value), property);
    }

    Task<void> refreshing();
    static Task<void> discardOutcome(Task<Outcome> work);

    // First, so that it outlives every part that tells through it.
    AssistantNotices notices_;
    LibraryStore& store_;
    std::optional<AssistantAPI> api_;
    WallClock clock_;

    AssistantCatalogChoice catalogChoice_;
    AssistantSignIn signIn_;
    AssistantReceipts receipts_;
    AssistantWorkRunner runner_;
    AssistantWorkplace workplace_;
    AssistantBlockActions blockActions_;
    AssistantSectionActions sectionActions_;
    // Joins its reading threads after the tasks below have gone, so no reading outlives the service.
    AssistantPictures pictures_;
    bool isRefreshing_ = false;

    // Last, so that it goes first: its tasks refer to everything above.
    TaskGroup group_;
};

} // namespace vellory
