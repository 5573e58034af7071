// The settings window's assistant pane in every state of the account: not configured, signed out,
// waiting for the browser, finishing, signed in before and after the account loads; the plan
// lines, the model picker, the prices, sign-out and the account page.

#include "editor/assistant/AssistantSettingsPane.h"
#include "editor/assistant/AssistantTexts.h"
#include "editor/kit/AssistantScreens.h"
#include "editor/kit/Projects.h"
#include "platform/json/JSONValue.h"
#include "widgets/Formatting.h"
#include "widgets/SettingsForm.h"

#include <QComboBox>
#include <QLocale>
#include <QMessageBox>

#include <limits>

using namespace editortest;
using Answer = vellory::testing::FakeAssistantService::Answer;

namespace {

// Drives the settings pane through an AssistantService of its own and compares the texts and
// buttons it shows. The usual path is signIn() or makeService(), then a click or a newly stored
// catalog, then settle(), then shows() or button(). The fake service stands in for the network: an
// answer has to be scripted before the step that asks for it, and a held one keeps a passing state
// on screen long enough to be checked. The service takes the time from the fixture's now, which
// begins at this instant.
const Instant start = instantFromSeconds(1'741'200'000);

// A service of the test's own on the fake, with a clock the test moves; signed out unless a key is
// written first.
class PaneTest : public EditorTest {
protected:
    void SetUp() override
    {
        // Dates and prices are compared as exact text, so both the locale and the time zone are
        // fixed. The renewal used below is noon UTC on March 5, which is already March 6 in a zone
        // twelve hours ahead.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        useFakeAssistant();
        // A service built later finds no key and starts signed out; signIn() writes one again.
        secrets->remove(AssistantService::accountKeyName);
        open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One", {})}));
        // The model's own assistant cached its account; this service starts without one.
        model->assistant().forgetKey();
    }
    void TearDown() override
    {
        // The pane is built on the service, so it has to go first.
        pane.reset();
        service.reset();
        QLocale::setDefault(QLocale::system());
    }

    // Call it once in a test: a second call would destroy the service while the first pane still
    // stands on it. With configured false the service gets no address, which is how it counts as
    // not available.
    AssistantService& makeService(bool configured = true)
    {
        // The clock is a lambda that reads now whenever the service asks, so assigning to now
        // moves the service's time without telling it.
        service = std::make_unique<AssistantService>(queue, store(),
            configured ? URL::parse(fakeAssistant->baseURL()) : std::nullopt, &home.defaults(), secrets, "0.1.0",
            AssistantAPI::defaultRetryDelays(), nullptr, [this] { return now; });
        service->storeCatalog(screensCatalog());
        pane = std::make_unique<AssistantSettingsPane>(*service);
        // The pane is given a size but is not shown, because showing it starts a refresh; its
        // texts can be read all the same.
        pane->resize(620, 900);
        settle();
        return *service;
    }
    // The key is written before the service is made, so it starts signed in. With nullopt no
    // account is stored, which is the state between signing in and the first answer.
    void signIn(std::optional<AssistantAccount> account)
    {
        secrets->write("key-1", AssistantService::accountKeyName);
        makeService();
        if (account)
            service->storeAccount(*account);
        settle();
    }
    QStringList texts() const { return visibleTexts(*pane); }
    // Matches a whole text, not a part of one: "4 credits" is not found in "4 credits per 1,000
    // words".
    bool shows(const QString& text) const { return texts().contains(text); }
    // Null when no visible button has exactly this text, which the tests use to check that one is
    // gone.
    QAbstractButton* button(const QString& text) const { return visibleButton(*pane, text); }

    // Collects the links that would go to the browser, in order, so the tests can count and
    // compare them.
    LinkRecorder links;
    Instant now = start;
    std::unique_ptr<AssistantService> service;
    std::unique_ptr<AssistantSettingsPane> pane;
};

TEST_F(PaneTest, withoutAServiceItSaysTheAssistantIsNotAvailable)
{
    makeService(false);
    auto shown = texts();
    // Sorted because the order does not matter here, while the whole list does: nothing else may
    // be shown, not even the prices, although a catalog is stored.
    shown.sort();
    EXPECT_EQ(shown,
        (QStringList {"The assistant is not available in this build. Your own model can work on your projects through "
                      "the MCP tab at no charge.",
            "Vellory assistant"}));
}

TEST_F(PaneTest, signedOutItOffersSignInAndListsThePrices)
{
    makeService();
    const auto shown = texts();
    for (const auto* expected : {"Vellory account",
             "Sign in with your email to use the assistant. New here? Signing in creates your account.", "Sign In…",
             "The assistant is optional. It gives one-click help on a block and pictures from illustration briefs, "
             "paid for with credits. Using your own model through MCP is free and needs no account. Signing in keeps "
             "an account key in your computer’s keyring.",
             "What it costs", "Tighten", "Cuts what is not needed.", "1 credit", "Line Edit", "Line by line.",
             "3 credits per 1,000 words", "Picture from a brief",
             "On an illustration block, or all of a section’s missing pictures at once.", "4 credits",
             "Nothing is charged when an action fails or finds nothing to change."})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected;
    // The model can be chosen only once the assistant is ready, so signed out the prices stand
    // without a picker.
    EXPECT_FALSE(shown.contains("Choices"));

    auto noPictures = screensCatalog();
    noPictures.pictures.reset();
    // Storing a catalog is enough for the pane to redraw: the picture's line goes when its price
    // does.
    service->storeCatalog(noPictures);
    settle();
    EXPECT_FALSE(shows("Picture from a brief"));
}

TEST_F(PaneTest, theSignInGoesThroughWaitingAndCanBeCancelled)
{
    makeService();
    act([&] { button("Sign In…")->click(); });
    settle();
    ASSERT_EQ(links.opened.size(), 1u);
    EXPECT_TRUE(links.opened[0].starts_with(fakeAssistant->baseURL()));
    EXPECT_TRUE(shows("Finish signing in in your browser. Vellory opens again when you’re done."));
    ASSERT_NE(button("Open Again"), nullptr);
    act([&] { button("Open Again")->click(); });
    EXPECT_EQ(links.opened.size(), 2u);

    // The pending sign-in runs out: no link to open again, Cancel still there.
    now = start + std::chrono::hours(1);
    // Moving the clock notifies nobody, so something has to make the pane look again. This catalog
    // differs from the stored one in the picture's price, 5 in place of 4.
    service->storeCatalog(screensCatalog(5));
    settle();
    EXPECT_EQ(button("Open Again"), nullptr);
    ASSERT_NE(button("Cancel"), nullptr);
    act([&] { button("Cancel")->click(); });
    settle();
    EXPECT_NE(button("Sign In…"), nullptr);
    EXPECT_FALSE(service->isAwaitingBrowser());
}

TEST_F(PaneTest, aFailedSignInShowsItsProblemUntilSignedIn)
{
    // Holding the refusal back gives the test time to see the finishing state before the error
    // arrives.
    fakeAssistant->script("/v1/signin/exchange", {Answer::hold(HTTPResponse {400, {}, R"({"error":"That sign-in link has expired."})"})});
    makeService();
    act([&] { button("Sign In…")->click(); });
    // The state is read from the sign-in that the click has just begun, so that the link below
    // answers that one.
    const auto state = service->pendingInMemory()->state;
    service->finishSignIn("vellory://signin?code=abc&state=" + state);
    // Once the request has arrived and its answer is held, the service must be finishing, so the
    // next checks do not depend on timing.
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, std::chrono::seconds(10)));
    settle();
    ASSERT_TRUE(service->isFinishingSignIn());
    EXPECT_TRUE(shows("Signing in…"));
    fakeAssistant->release();
    ASSERT_TRUE(waitUntil([&] { return !service->isFinishingSignIn(); }));
    settle();
    ASSERT_TRUE(service->signInProblem().has_value());
    EXPECT_TRUE(shows(QString::fromStdString(*service->signInProblem())));
    EXPECT_NE(button("Sign In…"), nullptr);
}

