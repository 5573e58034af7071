#include "assistant/AssistantService.h"
#include "platform/text/DecimalText.h"
#include "platform/tasks/TaskStop.h"
#include "platform/UUID.h"

// The record of assistant work since the application started, and how failures are booked.
namespace vellory {

namespace {

constexpr std::size_t receiptLimit = 50;

} // namespace

std::string AssistantService::Outcome::note() const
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

AssistantService::Receipt AssistantService::makeReceipt(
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

void AssistantService::addReceipt(Receipt receipt)
{
    receipts_.insert(receipts_.begin(), std::move(receipt));
    if (receipts_.size() > receiptLimit)
        receipts_.resize(receiptLimit);
    notify(Property::receipts);
}

void AssistantService::recordFailure(
    std::exception_ptr failure, std::string title, std::string identifier, std::string_view key)
{
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
        return;
    } catch (const AssistantError& error) {
        // Only about the key the work was sent with: the author may have signed in anew meanwhile.
        if (error.kind() == AssistantError::Kind::unauthorized && isKeyCurrent(key))
            forgetKey();
        if (const auto balance = error.balance())
            updateCredits(*balance, key);
        message = error.message();
    } catch (const std::exception& error) {
        message = error.what();
    }
    addReceipt(makeReceipt(std::move(title), std::move(identifier), 0, std::move(message), true));
}

Task<void> AssistantService::stopIfCancelled(std::string title, std::string identifier, std::int64_t charged)
{
    const auto stop = co_await currentStopToken();
    if (!stop.stop_requested())
        co_return;
    addReceipt(makeReceipt(
        std::move(title), std::move(identifier), charged, "Cancelled; the answer was not used", false));
    throw TaskCancelled();
}

} // namespace vellory
