/*
 * Offers the tools that change the outline and text of a manuscript, and carries them out against
 * the library store. Each handler follows the same course: read the arguments, look up the
 * section, block or project they name, refuse what does not fit, then hand the change to the store
 * and reply with IDs the client can use next. The handlers keep no state between calls. A lookup
 * gives a picture of the project at that moment, so handlers that need to see the result of a
 * change look it up again.
 */
#include "mcp/tools/ManuscriptEditingTools.h"

#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/PageArguments.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "model/records/SectionLayouts.h"
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"

#include <algorithm>

namespace vellory {

ManuscriptEditingTools::ManuscriptEditingTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

namespace {

using Object = JSONValue::Object;

// The arguments update_section may change, in the order "updated" lists them.
constexpr std::string_view sectionFields[] = {"title", "kind", "status", "synopsis", "notes", "word_target",
    "show_title", "layout", "picture_fit", "picture_crop", "text_position", "text_alignment"};

// One message for both refusals, a value that is not a whole number and a negative one.
constexpr std::string_view wordTargetRefusal
    = "word_target must be a whole number of words, or 0 to remove the target.";

// content or blocks, appended to the parameters of the tools that add blocks.
std::vector<Param> contentParams()
{
    return {
        Param::optional("content", ParamType::string(),
            "Markdown to split into blocks. Blank lines separate paragraphs; `# ` lines become headings, `> "
            "` "
            "lines quotes, and `***` or `---` alone a scene break. Inline *emphasis* is kept as written."),
        Param::optional("blocks", ParamType::array(ArgumentRules::blockItemType()),
            "Blocks to add, as an alternative to content. Use this for author notes or illustration briefs "
            "(insert_illustration also places one mid-paragraph, with its picture). A brief says what its "
            "picture shows (who, where, what is happening, the mood); how pictures look belongs in the "
            "project's art direction, not here."),
    };
}

// Takes the list by value and adds to it, so a tool's own parameters come first and the content
// ones last. create_section and append_blocks both use it, which keeps their wording and their
// reading through blocksArgument in step.
std::vector<Param> withContent(std::vector<Param> params)
{
    for (Param& param : contentParams())
        params.push_back(std::move(param));
    return params;
}

// Keeps the order of the blocks, so a client can match the IDs to the text it sent. No blocks
// gives an empty array.
JSONValue blockIDs(const std::vector<Block>& blocks)
{
    JSONValue::Array ids;
    for (const Block& block : blocks)
        ids.emplace_back(block.id);
    return ids;
}

// A section may only be placed under a section of its own project.
void requireSameProject(std::string_view sectionID, const Project& holder, std::string_view projectID)
{
    // The holder is the project the section was actually found in. The message names both
    // projects, so the client can see which of its IDs was wrong.
    if (holder.id != projectID)
        throw ToolError::invalidArguments("Section " + std::string(sectionID) + " is in project " + holder.id
            + ", not " + std::string(projectID) + ".");
}

// Where a section goes: under a parent (none for the top level) at an index (none for the end).
struct Place {
    std::optional<std::string> parentID;
    std::optional<std::int64_t> index;
};

// Right after another section, under the same parent, as the outline is now.
Place placeAfter(const Project& project, std::string_view sectionID)
{
    // With siblings A, B and C, placing after B finds index 1 and gives 2, the slot C holds now;
    // placing after C gives 3, the end of the list. If no index is found, the place falls back to
    // the end.
    const auto position = siblingIndex(project, sectionID);
    return {parentID(project, sectionID), position ? std::optional(*position + 1) : std::nullopt};
}

} // namespace

std::vector<Tool> ManuscriptEditingTools::tools() const
{
    // A copy of the layout names with one more word added. "default" stands for having no layout
    // of one's own, so updateSection has to compare it as a string before it reads the argument as
    // a LayoutKind.
    std::vector<std::string> layouts = ParameterValues::layoutKindValues();
    layouts.push_back("default");
    // The entry in bare braces is the required one, and its handler reads it with requiredString.
    // The optional ones may be left out, and a field left out is not changed.
    std::vector<Param> sectionParams {
        {"section_id", ParamType::string(), "Section ID."},
        Param::optional("title", ParamType::string(), "New title."),
        Param::optional("kind", ParamType::enumeration(ParameterValues::sectionKindValues()), "New kind."),
        Param::optional(
            "status", ParamType::enumeration(ParameterValues::sectionStatusValues()), "New status."),
        Param::optional("synopsis", ParamType::string(), "New synopsis."),
        Param::optional("notes", ParamType::string(), "New notes. Replaces the old ones."),
        Param::optional("word_target", ParamType::integer(),
            "How many words the section should come to, counting its subsections. 0 removes the target."),
        Param::optional("show_title", ParamType::boolean(),
            "Whether exports print the title as a heading. Spreads and pages do not unless this is set; "
            "every "
            "other kind does."),
        Param::optional("layout", ParamType::enumeration(layouts),
            "How a PDF lays out this section. text_left_picture_right: the text on a left-hand page, the "
            "first "
            "picture filling the right-hand page facing it. picture_left_text_right: the other way round. "
            "flow: "
            "text and pictures run on as they come. default: follow the book's default for its kind "
            "(set_page_setup)."),
    };
    // The layout options are defined beside the code that applies them. Their names must also
    // stand in sectionFields: a call that passes only an unlisted one would be refused as having
    // nothing to change.
    for (Param& param : PageArguments::layoutOptionParams())
        sectionParams.push_back(std::move(param));

    // The order here is the order of the returned list. Only delete_section and delete_block are
    // marked destructive; update_block overwrites text, but warns of it in its description alone.
    return {
        Tool {
            .name = "create_section",
            .summary = "Add a part, chapter, scene, article or page, optionally with Markdown content.",
            .description = "Add a section to the outline, optionally with its text. With no parent it goes at the top "
                           "level. The kind defaults to what fits the place (a chapter under a part, a scene under a "
                           "chapter). Returns the new section's ID and its block IDs.",
            .group = Tool::Group::manuscript,
            .params = withContent({
                ArgumentRules::projectIDParam(),
                Param::optional("parent_id", ParamType::string(), "Put the section inside this one. Omit for the top level."),
                Param::optional("after_section_id", ParamType::string(),
                    "Put the section right after this one, under the same parent. Instead of parent_id and index."),
                Param::optional("index", ParamType::integer(),
                    "Position among its new siblings, from 0. Omit to add at the end."),
                Param::optional("title", ParamType::string(), "Title."),
                Param::optional("kind", ParamType::enumeration(ParameterValues::sectionKindValues()), "Kind of section."),
                Param::optional("status", ParamType::enumeration(ParameterValues::sectionStatusValues()), "Default draft."),
                Param::optional("synopsis", ParamType::string(), "What happens here, in a sentence or two."),
            }),
            .handler = handler(*this, &ManuscriptEditingTools::createSection),
        },
        Tool {
            .name = "update_section",
            .summary = "Change a section's title, kind, status, synopsis, notes, word target or whether its title "
                       "is printed.",
            .description = "Change a section's title, kind, status, synopsis, the author's notes on it, its word "
                           "target or whether exports print its title. Only the fields you pass change. To change "
                           "its text, use suggest_edit on its blocks.",
            .group = Tool::Group::manuscript,
            .params = std::move(sectionParams),
            .handler = handler(*this, &ManuscriptEditingTools::updateSection),
        },
        Tool {
            .name = "move_section",
            .summary = "Reorder a section or move it under another parent.",
            .description = "Move a section, with everything in it, to another place in the outline: inside a parent "
                           "(or the top level when parent_id is omitted) at an index, or right after another "
                           "section.",
            .group = Tool::Group::manuscript,
            .params = {
                {"section_id", ParamType::string(), "The section to move."},
                Param::optional("parent_id", ParamType::string(), "New parent. Omit for the top level."),
                Param::optional("index", ParamType::integer(),
                    "Position among the new siblings, from 0, as the list is now. Omit for the end."),
                Param::optional("after_section_id", ParamType::string(),
                    "Place right after this section, under its parent. Instead of parent_id and index."),
            },
            .handler = handler(*this, &ManuscriptEditingTools::moveSection),
        },
        Tool {
            .name = "delete_section",
            .summary = "Delete a section and everything in it. A backup is taken first.",
            .description = "Delete a section with all its blocks and subsections. A backup of the project is taken "
                           "first and the author can undo it, but only do this when the author asked.",
            .group = Tool::Group::manuscript,
            .destructive = true,
            .params = {{"section_id", ParamType::string(), "The section to delete."}},
            .handler = handler(*this, &ManuscriptEditingTools::deleteSection),
        },
        Tool {
            .name = "append_blocks",
            .summary = "Add blocks to a section, at the end or after a given block.",
            .description = "Add new text to a section, at the end or right after a given block. Use it for new "
                           "material only; to change existing text, use suggest_edit. Returns the new block IDs.",
            .group = Tool::Group::manuscript,
            .params = withContent({
                {"section_id", ParamType::string(), "Section to add to."},
                Param::optional("after_block_id", ParamType::string(),
                    "Insert right after this block in the section. Omit to append at the end."),
            }),
            .handler = handler(*this, &ManuscriptEditingTools::appendBlocks),
        },
        Tool {
            .name = "update_block",
            .summary = "Overwrite a block's text directly. Only when the author asked for a direct write.",
            .description = "Overwrite a block's text or change its kind, with no review step. Only use this when the "
                           "author explicitly asked you to write directly (for example \"just fix the typos in "
                           "place\"). For any change to existing prose that the author has not asked to skip "
                           "review for, use suggest_edit instead.",
            .group = Tool::Group::manuscript,
            .params = {
                {"block_id", ParamType::string(), "Block ID (blk_\u2026)."},
                Param::optional("text", ParamType::string(), "New text. Replaces the old text entirely."),
                Param::optional("kind", ParamType::enumeration(ParameterValues::blockKindValues()),
                    "New kind. Changing to scene_break clears the text."),
            },
            .handler = handler(*this, &ManuscriptEditingTools::updateBlock),
        },
        Tool {
            .name = "delete_block",
            .summary = "Delete a block. A backup is taken first.",
            .description = "Delete a block with its comments and suggestions. A backup of the project is taken "
                           "first. Only when the author asked; to propose a cut, use add_comment instead.",
            .group = Tool::Group::manuscript,
            .destructive = true,
            .params = {{"block_id", ParamType::string(), "Block ID."}},
            .handler = handler(*this, &ManuscriptEditingTools::deleteBlock),
        },
    };
}

// The place can be given in three ways, tried in this order: after a section, inside a parent, or
// at the top level of a project. The first two take the project from the section they name, so
// project_id is then merely checked against it. All checks made here come before the store is
// called.
ToolResult ManuscriptEditingTools::createSection(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string* parent = arguments.string("parent_id");
    const std::optional<std::int64_t> index = arguments.integer("index");
    const std::string* projectID = arguments.string("project_id");
    Project project;
    Place place;
    if (const std::string* after = arguments.string("after_section_id")) {
        // Both tests ask whether something was passed, so index 0 is refused beside
        // after_section_id just as any other index is.
        if (parent || index)
            throw ToolError::invalidArguments("Pass after_section_id or parent_id and index, not both.");
        project = section(*after).project;
        if (projectID)
            requireSameProject(*after, project, *projectID);
        // Uses the project just looked up, so parent and index come from the same state of the
        // outline.
        place = placeAfter(project, *after);
    } else if (parent) {
        project = section(*parent).project;
        if (projectID)
            requireSameProject(*parent, project, *projectID);
        place = {*parent, index};
    } else {
        // The local variable hides the method of the same name, so the call needs this->.
        project = this->project(arguments);
        place = {std::nullopt, index};
    }

    // The blocks may be empty here, unlike in appendBlocks, since a section can be made without
    // text. Reading and checking them before create means that a refusal leaves no empty section
    // behind.
    std::vector<Block> blocks = ArgumentRules::blocksArgument(arguments);
    ArgumentRules::ensurePicturesAllowed(project, blocks);
    const std::string* title = arguments.string("title");
    const std::string* synopsis = arguments.string("synopsis");
    // An omitted kind is passed on unset, so that the store can choose one to suit the place. An
    // omitted status becomes draft here, and an omitted title or synopsis an empty string.
    const Section made = store().sections().create(project.id, place.parentID, place.index,
        NewSection {
            .title = title ? *title : std::string(),
            .kind = arguments.choice<SectionKind>("kind"),
            .status = arguments.choice<SectionStatus>("status").value_or(SectionStatus::draft),
            .synopsis = synopsis ? *synopsis : std::string(),
            .blocks = std::move(blocks),
        });
    // The IDs are read from the section the store returned, because the local blocks were moved
    // into the call.
    JSONValue::Array ids;
    for (const Block& block : made.blocks)
        ids.emplace_back(block.id);
    // The kind is reported because the caller may have left the choice to the store.
    return ToolResult::json(
        Object {{"section_id", made.id}, {"kind", rawValue(made.kind)}, {"block_ids", std::move(ids)}});
}

// Changes are made in a fixed order: the text fields together, then the word target, the title's
// printing and the layout. The layout has to come last, because what a section falls back to can
// depend on the kind set in the same call.
ToolResult ManuscriptEditingTools::updateSection(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string sectionID = arguments.requiredString("section_id");
    // The match itself is not used. The lookup is made so that an ID it refuses stops the call
    // before any change.
    section(sectionID);
    JSONValue::Array updated;
    // Records which fields were passed, not which values turned out different: sending the present
    // title again still lists "title". The order is that of sectionFields, whatever order the
    // client used.
    for (const std::string_view field : sectionFields) {
        if (arguments.has(field))
            updated.emplace_back(field);
    }
    if (updated.empty())
        throw ToolError::invalidArguments(
            "Nothing to change. Pass at least one of title, kind, status, synopsis, "
            "notes, word_target, show_title, layout.");

    // One store operation per aspect, each its own change; a later refusal leaves the earlier ones made.
    const std::string* title = arguments.string("title");
    const auto kind = arguments.choice<SectionKind>("kind");
    const auto status = arguments.choice<SectionStatus>("status");
    const std::string* synopsis = arguments.string("synopsis");
    const std::string* notes = arguments.string("notes");
    // These five go to the store in one update, so passing a new title and a new status together
    // makes one change and not two.
    if (title || kind || status || synopsis || notes) {
        // An unset optional means the field stays as it is, so an absent argument must not be
        // turned into an empty string, which would wipe the text.
        store().sections().update(sectionID,
            SectionUpdate {
                .title = title ? std::optional(*title) : std::nullopt,
                .kind = kind,
                .status = status,
                .synopsis = synopsis ? std::optional(*synopsis) : std::nullopt,
                .notes = notes ? std::optional(*notes) : std::nullopt,
            },
            true);
    }
    // Takes the raw value so that a wrong type can be answered with the message for this field.
    if (const JSONValue* target = arguments.value("word_target")) {
        const std::optional<std::int64_t> words = target->intValue();
        if (!words || *words < 0)
            throw ToolError::invalidArguments(std::string(wordTargetRefusal));
        // Zero is the client's way of saying no target, and is stored as an unset one: 1500 sets a
        // target of 1500, 0 removes it, and -1 has been refused above.
        store().sections().setWordTarget(sectionID, *words == 0 ? std::nullopt : words);
    }
    // The test below is for a value that is not a boolean. A plain false passes it and is stored,
    // which hides the title.
    if (const JSONValue* show = arguments.value("show_title")) {
        if (!show->boolValue())
            throw ToolError::invalidArguments("show_title must be true or false.");
        store().sections().setShowTitle(sectionID, *show->boolValue());
    }

    // Options such as picture_fit count even without a layout, so either one is enough to enter
    // the branch below.
    const bool layoutOptions = PageArguments::givesLayoutOptions(arguments);
    if (arguments.has("layout") || layoutOptions) {
        // Looked up again, so that the changes above are seen.
        const SectionMatch current = section(sectionID);
        const std::string* layout = arguments.string("layout");
        // Compared as text before any reading as a LayoutKind. Options beside it are refused,
        // since they would need a layout of the section's own to be kept in.
        if (layout && *layout == "default") {
            if (layoutOptions)
                throw ToolError::invalidArguments(
                    "layout default takes no options: the section follows the book's default as it is.");
            // An unset layout removes the section's own, so it follows the book again, including
            // later changes to the book's default.
            store().sections().setLayout(sectionID, std::nullopt);
        } else {
            // A layout named in the call starts from a fresh SectionLayout, so options the section
            // had before are not carried over. With options alone, the start is the layout now in
            // effect. A section that followed the book's default and gets only picture_fit
            // therefore ends up with a layout of its own: the default with that one option
            // changed.
            SectionLayout base;
            if (const auto kind = arguments.choice<LayoutKind>("layout"))
                base.kind = *kind;
            else
                base = effectiveLayout(current.section, current.project);
            store().sections().setLayout(sectionID, PageArguments::applyLayoutOptions(arguments, base));
        }
    }
    return ToolResult::json(Object {{"section_id", sectionID}, {"updated", std::move(updated)}});
}

// Settles the target place first, from parent_id and index or from a neighbour, then checks that
// it lies in the section's own project. Sections do not move between projects here.
ToolResult ManuscriptEditingTools::moveSection(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string sectionID = arguments.requiredString("section_id");
    const Project project = section(sectionID).project;
    const std::string* parent = arguments.string("parent_id");
    // With neither argument, both members are unset, which means the end of the top level.
    Place place {parent ? std::optional(*parent) : std::nullopt, arguments.integer("index")};
    if (const std::string* after = arguments.string("after_section_id")) {
        if (parent || place.index)
            throw ToolError::invalidArguments("Pass after_section_id or parent_id and index, not both.");
        // Checked before the neighbour is looked up. Its own place plus one says nothing about
        // where it should go.
        if (*after == sectionID)
            throw ToolError::invalidArguments("A section cannot go after itself.");
        const Project holder = section(*after).project;
        // Moved by its place among siblings alone, it would land in the wrong project's outline.
        requireSameProject(*after, holder, project.id);
        // The index counts the siblings as they are now, with the moving section still among them.
        // Moving A after B in A, B, C asks for index 2.
        place = placeAfter(holder, *after);
    }
    // For a place given by parent_id this is the only check of the project. After a neighbour it
    // repeats what is already known, as the parent comes from the same outline. The top level
    // needs none.
    if (place.parentID)
        requireSameProject(*place.parentID, section(*place.parentID).project, project.id);
    store().sections().move(sectionID, place.parentID, place.index);

    // Looked up again because the earlier copy shows the old outline. The index in the reply is
    // the final one: A moved after B in A, B, C is asked for at 2 but ends at 1, as B, A, C.
    const Project moved = section(sectionID).project;
    return ToolResult::json(Object {
        {"section_id", sectionID},
        {"parent_id", JSONValue::optionalString(parentID(moved, sectionID))},
        {"index", siblingIndex(moved, sectionID).value_or(0)},
    });
}

// The reply describes what was lost, so the figures are gathered from the match before the section
// is removed.
ToolResult ManuscriptEditingTools::deleteSection(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string sectionID = arguments.requiredString("section_id");
    const SectionMatch match = section(sectionID);
    std::vector<FlatSection> rows;
    // The section is wrapped in a list of one and treated as a top-level row, so the rows hold the
    // section itself and everything below it.
    flattenSections(CowList<Section> {match.section}, 0, std::nullopt, rows);
    std::int64_t blocks = 0;
    for (const FlatSection& row : rows)
        blocks += static_cast<std::int64_t>(row.section.blocks.size());
    // The section's own row is taken off the count of subsections. A chapter with 2 blocks and
    // three scenes of 5, 0 and 4 gives 4 rows, so 3 subsections and 11 blocks.
    const JSONValue::Object result {
        {"deleted_section_id", sectionID},
        {"title", match.section.displayTitle()},
        {"words", match.section.wordCount()},
        {"blocks", blocks},
        {"subsections", static_cast<std::int64_t>(rows.size()) - 1},
    };
    store().sections().remove(sectionID);
    return ToolResult::json(result);
}

// Everything is checked before the store is called, so a refused call adds none of its blocks.
ToolResult ManuscriptEditingTools::appendBlocks(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string sectionID = arguments.requiredString("section_id");
    const SectionMatch match = section(sectionID);
    std::vector<Block> blocks = ArgumentRules::blocksArgument(arguments);
    if (blocks.empty())
        throw ToolError::invalidArguments(
            "Nothing to add. Pass content (Markdown) or a non-empty blocks array.");
    ArgumentRules::ensurePicturesAllowed(match.project, blocks);
    // Taken now because both branches below move the blocks away. The IDs are already on the
    // blocks at this point.
    const JSONValue ids = blockIDs(blocks);
    if (const std::string* after = arguments.string("after_block_id")) {
        // insertAfter is told only the block, not the section. Without this check, a block ID from
        // elsewhere would put the text in another section while the reply named this one.
        const auto& own = match.section.blocks;
        if (std::none_of(own.begin(), own.end(), [&](const Block& block) { return block.id == *after; }))
            throw ToolError::invalidArguments("Block " + *after + " is not in section " + sectionID + ".");
        store().blocks().insertAfter(std::move(blocks), *after);
    } else {
        // No position means the end of the section.
        store().blocks().insert(std::move(blocks), sectionID, std::nullopt);
    }
    return ToolResult::json(Object {{"section_id", sectionID}, {"block_ids", ids}});
}

// Text and kind can be changed separately or together, and the checks look at the block as it
// would be afterwards.
ToolResult ManuscriptEditingTools::updateBlock(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string blockID = arguments.requiredString("block_id");
    const BlockMatch match = block(blockID);
    const std::string* text = arguments.string("text");
    const auto kind = arguments.choice<BlockKind>("kind");
    if (!text && !kind)
        throw ToolError::invalidArguments("Nothing to change. Pass text, kind or both.");
    // Tests a throwaway block of the new kind against the project's rules on pictures. It is
    // skipped when the kind stays the same, so naming a block's present kind beside new text is
    // not held against it.
    if (kind && *kind != match.block.kind)
        ArgumentRules::ensurePicturesAllowed(match.project, {Block {.kind = *kind}});
    // The new kind counts if there is one, otherwise the present one. Text for a scene break is
    // accepted when the same call turns it into a kind that holds text, and refused when the call
    // makes the block a scene break.
    if (text && !holdsText(kind.value_or(match.block.kind)))
        throw ToolError::invalidArguments("A scene_break block holds no text.");
    // An unset text or kind tells the store to keep what the block has.
    store().blocks().update(blockID, text ? std::optional(*text) : std::nullopt, kind, true);
    return ToolResult::json(Object {{"block_id", blockID}});
}

ToolResult ManuscriptEditingTools::deleteBlock(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string blockID = arguments.requiredString("block_id");
    // Looked up before the removal, because the reply names the section the block was in and the
    // block cannot be found afterwards.
    const BlockMatch match = block(blockID);
    store().blocks().remove(blockID, true);
    return ToolResult::json(Object {{"deleted_block_id", blockID}, {"section_id", match.section.id}});
}

} // namespace vellory
