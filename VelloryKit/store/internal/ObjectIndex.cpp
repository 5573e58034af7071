#include "store/internal/ObjectIndex.h"

#include <functional>
#include <utility>

namespace vellory {

namespace {

constexpr std::size_t notInLibrary = static_cast<std::size_t>(-1);

std::string_view prefixOf(std::string_view id)
{
    return id.substr(0, id.find('_'));
}

std::uint64_t hashOf(std::string_view id)
{
    return std::hash<std::string_view> {}(id);
}

template<class Item> bool holdsItem(const CowList<Item>& items, std::string_view id)
{
    for (const auto& item : items)
        if (item.id == id)
            return true;
    return false;
}

// Where the project holds the object, judged by the prefix of its identifier; none when it does not.
std::optional<ObjectPlace> placeIn(const Project& project, std::string_view id)
{
    if (id == project.id)
        return ObjectPlace {};
    const auto prefix = prefixOf(id);
    ObjectPlace place;
    if (prefix == "sec")
        place.section = sectionPathInTree(project.sections, id);
    else if (prefix == "blk")
        place.block = blockPathInTree(project.sections, id);
    else if (prefix == "cmt")
        place.block
            = firstBlockPath(project.sections, [&](const Block& b) { return holdsItem(b.comments, id); });
    else if (prefix == "sug")
        place.block
            = firstBlockPath(project.sections, [&](const Block& b) { return holdsItem(b.suggestions, id); });
    else if (prefix == "ent") {
        for (std::size_t i = 0; i < project.entries.size() && !place.entry; ++i)
            if (project.entries[i].id == id)
                place.entry = i;
    }
    if (!place.section && !place.block && !place.entry)
        return std::nullopt;
    return place;
}

// Whether two versions of a list hold the same identifiers in the same places, down to the lists
// of their items; lists still sharing their storage are the same without a look.
template<class Item, class Deeper>
bool sameIdentifiers(const CowList<Item>& a, const CowList<Item>& b, const Deeper& deeper)
{
    if (a.sharesStorageWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || !deeper(a[i], b[i]))
            return false;
    return true;
}

template<class Item> bool flatIdentifiers(const CowList<Item>& a, const CowList<Item>& b)
{
    return sameIdentifiers(a, b, [](const Item&, const Item&) { return true; });
}

bool sameBlockIdentifiers(const Block& a, const Block& b)
{
    return flatIdentifiers(a.comments, b.comments) && flatIdentifiers(a.suggestions, b.suggestions);
}

bool sameSectionIdentifiers(const Section& a, const Section& b)
{
    return sameIdentifiers(a.blocks, b.blocks, sameBlockIdentifiers)
        && sameIdentifiers(a.children, b.children, sameSectionIdentifiers);
}

bool sameIdentifiers(const Project& a, const Project& b)
{
    return a.id == b.id && sameIdentifiers(a.sections, b.sections, sameSectionIdentifiers)
        && flatIdentifiers(a.entries, b.entries);
}

// Each object of the project with its place, in the order the walk meets them.
template<class Visit>
void visitSections(const CowList<Section>& sections, SectionPath& path, const Visit& visit)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        path.push_back(i);
        visit(sections[i], path);
        visitSections(sections[i].children, path, visit);
        path.pop_back();
    }
}

} // namespace

std::optional<ObjectPlace> findObjectByWalk(const std::vector<Project>& projects, std::string_view objectID)
{
    for (std::size_t i = 0; i < projects.size(); ++i) {
        if (auto place = placeIn(projects[i], objectID)) {
            place->projectIndex = i;
            return place;
        }
    }
    return std::nullopt;
}

ObjectIndex::Gathering ObjectIndex::gather(const Project& project)
{
    // Gathered into a list the thread keeps, grown once, then copied into one of the project's size:
    // a list grown by doubling would copy itself and leave its old blocks behind in the thread's heap.
    thread_local std::vector<Gathered> scratch;
    scratch.clear();
    Gathering gathering;
    gather(project, scratch, gathering.paths_);
    gathering.objects_.assign(scratch.begin(), scratch.end());
    return gathering;
}

