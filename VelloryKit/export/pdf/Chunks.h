#pragma once

#include "export/ExportDocument.h"
#include "export/pdf/Look.h"
#include "export/pdf/StyledText.h"
#include "model/records/SectionLayout.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellory::PDFRenderer {

// Flowing text poured into page frames one after another: paragraphs separated by line feeds, and
// where each section begins.
struct Group {
    struct Start {
        std::string id;
        std::size_t location = 0; // a byte offset into text.text()
        friend bool operator==(const Start&, const Start&) = default;
    };

    StyledText text;
    std::vector<Start> starts; // in book order

    friend bool operator==(const Group&, const Group&) = default;
};

// A section laid out as a two-page spread, its items kept as they are.
struct FixedSpread {
    std::string id;
    SectionLayout layout;
    // The section's own start item, everything inside it, and its end item.
    std::vector<ExportDocument::Item> items;
    // Sections still waiting for a place when the spread began, then the spread's own identifier.
    std::vector<std::string> starts;

    friend bool operator==(const FixedSpread&, const FixedSpread&) = default;
};

// A flow group or a fixed spread, in book order.
using Chunk = std::variant<Group, FixedSpread>;

// Divides the book's items into flow groups and fixed spreads. Inline pictures are shrunk to at
// most pictureWidth × pictureHeight points.
std::vector<Chunk> chunks(const std::vector<ExportDocument::Item>& items,
    const std::map<std::string, SectionLayout>& layouts, const Look& look, double pictureWidth,
    double pictureHeight);

// A section title or subheading: bold, kept with the paragraph that follows it.
StyledParagraph headingText(std::string_view text, std::int64_t level, const Look& look);

// The one-character paragraph that reserves an inline picture's box, or none when the picture's
// bytes are not a picture.
std::optional<StyledParagraph> pictureRun(
    const ExportDocument::Picture& picture, double maxWidth, double maxHeight);

// Adds a paragraph to a group: the pending sections begin at its first character, and it carries the
// innermost open section.
void appendParagraph(StyledParagraph paragraph, Group& group, std::vector<std::string>& pending,
    const std::vector<std::string>& sectionStack);

// Adds the group to the chunks unless its text is empty, then empties it.
void closeGroup(Group& group, std::vector<Chunk>& chunks);

} // namespace vellory::PDFRenderer
