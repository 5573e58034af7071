/*
 * Covers the part of an entry's page that shows its linked sections as chips, together with the
 * menu that links more, the suggestions for unlinked mentions and the menu that changes the
 * entry's kind. Every test opens a project built in memory, shows one entry, then acts through the
 * page's own widgets or through the store. Checks read both the stored sections and the widgets,
 * so a change that reaches only one side fails. The page has to be shown before its boxes can be
 * reached, since the helpers look them up through the current view.
 */
#include "overview/StoryBibleTest.h"
#include "overview/entry/EntryAppearances.h"
#include "overview/entry/EntryBeatsBox.h"
#include "overview/entry/EntryKindMenu.h"
#include "overview/entry/EntryUnlinkedMentions.h"
#include "store/EntryOperations.h"
#include "widgets/Chip.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Swatch.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace storybibletest;

namespace {

class EntryAppearancesTest : public StoryBibleTest {
protected:
    // Goes through view on each call, so it follows a view that a test has replaced. A view has to
    // exist by then.
    EntryAppearances& box() const { return *view->appearances(); }
    // The chips' sections, in the order shown.
    std::vector<std::string> chipSections() const
    {
        std::vector<std::string> ids;
        // A chip's object name is the id of its section, which is also how openButton and
        // unlinkButton find it. Only direct children count, so nothing nested inside a chip can
        // add an id.
        for (auto* chip : box().chips()->findChildren<Chip*>(QString(), Qt::FindDirectChildrenOnly))
            ids.push_back(chip->objectName().toStdString());
        return ids;
    }
    QPushButton* openButton(const std::string& sectionID) const
    {
        // The section must have a chip: a failed lookup gives null, which is dereferenced here.
        return box().chips()->findChild<Chip*>(QString::fromStdString(sectionID))->findChild<QPushButton*>(QStringLiteral("open"));
    }
    QToolButton* unlinkButton(const std::string& sectionID) const
    {
        return box().chips()->findChild<Chip*>(QString::fromStdString(sectionID))->findChild<QToolButton*>(QStringLiteral("unlink"));
    }

