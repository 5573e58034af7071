/*
 * Answers which entries a section mentions and which sections mention an entry, rescanning as
 * little as it can. Both queries first call followNames, which drops every kept scan when the
 * names differ, then read through scanned, which rescans a section whose blocks differ. Returned
 * references point into the cache, so a later query may change or invalidate them.
 */
#include "sections/MentionCache.h"

#include "model/tree/ProjectTree.h"

#include <algorithm>
#include <unordered_set>

namespace vellory::app {

namespace {

// Compares position by position, so reordered entries count as changed. The size test comes first
// because std::equal takes no end for names.
template<class Names> bool sameNames(const CowList<CodexEntry>& entries, const Names& names)
{
    return entries.size() == names.size()
        && std::equal(entries.begin(), entries.end(), names.begin(), [](const CodexEntry& entry, const auto& kept) {
               return entry.id == kept.id && entry.kind == kept.kind && entry.name == kept.name
                   && entry.aliases == kept.aliases;
           });
}

} // namespace

bool MentionCache::holdsNames(const CowList<CodexEntry>& entries) const
{
    // Without a matcher nothing has been kept yet, even for an empty entry list. Shared storage
    // spares the comparison name by name.
    return matcher_ && (entries.sharesStorageWith(entries_) || sameNames(entries, names_));
}

bool MentionCache::holds(const Section& section, const Project& project) const
{
    const auto found = sections_.find(section.id);
    return found != sections_.end() && found->second.blocks == section.blocks && holdsNames(project.entries);
}

void MentionCache::followNames(const CowList<CodexEntry>& entries)
{
    const bool unchanged = holdsNames(entries);
    // Taken even when the names are unchanged, so the next storage test can succeed and scans use
    // the current entries.
    entries_ = entries;
    if (unchanged)
        return;
    names_.clear();
    for (const auto& entry : entries)
        names_.push_back({entry.id, entry.kind, entry.name, entry.aliases});
    matcher_ = Mentions::matcher(entries);
    sections_.clear();
    entryAnswered_ = false;
}

const std::vector<EntryMention>& MentionCache::scanned(const Section& section)
{
    auto [found, added] = sections_.try_emplace(section.id);
    auto& scan = found->second;
    // A new scan starts with empty blocks, which equal those of an empty section; added makes that
    // section count as scanned too.
    if (added || !(scan.blocks == section.blocks)) {
        scan.mentions = Mentions::inSection(section, entries_, *matcher_);
        scan.blocks = section.blocks;
        ++scans_;
    }
    return scan.mentions;
}

const std::vector<EntryMention>& MentionCache::inSection(const Section& section, const Project& project)
{
    followNames(project.entries);
    return scanned(section);
}

const std::vector<EntryMention>& MentionCache::ofEntry(const Project& project, const std::string& entryID)
{
    followNames(project.entries);
    // Each scan depends on names and blocks, so the same entry on an equal tree has the same rows.
    // A name change has already cleared entryAnswered_.
    if (entryAnswered_ && entryID_ == entryID && tree_ == project.sections)
        return entryMentions_;
    entryMentions_.clear();
    std::unordered_set<std::string> seen;
    for (const auto& row : flatSections(project)) {
        seen.insert(row.section.id);
        for (const auto& mention : scanned(row.section))
            if (mention.entryID == entryID)
                entryMentions_.push_back(mention);
    }
    // Sections that have gone take their scans with them.
    std::erase_if(sections_, [&](const auto& kept) { return !seen.contains(kept.first); });
    entryAnswered_ = true;
    entryID_ = entryID;
    tree_ = project.sections;
    return entryMentions_;
}

} // namespace vellory::app
