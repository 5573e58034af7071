#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/Block.h"
#include "model/time/CalendarDay.h"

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
    // None picks the kind with LibraryStore::chooseNewSectionKind.
    std::optional<SectionKind> kind {};
    SectionStatus status = SectionStatus::draft;
    std::string synopsis {};
    std::vector<Block> blocks {};
};

struct NewEntry {
    EntryKind kind = EntryKind::note;
    std::string name {};
    std::vector<std::string> aliases {};
    std::string summary {};
    std::vector<EntryAttribute> attributes {};
    std::string body {};
    std::vector<PlotBeat> beats {};
};

struct EntryUpdate {
    std::optional<EntryKind> kind {};
    std::optional<std::string> name {};
    std::optional<std::vector<std::string>> aliases {};
    std::optional<std::string> summary {};
    std::optional<std::vector<EntryAttribute>> attributes {};
    std::optional<std::string> body {};
    std::optional<std::vector<PlotBeat>> beats {};
    std::optional<std::vector<EntryRelation>> relations {};
    std::optional<std::vector<EntryImage>> images {};
};

// What accepting a section's pending suggestions did.
struct AcceptAllResult {
    std::int64_t accepted = 0;
    std::int64_t skipped = 0;

    friend bool operator==(const AcceptAllResult&, const AcceptAllResult&) = default;
};

} // namespace vellory
