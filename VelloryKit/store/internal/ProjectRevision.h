#pragma once

#include "model/records/Project.h"
#include "model/tree/TreePath.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

// What an undo step keeps of a project: the way from the project as the step left it back to what
// it was before. An edit that kept every section and block in its place keeps only the blocks and
// the sections' own fields it changed (the rest is shared with the project as it is), and the
// project's own fields only when they changed; any other edit keeps the whole section tree it
// replaced, whose untouched lists are shared all the same.
class ProjectRevision {
public:
    // Back from `after` to `before`.
    static ProjectRevision between(const Project& before, const Project& after);
    // The project whole, for one that left the library.
    static ProjectRevision whole(Project project);

    // The project as it was, from the project as it is now (which the steps undone since have
    // brought back to what this step left, but for changes made without undo). Writing progress
    // is never taken back. An object no longer where it was is looked up by its identifier, and
    // left alone when it is gone.
    Project applyTo(const Project& current) const;

    // Whether it holds the project whole, and that project, for bringing back one that left the
    // library.
    bool isWhole() const;
    Project wholeProject() const;

private:
    struct SectionFields {
        SectionPath path;
        // The section with its own fields as they were; its blocks and children are not used.
        Section section;
    };
    struct BlockContent {
        BlockPath path;
        Block block;
    };

    // The project's own fields as they were, when they changed; its sections are not used.
    std::unique_ptr<const Project> fields_;
    Instant updatedAt_ {};
    std::optional<CowList<Section>> sections_;
    std::vector<SectionFields> sectionFields_;
    std::vector<BlockContent> blocks_;
};

} // namespace vellory
