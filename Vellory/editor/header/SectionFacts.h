#pragma once

#include "model/records/ManuscriptKinds.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace vellory {
struct Section;
}

namespace vellory::app {

// What the section header shows of a section, taken from it on every change. The word count is
// the sum of the counts the blocks' texts keep, so taking it does not count anything again.
struct SectionFacts {
    std::string title {};
    std::string synopsis {};
    SectionKind kind = SectionKind::section;
    SectionStatus status = SectionStatus::draft;
    bool titlePrinted = true;
    std::int64_t words = 0;
    std::optional<std::int64_t> wordTarget {};
    // Open comments and pending suggestions, subsections included.
    std::int64_t reviewCount = 0;
    // Among the section's own blocks only.
    bool hasResolvedComments = false;
    bool hasSubsections = false;

    static SectionFacts of(const Section& section);

    // A count equal to the target is not over it.
    bool overTarget() const { return wordTarget && *wordTarget < words; }

    friend bool operator==(const SectionFacts&, const SectionFacts&) = default;
};

// "1 word", "0 words", "12,345 / 10,000 words": grouped by the author's locale.
QString wordLabel(std::int64_t words, std::optional<std::int64_t> target);
QString wordToolTip(const SectionFacts& facts);
QString kindToolTip(bool titlePrinted);
// "Untitled chapter".
QString untitledPlaceholder(SectionKind kind);
// The kind's name inside a sentence: "chapter".
QString lowerLabel(SectionKind kind);
// "Read this section as continuous text", mentioning what is in it when it has subsections.
QString readToolTip(bool hasSubsections);

} // namespace vellory::app
