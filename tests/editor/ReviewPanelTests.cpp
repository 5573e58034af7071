// The review panel: groups and their locations, the author filter, "Accept all", clicks on rows,
// text from clients shown literally, and typing next to hundreds of rows.

#include "core/Alert.h"
#include "editor/inspector/InspectorGroup.h"
#include "editor/inspector/ReviewGroups.h"
#include "editor/inspector/ReviewItemRow.h"
#include "editor/inspector/ReviewPanel.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "store/BlockOperations.h"
#include "store/ReviewOperations.h"
#include "widgets/ElidedLabel.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace editortest {
namespace {

// Builds a suggestion whose status stays at its default, which counts as pending: the first block
// of harbour() gets two this way and pendingSuggestionCount() reports 2. Callers pass the block's
// current text as the original, so a suggestion starts out fresh and turns stale only once a test
// changes the block.
Suggestion suggestion(std::string id, std::string author, std::string original, std::string proposed)
{
    return Suggestion {
        .id = std::move(id), .author = std::move(author), .originalText = original, .proposedText = proposed};
}

// Open unless told otherwise. A resolved comment gets no row in the panel, so pass true only for
// an item that has to stay out of the groups.
Comment comment(std::string id, std::string author, std::string text, bool resolved = false)
{
    return Comment {.id = std::move(id), .author = std::move(author), .text = std::move(text), .resolved = resolved};
}

// Part One › The Crossing › an untitled scene, and an untitled chapter at the top; review items by
// "Claude" and "R&D" in the chapter, the scene and the untitled chapter.
Project harbour()
{
    auto first = makeBlock("blk_aaaaaaaa", "She counted twice.");
    // One open comment with markup in its text, to show that it is displayed as typed, and one
    // resolved comment that must be left out.
    first.comments = {comment("cmt_aaaaaaaa", "R&D", "Is <b>twice</b> right?"), comment("cmt_aaaaaaab", "Claude", "Done.", true)};
    // Two pending suggestions compete for the same original text, so accepting the first makes the
    // second stale. The third is already rejected and must appear neither in the groups nor in the
    // pending count.
    first.suggestions = {suggestion("sug_aaaaaaaa", "Claude", "She counted twice.", "She counted three times."),
        suggestion("sug_aaaaaaab", "Claude", "She counted twice.", "She counted once."),
        Suggestion {.id = "sug_aaaaaaac", .author = "Claude", .status = SuggestionStatus::rejected}};
    auto sceneBlock = makeBlock("blk_aaaaaaab", "The horn sounded.");
    sceneBlock.suggestions = {suggestion("sug_aaaaaaad", "Claude", "The horn sounded.", "The horn blew.")};
    auto untitledBlock = makeBlock("blk_aaaaaaac", "Morning.");
    untitledBlock.comments = {comment("cmt_aaaaaaac", "Claude", "Too short?")};

    auto crossing = makeChapter("sec_aaaaaaab", "The Crossing", {first});
    crossing.children = {Section {.id = "sec_aaaaaaac", .kind = SectionKind::scene, .blocks = {sceneBlock}}};
    return makeProject("prj_aaaaaaaa",
        {Section {.id = "sec_aaaaaaaa", .title = "Part One", .kind = SectionKind::part, .children = {crossing}},
            makeChapter("sec_aaaaaaad", "", {untitledBlock})});
}

// Reduces a group to its ids in display order, so one comparison checks the choice of items, their
// order and the absence of extras.
std::vector<std::string> itemIDs(const ReviewGroup& group)
{
    std::vector<std::string> ids;
    for (const auto& item : group.items)
        ids.push_back(item.id());
    return ids;
}

TEST(ReviewGroupsTest, groupsSectionsInOrderWithTheirPathAndItemsBlockByBlock)
{
    const auto groups = reviewGroups(harbour(), std::nullopt);
    // The project has four sections but gives three groups, since the part holds no blocks of its
    // own and appears just in the paths of the sections below it.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].section.id, "sec_aaaaaaab");
    // Within a block the suggestions come before the comments, although harbour() sets the
    // comments first. The rejected suggestion and the resolved comment are missing.
    EXPECT_EQ(itemIDs(groups[0]), (std::vector<std::string> {"sug_aaaaaaaa", "sug_aaaaaaab", "cmt_aaaaaaaa"}));
    EXPECT_EQ(groups[0].items[0].location, "Part One \u203A The Crossing");
    EXPECT_EQ(groups[1].items[0].location, "Part One \u203A The Crossing \u203A Untitled scene");
    EXPECT_EQ(groups[2].items[0].location, "Untitled chapter");
    // An author is listed once however many open items they have; "Claude" has four here and "R&D"
    // one.
    EXPECT_EQ(reviewAuthors(groups), (std::vector<std::string> {"Claude", "R&D"}));

    const auto byRD = reviewGroups(harbour(), std::string("R&D"));
    // A filter drops the groups it leaves empty instead of keeping their headings: the scene and
    // the untitled chapter have nothing from "R&D".
    ASSERT_EQ(byRD.size(), 1u);
    EXPECT_EQ(itemIDs(byRD[0]), std::vector<std::string> {"cmt_aaaaaaaa"});
    // Authors are matched with case, so "claude" finds nothing by "Claude".
    EXPECT_TRUE(reviewGroups(harbour(), std::string("claude")).empty());
}

TEST(ReviewGroupsTest, acceptAllMessageCountsWhatWasSkipped)
{
    // A full success is silent whatever the number accepted; a message is made only when something
    // was skipped.
    EXPECT_EQ(acceptAllMessage({.accepted = 3, .skipped = 0}), std::nullopt);
    // One skipped suggestion takes the singular and twelve take the plural. The accepted count is
    // reported even when it is 0.
    EXPECT_EQ(acceptAllMessage({.accepted = 1, .skipped = 1}),
        "Accepted 1. Skipped 1 stale suggestion (the block changed after they were written, or another "
        "suggestion on the same block was accepted first).");
    EXPECT_EQ(acceptAllMessage({.accepted = 0, .skipped = 12}),
        "Accepted 0. Skipped 12 stale suggestions (the block changed after they were written, or another "
        "suggestion on the same block was accepted first).");
}

// Holds a real panel on the model inherited from the base fixture. The panel is a member of this
// class, so it is destroyed before the model it was built on.
class ReviewPanelTest : public EditorTest {
protected:
    // The project is opened before the panel is built on the model, and settle() runs before
    // returning, so tests can read groups and rows straight away.
    ReviewPanel& show(const Project& project)
    {
        open(project);
        panel = std::make_unique<ReviewPanel>(*model);
        panel->resize(360, 800);
        panel->show();
        settle();
        return *panel;
    }

