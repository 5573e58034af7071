#pragma once

#include "model/records/Project.h"
#include "model/tree/TreePath.h"
#include "store/internal/HashedSlots.h"
#include "store/ObjectPlace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vellory {

// The answer by looking through every project in order: what the index must always agree with.
std::optional<ObjectPlace> findObjectByWalk(const std::vector<Project>& projects, std::string_view objectID);

// Where each section, block, comment, suggestion and story-bible entry of the library lies, so that
// finding an object by its identifier does not walk the projects before it, nor its own.
//
// The store tells it every change of its projects. A change that keeps every identifier where it
// was (typing, a renamed section, a resolved comment) costs a look at the lists it made its own;
// one that adds, removes or moves objects indexes that project again. Every answer is checked
// against the project before it is given; should the two ever differ, the walk answers.
class ObjectIndex {
    enum class Kind : std::uint8_t { section, block, comment, suggestion, entry };
    // Sixteen bytes, so that the table of a whole library stays small.
    struct Held {
        // The section's place among its project's section paths (sectionPaths_).
        std::uint32_t path = 0;
        // The block's index in its section, or the entry's among the entries.
        std::uint32_t index = 0;
        std::uint32_t slot = 0;
        Kind kind = Kind::section;
    };

    // An object's hash and place, gathered before it is put in the table.
    using Gathered = std::pair<std::uint64_t, Held>;

public:
    // One project's objects and section paths, gathered ahead of indexing on any thread: where the
    // project was just read, its records are still in the caches, and the walk costs little there.
    class Gathering {
    private:
        friend class ObjectIndex;
        std::vector<Gathered> objects_;
        std::vector<SectionPath> paths_;
    };
    static Gathering gather(const Project& project);

    explicit ObjectIndex(const std::vector<Project>& projects) { rebuild(projects); }
    // `ahead` holds, for each project in `projects` (by place), its gathering if one was made.
    ObjectIndex(const std::vector<Project>& projects, std::vector<std::optional<Gathering>> ahead)
    {
        rebuild(projects, std::move(ahead));
    }

    void rebuild(const std::vector<Project>& projects, std::vector<std::optional<Gathering>> ahead = {});
    // The project at `index` was `before` until now.
    void replaced(const std::vector<Project>& projects, std::size_t index, const Project& before);
    // The project at `index` is new to the library.
    void added(const std::vector<Project>& projects, std::size_t index);
    // The project left the library (the projects are those that remain).
    void removed(const std::vector<Project>& projects, const Project& project);

    std::optional<ObjectPlace> find(const std::vector<Project>& projects, std::string_view objectID) const;
    // Counts the changes told that may have moved an object: an answer given at one revision holds
    // until the next. A change that keeps every identifier where it was (typing) keeps the revision.
    std::uint64_t revision() const { return revision_; }
    // The place of the project in library order, checked against the projects.
    std::optional<std::size_t> findProject(
        const std::vector<Project>& projects, std::string_view projectID) const;

private:
    void order(const std::vector<Project>& projects);
    std::uint32_t slotOf(const std::string& projectID);
    void add(const Project& project, std::uint32_t slot);
    // Adds the project's objects to `objects` in the order the walk meets them, and the paths of its
    // sections to `paths`; their slot is given when they are held.
    static void gather(const Project& project, std::vector<Gathered>& objects, std::vector<SectionPath>& paths);
    // Puts the objects of the project in `slot` in the table.
    void holdAll(std::vector<Gathered>& objects, std::uint32_t slot);
    // False when one of its identifiers' hashes was met more than once: then only a rebuild knows
    // which holder remains.
    bool forget(const Project& project, std::uint32_t slot);
    void hold(std::uint64_t hash, Held held);
    bool isAt(const Project& project, const Held& held, std::string_view id) const;
    std::optional<std::size_t> projectIndexOf(std::string_view projectID) const;

    // Keyed by a hash of the identifier; a collision only ever costs a walk.
    HashedSlots<Held> held_;
    // Hashes met more than once.
    std::unordered_set<std::uint64_t> shared_;
    // Each project's slot, kept while the store lives, and each slot's place in library order.
    std::unordered_map<std::string, std::uint32_t> slots_;
    std::vector<std::size_t> orderOfSlot_;
    // For each slot, the paths of its project's sections, in the order the walk meets them.
    std::vector<std::vector<SectionPath>> sectionPaths_;
    // Two projects with one identifier: the index stands aside and the walk answers.
    bool usable_ = true;
    std::uint64_t revision_ = 0;
};

} // namespace vellory