void ObjectIndex::rebuild(const std::vector<Project>& projects, std::vector<std::optional<Gathering>> ahead)
{
    ++revision_;
    held_.clear();
    shared_.clear();
    for (auto& paths : sectionPaths_)
        paths.clear();
    order(projects);
    // Each project's objects are gathered first (unless they were ahead), so that the table is sized
    // once: growing by rehashing would hold two bucket arrays at once. It is then filled in library
    // order. Two projects with one identifier share a slot.
    ahead.resize(projects.size());
    std::size_t objects = 0;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        if (!ahead[i]) {
            ahead[i].emplace();
            gather(projects[i], ahead[i]->objects_, ahead[i]->paths_);
        }
        objects += ahead[i]->objects_.size();
    }
    held_.reserve(objects);
    for (std::size_t i = 0; i < projects.size(); ++i) {
        const auto slot = slotOf(projects[i].id);
        sectionPaths_[slot] = std::move(ahead[i]->paths_);
        holdAll(ahead[i]->objects_, slot);
        ahead[i].reset();
    }
}

void ObjectIndex::replaced(const std::vector<Project>& projects, std::size_t index, const Project& before)
{
    const auto& after = projects[index];
    if (sameIdentifiers(before, after))
        return;
    ++revision_;
    if (before.id != after.id) {
        removed(projects, before);
        added(projects, index);
        return;
    }
    const auto slot = slotOf(after.id);
    if (!forget(before, slot)) {
        rebuild(projects);
        return;
    }
    add(after, slot);
}

void ObjectIndex::added(const std::vector<Project>& projects, std::size_t index)
{
    ++revision_;
    order(projects);
    add(projects[index], slotOf(projects[index].id));
}

void ObjectIndex::removed(const std::vector<Project>& projects, const Project& project)
{
    ++revision_;
    const auto slot = slotOf(project.id);
    order(projects);
    if (!forget(project, slot))
        rebuild(projects);
    else
        sectionPaths_[slot] = {};
}

void ObjectIndex::order(const std::vector<Project>& projects)
{
    std::fill(orderOfSlot_.begin(), orderOfSlot_.end(), notInLibrary);
    usable_ = true;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto& place = orderOfSlot_[slotOf(projects[i].id)];
        if (place != notInLibrary)
            usable_ = false;
        place = i;
    }
}

std::uint32_t ObjectIndex::slotOf(const std::string& projectID)
{
    const auto [found, added]
        = slots_.try_emplace(projectID, static_cast<std::uint32_t>(orderOfSlot_.size()));
    if (added) {
        orderOfSlot_.push_back(notInLibrary);
        sectionPaths_.emplace_back();
    }
    return found->second;
}

void ObjectIndex::gather(const Project& project, std::vector<Gathered>& objects, std::vector<SectionPath>& paths)
{
    const auto add = [&](std::string_view id, std::string_view prefix, Held held) {
        if (prefixOf(id) == prefix)
            objects.emplace_back(hashOf(id), std::move(held));
    };
    SectionPath path;
    visitSections(project.sections, path, [&](const Section& section, const SectionPath& at) {
        const auto place = static_cast<std::uint32_t>(paths.size());
        paths.push_back(at);
        add(section.id, "sec", {place, 0, 0, Kind::section});
        for (std::size_t i = 0; i < section.blocks.size(); ++i) {
            const auto& block = section.blocks[i];
            const auto index = static_cast<std::uint32_t>(i);
            add(block.id, "blk", {place, index, 0, Kind::block});
            for (const auto& comment : block.comments)
                add(comment.id, "cmt", {place, index, 0, Kind::comment});
            for (const auto& suggestion : block.suggestions)
                add(suggestion.id, "sug", {place, index, 0, Kind::suggestion});
        }
    });
    for (std::size_t i = 0; i < project.entries.size(); ++i)
        add(project.entries[i].id, "ent", {0, static_cast<std::uint32_t>(i), 0, Kind::entry});
}

void ObjectIndex::holdAll(std::vector<Gathered>& objects, std::uint32_t slot)
{
    // Each put in the table a few ahead of where the memory it lands in is asked for: a library's
    // table is far larger than the caches, and each place in it is met once.
    constexpr std::size_t lookAhead = 8;
    held_.reserve(held_.size() + objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i + lookAhead < objects.size())
            held_.prefetch(objects[i + lookAhead].first);
        objects[i].second.slot = slot;
        hold(objects[i].first, std::move(objects[i].second));
    }
}