    std::vector<QString> titles() const
    {
        std::vector<QString> found;
        for (auto* group : panel->groups())
            found.push_back(group->title());
        return found;
    }

    std::unique_ptr<ReviewPanel> panel;
};

TEST_F(ReviewPanelTest, authorRowAndFilterFollowTheAuthorsAndShowNamesLiterally)
{
    show(harbour());
    EXPECT_EQ(titles(), (std::vector<QString> {"The Crossing", "Untitled scene", "Untitled chapter"}));
    ASSERT_TRUE(panel->authorRow()->isVisibleTo(panel.get()));
    auto* picker = panel->authorPicker();
    // "Everyone" takes index 0 and the authors follow, so an author's index here is one more than
    // their place in reviewAuthors().
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "Everyone");
    EXPECT_EQ(picker->itemText(1), "Claude");
    EXPECT_EQ(picker->itemText(2), "R&D");
    EXPECT_FALSE(panel->emptyGroup()->isVisibleTo(panel.get()));

    auto* row = panel->row("cmt_aaaaaaaa");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->author()->text(), "R&D");
    EXPECT_EQ(row->author()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->body()->text().text(), "Is <b>twice</b> right?");
    // The tooltip is compared with the output of plainToolTip() because Qt would otherwise treat a
    // tooltip that looks like markup as rich text, and section titles are free text.
    EXPECT_EQ(row->location()->toolTip(), plainToolTip(QString::fromUtf8("Part One \u203A The Crossing")));
    EXPECT_TRUE(row->resolveButton()->isVisibleTo(row));
    EXPECT_FALSE(row->acceptButton()->isVisibleTo(row));
    EXPECT_EQ(panel->row("sug_aaaaaaaa")->verb()->text(), "suggests");

    picker->setCurrentIndex(2);
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the test
    // emits it by hand to stand for the click.
    Q_EMIT picker->activated(2);
    EXPECT_EQ(panel->authorFilter(), "R&D");
    EXPECT_EQ(titles(), std::vector<QString> {"The Crossing"});
    // The filtered group holds one comment and no suggestion, so there is nothing for the button
    // to accept.
    EXPECT_FALSE(panel->acceptAllButton(*panel->groups()[0])->isVisibleTo(panel.get()));

    act([&] { panel->row("cmt_aaaaaaaa")->resolveButton()->click(); });
    settle();
    EXPECT_TRUE(panel->groups().empty());
    // Resolving the last item from "R&D" leaves the filter on. The row has to stay, or the user
    // would be stuck on an empty list with no picker to leave it by.
    EXPECT_TRUE(panel->authorRow()->isVisibleTo(panel.get()));
    EXPECT_EQ(picker->currentText(), "R&D");
    EXPECT_TRUE(panel->emptyGroup()->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->emptyText()->text(), "Nothing open from R&D.");

    // The picker still stands on index 2 here, so the return to "Everyone" shows that the panel
    // goes by the index the signal carries.
    Q_EMIT picker->activated(0);
    EXPECT_EQ(panel->authorFilter(), std::nullopt);
    EXPECT_EQ(titles().size(), 3u);
    // One author left: no row.
    EXPECT_FALSE(panel->authorRow()->isVisibleTo(panel.get()));
}

