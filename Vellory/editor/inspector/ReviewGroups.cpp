/*
 * Turns a project into the lists the review panel shows. reviewGroups() flattens the outline,
 * collects the open items of each section's blocks through reviewItemsOf(), and drops sections
 * left with none. Locations are built from the top title downwards by locationWith(), whether the
 * way is found through parent ids, as in reviewGroups(), or through child indexes, as in
 * locationAt(), so both give the same form of text.
 */
#include "editor/inspector/ReviewGroups.h"

#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace vellory::app {

namespace {

constexpr std::string_view pathSeparator = " \u203A ";

std::string decimal(std::int64_t value)
{
    // The longest 64-bit value, the lowest negative one, takes 20 characters, so the conversion
    // cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return std::string(digits, end);
}

} // namespace

const std::string& ReviewItem::id() const
{
    return std::visit([](const auto& item) -> const std::string& { return item.id; }, kind);
}

const std::string& ReviewItem::author() const
{
    return std::visit([](const auto& item) -> const std::string& { return item.author; }, kind);
}

std::vector<ReviewItem> reviewItemsOf(const Block& block, const std::string& location)
{
    std::vector<ReviewItem> items;
    for (const auto& suggestion : block.suggestions)
        if (suggestion.status == SuggestionStatus::pending)
            items.push_back(ReviewItem {block, suggestion, location});
    for (const auto& comment : block.comments)
        if (!comment.resolved)
            items.push_back(ReviewItem {block, comment, location});
    return items;
}

std::string locationWith(const std::string& above, const Section& section)
{
    // Section "Two" under "One" gives "One › Two"; at the top of the outline there is no
    // separator.
    return above.empty() ? section.displayTitle()
                         : above + std::string(pathSeparator) + section.displayTitle();
}

std::optional<std::string> locationAt(const CowList<Section>& sections, const SectionPath& path)
{
    std::string location;
    const auto* list = &sections;
    for (const auto index : path) {
        // Each index counts among the children of the section before it: {1, 0} is the first child
        // of the second top section. An empty path gives an empty text, not none.
        if (index >= list->size())
            return std::nullopt;
        location = locationWith(location, (*list)[index]);
        list = &(*list)[index].children;
    }
    return location;
}

std::vector<ReviewGroup> reviewGroups(const Project& project, const std::optional<std::string>& authorFilter)
{
    const auto outline = flatSections(project);
    // Keys and pointers refer into outline, so it must not change while the map is in use. With a
    // repeated id the first row stays.
    std::unordered_map<std::string_view, const FlatSection*> byID;
    for (const auto& row : outline)
        byID.try_emplace(row.id(), &row);

    std::vector<ReviewGroup> groups;
    for (const auto& row : outline) {
        const auto& section = row.section;
        std::vector<ReviewItem> items;
        std::string location;
        for (const auto& block : section.blocks) {
            if (block.openCommentCount() + block.pendingSuggestionCount() == 0)
                continue;
            // The location is worked out at the first block with open items and reused for the
            // section's later ones, so sections with nothing open cost no walk up the outline.
            if (location.empty()) {
                std::vector<const Section*> path {&section};
                // Up the outline while parents are found; a row's own id never leads back to it.
                const FlatSection* current = &row;
                // The bound on depth ends the walk even if parent ids form a loop; two rows allow
                // at most three steps.
                for (std::size_t depth = 0; current->parentID && depth <= outline.size(); ++depth) {
                    const auto parent = byID.find(*current->parentID);
                    // A parent missing from the outline ends the walk, and the location starts at
                    // the highest section found.
                    if (parent == byID.end())
                        break;
                    current = parent->second;
                    path.insert(path.begin(), &current->section);
                }
                for (const auto* above : path)
                    location = locationWith(location, *above);
            }
            for (auto& item : reviewItemsOf(block, location))
                if (!authorFilter || item.author() == *authorFilter)
                    items.push_back(std::move(item));
        }
        if (!items.empty())
            groups.push_back(ReviewGroup {section, std::move(items)});
    }
    return groups;
}

std::vector<std::string> reviewAuthors(const std::vector<ReviewGroup>& groups)
{
    std::vector<std::string> authors;
    for (const auto& group : groups)
        for (const auto& item : group.items)
            authors.push_back(item.author());
    // std::unique drops only neighbouring repeats, so the sort has to come first; the panel's
    // binary search relies on this order too.
    std::sort(authors.begin(), authors.end());
    authors.erase(std::unique(authors.begin(), authors.end()), authors.end());
    return authors;
}

std::optional<std::string> acceptAllMessage(const AcceptAllResult& result)
{
    if (result.skipped < 1)
        return std::nullopt;
    // With 3 accepted and 1 skipped it begins "Accepted 3. Skipped 1 stale suggestion"; from 2
    // skipped on the noun is plural.
    return "Accepted " + decimal(result.accepted) + ". Skipped " + decimal(result.skipped) + " stale "
        + (result.skipped == 1 ? "suggestion" : "suggestions")
        + " (the block changed after they were written, or another suggestion on the same block was "
          "accepted first).";
}

} // namespace vellory::app