void ObjectIndex::add(const Project& project, std::uint32_t slot)
{
    std::vector<Gathered> objects;
    auto& paths = sectionPaths_[slot];
    paths.clear();
    gather(project, objects, paths);
    holdAll(objects, slot);
}

// Of an identifier held twice, the first project in library order keeps it, and within one
// project the first place the walk meets. A hash met twice (the same identifier, or two that
// collide) is remembered: forgetting it then needs a rebuild to learn which holder remains.
void ObjectIndex::hold(std::uint64_t hash, Held held)
{
    const auto [found, added] = held_.tryEmplace(hash, std::move(held));
    if (added)
        return;
    shared_.insert(hash);
    if (orderOfSlot_[held.slot] < orderOfSlot_[found->slot])
        *found = std::move(held);
}

bool ObjectIndex::forget(const Project& project, std::uint32_t slot)
{
    bool alone = true;
    const auto drop = [&](std::string_view id) {
        const auto hash = hashOf(id);
        const auto* found = held_.find(hash);
        if (found && found->slot == slot)
            held_.erase(hash);
        if (shared_.contains(hash))
            alone = false;
    };
    SectionPath path;
    visitSections(project.sections, path, [&](const Section& section, const SectionPath&) {
        drop(section.id);
        for (const auto& block : section.blocks) {
            drop(block.id);
            for (const auto& comment : block.comments)
                drop(comment.id);
            for (const auto& suggestion : block.suggestions)
                drop(suggestion.id);
        }
    });
    for (const auto& entry : project.entries)
        drop(entry.id);
    return alone;
}

bool ObjectIndex::isAt(const Project& project, const Held& held, std::string_view id) const
{
    if (held.kind == Kind::entry)
        return held.index < project.entries.size() && project.entries[held.index].id == id;
    const auto& paths = sectionPaths_[held.slot];
    if (held.path >= paths.size())
        return false;
    if (held.kind == Kind::section) {
        const auto* section = sectionAtPathIfAny(project.sections, paths[held.path]);
        return section && section->id == id;
    }
    const auto* block = blockAtPathIfAny(project.sections, {paths[held.path], held.index});
    if (!block)
        return false;
    switch (held.kind) {
    case Kind::block:
        return block->id == id;
    case Kind::comment:
        return holdsItem(block->comments, id);
    case Kind::suggestion:
        return holdsItem(block->suggestions, id);
    default:
        return false;
    }
}

std::optional<std::size_t> ObjectIndex::projectIndexOf(std::string_view projectID) const
{
    const auto found = slots_.find(std::string(projectID));
    if (found == slots_.end() || orderOfSlot_[found->second] == notInLibrary)
        return std::nullopt;
    return orderOfSlot_[found->second];
}

std::optional<std::size_t> ObjectIndex::findProject(
    const std::vector<Project>& projects, std::string_view projectID) const
{
    if (usable_) {
        const auto index = projectIndexOf(projectID);
        if (!index || (*index < projects.size() && projects[*index].id == projectID))
            return index;
    }
    for (std::size_t i = 0; i < projects.size(); ++i)
        if (projects[i].id == projectID)
            return i;
    return std::nullopt;
}

std::optional<ObjectPlace> ObjectIndex::find(
    const std::vector<Project>& projects, std::string_view objectID) const
{
    if (!usable_)
        return findObjectByWalk(projects, objectID);
    // A project is found by its own identifier too, and the first project in library order wins.
    const auto owner = projectIndexOf(objectID);
    const auto* found = held_.find(hashOf(objectID));
    if (!found || (owner && *owner < orderOfSlot_[found->slot])) {
        if (owner)
            return ObjectPlace {*owner};
        return std::nullopt;
    }
    const auto& held = *found;
    const auto projectIndex = orderOfSlot_[held.slot];
    if (projectIndex >= projects.size() || !isAt(projects[projectIndex], held, objectID))
        return findObjectByWalk(projects, objectID);
    ObjectPlace place {projectIndex};
    switch (held.kind) {
    case Kind::section:
        place.section = sectionPaths_[held.slot][held.path];
        break;
    case Kind::entry:
        place.entry = held.index;
        break;
    default:
        place.block = BlockPath {sectionPaths_[held.slot][held.path], held.index};
        break;
    }
    return place;
}

} // namespace vellory
