#pragma once

#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantReceipts.h"
#include "platform/tasks/Task.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class AssistantWorkplace;

// A section action: the section's readable blocks go to the service at once, and its remarks come
// back as comments on the blocks they name.
class AssistantSectionActions {
public:
    using Outcome = AssistantReceipts::Outcome;

    // Leads the comment of a section review's remark on the whole section.
    static constexpr std::string_view overallPrefix = "On the whole section: ";

    explicit AssistantSectionActions(AssistantWorkplace& place)
        : place_(place)
    {
    }

    // Comments on the blocks it sent, or nothing. Throws as a block action does.
    Task<Outcome> perform(std::string actionID, std::string sectionID);
    // The remarks on blocks that were sent and are still there, each comment its own undo step.
    Task<Outcome> apply(AssistantAPI::SectionResponse::Result result, std::vector<std::string> sentBlockIDs);

private:
    // The new comment's identifier; none when its block (or the block's project) has gone.
    std::optional<std::string> addCommentIfBlockExists(const std::string& blockID, const std::string& text);

    AssistantWorkplace& place_;
};

} // namespace vellory
