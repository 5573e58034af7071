#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantRequests.h"
#include "assistant/SecretStore.h"
#include "model/records/ArtDirection.h"
#include "model/records/Block.h"
#include "model/time/Instant.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "platform/Observers.h"
#include "platform/tasks/TaskGroup.h"
#include "platform/http/URL.h"
#include "platform/tasks/WorkerThreads.h"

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
// Its asynchronous work runs as tasks it owns: destroying the service destroys them where they
// stand, so nothing of them runs afterwards, and waits for pictures being read on other threads.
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

    // What a block or section action added.
    struct Outcome {
        enum class Kind { suggestion, comments, nothing };

        Kind kind = Kind::nothing;
        // The suggestion's identifier, or the comments' identifiers in the order they were added.
        std::vector<std::string> ids {};
        // Of nothing: the service's message, or why there was nothing to add.
        std::string text {};

        static Outcome suggestion(std::string id) { return {Kind::suggestion, {std::move(id)}, {}}; }
        static Outcome comments(std::vector<std::string> ids) { return {Kind::comments, std::move(ids), {}}; }
        static Outcome nothing(std::string text) { return {Kind::nothing, {}, std::move(text)}; }

        // What its receipt says: "Suggestion added", "1 comment added", "<n> comments added" or the text.
        std::string note() const;

        bool operator==(const Outcome&) const = default;
    };

    // A picture batch's progress: the missing pictures dealt with (drawn or skipped) of those it began with.
    struct BatchProgress {
        std::int64_t done = 0;
        std::int64_t total = 0;

        bool operator==(const BatchProgress&) const = default;
    };

    // A story-bible picture chosen to go with a picture request, before it is read.
    struct ReferenceFile {
        // The entry's display name.
        std::string entry {};
        // Of the entry's first image.
        std::string caption {};
        std::filesystem::path url {};

        bool operator==(const ReferenceFile&) const = default;
    };
    using ReferenceLoader = std::function<std::vector<AssistantAPI::PictureRequest::Reference>(
        const std::vector<ReferenceFile>&)>;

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
    // Leads the comment of a section review's remark on the whole section.
    static constexpr std::string_view overallPrefix = "On the whole section: ";
    // The title of every picture's receipt.
    static constexpr std::string_view pictureTitle = "Picture";
    // What goes around the block of interest, in characters (grapheme clusters).
    static constexpr std::int64_t contextBeforeLength = 2400;
    static constexpr std::int64_t contextAfterLength = 800;
    static constexpr std::size_t contextEntryLimit = 12;
    // Reference pictures: entries looked at, pictures sent, their larger side (first try, then
    // second) and their largest encoded size.
    static constexpr std::size_t referenceEntryLimit = 12;
    static constexpr std::size_t referenceLimit = 4;
    static constexpr std::int64_t referenceSizes[] = {1024, 640};
    static constexpr std::size_t referenceByteLimit = 1'400'000;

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
    const std::map<std::string, std::string, std::less<>>& running() const { return running_; }
    const std::map<std::string, BatchProgress, std::less<>>& pictureBatches() const
    {
        return pictureBatches_;
    }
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
    bool isRunning(std::string_view identifier) const { return running_.contains(identifier); }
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

    // ---- What a request says of where its text stands (AssistantContext.cpp) ----

    // The book, the block's section, the readable text around the block at the index (which must be
    // inside the section's blocks), and the story-bible entries the mention text names followed by
    // those the section links, at most 12.
    static AssistantAPI::Context makeContext(const Project& project, const Section& section,
        std::size_t blockIndex, std::optional<std::string_view> mentionText);
    // The entries, in their order, that the mention finder reports in the text or whose full name
    // (one with a space) the text holds, case and diacritics aside, with no letter on either side.
    static std::vector<CodexEntry> mentionedEntries(
        std::string_view text, const CowList<CodexEntry>& entries);
    // The trimmed texts of the readable blocks, joined by blank lines.
    static std::string contextText(std::span<const Block> blocks);

    // ---- The work on the manuscript, started by the entry points below ----

    // A block action: a suggestion or comments on the block, or nothing. Throws AssistantError
    // (notApplicable for a failed check, which leaves no receipt), the store's and the secret
    // store's errors, or TaskCancelled.
    Task<Outcome> performAction(std::string actionID, std::string blockID);
    // The answer turned into store changes on the block, each its own undo step; the sent text is the
    // suggestion's original.
    Task<Outcome> applyActionResult(
        AssistantAPI::ActionResponse::Result result, std::string blockID, std::string sentText);
    // A section action: comments on the blocks it sent, or nothing.
    Task<Outcome> performSectionAction(std::string actionID, std::string sectionID);
    // The remarks on blocks that were sent and are still there, each comment its own undo step.
    Task<Outcome> applySectionResult(
        AssistantAPI::SectionResponse::Result result, std::vector<std::string> sentBlockIDs);
    // One picture for an illustration; replacing allows one that already has a picture.
    Task<void> drawPicture(std::string blockID, bool replacing);
    // Every picture the section is missing, one after another.
    Task<void> drawMissingPictures(std::string sectionID);

    // The section's own illustrations with a brief and no picture, in order.
    static std::vector<Block> missingPictures(const Section& section);
    // The pictures of the first four entries (of the first 12 named in the brief) that have one.
    std::vector<ReferenceFile> referenceFiles(std::string_view brief, const Project& project) const;
    // The entry's first image, when the entry has a name and the image's file is one of the library's.
    std::optional<ReferenceFile> referenceFile(const CodexEntry& entry, std::string_view projectID) const;
    // Read and scaled down to 1024 pixels, else 640, when that keeps them within 1,400,000 bytes;
    // files that cannot be read or made small enough are left out. Runs off the main thread.
    static std::vector<AssistantAPI::PictureRequest::Reference> loadReferences(
        const std::vector<ReferenceFile>& files);
    // "1 reference", "<n> references"; none for 0.
    static std::optional<std::string> referencesLabel(std::int64_t count);
    // Removes a batch's label and progress.
    void finishBatch(std::string_view sectionID);
    // What reads the reference pictures (loadReferences); tests watch where it runs.
    void setReferenceLoader(ReferenceLoader loader) { referenceLoader_ = std::move(loader); }

    // ---- Receipts (AssistantReceipts.cpp) ----

    // Newest first; at most 50 are kept.
    void addReceipt(Receipt receipt);
    // A failure after the checks: a failed receipt of 0 credits, nothing for a cancellation; a refused
    // key signs out while it is still the key in use; a shortfall's balance is taken when it carries one.
    void recordFailure(
        std::exception_ptr failure, std::string title, std::string identifier, std::string_view key);
    // Once an answer has come: when the work was cancelled meanwhile, books what it cost and ends it
    // as cancelled.
    Task<void> stopIfCancelled(std::string title, std::string identifier, std::int64_t charged);

    // ---- Running the work (AssistantWork.cpp) ----
    // Each starts its work as a task under the block or section identifier, unless work runs there
    // already; a failure other than a cancellation reaches `onFailure` once.

    void runAction(std::string actionID, std::string blockID);
    void runSectionAction(std::string actionID, std::string sectionID);
    void generatePicture(std::string blockID, bool replacing);
    void generateMissingPictures(std::string sectionID);
    // Asks the work under the identifier to stop, and the picture a batch draws for it.
    void cancel(std::string_view identifier);
    void startWork(std::string identifier, std::function<Task<void>()> work);
    // The work started and not yet ended, by identifier, also while it winds down after a cancel.
    const std::map<std::string, TaskHandle, std::less<>>& tasks() const { return tasks_; }
    // The pictures batches are drawing, by block identifier.
    const std::map<std::string, std::stop_source, std::less<>>& batchPictures() const
    {
        return batchPictures_;
    }

