#pragma once

#include "model/time/Instant.h"

#include <optional>
#include <string>
#include <vector>

namespace vellory {

// One MCP tool call as the activity log shows it, built whole by the tool dispatcher.
struct ActivityEntry {
    // A random UUID, lowercase: lists tell entries apart by it.
    std::string id {};
    // When the call finished.
    Instant date {};
    // The client that called.
    std::string actor {};
    // The tool's name as the client gave it.
    std::string tool {};
    bool readOnly = false;
    std::optional<std::string> projectID {};
    // The objects the call's arguments named, in the dispatcher's order.
    std::vector<std::string> objectIDs {};
    // The names of the call's arguments that were true ("remove", "replace"), in name order: what
    // a tool that does several things was asked to do.
    std::vector<std::string> switches {};
    // The message the call failed with.
    std::optional<std::string> error {};

    bool succeeded() const { return !error; }

    // A fresh random version-4 UUID for `id`.
    static std::string makeID();

    friend bool operator==(const ActivityEntry&, const ActivityEntry&) = default;
};

} // namespace vellory
