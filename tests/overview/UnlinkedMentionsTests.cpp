/*
 * Checks the list on an entry's page of the sections that name the entry without being linked to
 * it. The tests open a small project, show the entry, press the buttons of single rows or the one
 * for all rows, and compare the rows with the links, dismissals and undo steps in the store. The
 * list's own count of searches shows how much text was gone through again after a change.
 */
#include "overview/StoryBibleTest.h"
#include "overview/entry/EntryAppearances.h"
#include "overview/entry/EntryUnlinkedMentions.h"
#include "store/EntryOperations.h"
#include "widgets/BoxEditor.h"
#include "widgets/Chip.h"

#include <QPushButton>

using namespace storybibletest;

namespace {

class UnlinkedMentionsTest : public StoryBibleTest {
protected:
    // The list belongs to the entry view, so showEntry has to run before this is called.
    EntryUnlinkedMentions& mentions() const { return *view->appearances()->unlinkedMentions(); }
    QStringList chips() const
    {
        QStringList texts;
        // A row's index is the same for its chip and for its link and dismiss buttons, so
        // positions in this list tell which row a test presses.
        for (std::size_t row = 0; row < mentions().shown().size(); ++row)
            texts.append(mentions().chip(row)->text());
        return texts;
    }

    // The Harbour names Ada three times over two paragraphs and holds an untitled scene naming her
    // once; a linked chapter and a dismissed one name her too.
    void openHarbour()
    {
        auto scene = makeChapter("sec_bbbbbbbb", "", {makeBlock("blk_s1", "Ada.")});
        scene.kind = SectionKind::scene;
        // The count for this chapter is 0 + 2 + 1 = 3. The scene break also holds the text "Ada"
        // but is not counted, and the scene's mention belongs to the scene's own row.
        auto harbour = makeChapter("sec_aaaaaaaa", "The Harbour",
            {makeBlock("blk_h1", "The tide turned."), makeBlock("blk_h2", "Ada saw Ada."),
                makeBlock("blk_hb", "Ada", BlockKind::sceneBreak), makeBlock("blk_h3", "Then Ada left.")});
        harbour.children = {scene};
        auto linked = chapterWith("sec_cccccccc", "Linked", "Ada again.");
        linked.entryIDs = {"ent_aaaaaaaa"};
        auto dismissed = chapterWith("sec_dddddddd", "Dismissed", "Ada once more.");
        dismissed.dismissedEntryIDs = {"ent_aaaaaaaa"};
        auto untitled = chapterWith("sec_eeeeeeee", "", "Ada at last.");
        openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada")}, {harbour, linked, dismissed, untitled});
        showEntry("ent_aaaaaaaa");
    }
};

TEST_F(UnlinkedMentionsTest, listsOnlyUnlinkedUndismissedSectionsChapterBeforeScene)
{
    openHarbour();
    EXPECT_EQ(chips(), (QStringList {"The Harbour (3×)", "Untitled scene (1×)", "Untitled chapter (1×)"}));
    EXPECT_TRUE(mentions().isVisible());
    EXPECT_EQ(mentions().chip(0)->toolTip(), QStringLiteral("Show the first mention"));
    EXPECT_TRUE(mentions().chip(0)->isDashed());
    // The number is that of sections to link, not of mentions, which would be 5.
    EXPECT_EQ(mentions().linkAllButton()->text(), QStringLiteral("Link all 3"));

    // The chip opens the section at its first block that names the entry.
    act([this] { mentions().chip(0)->click(); });
    EXPECT_EQ(model->selection(), SidebarItem::section("sec_aaaaaaaa"));
    // The first block, blk_h1, names nobody and is passed over.
    EXPECT_EQ(model->revealBlockID(), std::optional<std::string>("blk_h2"));
    act([this] { mentions().chip(1)->click(); });
    EXPECT_EQ(model->revealBlockID(), std::optional<std::string>("blk_s1"));
}

TEST_F(UnlinkedMentionsTest, linkNotHereAndLinkAllAreOneStepEach)
{
    openHarbour();
    // Row 1 is the untitled scene. Dismissing writes to that scene alone and adds no link.
    act([this] { mentions().notHereButton(1)->click(); });
    EXPECT_EQ(undo->undoActionName(), "Dismiss Suggested Link");
    EXPECT_EQ(section("sec_bbbbbbbb").dismissedEntryIDs, std::vector<std::string> {"ent_aaaaaaaa"});
    EXPECT_TRUE(section("sec_bbbbbbbb").entryIDs.empty());
    EXPECT_EQ(chips(), (QStringList {"The Harbour (3×)", "Untitled chapter (1×)"}));
    EXPECT_EQ(mentions().linkAllButton()->text(), QStringLiteral("Link all 2"));

    act([this] { mentions().linkAllButton()->click(); });
    EXPECT_EQ(undo->undoActionName(), "Link Entry");
    EXPECT_EQ(section("sec_aaaaaaaa").entryIDs, std::vector<std::string> {"ent_aaaaaaaa"});
    EXPECT_EQ(section("sec_eeeeeeee").entryIDs, std::vector<std::string> {"ent_aaaaaaaa"});
    EXPECT_TRUE(chips().isEmpty());
    // Without rows the whole list disappears, not just its button.
    EXPECT_FALSE(mentions().isVisible());

    // One undo unlinks both; the next brings the dismissed row back.
    act([this] { undo->undo(); });
    EXPECT_EQ(chips(), (QStringList {"The Harbour (3×)", "Untitled chapter (1×)"}));
    EXPECT_TRUE(mentions().isVisible());
    EXPECT_TRUE(mentions().linkAllButton()->isVisible());
    act([this] { undo->undo(); });
    EXPECT_EQ(chips().size(), 3);

    // After both undos the rows are as at the start, so row 2 is the untitled chapter.
    act([this] { mentions().linkButton(2)->click(); });
    EXPECT_EQ(section("sec_eeeeeeee").entryIDs, std::vector<std::string> {"ent_aaaaaaaa"});
    EXPECT_TRUE(mentions().linkAllButton()->isVisible());
    EXPECT_EQ(mentions().linkAllButton()->text(), QStringLiteral("Link all 2"));
    act([this] { mentions().linkButton(1)->click(); });
    // Linking the scene leaves one row, and for a single row there is no button for all.
    EXPECT_FALSE(mentions().linkAllButton()->isVisible());
}

TEST_F(UnlinkedMentionsTest, aThemeIsFoundOnlyThroughItsAliases)
{
    // The text holds the theme's name twice, yet the list stays empty until an alias is added.
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::theme, "Grief")}, {chapterWith("sec_aaaaaaaa", "One", "Grief and grief.")});
    showEntry("ent_aaaaaaaa");
    EXPECT_TRUE(mentions().shown().empty());
    EXPECT_FALSE(mentions().isVisible());
    act([this] {
        store().entries().update("ent_aaaaaaaa",
            EntryUpdate().set<&CodexEntry::aliases>(std::vector<std::string> {"grief"}), true);
    });
    // The alias is found as written and capitalised.
    EXPECT_EQ(chips(), QStringList {"One (2×)"});
    EXPECT_TRUE(mentions().isVisible());
}

