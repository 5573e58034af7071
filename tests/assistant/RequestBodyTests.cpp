/*
 * Pins the exact JSON that assistant requests are written as, and what reading that JSON back
 * accepts. The writing tests build a request by hand, call toJSON and compare its compactText with
 * a literal, so key order and escaping count as much as the values. The reading tests pass such a
 * value, whole or altered, to fromJSON and look for an equal request or a JSONRecordError.
 * Requests in both groups share one context, whose struct form and text form stand side by side in
 * the helpers and have to change together.
 */
#include "assistant/AssistantRequests.h"
#include "model/file/JSONRecordError.h"

#include <gtest/gtest.h>

using namespace vellory;
using Context = AssistantAPI::Context;

namespace {

// A context as a section request sends it: no text around, one bare story-bible entry.
Context bareContext()
{
    // Designated initializers have to follow the order in which the members are declared, so title
    // comes first here although it is written last in the JSON.
    return {.project = {.title = "Untitled project",
                .kind = "novel",
                .language = "en-GB",
                .styleGuide = "",
                .synopsis = ""},
        .section = {.title = "Untitled chapter", .kind = "chapter", .synopsis = ""},
        .before = "",
        .after = "",
        .entries = {{.name = "Ann", .aliases = {}, .kind = "character", .summary = "", .attributes = {}}}};
}

// The text that bareContext() has to produce. Keys are in alphabetical order at every depth, so
// "entries" precedes "project" and "section", and styleGuide is spelled style_guide. A field added
// to the context changes this literal and, through it, the three tests that splice it into a whole
// body.
const char* const bareContextJSON
    = R"({"after":"","before":"","entries":[{"aliases":[],"attributes":[],"kind":"character","name":"Ann","summary":""}],)"
      R"("project":{"kind":"novel","language":"en-GB","style_guide":"","synopsis":"","title":"Untitled project"},)"
      R"("section":{"kind":"chapter","synopsis":"","title":"Untitled chapter"}})";

} // namespace

TEST(AssistantRequests, anActionRequestIsWrittenByteForByteWithItsKeysSortedAndSlashesBare)
{
    // The text mixes characters that JSON escapes with some that it may leave alone. The quotes
    // and the line break come out as \" and \n, while the slash in "and/or" and the é stay as they
    // are. In the raw literal below, \n is a backslash and a letter; here it is a real line break.
    const AssistantAPI::ActionRequest request {.action = "tighten",
        .model = "",
        .requestID = "0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B",
        .block = {.kind = "paragraph", .text = "She said \"no\" and/or *yes*.\nThen: é"},
        .context = bareContext()};
    EXPECT_EQ(request.toJSON().compactText(),
        std::string(
            R"({"action":"tighten","block":{"kind":"paragraph","text":"She said \"no\" and/or *yes*.\nThen: é"},)")
            + R"("context":)" + bareContextJSON
            + R"(,"model":"","request_id":"0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B"})");
}

TEST(AssistantRequests, aSectionRequestCarriesItsBlocksAndAnEmptyTextAround)
{
    // Blocks here form a list and carry an id, unlike the single block of an action request. The
    // list keeps its order, blk_a before blk_b; sorting applies to the keys inside an object, not
    // to array items.
    const AssistantAPI::SectionRequest request {.action = "review_section",
        .model = "standard",
        .requestID = "R",
        .blocks = {{.id = "blk_a", .kind = "paragraph", .text = "One."},
            {.id = "blk_b", .kind = "quote", .text = "Two."}},
        .context = bareContext()};
    EXPECT_EQ(request.toJSON().compactText(),
        std::string(
            R"({"action":"review_section","blocks":[{"id":"blk_a","kind":"paragraph","text":"One."},)")
            + R"({"id":"blk_b","kind":"quote","text":"Two."}],"context":)" + bareContextJSON
            + R"(,"model":"standard","request_id":"R"})");
}

TEST(AssistantRequests, aPictureRequestLeavesOutReferencesAndStyleWhenThereAreNone)
{
    // Style and references are optionals. With no value their keys are missing from the text
    // altogether, rather than written as null.
    AssistantAPI::PictureRequest request {.brief = "A lighthouse at dusk",
        .direction = {.style = std::nullopt, .notes = "Muted", .shape = "landscape"},
        .requestID = "R",
        .context = bareContext(),
        .references = std::nullopt};
    EXPECT_EQ(request.toJSON().compactText(),
        std::string(R"({"brief":"A lighthouse at dusk","context":)") + bareContextJSON
            + R"(,"direction":{"notes":"Muted","shape":"landscape"},"request_id":"R"})");

    // The same request with both optionals filled shows where the keys land: "style" after "shape"
    // inside the direction, and "references" between "direction" and "request_id". The rest of the
    // text is unchanged.
    request.direction.style = "watercolour";
    request.references
        = {{{.entry = "Ann", .caption = "Ann at ten", .mimeType = "image/png", .data = "iVBORw0KGgo="}}};
    EXPECT_EQ(request.toJSON().compactText(),
        std::string(R"({"brief":"A lighthouse at dusk","context":)") + bareContextJSON
            + R"(,"direction":{"notes":"Muted","shape":"landscape","style":"watercolour"},)"
            + R"("references":[{"caption":"Ann at ten","data":"iVBORw0KGgo=","entry":"Ann","mime_type":"image/png"}],)"
            + R"("request_id":"R"})");
}

