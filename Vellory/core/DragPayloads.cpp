/*
 * Converts section and block references to and from mime data. Both kinds share one JSON form and
 * differ only in the MIME type, so a section's payload is not read as a block's.
 */
#include "core/DragPayloads.h"

#include "platform/json/JSONValue.h"

#include <QMimeData>

namespace vellory::app {

namespace {

std::unique_ptr<QMimeData> mimeDataWith(const char* type, std::string_view id)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(type), encodeReference(id));
    return data;
}

std::optional<std::string> referencedID(const QMimeData* data, const char* type)
{
    const auto mimeType = QString::fromLatin1(type);
    if (data == nullptr || !data->hasFormat(mimeType))
        return std::nullopt;
    return decodeReference(data->data(mimeType));
}

} // namespace

QByteArray encodeReference(std::string_view id)
{
    // Built as a JSON value so that quotes or backslashes in the identifier are escaped.
    const auto text = JSONValue(JSONValue::Object {{"id", JSONValue(id)}}).compactText();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> decodeReference(const QByteArray& payload)
{
    // Checked before parsing, so an oversized payload costs no parse: 4096 bytes pass, 4097 do
    // not.
    if (payload.size() > maximumPayloadSize)
        return std::nullopt;
    try {
        const auto value = JSONValue::parse(std::string_view(payload.constData(), payload.size()));
        if (value.objectValue() == nullptr)
            return std::nullopt;
        const auto* id = value.find("id");
        // Rejects a missing "id" and one of another type, such as a number. An empty string passes
        // and is returned as an empty identifier.
        if (id == nullptr || id->stringValue() == nullptr)
            return std::nullopt;
        return *id->stringValue();
    } catch (const JSONValue::ParseError&) {
        // Malformed JSON reads as no reference, so a drop target needs no handler of its own for
        // it.
        return std::nullopt;
    }
}

std::unique_ptr<QMimeData> makeMimeData(const SectionReference& reference)
{
    return mimeDataWith(sectionReferenceMimeType, reference.id);
}

std::unique_ptr<QMimeData> makeMimeData(const BlockReference& reference)
{
    return mimeDataWith(blockReferenceMimeType, reference.id);
}

std::optional<SectionReference> sectionReference(const QMimeData* data)
{
    if (auto id = referencedID(data, sectionReferenceMimeType))
        return SectionReference {std::move(*id)};
    return std::nullopt;
}

std::optional<BlockReference> blockReference(const QMimeData* data)
{
    if (auto id = referencedID(data, blockReferenceMimeType))
        return BlockReference {std::move(*id)};
    return std::nullopt;
}

} // namespace vellory::app
