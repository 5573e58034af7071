// The inspector's assistant panel: the balance, the model picker, the receipts and where they lead,
// the refresh it starts while shown, and the account page it opens.

#include "assistant/AssistantPanel.h"
#include "assistant/ModelPicker.h"
#include "assistant/ReceiptRow.h"
#include "editor/kit/AssistantScreens.h"
#include "editor/kit/Projects.h"
#include "platform/UUID.h"
#include "platform/json/JSONValue.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Fonts.h"

#include <QFontMetrics>

#include <QLocale>

using namespace editortest;
using Answer = vellory::testing::FakeAssistantService::Answer;

namespace {

constexpr const char* paragraphID = "blk_aaaaaaaa";

// Gives each test an open project with two chapters of one block each, a fake assistant service
// and a panel that is built but not shown. Showing is left to the tests because it starts a
// refresh.
class PanelTest : public EditorTest {
protected:
    void SetUp() override
    {
        // Pins the digit grouping, so that 12500 reads "12,500" on every machine. The default
        // locale belongs to the whole process, which is why TearDown puts the system's back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        useFakeAssistant();
        open(makeProject(projectID,
            {makeChapter("sec_aaaaaaaa", "One", {makeBlock(paragraphID, "Fog.")}),
                makeChapter("sec_bbbbbbbb", "Two", {makeBlock("blk_bbbbbbbb", "Rain.")})}));
        // Stored before the panel is built, so the panel has models to list from the start.
        model->assistant().storeCatalog(screensCatalog());
        panel = std::make_unique<AssistantPanel>(*model);
        panel->resize(300, 700);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    LinkRecorder links;
    std::unique_ptr<AssistantPanel> panel;
};

TEST_F(PanelTest, theBalanceIsGroupedWithItsUnit)
{
    // An unknown balance is a dash and not 0, and only exactly 1 takes the singular.
    const struct {
        std::optional<std::int64_t> credits;
        const char* balance;
        const char* unit;
    } cases[] = {
        {std::nullopt, "–", "credits left"},
        {1, "1", "credit left"},
        {0, "0", "credits left"},
        {12500, "12,500", "credits left"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(AssistantPanel::balanceText(each.credits), each.balance);
        EXPECT_EQ(AssistantPanel::unitText(each.credits), each.unit);
    }
    EXPECT_EQ(panel->balanceLabel()->text(), "100");
    EXPECT_EQ(panel->emailLabel()->text(), "ann@example.com");
    // Without the key the balance is unknown again, which brings back the dash of the first case.
    model->assistant().forgetKey();
    settle();
    EXPECT_EQ(panel->balanceLabel()->text(), "–");
    EXPECT_TRUE(panel->emailLabel()->isHidden());
    EXPECT_TRUE(panel->getCreditsButton()->isHidden()) << "signed out, no account page";
}

TEST_F(PanelTest, theModelPickerShowsAndSetsTheServicesModel)
{
    auto& picker = *panel->modelPicker();
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.itemText(0), "Standard");
    EXPECT_EQ(picker.itemText(1), "Pro  ·  ×2");
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_EQ(panel->summaryLabel()->text(), "Quick and plain.");

    // Qt emits activated for a choice made by the user, not for an index set in code. Emitting it
    // by hand stands for the click but does not move the index.
    Q_EMIT picker.activated(1);
    settle();
    EXPECT_EQ(model->assistant().modelID(), "pro");
    // So the index can only have moved because the picker followed the service's model.
    EXPECT_EQ(picker.currentIndex(), 1);
    EXPECT_TRUE(panel->summaryLabel()->isHidden()) << "an empty summary";

    // A catalog may offer no models and no pictures; the picker must then empty itself instead of
    // keeping its old entries.
    auto none = screensCatalog();
    none.models.clear();
    none.pictures.reset();
    model->assistant().storeCatalog(none);
    settle();
    EXPECT_EQ(picker.count(), 0);
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_TRUE(panel->picturesNote()->isHidden());
}

TEST_F(PanelTest, showsTheNewestTwentyReceiptsAndAClickRevealsTheirText)
{
    EXPECT_TRUE(panel->receiptsGroup()->isHidden());
    auto& assistant = model->assistant();
    // With the three below this makes 25 receipts, five more than the panel shows.
    for (int index = 0; index < 22; ++index)
        assistant.addReceipt({.id = randomUUID(LetterCase::lower), .title = "Old " + std::to_string(index), .charged = 1});
    assistant.addReceipt({.id = randomUUID(LetterCase::lower), .title = "Tighten", .blockID = "blk_bbbbbbbb", .charged = 5});
    assistant.addReceipt({.id = randomUUID(LetterCase::lower), .title = "Review", .charged = 0, .note = "Nothing to change"});
    // Both a charge and the failed mark are set, to show that "Failed" takes the place of the
    // amount.
    assistant.addReceipt({.id = randomUUID(LetterCase::lower), .title = "Picture", .blockID = paragraphID, .charged = 3, .failed = true});
    settle();
    const auto rows = panel->receiptRows();
    ASSERT_EQ(rows.size(), AssistantPanel::receiptLimit);
    EXPECT_EQ(rows[0]->chargeLabel()->text(), "Failed");
    EXPECT_EQ(rows[1]->chargeLabel()->text(), "Free");
    EXPECT_EQ(rows[1]->shownNote(), "Nothing to change");
    // The sign is U+2212, the true minus, not a hyphen.
    EXPECT_EQ(rows[2]->chargeLabel()->text(), "\u22125");
    // Newest first: three named receipts, then "Old 21" in row 3 down to "Old 5" in row 19, as 21
    // − 16 = 5.
    EXPECT_EQ(rows[19]->titleLabel()->text(), "Old 5");

    // Clicked before the row that has a block, while nothing is revealed yet; afterwards an old
    // value could hide a wrong reveal.
    rows[1]->click();
    EXPECT_EQ(model->revealBlockID(), std::nullopt) << "no block: nothing";
    rows[2]->click();
    EXPECT_EQ(model->revealBlockID(), "blk_bbbbbbbb");
    // Revealing a block also selects the section that contains it, here the second chapter.
    EXPECT_EQ(model->selection(), SidebarItem::section("sec_bbbbbbbb"));
}

TEST_F(PanelTest, aLongNoteIsCutAfterItsThirdLine)
{
    const QFont font = sansFont(11);
    const QString note = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    // The width is measured in the same font instead of being a fixed number, so the first line
    // holds "one two three" whichever font the machine supplies.
    const auto cut = ReceiptRow::firstLines(note, font, QFontMetrics(font).horizontalAdvance("one two three"), 3);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…")));
    EXPECT_TRUE(cut.startsWith(QStringLiteral("one two three")));
    EXPECT_LT(cut.size(), note.size());
    // A note that fits comes back unchanged, without an ellipsis.
    EXPECT_EQ(ReceiptRow::firstLines(QStringLiteral("short"), font, 200, 3), "short");
}

TEST_F(PanelTest, aRefreshRunsWhileShownAndIsCancelledWhenHidden)
{
    // The answer is held so that the refresh stays under way until the panel is hidden.
    fakeAssistant->script("/v1/catalog", {Answer::hold(HTTPResponse {200, {}, "{}"})});
    // Building the panel asks for nothing; only showing it does.
    EXPECT_EQ(requestsTo(*fakeAssistant, "v1/catalog"), 0u);
    panel->show();
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, std::chrono::seconds(10)));
    EXPECT_TRUE(model->assistant().isRefreshing());
    EXPECT_EQ(panel->refreshButton()->text(), "Checking…");
    EXPECT_FALSE(panel->refreshButton()->isEnabled());

