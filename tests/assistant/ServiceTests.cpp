/*
 * Drives AssistantService with scripted HTTP answers and a queue whose clock is moved by hand, and
 * compares its address, prices, balance, caches and notifications with expected values. The
 * defaults, secrets, transport and queue belong to the fixture and outlive the services a test
 * makes. So a test writes caches, key and routes first and makes the service afterwards, and some
 * make another service to see what was left behind. A delayed reply keeps a request in flight
 * until the clock is advanced; the tests of late answers use that gap to sign out, cancel or
 * destroy the service.
 */
#include "assistant/AssistantWords.h"
#include "assistant/ServiceFixture.h"
#include "platform/AppInfo.h"

using namespace vellory;
using namespace vellory::testing;
using namespace std::chrono_literals;
using Property = AssistantService::Property;

namespace {

// Takes plain vectors by value and moves them into the copy-on-write lists, so a nested call can
// serve directly as a child section.
Section sectionOf(std::vector<Block> blocks, std::vector<Section> children = {})
{
    Section section;
    section.blocks = CowList<Block>(std::move(blocks));
    section.children = CowList<Section>(std::move(children));
    return section;
}

// Gives exactly count words with one space between them and none at the ends: 3 gives "word word
// word" and 0 gives an empty string.
std::string wordsText(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += i ? " word" : "word";
    return text;
}

using ServiceURL = ServiceFixture;
using Construction = ServiceFixture;
using Prices = ServiceFixture;
using Refresh = ServiceFixture;
using Credits = ServiceFixture;
using Mends = ServiceFixture;

} // namespace

