#pragma once

#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantReceipts.h"
#include "platform/tasks/Task.h"

#include <string>

namespace vellory {

class AssistantWorkplace;

// A block action: the block with its context goes to the service, and its answer comes back as a
// suggestion or comments on the block, each an undo step of its own.
class AssistantBlockActions {
public:
    using Outcome = AssistantReceipts::Outcome;

    explicit AssistantBlockActions(AssistantWorkplace& place)
        : place_(place)
    {
    }

    // A suggestion or comments on the block, or nothing. Throws AssistantError (notApplicable for a
    // failed check, which leaves no receipt), the store's and the secret store's errors, or
    // TaskCancelled.
    Task<Outcome> perform(std::string actionID, std::string blockID);
    // The answer turned into store changes on the block, each its own undo step; the sent text is the
    // suggestion's original.
    Task<Outcome> apply(AssistantAPI::ActionResponse::Result result, std::string blockID, std::string sentText);

private:
    AssistantWorkplace& place_;
};

} // namespace vellory
