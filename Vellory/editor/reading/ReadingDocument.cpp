#include "editor/reading/ReadingDocument.h"

#include "core/EditorSettings.h"
#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryQueries.h"

namespace vellory::app {

namespace {

// What the text takes of a block: its kind, its text and its picture.
bool sameBlocks(const CowList<Block>& a, const CowList<Block>& b)
{
    if (a.sharesStorageWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.id != y.id || x.kind != y.kind || !(x.text == y.text) || x.image != y.image)
            return false;
    }
    return true;
}

// What the text takes of a section of the subtree: the heading of every section but the one read,
// the names not tinted in it, its blocks and its subsections. Shared sections are equal at once.
bool sameSubtree(const Section& a, const Section& b, bool isRead)
{
    if (&a == &b)
        return true;
    if (!isRead && (a.title != b.title || a.kind != b.kind))
        return false;
    if (a.dismissedEntryIDs != b.dismissedEntryIDs || !sameBlocks(a.blocks, b.blocks))
        return false;
    if (a.children.sharesStorageWith(b.children))
        return true;
    if (a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!a.children.sharesElementWith(i, b.children, i) && !sameSubtree(a.children[i], b.children[i], false))
            return false;
    return true;
}

void collectPictures(const Section& section, const Project& project, const LibraryQueries& store,
    std::map<std::string, std::filesystem::path>& pictures)
{
    for (const auto& block : section.blocks) {
        if (block.kind != BlockKind::illustration || !block.image)
            continue;
        if (auto file = store.resolvePictureURL(block, project.id))
            pictures.emplace(block.id, std::move(*file));
    }
    for (const auto& child : section.children)
        collectPictures(child, project, store, pictures);
}

} // namespace

ReadingSettings ReadingSettings::from(const UserDefaults& defaults)
{
    return {EditorSettings::highlightNames(defaults), storedEditorFont(defaults), EditorSettings::fontSize(defaults)};
}

ReadingDocument ReadingDocument::gather(const Project& project, const std::string& sectionID,
    const LibraryQueries& store, const ReadingSettings& settings)
{
    ReadingDocument document {.sectionID = sectionID, .section = findSection(project, sectionID),
        .entries = project.entries, .settings = settings};
    if (document.section)
        collectPictures(*document.section, project, store, document.pictures);
    return document;
}

bool operator==(const ReadingDocument& a, const ReadingDocument& b)
{
    if (a.sectionID != b.sectionID || !(a.settings == b.settings) || a.pictures != b.pictures
        || a.section.has_value() != b.section.has_value())
        return false;
    // Without highlighting the story bible does not show.
    if (a.settings.highlightNames && !(a.entries == b.entries))
        return false;
    return !a.section || sameSubtree(*a.section, *b.section, true);
}

} // namespace vellory::app