    // Part One > One > Arrival, then Two.
    std::vector<Section> outline()
    {
        // Built from the inside out, because assigning children copies the section. A change made
        // to arrival after that copy would not reach the outline.
        auto arrival = makeChapter("sec_cccccccc", "Arrival", {});
        arrival.kind = SectionKind::scene;
        arrival.status = SectionStatus::final;
        // The empty title is on purpose: the link menu has to show "Untitled chapter" for it.
        auto one = makeChapter("sec_bbbbbbbb", "", {});
        one.children = {arrival};
        auto part = makeChapter("sec_aaaaaaaa", "Part One", {});
        part.kind = SectionKind::part;
        part.children = {one};
        // Two sits at index 1 of the result, which is what sections[1] means in the tests below.
        return {part, makeChapter("sec_dddddddd", "Two", {})};
    }
};

TEST_F(EntryAppearancesTest, chipsFollowTheOutlineAndTheMenuIndentsByDepth)
{
    auto sections = outline();
    sections[1].entryIDs = {"ent_aaaaaaaa"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada")}, sections);
    showEntry("ent_aaaaaaaa");
    EXPECT_FALSE(box().emptyLine()->isVisible());
    EXPECT_EQ(chipSections(), std::vector<std::string> {"sec_dddddddd"});
    // Two is already linked, so the menu leaves it out. The others get four spaces per level: none
    // for the part, four for its chapter, eight for the scene.
    EXPECT_EQ(menuItems(*box().linkMenu()), (QStringList {"Part One", "    Untitled chapter", "        Arrival"}));
    // The button keeps a margin of 4 below the chips. With no chips it is 0, as the next test
    // checks.
    EXPECT_EQ(box().linkButton()->contentsMargins().top(), 4);

    // Linking a section earlier in the outline puts its chip first.
    act([this] { box().linkMenu()->actions()[2]->trigger(); });
    // Action 2 was Arrival, the third item of the menu checked above. It comes before Two in the
    // outline, so its chip goes first although it was linked last.
    EXPECT_EQ(undo->undoActionName(), "Link Entry");
    EXPECT_EQ(chipSections(), (std::vector<std::string> {"sec_cccccccc", "sec_dddddddd"}));
    EXPECT_EQ(openButton("sec_cccccccc")->toolTip(), plainToolTip(QStringLiteral("Open Arrival")));
    // Arrival is the one section that outline() marks as final, and its swatch is expected in the
    // ink colour.
    EXPECT_EQ(openButton("sec_cccccccc")->findChild<Swatch*>()->color(), Palette::ink());
    EXPECT_EQ(unlinkButton("sec_cccccccc")->accessibleName(), QStringLiteral("Unlink from Arrival"));
    EXPECT_EQ(EntryView::facts(*project(), entry("ent_aaaaaaaa"))[1], QStringLiteral("In 2 sections"));

    act([this] { openButton("sec_dddddddd")->click(); });
    EXPECT_EQ(model->selection(), SidebarItem::section("sec_dddddddd"));
}

TEST_F(EntryAppearancesTest, anUnlinkedEntryAndAFullyLinkedOneShowOnlyWhatApplies)
{
    auto sections = outline();
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::item, "Key")}, sections);
    showEntry("ent_aaaaaaaa");
    EXPECT_TRUE(box().emptyLine()->isVisible());
    EXPECT_EQ(box().emptyLine()->text(), QStringLiteral("Not linked to any section yet."));
    EXPECT_TRUE(box().linkButton()->isVisible());
    EXPECT_EQ(box().linkButton()->contentsMargins().top(), 0);

    act([this] {
        // These are all four sections of the outline, linked through the store instead of the
        // menu. Nothing is left to offer, so the link button has to go.
        store().entries().link(
            "ent_aaaaaaaa", {"sec_aaaaaaaa", "sec_bbbbbbbb", "sec_cccccccc", "sec_dddddddd"});
    });
    EXPECT_FALSE(box().linkButton()->isVisible());
    EXPECT_EQ(chipSections().size(), 4u);

    // Drops the page of the first project before another one is opened in its place.
    view.reset();
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::item, "Key")});
    showEntry("ent_aaaaaaaa");
    EXPECT_TRUE(box().emptyLine()->isVisible());
    // The new project has no sections: the entry is unlinked, so the empty line shows, but there
    // is nothing to link and the button stays hidden.
    EXPECT_FALSE(box().linkButton()->isVisible());
}

