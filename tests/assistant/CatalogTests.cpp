/*
 * Checks how the catalog of actions, section actions, models and pictures is read from JSON,
 * written back, searched and priced. Small JSON texts go through `read`, and the result is
 * compared with a whole expected catalog or tested for whether it could be read at all. The
 * built-in catalog serves the tests of lookup and price, so changing its offers or credits changes
 * the numbers expected here.
 */
#include "assistant/AssistantCatalog.h"
#include "model/file/JSONRecordError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vellory;
using Catalog = AssistantCatalog;

namespace {

Catalog read(const char* json)
{
    return Catalog::fromJSON(JSONValue::parse(json));
}

// Only a `JSONRecordError` counts as unreadable. Any other exception passes through and fails the
// test, so a wrong kind of error is not mistaken for a proper rejection.
bool readable(const char* json)
{
    try {
        read(json);
        return true;
    } catch (const JSONRecordError&) {
        return false;
    }
}

} // namespace

// A key set to null reads the same as a missing one.
TEST(AssistantCatalog, theEmptyObjectIsACatalogOfNothing)
{
    EXPECT_EQ(read("{}"), Catalog {});
    EXPECT_EQ(
        read(R"({"actions":null,"models":null,"pictures":null,"account_url":null,"section_actions":null})"),
        Catalog {});
}

TEST(AssistantCatalog, recordsTakeTheirDefaultsAndFloors)
{
    const auto catalog = read(R"({
        "actions": [{"id": "a"}, {"id": "b", "result": "comments", "credits": -3, "title": ""},
                    {"id": "c", "result": "poem", "credits": 4}, {"id": "d", "result": 7, "summary": null}],
        "section_actions": [{"id": "x"}, {"id": "y", "max_words": 0, "credits_per_1000_words": -3}],
        "models": [{"id": "m"}, {"id": "n", "multiplier": 0, "default": true, "name": "N"}],
        "pictures": {"credits": -5, "references": "yes"},
        "account_url": "https://example.com/account",
        "unknown": {"anything": [1, 2]}})");
    using Result = Catalog::Action::Result;
    // A missing title falls back to the id, but an empty one stays empty. Missing credits become 1
    // and negative ones 0. A result that is unknown ("poem") or not a string (7) is read as a
    // suggestion instead of failing.
    EXPECT_EQ(catalog.actions,
        (std::vector<Catalog::Action> {{"a", "a", "", Result::suggestion, 1},
            {"b", "", "", Result::comments, 0}, {"c", "c", "", Result::suggestion, 4},
            {"d", "d", "", Result::suggestion, 1}}));
    // Here the floor is 1 for both numbers, so -3 credits and 0 words each become 1. Without a
    // limit, `max_words` is 15000.
    EXPECT_EQ(catalog.sectionActions,
        (std::vector<Catalog::SectionAction> {{"x", "x", "", 1, 15000}, {"y", "y", "", 1, 1}}));
    // A multiplier of 0 is raised to 1, since it would make every action free.
    EXPECT_EQ(
        catalog.models, (std::vector<Catalog::Model> {{"m", "m", "", 1, false}, {"n", "N", "", 1, true}}));
    // A `references` value of the wrong type reads as false, whereas the wrong type for a model's
    // `default` spoils the catalog.
    EXPECT_EQ(catalog.pictures, (Catalog::Pictures {.credits = 0, .styles = {}, .references = false}));
    EXPECT_EQ(read(R"({"pictures": {}})").pictures,
        (Catalog::Pictures {.credits = 1, .styles = {}, .references = false}));
    ASSERT_TRUE(catalog.accountURL);
    EXPECT_EQ(catalog.accountURL->text(), "https://example.com/account");
}

