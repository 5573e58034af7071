/*
 * Finds the block or section that paid work is to start on, refuses it when it is busy or gone,
 * and books the failures of that work. A lookup goes from an identifier to its owning project in
 * the store, then through that project's section tree. The workplace holds only references, so all
 * changes land in the shared sign-in, receipts and runner.
 */
#include "assistant/AssistantWorkplace.h"

#include "assistant/AssistantError.h"
#include "model/tree/ProjectTree.h"
#include "platform/tasks/Task.h"
#include "store/LibraryStore.h"

#include <utility>

namespace vellory {

const AssistantAPI& AssistantWorkplace::api() const
{
    if (!api_)
        throw AssistantError::notConfigured();
    return *api_;
}

std::optional<AssistantWorkplace::LocatedBlock> AssistantWorkplace::locateBlock(std::string_view blockID) const
{
    // The project is looked up afresh on each call, so a block that has moved is found at its
    // present place.
    auto project = store_.findProject(store_.findOwningProjectID(blockID));
    if (!project)
        return std::nullopt;
    auto location = locateBlockInTree(project->sections, blockID);
    if (!location)
        return std::nullopt;
    return LocatedBlock {.project = std::move(*project),
        .section = std::move(location->section),
        .index = static_cast<std::size_t>(location->index)};
}

AssistantWorkplace::LocatedBlock AssistantWorkplace::blockToWorkOn(std::string_view blockID) const
{
    // This asks for the runner's label, not its task map: a task started without setRunning does
    // not hold the block. It comes before the lookup, so a busy block that has been deleted is
    // still reported as busy.
    if (runner_.isRunning(blockID))
        throw AssistantError::notApplicable("The assistant is already working on this block.");
    auto located = locateBlock(blockID);
    if (!located)
        throw AssistantError::notApplicable("That block no longer exists.");
    return std::move(*located);
}

AssistantWorkplace::LocatedSection AssistantWorkplace::sectionToWorkOn(std::string_view sectionID) const
{
    if (runner_.isRunning(sectionID))
        throw AssistantError::notApplicable("The assistant is already working on this section.");
    auto project = store_.findProject(store_.findOwningProjectID(sectionID));
    // A missing project and a missing section both end as none here, and so share one message.
    auto section = project ? findSectionInTree(project->sections, sectionID) : std::nullopt;
    if (!section)
        throw AssistantError::notApplicable("That section no longer exists.");
    return LocatedSection {.project = std::move(*project), .section = std::move(*section)};
}

void AssistantWorkplace::recordFailure(
    std::exception_ptr failure, std::string title, std::string identifier, std::string_view key) const
{
    std::string message;
    try {
        // The failure must not be null. The first matching handler wins, so the general one stands
        // last.
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
        return;
    } catch (const AssistantError& error) {
        // Only about the key the work was sent with: the author may have signed in anew meanwhile.
        if (error.kind() == AssistantError::Kind::unauthorized && signIn_.isKeyCurrent(key))
            signIn_.forgetKey();
        // Tests whether a balance is present, not its amount: a balance of 0 is passed on too.
        if (const auto balance = error.balance())
            signIn_.updateCredits(*balance, key);
        message = error.message();
    } catch (const std::exception& error) {
        message = error.what();
    }
    receipts_.add(receipts_.make(std::move(title), std::move(identifier), 0, std::move(message), true));
}

} // namespace vellory
