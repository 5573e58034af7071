#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vellory {
struct Block;
struct Section;
} // namespace vellory

namespace vellory::app {

// What the section header counts over every block of a section and its subsections (the words,
// the open comments and pending suggestions, and whether one of the section's own blocks holds a
// resolved comment), kept block by block so that a change of one block costs a look at that block
// alone.
class SectionTally {
public:
    // Counts the section and its subsections afresh.
    void recount(const Section& section);
    // Takes the block's new state. False for a block the tally does not hold: the caller counts the
    // section again.
    bool update(const Block& block);
    // Whether the section is the counted one or one of its subsections.
    bool covers(const std::string& sectionID) const { return sections_.contains(sectionID); }

    std::int64_t words() const { return words_; }
    std::int64_t reviewCount() const { return reviewCount_; }
    bool hasResolvedComments() const { return ownResolved_ > 0; }

private:
    struct Counts {
        std::int64_t words = 0;
        std::int64_t reviewCount = 0;
        bool resolved = false;
        // One of the counted section's own blocks, not a subsection's.
        bool own = false;
    };
    static Counts countsOf(const Block& block, bool own);
    void add(const Counts& counts, int sign);
    void countTree(const Section& section, bool own);

    std::unordered_map<std::string, Counts> blocks_;
    std::unordered_set<std::string> sections_;
    std::int64_t words_ = 0;
    std::int64_t reviewCount_ = 0;
    std::int64_t ownResolved_ = 0;
};

} // namespace vellory::app
