/*
 * Finds the objects a tool call names by first copying the owning project and then searching that
 * copy. Sections, blocks and entries share this path: prefix check, owningProject, tree or entry
 * search, then a move of the pieces into the match. Because the search runs on the copy, the
 * project and the object returned with it agree. Any step that finds nothing throws
 * invalidArguments with a sentence for the client's model.
 */
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolKit.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"

#include <utility>

namespace vellory {

namespace {

// Which tool lists valid identifiers of a kind.
std::string_view hintFor(std::string_view kindWord)
{
    if (kindWord == "section" || kindWord == "block")
        return "Call get_project for the outline or get_section for block IDs.";
    if (kindWord == "entry")
        return "Call list_entries for entry IDs.";
    if (kindWord == "comment" || kindWord == "suggestion")
        return "Call list_review_items for review IDs.";
    return {};
}

ToolError noSuch(std::string_view kindWord, std::string_view id)
{
    // For "comment" and "cmt_3" this starts "No comment with ID cmt_3." and the hint about
    // list_review_items follows.
    std::string message = "No " + std::string(kindWord) + " with ID " + std::string(id) + ".";
    const std::string_view hint = hintFor(kindWord);
    if (!hint.empty())
        message += " " + std::string(hint);
    return ToolError::invalidArguments(std::move(message));
}

// Runs before any search, so an ID of the wrong kind is told apart from one that doesn't exist.
// Only the start is compared: "blk_" alone passes and fails later as unknown.
void requirePrefix(std::string_view id, std::string_view prefix, std::string_view kindWord)
{
    if (!id.starts_with(prefix))
        throw ToolError::invalidArguments("'" + std::string(id) + "' is not " + std::string(kindWord)
            + " ID (they start with " + std::string(prefix) + ").");
}

} // namespace

// Only the store's address is kept, so the store must outlive the kit and every copy of it.
ToolKit::ToolKit(LibraryStore& store, ExportsFolder exports)
    : store_(&store)
    , exports_(std::move(exports))
{
}

Tool::Handler ToolKit::handler(Method method) const
{
    // The lambda holds its own copy of the kit, so a handler stays usable after the kit it came
    // from is gone; the copy still points to the same store.
    return [kit = *this, method](const ToolArguments& arguments, const ToolContext& context) {
        return (kit.*method)(arguments, context);
    };
}

Project ToolKit::project(const ToolArguments& arguments) const
{
    // A project_id that isn't a string reads as absent and leads to the fallbacks below.
    if (const std::string* projectID = arguments.string("project_id")) {
        auto found = findProject(*projectID);
        if (!found)
            throw ToolError::invalidArguments(
                "No project with ID " + *projectID + ". Call list_projects for valid IDs.");
        return std::move(*found);
    }
    if (const auto& focused = store().focusedProjectID()) {
        if (auto found = findProject(*focused))
            return std::move(*found);
    }
    // With two or more projects, or none, there is no obvious choice, so the call is refused.
    if (store().projects().size() == 1)
        return store().projects().front();
    throw ToolError::invalidArguments(
        "No project_id given and no project is open in the app. Call list_projects to pick one.");
}

std::optional<Project> ToolKit::findProject(std::string_view projectID) const
{
    return store().findProject(projectID);
}

Project ToolKit::owningProject(std::string_view objectID, std::string_view kindWord) const
{
    // Two steps: the store names the owner, then findProject fetches it. A miss in either ends in
    // the same refusal, worded by the kind.
    if (const auto projectID = store().findOwningProjectID(objectID)) {
        if (auto found = findProject(*projectID))
            return std::move(*found);
    }
    throw noSuch(kindWord, objectID);
}

ToolKit::SectionMatch ToolKit::section(std::string_view sectionID) const
{
    requirePrefix(sectionID, "sec_", "a section");
    Project project = owningProject(sectionID, "section");
    auto section = findSectionInTree(project.sections, sectionID);
    // Having an owner doesn't prove the ID is a section of its tree, so this second check is
    // needed before the dereference.
    if (!section)
        throw noSuch("section", sectionID);
    return {std::move(project), std::move(*section)};
}

ToolKit::BlockMatch ToolKit::block(std::string_view blockID) const
{
    requirePrefix(blockID, "blk_", "a block");
    Project project = owningProject(blockID, "block");
    auto location = locateBlockInTree(project.sections, blockID);
    if (!location)
        throw noSuch("block", blockID);
    // Copied out before the next line moves the section away, since the block lives inside that
    // section.
    Block block = location->section.blocks[static_cast<std::size_t>(location->index)];
    return {std::move(project), std::move(location->section), location->index, std::move(block)};
}

ToolKit::EntryMatch ToolKit::entry(std::string_view entryID) const
{
    requirePrefix(entryID, "ent_", "an entry");
    Project project = owningProject(entryID, "entry");
    auto entry = findEntry(project, entryID);
    if (!entry)
        throw noSuch("entry", entryID);
    return {std::move(project), std::move(*entry)};
}

} // namespace vellory