    panel->hide();
    ASSERT_TRUE(fakeAssistant->waitForHeldConnectionsClosed(1, std::chrono::seconds(10)));
    // The closed connection is seen on the service's side first; the model learns of the end only
    // as its events are handled.
    ASSERT_TRUE(waitUntil([&] { return !model->assistant().isRefreshing(); }));
    EXPECT_EQ(panel->refreshButton()->text(), "Refresh");
    EXPECT_EQ(model->assistant().catalog(), screensCatalog()) << "nothing kept of a cancelled refresh";

    panel->show();
    ASSERT_TRUE(fakeAssistant->waitForRequests(2, std::chrono::seconds(10)));
    // The count includes the cancelled request, so showing the panel again has sent exactly one
    // more.
    EXPECT_EQ(requestsTo(*fakeAssistant, "v1/catalog"), 2u);
    // Destroyed while still shown, without a hide before it, so the destruction itself has to end
    // the refresh.
    panel.reset();
    ASSERT_TRUE(fakeAssistant->waitForHeldConnectionsClosed(2, std::chrono::seconds(10))) << "gone: cancelled too";
}

TEST_F(PanelTest, getCreditsOpensOnlyBrowserLinks)
{
    auto catalog = screensCatalog();
    // The page to fall back on when the service hands out a link that may not be opened.
    catalog.accountURL = URL::parse("https://vellory.example/account");
    model->assistant().storeCatalog(catalog);
    // Only the first may be opened. The others name a local file, the app's own scheme and a
    // script.
    const char* given[] = {"https://vellory.example/once?t=1", "file:///etc/passwd", "vellory://signin?state=x",
        "javascript:alert(1)"};
    std::vector<std::string> expected;
    for (const auto* link : given) {
        SCOPED_TRACE(link);
        // Scripted anew for each round, with the link written through JSONValue so that it is
        // quoted properly.
        fakeAssistant->script("/v1/account/link",
            {Answer::json(200, JSONValue(JSONValue::Object {{"url", JSONValue(std::string(link))}}).compactText())});
        panel->getCreditsButton()->click();
        // A link that is refused falls back to the catalog's page.
        expected.push_back(expected.empty() ? link : "https://vellory.example/account");
        // The link comes from the service after the click, so the opening has to be awaited. In
        // the end the list holds the first link and then the account page three times.
        ASSERT_TRUE(waitUntil([&] { return links.opened.size() == expected.size(); }));
    }
    EXPECT_EQ(links.opened, expected);

    // Signed out: the catalog's page, and only a browser link of it.
    model->assistant().forgetKey();
    for (const auto* page : {"file:///etc/passwd", "ftp://vellory.example/account"}) {
        catalog.accountURL = URL::parse(page);
        model->assistant().storeCatalog(catalog);
        settle();
        // Unlike the signed-out panel without an account page, the button stays here because the
        // catalog has one. The refusal therefore has to come at the click.
        ASSERT_FALSE(panel->getCreditsButton()->isHidden());
        panel->getCreditsButton()->click();
        // Gives a wrong opening time to happen; there is no event to wait for when nothing should
        // open.
        settle();
    }
    EXPECT_EQ(links.opened, expected) << "nothing more opened";

    // Asks the check directly, apart from the panel and its fallback.
    for (const auto* refused : {"file:///etc/passwd", "vellory://signin?state=x"})
        EXPECT_FALSE(openAssistantLink(*URL::parseAnyScheme(refused))) << refused;
    // Plain http to loopback is accepted as a browser link as well.
    EXPECT_TRUE(openAssistantLink(*URL::parse("http://127.0.0.1:8080/account")));
}

} // namespace