TEST(AssistantRequests, anEntryWritesItsAliasesAndAttributesInStoredOrder)
{
    Context context = bareContext();
    // Both lists are deliberately out of alphabetical order, "The Captain" before "M." and Role
    // before Age, so sorting them would fail the comparison. Attributes are written as an array of
    // key and value pairs; as members of one object they would be sorted and lose their order.
    context.entries = {{.name = "Mara",
        .aliases = {"The Captain", "M."},
        .kind = "character",
        .summary = "Keeper of the light.",
        .attributes = {{.key = "Role", .value = "Lead"}, {.key = "Age", .value = "41"}}}};
    EXPECT_EQ(context.toJSON().find("entries")->compactText(),
        R"([{"aliases":["The Captain","M."],"attributes":[{"key":"Role","value":"Lead"},{"key":"Age","value":"41"}],)"
        R"("kind":"character","name":"Mara","summary":"Keeper of the light."}])");
}

TEST(AssistantRequests, eachRequestReadsBackEqualAndIgnoresKeysItDoesNotKnow)
{
    const AssistantAPI::ActionRequest action {.action = "a",
        .model = "m",
        .requestID = "r",
        .block = {.kind = "heading", .text = "T"},
        .context = bareContext()};
    EXPECT_EQ(AssistantAPI::ActionRequest::fromJSON(action.toJSON()), action);

    const AssistantAPI::SectionRequest section {.action = "s",
        .model = "",
        .requestID = "r",
        .blocks = {{.id = "blk_a", .kind = "paragraph", .text = "x"}},
        .context = bareContext()};
    EXPECT_EQ(AssistantAPI::SectionRequest::fromJSON(section.toJSON()), section);

    // The picture makes the round trip twice, first with style and references set and then with
    // both reset, because an absent key has to come back as an optional without a value for the
    // two to compare equal.
    AssistantAPI::PictureRequest picture {.brief = "b",
        .direction = {.style = "line_art", .notes = "", .shape = "square"},
        .requestID = "r",
        .context = bareContext(),
        .references = {{{.entry = "e", .caption = "c", .mimeType = "image/jpeg", .data = "AA=="}}}};
    EXPECT_EQ(AssistantAPI::PictureRequest::fromJSON(picture.toJSON()), picture);
    picture.direction.style.reset();
    picture.references.reset();
    EXPECT_EQ(AssistantAPI::PictureRequest::fromJSON(picture.toJSON()), picture);

    // The unknown key goes into the written value, not into the request, so the original stays fit
    // for the comparison. Its value is an object, which shows that a nested structure is skipped
    // as well.
    auto extra = action.toJSON();
    (*extra.objectValue())["surprise"] = JSONValue::Object {{"nested", true}};
    EXPECT_EQ(AssistantAPI::ActionRequest::fromJSON(extra), action);
}

TEST(AssistantRequests, readingRefusesAMissingOrMistypedRequiredKey)
{
    const AssistantAPI::ActionRequest action {.action = "a",
        .model = "",
        .requestID = "r",
        .block = {.kind = "paragraph", .text = "T"},
        .context = bareContext()};
    // Every pass starts from a freshly written value and erases one key, so a throw can be put
    // down to that key alone. The key is streamed into the failure message to tell the passes
    // apart.
    for (const char* key : {"request_id", "model", "block", "context"}) {
        auto value = action.toJSON();
        value.objectValue()->erase(key);
        EXPECT_THROW(AssistantAPI::ActionRequest::fromJSON(value), JSONRecordError) << key;
    }
    // Null is refused for a required key just as a missing one is, in contrast to the optional
    // keys at the end of this test.
    auto nullModel = action.toJSON();
    (*nullModel.objectValue())["model"] = nullptr;
    EXPECT_THROW(AssistantAPI::ActionRequest::fromJSON(nullModel), JSONRecordError);

    // The wrong type sits three levels down, in entries[0].aliases, which becomes [3]. The number
    // is not turned into the text "3"; the error comes out through the reading of the whole
    // context.
    auto numericAlias = bareContext().toJSON();
    (*(*numericAlias.objectValue())["entries"].arrayValue())[0].objectValue()->insert_or_assign(
        "aliases", JSONValue::Array {JSONValue(3)});
    EXPECT_THROW(Context::fromJSON(numericAlias), JSONRecordError);

    // A null "style" or "references" counts as absent.
    auto picture = JSONValue::parse(std::string(R"({"brief":"b","context":)") + bareContextJSON
        + R"(,"direction":{"notes":"","shape":"square","style":null},"references":null,"request_id":"r"})");
    const auto read = AssistantAPI::PictureRequest::fromJSON(picture);
    EXPECT_FALSE(read.direction.style);
    EXPECT_FALSE(read.references);
}
