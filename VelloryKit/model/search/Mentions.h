#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/CowList.h"
#include "model/search/EntryMention.h"
#include "model/search/NamePattern.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "platform/text/UTF16Range.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Where the names of story-bible entries occur in the manuscript. Each entry is found under its
// name variants (a character also under its name words, some kinds only under their aliases), each
// as written and with its first character capitalised; matching is case-sensitive and whole-word,
// longest name first. Matchers are kept in two process-wide caches under one lock, so highlighting
// every block of a section derives the names once.
namespace vellory::Mentions {

// A matcher for one list of entries; immutable, shared by every caller that asks for that list.
struct Matcher {
    // Absent when the entries yield no names, or more than a matcher may hold: then nothing is found.
    std::shared_ptr<const NamePattern> regex {};
    // For every name form, the entries that bear it, in the order of the entries list.
    std::map<std::string, std::vector<std::string>, std::less<>> owners {};

    // The owners of every match, in text order (a form borne by two entries gives both).
    std::vector<std::string> matches(std::string_view text) const;

    // Each match's range in the text and the entries that own it.
    void forEachMatch(std::string_view text,
        const std::function<void(UTF16Range, const std::vector<std::string>& owners)>& visit) const;
};

struct NameMatch {
    UTF16Range range {};
    // In entries-list order; never empty.
    std::vector<std::string> entryIDs {};

    friend bool operator==(const NameMatch&, const NameMatch&) = default;
};

// Words that never become a character's name word on their own.
extern const std::set<std::string, std::less<>> nameStopWords;

// About the memory a matcher may take. Its trie costs some tens of bytes per byte of the forms; a
// story bible beyond that (tens of thousands of names and aliases) is matched by the forms of its
// first entries that fit, rather than by none.
inline constexpr std::size_t maximumMatcherBytes = 32 * 1024 * 1024;
inline constexpr std::size_t matcherBytesPerFormByte = 48;

// The names under which the entry is found, longest first.
std::vector<std::string> nameVariants(const CodexEntry& entry);

// From the single-slot cache when the list equals the last one asked for, else built.
std::shared_ptr<const Matcher> matcher(const CowList<CodexEntry>& entries);
// A new matcher, or the one built before for the same forms and owners.
std::shared_ptr<const Matcher> buildMatcher(const CowList<CodexEntry>& entries);
// The text that identifies the sorted forms with their owners.
std::string matcherKey(const std::vector<std::string>& sortedForms,
    const std::map<std::string, std::vector<std::string>, std::less<>>& owners);

std::vector<NameMatch> nameMatches(
    std::string_view text, const Project& project, const std::vector<std::string>& excluding);

// One row per entry named in the section's own blocks (not its children's), in story-bible order.
std::vector<EntryMention> inSection(const Section& section, const Project& project);
// The same with a matcher the caller holds for those entries.
std::vector<EntryMention> inSection(
    const Section& section, const CowList<CodexEntry>& entries, const Matcher& names);
// Those rows whose entry the section neither links nor has dismissed.
std::vector<EntryMention> unlinkedInSection(const Section& section, const Project& project);
// unlinkedInSection of every section, in outline order.
std::vector<EntryMention> unlinkedInProject(const Project& project);
// For every section in outline order, the entry's row, linked or not.
std::vector<EntryMention> ofEntry(std::string_view entryID, const Project& project);

} // namespace vellory::Mentions
