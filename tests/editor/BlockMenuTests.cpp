// The block menu: what it offers for each kind of block, with the project's pictures unset, on or
// off and the assistant ready or not; what its items do; and the assistant's submenu.

#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantMenuItems.h"
#include "editor/blocks/BlockKindSymbols.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/row/BlockGutter.h"
#include "editor/row/BlockMenu.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "support/MenuItem.h"

#include <QMenu>

#include <memory>

namespace editortest {
namespace {

using Answer = vellory::testing::FakeAssistantService::Answer;
using vellory::testing::item;

// The order matters as well as the set: the first test compares a menu's checkable items with this
// list one by one, so a kind moved here must move in the menu too.
constexpr BlockKind allKinds[] = {BlockKind::paragraph, BlockKind::heading, BlockKind::standfirst,
    BlockKind::quote, BlockKind::pullQuote, BlockKind::illustration, BlockKind::sceneBreak, BlockKind::note};

// Builds an ID that tells both project and kind, so no two blocks of the three projects share one.
// The "x" only fills index 0, because projects count from 1: project 2 and a kind of value 0 give
// "blk_" + "c" + "aaaaaa" + "a", or "blk_caaaaaaa". The kinds' values must stay within 0 to 7, the
// letters there are.
std::string blockIDOf(int project, BlockKind kind)
{
    // The section and project IDs use the same letter for the same number, which is how the test
    // finds its way from a number to all three IDs.
    return "blk_" + std::string(1, "xbcd"[project]) + "aaaaaa" + std::string(1, "abcdefgh"[static_cast<int>(kind)]);
}

// One section holding a block of every kind, with its art direction's pictures as given.
Project projectWithEveryKind(int number, std::optional<bool> pictures)
{
    std::vector<Block> blocks;
    // A scene break carries no text, so it alone gets an empty one; the others need words, or the
    // assistant's submenu would be disabled for being blank.
    for (const auto kind : allKinds)
        blocks.push_back(makeBlock(blockIDOf(number, kind), kind == BlockKind::sceneBreak ? "" : "Some words.", kind));
    auto made = makeProject("prj_" + std::string(1, "xbcd"[number]) + "aaaaaaa",
        {makeChapter("sec_" + std::string(1, "xbcd"[number]) + "aaaaaaa", "One", blocks)});
    // The optional goes in as it is, so "never set" stays a state of its own beside on and off.
    made.artDirection.pictures = pictures;
    return made;
}

// Picks out the kinds by their being checkable, which the commands of the menu are not. The tick
// is put into the text, as in "Heading ✓", so that one comparison of lists covers the labels,
// their order and which kind is the current one.
QStringList kindOptions(const QMenu& menu)
{
    QStringList options;
    for (auto* action : menu.actions()) {
        if (action->isCheckable())
            options << action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString());
    }
    return options;
}

// Keeps the built-in actions and replaces the models alone, so prices and the status line depend
// on the one model given here. Without a model the list stays empty, which lets a test see the
// status line with no model name in it.
AssistantCatalog catalogWith(std::int64_t multiplier, bool withModel)
{
    auto catalog = AssistantCatalog::builtIn();
    catalog.models.clear();
    if (withModel)
        catalog.models.push_back({.id = "standard", .name = "Standard", .multiplier = multiplier, .isDefault = true});
    return catalog;
}

class BlockMenuTest : public EditorTest {
protected:
    // Each call makes a new controller and destroys the one before, so `controller` belongs to the
    // latest menu. The block must exist, since the result of block() is dereferenced unchecked.
    // The caller owns the menu: used as a temporary, as in item(*menuFor(...), "Move
    // Up")->trigger(), it lives until the end of that statement, long enough for the item to do
    // its work.
    std::unique_ptr<QMenu> menuFor(const std::string& sectionID, const std::string& blockID)
    {
        controller = std::make_unique<BlockEditorController>(sectionID, *model);
        return std::unique_ptr<QMenu>(makeBlockMenu(*controller, *block(blockID), nullptr));
    }

