#pragma once

#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/ManuscriptKinds.h"
#include "model/time/CalendarDay.h"
#include "store/RecordUpdate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// What the store's named operations take (LibraryStore.h): the fields an operation changes are
// given, the others left absent.

// A word target as it is kept, of a project or a section: at least one word, else none.
inline std::optional<std::int64_t> keptWordTarget(std::optional<std::int64_t> target)
{
    return target && *target >= 1 ? target : std::nullopt;
}

struct ArtDirectionUpdate {
    std::optional<std::string> notes {};
    // An empty style removes it.
    std::optional<std::string> style {};
    std::optional<PictureShape> shape {};
    std::optional<bool> pictures {};
};

struct ProjectUpdate {
    std::optional<std::string> title {};
    std::optional<std::string> author {};
    std::optional<ProjectKind> kind {};
    std::optional<std::string> language {};
    std::optional<std::string> synopsis {};
    std::optional<std::string> styleGuide {};
    ArtDirectionUpdate artDirection {};
    // Given as none, the target or deadline is removed; a target below 1 removes it too.
    std::optional<std::optional<std::int64_t>> wordTarget {};
    std::optional<std::optional<CalendarDay>> deadline {};
};

struct NewSection {
    std::string title {};
    // None picks the kind with SectionOperations::chooseNewKind.
    std::optional<SectionKind> kind {};
    SectionStatus status = SectionStatus::draft;
    std::string synopsis {};
    std::vector<Block> blocks {};
};

// A new story-bible entry as the record itself: the store gives it its identifier.
using NewEntry = CodexEntry;

// Some fields of an entry, to change them: `EntryUpdate().set<&CodexEntry::name>("Mara")`.
using EntryUpdate = RecordUpdate<CodexEntry, &CodexEntry::id>;

// What accepting a section's pending suggestions did.
struct AcceptAllResult {
    std::int64_t accepted = 0;
    std::int64_t skipped = 0;

    friend bool operator==(const AcceptAllResult&, const AcceptAllResult&) = default;
};

} // namespace vellory