TEST_F(ReviewPanelTest, acceptAllTakesTheSectionsOwnSuggestionsInOneStepAndReportsTheSkipped)
{
    show(harbour());
    panel->setAuthorFilter(std::string("R&D"));
    panel->setAuthorFilter(std::nullopt);
    auto* crossing = panel->groups()[0];
    auto* button = panel->acceptAllButton(*crossing);
    ASSERT_TRUE(button->isVisibleTo(panel.get()));
    // The scene has a single suggestion and shows no button, while the chapter with two does.
    EXPECT_FALSE(panel->acceptAllButton(*panel->groups()[1])->isVisibleTo(panel.get()));

    // "Accept all" works on the section and not on what the filter shows: with "R&D" chosen no
    // suggestion is listed, yet the ones by "Claude" are accepted below.
    panel->setAuthorFilter(std::string("R&D"));
    act([&] { panel->confirmAcceptAll("sec_aaaaaaab"); });
    auto* confirmation = panel->acceptAllConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(), QString::fromUtf8("Accept every suggestion in \u201CThe Crossing\u201D?"));
    EXPECT_EQ(Alert::message(*confirmation), "Stale suggestions are skipped. One Undo reverts the lot.");
    QAbstractButton* accept = nullptr;
    // The button is found by its label, so renaming "Accept All" in the dialog means changing this
    // loop and the one further down.
    for (auto* candidate : confirmation->buttons())
        if (candidate->text() == "Accept All")
            accept = candidate;
    ASSERT_TRUE(accept);
    act([&] { accept->click(); });
    settle();

    // The first suggestion turns "twice" into "three times". The second was written against
    // "twice" and no longer matches, which gives one accepted and one skipped.
    EXPECT_EQ(model->actionError(),
        "Accepted 1. Skipped 1 stale suggestion (the block changed after they were written, or another "
        "suggestion on the same block was accepted first).");
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "She counted three times.");
    EXPECT_EQ(block("blk_aaaaaaab")->pendingSuggestionCount(), 1); // the scene's stays
    EXPECT_EQ(panel->sectionToAcceptAll(), std::nullopt);

    // A single undo must bring back both the text and the pending state of the suggestions. The
    // count is 2, not 3, because the rejected one was never pending.
    ASSERT_TRUE(undo->canUndo());
    act([&] { undo->undo(); });
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "She counted twice.");
    EXPECT_EQ(block("blk_aaaaaaaa")->pendingSuggestionCount(), 2);

    // Nothing skipped: nothing said.
    model->setActionError(std::nullopt);
    // With the competing suggestion rejected first, one is left to accept and none to skip. The
    // message was cleared above so that a leftover from the first run can't be taken for a new
    // one.
    store().review().reject("sug_aaaaaaab");
    act([&] { panel->confirmAcceptAll("sec_aaaaaaab"); });
    for (auto* candidate : panel->acceptAllConfirmation()->buttons())
        if (candidate->text() == "Accept All")
            act([&] { candidate->click(); });
    EXPECT_EQ(model->actionError(), std::nullopt);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "She counted three times.");
}

