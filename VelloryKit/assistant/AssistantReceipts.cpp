/*
 * Keeps the receipts of assistant work in memory, newest first, and tells observers when one is
 * added. Making a receipt and adding it are separate steps, so a caller can build one without
 * booking it; a cancelled answer goes through both before its task ends.
 */
#include "assistant/AssistantReceipts.h"

#include "platform/UUID.h"
#include "platform/tasks/TaskStop.h"
#include "platform/text/DecimalText.h"

// The record of assistant work since the application started.
namespace vellory {

namespace {

constexpr std::size_t receiptLimit = 50;

} // namespace

std::string AssistantReceipts::Outcome::note() const
{
    switch (kind) {
    case Kind::suggestion:
        return "Suggestion added";
    case Kind::comments:
        return ids.size() == 1 ? "1 comment added"
                               : decimalText(static_cast<std::int64_t>(ids.size())) + " comments added";
    case Kind::nothing:
        return text;
    }
    return text;
}

AssistantReceipts::AssistantReceipts(const AssistantNotices& notices, WallClock clock)
    : notices_(notices)
    , clock_(std::move(clock))
{
}

AssistantReceipts::Receipt AssistantReceipts::make(
    std::string title, std::string identifier, std::int64_t charged, std::string note, bool failed) const
{
    return Receipt {.id = randomUUID(LetterCase::upper),
        .date = clock_(),
        .title = std::move(title),
        .blockID = std::move(identifier),
        .charged = charged,
        .note = std::move(note),
        .failed = failed};
}

void AssistantReceipts::add(Receipt receipt)
{
    receipts_.insert(receipts_.begin(), std::move(receipt));
    // New receipts go in at the front, so the cut removes the oldest: adding a 51st drops the one
    // at the end.
    if (receipts_.size() > receiptLimit)
        receipts_.resize(receiptLimit);
    notices_.notify(AssistantProperty::receipts);
}

Task<void> AssistantReceipts::stopIfCancelled(std::string title, std::string identifier, std::int64_t charged)
{
    const auto stop = co_await currentStopToken();
    if (!stop.stop_requested())
        co_return;
    // Booked before the throw, since the charge stands although the answer is dropped. It is not
    // marked as failed, because the service did answer.
    add(make(std::move(title), std::move(identifier), charged, "Cancelled; the answer was not used", false));
    throw TaskCancelled();
}

} // namespace vellory
