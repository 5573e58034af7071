/*
 * Records how to get from a project's later state back to its earlier one, and replays that on the
 * current project. The project's own fields and its section tree are kept apart, so either can be
 * stored alone. Small changes in the tree become lists of old sections and blocks with their
 * paths; changes of structure keep the old tree instead, and applyTo then ignores the lists.
 */
#include "store/internal/ProjectRevision.h"

namespace vellory {

namespace {

// Beyond this many changed objects, keeping the replaced tree costs no more than listing them.
constexpr std::size_t mostChangesListed = 64;

// Gives a copy of the old section the new blocks and children, so that equality can only fail on
// the remaining fields.
bool sameOwnFields(const Section& before, const Section& after)
{
    Section compared = before;
    compared.blocks = after.blocks;
    compared.children = after.children;
    return compared == after;
}

// The date is left out because edits stamp it; otherwise a change to one block would store the
// project's fields too. It is kept in updatedAt_ instead.
bool sameOwnFields(const Project& before, const Project& after)
{
    Project compared = before;
    compared.sections = after.sections;
    compared.updatedAt = after.updatedAt;
    return compared == after;
}

} // namespace

ProjectRevision ProjectRevision::between(const Project& before, const Project& after)
{
    ProjectRevision revision;
    if (sameOwnFields(before, after)) {
        revision.updatedAt_ = before.updatedAt;
    } else {
        Project fields = before;
        // Keeps the old tree from being held through these fields when only the lists below are
        // needed.
        fields.sections = {};
        revision.fields_ = std::make_unique<const Project>(std::move(fields));
    }

    // Walks both trees where their lists no longer share storage; false when a list changed in
    // length or order, or too much changed to be worth listing.
    const auto listChanges = [&](const auto& self, const CowList<Section>& was, const CowList<Section>& is,
                                 SectionPath& path) -> bool {
        // Lists that share storage have equal content, so untouched branches are skipped without
        // visiting their items.
        if (was.sharesStorageWith(is))
            return true;
        if (was.size() != is.size())
            return false;
        for (std::size_t i = 0; i < was.size(); ++i) {
            const auto& old = was[i];
            const auto& now = is[i];
            // Identifiers must match position by position: sections A, B turned into B, A fail at
            // index 0, and the whole tree is kept.
            if (old.id != now.id)
                return false;
            if (old == now)
                continue;
            path.push_back(i);
            if (!sameOwnFields(old, now))
                revision.sectionFields_.push_back({path, old});
            if (!old.blocks.sharesStorageWith(now.blocks)) {
                if (old.blocks.size() != now.blocks.size())
                    return false;
                for (std::size_t b = 0; b < old.blocks.size(); ++b) {
                    if (old.blocks[b].id != now.blocks[b].id)
                        return false;
                    if (!(old.blocks[b] == now.blocks[b]))
                        revision.blocks_.push_back({{path, b}, old.blocks[b]});
                }
            }
            // The count runs over the whole walk and is checked after a section's blocks are
            // listed: 64 entries still pass, while 70 changed blocks in one section are all listed
            // and then given up.
            if (revision.blocks_.size() + revision.sectionFields_.size() > mostChangesListed
                || !self(self, old.children, now.children, path))
                return false;
            path.pop_back();
        }
        return true;
    };
    SectionPath path;
    if (!listChanges(listChanges, before.sections, after.sections, path)) {
        // A walk that gave up leaves partial lists, which are dropped in favour of the whole tree.
        revision.sectionFields_.clear();
        revision.blocks_.clear();
        revision.sections_ = before.sections;
    }
    return revision;
}

ProjectRevision ProjectRevision::whole(Project project)
{
    ProjectRevision revision;
    revision.sections_ = project.sections;
    project.sections = {};
    revision.fields_ = std::make_unique<const Project>(std::move(project));
    return revision;
}

bool ProjectRevision::isWhole() const
{
    return fields_ && sections_;
}

Project ProjectRevision::wholeProject() const
{
    // Needs isWhole() to be true, since both parts are dereferenced unchecked.
    Project project = *fields_;
    project.sections = *sections_;
    return project;
}

Project ProjectRevision::applyTo(const Project& current) const
{
    Project restored = current;
    if (fields_) {
        restored = *fields_;
        // The stored fields carry an empty tree, so the current sections must be put back.
        restored.sections = current.sections;
        restored.progress = current.progress;
    } else {
        restored.updatedAt = updatedAt_;
    }
    if (sections_) {
        restored.sections = *sections_;
        return restored;
    }
    for (const auto& [path, old] : sectionFields_) {
        // The identifier confirms that the path still leads to the same section; if not, the tree
        // is searched for it.
        auto found = sectionAtPathIfAny(restored.sections, path);
        auto at = found && found->id == old.id ? std::optional(path)
                                               : sectionPathInTree(restored.sections, old.id);
        if (!at)
            continue;
        auto& section = sectionAtPath(restored.sections, *at);
        Section was = old;
        // Only the section's own fields go back. Its present blocks and children stay, so
        // restoring a parent does not undo or overwrite what other entries handle.
        was.blocks = section.blocks;
        was.children = section.children;
        section = std::move(was);
    }
    for (const auto& [path, old] : blocks_) {
        const auto* found = blockAtPathIfAny(restored.sections, path);
        auto at
            = found && found->id == old.id ? std::optional(path) : blockPathInTree(restored.sections, old.id);
        if (at)
            sectionAtPath(restored.sections, at->section).blocks[at->index] = old;
    }
    return restored;
}

} // namespace vellory
