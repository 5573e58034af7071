#pragma once

#include "model/records/CowList.h"
#include "model/records/Project.h"
#include "model/records/Section.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vellory {

// The word and section counts of projects, kept with the section tree they were counted on. The
// tree is a copy-on-write value and the kept copy shares its storage, so the store cannot change
// that storage in place: any change gives the project a tree of other storage, and counts are
// reused only for the very tree they came from. They are never stale, and a long book is not
// walked again for every list of the library. Any thread.
class ProjectCounts {
public:
    struct Counts {
        std::int64_t words = 0;
        std::int64_t sections = 0;

        friend bool operator==(const Counts&, const Counts&) = default;
    };

    Counts of(const Project& project);
    // Lets go of the trees of projects that are not in the list.
    void keepOnly(const std::vector<Project>& projects);

    // Every section of the tree, at any depth.
    static std::int64_t sectionCount(const CowList<Section>& sections);

private:
    struct Kept {
        CowList<Section> sections;
        Counts counts;
    };

    std::mutex mutex_;
    std::map<std::string, Kept, std::less<>> kept_;
};

} // namespace vellory
