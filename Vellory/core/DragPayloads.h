#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;

namespace vellory::app {

// What a drag of a section (from the sidebar) or of a block (from its gutter) carries between the
// application's views: the object's identifier, as {"id":"…"} under a MIME type of its own. Any
// program can offer data under these types, so reading them is strict: more than
// `maximumPayloadSize` bytes, text that is not a JSON object, or an object without a string "id"
// reads as nothing, and the drop moves nothing. Whether the identifier names an object of the open
// project is the drop target's to check.
inline constexpr const char* sectionReferenceMimeType = "application/x-vellory-section-reference+json";
inline constexpr const char* blockReferenceMimeType = "application/x-vellory-block-reference+json";
inline constexpr qsizetype maximumPayloadSize = 4 * 1024;

struct SectionReference {
    std::string id;

    friend bool operator==(const SectionReference&, const SectionReference&) = default;
};

struct BlockReference {
    std::string id;

    friend bool operator==(const BlockReference&, const BlockReference&) = default;
};

// Exactly {"id":"…"}: one member, the identifier as a JSON string.
QByteArray encodeReference(std::string_view id);
// The identifier of a payload that passes the rules above.
std::optional<std::string> decodeReference(const QByteArray& payload);

// Mime data offering the reference under its own type and nothing else.
std::unique_ptr<QMimeData> makeMimeData(const SectionReference& reference);
std::unique_ptr<QMimeData> makeMimeData(const BlockReference& reference);

std::optional<SectionReference> sectionReference(const QMimeData* data);
std::optional<BlockReference> blockReference(const QMimeData* data);

} // namespace vellory::app
