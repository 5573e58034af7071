#include "assistant/AssistantService.h"
#include "assistant/internal/AnswerText.h"
#include "assistant/internal/WorkGuards.h"
#include "platform/tasks/NextTurn.h"
#include "platform/text/Text.h"
#include "platform/UUID.h"
#include "store/LibraryStore.h"

// A block action: the block with its context goes to the service, and its answer comes back as a
// suggestion or comments on the block, each an undo step of its own.
namespace vellory {

Task<AssistantService::Outcome> AssistantService::performAction(std::string actionID, std::string blockID)
{
    if (!api_)
        throw AssistantError::notConfigured();
    const auto* offered = catalog().action(actionID);
    if (!offered)
        throw AssistantError::notApplicable("The assistant no longer offers that action.");
    // A copy: a refresh may replace the catalog while the request runs.
    const auto action = *offered;
    const auto key = currentKey();
    const auto located = blockToWorkOn(blockID);
    const Block& block = located.section.blocks[located.index];
    if (!holdsText(block.kind) || text::trimWhitespaceAndNewlines(block.text).empty())
        throw AssistantError::notApplicable("There is no text in this block for the assistant to work on.");

    const auto price = actionCost(action);
    const std::string sentText = block.text.str();
    AssistantAPI::ActionRequest request {.action = action.id,
        .model = currentModelID(),
        .requestID = randomUUID(LetterCase::upper),
        .block = {.kind = std::string(rawValue(block.kind)), .text = sentText},
        .context = makeContext(located.project, located.section, located.index, std::nullopt)};

    const RunningLabel runningLabel(*this, blockID, action.title);
    try {
        co_await ensureCredits(price, key, *api_);
        const auto response = co_await api_->action(std::move(request), key);
        updateCredits(response.credits.balance, key);
        co_await stopIfCancelled(action.title, blockID, response.credits.charged);
        auto outcome = co_await applyActionResult(response.result, blockID, sentText);
        addReceipt(makeReceipt(action.title, blockID, response.credits.charged, outcome.note(), false));
        co_return outcome;
    } catch (...) {
        recordFailure(std::current_exception(), action.title, blockID, key);
        throw;
    }
}

Task<AssistantService::Outcome> AssistantService::applyActionResult(
    AssistantAPI::ActionResponse::Result result, std::string blockID, std::string sentText)
{
    if (result.type == "suggestion") {
        if (!result.text)
            throw AssistantError::badResponse();
        if (text::trimWhitespaceAndNewlines(*result.text).empty()
            || text::canonicallyEqual(*result.text, sentText))
            co_return Outcome::nothing("Nothing to change");
        // Against the text that was sent: when the author has changed the block since, the
        // suggestion shows as stale instead of silently undoing the change.
        const auto suggestion = store_.addSuggestion(
            blockID, authorName, std::move(*result.text), result.rationale.value_or(""), std::move(sentText));
        co_return Outcome::suggestion(suggestion.id);
    }
    if (result.type == "comments") {
        std::vector<std::string> texts;
        for (const auto& comment : result.comments.value_or(std::vector<std::string>())) {
            const auto trimmed = text::trimWhitespaceAndNewlines(comment);
            if (!trimmed.empty())
                texts.emplace_back(trimmed);
        }
        if (texts.empty())
            co_return Outcome::nothing("Nothing to remark on");
        std::vector<std::string> ids;
        for (const auto& text : texts) {
            if (!ids.empty())
                co_await nextTurn();
            ids.push_back(store_.addComment(blockID, authorName, text).id);
        }
        co_return Outcome::comments(std::move(ids));
    }
    if (result.type == "none") {
        const auto message = trimmedAnswerText(result.message);
        co_return Outcome::nothing(message.empty() ? "Nothing to change" : message);
    }
    throw AssistantError::badResponse();
}

} // namespace vellory
