#pragma once

#include "mcp/tools/ActivityEntry.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellory {
class LibraryQueries;
struct Project;
} // namespace vellory

namespace vellory::app {

// What the activity list shows of one tool call, worked out against the library as it is now and
// the project open in the window: everything in it comes from the client (its name, the tool, the
// error) or from the project, and is shown as plain text.
struct ActivityFacts {
    // The client, what it did and to what: "Claude edited Chapter 1".
    std::string sentence {};
    std::string symbol {};
    // The error of a failed call; else "In …" for a call on a project that is not open; else none.
    std::optional<std::string> detail {};
    bool failed = false;
    // What a click shows: an object of the open project other than the project itself.
    std::optional<std::string> revealTarget {};

    friend bool operator==(const ActivityFacts&, const ActivityFacts&) = default;
};

// The library and the open project the facts are read against.
class ActivityContext {
public:
    ActivityContext(const LibraryQueries& store, const std::optional<std::string>& openProjectID);

    ActivityFacts facts(const ActivityEntry& entry) const;

    // The name of the object in the call's project (else the open one): a project's title, a
    // section's, an entry's, or the title of the section holding a block; none for anything else.
    std::optional<std::string> objectName(const ActivityEntry& entry, std::string_view objectID) const;
    std::string sentence(const ActivityEntry& entry) const;
    std::string symbolName(const ActivityEntry& entry) const;
    std::optional<std::string> otherProjectTitle(const ActivityEntry& entry) const;
    std::optional<std::string> revealTarget(const ActivityEntry& entry) const;

private:
    const Project* project(const std::optional<std::string>& projectID) const;

    const LibraryQueries& store_;
    const Project* open_ = nullptr;
};

} // namespace vellory::app