TEST_F(PaneTest, signedInBeforeTheAccountLoads)
{
    signIn(std::nullopt);
    const auto shown = texts();
    // The address comes with the account, so there is nothing to put after this label yet.
    EXPECT_FALSE(shown.contains("Signed in as"));
    EXPECT_TRUE(shown.contains("Not checked yet"));
    EXPECT_TRUE(shown.contains("None. Subscribe on your account page."));
    EXPECT_FALSE(shown.contains("Choices")) << "not ready";
    // Without a picker the note leaves out its sentence about the chosen model; the next test
    // expects the longer form.
    EXPECT_TRUE(shown.contains("Nothing is charged when an action fails or finds nothing to change."));
    EXPECT_NE(button("Manage Account…"), nullptr);
    EXPECT_EQ(button("Manage Account…")->toolTip(),
        "Opens your account page in the browser, signed in: subscription, credits, invoices and the computers signed "
        "in.");
}

TEST_F(PaneTest, signedInWithTheAccountAndItsPlan)
{
    signIn(AssistantAccount {.email = "ann@example.com",
        .credits = 1250,
        .plan = AssistantAccount::Plan {.name = "Studio", .creditsPerPeriod = 500, .renewsAt = instantFromSeconds(1741176000)}});
    const auto shown = texts();
    for (const auto* expected : {"Signed in as", "ann@example.com", "Credits", "1250", "Refresh", "Plan",
             "Studio plan · renews Mar 5, 2025", "Adds 500 credits each time it renews.", "Choices", "Model",
             "Quick and plain.", "Prices are for the model chosen above. Nothing is charged when an action fails or "
                                 "finds nothing to change."})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(shown.contains("Sign In…"));

    auto* picker = pane->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    auto catalog = screensCatalog();
    catalog.models.push_back({.id = "max", .name = "Max", .multiplier = 4});
    service->storeCatalog(catalog);
    settle();
    // Looked up again, as the pane may have rebuilt its controls for the new catalog and the
    // earlier pointer may be stale.
    picker = pane->findChild<QComboBox*>();
    QStringList options;
    for (int index = 0; index < picker->count(); ++index)
        options << picker->itemText(index);
    EXPECT_EQ(options, (QStringList {"Standard", "Pro (×2 credits)", "Max (×4 credits)"}));
    // Changing the index from code does not emit activated, which Qt keeps for a choice made by
    // the user, so the signal is emitted by hand.
    Q_EMIT picker->activated(2);
    settle();
    // Index 2 is the third model in the catalog's order, the one added above.
    EXPECT_EQ(service->modelID(), "max");
    EXPECT_TRUE(shows("4 credits")) << "Tighten at ×4";
    // Line Edit's 3 credits per 1,000 words times the multiplier 4.
    EXPECT_TRUE(shows("12 credits per 1,000 words"));
}

