#pragma once

#include "model/records/Block.h"
#include "model/records/Section.h"
#include "model/tree/TreePath.h"
#include "store/EditRequests.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vellory {
struct Project;
}

namespace vellory::app {

// One thing in the open project that waits for the author: a pending suggestion or an open comment,
// with the block that holds it (as it is now) and where that block lies in the outline.
struct ReviewItem {
    Block block {};
    std::variant<Suggestion, Comment> kind {};
    // The titles of the sections from the top of the outline down to the item's own, joined by " › ".
    std::string location {};

    const std::string& id() const;
    const std::string& author() const;
    bool isSuggestion() const { return std::holds_alternative<Suggestion>(kind); }
    const Suggestion* suggestion() const { return std::get_if<Suggestion>(&kind); }
    const Comment* comment() const { return std::get_if<Comment>(&kind); }
};

// A section's own items, in the order of its blocks; each block's suggestions before its comments.
struct ReviewGroup {
    Section section {};
    std::vector<ReviewItem> items {};
};

// The items of one block in the order a group lists them, with the block and location given.
std::vector<ReviewItem> reviewItemsOf(const Block& block, const std::string& location);

// A location one section further down: the location above it and the section's title.
std::string locationWith(const std::string& above, const Section& section);
// The location of the items of the section at the path; none when the path leads nowhere.
std::optional<std::string> locationAt(const CowList<Section>& sections, const SectionPath& path);

// Every section of the project, in manuscript order, that holds items (by the author alone when a
// filter is given, compared exactly).
std::vector<ReviewGroup> reviewGroups(const Project& project, const std::optional<std::string>& authorFilter);

// The authors of the groups' items, without repeats, in ascending byte order.
std::vector<std::string> reviewAuthors(const std::vector<ReviewGroup>& groups);

// What the author is told after accepting a section's suggestions: none when nothing was skipped.
std::optional<std::string> acceptAllMessage(const AcceptAllResult& result);

} // namespace vellory::app