TEST_F(ReviewPanelTest, aClickOnARowRevealsItsBlockButResolveDoesNot)
{
    show(harbour());
    auto* row = panel->row("cmt_aaaaaaac");
    ASSERT_TRUE(row);
    QTest::mouseClick(row->resolveButton(), Qt::LeftButton);
    EXPECT_EQ(model->revealBlockID(), std::nullopt);
    // Two comments were open, "cmt_aaaaaaaa" and this one, so a count of 1 proves that the click
    // on the button did resolve it.
    EXPECT_TRUE(store().findProject(model->projectID())->openCommentCount() == 1);

    row = panel->row("sug_aaaaaaad");
    QTest::mouseClick(row, Qt::LeftButton, {}, row->location()->geometry().center());
    EXPECT_EQ(model->revealBlockID(), "blk_aaaaaaab");
    // Revealing also selects the section that holds the block, here the scene and not the chapter
    // around it.
    EXPECT_EQ(model->selection(), SidebarItem::section("sec_aaaaaaac"));
}

TEST_F(ReviewPanelTest, typingBesideThreeHundredItemsRebuildsOnlyThatBlocksRows)
{
    const std::string letters = "abcdefghjkmnpqrstuvwxyz";
    // Writes the index as two digits in base 23 after six fixed letters: 50 is 2 * 23 + 4, which
    // gives "aaaaaace". Ids stay distinct up to 528; the highest index used is 299.
    const auto key = [&](int index) {
        return std::string(6, 'a') + letters[static_cast<std::size_t>(index) / 23] + letters[static_cast<std::size_t>(index) % 23];
    };
    std::vector<Block> blocks;
    for (int index = 0; index < 100; ++index) {
        auto made = makeBlock("blk_" + key(index), "Line " + std::to_string(index) + ".");
        made.suggestions = {suggestion("sug_" + key(index), "Claude", std::string(made.text.str()), "Another line.")};
        // The second comment is keyed from 200 upwards so that its id can't clash with the first
        // comment of another block, which uses 0 to 99.
        made.comments = {comment("cmt_" + key(index), "Claude", "Why?"), comment("cmt_" + key(200 + index), "R&D", "Hm.")};
        blocks.push_back(std::move(made));
    }
    show(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "Long", std::move(blocks))}));
    const std::string typed = "blk_" + key(50);
    std::map<std::string, std::uint64_t> binds;
    for (auto* row : panel->rows(*panel->groups()[0]))
        binds[row->item().id()] = row->bindCount();
    // One suggestion and two comments on each of 100 blocks. The map is keyed by id, so the count
    // also shows that no two rows share one.
    ASSERT_EQ(binds.size(), 300u);
    const auto full = panel->fullUpdates();

    // Two edits land before the panel settles, yet the suggestion's row may be bound only once
    // more.
    store().blocks().setText(typed, SharedText("Line 50 and more."));
    store().blocks().setText(typed, SharedText("Line 50 and more!"));
    settle();

    EXPECT_EQ(panel->fullUpdates(), full);
    for (auto* row : panel->rows(*panel->groups()[0])) {
        const bool suggestionOfTyped = row->item().id() == "sug_" + key(50);
        EXPECT_EQ(row->bindCount(), binds[row->item().id()] + (suggestionOfTyped ? 1 : 0)) << row->item().id();
    }
    EXPECT_EQ(panel->row("sug_" + key(50))->verb()->text(), QString::fromUtf8("suggests \u00B7 stale"));
}

TEST_F(ReviewPanelTest, withNoProjectTheReviewGroupSaysThereIsNothing)
{
    show(harbour());
    // The project goes away under a living panel, which must drop its rows and use the general
    // empty text, not the one that names a filtered author.
    model->setProjectID(std::nullopt);
    settle();
    EXPECT_TRUE(panel->groups().empty());
    EXPECT_FALSE(panel->authorRow()->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->emptyText()->text(), "Nothing to review. Comments and suggestions on blocks show up here.");
}

} // namespace
} // namespace editortest