TEST_F(PaneTest, planLinesAndNotes)
{
    using Plan = AssistantAccount::Plan;
    const auto march5 = instantFromSeconds(1741176000);
    // The word "plan" is added unless the name already ends in it, and case counts: "Studio Plan"
    // gets a second one. A date appears only with renewsAt, as "ends" once the plan is cancelled.
    // The note about a failed payment replaces the one about credits, but only for the exact
    // status "past_due"; "Past_Due" is treated as an ordinary plan.
    const struct {
        Plan plan;
        const char* line;
        const char* note;
    } cases[] = {
        {{.name = "Studio plan"}, "Studio plan", ""},
        {{.name = "Studio Plan"}, "Studio Plan plan", ""},
        {{.name = "Studio", .creditsPerPeriod = 500, .renewsAt = march5}, "Studio plan · renews Mar 5, 2025",
            "Adds 500 credits each time it renews."},
        {{.name = "Studio", .creditsPerPeriod = 1, .renewsAt = march5, .cancelAtPeriodEnd = true},
            "Studio plan · ends Mar 5, 2025", "Your credits stay after it ends."},
        {{.name = "Studio", .status = "past_due", .creditsPerPeriod = 500},
            "Studio plan", "Payment didn’t go through. Update your card on your account page."},
        {{.name = "Studio", .status = "Past_Due", .creditsPerPeriod = 500}, "Studio plan",
            "Adds 500 credits each time it renews."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.line);
        const AssistantAccount account {.email = "ann@example.com", .plan = each.plan};
        EXPECT_EQ(planLine(account), QString::fromUtf8(each.line));
        EXPECT_EQ(AssistantSettingsPane::planNote(account), QString::fromUtf8(each.note));
    }
    EXPECT_EQ(planLine(std::nullopt), "");

    // Index 4 is the fifth row, the one with "past_due", so a row added above it changes what is
    // checked here.
    signIn(AssistantAccount {.email = "ann@example.com", .credits = 2, .plan = cases[4].plan});
    EXPECT_TRUE(shows("Payment didn’t go through. Update your card on your account page."));
}

