/*
 * Creates, changes, links and deletes story-bible entries and gives them pictures, each change as
 * a project edit. Methods given an entry ID first find the project that owns it, then look entries
 * and sections up in that project alone, so links and relations do not cross projects. New beats,
 * relations and image names are checked before they are written, while values the entry already
 * held are let through. Writable access to an entry is put off until a change is certain, which
 * keeps unchanged entries shared.
 */
#include "store/EntryOperations.h"

#include "model/records/IDGen.h"
#include "model/tree/ProjectTree.h"
#include "model/tree/SectionTreeEdits.h"
#include "pictures/ImageSupport.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <algorithm>
#include <utility>

namespace vellory {

namespace {

std::string missingEntry(std::string_view entryID)
{
    return "entry " + std::string(entryID);
}

// Says where the section was sought: one that exists in another project is still missing here.
std::string missingSectionOfEntry(std::string_view sectionID)
{
    return "section " + std::string(sectionID) + " in the entry's project";
}

// A beat whose section is unchanged passes as it is, so that one beat naming a section that has
// gone (a hand-edited file) does not lock every other beat.
void requireBeatSections(
    const Project& project, const std::vector<PlotBeat>& beats, const std::vector<PlotBeat>& previous = {})
{
    for (const auto& beat : beats) {
        // Both the beat's ID and its section must match. A known beat pointed at another section
        // is checked again, and with no previous beats, as for a new entry, each named section is
        // looked up.
        const auto unchanged = std::any_of(previous.cbegin(), previous.cend(),
            [&](const PlotBeat& old) { return old.id == beat.id && old.sectionID == beat.sectionID; });
        if (beat.sectionID && !unchanged && !findSectionInTree(project.sections, *beat.sectionID))
            throw StoreError::notFound(missingSectionOfEntry(*beat.sectionID));
    }
}

// Image files become paths under the project's asset folder, so only names of ours are taken: the
// names importImage makes, which keep the caller's extension (a "tif" as well as a "tiff").
// An image already on the entry passes as it is, so that one damaged name does not lock the rest.
void requireImageFiles(const std::vector<EntryImage>& images, const std::vector<EntryImage>& previous)
{
    for (const auto& image : images) {
        if (ProjectStorage::isAssetName(image.file)
            || std::find(previous.begin(), previous.end(), image) != previous.end())
            continue;
        throw StoreError::invalidArgument("The image file \"" + image.file
            + "\" is not a picture stored in this library; add the picture to the entry instead.");
    }
}

// Each relation must target another entry of the project; relations found unchanged in
// `previous` pass as they are.
void validateRelation(const std::vector<EntryRelation>& relations, std::string_view entryID,
    const Project& project, const std::vector<EntryRelation>& previous)
{
    for (const auto& relation : relations) {
        if (std::find(previous.begin(), previous.end(), relation) != previous.end())
            continue;
        // Tested before the lookup, which during an update would find the entry itself and let the
        // relation pass.
        if (relation.targetID == entryID)
            throw StoreError::invalidArgument("An entry cannot be related to itself.");
        if (!findEntry(project, relation.targetID))
            throw StoreError::notFound("entry " + relation.targetID + " in the same project");
    }
}

// For writing into the project's own entry. Code that only reads uses findEntry, so that the
// entries stay shared.
CodexEntry& requiredEntry(Project& project, std::string_view entryID)
{
    if (CodexEntry* entry = entryIn(project, entryID))
        return *entry;
    throw StoreError::notFound(missingEntry(entryID));
}

} // namespace

CodexEntry EntryOperations::create(std::string_view projectID, NewEntry entry)
{
    // Replaces whatever ID the caller left in the record. It is set before the edit because
    // validateRelation compares the relations' targets with it.
    entry.id = IDGen::make("ent");
    ProjectEdit::run(store_, projectID, "New Entry", [&](Project& project) {
        requireBeatSections(project, entry.beats);
        validateRelation(entry.relations, entry.id, project, {});
        requireImageFiles(entry.images, {});
        // Added after the three checks, so an entry they refuse never joins the project. It is
        // copied, as the caller gets the entry back with its new ID.
        project.entries.push_back(entry);
    });
    return entry;
}

void EntryOperations::update(std::string_view entryID, EntryUpdate update, bool undoable)
{
    const auto projectID = owningProjectID(store_, entryID);
    ProjectEdit::run(store_, projectID, undoable ? std::optional<std::string>("Edit Entry") : std::nullopt,
        [&](Project& project) {
            // Changed on a copy, so that an update that changes nothing leaves the entries shared.
            auto found = findEntry(project, entryID);
            if (!found)
                throw StoreError::notFound(missingEntry(entryID));
            auto entry = std::move(*found);
            // Only fields the update carries are checked: a change of name alone does not look at
            // beats, relations or images. The copy still holds the old values here, which serve as
            // the previous ones.
            if (const auto* beats = update.given<&CodexEntry::beats>())
                requireBeatSections(project, *beats, entry.beats);
            if (const auto* relations = update.given<&CodexEntry::relations>())
                validateRelation(*relations, entryID, project, entry.relations);
            if (const auto* images = update.given<&CodexEntry::images>())
                requireImageFiles(*images, entry.images);
            // Comes after the checks, which need the old and the new values side by side. It uses
            // the update up, so the lambda is good for a single run.
            std::move(update).applyTo(entry);
            // Compared with the entry still in the project; giving a field the value it already
            // has writes nothing.
            if (!(entry == *findEntry(project, entryID)))
                requiredEntry(project, entryID) = std::move(entry);
        });
}

void EntryOperations::remove(std::string_view entryID)
{
    const auto projectID = owningProjectID(store_, entryID);
    // A deletion that will be refused writes no backup: pruning would take an older one.
    ProjectEdit::check(store_, projectID);
    // An entry that is gone is reported before a backup is written for it.
    if (!findEntry(currentProject(store_, projectID), entryID))
        throw StoreError::notFound(missingEntry(entryID));
    store_.backUpProject(projectID);
    ProjectEdit::run(store_, projectID, "Delete Entry", [&](Project& project) {
        // Searched through a const view, since reaching for writable entries would end their
        // sharing even if nothing were found.
        const auto& entries = std::as_const(project.entries);
        auto found = std::find_if(
            entries.begin(), entries.end(), [&](const CodexEntry& entry) { return entry.id == entryID; });
        if (found == entries.end())
            throw StoreError::notFound(missingEntry(entryID));
        // The list erases by index, so the iterator becomes a distance: the third entry gives 2.
        project.entries.erase(static_cast<std::size_t>(found - entries.begin()));
        // The entry's ID is also kept outside the entry list. Its references in the sections go
        // here and relations that target it go in the loop below; otherwise both would name an
        // entry that no longer exists.
        removeEntryReferences(project.sections, entryID);
        for (std::size_t i = 0; i < project.entries.size(); ++i) {
            const auto& relations = std::as_const(project.entries)[i].relations;
            // Entries with no relation to the deleted one are skipped on a const read, so only
            // those that lose a relation are opened for writing.
            if (std::none_of(relations.begin(), relations.end(),
                    [&](const EntryRelation& relation) { return relation.targetID == entryID; }))
                continue;
            std::erase_if(project.entries[i].relations,
                [&](const EntryRelation& relation) { return relation.targetID == entryID; });
        }
    });
}

void EntryOperations::setLinked(std::string_view entryID, std::string_view sectionID, bool linked)
{
    const auto projectID = owningProjectID(store_, entryID);
    ProjectEdit::run(store_, projectID, linked ? "Link Entry" : "Unlink Entry", [&](Project& project) {
        // The section is sought in the entry's project, so linking to a section of another project
        // fails as not found.
        const auto path = requireSectionPath(project, sectionID, missingSectionOfEntry(sectionID));
        setEntryLinkedAt(project.sections, path, linked, entryID);
    });
}

void EntryOperations::link(std::string_view entryID, const std::vector<std::string>& sectionIDs)
{
    const auto projectID = owningProjectID(store_, entryID);
    // One edit covers the whole list, so linking an entry to five sections is a single step to
    // undo.
    ProjectEdit::run(store_, projectID, "Link Entry", [&](Project& project) {
        for (const auto& sectionID : sectionIDs) {
            const auto path = requireSectionPath(project, sectionID, missingSectionOfEntry(sectionID));
            linkEntryAt(project.sections, path, entryID);
        }
    });
}

void EntryOperations::setLinkDismissed(std::string_view entryID, std::string_view sectionID, bool dismissed)
{
    const auto projectID = owningProjectID(store_, entryID);
    // Dismissing and restoring share this path; the flag picks the step's name and is passed on to
    // the tree edit.
    ProjectEdit::run(store_, projectID, dismissed ? "Dismiss Suggested Link" : "Restore Suggested Link",
        [&](Project& project) {
            const auto path = requireSectionPath(project, sectionID, missingSectionOfEntry(sectionID));
            setLinkDismissedAt(project.sections, path, dismissed, entryID);
        });
}

EntryRelation EntryOperations::relate(std::string_view entryID, std::string_view targetID, std::string label)
{
    const auto projectID = owningProjectID(store_, entryID);
    auto current = findEntry(currentProject(store_, projectID), entryID);
    if (!current)
        throw StoreError::notFound(missingEntry(entryID));
    // Worked out on a copy, before the edit begins; the lambda then writes the whole list back.
    auto relations = current->relations;
    auto existing = std::find_if(relations.begin(), relations.end(),
        [&](const EntryRelation& relation) { return relation.targetID == targetID; });
    EntryRelation result;
    // An entry keeps one relation per target here: relating it again to the same target changes
    // the label and keeps the relation's ID. A relation with an ID of its own is made only for a
    // new target.
    if (existing != relations.end()) {
        existing->label = std::move(label);
        result = *existing;
    } else {
        result = EntryRelation {IDGen::make("rel"), std::string(targetID), std::move(label)};
        relations.push_back(result);
    }
    ProjectEdit::run(store_, projectID, "Edit Entry", [&](Project& project) {
        const auto previous = findEntry(project, entryID);
        if (!previous)
            throw StoreError::notFound(missingEntry(entryID));
        // Relations that were already there unchanged pass, so an old one whose target has gone
        // does not block this one.
        validateRelation(relations, entryID, project, previous->relations);
        requiredEntry(project, entryID).relations = relations;
    });
    return result;
}

EntryImage EntryOperations::addImage(std::string_view entryID, std::span<const std::uint8_t> bytes,
    std::string_view fileExtension, std::string caption)
{
    const auto projectID = owningProjectID(store_, entryID);
    // A library in memory has no storage to import into, so this comes before storage is used
    // below.
    if (!store_.storage())
        throw StoreError::invalidArgument("Images need a library folder; this library is in memory.");
    if (!findEntry(currentProject(store_, projectID), entryID))
        throw StoreError::notFound(missingEntry(entryID));
    // The extension alone would let any bytes named .png become an asset handed to decoders and
    // to the desktop's viewer.
    ProjectStorage::checkedPictureExtension(fileExtension);
    ProjectStorage::checkPictureSize(bytes.size());
    // Looks at the bytes themselves, whatever extension the caller gave.
    if (!ImageSupport::inspect(bytes))
        throw StoreError::invalidArgument("The file is not a picture Vellory can read.");
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The import comes after the checks above, so a picture they turn down leaves no file. It
    // comes before the edit because the entry records the name that importImage returns.
    EntryImage image {IDGen::make("img"), store_.storage()->importImage(data, fileExtension, projectID),
        std::move(caption)};
    ProjectEdit::run(store_, projectID, "Add Image", [&](Project& project) {
        for (std::size_t i = 0; i < project.entries.size(); ++i) {
            // Read through const, so only the entry that gets the picture is opened for writing.
            if (std::as_const(project.entries)[i].id == entryID) {
                project.entries[i].images.push_back(image);
                return;
            }
        }
    });
    return image;
}

} // namespace vellory
