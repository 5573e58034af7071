#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/CowList.h"
#include "model/records/Project.h"
#include "model/search/EntryMention.h"
#include "model/search/Mentions.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vellory::app {

// The mention finder's answers for one view, kept for as long as what they depend on stays the
// same: the entries' names, aliases and kinds (and their order), and each section's own blocks.
// A change anywhere else (an entry's notes, a section's status) finds every answer kept; a change
// of one section's text scans that section again and no other.
class MentionCache {
public:
    // Every entry named in the section's own blocks, in story-bible order, linked or not.
    const std::vector<EntryMention>& inSection(const Section& section, const Project& project);
    // The entry's row for every section that names it, in outline order, linked or not.
    const std::vector<EntryMention>& ofEntry(const Project& project, const std::string& entryID);

    // Whether inSection would answer from what is kept, without scanning.
    bool holds(const Section& section, const Project& project) const;
    // Whether the entries' names, aliases and kinds are those of the kept answers.
    bool holdsNames(const CowList<CodexEntry>& entries) const;

    // How many sections have been scanned so far.
    std::size_t scans() const { return scans_; }

private:
    struct EntryNames {
        std::string id;
        EntryKind kind;
        std::string name;
        std::vector<std::string> aliases;

        friend bool operator==(const EntryNames&, const EntryNames&) = default;
    };
    struct SectionScan {
        CowList<Block> blocks;
        std::vector<EntryMention> mentions;
    };

    // Takes the project's entries; the kept answers go when their names changed.
    void followNames(const CowList<CodexEntry>& entries);
    const std::vector<EntryMention>& scanned(const Section& section);

    CowList<CodexEntry> entries_;
    std::vector<EntryNames> names_;
    std::shared_ptr<const Mentions::Matcher> matcher_;
    std::unordered_map<std::string, SectionScan> sections_;
    std::size_t scans_ = 0;

    // The last answer of ofEntry, for the tree it was worked out on.
    bool entryAnswered_ = false;
    std::string entryID_;
    CowList<Section> tree_;
    std::vector<EntryMention> entryMentions_;
};

} // namespace vellory::app
