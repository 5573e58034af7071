/*
 * Takes a flat copy of what the header shows from a section, and words the labels and tooltips
 * made from such facts. The copy compares by value, so a caller can hold the last one and tell
 * whether anything shown has changed.
 */
#include "editor/header/SectionFacts.h"

#include "model/records/Section.h"
#include "widgets/Formatting.h"

#include <algorithm>

namespace vellory::app {

SectionFacts SectionFacts::of(const Section& section)
{
    return SectionFacts {
        .title = section.title,
        .synopsis = section.synopsis,
        .kind = section.kind,
        .status = section.status,
        .titlePrinted = section.showsTitle(),
        .words = section.wordCount(),
        .wordTarget = section.wordTarget,
        .reviewCount = section.openCommentCount() + section.pendingSuggestionCount(),
        .hasResolvedComments = std::any_of(section.blocks.begin(), section.blocks.end(),
            [](const Block& block) {
                // The search stops at the first resolved comment, and a section without blocks has
                // none.
                return std::any_of(block.comments.begin(), block.comments.end(),
                    [](const Comment& comment) { return comment.resolved; });
            }),
        .hasSubsections = !section.children.empty(),
    };
}

QString wordLabel(std::int64_t words, std::optional<std::int64_t> target)
{
    // With a target the noun stays plural, as in "1 / 500 words"; without one it follows the
    // count.
    if (target)
        return groupedInteger(words) + QStringLiteral(" / ") + groupedInteger(*target) + QStringLiteral(" words");
    return countedNoun(words, "word");
}

QString wordToolTip(const SectionFacts& facts)
{
    if (!facts.wordTarget)
        return QStringLiteral("Word count. Click to set a target.");
    // 1,000 words against a target of 1,000 fall through to the last text; 1,001 are over.
    if (facts.overTarget())
        return QStringLiteral("Over the word target");
    return QStringLiteral("Words written and the target");
}

QString kindToolTip(bool titlePrinted)
{
    return titlePrinted ? QStringLiteral("Section kind, and whether the title is printed")
                        : QStringLiteral("Section kind. The title is not printed in exports.");
}

QString lowerLabel(SectionKind kind)
{
    // Lowered by QString after decoding, so letters outside ASCII are lowered too.
    return QString::fromUtf8(label(kind)).toLower();
}

QString untitledPlaceholder(SectionKind kind)
{
    return QStringLiteral("Untitled ") + lowerLabel(kind);
}

QString readToolTip(bool hasSubsections)
{
    return hasSubsections ? QStringLiteral("Read this section and everything in it as continuous text")
                          : QStringLiteral("Read this section as continuous text");
}

} // namespace vellory::app
