#pragma once

#include "model/records/Project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Full-text search of one project, without regard to case or diacritics: one match per text field
// (or list item) that holds the query, with an excerpt around its first occurrence. Manuscript
// matches come in tree order, then the story bible's in entry order; nothing is ranked, merged or
// cut off, which is left to the caller.
namespace vellory::Search {

struct Match {
    // "section", "block", "entry" or "beat".
    std::string type {};
    std::string id {};
    // "title", "synopsis", "notes", "text", "note", "name", "alias", "summary", "attribute", "body"
    // or "beat".
    std::string field {};
    std::string snippet {};
    // For a block, the section holding it; for a beat, the section it names, if any.
    std::optional<std::string> sectionID {};
    // For a beat, the entry holding it.
    std::optional<std::string> entryID {};

    friend bool operator==(const Match&, const Match&) = default;
};

// Characters on either side of an occurrence that an excerpt of a match shows.
inline constexpr std::int64_t snippetRadius = 60;

std::vector<Match> run(
    std::string_view query, const Project& project, bool searchManuscript, bool searchStoryBible);

// The text around the first occurrence of the query, radius user-perceived characters on either
// side, with line feeds shown as spaces and "…" where the text goes on; absent when the query does
// not occur.
std::optional<std::string> snippet(std::string_view query, std::string_view text, std::int64_t radius);

} // namespace vellory::Search
