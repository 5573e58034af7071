/*
 * Gives every section start of a document an id that is a valid XML name and differs from all the
 * others. Ids are first collected in document order, then a second step keeps the usable ones and
 * replaces the rest with numbered ids. An anchor is found by the position of its section start, so
 * whoever looks one up must count the starts in the same order.
 */
#include "export/writers/internal/SectionAnchors.h"

#include <unicode/utf8.h>

#include <charconv>
#include <unordered_set>

namespace vellory::writers {

namespace {

// XML's name start characters except the colon, which namespaces reserve for prefixes.
bool isNameStartCharacter(UChar32 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
        || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, hyphens and dots may follow but not lead: a1 is a name, 1a is not.
bool isNameCharacter(UChar32 c)
{
    return isNameStartCharacter(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

bool isXMLName(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    if (length == 0)
        return false;
    for (std::int64_t index = 0; index < length;) {
        // Read before decoding, because U8_NEXT moves the index past the character. It yields a
        // negative value for malformed UTF-8, which is refused below.
        const bool first = index == 0;
        UChar32 c;
        U8_NEXT(bytes, index, length, c);
        if (c < 0 || !(first ? isNameStartCharacter(c) : isNameCharacter(c)))
            return false;
    }
    return true;
}

SectionAnchors::SectionAnchors(const ExportDocument& document)
{
    for (const ExportDocument::Part& part : document.parts) {
        for (const ExportDocument::Item& item : part.items)
            add(item);
    }
    generateMissing();
}

SectionAnchors::SectionAnchors(std::span<const ExportDocument::Item> items)
{
    for (const ExportDocument::Item& item : items)
        add(item);
    generateMissing();
}

void SectionAnchors::add(const ExportDocument::Item& item)
{
    // Stored even when empty or invalid, so that the position stays equal to the section's
    // ordinal.
    if (const auto* start = std::get_if<ExportDocument::SectionStart>(&item))
        anchors_.push_back(start->id);
}

void SectionAnchors::generateMissing()
{
    std::unordered_set<std::string_view> used;
    std::vector<std::size_t> missing;
    for (std::size_t ordinal = 0; ordinal < anchors_.size(); ++ordinal) {
        // Only valid names reach the set. The first section with a given id keeps it, and later
        // ones with the same id are given a new one.
        if (isXMLName(anchors_[ordinal]) && used.insert(anchors_[ordinal]).second)
            continue;
        missing.push_back(ordinal);
    }
    std::vector<std::string> generated;
    generated.reserve(missing.size());
    std::size_t number = 0;
    for (std::size_t count = missing.size(); count > 0; --count) {
        std::string id;
        // Skips numbers the document already uses. From intro, an empty id, intro and section-1
        // the result is intro, section-2, section-3 and section-1. The number never goes back, so
        // generated ids cannot repeat each other.
        do {
            char digits[24];
            id = "section-"
                + std::string(digits, std::to_chars(digits, digits + sizeof digits, ++number).ptr);
        } while (used.contains(id));
        generated.push_back(std::move(id));
    }
    // The views in used point into anchors_, so the generated ids replace them only now.
    for (std::size_t i = 0; i < missing.size(); ++i)
        anchors_[missing[i]] = std::move(generated[i]);
}

} // namespace vellory::writers