TEST_F(PaneTest, signOutAsksFirst)
{
    signIn(AssistantAccount {.email = "ann@example.com", .credits = 3});
    act([&] { button("Sign Out…")->click(); });
    auto* box = pane->signOutConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Sign out of your Vellory account?");
    EXPECT_EQ(box->informativeText(),
        "This computer’s account key is revoked and removed from the keyring. Your credits stay on your account.");
    // The button in the box has no ellipsis, unlike the pane's "Sign Out…", which only opens the
    // question.
    for (auto* each : box->buttons()) {
        if (each->text() == "Sign Out")
            each->click();
    }
    settle();
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_NE(button("Sign In…"), nullptr);
}

TEST_F(PaneTest, aRefreshRunsWhileShownAndIsCancelledWhenHidden)
{
    // Held, so the refresh cannot finish by itself before the pane is hidden.
    fakeAssistant->script("/v1/catalog", {Answer::hold(HTTPResponse {200, {}, "{}"})});
    makeService();
    EXPECT_EQ(requestsTo(*fakeAssistant, "v1/catalog"), 0u);
    pane->show();
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, std::chrono::seconds(10)));
    pane->hide();
    // The answer is still held at this point, so a closed connection means that hiding the pane
    // dropped the request.
    ASSERT_TRUE(fakeAssistant->waitForHeldConnectionsClosed(1, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return !service->isRefreshing(); }));
    // Still one request: a cancelled refresh is not tried again.
    EXPECT_EQ(requestsTo(*fakeAssistant, "v1/catalog"), 1u);
}

TEST_F(PaneTest, manageAccountOpensOnlyBrowserLinks)
{
    signIn(AssistantAccount {.email = "ann@example.com", .credits = 3});
    auto catalog = screensCatalog();
    // This address from the catalog is opened in place of a link that is not a web address.
    catalog.accountURL = URL::parse("https://vellory.example/account");
    service->storeCatalog(catalog);
    settle();
    std::vector<std::string> expected;
    for (const auto* link : {"https://vellory.example/once?t=1", "file:///etc/passwd", "javascript:alert(1)"}) {
        SCOPED_TRACE(link);
        // Each pass scripts one answer for its own click, and the link goes through JSONValue so
        // that it is quoted properly.
        fakeAssistant->script("/v1/account/link",
            {Answer::json(200, JSONValue(JSONValue::Object {{"url", JSONValue(std::string(link))}}).compactText())});
        button("Manage Account…")->click();
        // The list is empty only on the first pass, so only the https link is expected as it came;
        // the file and javascript links both give way to the catalog's address.
        expected.push_back(expected.empty() ? link : "https://vellory.example/account");
        // The link is fetched before anything opens, so each pass waits for its own before the
        // next click.
        ASSERT_TRUE(waitUntil([&] { return links.opened.size() == expected.size(); }));
    }
    EXPECT_EQ(links.opened, expected);
}

TEST_F(PaneTest, hugeCatalogNumbersSaturate)
{
    auto catalog = screensCatalog(std::int64_t {1} << 62);
    // Price and multiplier are both 2^62, so their product, 2^124, is far beyond 64 bits and has
    // to stop at the largest value.
    catalog.models = {{.id = "big", .name = "Big", .multiplier = std::int64_t {1} << 62, .isDefault = true}};
    catalog.actions[0].credits = std::int64_t {1} << 62;
    catalog.sectionActions[0].creditsPer1000Words = std::int64_t {1} << 62;
    makeService();
    service->storeCatalog(catalog);
    settle();
    const auto largest = groupedInteger(std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(shows(largest + " credits"));
    EXPECT_TRUE(shows(largest + " credits per 1,000 words"));
    // 2^62 × 4 is 2^64, which would wrap to 0.
    EXPECT_EQ(creditsTimes(std::int64_t {1} << 62, 4), std::numeric_limits<std::int64_t>::max());
    // A negative price counts as 0, so an action can never add credits.
    EXPECT_EQ(creditsTimes(-3, 4), 0);
}

} // namespace