TEST_F(ServiceURL, theFirstUsableSourceWins)
{
    // An empty optional means that the source is absent, which is a different input from a source
    // that holds an empty string.
    struct Case {
        std::optional<std::string> environment;
        std::optional<std::string> stored;
        std::string build;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {" \thttps://svc.example/api \n", std::nullopt, "", "https://svc.example/api"},
        {"http://localhost:8080", "https://stored.example", "", "http://localhost:8080/"},
        {"http://127.0.0.1:9/api", std::nullopt, "", "http://127.0.0.1:9/api"},
        {"http://[::1]:9/", std::nullopt, "", "http://[::1]:9/"},
        {"http://svc.example/api", "https://stored.example/v", "", "https://stored.example/v"},
        {"http://LOCALHOST:8080", std::nullopt, "https://build.example", "https://build.example/"},
        {"not a url", std::nullopt, "https://build.example", "https://build.example/"},
        {"file:///srv/assistant", std::nullopt, "", std::nullopt},
        {"ftp://svc.example/", "   ", "", std::nullopt},
        {"", "https://stored.example", "", "https://stored.example/"},
        {std::nullopt, std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> environment;
        if (c.environment)
            environment["VELLORY_SERVICE_URL"] = *c.environment;
        if (c.stored)
            defaults.set("assistantServiceURL", *c.stored);
        else
            defaults.remove("assistantServiceURL");
        const auto url = AssistantService::serviceURL(environment, &defaults, c.build);
        EXPECT_EQ(url ? std::optional<std::string>(url->text()) : std::nullopt, c.expected)
            << c.environment.value_or("(none)");
    }
    // A null defaults pointer is accepted and counts as having no stored setting.
    EXPECT_EQ(
        AssistantService::serviceURL({}, nullptr, "https://build.example")->text(), "https://build.example/");
}

TEST_F(ServiceURL, anAddressGivenButNotTakenIsToldInASentence)
{
    // Both sources are unusable here, so the two sentences come in the order of the search. The
    // environment value is quoted without its surrounding spaces, which shows that it is trimmed
    // before it is judged. The empty build address adds no sentence.
    defaults.set("assistantServiceURL", "ftp://stored.example/");
    std::vector<std::string> refused;
    const auto url = AssistantService::serviceURL(
        {{"VELLORY_SERVICE_URL", " http://svc.example/api "}}, &defaults, "", &refused);
    EXPECT_FALSE(url);
    EXPECT_EQ(refused,
        (std::vector<std::string> {
            "VELLORY_SERVICE_URL \"http://svc.example/api\" is not used: the assistant's "
            "address must be https, or http to this computer.",
            "The setting assistantServiceURL \"ftp://stored.example/\" is not used: the assistant's address "
            "must "
            "be https, or http to this computer."}));

    // Past the address taken, nothing more is asked or told.
    refused.clear();
    // The ftp address is still in the defaults, so a list that stays empty shows the search
    // stopped at the environment.
    EXPECT_TRUE(AssistantService::serviceURL(
        {{"VELLORY_SERVICE_URL", "https://svc.example"}}, &defaults, "", &refused));
    EXPECT_TRUE(refused.empty());
}

TEST_F(Construction, aServiceWithoutAddressIsNotConfiguredAndAsksNothing)
{
    const auto service = makeService(std::nullopt);
    EXPECT_FALSE(service->isConfigured());
    EXPECT_FALSE(service->isReady());
    // The task returned here has already ended, so a caller may hold it or drop it without a check
    // for configuration.
    EXPECT_FALSE(service->refresh().isRunning());
    // Caught by hand, not with EXPECT_THROW, because the value of the error matters as well as its
    // type. The ADD_FAILURE after the call catches the case where nothing is thrown.
    try {
        service->beginSignIn();
        ADD_FAILURE() << "began";
    } catch (const AssistantError& error) {
        EXPECT_EQ(error, AssistantError::notConfigured());
    }
    EXPECT_FALSE(service->signInLink());
    // Without an address the service still has the built-in catalog, and its default model with
    // it, so readers of either need no special case.
    EXPECT_EQ(service->catalog(), AssistantCatalog::builtIn());
    EXPECT_EQ(service->modelID(), "standard");
    EXPECT_TRUE(transport->requests.empty());
}

TEST_F(Construction, cachesAreUsedWhenTheyReadAndMeanSomething)
{
    // A catalog with nothing but picture prices counts as meaningful and is kept. The empty one in
    // the first row does not, and gives way to the built-in catalog. So do the last row's
    // incomplete entries: a model without an ID and an action with nothing else.
    AssistantCatalog picturesOnly {.pictures = AssistantCatalog::Pictures {.credits = 3}};
    const std::pair<JSONValue, AssistantCatalog> catalogs[] = {
        {AssistantCatalog {}.toJSON(), AssistantCatalog::builtIn()},
        {picturesOnly.toJSON(), picturesOnly},
        {JSONValue(catalogJSON()), AssistantCatalog::builtIn()},
        {JSONValue::parse(R"({"models":[{"name":"no id"}],"actions":[{"id":"a"}]})"),
            AssistantCatalog::builtIn()},
    };
    for (const auto& [cached, expected] : catalogs) {
        defaults.set("assistantCatalog", cached);
        EXPECT_EQ(makeService()->catalog(), expected) << cached.compactText();
    }

    // A cached account needs a key beside it. The same cached value gives no account while the
    // secret store is empty, and gives 9 credits once a key is stored.
    defaults.set("assistantAccount", AssistantAccount {.email = "ann@example.com", .credits = 9}.toJSON());
    EXPECT_FALSE(makeService()->account());
    EXPECT_FALSE(makeService()->isSignedIn());
    storeKey("key-1");
    auto service = makeService();
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(service->account(), (AssistantAccount {.email = "ann@example.com", .credits = 9}));
    EXPECT_TRUE(service->isReady());
    // This value is JSON text held as a string, not the object that toJSON gives. No account is
    // read from it, although the key is still stored.
    defaults.set("assistantAccount", "{\"credits\": 9}");
    EXPECT_FALSE(makeService()->account());
}

TEST_F(Construction, theModelComesFromTheDefaultsElseTheCatalogsDefault)
{
    EXPECT_EQ(makeService()->modelID(), "standard");
    // An empty string is a value that was set, not a missing one, so it wins over the catalog's
    // default.
    defaults.set("assistantModel", "");
    EXPECT_EQ(makeService()->modelID(), "");
    defaults.set("assistantCatalog",
        AssistantCatalog {.actions = {{.id = "a"}}, .models = {{.id = "x"}, {.id = "y"}}}.toJSON());
    // The empty model ID from above has to go first, or it would still be used in place of the new
    // catalog's default. Neither x nor y is marked as default, and the first is taken.
    defaults.remove("assistantModel");
    auto service = makeService();
    EXPECT_EQ(service->modelID(), "x");
    // A model that comes from the catalog is not written to the defaults. It becomes a stored
    // choice through setModelID, as the next lines show.
    EXPECT_FALSE(defaults.string("assistantModel"));
    service->setModelID("y");
    EXPECT_EQ(defaults.string("assistantModel"), "y");
}

TEST_F(Prices, followTheChosenModelOrTheDefaultOne)
{
    auto service = makeService();
    // This refers into the service's own catalog, so it holds as long as that catalog is not
    // replaced. Changing the model, as done below, leaves it in place.
    const auto& expand = *service->catalog().action("expand");
    EXPECT_EQ(service->actionCost(expand), 4);
    service->setModelID("best");
    EXPECT_EQ(service->actionCost(expand), 8);
    // The catalog has no model with this ID. Prices then follow the default model, so the cost
    // returns from 8 to 4.
    service->setModelID("retired");
    EXPECT_EQ(service->currentModel()->id, "standard");
    EXPECT_EQ(service->actionCost(expand), 4);

    const auto& review = *service->catalog().sectionAction("review_section");
    // The price is 2 credits for each thousand words begun, and at least one thousand is charged.
    // So 0 and 1000 words cost 2, 1001 words begin a second thousand and cost 4, and 2500 words
    // count as three and cost 6.
    const std::pair<int, std::int64_t> sections[] = {{0, 2}, {1000, 2}, {1001, 4}, {2500, 6}};
    for (const auto& [words, price] : sections)
        EXPECT_EQ(
            service->sectionCost(review, sectionOf({Block::make(BlockKind::paragraph, wordsText(words))})),
            price)
            << words;
    EXPECT_EQ(service->pictureCost(), 5);
    EXPECT_FALSE(service->creditsLeft());

    // With no models there is nothing to adjust a price by, so the action costs its own 3 credits.
    // A catalog without picture prices gives no picture cost at all, which differs from a cost of
    // zero.
    defaults.set("assistantCatalog", AssistantCatalog {.actions = {{.id = "a", .credits = 3}}}.toJSON());
    const auto plain = makeService();
    EXPECT_EQ(plain->currentModel(), nullptr);
    EXPECT_EQ(plain->actionCost(plain->catalog().actions[0]), 3);
    EXPECT_FALSE(plain->pictureCost());
}

TEST_F(Prices, whichBlocksHaveActionsAndWhichStyleADirectionMeans)
{
    auto service = makeService();
    // Scene breaks and illustrations get an empty list, whatever actions the catalog holds; the
    // three kinds of text below get the same five.
    for (auto kind : {BlockKind::sceneBreak, BlockKind::illustration})
        EXPECT_TRUE(service->actions(Block::make(kind)).empty());
    for (auto kind : {BlockKind::note, BlockKind::paragraph, BlockKind::pullQuote})
        EXPECT_EQ(service->actions(Block::make(kind)).size(), 5u);

    // A style is looked up by its ID, line_art, and not by the name shown. An unknown style and a
    // missing one both give null, so callers must check before they use the result.
    EXPECT_EQ(service->pictureStyle(ArtDirection {.style = "line_art"})->name, "Line Art");
    EXPECT_EQ(service->pictureStyle(ArtDirection {.style = "oil"}), nullptr);
    EXPECT_EQ(service->pictureStyle(ArtDirection {}), nullptr);
}

TEST_F(Prices, wordsAreRunsOfCharactersThatAreNotWhiteSpaceInTheReadableBlocks)
{
    // The heading has 2 words, as its double space makes no empty word. The paragraph has 7: the
    // dash standing alone is one, and the no-break space separates "and" from "away." The pull
    // quote adds 1. The note, the illustration's brief and the child section are not counted.
    const Section section = sectionOf(
        {Block::make(BlockKind::heading, "Chapter  One"),
            Block::make(BlockKind::paragraph, "She *ran* \u2014 fast,\tfar\nand\u00A0away."),
            Block::make(BlockKind::quote, "\u3000\n"), Block::make(BlockKind::note, "not counted at all"),
            Block::make(BlockKind::illustration, "a brief"), Block::make(BlockKind::sceneBreak),
            Block::make(BlockKind::pullQuote, "Pulled.")},
        {sectionOf({Block::make(BlockKind::paragraph, "child words")})});
    EXPECT_EQ(AssistantWords::wordCount(section), 2 + 7 + 1);
    const auto readable = AssistantWords::readableBlocks(section);
    // The quote holds nothing but white space and is left out, so the readable blocks are the
    // heading, the paragraph and the pull quote, in their old order.
    ASSERT_EQ(readable.size(), 3u);
    EXPECT_EQ(readable[2].kind, BlockKind::pullQuote);
    const std::string texts[] = {"one two", "", "  three\u2028four  "};
    // Two words, none and two: the line separator U+2028 ends a word like a space does, and spaces
    // at the ends add nothing.
    EXPECT_EQ(AssistantWords::countWords(texts), 4);
}

TEST_F(Credits, aShortBalanceIsCheckedOnceMoreBeforeWork)
{
    storeKey("key-1");
    defaults.set("assistantAccount", AssistantAccount {.credits = 3}.toJSON());
    struct Case {
        ScriptedTransport::Reply reply;
        std::optional<AssistantError> expected;
        std::int64_t balanceAfter;
    };
    const AssistantAPI api(*URL::parse("https://svc.example/api"), "0.1.0", {}, transport);
    // The balance known beforehand is 3 and the work costs 5, so the account is asked for. A fresh
    // balance of 10 lets the work go on; 4 is stored and named in the error. When the request
    // itself fails, the old 3 stands and the error is still about credits, not about the
    // connection.
    const Case cases[] = {
        {ScriptedTransport::answer(200, accountJSON(10)), std::nullopt, 10},
        {ScriptedTransport::answer(200, accountJSON(4)), AssistantError::insufficientCredits(5, 4), 4},
        {HTTPFailure(HTTPFailure::Kind::cannotConnect, "down"), AssistantError::insufficientCredits(5, 3), 3},
    };
    for (const auto& c : cases) {
        auto service = makeService();
        // Starts the row from a balance of 3 again, whatever the row before it stored.
        service->storeAccount(AssistantAccount {.credits = 3});
        (void)service->currentKey();
        transport->route("/v1/account", {c.reply});
        auto result = runToEnd(queue, service->ensureCredits(5, "key-1", api));
        if (c.expected)
            EXPECT_EQ(assistantErrorOf(std::move(result)), *c.expected);
        else
            EXPECT_TRUE(result.succeeded());
        EXPECT_EQ(service->creditsLeft(), c.balanceAfter);
    }

    // The rows above left their requests in the list. Clearing it lets the one check at the end
    // cover both cases below.
    transport->requests.clear();
    auto service = makeService();
    // With no account there is no balance to hold against the 500 credits, so the work is let
    // through without a request.
    service->forgetKey();
    EXPECT_TRUE(runToEnd(queue, service->ensureCredits(500, "key-1", api)).succeeded());
    storeKey("key-1");
    service = makeService();
    // A balance equal to the cost is enough, so nothing is asked: the check is for less than the
    // cost.
    service->storeAccount(AssistantAccount {.credits = 5});
    EXPECT_TRUE(runToEnd(queue, service->ensureCredits(5, "key-1", api)).succeeded());
    EXPECT_TRUE(transport->requests.empty());
}

TEST_F(Credits, aReportedBalanceAppliesWhileSignedInWithItsKey)
{
    storeKey("key-1");
    auto service = makeService();
    (void)service->currentKey();
    // No account is known yet, so the reported balance makes one with an empty email, and it is
    // cached at once.
    service->updateCredits(12, "key-1");
    EXPECT_EQ(service->account(), (AssistantAccount {.email = "", .credits = 12}));
    EXPECT_EQ(defaults.value("assistantAccount"), AssistantAccount {.credits = 12}.toJSON());
    // The key passed in says whose balance this is. One for a different key is dropped, and 12
    // stays.
    service->updateCredits(40, "another-key");
    EXPECT_EQ(service->creditsLeft(), 12);
    // After the key is forgotten even the key that matched before no longer does, so a late report
    // cannot bring the account or its cache back.
    service->forgetKey();
    service->updateCredits(40, "key-1");
    EXPECT_FALSE(service->account());
    EXPECT_FALSE(defaults.value("assistantAccount"));
}

TEST_F(Refresh, loadsTheCatalogAndTheAccountAndCachesThem)
{
    storeKey("key-1");
    AssistantCatalog fetched = AssistantCatalog::builtIn();
    // Cut to one action so that the fetched catalog differs from the built-in one. If they were
    // equal, the test could not see the change or hear it told.
    fetched.actions.resize(1);
    transport->route("/v1/catalog", {ScriptedTransport::answer(200, catalogJSON(fetched))});
    transport->route("/v1/account", {ScriptedTransport::answer(200, accountJSON(21))});
    auto service = makeService();
    std::vector<Property> told;
    auto subscription = service->subscribe([&](Property property) { told.push_back(property); });
    ASSERT_TRUE(finish(service->refresh()));
    EXPECT_FALSE(service->isRefreshing());
    EXPECT_EQ(service->catalog(), fetched);
    EXPECT_EQ(service->account(), (AssistantAccount {.email = "ann@example.com", .credits = 21}));
    EXPECT_TRUE(service->isReady());
    EXPECT_EQ(defaults.value("assistantCatalog"), fetched.toJSON());
    EXPECT_EQ(defaults.value("assistantAccount"), service->account()->toJSON());
    // The order counts: isRefreshing encloses the two changes, and the catalog comes before the
    // account. An observer that waits for the last isRefreshing finds both in place.
    EXPECT_EQ(told,
        (std::vector<Property> {
            Property::isRefreshing, Property::catalog, Property::account, Property::isRefreshing}));
    // The catalog is asked for first, so the second request is the one for the account, and it has
    // to carry the key.
    EXPECT_EQ(transport->requests[1].headers.back(),
        (std::pair<std::string, std::string>("Authorization", "Bearer key-1")));

    told.clear();
    ASSERT_TRUE(finish(service->refresh()));
    // Neither the catalog nor the account differs from what is held now, so what is told is the
    // start and the end of the refresh.
    EXPECT_EQ(told, (std::vector<Property> {Property::isRefreshing, Property::isRefreshing}));
}

TEST_F(Refresh, aRefusedKeySignsOutAndKeepsTheFetchedCatalog)
{
    storeKey("key-1");
    defaults.set("assistantAccount", AssistantAccount {.credits = 9}.toJSON());
    AssistantCatalog picturesOnly {.pictures = AssistantCatalog::Pictures {.credits = 2}};
    transport->route("/v1/catalog", {ScriptedTransport::answer(200, catalogJSON(picturesOnly))});
    // A 401 means that the key itself is refused. The key, the account and the cached account go,
    // but the catalog fetched just before stays, since it does not depend on being signed in.
    transport->route("/v1/account", {ScriptedTransport::answer(401)});
    auto service = makeService();
    ASSERT_TRUE(finish(service->refresh()));
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_FALSE(service->account());
    EXPECT_FALSE(defaults.value("assistantAccount"));
    EXPECT_FALSE(secrets->contains(AssistantService::accountKeyName));
    EXPECT_EQ(service->catalog(), picturesOnly);
    EXPECT_FALSE(service->isRefreshing());
}

TEST_F(Refresh, otherFailuresChangeNothingAndAnEmptyCatalogIsIgnored)
{
    storeKey("key-1");
    // An empty object reads as a catalog with nothing in it, and taking it would leave the author
    // without actions or models. The 503 says nothing about the key, so unlike a 401 it must not
    // sign out.
    transport->route("/v1/catalog", {ScriptedTransport::answer(200, "{}")});
    transport->route("/v1/account", {ScriptedTransport::answer(503)});
    auto service = makeService();
    service->storeAccount(AssistantAccount {.credits = 9});
    ASSERT_TRUE(finish(service->refresh()));
    EXPECT_EQ(service->catalog(), AssistantCatalog::builtIn());
    EXPECT_EQ(service->creditsLeft(), 9);
    EXPECT_TRUE(service->isSignedIn());

    // Now there is no answer at all instead of a bad one. The result is the same, and the
    // refreshing state still has to end.
    transport->route("/v1/catalog", {HTTPFailure(HTTPFailure::Kind::cannotConnect, "down")});
    transport->route("/v1/account", {HTTPFailure(HTTPFailure::Kind::timedOut, "slow")});
    ASSERT_TRUE(finish(service->refresh()));
    EXPECT_FALSE(service->isRefreshing());
    EXPECT_EQ(service->creditsLeft(), 9);
}

TEST_F(Refresh, isNotEnteredTwiceAndEndsOnCancellationToo)
{
    // The delay of 5 seconds keeps the first refresh in flight while the second is tried. No key
    // is stored, so a refresh here sends one request, for the catalog.
    transport->route(
        "/v1/catalog", {ScriptedTransport::Reply(ScriptedTransport::answer(200, catalogJSON()), 5s)});
    auto service = makeService();
    auto first = service->refresh();
    EXPECT_TRUE(first.isRunning());
    EXPECT_FALSE(service->refresh().isRunning());
    EXPECT_EQ(transport->requests.size(), 1u);
    first.cancel();
    // Cancelling is followed by a run of the queue before the state is checked. If isRefreshing
    // stayed set after it, the refresh below would be turned away.
    queue.runPending();
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(service->isRefreshing());

    auto second = service->refresh();
    EXPECT_TRUE(second.isRunning());
    queue.advance(5s);
    EXPECT_FALSE(second.isRunning());
    EXPECT_FALSE(service->isRefreshing());
    // One catalog request for each of the two refreshes that started; the one turned away sent
    // none.
    EXPECT_EQ(transport->requests.size(), 2u);
}

TEST_F(Refresh, nothingOfItRunsOnceTheServiceIsGone)
{
    storeKey("key-1");
    transport->route(
        "/v1/catalog", {ScriptedTransport::Reply(ScriptedTransport::answer(200, catalogJSON()), 5s)});
    auto service = makeService();
    std::vector<Property> told;
    auto subscription = service->subscribe([&](Property property) { told.push_back(property); });
    auto task = service->refresh();
    // The start of the refresh has already been told, so it is cleared to leave what comes after
    // the service is destroyed.
    told.clear();
    service.reset();
    // Goes past the 5 seconds at which the catalog would have arrived. A key is stored, so a
    // refresh that went on would next ask for the account, and the count of zero shows that it did
    // not.
    queue.advance(10s);
    EXPECT_FALSE(task.isRunning());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(transport->sentTo("/v1/account"), 0u);
}

TEST_F(Refresh, theAccountPageIsALinkTheBrowserMayOpen)
{
    // Runs one request to its end and gives the page as text. The flag tells a callback that was
    // given no page from one that was not called. The callback refers to locals, which is sound
    // because finish runs the task to its end before they go.
    const auto pageOf = [&](AssistantService& service) {
        std::optional<URL> page;
        bool told = false;
        auto task = service.accountPageURL([&](std::optional<URL> url) {
            page = std::move(url);
            told = true;
        });
        EXPECT_TRUE(finish(task));
        EXPECT_TRUE(told);
        return page ? std::optional<std::string>(page->text()) : std::nullopt;
    };
    AssistantCatalog catalog = AssistantCatalog::builtIn();
    catalog.accountURL = URL::parse("https://svc.example/account");
    defaults.set("assistantCatalog", catalog.toJSON());
    auto signedOut = makeService();
    EXPECT_EQ(pageOf(*signedOut), "https://svc.example/account");
    // The scheme is checked even for an address from the catalog, and one the browser may not open
    // is told as no page.
    catalog.accountURL = URL::parse("smb://svc.example/account");
    defaults.set("assistantCatalog", catalog.toJSON());
    EXPECT_EQ(pageOf(*makeService()), std::nullopt);

    // With a key the page comes from the service. The catalog still holds the smb address, so a
    // page that arrives can come from nowhere but this request.
    storeKey("key-1");
    auto service = makeService();
    transport->route(
        "/v1/account/link", {ScriptedTransport::answer(200, R"({"url":"https://billing.example/s/1"})")});
    EXPECT_EQ(pageOf(*service), "https://billing.example/s/1");
    transport->route(
        "/v1/account/link", {ScriptedTransport::answer(200, R"({"url":"http://svc.example/plain"})")});
    EXPECT_EQ(pageOf(*service), std::nullopt);
    // A server error gives no page but keeps the key, while the 403 below refuses the key and
    // signs the author out.
    transport->route("/v1/account/link", {ScriptedTransport::answer(500)});
    EXPECT_EQ(pageOf(*service), std::nullopt);
    EXPECT_TRUE(service->isSignedIn());
    transport->route("/v1/account/link", {ScriptedTransport::answer(403)});
    EXPECT_EQ(pageOf(*service), std::nullopt);
    EXPECT_FALSE(service->isSignedIn());
}

TEST_F(Mends, aLateRefusalDoesNotForgetAKeySignedInWithSince)
{
    storeKey("old-key");
    transport->route("/v1/catalog", {ScriptedTransport::answer(200, catalogJSON())});
    // The replies are taken in order: the refresh with the old key gets the 401 after 5 seconds,
    // and the sign-in that follows gets the balance of 30 at once.
    transport->route("/v1/account",
        {ScriptedTransport::Reply(ScriptedTransport::answer(401), 5s),
            ScriptedTransport::answer(200, accountJSON(30))});
    transport->route("/v1/signout", {ScriptedTransport::answer(204)});
    transport->route(
        "/v1/signin/exchange", {ScriptedTransport::answer(200, R"({"key":"new-key","email":"a@b.c"})")});
    auto service = makeService();
    auto refreshing = service->refresh();
    // Lets the refresh get past the catalog and send its account request with the old key. Without
    // this the sign-in could take the delayed 401 meant for it.
    queue.runPending();

    service->signOut();
    const auto link = service->beginSignIn();
    // The state is the first item of the link's query.
    const auto state = link.queryItems()[0].second;
    ASSERT_TRUE(finish(service->finishSignIn("vellory://signin?code=c1&state=" + state)));
    ASSERT_TRUE(service->isSignedIn());
    EXPECT_EQ(service->creditsLeft(), 30);

    // The 401 for the old key arrives now. It may forget just the key it was sent with, so the new
    // key and its 30 credits must remain.
    queue.advance(5s);
    EXPECT_FALSE(refreshing.isRunning());
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(secrets->read(AssistantService::accountKeyName), "new-key");
    EXPECT_EQ(service->creditsLeft(), 30);
}

TEST_F(Mends, aLateBalanceMakesNoAccountForASignedOutAuthor)
{
    storeKey("key-1");
    transport->route("/v1/catalog", {ScriptedTransport::answer(200, catalogJSON())});
    transport->route(
        "/v1/account", {ScriptedTransport::Reply(ScriptedTransport::answer(200, accountJSON(50)), 5s)});
    transport->route("/v1/signout", {ScriptedTransport::answer(204)});
    auto service = makeService();
    auto refreshing = service->refresh();
    // The account request must be on its way before the sign-out, so that its balance of 50
    // arrives for an author who has already left.
    queue.runPending();
    service->signOut();
    queue.advance(5s);
    EXPECT_FALSE(refreshing.isRunning());
    EXPECT_FALSE(service->account());
    EXPECT_FALSE(defaults.value("assistantAccount"));
}

TEST_F(Construction, observersHearChangesOnlyWhenTheValueChanges)
{
    auto service = makeService();
    std::vector<Property> told;
    auto subscription = service->subscribe([&](Property property) { told.push_back(property); });
    // This model is already the current one, so nothing is told, and storing an equal catalog is
    // silent too. The second entry expected below comes from cancelSignIn, which tells
    // pendingInMemory even when no sign-in was begun.
    service->setModelID("standard");
    service->setModelID("best");
    service->storeCatalog(service->catalog());
    service->cancelSignIn();
    EXPECT_EQ(told, (std::vector<Property> {Property::modelID, Property::pendingInMemory}));
    told.clear();
    service->beginSignIn();
    // Starting again replaces the pending sign-in, so that is told twice. The service is already
    // waiting for the browser by then, so isAwaitingBrowser is told once.
    service->beginSignIn();
    EXPECT_EQ(told,
        (std::vector<Property> {
            Property::pendingInMemory, Property::isAwaitingBrowser, Property::pendingInMemory}));
}
