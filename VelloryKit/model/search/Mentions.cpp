/*
 * Turns the hits of a name matcher into rows per section and entry, or into ranges within one
 * text. Functions given a whole project ask for the matcher of its entries once per call and pass
 * it by reference to mentionsIn, which tallies a section's blocks. unlinkedIn then filters those
 * rows, and the project-wide functions join them in the order flatSections gives.
 */
#include "model/search/Mentions.h"

#include "model/tree/ProjectTree.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace vellory::Mentions {

namespace {

bool contains(const std::vector<std::string>& ids, std::string_view id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

struct Tally {
    std::int64_t count = 0;
    std::vector<std::string> blockIDs;
};

std::vector<EntryMention> mentionsIn(
    const Section& section, const CowList<CodexEntry>& entries, const Matcher& names)
{
    // The keys are views of the owner strings handed to the callback, so those strings must
    // outlive this map and not merely the callback.
    std::unordered_map<std::string_view, Tally> tallies;
    for (const auto& block : section.blocks) {
        if (block.kind == BlockKind::sceneBreak || block.text.empty())
            continue;
        names.forEachMatch(block.text, [&](UTF16Range, const std::vector<std::string>& owners) {
            for (const auto& id : owners) {
                Tally& tally = tallies[id];
                ++tally.count;
                // Blocks are visited one after another, so comparing with the last ID is enough to
                // list a block once: hits in b1, b1 and b2 give a count of 3 and the block IDs b1,
                // b2.
                if (tally.blockIDs.empty() || tally.blockIDs.back() != block.id)
                    tally.blockIDs.push_back(block.id);
            }
        });
    }
    std::vector<EntryMention> mentions;
    // Walking the entries rather than the tallies gives rows in list order, which the hash map
    // could not; an entry without a hit gets no row.
    for (const auto& entry : entries)
        if (const auto it = tallies.find(entry.id); it != tallies.end())
            mentions.push_back({entry.id, section.id, it->second.count, it->second.blockIDs});
    return mentions;
}

std::vector<EntryMention> unlinkedIn(
    const Section& section, const CowList<CodexEntry>& entries, const Matcher& names)
{
    auto mentions = mentionsIn(section, entries, names);
    std::erase_if(mentions, [&](const EntryMention& mention) {
        return contains(section.entryIDs, mention.entryID)
            || contains(section.dismissedEntryIDs, mention.entryID);
    });
    return mentions;
}

} // namespace

std::vector<NameMatch> nameMatches(
    std::string_view text, const Project& project, const std::vector<std::string>& excluding)
{
    std::vector<NameMatch> result;
    if (text.empty())
        return result;
    matcher(project.entries)
        ->forEachMatch(text, [&](UTF16Range range, const std::vector<std::string>& owners) {
            // Excluded owners are dropped one at a time: a form borne by e1 and e2, with e1
            // excluded, still yields a match for e2.
            NameMatch match {range, {}};
            for (const auto& id : owners)
                if (!contains(excluding, id))
                    match.entryIDs.push_back(id);
            if (!match.entryIDs.empty())
                result.push_back(std::move(match));
        });
    return result;
}

std::vector<EntryMention> inSection(const Section& section, const Project& project)
{
    return mentionsIn(section, project.entries, *matcher(project.entries));
}

std::vector<EntryMention> inSection(
    const Section& section, const CowList<CodexEntry>& entries, const Matcher& names)
{
    return mentionsIn(section, entries, names);
}

std::vector<EntryMention> unlinkedInSection(const Section& section, const Project& project)
{
    return unlinkedIn(section, project.entries, *matcher(project.entries));
}

std::vector<EntryMention> unlinkedInProject(const Project& project)
{
    // Held in a local for the whole loop, so the matcher stays alive while each section uses it.
    const auto names = matcher(project.entries);
    std::vector<EntryMention> result;
    for (const auto& row : flatSections(project)) {
        auto mentions = unlinkedIn(row.section, project.entries, *names);
        std::move(mentions.begin(), mentions.end(), std::back_inserter(result));
    }
    return result;
}

std::vector<EntryMention> ofEntry(std::string_view entryID, const Project& project)
{
    const auto names = matcher(project.entries);
    std::vector<EntryMention> result;
    // Every entry is tallied and the other rows are thrown away, so the cost is that of all names;
    // an unknown ID gives an empty result.
    for (const auto& row : flatSections(project))
        for (auto& mention : mentionsIn(row.section, project.entries, *names))
            if (mention.entryID == entryID)
                result.push_back(std::move(mention));
    return result;
}

} // namespace vellory::Mentions
