/*
 * Turns the identifiers in a tool call into copies of projects, sections, blocks and entries, and
 * describes a block's stored picture. Section, block and entry lookups check the ID's prefix, ask
 * the store where the object lies, then follow that place into the store's project list. Every
 * read goes through store() or focus(), so a ReadingFrom alive on the thread redirects them all at
 * once. A lookup that must succeed throws invalidArguments, while findProject and pictureInfo
 * return nothing.
 */
#include "mcp/tools/ToolKit.h"

#include "mcp/tools/ToolError.h"
#include "model/tree/TreePath.h"
#include "pictures/ImageSupport.h"
#include "store/LibraryStore.h"

#include <filesystem>
#include <system_error>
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
    // An empty hint makes noSuch end after its first sentence.
    return {};
}

// Returned, not thrown, so callers write the throw themselves. For "entry" and "ent_7" the message
// is "No entry with ID ent_7. Call list_entries for entry IDs."
ToolError noSuch(std::string_view kindWord, std::string_view id)
{
    std::string message = "No " + std::string(kindWord) + " with ID " + std::string(id) + ".";
    const std::string_view hint = hintFor(kindWord);
    if (!hint.empty())
        message += " " + std::string(hint);
    return ToolError::invalidArguments(std::move(message));
}

// The kind word carries its article: "sec_4" passed as an entry gives "'sec_4' is not an entry ID
// (they start with ent_)."
void requirePrefix(std::string_view id, std::string_view prefix, std::string_view kindWord)
{
    if (!id.starts_with(prefix))
        throw ToolError::invalidArguments("'" + std::string(id) + "' is not " + std::string(kindWord)
            + " ID (they start with " + std::string(prefix) + ").");
}

} // namespace

ToolKit::ToolKit(LibraryStore& store, ExportsFolder exports, const LibrarySession* session)
    : store_(&store)
    , session_(session)
    , exports_(std::move(exports))
{
}

const LibraryFocus& ToolKit::focus() const
{
    // Static because a reference to it is returned.
    static const LibraryFocus nothingOpen;
    // Comes before the session, so a call working on a snapshot sees the focus captured with it.
    if (reading_)
        return reading_->focus;
    return session_ ? session_->focus() : nothingOpen;
}

Project ToolKit::project(const ToolArguments& arguments) const
{
    // A project_id that matches nothing is refused here; falling back to another project could
    // make the tool work on the wrong one.
    if (const std::string* projectID = arguments.string("project_id")) {
        auto found = findProject(*projectID);
        if (!found)
            throw ToolError::invalidArguments(
                "No project with ID " + *projectID + ". Call list_projects for valid IDs.");
        return std::move(*found);
    }
    // An open project the store no longer finds is no error; the choice moves on to the
    // only-project rule.
    if (const auto& focused = focus().projectID) {
        if (auto found = findProject(*focused))
            return std::move(*found);
    }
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
    if (const auto place = store().locate(objectID))
        return store().projects()[place->projectIndex];
    throw noSuch(kindWord, objectID);
}

ToolKit::SectionMatch ToolKit::section(std::string_view sectionID) const
{
    requirePrefix(sectionID, "sec_", "a section");
    const auto place = store().locate(sectionID);
    // A place without a section path means the ID belongs to something else, which is refused like
    // an unknown ID.
    if (!place || !place->section)
        throw noSuch("section", sectionID);
    // The project index and the section path come from one locate call and hold only for the list
    // as it stands, so both are used at once; the result then copies what they point to.
    const Project& project = store().projects()[place->projectIndex];
    return {project, sectionAtPath(project.sections, *place->section)};
}

ToolKit::BlockMatch ToolKit::block(std::string_view blockID) const
{
    requirePrefix(blockID, "blk_", "a block");
    const auto place = store().locate(blockID);
    if (!place || !place->block)
        throw noSuch("block", blockID);
    const Project& project = store().projects()[place->projectIndex];
    const Section& section = sectionAtPath(project.sections, place->block->section);
    // The index counts within the section's own blocks, from zero: the third block gives 2.
    return {project, section, static_cast<std::int64_t>(place->block->index),
        section.blocks[place->block->index]};
}

ToolKit::EntryMatch ToolKit::entry(std::string_view entryID) const
{
    requirePrefix(entryID, "ent_", "an entry");
    const auto place = store().locate(entryID);
    if (!place || !place->entry)
        throw noSuch("entry", entryID);
    const Project& project = store().projects()[place->projectIndex];
    return {project, project.entries[*place->entry]};
}

std::optional<JSONValue> ToolKit::pictureInfo(const Block& block, std::string_view projectID) const
{
    const std::optional<std::filesystem::path> file = store().resolvePictureURL(block, projectID);
    if (!file)
        return std::nullopt;
    JSONValue::Object info {{"path", file->string()}};
    // From the header and the file's size only: a section may hold dozens of large pictures.
    std::error_code error;
    // The error_code form doesn't throw. If the size can't be read, the header is skipped and the
    // result holds only the path, as it does when the header isn't recognised.
    const auto size = std::filesystem::file_size(*file, error);
    const auto header = error ? std::nullopt : ImageSupport::inspectFileHeader(*file);
    if (header) {
        info.emplace("width", header->width);
        info.emplace("height", header->height);
        info.emplace("bytes", static_cast<std::int64_t>(size));
    }
    return info;
}

} // namespace vellory
