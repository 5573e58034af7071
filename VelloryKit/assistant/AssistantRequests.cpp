/*
 * Turns the assistant's request records into JSON values and reads them back, with a write and a
 * read side for the same set of keys. The three requests share the context: writing goes through
 * Context::toJSON, reading through readContext. Lists are handled by passing a small function for
 * one element to a list helper, and nested records by passing one to requiredRecord, with a
 * KeyPath going down alongside the value. Nothing is kept between calls. A key renamed or added on
 * one side has to change on the other too, or a record no longer survives the round trip.
 */
#include "assistant/AssistantRequests.h"

#include "assistant/internal/RecordFields.h"

namespace vellory {

using namespace assistant;
using Context = AssistantAPI::Context;

namespace {

// An attribute becomes an object of its own rather than one member of a shared object. Two
// attributes that both have the key "age" therefore stay two elements instead of one replacing the
// other.
JSONValue writeAttribute(const Context::EntryInfo::Attribute& attribute)
{
    return JSONValue::Object {{"key", attribute.key}, {"value", attribute.value}};
}

// The keys for aliases and attributes are written even when the lists are empty, because readEntry
// requires both.
JSONValue writeEntry(const Context::EntryInfo& entry)
{
    return JSONValue::Object {{"aliases", JSONValue::stringArray(entry.aliases)},
        {"attributes", arrayOf(entry.attributes, writeAttribute)}, {"kind", entry.kind}, {"name", entry.name},
        {"summary", entry.summary}};
}

// Used for section requests, where the id matters: the answer's comments name the block they
// belong to by it. An action request has a single block and writes it in place, without an id.
JSONValue writeBlock(const AssistantAPI::SectionRequest::BlockInfo& block)
{
    return JSONValue::Object {{"id", block.id}, {"kind", block.kind}, {"text", block.text}};
}

// The data is Base64 text by the time it gets here, encoded by
// AssistantReferences::loadReferences, so it goes in as a plain string. Encoding it here would
// encode it twice.
JSONValue writeReference(const AssistantAPI::PictureRequest::Reference& reference)
{
    return JSONValue::Object {{"caption", reference.caption}, {"data", reference.data},
        {"entry", reference.entry}, {"mime_type", reference.mimeType}};
}

// The pair of value and path is the form in which requiredList calls an element reader, so this
// function can be passed by name.
Context::EntryInfo::Attribute readAttribute(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    return {.key = reader.requiredString("key"), .value = reader.requiredString("value")};
}

// Designated initialisers must follow the order of the fields in the struct and are evaluated in
// that order. If both name and summary are missing, it is name that throws.
Context::EntryInfo readEntry(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    return {.name = reader.requiredString("name"),
        .aliases = requiredStrings(reader, "aliases"),
        .kind = reader.requiredString("kind"),
        .summary = reader.requiredString("summary"),
        .attributes = requiredList(reader, "attributes", readAttribute)};
}

// Takes the path as a parameter so that the same code reads a context standing alone, where
// fromJSON passes an empty path, and one nested in a request under "context".
Context readContext(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    return {.project = requiredRecord(reader, "project",
                [](const JSONValue& value, const KeyPath& path) {
                    // This value and path are the nested object's own and hide the outer pair.
                    // Using the outer reader here would look for "title" beside "project" instead
                    // of inside it.
                    const RecordReader project(value, path);
                    return Context::ProjectInfo {.title = project.requiredString("title"),
                        .kind = project.requiredString("kind"),
                        .language = project.requiredString("language"),
                        .styleGuide = project.requiredString("style_guide"),
                        .synopsis = project.requiredString("synopsis")};
                }),
        .section = requiredRecord(reader, "section",
            [](const JSONValue& value, const KeyPath& path) {
                const RecordReader section(value, path);
                return Context::SectionInfo {.title = section.requiredString("title"),
                    .kind = section.requiredString("kind"),
                    .synopsis = section.requiredString("synopsis")};
            }),
        .before = reader.requiredString("before"),
        .after = reader.requiredString("after"),
        .entries = requiredList(reader, "entries", readEntry)};
}

} // namespace

// Text before and after is written even when empty, as a section action leaves it, since
// readContext requires both keys.
JSONValue Context::toJSON() const
{
    return JSONValue::Object {{"after", after}, {"before", before}, {"entries", arrayOf(entries, writeEntry)},
        {"project",
            JSONValue::Object {{"kind", project.kind}, {"language", project.language},
                {"style_guide", project.styleGuide}, {"synopsis", project.synopsis},
                {"title", project.title}}},
        {"section",
            JSONValue::Object {
                {"kind", section.kind}, {"synopsis", section.synopsis}, {"title", section.title}}}};
}

Context Context::fromJSON(const JSONValue& value)
{
    return readContext(value, KeyPath());
}

// With no model chosen the key still goes out, holding an empty string, because fromJSON requires
// it.
JSONValue AssistantAPI::ActionRequest::toJSON() const
{
    return JSONValue::Object {{"action", action},
        {"block", JSONValue::Object {{"kind", block.kind}, {"text", block.text}}},
        {"context", context.toJSON()}, {"model", model}, {"request_id", requestID}};
}

AssistantAPI::ActionRequest AssistantAPI::ActionRequest::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    return {.action = reader.requiredString("action"),
        .model = reader.requiredString("model"),
        .requestID = reader.requiredString("request_id"),
        .block = requiredRecord(reader, "block",
            [](const JSONValue& value, const KeyPath& path) {
                const RecordReader block(value, path);
                return BlockInfo {.kind = block.requiredString("kind"), .text = block.requiredString("text")};
            }),
        .context = requiredRecord(reader, "context", readContext)};
}