TEST_F(UnlinkedMentionsTest, aNotesKeystrokeSearchesNothingAndATextChangeOnlyItsSection)
{
    openHarbour();
    const auto scans = mentions().cache().scans();
    // One search for each of the five sections, the nested scene, the linked chapter and the
    // dismissed one included.
    EXPECT_EQ(scans, 5u);
    view->notesEditor()->setFocus();
    QTest::keyClicks(view->notesEditor(), QStringLiteral("Tall."));
    settle();
    // Proves that the keys arrived in the notes; otherwise an unchanged count would say nothing.
    EXPECT_EQ(entry("ent_aaaaaaaa").body, "Tall.");
    EXPECT_EQ(mentions().cache().scans(), scans);

    act([this] { store().typing().type({TypedField::Name::blockText, "blk_eeeeeeee"}, "Nobody here."); });
    // The other four sections keep their earlier results.
    EXPECT_EQ(mentions().cache().scans(), scans + 1);
    EXPECT_EQ(chips(), (QStringList {"The Harbour (3×)", "Untitled scene (1×)"}));

    // A new alias is a new search of every section.
    act([this] {
        store().entries().update("ent_aaaaaaaa",
            EntryUpdate().set<&CodexEntry::aliases>(std::vector<std::string> {"the pilot"}), true);
    });
    // One search for the typed section and five for the new alias make six.
    EXPECT_EQ(mentions().cache().scans(), scans + 6);
}

} // namespace