TEST(AssistantCatalog, whatSpoilsTheWholeCatalogAndWhatOnlyItsSectionActions)
{
    struct Case {
        const char* json;
        bool readable;
    };
    // A missing id or a wrongly typed value in actions, models or pictures rejects everything. The
    // account address is rejected only for its type: a string that is no usable address still
    // leaves a readable catalog.
    const Case cases[] = {
        {R"({"models": [{"name": "No id"}]})", false},
        {R"({"models": [{"id": "m", "multiplier": "2"}]})", false},
        {R"({"models": [{"id": "m", "default": "yes"}]})", false},
        {R"({"actions": [{"id": "a", "credits": "2"}]})", false},
        {R"({"actions": [{"id": "a", "credits": 1.5}]})", false},
        {R"({"actions": [{"id": 1}]})", false},
        {R"({"actions": {"id": "a"}})", false},
        {R"({"pictures": {"styles": [{"id": "s"}]}})", false},
        {R"({"pictures": {"credits": "5"}})", false},
        {R"({"pictures": []})", false},
        {R"({"account_url": 5})", false},
        {R"([])", false},
        {R"({"account_url": ""})", true},
        {R"({"account_url": "not a url"})", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readable(c.json), c.readable) << c.json;

    // Section actions fail on their own. One bad record empties their whole list, the good "x"
    // beside it included, while actions and models stay.
    for (const char* broken :
        {R"("review")", R"([{"id": "x"}, {"title": "no id"}])", R"([{"id": "x", "max_words": "9"}])"}) {
        // The joined string is a temporary that lives until the end of this statement, so the
        // pointer stays valid while `read` parses it.
        const auto catalog
            = read((std::string(R"({"actions": [{"id": "a"}], "models": [{"id": "m"}], "section_actions": )")
                + broken + "}")
                       .c_str());
        EXPECT_TRUE(catalog.sectionActions.empty()) << broken;
        EXPECT_EQ(catalog.actions.size(), 1u);
        EXPECT_EQ(catalog.models.size(), 1u);
    }
    EXPECT_FALSE(read(R"({"account_url": ""})").accountURL);
}

TEST(AssistantCatalog, theBuiltInCatalogHoldsItsOffersAndRoundTripsWithoutAnAccountPage)
{
    const auto catalog = Catalog::builtIn();
    std::vector<std::string> actionIDs, modelIDs, styleNames;
    for (const auto& action : catalog.actions)
        actionIDs.push_back(action.id);
    for (const auto& model : catalog.models)
        modelIDs.push_back(model.id);
    ASSERT_TRUE(catalog.pictures);
    for (const auto& style : catalog.pictures->styles)
        styleNames.push_back(style.name);
    EXPECT_EQ(
        actionIDs, (std::vector<std::string> {"review", "proofread", "tighten", "expand", "match_style"}));
    EXPECT_EQ(modelIDs, (std::vector<std::string> {"fast", "standard", "best"}));
    EXPECT_EQ(styleNames,
        (std::vector<std::string> {"Watercolour", "Storybook", "Line Art", "Flat Colour", "Photographic"}));
    EXPECT_EQ(catalog.pictures->credits, 5);
    EXPECT_FALSE(catalog.pictures->references);
    EXPECT_EQ(catalog.action("review")->result, Catalog::Action::Result::comments);
    // The three escapes are the UTF-8 bytes of a curly apostrophe. A hex escape takes in every hex
    // digit that follows, so a letter from a to f straight after it would change the byte; the "s"
    // ends it.
    EXPECT_EQ(catalog.action("match_style")->summary,
        "Rewritten to match the project\xE2\x80\x99s style guide and the text around it.");
    EXPECT_EQ(catalog.sectionAction("review_section")->summary,
        "An editor\xE2\x80\x99s read of the whole section: pacing, structure, continuity. Left as comments "
        "on the "
        "blocks they are about.");

    const auto json = catalog.toJSON();
    // A missing account page is left out of the JSON, not written as null.
    EXPECT_EQ(json.find("account_url"), nullptr);
    // This round trip goes through text; the one below compares the JSON value directly, with an
    // address added.
    EXPECT_EQ(Catalog::fromJSON(JSONValue::parse(json.compactText())), catalog);

    auto withPage = catalog;
    withPage.accountURL = URL::parse("https://vellory.example/account?from=app");
    EXPECT_EQ(Catalog::fromJSON(withPage.toJSON()), withPage);
}

TEST(AssistantCatalog, lookupsAndTheDefaultModel)
{
    const auto catalog = Catalog::builtIn();
    // "standard" is the second model in the list, so it is found by its default mark and not by
    // its position.
    EXPECT_EQ(catalog.defaultModel()->id, "standard");
    EXPECT_EQ(catalog.model("best")->multiplier, 4);
    EXPECT_EQ(catalog.model("BEST"), nullptr);
    // No id means no model; the lookup does not fall back to the default.
    EXPECT_EQ(catalog.model(std::nullopt), nullptr);
    EXPECT_EQ(catalog.action("Review"), nullptr);

    // With no model marked, the first is the default. Its empty id is a real id: looking up ""
    // finds it, while `nullopt` does not.
    const auto unmarked = read(R"({"models": [{"id": ""}, {"id": "b"}]})");
    EXPECT_EQ(unmarked.defaultModel()->id, "");
    EXPECT_EQ(unmarked.model(std::nullopt), nullptr);
    EXPECT_EQ(unmarked.model("")->id, "");
    EXPECT_EQ(Catalog {}.defaultModel(), nullptr);
}

TEST(AssistantCatalog, pricesMultiplyByTheModelPerStartedThousandWords)
{
    const auto catalog = Catalog::builtIn();
    const auto& expand = *catalog.action("expand");
    // Without a model the price is the bare credits, as if the multiplier were 1. The standard
    // model doubles it and the best one makes it four times as much.
    EXPECT_EQ(expand.cost(nullptr), 2);
    EXPECT_EQ(expand.cost(catalog.model("standard")), 4);
    EXPECT_EQ(expand.cost(catalog.model("best")), 8);

    const auto& review = *catalog.sectionAction("review_section");
    const auto* standard = catalog.model("standard");
    // Pairs of words and price. Each started thousand counts, and at least one does: 0 words cost
    // 1 x 2 = 2, 1001 words 2 x 2 = 4 and 2500 words 3 x 2 = 6.
    const std::pair<std::int64_t, std::int64_t> prices[] = {{0, 2}, {1000, 2}, {1001, 4}, {2500, 6}};
    for (const auto& [words, price] : prices)
        EXPECT_EQ(review.cost(words, standard), price) << words;
    EXPECT_EQ(review.cost(1, nullptr), 1);

    // Twice this multiplier does not fit in 64 bits, so the price has to stop at the largest value
    // instead of wrapping round to a negative one.
    const Catalog::Model huge {.id = "h", .multiplier = std::numeric_limits<std::int64_t>::max()};
    EXPECT_EQ(expand.cost(&huge), std::numeric_limits<std::int64_t>::max());
}
