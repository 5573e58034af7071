// The section header's assistant menu: when it is there (in the header of a page, as the assistant
// becomes ready and the author signs out), what it offers and at what price, the
// too-long line, the missing-pictures batch with its confirmation, and its last line.

#include "editor/assistant/SectionAssistantMenu.h"
#include "editor/header/MenuLabel.h"
#include "editor/header/SectionHeader.h"
#include "editor/kit/AssistantScreens.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/Formatting.h"
#include "widgets/PlainText.h"

#include <QLocale>
#include <QMenu>
#include <QMessageBox>

#include <limits>

using namespace editortest;

namespace {

// Checks what the menu offers, refuses and charges by changing the data behind it and reading its
// rows back. SectionMenuTest opens a project with one section, stores a catalog and builds the
// menu by itself; its tests then change the store, the account or the catalog, settle, and compare
// what rows() returns. HeaderAssistantTest puts the menu in a real page header instead and follows
// which controls are shown. In the first fixture rows() has to run before row(), because only
// rows() fills the menu.
constexpr const char* sectionID = "sec_aaaaaaaa";

// Puts a space before every word but the first, so the text has exactly count words; 0 gives an
// empty string.
std::string words(int count)
{
    std::string text;
    for (int index = 0; index < count; ++index)
        text += index == 0 ? "word" : " word";
    return text;
}

// The block has a brief but no picture, so the menu counts it as a missing one.
Block brief(std::string id, std::string text)
{
    return Block {.id = std::move(id), .kind = BlockKind::illustration, .text = std::move(text)};
}

class SectionMenuTest : public EditorTest {
protected:
    void SetUp() override
    {
        // Rows are compared as exact text, so the digit grouping must not depend on the machine:
        // 12001 has to read "12,001". TearDown() gives the system's locale back to the tests that
        // follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        useFakeAssistant();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // With pictures left at nullopt the project has made no choice, and the batch is still
    // offered; a stored false takes it away.
    void openSection(std::vector<Block> blocks, std::optional<bool> pictures = std::nullopt,
        AssistantCatalog catalog = screensCatalog())
    {
        auto project = makeProject(projectID, {makeChapter(sectionID, "One", std::move(blocks))});
        project.artDirection.pictures = pictures;
        open(project);
        // The catalog is stored once the project is open and before the menu is built, so the menu
        // has prices from the start.
        model->assistant().storeCatalog(std::move(catalog));
        menu = std::make_unique<SectionAssistantMenu>(*model, sectionID);
        settle();
    }

    // The menu's rows as they read: "—" for a divider, "(off)" after a disabled row.
    QStringList rows()
    {
        // Filling again on every call lets a test change the store, the account or the catalog and
        // read the new rows from the same menu.
        menu->fillMenu();
        QStringList texts;
        for (auto* action : menu->menu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("—")
                                            : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return texts;
    }

    // Finds a row by how its text begins, since the price follows the name. It searches the menu
    // as last filled and returns null when nothing matches, so call rows() first and look the
    // action up again after a refill.
    QAction* row(const QString& start)
    {
        for (auto* action : menu->menu()->actions()) {
            if (action->text().startsWith(start))
                return action;
        }
        return nullptr;
    }

    // Null until openSection() has run.
    std::unique_ptr<SectionAssistantMenu> menu;
};

TEST_F(SectionMenuTest, isOfferedOnlyWhenReadyWithSomethingToOffer)
{
    auto nothing = screensCatalog();
    // With no section action in the catalog, the missing picture is the only thing left to offer,
    // so the next checks depend on it alone.
    nothing.sectionActions.clear();
    openSection({makeBlock("blk_aaaaaaaa", "Fog on the quay."), brief("blk_bbbbbbbb", "A gull")}, std::nullopt, nothing);
    EXPECT_TRUE(menu->isOffered()) << "a missing picture alone";
    EXPECT_EQ(menu->text(), "ASSISTANT");
    EXPECT_EQ(menu->toolTip(), "The assistant on this whole chapter");

    act([&] { store().library().updateArtDirection(projectID, {.pictures = false}); });
    settle();
    EXPECT_FALSE(menu->isOffered()) << "pictures off, no section action";
    EXPECT_TRUE(menu->isHidden());

    // Pictures are still off here, so it is the section action in this catalog that brings the
    // menu back.
    model->assistant().storeCatalog(screensCatalog());
    settle();
    EXPECT_TRUE(menu->isOffered());
    model->assistant().forgetKey();
    settle();
    EXPECT_FALSE(menu->isOffered()) << "signed out";
}

TEST_F(SectionMenuTest, pricesTheSectionActionsAndTheBatchAndEndsWithTheStatusLine)
{
    // A started thousand words is charged in full: 1,500 words count as 2 thousands, at 3 credits
    // each, which makes 6. The batch costs 3 pictures at 4 credits, which makes 12.
    openSection({makeBlock("blk_aaaaaaaa", words(1500)), brief("blk_bbbbbbbb", "A gull"),
        brief("blk_cccccccc", "The pier"), brief("blk_dddddddd", "Night")});
    EXPECT_EQ(rows(),
        (QStringList {"Line Edit  ·  6 credits", "—", "Generate 3 Missing Pictures  ·  12 credits…", "—",
            "Standard model  ·  100 credits left (off)"}));
    EXPECT_EQ(row("Line Edit")->toolTip(), plainToolTip(std::string_view("Line by line.")));

    model->assistant().setModelID("pro");
    // A balance of exactly 1 takes the singular "credit" in the last line.
    model->assistant().storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 1});
    auto noModels = screensCatalog();
    EXPECT_EQ(rows().back(), "Pro model  ·  1 credit left (off)");
    noModels.models.clear();
    model->assistant().storeCatalog(noModels);
    EXPECT_EQ(rows().back(), "1 credit left (off)") << "no model: the credits alone";