JSONValue AssistantAPI::SectionRequest::toJSON() const
{
    return JSONValue::Object {{"action", action}, {"blocks", arrayOf(blocks, writeBlock)},
        {"context", context.toJSON()}, {"model", model}, {"request_id", requestID}};
}

AssistantAPI::SectionRequest AssistantAPI::SectionRequest::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    return {.action = reader.requiredString("action"),
        .model = reader.requiredString("model"),
        .requestID = reader.requiredString("request_id"),
        .blocks = requiredList(reader, "blocks",
            [](const JSONValue& value, const KeyPath& path) {
                const RecordReader block(value, path);
                // BlockInfo means SectionRequest's own type here, the one with an id. In
                // ActionRequest::fromJSON the same name means a type with just kind and text.
                return BlockInfo {.id = block.requiredString("id"),
                    .kind = block.requiredString("kind"),
                    .text = block.requiredString("text")};
            }),
        .context = requiredRecord(reader, "context", readContext)};
}

JSONValue AssistantAPI::PictureRequest::toJSON() const
{
    // Built apart from the body because style may be absent: without one the object holds notes
    // and shape and no third key. It must be complete before it is moved into the body below.
    JSONValue::Object directionObject {{"notes", direction.notes}, {"shape", direction.shape}};
    setIfPresent(directionObject, "style", direction.style);
    // Unlike the two other requests, a picture request has no model key.
    JSONValue::Object object {{"brief", brief}, {"context", context.toJSON()},
        {"direction", std::move(directionObject)}, {"request_id", requestID}};
    // Tests the optional, not the list: an empty list that is present still writes the key. To
    // leave the key out, references must be none.
    if (references)
        object.emplace("references", arrayOf(*references, writeReference));
    return object;
}

// The two optional reads mirror toJSON: a body without "style" or "references" gives none for that
// field, so a request written without them compares equal after being read back.
AssistantAPI::PictureRequest AssistantAPI::PictureRequest::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    return {.brief = reader.requiredString("brief"),
        .direction = requiredRecord(reader, "direction",
            [](const JSONValue& value, const KeyPath& path) {
                const RecordReader direction(value, path);
                return Direction {.style = direction.optionalString("style"),
                    .notes = direction.requiredString("notes"),
                    .shape = direction.requiredString("shape")};
            }),
        .requestID = reader.requiredString("request_id"),
        .context = requiredRecord(reader, "context", readContext),
        .references = optionalList(reader, "references", [](const JSONValue& value, const KeyPath& path) {
            const RecordReader reference(value, path);
            return Reference {.entry = reference.requiredString("entry"),
                .caption = reference.requiredString("caption"),
                .mimeType = reference.requiredString("mime_type"),
                .data = reference.requiredString("data")};
        })};
}

} // namespace vellory
