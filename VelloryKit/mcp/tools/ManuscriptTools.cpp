/*
 * Describes three read-only tools to clients and answers their calls from the project data. Each
 * entry in tools() ties a name and its parameters to a member function through handler, and the
 * editing tools are appended after them. A call first resolves its section or project through the
 * inherited ToolKit lookups, then renders the result: getSection and search build JSON that
 * carries IDs, while readManuscript hands over to Exporter and returns Markdown. The handlers
 * change nothing and share no state beyond the kit.
 */
#include "mcp/tools/ManuscriptTools.h"

#include "export/Exporter.h"
#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/ManuscriptEditingTools.h"
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolRenderings.h"
#include "model/tree/ProjectTree.h"

#include <algorithm>

namespace vellory {

ManuscriptTools::ManuscriptTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

namespace {

using Object = JSONValue::Object;

} // namespace

std::vector<Tool> ManuscriptTools::tools() const
{
    // A trailing false marks a parameter as optional. The defaults named in the texts (50 matches,
    // scope all, false for the switches) are applied by the handlers below, so a change to one has
    // to be made in both places.
    std::vector<Tool> tools {
        Tool {
            .name = "get_section",
            .summary = "A section's blocks with IDs, open comments and pending suggestions.",
            .description = "One section in full: title, kind, status, synopsis, the author's notes, linked story-bible "
                           "entries, its child sections, and every block with its ID, kind and text, plus open "
                           "comments and pending suggestions on each block. An illustration block that has a "
                           "picture carries `image` (path and size); get_image shows it. Use the block IDs with "
                           "suggest_edit and add_comment. A suggestion marked stale was written against text that "
                           "has since changed.",
            .group = Tool::Group::manuscript,
            .readOnly = true,
            .params = {
                {"section_id", ParamType::string(), "Section ID (sec_\u2026)."},
                {"include_resolved", ParamType::boolean(), "Also return resolved comments. Default false.", false},
            },
            .handler = handler(*this, &ManuscriptTools::getSection),
        },
        Tool {
            .name = "read_manuscript",
            .summary = "The whole manuscript, or one section and its children, as Markdown.",
            .description = "The manuscript as continuous Markdown, for reading: the whole project, or one section and "
                           "everything under it. Author notes are left out unless asked for. There are no block IDs "
                           "here; call get_section before editing.",
            .group = Tool::Group::manuscript,
            .readOnly = true,
            .params = {
                ArgumentRules::projectIDParam(),
                {"section_id", ParamType::string(), "Read only this section and its subsections.", false},
                {"include_notes", ParamType::boolean(), "Include author notes, marked as such. Default false.", false},
            },
            .handler = handler(*this, &ManuscriptTools::readManuscript),
        },
        Tool {
            .name = "search",
            .summary = "Find text across the manuscript and the story bible.",
            .description = "Find text in a project: block text, section titles, synopses and notes, and story-bible "
                           "entries (names, summaries, attributes, bodies and beats). Matching ignores case and "
                           "accents and finds the query as written, not as separate words. Each match names the "
                           "object's ID and a snippet around the hit.",
            .group = Tool::Group::manuscript,
            .readOnly = true,
            .params = {
                {"query", ParamType::string(), "Text to find."},
                ArgumentRules::projectIDParam(),
                {"scope", ParamType::enumeration({"all", "manuscript", "story_bible"}), "Where to look. Default all.",
                    false},
                {"limit", ParamType::integer(), "Most matches to return. Default 50.", false},
            },
            .handler = handler(*this, &ManuscriptTools::search),
        },
    };
    // Private inheritance is visible inside the class, so *this can be passed on as the ToolKit
    // the editing tools need. The ManuscriptEditingTools object is a temporary that does not
    // outlast this function, while the tools moved out of it do.
    for (Tool& tool : ManuscriptEditingTools(*this).tools())
        tools.push_back(std::move(tool));
    return tools;
}

// Keys fall into two groups: blocks, notes, parent_id and the other basics are in each answer,
// while entries and children appear only if the section has links or child sections. A client has
// to read a missing key as none.
ToolResult ManuscriptTools::getSection(const ToolArguments& arguments, const ToolContext&) const
{
    const SectionMatch match = section(arguments.requiredString("section_id"));
    // From here on this name hides the inherited section() lookup, so the lookup has to come
    // first. The reference goes through match, which must stay in scope until the answer is built.
    const Section& section = match.section;
    JSONValue::Array blocks;
    for (const Block& block : section.blocks)
        blocks.push_back(renderSectionBlock(block, arguments, match.project.id));
    Object result {
        {"id", section.id},
        {"title", section.displayTitle()},
        {"kind", JSONValue(rawValue(section.kind))},
        {"status", JSONValue(rawValue(section.status))},
        {"synopsis", section.synopsis},
        {"notes", section.notes},
        {"words", section.wordCount()},
        {"parent_id", JSONValue::optionalString(parentID(match.project, section.id))},
        {"project_id", match.project.id},
    };
    // Added after the braces because an initializer list can only be copied from; emplace lets the
    // whole array be moved.
    result.emplace("blocks", std::move(blocks));
    if (!section.entryIDs.empty()) {
        JSONValue::Array entries;
        for (const std::string& entryID : section.entryIDs) {
            // A linked ID with no entry in the project is skipped. With two links and one of them
            // unknown, entries has one item; with both unknown it is still sent, as an empty
            // array, because the test above looks at the links and not at what was found.
            if (const auto entry = findEntry(match.project, entryID)) {
                entries.emplace_back(Object {{"id", entry->id}, {"kind", JSONValue(rawValue(entry->kind))},
                    {"name", entry->displayName()}});
            }
        }
        result.emplace("entries", std::move(entries));
    }
    if (!section.children.empty()) {
        JSONValue::Array children;
        // Goes one level down and gives only a short record of each child. A client gets a child's
        // blocks, or its own children, by calling get_section with the ID listed here.
        for (const Section& child : section.children) {
            children.emplace_back(Object {{"id", child.id}, {"title", child.displayTitle()},
                {"kind", JSONValue(rawValue(child.kind))}, {"words", child.wordCount()}});
        }
        result.emplace("children", std::move(children));
    }
    return ToolResult::json(std::move(result));
}

// Reads include_resolved from the call's arguments for each block, so getSection need not pass it
// separately. The project ID is there for pictureInfo, which describes the block's picture.
JSONValue ManuscriptTools::renderSectionBlock(
    const Block& block, const ToolArguments& arguments, std::string_view projectID) const
{
    return ToolRenderings::blockJSON(
        block, arguments.isTrue("include_resolved"), pictureInfo(block, projectID));
}

ToolResult ManuscriptTools::readManuscript(const ToolArguments& arguments, const ToolContext&) const
{
    const bool includeNotes = arguments.isTrue("include_notes");
    // A given section_id settles the project too, through the match, so project_id is not read on
    // this path. Without it, project(arguments) picks the project and nullopt asks Exporter for
    // all of it.
    if (const std::string* sectionID = arguments.string("section_id")) {
        const SectionMatch match = section(*sectionID);
        return ToolResult::markdown(Exporter::sectionMarkdown(match.project, match.section.id, includeNotes));
    }
    return ToolResult::markdown(Exporter::sectionMarkdown(project(arguments), std::nullopt, includeNotes));
}

ToolResult ManuscriptTools::search(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string query = arguments.nonEmptyString("query");
    const Project searched = project(arguments);
    const std::string* scopeArgument = arguments.string("scope");
    const std::string scope = scopeArgument ? *scopeArgument : "all";
    const JSONValue* limitArgument = arguments.value("limit");
    // A missing limit, or one with no integer value, becomes 50, and anything below 1 is raised to
    // 1. So 0 and -5 both return at most one match.
    const std::int64_t limit
        = std::max<std::int64_t>(1, (limitArgument ? limitArgument->intValue() : std::nullopt).value_or(50));

    // The two flags switch on the manuscript and the story bible, in that order. Scope
    // "manuscript" gives true and false, "story_bible" gives false and true, and any other value,
    // "all" included, searches both.
    const std::vector<Search::Match> found
        = Search::run(query, searched, scope != "story_bible", scope != "manuscript");
    // Counted before the limit is applied, since the limit cuts only what is rendered and not the
    // search itself. With 120 matches and a limit of 50, total is 120 and matches holds the first
    // 50. The cast to a signed type lets std::min compare it with limit.
    const auto total = static_cast<std::int64_t>(found.size());
    JSONValue::Array matches;
    for (std::int64_t i = 0; i < std::min(total, limit); ++i)
        matches.push_back(renderSearchMatch(found[static_cast<std::size_t>(i)]));
    Object result {{"total", total}};
    result.emplace("matches", std::move(matches));
    // Present only when matches were left out: 50 found with a limit of 50 adds no key.
    if (limit < total)
        result.emplace("truncated", true);
    return ToolResult::json(std::move(result));
}

// Names the section or entry that holds a match only when it is not the matched object itself. If
// id and sectionID are both sec_1, section_id would repeat id and is dropped; a match inside that
// section with an ID of its own keeps it.
JSONValue ManuscriptTools::renderSearchMatch(const Search::Match& match)
{
    Object rendered {
        {"type", match.type}, {"id", match.id}, {"field", match.field}, {"snippet", match.snippet}};
    if (match.sectionID && *match.sectionID != match.id)
        rendered.emplace("section_id", *match.sectionID);
    if (match.entryID && *match.entryID != match.id)
        rendered.emplace("entry_id", *match.entryID);
    return rendered;
}

} // namespace vellory
