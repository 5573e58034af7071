#pragma once

#include "assistant/AssistantNotices.h"
#include "model/time/Instant.h"
#include "platform/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// The record of assistant work since the application started: what each piece of work did and
// what it cost, newest first.
class AssistantReceipts {
public:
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

    using WallClock = std::function<Instant()>;

    AssistantReceipts(const AssistantNotices& notices, WallClock clock);

    const std::vector<Receipt>& receipts() const { return receipts_; }
    // Newest first; at most 50 are kept.
    void add(Receipt receipt);
    // A new receipt, dated now.
    Receipt make(
        std::string title, std::string identifier, std::int64_t charged, std::string note, bool failed) const;
    // Once an answer has come: when the work was cancelled meanwhile, books what it cost and ends it
    // as cancelled.
    Task<void> stopIfCancelled(std::string title, std::string identifier, std::int64_t charged);

private:
    const AssistantNotices& notices_;
    WallClock clock_;
    std::vector<Receipt> receipts_;
};

} // namespace vellory