TEST_F(EntryAppearancesTest, aLinkListedTwiceIsOneChipAndUnlinkingRemovesBoth)
{
    auto sections = outline();
    // The same id twice in one section, as a stored list may hold it. The page shows one chip, and
    // one click has to clear both copies, or the chip would come back.
    sections[1].entryIDs = {"ent_aaaaaaaa", "ent_aaaaaaaa"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada")}, sections);
    showEntry("ent_aaaaaaaa");
    EXPECT_EQ(chipSections(), std::vector<std::string> {"sec_dddddddd"});
    act([this] { unlinkButton("sec_dddddddd")->click(); });
    EXPECT_TRUE(section("sec_dddddddd").entryIDs.empty());
    EXPECT_EQ(undo->undoActionName(), "Unlink Entry");
    EXPECT_TRUE(chipSections().empty());
    EXPECT_TRUE(box().emptyLine()->isVisible());
}

TEST_F(EntryAppearancesTest, linkingLiftsADismissalAndOneUndoRestoresBoth)
{
    auto two = chapterWith("sec_dddddddd", "Two", "Ada waited.");
    // The text names Ada, so without this dismissal the section would be a candidate for the
    // suggestions.
    two.dismissedEntryIDs = {"ent_aaaaaaaa"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada")}, {two});
    showEntry("ent_aaaaaaaa");
    EXPECT_TRUE(box().unlinkedMentions()->shown().empty());
    // The project has a single section, so the menu's first action links it.
    act([this] { box().linkMenu()->actions()[0]->trigger(); });
    EXPECT_EQ(section("sec_dddddddd").entryIDs, std::vector<std::string> {"ent_aaaaaaaa"});
    EXPECT_TRUE(section("sec_dddddddd").dismissedEntryIDs.empty());
    // Link and dismissal change in one step. Were they two, this single undo would leave the
    // section unlinked but no longer dismissed, and the suggestion would appear.
    act([this] { undo->undo(); });
    EXPECT_TRUE(section("sec_dddddddd").entryIDs.empty());
    EXPECT_EQ(section("sec_dddddddd").dismissedEntryIDs, std::vector<std::string> {"ent_aaaaaaaa"});
    EXPECT_TRUE(box().unlinkedMentions()->shown().empty());
}

TEST_F(EntryAppearancesTest, theKindMenuNamesTheKindAndTheSameKindMakesNoStep)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::plotline, "Escape")});
    showEntry("ent_aaaaaaaa");
    EXPECT_EQ(view->kindButton()->text(), QStringLiteral("Kind: Plotline"));
    QStringList kinds;
    QString checked;
    for (auto* action : view->kindMenu()->actions()) {
        kinds.append(action->text());
        if (action->isChecked())
            checked = action->text();
    }
    EXPECT_EQ(kinds, (QStringList {"Character", "Location", "Plotline", "Item", "Theme", "Source", "Contributor", "Note"}));
    EXPECT_EQ(checked, QStringLiteral("Plotline"));

    // Index 2 is Plotline, the kind the entry already has, so no undo step may appear.
    act([this] { view->kindMenu()->actions()[2]->trigger(); });
    EXPECT_FALSE(undo->canUndo());

    // Index 1 is Location, a real change, which has to reach the store, the button's text and the
    // check mark.
    act([this] { view->kindMenu()->actions()[1]->trigger(); });
    EXPECT_EQ(entry("ent_aaaaaaaa").kind, EntryKind::location);
    EXPECT_EQ(undo->undoActionName(), "Edit Entry");
    EXPECT_EQ(view->kindButton()->text(), QStringLiteral("Kind: Location"));
    EXPECT_TRUE(view->kindMenu()->actions()[1]->isChecked());
    // A location with no beats has no beats box.
    EXPECT_FALSE(view->beatsBox()->isVisible());
}

TEST_F(EntryAppearancesTest, namesAndTitlesWithMarkupShowVerbatim)
{
    auto odd = chapterWith("sec_aaaaaaaa", "A & <b>B</b>", "Ann met Ann.");
    odd.entryIDs = {"ent_aaaaaaaa"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann"), makeEntry("ent_bbbbbbbb", EntryKind::character, "Bo")},
        {odd, chapterWith("sec_bbbbbbbb", "C & <i>D</i>", "Bo")});
    showEntry("ent_aaaaaaaa");
    // The title is held as plain text, so the tags show as typed instead of turning into bold
    // text.
    auto* title = openButton("sec_aaaaaaaa")->findChild<QLabel*>(QStringLiteral("title"));
    EXPECT_EQ(title->text(), QStringLiteral("A & <b>B</b>"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(openButton("sec_aaaaaaaa")->toolTip(), plainToolTip(QStringLiteral("Open A & <b>B</b>")));
    // In a Qt menu a single ampersand marks a shortcut letter, so it is doubled to be drawn as
    // one. Labels and chips keep the title unchanged. The first section is missing here because
    // Ann is linked to it.
    EXPECT_EQ(menuItems(*box().linkMenu()), QStringList {"C && <i>D</i>"});

    showEntry("ent_bbbbbbbb");
    auto* mentions = box().unlinkedMentions();
    ASSERT_EQ(mentions->shown().size(), 1u);
    // "Bo" occurs once in the second section, hence the count of 1.
    EXPECT_EQ(mentions->chip(0)->text(), QStringLiteral("C & <i>D</i> (1×)"));
    EXPECT_EQ(mentions->notHereButton(0)->toolTip(), plainToolTip(QStringLiteral("Stop suggesting this link for C & <i>D</i>")));
}

} // namespace
