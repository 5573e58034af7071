/*
 * Prices the assistant's runs, finds catalog entries by identifier, supplies a ready-made catalog
 * and turns catalogs into JSON and back. A price is worked out from an entry's credits and an
 * optional model, which callers get first from the lookups; the lookups return pointers into the
 * catalog's own vectors, so they hold only while that catalog lives unchanged. Reading raises low
 * numbers to their floors before they reach the price arithmetic. Writing uses the same keys as
 * reading, so a catalog survives the trip through JSON.
 */
#include "assistant/AssistantCatalog.h"

#include "assistant/internal/RecordFields.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"

#include <algorithm>
#include <limits>

namespace vellory {

namespace {

// Prices never wrap: a product beyond the largest count is that count, which no balance reaches.
std::int64_t saturatingProduct(std::int64_t a, std::int64_t b)
{
    // The builtin reports overflow instead of running into the undefined behaviour of signed
    // overflow. The cap is the positive maximum whatever the signs, which suits factors that
    // reading keeps at 0 or above.
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<std::int64_t>::max();
    return product;
}

// A linear search, so with duplicate identifiers the earliest record wins. The result points into
// the given vector and dangles once that vector is changed or destroyed.
template<class Record> const Record* firstWithID(const std::vector<Record>& records, std::string_view id)
{
    auto found = std::ranges::find(records, id, &Record::id);
    return found == records.end() ? nullptr : &*found;
}

} // namespace

std::int64_t AssistantCatalog::Action::cost(const Model* model) const
{
    // A null model counts as a multiplier of 1. With the built-in catalog, "expand" costs 2
    // credits without a model and 2 * 4 = 8 with "best".
    return saturatingProduct(credits, model ? model->multiplier : 1);
}

// The length is not checked against maxWords here; a section over the limit still gets a price.
std::int64_t AssistantCatalog::SectionAction::cost(std::int64_t words, const Model* model) const
{
    // Rounds up by looking at the remainder, since adding 999 before dividing could overflow for
    // huge counts. 1000 words give 1, 1001 give 2, and 0 words are raised to 1, so even an empty
    // section is charged.
    const std::int64_t thousands = std::max<std::int64_t>(1, words / 1000 + (words % 1000 > 0 ? 1 : 0));
    // Both steps saturate, so a capped first product stays at the cap when multiplied by a model's
    // factor of 1 or more. For 2500 words at 1 credit per thousand with a multiplier of 2, this is
    // 3 * 1 * 2 = 6.
    return saturatingProduct(
        saturatingProduct(thousands, creditsPer1000Words), model ? model->multiplier : 1);
}

AssistantCatalog AssistantCatalog::builtIn()
{
    // Built once, on first use, and returned by copy, so a caller may change its catalog without
    // touching this one. Designated initializers must keep the order in which the header declares
    // the fields.
    static const AssistantCatalog catalog {
        .actions = {{"review", "Review", "Notes on what works and what does not, left as comments.",
                        Action::Result::comments, 1},
            {"proofread", "Proofread", "Spelling, grammar and punctuation, nothing else.",
                Action::Result::suggestion, 1},
            {"tighten", "Tighten", "The same passage in fewer words.", Action::Result::suggestion, 1},
            {"expand", "Expand and Clarify", "More room for what the passage only gestures at.",
                Action::Result::suggestion, 2},
            {"match_style", "Follow Writing Style",
                "Rewritten to match the project\u2019s style guide and the text around it.",
                Action::Result::suggestion, 2}},
        .sectionActions = {{"review_section", "Review Section",
            "An editor\u2019s read of the whole section: pacing, structure, continuity. Left as comments on "
            "the "
            "blocks they are about.",
            1, 15000}},
        .models = {{"fast", "Fast", "Quick and cheapest. Good for proofreading.", 1, false},
            {"standard", "Standard", "The everyday choice for prose.", 2, true},
            {"best", "Best", "The most careful reader and writer.", 4, false}},
        .pictures = Pictures {.credits = 5,
            .styles = {{"watercolour", "Watercolour"}, {"storybook", "Storybook"}, {"line_art", "Line Art"},
                {"flat_colour", "Flat Colour"}, {"photographic", "Photographic"}},
            .references = false},
        .accountURL = std::nullopt,
    };
    return catalog;
}

const AssistantCatalog::Action* AssistantCatalog::action(std::string_view id) const
{
    return firstWithID(actions, id);
}

const AssistantCatalog::SectionAction* AssistantCatalog::sectionAction(std::string_view id) const
{
    return firstWithID(sectionActions, id);
}

// No identifier gives nullptr, just as an unknown one does; falling back to the default model is
// left to the caller.
const AssistantCatalog::Model* AssistantCatalog::model(std::optional<std::string_view> id) const
{
    return id ? firstWithID(models, *id) : nullptr;
}

const AssistantCatalog::Model* AssistantCatalog::defaultModel() const
{
    // If several models are marked default, the earliest counts. If none is, the order of the list
    // decides, and only an empty list gives nullptr.
    if (auto found = std::ranges::find(models, true, &Model::isDefault); found != models.end())
        return &*found;
    return models.empty() ? nullptr : &models.front();
}

// The catalog's JSON form: what reads leniently and what spoils the whole catalog.
using assistant::arrayOf;

namespace {

using Catalog = AssistantCatalog;

// Only the identifier is required; a missing name falls back to it. A multiplier of 0 or less
// becomes 1, so a model can never make a priced action free.
Catalog::Model readModel(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    const auto id = reader.requiredString("id");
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
    // Only the exact string "comments" selects comments. A missing, non-string or unknown result
    // is taken as a suggestion, so an unfamiliar value does not spoil the action.
    const bool comments = result && result->stringValue() && *result->stringValue() == "comments";
    // The floor is 0 here, not 1: an action may be free, and stays free under every model since
    // the multiplier has nothing to multiply.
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
    return {.id = id,
        .title = reader.optionalString("title").value_or(id),
        .summary = reader.string("summary"),
        .creditsPer1000Words = std::max<std::int64_t>(1, reader.integer("credits_per_1000_words", 1)),
        .maxWords = std::max<std::int64_t>(1, reader.integer("max_words", 15000))};
}

Catalog::PictureStyle readPictureStyle(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    // Both fields are required, as a style has no fallback for its name.
    return {.id = reader.requiredString("id"), .name = reader.requiredString("name")};
}

Catalog::Pictures readPictures(const JSONValue& value, const KeyPath& path)
{
    const RecordReader reader(value, path);
    const auto* references = reader.find("references");
    // Reference pictures need an explicit true; a missing or non-boolean value turns them off.
    return {.credits = std::max<std::int64_t>(0, reader.integer("credits", 1)),
        .styles = reader.list("styles", readPictureStyle),
        .references = references && references->boolValue().value_or(false)};
}

// A list of section actions never spoils the catalog: one that cannot be read counts as none.
std::vector<Catalog::SectionAction> readSectionActions(const RecordReader& reader)
{
    try {
        return reader.list("section_actions", readSectionAction);
    } catch (const JSONRecordError&) {
        return {};
    }
}

std::optional<URL> readAccountURL(const RecordReader& reader)
{
    const auto text = reader.optionalString("account_url");
    // Text that does not parse as a URL leaves the catalog without an account page rather than
    // failing the read.
    return text ? URL::parse(*text) : std::nullopt;
}

JSONValue writeModel(const Catalog::Model& model)
{
    return JSONValue::Object {{"default", model.isDefault}, {"id", model.id},
        {"multiplier", model.multiplier}, {"name", model.name}, {"summary", model.summary}};
}

JSONValue writeAction(const Catalog::Action& action)
{
    // The two result words must match what readAction compares with, or comment actions would read
    // back as suggestions.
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
    return JSONValue::Object {{"credits", pictures.credits}, {"references", pictures.references},
        {"styles", arrayOf(pictures.styles, writePictureStyle)}};
}

} // namespace

JSONValue AssistantCatalog::toJSON() const
{
    JSONValue::Object object {{"actions", arrayOf(actions, writeAction)},
        {"models", arrayOf(models, writeModel)},
        {"section_actions", arrayOf(sectionActions, writeSectionAction)}};
    // An absent offer or account page leaves its key out, which reading turns back into an empty
    // optional.
    if (pictures)
        object.emplace("pictures", writePictures(*pictures));
    if (accountURL)
        object.emplace("account_url", accountURL->text());
    return object;
}

AssistantCatalog AssistantCatalog::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    std::optional<Pictures> pictures;
    // A missing key means no picture offer, while an offer without styles is still an offer. The
    // nested path is extended by "pictures", so positions inside it are told from the root of the
    // catalog.
    if (const auto* offer = reader.find("pictures"))
        pictures = readPictures(*offer, KeyPath(reader.path(), "pictures"));
    // An error thrown while reading actions, models or pictures leaves this function and no
    // catalog results; only section actions have their own catch.
    return {.actions = reader.list("actions", readAction),
        .sectionActions = readSectionActions(reader),
        .models = reader.list("models", readModel),
        .pictures = std::move(pictures),
        .accountURL = readAccountURL(reader)};
}

} // namespace vellory
