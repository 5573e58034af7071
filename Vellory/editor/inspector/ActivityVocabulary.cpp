/*
 * Holds the wording of the known tools and finds the one for a call. A lookup tries the rows for a
 * tool's switches first and then the general table, and gives nothing for an unknown tool, which
 * leaves the caller to make a phrase out of the tool's name. The texts are views of string
 * literals, so wordings can be copied and kept freely.
 */
#include "editor/inspector/ActivityVocabulary.h"

#include <algorithm>
#include <unordered_map>

namespace vellory::app {

namespace {

using namespace std::string_view_literals;

struct Row {
    std::string_view tool;
    // In order: the icon, the phrase in the past tense, whether the object's name follows it, and
    // the phrase after "couldn’t". So update_block reads "edited Chapter 1", or "couldn’t edit
    // Chapter 1" when it fails.
    ToolWording wording;
};

// Both are empty and differ only in the column they are written in. byRule leaves the icon to the
// caller, which takes "eye" for a read and "pencil" for a change.
constexpr std::optional<std::string_view> byRule = std::nullopt;
// Stands in the last column: a failed call then reads "couldn’t use" and the tool's name with
// spaces for underscores.
constexpr std::optional<std::string_view> generic = std::nullopt;

// The entry kinds' icons decide the icon of get_entry; its row names "person" for the rest.
const Row rows[] = {
    {"read_manuscript", {"book"sv, "read", true, "read"sv}},
    {"get_section", {"book"sv, "read", true, "read"sv}},
    {"get_entry", {"person"sv, "looked up", true, "look up"sv}},
    {"get_project", {byRule, "opened", true, "open"sv}},
    {"list_projects", {byRule, "listed the projects", false, generic}},
    {"list_entries", {byRule, "read the story bible", false, generic}},
    {"list_review_items", {byRule, "checked the review list", false, generic}},
    {"get_editor_context", {byRule, "checked what you\u2019re working on", false, generic}},
    {"get_progress", {byRule, "checked progress", false, generic}},
    {"get_page_plan", {byRule, "checked the page plan", false, generic}},
    {"get_image", {"photo"sv, "looked at a picture", false, generic}},
    {"search", {"magnifyingglass"sv, "searched the project", false, "search the project"sv}},
    {"find_mentions", {"magnifyingglass"sv, "looked for mentions of", true, generic}},
    {"suggest_edit", {"highlighter"sv, "suggested an edit", false, "suggest an edit"sv}},
    {"add_comment", {"text.bubble"sv, "left a comment", false, "leave a comment"sv}},
    {"update_block", {"pencil"sv, "edited", true, "edit"sv}},
    {"append_blocks", {"pencil"sv, "added text to", true, "add text to"sv}},
    {"delete_block", {"trash"sv, "deleted a block", false, "delete a block"sv}},
    {"create_section", {"plus"sv, "added", true, "add a section"sv}},
    {"update_section", {"pencil"sv, "updated", true, "update"sv}},
    {"delete_section", {"trash"sv, "deleted a section", false, "delete a section"sv}},
    {"move_section", {byRule, "moved", true, "move"sv}},
    {"create_entry", {"plus"sv, "added", true, "add an entry"sv}},
    {"update_entry", {"pencil"sv, "updated", true, "update"sv}},
    {"delete_entry", {"trash"sv, "deleted an entry", false, "delete an entry"sv}},
    {"link_entry", {"link"sv, "linked", true, "link"sv}},
    {"relate_entries", {"link"sv, "related", true, generic}},
    {"resolve_comment", {"checkmark"sv, "resolved a comment", false, "resolve a comment"sv}},
    {"set_block_image", {"photo"sv, "placed a picture", false, "place a picture"sv}},
    {"insert_illustration", {"photo"sv, "added an illustration to", true, "add an illustration to"sv}},
    {"set_page_setup", {byRule, "changed the page setup", false, generic}},
    {"export_project", {"square.and.arrow.up"sv, "exported", true, "export"sv}},
    {"create_project", {"plus"sv, "created", true, generic}},
    {"update_project", {"pencil"sv, "updated", true, generic}},
};

// What a tool did when it was asked by one of its switches to do something else than its own.
struct SwitchRow {
    std::string_view tool;
    // Compared whole with the switches logged for the call; one match is enough.
    std::string_view switchName;
    ToolWording wording;
};

const SwitchRow switchRows[] = {
    {"set_block_image", "remove", {"trash"sv, "removed a picture", false, "remove a picture"sv}},
};

const std::unordered_map<std::string_view, ToolWording>& table()
{
    // Built on the first lookup and shared by all later ones.
    static const auto built = [] {
        std::unordered_map<std::string_view, ToolWording> map;
        // emplace keeps what is there, so if a tool were listed twice its first row would count
        // and the second be ignored.
        for (const auto& row : rows)
            map.emplace(row.tool, row.wording);
        return map;
    }();
    return built;
}

} // namespace

std::optional<ToolWording> toolWording(std::string_view tool, const std::vector<std::string>& switches)
{
    // Has to come before the table, which knows the tool as well: set_block_image with "remove"
    // gives "removed a picture" and the trash icon, without it "placed a picture" and the photo.
    // Among several matching rows the first wins.
    for (const auto& row : switchRows) {
        if (row.tool == tool
            && std::find(switches.cbegin(), switches.cend(), row.switchName) != switches.cend())
            return row.wording;
    }
    const auto& map = table();
    const auto found = map.find(tool);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

// Counts tools, not wordings: the rows for switches are left out, as their tools are in the table
// already.
std::size_t knownToolCount()
{
    return table().size();
}

std::size_t failedPhraseCount()
{
    std::size_t count = 0;
    // Counts the tools with a failed phrase of their own: update_block adds one, list_entries with
    // its generic phrase adds none. Switch rows are left out here too.
    for (const auto& [tool, wording] : table())
        count += wording.failedPhrase ? 1 : 0;
    return count;
}

} // namespace vellory::app
