#pragma once

#include "model/records/Block.h"
#include "model/records/CowList.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/RecordFields.h"
#include "model/records/SectionLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

struct Section;
// Every edit walks down a path of section lists: each list shares its sections one by one, so the
// edit copies the sections on the path and none of their siblings.
template<> struct SharesElementsIndividually<Section> : std::true_type {};

// A node of the manuscript tree: its own blocks, then its subsections, in reading order.
struct Section {
    // Files nesting sections deeper than this are refused, so walks over a tree never run away.
    static constexpr int maximumDepth = 64;

    std::string id {}; // prefix "sec"
    std::string title {};
    SectionKind kind = SectionKind::section;
    SectionStatus status = SectionStatus::draft;
    std::string synopsis {};
    std::string notes {};
    // Story-bible entries linked to the section, and those the author declined to link although
    // the text names them.
    std::vector<std::string> entryIDs {};
    std::vector<std::string> dismissedEntryIDs {};
    CowList<Block> blocks {};
    CowList<Section> children {};
    std::optional<std::int64_t> wordTarget {};
    // Absent means the default of the kind (showsTitleByDefault).
    std::optional<bool> showTitle {};
    // Absent means the page setup's layout for the kind.
    std::optional<SectionLayout> layout {};

    // Words of the section's own blocks and of every subsection, to any depth.
    std::int64_t wordCount() const;
    std::int64_t openCommentCount() const;
    std::int64_t pendingSuggestionCount() const;

    // The title, or "Untitled chapter" and the like when it is empty.
    std::string displayTitle() const;
    bool showsTitle() const { return showTitle.value_or(showsTitleByDefault(kind)); }
    // The children, or nothing when there are none.

    friend bool operator==(const Section& a, const Section& b);
};

namespace fieldtable {

template<> struct Fields<Section> {
    static constexpr auto list = std::tuple {
        field("blocks", &Section::blocks),
        field("children", &Section::children),
        field("dismissedEntryIDs", &Section::dismissedEntryIDs),
        field("entryIDs", &Section::entryIDs),
        field("id", &Section::id).required(),
        field("kind", &Section::kind),
        // A layout that is not an object is the page setup's.
        field("layout", &Section::layout).lenient(),
        field("notes", &Section::notes),
        field("showTitle", &Section::showTitle),
        field("status", &Section::status),
        field("synopsis", &Section::synopsis),
        field("title", &Section::title),
        field("wordTarget", &Section::wordTarget).named("word target of a section"),
    };
};

} // namespace fieldtable

} // namespace vellory