    // Without a picture offer there is no batch, and no divider for it.
    noModels.pictures.reset();
    // Line Edit still costs 2 × 3 = 6 although "pro" was chosen above: the catalog lists no models
    // now, so there is no multiplier to apply.
    model->assistant().storeCatalog(noModels);
    EXPECT_EQ(rows(), (QStringList {"Line Edit  ·  6 credits", "—", "1 credit left (off)"}));
}

TEST_F(SectionMenuTest, aSectionOverTheActionsLimitCannotBeChosenAndSaysWhy)
{
    // The limit is inclusive. 12,000 words cost 12 × 3 = 36 and can be chosen; 12,001 start a
    // thirteenth thousand, 13 × 3 = 39, and turn the row off with a second disabled row giving the
    // reason. An empty section shows the price of one thousand, 3, and is off without a reason
    // row.
    const struct {
        int words;
        QStringList rows;
    } cases[] = {
        {12000, {"Line Edit  ·  36 credits", "—", "Standard model  ·  100 credits left (off)"}},
        {12001,
            {"Line Edit  ·  39 credits (off)", "Too long for one line edit: 12,001 of 12,000 words (off)", "—",
                "Standard model  ·  100 credits left (off)"}},
        {0, {"Line Edit  ·  3 credits (off)", "—", "Standard model  ·  100 credits left (off)"}},
    };
    openSection({makeBlock("blk_aaaaaaaa", "")});
    for (const auto& each : cases) {
        SCOPED_TRACE(each.words);
        // The text is replaced in the same block and the menu is kept, so each case also checks
        // that the rows follow an edit.
        act([&] { store().blocks().setText("blk_aaaaaaaa", words(each.words)); });
        settle();
        EXPECT_EQ(rows(), each.rows);
    }
}

TEST_F(SectionMenuTest, theBatchAsksForTheTotalBeforeItStarts)
{
    openSection({brief("blk_bbbbbbbb", "A gull")});
    // A section holding only a brief has no text for the line edit, so that row is off at its
    // lowest price, as in an empty section.
    EXPECT_EQ(rows().front(), "Line Edit  ·  3 credits (off)");
    ASSERT_NE(row("Generate the Missing Picture"), nullptr);
    EXPECT_EQ(row("Generate the Missing Picture")->text(), "Generate the Missing Picture  ·  4 credits…");
    // The confirmation does not block: trigger() has to return with the box still open for the
    // test to read it and press a button.
    row("Generate the Missing Picture")->trigger();
    ASSERT_NE(menu->confirmation(), nullptr);
    EXPECT_EQ(menu->confirmation()->text(), "Generate the Missing Picture?");
    EXPECT_TRUE(menu->confirmation()->informativeText().startsWith("It is drawn from the illustration briefs"));
    for (auto* button : menu->confirmation()->buttons()) {
        if (button->text() == "Cancel")
            button->click();
    }
    settle();
    EXPECT_FALSE(model->assistant().isRunning(sectionID)) << "Cancel starts nothing";

    // Two more briefs join the one already there, so the batch is now 3 pictures at 4 credits, 12
    // in all.
    act([&] {
        store().blocks().insert(
            {brief("blk_cccccccc", "The pier"), brief("blk_dddddddd", "Night")}, sectionID, std::nullopt);
    });
    settle();
    // Called only to refill the menu; without it the row would still name a single picture.
    rows();
    row("Generate 3 Missing Pictures")->trigger();
    auto* box = menu->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Generate 3 Missing Pictures?");
    EXPECT_EQ(box->informativeText(),
        "They are drawn one after another from the illustration briefs that have no picture yet, for 12 "
        "credits in "
        "all. Running out of credits stops the rest; a brief the service will not draw is skipped.");
    // The answer is scripted before the button is pressed and is held back, so the work is still
    // running when the checks below look at it.
    fakeAssistant->script("/v1/pictures", {vellory::testing::FakeAssistantService::Answer::hold(HTTPResponse {200, {}, "{}"})});
    for (auto* button : box->buttons()) {
        if (button->text() == "Generate 3 Missing Pictures")
            button->click();
    }
    settle();
    EXPECT_TRUE(model->assistant().isRunning(sectionID));
    EXPECT_FALSE(menu->isEnabled()) << "disabled while the section's work runs";
    // The held answer is never released; cancelling is what ends the work. That does not happen at
    // once, hence the wait before the menu is checked again.
    model->assistant().cancel(sectionID);
    ASSERT_TRUE(waitUntil([&] { return !model->assistant().isRunning(sectionID); }));
    settle();
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(SectionMenuTest, aHugeCatalogPriceSaturatesInsteadOfWrapping)
{
    // Each picture costs 2^62 credits, so two cost 2^63, one more than a signed 64-bit integer can
    // hold. The row has to show the largest value, 2^63 - 1, and not a negative number.
    openSection({brief("blk_bbbbbbbb", "A gull"), brief("blk_cccccccc", "The pier")}, std::nullopt,
        screensCatalog(std::int64_t {1} << 62));
    const auto largest = groupedInteger(std::numeric_limits<std::int64_t>::max());
    rows();
    ASSERT_NE(row("Generate"), nullptr);
    EXPECT_EQ(row("Generate")->text(), "Generate 2 Missing Pictures  ·  " + largest + " credits…");
    // Here 4 × 2^62 is 2^64, which would wrap round to 0 and make the batch look free. The second
    // argument is the price of one picture; batchMessage() works out the total itself.
    EXPECT_TRUE(SectionAssistantMenu::batchMessage(4, std::int64_t {1} << 62).contains(largest + " credits in all"));
}

// A page whose header is made while the assistant is not ready: signed in to a service that
// answers nothing, so no account arrives until the test stores one.
class HeaderAssistantTest : public PageTest {
protected:
    // The items of the header's controls that are shown, in their order.
    QString controls() const
    {
        QStringList shown;
        // The kind menu is only a way in: its parent is the widget whose layout holds all the
        // controls.
        auto* flow = page->header()->kindMenu()->parentWidget();
        for (int i = 0; i < flow->layout()->count(); ++i) {
            auto* item = flow->layout()->itemAt(i)->widget();
            // A layout item need not have a widget, and a hidden control keeps its place in the
            // layout, so both are skipped. Visibility depends on the window too, so the page has
            // to be shown before this is called.
            if (!item || !item->isVisible())
                continue;
            if (qobject_cast<SectionAssistantMenu*>(item))
                shown << QStringLiteral("assistant");
            else if (item == page->header()->kindMenu())
                shown << QStringLiteral("kind");
            else
                shown << QStringLiteral("other");
        }
        return shown.join(QStringLiteral(", "));
    }
};

TEST_F(HeaderAssistantTest, theHeaderHasAnAssistantItemOnlyWhileTheAssistantIsReady)
{
    home.environment().set("VELLORY_SERVICE_URL", "http://127.0.0.1:9/api");
    secrets->write("key-1", AssistantService::accountKeyName);
    open(makeProject(
        projectID, {makeChapter(sectionID, "One", {makeBlock("blk_aaaaaaaa", "Fog on the quay.")})}));
    model->assistant().storeCatalog(screensCatalog());
    // A key and a catalog are not enough: the assistant is not ready until an account is stored.
    ASSERT_FALSE(model->assistant().isReady());
    showPage(sectionID);
    auto* menu = page->header()->findChild<SectionAssistantMenu*>();
    // The menu is in the header from the start and is only hidden, so the same pointer serves for
    // the whole test.
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(controls(), "kind, other, other, other") << "kind, status, words and the Edit / Read tabs";

    model->assistant().storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 10});
    settle();
    ASSERT_TRUE(model->assistant().isReady());
    EXPECT_TRUE(menu->isVisible());
    // It comes back in its own place, between the words and the tabs, not at the end.
    EXPECT_EQ(controls(), "kind, other, other, assistant, other");

    model->assistant().signOut();
    settle();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(controls(), "kind, other, other, other");
}

} // namespace
