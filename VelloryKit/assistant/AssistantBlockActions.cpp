/*
 * Runs one assistant action on one block and puts the answer into the library as a suggestion or
 * comments. perform checks the action and block, secures the credits, sends the request and
 * records how it ended; apply turns the answer's type into an Outcome. The work suspends in
 * between, so what must outlast a wait is copied first.
 */
#include "assistant/AssistantBlockActions.h"

#include "assistant/AssistantContext.h"
#include "assistant/AssistantError.h"
#include "assistant/AssistantWorkplace.h"
#include "assistant/internal/AnswerText.h"
#include "assistant/internal/WorkGuards.h"
#include "platform/tasks/NextTurn.h"
#include "platform/text/Text.h"
#include "platform/UUID.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"

namespace vellory {

Task<AssistantBlockActions::Outcome> AssistantBlockActions::perform(std::string actionID, std::string blockID)
{
    const auto& api = place_.api();
    auto& catalog = place_.catalog();
    auto& signIn = place_.signIn();
    const auto* offered = catalog.catalog().action(actionID);
    if (!offered)
        throw AssistantError::notApplicable("The assistant no longer offers that action.");
    // A copy: a refresh may replace the catalog while the request runs.
    const auto action = *offered;
    // Read once and used for the credit check, the request, the new balance and a failure record,
    // so all four concern the same account even if the sign-in changes meanwhile.
    const auto key = signIn.currentKey();
    const auto located = place_.blockToWorkOn(blockID);
    const Block& block = located.section.blocks[located.index];
    if (!holdsText(block.kind) || text::trimWhitespaceAndNewlines(block.text).empty())
        throw AssistantError::notApplicable("There is no text in this block for the assistant to work on.");

    const auto price = catalog.actionCost(action);
    // Kept apart from the request, which is moved away, because apply needs the exact text that
    // the answer is based on.
    const std::string sentText(block.text.str());
    AssistantAPI::ActionRequest request {.action = action.id,
        .model = catalog.currentModelID(),
        .requestID = randomUUID(LetterCase::upper),
        .block = {.kind = std::string(rawValue(block.kind)), .text = sentText},
        .context = AssistantContext::makeContext(located.project, located.section, located.index, std::nullopt)};

    // Lives in the coroutine's frame, so it ends with perform on return and on throw alike.
    const RunningLabel runningLabel(place_.runner(), blockID, action.title);
    // The refusals above lie outside this block and so are thrown without a failure record.
    try {
        co_await signIn.ensureCredits(price, key, api);
        const auto response = co_await api.action(std::move(request), key);
        // The new balance is stored before the cancellation check, because the charge stands even
        // when the author has cancelled and the answer is dropped.
        signIn.updateCredits(response.credits.balance, key);
        co_await place_.receipts().stopIfCancelled(action.title, blockID, response.credits.charged);
        auto outcome = co_await apply(response.result, blockID, sentText);
        place_.recordSuccess(action.title, blockID, response.credits.charged, outcome.note());
        co_return outcome;
    } catch (...) {
        // Catches cancellation too, as well as errors from apply after a paid answer; the rethrow
        // lets the caller see the same exception.
        place_.recordFailure(std::current_exception(), action.title, blockID, key);
        throw;
    }
}

Task<AssistantBlockActions::Outcome> AssistantBlockActions::apply(
    AssistantAPI::ActionResponse::Result result, std::string blockID, std::string sentText)
{
    if (result.type == "suggestion") {
        if (!result.text)
            throw AssistantError::badResponse();
        // A blank or unchanged text counts as a finished run, not an error, so perform still
        // records it with its charge.
        if (text::trimWhitespaceAndNewlines(*result.text).empty()
            || text::canonicallyEqual(*result.text, sentText))
            co_return Outcome::nothing("Nothing to change");
        // Against the text that was sent: when the author has changed the block since, the
        // suggestion shows as stale instead of silently undoing the change.
        const auto suggestion = place_.store().review().addSuggestion(blockID, AssistantWorkplace::authorName,
            std::move(*result.text), result.rationale.value_or(""), std::move(sentText));
        co_return Outcome::suggestion(suggestion.id);
    }
    if (result.type == "comments") {
        std::vector<std::string> texts;
        // A missing list is treated like an empty one. The texts are copied out because this
        // temporary list is gone after the loop: " Good " and " " leave just "Good".
        for (const auto& comment : result.comments.value_or(std::vector<std::string>())) {
            const auto trimmed = text::trimWhitespaceAndNewlines(comment);
            if (!trimmed.empty())
                texts.emplace_back(trimmed);
        }
        if (texts.empty())
            co_return Outcome::nothing("Nothing to remark on");
        std::vector<std::string> ids;
        for (const auto& text : texts) {
            // Waits between comments but not before the first, so three comments make two waits.
            if (!ids.empty())
                co_await nextTurn();
            ids.push_back(
                place_.store().review().addComment(blockID, AssistantWorkplace::authorName, text).id);
        }
        co_return Outcome::comments(std::move(ids));
    }
    if (result.type == "none") {
        const auto message = trimmedAnswerText(result.message);
        co_return Outcome::nothing(message.empty() ? "Nothing to change" : message);
    }
    // Any other type ends here, after the balance was updated, and perform records it as a
    // failure.
    throw AssistantError::badResponse();
}

} // namespace vellory
