/*
 * Runs one action over a whole section and stores the answer as comments. perform checks what it
 * can locally, makes sure of the credits, sends the readable blocks in one request and books the
 * result; apply sorts the remarks and stores them through addCommentIfBlockExists. The identifiers
 * of the blocks sent link the two: a remark is kept when it names one of them. The section is read
 * before the waits and written to after them, so its blocks may have gone in between, and the
 * later steps allow for that.
 */
#include "assistant/AssistantSectionActions.h"

#include "assistant/AssistantContext.h"
#include "assistant/AssistantError.h"
#include "assistant/AssistantWords.h"
#include "assistant/AssistantWorkplace.h"
#include "assistant/internal/AnswerText.h"
#include "assistant/internal/AuthorNumbers.h"
#include "assistant/internal/WorkGuards.h"
#include "platform/tasks/NextTurn.h"
#include "platform/text/Text.h"
#include "platform/UUID.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "store/StoreError.h"

#include <algorithm>

namespace vellory {

// The identifiers are taken by value because the coroutine can be suspended after the caller's own
// strings have gone.
Task<AssistantSectionActions::Outcome> AssistantSectionActions::perform(std::string actionID, std::string sectionID)
{
    const auto& api = place_.api();
    auto& catalog = place_.catalog();
    auto& signIn = place_.signIn();
    const auto* offered = catalog.catalog().sectionAction(actionID);
    if (!offered)
        throw AssistantError::notApplicable("The assistant no longer offers that action.");
    // Copied because the title is still needed after the waits below, by which time a refresh may
    // have replaced the catalog that the pointer leads into.
    const auto action = *offered;
    // Read once and used for the whole run, so the balance and a failure are reported under the
    // key that made the request, even if the current key changes meanwhile.
    const auto key = signIn.currentKey();
    const auto located = place_.sectionToWorkOn(sectionID);
    const auto blocks = AssistantWords::readableBlocks(located.section);
    if (blocks.empty())
        throw AssistantError::notApplicable("There is no text in this section for the assistant to read.");
    const auto words = AssistantWords::wordCount(located.section);
    // The limit itself is allowed: with maxWords at 3000, a section of 3000 words passes and one
    // of 3001 throws.
    if (words > action.maxWords) {
        throw AssistantError::notApplicable("This section has " + authorGroupedNumber(words) + " words; "
            + action.title + " takes at most " + authorGroupedNumber(action.maxWords)
            + ". Split it into shorter sections.");
    }

    // There is no wait between this and currentModelID below, so the price and the request refer
    // to the same model.
    const auto price = action.cost(words, catalog.currentModel());
    auto context = AssistantContext::makeContext(located.project, located.section, 0, std::nullopt);
    // The section's text travels in the blocks, so the context carries none of it a second time.
    context.before.clear();
    context.after.clear();
    AssistantAPI::SectionRequest request {.action = action.id,
        .model = catalog.currentModelID(),
        .requestID = randomUUID(LetterCase::upper),
        .blocks = {},
        .context = std::move(context)};
    // Kept separately because the request is moved away when it is sent, and apply still needs the
    // identifiers.
    std::vector<std::string> sentIDs;
    for (const auto& block : blocks) {
        request.blocks.push_back(
            {.id = block.id, .kind = std::string(rawValue(block.kind)), .text = std::string(block.text.str())});
        sentIDs.push_back(block.id);
    }

    const RunningLabel runningLabel(place_.runner(), sectionID, action.title);
    // Failures from here on are booked by recordFailure before they reach the caller. The checks
    // above throw without being booked.
    try {
        co_await signIn.ensureCredits(price, key, api);
        const auto response = co_await api.section(std::move(request), key);
        // The new balance is taken over before the cancellation check, because the service has
        // answered and named its charge by now. A cancelled run must still show it, and stops
        // before any comment is stored.
        signIn.updateCredits(response.credits.balance, key);
        co_await place_.receipts().stopIfCancelled(action.title, sectionID, response.credits.charged);
        auto outcome = co_await apply(response.result, sentIDs);
        place_.recordSuccess(action.title, sectionID, response.credits.charged, outcome.note());
        co_return outcome;
    } catch (...) {
        place_.recordFailure(std::current_exception(), action.title, sectionID, key);
        throw;
    }
}

Task<AssistantSectionActions::Outcome> AssistantSectionActions::apply(
    AssistantAPI::SectionResponse::Result result, std::vector<std::string> sentBlockIDs)
{
    if (result.type == "none") {
        const auto message = trimmedAnswerText(result.message);
        co_return Outcome::nothing(message.empty() ? "Nothing to remark on" : message);
    }
    if (result.type != "comments")
        throw AssistantError::badResponse();

    const auto wasSent = [&](std::string_view id) {
        return std::find(sentBlockIDs.begin(), sentBlockIDs.end(), id) != sentBlockIDs.end();
    };
    const auto overall = trimmedAnswerText(result.overall);
    std::vector<std::pair<std::string, std::string>> remarks;
    for (const auto& comment :
        result.comments.value_or(std::vector<AssistantAPI::SectionResponse::Comment>())) {
        const auto trimmed = text::trimWhitespaceAndNewlines(comment.text);
        // Blank remarks and remarks on unknown blocks are dropped. If b1 and b2 were sent and the
        // answer names b1 and b3, the one on b1 stays.
        if (!trimmed.empty() && wasSent(comment.block))
            remarks.emplace_back(comment.block, trimmed);
    }
    if (overall.empty() && remarks.empty())
        co_return Outcome::nothing("Nothing to remark on");

    // Blocks deleted while the review ran lose their remarks, and only those.
    std::vector<std::string> added;
    if (!overall.empty()) {
        // The remark on the whole section goes on the first block sent that is still there.
        const auto text = std::string(overallPrefix) + overall;
        for (const auto& blockID : sentBlockIDs) {
            if (auto id = addCommentIfBlockExists(blockID, text)) {
                added.push_back(std::move(*id));
                break;
            }
        }
    }
    for (const auto& [blockID, text] : remarks) {
        // Waiting for the next turn keeps each comment a separate undo step. Until a first comment
        // has been stored there is nothing to separate, so no wait is needed.
        if (!added.empty())
            co_await nextTurn();
        if (auto id = addCommentIfBlockExists(blockID, text))
            added.push_back(std::move(*id));
    }
    // An answer without remarks has returned above, so an empty list here means that none of the
    // blocks concerned was still there.
    if (added.empty())
        throw AssistantError::notApplicable("The blocks were deleted before the review arrived.");
    co_return Outcome::comments(std::move(added));
}

std::optional<std::string> AssistantSectionActions::addCommentIfBlockExists(
    const std::string& blockID, const std::string& text)
{
    // Adding and catching notFound covers a block deleted at any point before this call. Other
    // store errors are passed on, since they do not mean that the block has gone.
    try {
        return place_.store().review().addComment(blockID, AssistantWorkplace::authorName, text).id;
    } catch (const StoreError& error) {
        if (error.kind() != StoreError::Kind::notFound)
            throw;
        return std::nullopt;
    }
}

} // namespace vellory
