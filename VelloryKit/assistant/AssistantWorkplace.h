#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantCatalogChoice.h"
#include "assistant/AssistantNotices.h"
#include "assistant/AssistantReceipts.h"
#include "assistant/AssistantSignIn.h"
#include "assistant/AssistantWorkRunner.h"
#include "model/records/Project.h"
#include "model/records/Section.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class LibraryStore;

// What every piece of paid work on the manuscript is built over (the block and section actions, the
// pictures): the store, the client, the catalog and the model, the sign-in, the receipts and the
// runner, all the service's; where work may start, and how a failure is booked.
class AssistantWorkplace {
public:
    // The author the assistant's suggestions and comments carry.
    static constexpr std::string_view authorName = "Vellory Assistant";

    struct LocatedBlock {
        Project project;
        Section section;
        // The block's index in the section's own blocks.
        std::size_t index = 0;
    };
    struct LocatedSection {
        Project project;
        Section section;
    };

    // The client may be none (not configured); everything belongs to the service, which outlives
    // the workplace.
    AssistantWorkplace(const AssistantNotices& notices, LibraryStore& store,
        const std::optional<AssistantAPI>& api, AssistantCatalogChoice& catalog, AssistantSignIn& signIn,
        AssistantReceipts& receipts, AssistantWorkRunner& runner)
        : notices_(notices)
        , store_(store)
        , api_(api)
        , catalog_(catalog)
        , signIn_(signIn)
        , receipts_(receipts)
        , runner_(runner)
    {
    }
    AssistantWorkplace(const AssistantWorkplace&) = delete;
    AssistantWorkplace& operator=(const AssistantWorkplace&) = delete;

    const AssistantNotices& notices() const { return notices_; }
    LibraryStore& store() const { return store_; }
    // The client; throws AssistantError::notConfigured without one.
    const AssistantAPI& api() const;
    AssistantCatalogChoice& catalog() const { return catalog_; }
    AssistantSignIn& signIn() const { return signIn_; }
    AssistantReceipts& receipts() const { return receipts_; }
    AssistantWorkRunner& runner() const { return runner_; }

    // The block where it is now; none when it (or its project) has gone.
    std::optional<LocatedBlock> locateBlock(std::string_view blockID) const;
    // Where work is to start: not held by other work, and still in the library; else notApplicable.
    LocatedBlock blockToWorkOn(std::string_view blockID) const;
    LocatedSection sectionToWorkOn(std::string_view sectionID) const;

    // A failure after the checks: a failed receipt of 0 credits, nothing for a cancellation; a refused
    // key signs out while it is still the key in use; a shortfall's balance is taken when it carries one.
    void recordFailure(
        std::exception_ptr failure, std::string title, std::string identifier, std::string_view key) const;
    // A new receipt of work that went through, added to the receipts.
    void recordSuccess(std::string title, std::string identifier, std::int64_t charged, std::string note) const
    {
        receipts_.add(receipts_.make(std::move(title), std::move(identifier), charged, std::move(note), false));
    }

private:
    const AssistantNotices& notices_;
    LibraryStore& store_;
    const std::optional<AssistantAPI>& api_;
    AssistantCatalogChoice& catalog_;
    AssistantSignIn& signIn_;
    AssistantReceipts& receipts_;
    AssistantWorkRunner& runner_;
};

} // namespace vellory
