#pragma once

#include "model/records/ArtDirection.h"
#include "model/records/CodexEntry.h"
#include "model/records/CowList.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/PageSetup.h"
#include "model/records/RecordFields.h"
#include "model/records/Section.h"
#include "model/time/CalendarDay.h"
#include "model/time/DayProgress.h"
#include "model/time/Instant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// One manuscript: metadata, the section tree, the story bible, progress, page setup and art
// direction. A value: copies share storage until changed (CowList, SharedText), so the store can
// copy a project per edit and keep old copies as undo steps.
struct Project {
    // The version of the file form this program writes.
    static constexpr std::int64_t currentFormatVersion = 1;

    // As read from the file; every project made in memory has the current version.
    std::int64_t formatVersion = currentFormatVersion;
    std::string id {}; // prefix "prj"
    std::string title {};
    std::string author {};
    ProjectKind kind = ProjectKind::other;
    std::string language = "en";
    std::string synopsis {};
    std::string styleGuide {};
    ArtDirection artDirection {};
    CowList<Section> sections {};
    CowList<CodexEntry> entries {};
    std::optional<std::int64_t> wordTarget {};
    std::optional<CalendarDay> deadline {};
    // Shared between copies like the tree: every edit copies the project, and every undo step keeps one.
    CowList<DayProgress> progress {};
    // The book's own page setup; absent means the export settings decide.
    std::optional<PageSetup> page {};
    Instant createdAt {};
    Instant updatedAt {};

    // Written by a newer program: writing it back would drop what this one does not know.
    bool isNewerFormat() const { return formatVersion > currentFormatVersion; }

    std::int64_t wordCount() const;
    std::int64_t openCommentCount() const;
    std::int64_t pendingSuggestionCount() const;

    // The title, or "Untitled project" when it is empty.
    std::string displayTitle() const;

    // The author's switch when set; otherwise children's books and magazines, a project with an
    // art direction, or one holding an illustration anywhere, have pictures.
    bool picturesEnabled() const;
    // Only an explicit "no pictures" from the author; tools refuse to add pictures then.
    bool picturesTurnedOff() const { return artDirection.pictures == false; }

    friend bool operator==(const Project& a, const Project& b);
};

namespace fieldtable {

template<> struct Fields<Project> {
    static constexpr auto list = std::tuple {
        field("artDirection", &Project::artDirection),
        field("author", &Project::author),
        field("createdAt", &Project::createdAt),
        field("deadline", &Project::deadline),
        field("entries", &Project::entries),
        field("formatVersion", &Project::formatVersion).named("format version"),
        field("id", &Project::id).required(),
        field("kind", &Project::kind),
        field("language", &Project::language),
        field("page", &Project::page),
        field("progress", &Project::progress),
        field("sections", &Project::sections),
        field("styleGuide", &Project::styleGuide),
        field("synopsis", &Project::synopsis),
        field("title", &Project::title),
        field("updatedAt", &Project::updatedAt),
        field("wordTarget", &Project::wordTarget).named("word target"),
    };
};

} // namespace fieldtable

} // namespace vellory
