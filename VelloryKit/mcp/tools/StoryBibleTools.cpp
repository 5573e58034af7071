/*
 * Answers questions about a project's story-bible entries: which there are, what one holds and how
 * it relates to others, and where the text names them. The three handlers here only read. They
 * take a project from the kit's lookups, walk its entries and sections, and build JSON, leaving
 * out some optional members when there is nothing to put in them. Two lists on each section,
 * entryIDs for links and dismissedEntryIDs for names the author waved away, decide which mentions
 * still count as unlinked. tools() places the tools of EntryEditingTools between the reading tools
 * and find_mentions.
 */
#include "mcp/tools/StoryBibleTools.h"

#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/EntryEditingTools.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolRenderings.h"
#include "model/search/Mentions.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"

#include <algorithm>
#include <map>

namespace vellory {

StoryBibleTools::StoryBibleTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

namespace {

using Object = JSONValue::Object;

// A mention lists at most this many of the blocks that name the entry.
constexpr std::size_t mentionBlockLimit = 5;

bool holds(const std::vector<std::string>& ids, std::string_view id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The display name of every entry by ID, looked up once per call rather than once per mention.
std::map<std::string_view, std::string> displayNames(const Project& project)
{
    // The keys are views of the IDs inside project, so the map must not outlive the project or be
    // used after its entries change. If two entries had the same ID, try_emplace would keep the
    // name of the first.
    std::map<std::string_view, std::string> names;
    for (const CodexEntry& entry : project.entries)
        names.try_emplace(entry.id, entry.displayName());
    return names;
}

// Renders one mention within its section. withLinks adds the link state, which is useful only when
// linked and dismissed mentions are listed together with the others.
JSONValue mentionJSON(const EntryMention& mention, const Section& section,
    const std::map<std::string_view, std::string>& names, bool withLinks)
{
    const auto name = names.find(mention.entryID);
    // Only the list of blocks is cut short. A mention with 8 blocks lists the first 5, while count
    // is passed on unchanged, so a client should not take the length of block_ids for the total.
    const std::size_t shown = std::min(mention.blockIDs.size(), mentionBlockLimit);
    JSONValue::Array blockIDs;
    blockIDs.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i)
        blockIDs.emplace_back(mention.blockIDs[i]);
    Object rendered;
    rendered.emplace("section_id", section.id);
    rendered.emplace("section_title", section.displayTitle());
    rendered.emplace("entry_id", mention.entryID);
    // A mention whose entry is not in the map keeps its entry_id and gets an empty name, so the
    // lookup must not be dereferenced without this test.
    rendered.emplace("name", name == names.end() ? std::string() : name->second);
    rendered.emplace("count", mention.count);
    rendered.emplace("block_ids", std::move(blockIDs));
    if (withLinks) {
        // linked is written as true or false whenever link state is asked for, but dismissed
        // appears only when true. A missing dismissed therefore means that the author has not
        // dismissed the mention.
        rendered.emplace("linked", holds(section.entryIDs, mention.entryID));
        if (holds(section.dismissedEntryIDs, mention.entryID))
            rendered.emplace("dismissed", true);
    }
    return rendered;
}

} // namespace

std::vector<Tool> StoryBibleTools::tools() const
{
    // The allowed kinds come from the shared list of values, and validation refuses a kind outside
    // it before listEntries runs.
    const ParamType kinds = ParamType::enumeration(ParameterValues::entryKindValues());
    std::vector<Tool> tools {
        Tool {
            .name = "list_entries",
            .summary = "Characters, locations, plotlines and other entries, optionally by kind.",
            .description = "The story bible: characters, locations, plotlines, items, themes and notes, each with its "
                           "summary, attributes (age, wants, look and so on), aliases, relationships to other "
                           "entries and the IDs of the sections it is linked to. Check facts here (a character's "
                           "age, a place's look) before reading the manuscript. Bodies and beats are left out; use "
                           "get_entry for those.",
            .group = Tool::Group::storyBible,
            .readOnly = true,
            .params = {
                ArgumentRules::projectIDParam(),
                Param::optional("kind", kinds, "Only entries of this kind."),
            },
            .handler = handler(*this, &StoryBibleTools::listEntries),
        },
        Tool {
            .name = "get_entry",
            .summary = "One entry in full, with the sections it is linked to.",
            .description = "One story-bible entry in full: aliases, summary, attributes, body, a plotline's ordered "
                           "beats, relationships (to and from other entries, with labels), images (captions and file "
                           "paths), the sections it is linked to, and sections whose text names it without a link.",
            .group = Tool::Group::storyBible,
            .readOnly = true,
            .params = {{"entry_id", ParamType::string(), "Entry ID (ent_\u2026)."}},
            .handler = handler(*this, &StoryBibleTools::getEntry),
        },
    };
    // The temporary EntryEditingTools can be gone before the loop body first runs, so the handlers
    // it made must not point back to it. They hold their own copies of the kit, which also lets
    // them outlive this function.
    for (Tool& tool : EntryEditingTools(*this).tools())
        tools.push_back(std::move(tool));
    tools.push_back(
        Tool {
            .name = "find_mentions",
            .summary = "Sections whose text names an entry, for offering links.",
            .description = "Find where story-bible entries are named in the text. Characters match by full name, by "
                           "each part of the name and by aliases; locations and items by name and aliases; "
                           "plotlines, themes and notes by aliases only. Matching is whole-word and case-sensitive. "
                           "By default only mentions not yet linked (and not dismissed by the author) are returned: "
                           "link the right ones with link_entry. Check context first: a common word can be a name.",
            .group = Tool::Group::storyBible,
            .readOnly = true,
            .params = {
                ArgumentRules::projectIDParam(),
                Param::optional("section_id", ParamType::string(), "Only this section (its own blocks, not subsections)."),
                Param::optional("entry_id", ParamType::string(), "Only this entry."),
                Param::optional("include_linked", ParamType::boolean(),
                    "Also return mentions already linked, and dismissed ones. Default false."),
            },
            .handler = handler(*this, &StoryBibleTools::findMentions),
        });
    return tools;
}

ToolResult StoryBibleTools::listEntries(const ToolArguments& arguments, const ToolContext&) const
{
    const Project project = this->project(arguments);
    // An absent kind leaves the optional empty, and the loop below then keeps each entry.
    const auto kind = arguments.choice<EntryKind>("kind");
    JSONValue::Array entries;
    for (const CodexEntry& entry : project.entries) {
        if (!kind || entry.kind == *kind)
            entries.push_back(ToolRenderings::entrySummaryJSON(entry, project));
    }
    Object result {{"project_id", project.id}};
    result.emplace("entries", std::move(entries));
    return ToolResult::json(std::move(result));
}

ToolResult StoryBibleTools::getEntry(const ToolArguments& arguments, const ToolContext&) const
{
    const EntryMatch match = entry(arguments.requiredString("entry_id"));
    const Project& project = match.project;
    const CodexEntry& entry = match.entry;

    JSONValue::Array sections;
    std::vector<std::string> unlinked;
    // The flattened outline is kept in a variable because it is used twice: for the sections that
    // link to the entry, and again to find the section of each mention.
    const auto outline = flatSections(project);
    for (const FlatSection& row : outline) {
        if (holds(row.section.entryIDs, entry.id))
            sections.emplace_back(Object {{"id", row.section.id}, {"title", row.section.displayTitle()}});
    }
    // This collects the sections that name the entry but neither link to it nor have it dismissed.
    // If three sections name it, one linked and one dismissed, only the third is reported. The
    // mention carries just a section ID, so the section itself is looked up in the outline.
    for (const EntryMention& mention : Mentions::ofEntry(entry.id, project)) {
        const auto section = std::find_if(outline.begin(), outline.end(),
            [&](const FlatSection& row) { return row.section.id == mention.sectionID; });
        if (section != outline.end() && !holds(section->section.entryIDs, entry.id)
            && !holds(section->section.dismissedEntryIDs, entry.id))
            unlinked.push_back(mention.sectionID);
    }

    Object rendered {
        {"id", entry.id},
        {"kind", rawValue(entry.kind)},
        {"name", entry.displayName()},
        {"summary", entry.summary},
        {"attributes", ToolRenderings::attributesJSON(entry.attributes)},
        {"body", entry.body},
        {"sections", std::move(sections)},
        {"project_id", project.id},
    };
    // A plotline gets beats even when it has none, so a client sees an empty list to fill. Other
    // kinds show the member only when they hold beats.
    if (entry.kind == EntryKind::plotline || !entry.beats.empty())
        rendered.emplace("beats", ToolRenderings::beatsJSON(entry.beats));
    if (!entry.aliases.empty())
        rendered.emplace("aliases", JSONValue::stringArray(entry.aliases));

    JSONValue::Array relations;
    for (const EntryRelation& relation : entry.relations) {
        // The target may no longer be found in the project. The relation is still listed with its
        // target_id, and the name is left empty.
        const auto target = findEntry(project, relation.targetID);
        relations.emplace_back(Object {
            {"id", relation.id},
            {"target_id", relation.targetID},
            {"label", relation.label},
            {"target_name", target ? target->displayName() : std::string()},
        });
    }
    if (!relations.empty())
        rendered.emplace("relations", std::move(relations));
    // A relation is stored only on the entry it starts from, so those that point here are found by
    // going through the relations of all entries in the project. The entry itself is among them: a
    // relation to itself would be listed in both directions.
    JSONValue::Array incoming;
    for (const CodexEntry& other : project.entries) {
        for (const EntryRelation& relation : other.relations) {
            if (relation.targetID == entry.id)
                incoming.emplace_back(Object {
                    {"from_id", other.id}, {"from_name", other.displayName()}, {"label", relation.label}});
        }
    }
    if (!incoming.empty())
        rendered.emplace("related_from", std::move(incoming));

    JSONValue::Array images;
    for (const EntryImage& image : entry.images) {
        // An image whose file cannot be resolved is still listed with its ID and caption; only its
        // path is missing.
        Object shown {{"id", image.id}, {"caption", image.caption}};
        // Only a file name of ours becomes a path, inside the project's own picture folder.
        if (const auto path = store().resolveAssetURL(image, project.id))
            shown.emplace("path", path->string());
        images.emplace_back(std::move(shown));
    }
    if (!images.empty())
        rendered.emplace("images", std::move(images));
    if (!unlinked.empty())
        rendered.emplace("named_in_unlinked_sections", JSONValue::stringArray(unlinked));

    // The suggested keys depend on the entry's kind. Those for which the entry has no value are
    // reported, so a client can see which facts are still open.
    std::vector<std::string> unfilled;
    for (const std::string_view key : suggestedAttributeKeys(entry.kind)) {
        if (!entry.attributeValue(key))
            unfilled.emplace_back(key);
    }
    if (!unfilled.empty())
        rendered.emplace("unfilled_suggested_attributes", JSONValue::stringArray(unfilled));
    return ToolResult::json(std::move(rendered));
}

ToolResult StoryBibleTools::findMentions(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string* sectionID = arguments.string("section_id");
    const std::string* entryID = arguments.string("entry_id");
    Project project;
    std::vector<Section> scanned;
    // A section_id takes precedence and brings its own project with it. Only that section is
    // scanned: its subsections are not added, unlike in list_review_items.
    if (sectionID) {
        SectionMatch match = section(*sectionID);
        project = std::move(match.project);
        scanned.push_back(std::move(match.section));
    } else {
        // Without a section, an entry_id picks the project that holds the entry, and project_id is
        // not read. The project arguments count only when neither ID is given.
        project = entryID ? entry(*entryID).project : this->project(arguments);
        for (FlatSection& row : flatSections(project))
            scanned.push_back(std::move(row.section));
    }
    // This can fail only when a section was given as well, since otherwise the project came from
    // the entry itself. A section of one project combined with an entry of another is refused
    // here, instead of returning an empty list that would look like a real answer.
    if (entryID && !findEntry(project, *entryID))
        throw ToolError::invalidArguments("Entry " + *entryID + " is not in project " + project.id + ".");

    const bool includeLinked = arguments.isTrue("include_linked");
    const auto names = displayNames(project);
    JSONValue::Array mentions;
    for (const Section& section : scanned) {
        // The choice between the two searches decides whether linked and dismissed mentions appear
        // at all. The same flag goes to mentionJSON, so link state is written just when it can
        // differ between rows.
        const auto rows = includeLinked ? Mentions::inSection(section, project)
                                        : Mentions::unlinkedInSection(section, project);
        for (const EntryMention& mention : rows) {
            // Each section is searched for all entries and the result filtered afterwards, so
            // entry_id shortens the answer but not the search.
            if (!entryID || mention.entryID == *entryID)
                mentions.push_back(mentionJSON(mention, section, names, includeLinked));
        }
    }
    Object result {{"project_id", project.id}};
    result.emplace("mentions", std::move(mentions));
    return ToolResult::json(std::move(result));
}

} // namespace vellory