    // Held by the fixture and not by menuFor(), so it outlives the call and a test can ask it
    // afterwards what an item did, such as which block is being commented on.
    std::unique_ptr<BlockEditorController> controller;
};

TEST_F(BlockMenuTest, offersByKindPicturesSwitchAndAssistant)
{
    useFakeAssistant();
    // Indexed by project number less one, and so tied to the projects made below: 1 is unset, 2 is
    // on, 3 is off. Change one side and the other must follow.
    const std::optional<bool> switches[] = {std::nullopt, true, false};
    home.addProjects({projectWithEveryKind(2, true), projectWithEveryKind(3, false)});
    open(projectWithEveryKind(1, std::nullopt));
    model->assistant().storeCatalog(catalogWith(1, true));

    // Ready has to come first: forgetKey() is not taken back, so the second round runs without a
    // key to the end.
    for (const bool ready : {true, false}) {
        if (!ready)
            model->assistant().forgetKey();
        ASSERT_EQ(model->assistant().isReady(), ready);
        for (int number = 1; number <= 3; ++number) {
            const auto pictures = switches[number - 1];
            // The menu's controller is built from the model, so the model must be at the right
            // project before menuFor() is called.
            model->setProjectID("prj_" + std::string(1, "xbcd"[number]) + "aaaaaaa");
            for (const auto kind : allKinds) {
                SCOPED_TRACE(std::string(rawValue(kind)) + " pictures "
                    + (pictures ? (*pictures ? "on" : "off") : "unset") + (ready ? " ready" : " not ready"));
                const auto menu = menuFor("sec_" + std::string(1, "xbcd"[number]) + "aaaaaaa", blockIDOf(number, kind));
                // Comparing an optional with false is true only when it holds false. An unset
                // value gives false here, so project 1 counts as having its pictures on.
                const bool picturesOff = pictures == false;

                QStringList expectedKinds;
                for (const auto option : allKinds) {
                    // With pictures off the kind is no longer offered, except to a block that
                    // already has it, whose menu must still show its current kind ticked. In
                    // project 3 a paragraph therefore gets seven kinds and the illustration all
                    // eight.
                    if (option == BlockKind::illustration && picturesOff && kind != BlockKind::illustration)
                        continue;
                    expectedKinds << kindLabel(option) + (option == kind ? QStringLiteral(" ✓") : QString());
                }
                EXPECT_EQ(kindOptions(*menu), expectedKinds);
                EXPECT_EQ(item(*menu, "Add Comment") != nullptr, kind != BlockKind::sceneBreak);
                // Readiness is not enough for the submenu: a scene break and an illustration have
                // none even when the assistant is ready.
                const bool offersActions = kind != BlockKind::sceneBreak && kind != BlockKind::illustration;
                EXPECT_EQ(item(*menu, "Assistant") != nullptr, ready && offersActions);
                EXPECT_EQ(item(*menu, "Insert Illustration Below") != nullptr, !picturesOff);
                for (const auto* always : {"Insert Paragraph Below", "Move Up", "Move Down", "Delete Block"}) {
                    // A missing item ends the test here, before the next line would dereference
                    // null.
                    ASSERT_NE(item(*menu, always), nullptr) << always;
                    // The paragraph is the first block of its section and the note the last, so
                    // this also fixes that "Move Up" and "Move Down" stay enabled at the ends,
                    // where they do nothing.
                    EXPECT_TRUE(item(*menu, always)->isEnabled()) << always;
                }
                // "Delete Block" is a plain item at the end, after a divider.
                const auto actions = menu->actions();
                EXPECT_EQ(actions.back()->text(), "Delete Block");
                EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
            }
        }
    }
}

TEST_F(BlockMenuTest, itemsChangeTheBlockAndUndoInOneStep)
{
    open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One",
                                          {makeBlock("blk_aaaaaaaa", "First words."),
                                              makeBlock("blk_aaaaaaab", "Second words."),
                                              makeBlock("blk_aaaaaaac", "Last words.")})}));
    // Looks the section up anew on each call, so it gives the order as it is after the latest
    // act().
    const auto order = [&] {
        std::vector<std::string> ids;
        const auto blocks = findSection(*project(), "sec_aaaaaaaa")->blocks;
        for (const auto& each : blocks)
            ids.push_back(each.id);
        return ids;
    };
    const std::vector<std::string> start {"blk_aaaaaaaa", "blk_aaaaaaab", "blk_aaaaaaac"};

    // A scene break drops the text; one Undo brings kind and text back.
    act([&] { item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaab"), "Scene break")->trigger(); });
    EXPECT_EQ(block("blk_aaaaaaab")->kind, BlockKind::sceneBreak);
    EXPECT_EQ(textOf("blk_aaaaaaab"), "");
    // The name is that of the kind change alone, although the text went too: both are in one step,
    // so the single undo below must restore both.
    EXPECT_EQ(undo->undoActionName(), "Change Block Kind");
    act([&] { undo->undo(); });
    EXPECT_EQ(block("blk_aaaaaaab")->kind, BlockKind::paragraph);
    EXPECT_EQ(textOf("blk_aaaaaaab"), "Second words.");

    // Moving past either end changes nothing and says nothing.
    act([&] { item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaaa"), "Move Up")->trigger(); });
    // The menus are for the first block and the last, so each item asks for a place outside the
    // list.
    act([&] { item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaac"), "Move Down")->trigger(); });
    EXPECT_EQ(order(), start);
    EXPECT_FALSE(model->actionError());
    // The one step made so far was undone above, so a step found here could only come from the two
    // moves.
    EXPECT_FALSE(undo->canUndo());

    act([&] { item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaaa"), "Move Down")->trigger(); });
    EXPECT_EQ(order(), (std::vector<std::string> {"blk_aaaaaaab", "blk_aaaaaaaa", "blk_aaaaaaac"}));
    // Puts the starting order back, which the deletion below needs: its own undo is compared with
    // `start`.
    act([&] { undo->undo(); });

    // "Delete Block" on a block without the focus; Undo brings it back.
    act([&] { item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaab"), "Delete Block")->trigger(); });
    EXPECT_FALSE(block("blk_aaaaaaab"));
    EXPECT_EQ(undo->undoActionName(), "Delete Block");
    act([&] { undo->undo(); });
    EXPECT_EQ(order(), start);

    // "Add Comment" opens the composer of the block.
    act([&] { item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaac"), "Add Comment")->trigger(); });
    // This is the controller made by the menuFor() call just above, the one whose menu held the
    // item.
    EXPECT_EQ(controller->commentingBlockID(), "blk_aaaaaaac");
    EXPECT_TRUE(controller->commentDraft().isEmpty());
}

TEST_F(BlockMenuTest, aKindChangeThatFailsEndsInTheAlert)
{
    open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "Words.")})}));
    // The menu is built while the block still exists and is kept in a variable, so its items go on
    // naming a block that is gone by the time one is chosen.
    const auto menu = menuFor("sec_aaaaaaaa", "blk_aaaaaaaa");
    // An MCP client deletes the block while the menu is open.
    store().blocks().remove("blk_aaaaaaaa", false);
    item(*menu, "Heading")->trigger();
    ASSERT_TRUE(model->actionError());
    // The message has to name the block, which also tells this error from an unrelated one.
    EXPECT_NE(model->actionError()->find("blk_aaaaaaaa"), std::string::npos);
}

// These tests need a page with real rows, gutters and text fields, because they look at which
// widget has the keyboard focus and not only at the stored project.
class MenuPageTest : public PageTest { };

TEST_F(MenuPageTest, insertParagraphBelowTheLastBlockPutsTheCaretInIt)
{
    open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One",
                                          {makeBlock("blk_aaaaaaaa", "First."), makeBlock("blk_aaaaaaab", "Last.")})}));
    showPage("sec_aaaaaaaa");
    auto* gutter = page->row("blk_aaaaaaab")->gutter();
    auto* menu = gutter->openMenu();
    ASSERT_NE(menu, nullptr);
    act([&] { item(*menu, "Insert Paragraph Below")->trigger(); });
    // The row of the new block and the caret's move into it come after the command itself, so the
    // page must settle before either is looked at.
    settle();
    const auto blocks = findSection(*project(), "sec_aaaaaaaa")->blocks;
    ASSERT_EQ(blocks.size(), 3U);
    // `blocks` is a copy of the section's list, so this reference stays good whatever the store
    // does next.
    const auto& added = blocks[2];
    EXPECT_EQ(added.kind, BlockKind::paragraph);
    EXPECT_EQ(added.text.str(), "");
    ASSERT_NE(page->row(added.id), nullptr);
    EXPECT_TRUE(field(added.id)->hasFocus());
    // The controller's idea of the focus and the widget's are kept apart, so both are checked.
    EXPECT_EQ(controller->focus(), EditorFocus::block(added.id));
}

// Each command that leaves a block to write in puts the caret there, as the author clicks it in the
// open menu while the caret is in another block: what is typed next goes into that block.
TEST_F(MenuPageTest, afterACommandTheCaretIsInTheBlockItLeft)
{
    struct Case {
        const char* item;
        const char* blockID;
        // The block the caret lands in: the same one, or the one made after it.
        bool made;
        // The block's whole text after a "Z" is typed. A block that had words keeps them, with the
        // "Z" at the end, so a caret left at the start would show as "ZSecond words."; a new block
        // holds the "Z" alone.
        std::string typed;
    };
    // "Move Up" is tried on the last block and "Move Down" on the first, so that both really move
    // their block.
    const Case cases[] = {
        {"Heading", "blk_aaaaaaab", false, "Second words.Z"},
        {"Quote", "blk_aaaaaaab", false, "Second words.Z"},
        {"Move Up", "blk_aaaaaaac", false, "Last words.Z"},
        {"Move Down", "blk_aaaaaaaa", false, "First words.Z"},
        {"Insert Paragraph Below", "blk_aaaaaaab", true, "Z"},
        {"Insert Illustration Below", "blk_aaaaaaab", true, "Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The page's widgets use the controller, so the window goes first. Each case then opens
        // the project afresh and owes nothing to the one before.
        window.reset();
        controller.reset();
        open(makeProject("prj_aaaaaaaa",
            {makeChapter("sec_aaaaaaaa", "One",
                {makeBlock("blk_aaaaaaaa", "First words."), makeBlock("blk_aaaaaaab", "Second words."),
                    makeBlock("blk_aaaaaaac", "Last words.")})}));
        showPage("sec_aaaaaaaa");
        // Any block but the one acted on will do: the first, or the last when the case is about
        // the first. The caret starts there, so finding it in the right block later proves that it
        // moved.
        const std::string elsewhere
            = std::string(c.blockID) == "blk_aaaaaaaa" ? "blk_aaaaaaac" : "blk_aaaaaaaa";
        controller->focusBlock(elsewhere, Caret::start());
        settle();
        ASSERT_TRUE(field(elsewhere)->hasFocus());

        auto* menu = page->row(c.blockID)->gutter()->openMenu();
        settle();
        auto* chosen = item(*menu, c.item);
        ASSERT_NE(chosen, nullptr);
        // A real click and not trigger(), because the click also closes the menu, and it is that
        // closing which can hand the focus back to where it was.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        settle();

        std::string landed = c.blockID;
        if (c.made) {
            const auto blocks = findSection(*project(), "sec_aaaaaaaa")->blocks;
            ASSERT_EQ(blocks.size(), 4U);
            // The command is given on the second of three blocks, so the new one is at index 2,
            // before "Last words."
            landed = blocks[2].id;
        }
        ASSERT_NE(page->row(landed), nullptr);
        EXPECT_TRUE(field(landed)->hasFocus());
        EXPECT_EQ(field(landed)->textCursor().position(), field(landed)->textLength());
        // The key goes to whichever widget has the focus, not to the field expected, so a focus
        // that went astray puts the letter elsewhere and the text below does not match.
        QTest::keyClicks(QApplication::focusWidget(), "Z");
        settle();
        EXPECT_EQ(textOf(landed), c.typed);
        EXPECT_EQ(textOf(elsewhere), elsewhere == "blk_aaaaaaaa" ? "First words." : "Last words.");
    }
}

TEST_F(BlockMenuTest, theAssistantSubmenuPricesActionsAndFollowsTheWork)
{
    // The answer is held back until release() is called, which keeps the action running for as
    // long as the menus below are looked at.
    useFakeAssistant().script("/v1/actions",
        {Answer::hold(HTTPResponse {200, {{"Content-Type", "application/json"}},
            R"({"result":{"type":"none"},"credits":{"charged":1,"balance":99}})"})});
    open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One",
                                          {makeBlock("blk_aaaaaaaa", "Long words."),
                                              makeBlock("blk_aaaaaaab", "Other words."),
                                              makeBlock("blk_aaaaaaac", " \n\t ")})}));
    auto& assistant = model->assistant();
    auto catalog = catalogWith(1, true);
    // Markup and an ampersand show that texts from the catalog are displayed as written, both in
    // the item and in its tooltip.
    catalog.actions.front().title = "<b>Tighten</b> & trim";
    catalog.actions.front().summary = "<i>Fewer</i> words";
    assistant.storeCatalog(catalog);
    assistant.storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 120});

    // Kept in a variable, unlike the menus further down, because `first` points into it and is
    // triggered after those have come and gone.
    auto menu = menuFor("sec_aaaaaaaa", "blk_aaaaaaaa");
    auto* submenu = item(*menu, "Assistant")->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(submenu->menuAction()->isEnabled());
    const auto first = submenu->actions().front();
    // Qt takes a single "&" in an item's text as the mark of a shortcut key, so it is doubled. The
    // tags need no escape, since a menu item shows plain text.
    EXPECT_EQ(first->text(), QStringLiteral("<b>Tighten</b> && trim  ·  1 credit"));
    // A tooltip that looks like HTML is drawn as HTML, so here the tags are escaped and the whole
    // is wrapped in a paragraph that keeps the spaces.
    EXPECT_EQ(first->toolTip(), QStringLiteral("<p style='white-space:pre-wrap'>&lt;i&gt;Fewer&lt;/i&gt; words</p>"));
    EXPECT_EQ(submenu->actions().back()->text(), QStringLiteral("Standard model  ·  120 credits left"));
    // The last entry only informs, so it cannot be chosen.
    EXPECT_FALSE(submenu->actions().back()->isEnabled());

    // A blank block's submenu is there but disabled.
    EXPECT_FALSE(item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaac"), "Assistant")->isEnabled());

    // While an action runs on the block, its submenu is disabled; the others' stay enabled.
    first->trigger();
    // The request must have reached the service before the block can be expected to count as busy.
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, 30s));
    settle();
    ASSERT_TRUE(assistant.isRunning("blk_aaaaaaaa"));
    EXPECT_FALSE(item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaaa"), "Assistant")->isEnabled());
    EXPECT_TRUE(item(*menuFor("sec_aaaaaaaa", "blk_aaaaaaab"), "Assistant")->isEnabled());
    fakeAssistant->release();
    // The action is seen through to its end, so it is not still running when the fixture goes.
    ASSERT_TRUE(waitUntil([&] { return !assistant.isRunning("blk_aaaaaaaa"); }));
}

TEST_F(BlockMenuTest, theAccountLineNamesTheModelAndTheCreditsLeft)
{
    useFakeAssistant();
    open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "Words.")})}));
    auto& assistant = model->assistant();
    struct Case {
        bool model;
        std::optional<std::int64_t> credits;
        const char* line;
    };
    // The order counts: the cases with credits store an account, and the later ones, with none,
    // call forgetKey(). The third expects the model still named after that, so forgetting the key
    // must leave the catalog alone. With neither model nor credits the line is empty, with no
    // stray separator. One credit takes the singular.
    const Case cases[] = {
        {true, 120, "Standard model  ·  120 credits left"},
        {false, 1, "1 credit left"},
        // Signed out from here on.
        {true, std::nullopt, "Standard model"},
        {false, std::nullopt, ""},
    };
    for (const auto& each : cases) {
        assistant.storeCatalog(catalogWith(1, each.model));
        if (each.credits)
            assistant.storeAccount(AssistantAccount {.email = "ann@example.com", .credits = *each.credits});
        else
            assistant.forgetKey();
        EXPECT_EQ(assistantStatusLine(assistant), QString::fromUtf8(each.line));
    }
}

} // namespace
} // namespace editortest
