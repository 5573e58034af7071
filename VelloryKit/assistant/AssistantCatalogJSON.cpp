/*
 * Converts the catalog to and from JSON, with one reader and one writer for each kind of record.
 * The reading entry point wraps the root value in a RecordReader and hands each list its element
 * reader; the writing one maps each vector through its element writer. Missing optional fields get
 * defaults and low numbers are raised on reading, so later code can rely on those ranges. Keys and
 * result words are shared by each pair and must change together.
 */
#include "assistant/AssistantCatalog.h"
#include "assistant/internal/RecordFields.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"

#include <algorithm>

// The catalog's JSON form: what reads leniently and what spoils the whole catalog.
namespace vellory {

using assistant::arrayOf;

namespace {

using Catalog = AssistantCatalog;

Catalog::Model readModel(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    const auto id = reader.requiredString("id");
    // The identifier doubles as the name when none is given, so {"id": "fast"} alone reads as a
    // model named "fast" with multiplier 1. Writing then spells the name out, and the next read
    // gives an equal record.
    return {.id = id,
        .name = reader.optionalString("name").value_or(id),
        .summary = reader.string("summary"),
        .multiplier = std::max<std::int64_t>(1, reader.integer("multiplier", 1)),
        .isDefault = reader.boolean("default")};
}

Catalog::Action readAction(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    const auto id = reader.requiredString("id");
    const auto* result = reader.find("result");
    // The chain checks presence, then type, then value, so nothing is dereferenced before it is
    // known to exist.
    const bool comments = result && result->stringValue() && *result->stringValue() == "comments";
    // Credits of -3 read as 0, and missing credits as 1.
    return {.id = id,
        .title = reader.optionalString("title").value_or(id),
        .summary = reader.string("summary"),
        .result = comments ? Catalog::Action::Result::comments : Catalog::Action::Result::suggestion,
        .credits = std::max<std::int64_t>(0, reader.integer("credits", 1))};
}

Catalog::SectionAction readSectionAction(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    const auto id = reader.requiredString("id");
    // Both numbers have a floor of 1: a limit of 0 would admit no section with words in it, and a
    // rate of 0 would make every length free. A missing limit reads as 15000.
    return {.id = id,
        .title = reader.optionalString("title").value_or(id),
        .summary = reader.string("summary"),
        .creditsPer1000Words = std::max<std::int64_t>(1, reader.integer("credits_per_1000_words", 1)),
        .maxWords = std::max<std::int64_t>(1, reader.integer("max_words", 15000))};
}

Catalog::PictureStyle readPictureStyle(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    return {.id = reader.requiredString("id"), .name = reader.requiredString("name")};
}

Catalog::Pictures readPictures(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    const auto* references = reader.find("references");
    // A style that makes the list throw takes the whole picture offer with it, and the catalog
    // too, since nothing between here and fromJSON's caller catches it.
    return {.credits = std::max<std::int64_t>(0, reader.integer("credits", 1)),
        .styles = reader.list("styles", readPictureStyle),
        .references = references && references->boolValue().value_or(false)};
}

// A list of section actions never spoils the catalog: one that cannot be read counts as none.
std::vector<Catalog::SectionAction> readSectionActions(const RecordReader& reader)
{
    // The catch covers the whole list, so when one record makes it throw, the section actions
    // already read are dropped as well.
    try {
        return reader.list("section_actions", readSectionAction);
    } catch (const JSONRecordError&) {
        return {};
    }
}

std::optional<URL> readAccountURL(const RecordReader& reader)
{
    const auto text = reader.optionalString("account_url");
    // Both a missing address and one that fails to parse end as an empty optional.
    return text ? URL::parse(*text) : std::nullopt;
}

JSONValue writeModel(const Catalog::Model& model)
{
    return JSONValue::Object {{"default", model.isDefault}, {"id", model.id},
        {"multiplier", model.multiplier}, {"name", model.name}, {"summary", model.summary}};
}

JSONValue writeAction(const Catalog::Action& action)
{
    // The enum is written as a word and not a number, so reordering its values does not change the
    // meaning of cached catalogs.
    return JSONValue::Object {{"credits", action.credits}, {"id", action.id},
        {"result", action.result == Catalog::Action::Result::comments ? "comments" : "suggestion"},
        {"summary", action.summary}, {"title", action.title}};
}

JSONValue writeSectionAction(const Catalog::SectionAction& action)
{
    return JSONValue::Object {{"credits_per_1000_words", action.creditsPer1000Words}, {"id", action.id},
        {"max_words", action.maxWords}, {"summary", action.summary}, {"title", action.title}};
}

JSONValue writePictureStyle(const Catalog::PictureStyle& style)
{
    return JSONValue::Object {{"id", style.id}, {"name", style.name}};
}

JSONValue writePictures(const Catalog::Pictures& pictures)
{
    // The styles keep their order, which matters for equality after reading back, as vectors
    // compare element by element.
    return JSONValue::Object {{"credits", pictures.credits}, {"references", pictures.references},
        {"styles", arrayOf(pictures.styles, writePictureStyle)}};
}

} // namespace

JSONValue AssistantCatalog::toJSON() const
{
    // The three lists are written even when empty; only the two optional parts may be absent.
    JSONValue::Object object {{"actions", arrayOf(actions, writeAction)},
        {"models", arrayOf(models, writeModel)},
        {"section_actions", arrayOf(sectionActions, writeSectionAction)}};
    if (pictures)
        object.emplace("pictures", writePictures(*pictures));
    if (accountURL)
        object.emplace("account_url", accountURL->text());
    return object;
}

AssistantCatalog AssistantCatalog::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    // Read ahead of the result because the offer is optional and needs its own nested path; a
    // failure in it therefore surfaces before any other list is read.
    std::optional<Pictures> pictures;
    if (const auto* offer = reader.find("pictures"))
        pictures = readPictures(*offer, KeyPath(reader.path(), "pictures"));
    // The initializers run in the order written, so if both actions and models are unreadable, the
    // error for actions is the one thrown.
    return {.actions = reader.list("actions", readAction),
        .sectionActions = readSectionActions(reader),
        .models = reader.list("models", readModel),
        .pictures = std::move(pictures),
        .accountURL = readAccountURL(reader)};
}

} // namespace vellory