private:
    class RunningLabel;
    class BatchProgressGuard;
    struct LocatedBlock {
        Project project;
        Section section;
        std::size_t index = 0;
    };
    struct LocatedSection {
        Project project;
        Section section;
    };
    // Sets an observed property, telling observers only when its value changes.
    template<class Value> void assign(Value& field, Value value, Property property)
    {
        if (field == value)
            return;
        field = std::move(value);
        notify(property);
    }
    // Silent while the service goes away: work wound down then tells no one.
    void notify(Property property) const
    {
        if (!tearingDown_)
            observers_.notify(property);
    }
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

    std::optional<LocatedBlock> locateBlock(std::string_view blockID) const;
    // Where work is to start: not held by other work, and still in the library; else notApplicable.
    LocatedBlock blockToWorkOn(std::string_view blockID) const;
    LocatedSection sectionToWorkOn(std::string_view sectionID) const;
    std::string currentModelID() const;
    Receipt makeReceipt(
        std::string title, std::string identifier, std::int64_t charged, std::string note, bool failed) const;
    void setRunning(const std::string& identifier, std::string label);
    void removeRunning(std::string_view identifier);
    void workEnded(const std::string& identifier, std::exception_ptr failure);
    // The new comment's identifier; none when its block (or the block's project) has gone.
    std::optional<std::string> addCommentIfBlockExists(const std::string& blockID, const std::string& text);
    static Task<void> discardOutcome(Task<Outcome> work);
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
    std::map<std::string, std::string, std::less<>> running_;
    std::map<std::string, BatchProgress, std::less<>> pictureBatches_;
    std::vector<Receipt> receipts_;
    bool isRefreshing_ = false;
    bool isAwaitingBrowser_ = false;
    bool isFinishingSignIn_ = false;
    std::optional<std::string> signInProblem_;
    std::string modelID_;
    std::optional<PendingSignIn> pendingInMemory_;

    std::map<std::string, TaskHandle, std::less<>> tasks_;
    std::map<std::string, std::stop_source, std::less<>> batchPictures_;
    ReferenceLoader referenceLoader_ = loadReferences;
    bool tearingDown_ = false;

    Observers<Property> observers_;
    // Joined after the tasks below have gone, so no reading outlives the service.
    WorkerThreads workers_;
    // Last, so that it goes first: its tasks refer to everything above.
    TaskGroup group_;
};

} // namespace vellory
