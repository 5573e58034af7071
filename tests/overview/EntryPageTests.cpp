/*
 * Covers the rest of an entry's page: the facts line, attributes, beats, relations, the title and
 * the deletion of the entry. The tests follow one path: open a project, show an entry, change
 * something through a box or the store, then compare the stored entry with what the page shows.
 * Several play a second writer by changing the store behind the page's back, and check that the
 * author's next action neither loses nor revives data. Keyboard focus is part of the contract,
 * since a newly added row has to take the caret, so the page is shown in an active window.
 */
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "overview/Page.h"
#include "overview/PagesTestSupport.h"
#include "overview/StoryBibleTest.h"
#include "overview/entry/EntryAppearances.h"
#include "overview/entry/EntryAttributesBox.h"
#include "overview/entry/EntryBeatsBox.h"
#include "overview/entry/EntryLink.h"
#include "overview/entry/EntryRelationsBox.h"
#include "overview/entry/EntryUnlinkedMentions.h"
#include "overview/entry/EntryView.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/SectionOperations.h"
#include "widgets/CapsLabel.h"
#include "widgets/EditableTitle.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/RowMenu.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

using namespace editortest;

namespace {

using storybibletest::makeEntry;

class EntryPageTest : public EditorTest {
protected:
    void openWith(std::vector<CodexEntry> entries, std::vector<Section> sections = {})
    {
        // The sections go in with makeProject and the entries are set afterwards, so both are
        // complete before the project is opened.
        auto made = makeProject(projectID, std::move(sections));
        made.entries = std::move(entries);
        open(made);
    }
    EntryView& showEntry(const std::string& entryID)
    {
        const auto current = *project();
        // Builds a new page in place of the old one, so pointers to widgets of an earlier page
        // must not be used after this. The id has to exist, as the lookup is dereferenced at once.
        view = std::make_unique<EntryView>(*model, current, *findEntry(current, entryID));
        view->resize(800, 900);
        view->show();
        // A widget reports focus only while its window is active, so the caret checks below depend
        // on waiting for that here.
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
        return *view;
    }
    // Returns a copy of the stored entry as it is now. Tests have to call it again after a change
    // to see the new state.
    CodexEntry entry(const std::string& id) const { return *findEntry(*project(), id); }
    QString factsText() const { return view->page()->factsLabel()->text(); }
    QStringList addTitles() const
    {
        QStringList titles;
        for (auto* button : view->attributesBox()->addButtons()) {
            // The first button is a PillButton, whose title is read through title(); the
            // suggestions are ordinary buttons with a text.
            auto* pill = qobject_cast<PillButton*>(button);
            titles.append(pill ? pill->title() : button->text());
        }
        return titles;
    }

    pagestest::ScopedDefaultLocale locale;
    const std::string projectID = "prj_aaaaaaaa";
    // Declared last, so the page is destroyed before the other members of the fixture.
    std::unique_ptr<EntryView> view;
};

TEST_F(EntryPageTest, factsCountSectionsAtAnyDepthAndBeatsOfAPlotline)
{
    auto scene = makeChapter("sec_bbbbbbbb", "Arrival", {});
    scene.kind = SectionKind::scene;
    scene.entryIDs = {"ent_aaaaaaaa"};
    auto chapter = makeChapter("sec_aaaaaaaa", "One", {});
    // Ann is linked only in the scene, one level below the chapter, so her count of 1 proves that
    // nested sections are searched.
    chapter.children = {scene};
    auto place = makeEntry("ent_cccccccc", EntryKind::location, "Quay");
    place.beats = {{"bt_a", "Fog", {}}, {"bt_b", "Bell", {}}};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann"), makeEntry("ent_bbbbbbbb", EntryKind::character, ""),
                 makeEntry("ent_dddddddd", EntryKind::plotline, "Escape"), place},
        {chapter});

    EXPECT_EQ(Page::factsText(EntryView::facts(*project(), entry("ent_bbbbbbbb"))),
        QStringLiteral("Character  ·  In 0 sections"));
    EXPECT_EQ(Page::factsText(EntryView::facts(*project(), entry("ent_aaaaaaaa"))),
        QStringLiteral("Character  ·  In 1 section"));
    // A plotline states its beats even when there are none. The location has two beats but gets
    // only the kind and the section count, so its facts stay at two.
    EXPECT_EQ(EntryView::facts(*project(), entry("ent_dddddddd")).last(), QStringLiteral("0 beats"));
    EXPECT_EQ(EntryView::facts(*project(), entry("ent_cccccccc")).size(), 2);

    // Three cases decide whether the beats box shows: a location that has beats shows it, a
    // plotline without beats shows it with the table hidden, and a character without beats doesn't
    // show it.
    showEntry("ent_cccccccc");
    EXPECT_TRUE(view->beatsBox()->isVisible());
    showEntry("ent_dddddddd");
    EXPECT_TRUE(view->beatsBox()->isVisible());
    EXPECT_FALSE(view->beatsBox()->table()->isVisible());
    showEntry("ent_aaaaaaaa");
    EXPECT_FALSE(view->beatsBox()->isVisible());
}

TEST_F(EntryPageTest, theNoticesOfATurnShowOnTheNextAndOnlyWhereTheyReach)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Mara")},
        {makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "Night")}),
            makeChapter("sec_bbbbbbbb", "Two", {makeBlock("blk_bbbbbbbb", "Day")})});
    showEntry("ent_aaaaaaaa");
    // This pointer serves the whole test, because the page is not built again: each update has to
    // happen inside the existing widgets.
    auto* mentions = view->appearances()->unlinkedMentions();
    // A name the author has changed and not yet left, which only a change of the entry writes over.
    view->page()->editableTitle()->setText(QStringLiteral("Mar"));
    // Turns each suggestion into its title and count, such as "One 2", so that order, title and
    // count are compared at once.
    const auto titles = [&] {
        std::vector<std::string> shown;
        for (const auto& candidate : mentions->shown())
            shown.push_back(candidate.title + " " + std::to_string(candidate.mention.count));
        return shown;
    };
    // The cases run in order on one project, and each starts from what the one before left behind.
    // "Dawn" in the last case is the section renamed in the second.
    const struct {
        const char* name;
        std::function<void()> changes;
        std::vector<std::string> named;
        QString facts;
        QString title;
    } cases[] = {
        {"a burst of edits naming the entry",
            [&] {
                // The text of the first block is set twice in one turn, and only the last one may
                // count: "Mara waits for Mara" gives 2, not 1 or 3.
                store().blocks().setText("blk_aaaaaaaa", "Mara waits");
                store().blocks().setText("blk_aaaaaaaa", "Mara waits for Mara");
                store().blocks().setText("blk_bbbbbbbb", "Mara sleeps");
            },
            {"One 2", "Two 1"}, QStringLiteral("Character  ·  In 0 sections"), QStringLiteral("Mar")},
        {"a section renamed",
            [&] { store().sections().update("sec_bbbbbbbb", {.title = std::string("Dawn")}, false); },
            {"One 2", "Dawn 1"}, QStringLiteral("Character  ·  In 0 sections"), QStringLiteral("Mar")},
        {"a section linked by a client", [&] { store().entries().link("ent_aaaaaaaa", {"sec_aaaaaaaa"}); },
            {"Dawn 1"}, QStringLiteral("Character  ·  In 1 section"), QStringLiteral("Mara")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the change, to show that the page stays as it was until control returns to
        // the event loop.
        const auto shown = titles();
        const auto facts = factsText();
        c.changes();
        EXPECT_EQ(titles(), shown) << "nothing shows before the next turn";
        EXPECT_EQ(factsText(), facts);
        settle();
        // After the link, "One" leaves the suggestions and the section count rises to 1. The
        // half-typed "Mar" survives the first two cases, but here gives way to the stored "Mara".
        EXPECT_EQ(titles(), c.named);
        // The label holds the facts in capitals, while the table above lists them as facts() words
        // them.
        EXPECT_EQ(factsText(), c.facts.toUpper());
        EXPECT_EQ(view->page()->editableTitle()->text(), c.title);
    }
}

TEST_F(EntryPageTest, attributesAddWithCaretAndSuggestionsHideCaseInsensitively)
{
    auto ann = makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann");
    // The key in capitals has to hide the suggestion "+ Look", so the comparison must ignore case.
    ann.attributes = {{"atr_look", "LOOK", "tall"}};
    openWith({ann, makeEntry("ent_bbbbbbbb", EntryKind::note, "Memo")});
    showEntry("ent_aaaaaaaa");
    EXPECT_EQ(addTitles(), (QStringList {"Attribute", "+ Role", "+ Age", "+ Wants", "+ Voice"}));

    // Button 0 adds an attribute without a preset key, so the caret goes to the key.
    act([this] { view->attributesBox()->addButtons()[0]->click(); });
    auto added = entry("ent_aaaaaaaa").attributes;
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(undo->undoActionName(), "Edit Entry");
    // Kept and used again after the next row is added, so adding a row must not rebuild the rows
    // that are already there.
    auto* key = view->attributesBox()->row(added[1].id)->findChild<QLineEdit*>(QStringLiteral("key"));
    EXPECT_TRUE(key->hasFocus());

    act([this] { view->attributesBox()->addButtons()[1]->click(); }); // "+ Role"
    added = entry("ent_aaaaaaaa").attributes;
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[2].key, "Role");
    // Here the key is given by the button, so the caret goes straight to the value.
    EXPECT_TRUE(view->attributesBox()->row(added[2].id)->findChild<QWidget*>(QStringLiteral("value"))->hasFocus());
    EXPECT_EQ(addTitles(), (QStringList {"Attribute", "+ Age", "+ Wants", "+ Voice"}));

    // A key typed in small letters is stored as typed and drawn in capitals.
    key->setFocus();
    // Gives the second attribute the same key as the third, apart from case. Both stay, and the
    // store keeps the small letters; the capitals come from the font alone.
    QTest::keyClicks(key, QStringLiteral("role"));
    settle();
    EXPECT_EQ(entry("ent_aaaaaaaa").attributes[1].key, "role");
    EXPECT_EQ(key->font().capitalization(), QFont::AllUppercase);

    // Moves are disabled at the ends.
    auto* first = view->attributesBox()->row("atr_look")->findChild<RowMenu*>();
    EXPECT_FALSE(first->moveUpAction()->isEnabled());
    EXPECT_TRUE(first->moveDownAction()->isEnabled());
    // This row is the last of three, so it can't move down, just as the first can't move up.
    EXPECT_FALSE(view->attributesBox()->row(added[2].id)->findChild<RowMenu*>()->moveDownAction()->isEnabled());

    showEntry("ent_bbbbbbbb");
    // A note gets no suggested keys, only the button for a free attribute.
    EXPECT_EQ(addTitles(), (QStringList {"Attribute"}));
}

TEST_F(EntryPageTest, anAttributeAppendedElsewhereSurvivesTheAuthorsMove)
{
    auto ann = makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann");
    ann.attributes = {{"atr_a", "Role", "pilot"}, {"atr_b", "Age", "40"}};
    openWith({ann});
    showEntry("ent_aaaaaaaa");
    auto changed = ann.attributes;
    changed.push_back({"atr_c", "Wants", "home"});
    // A client appends an attribute; the box still holds the list from before.
    store().entries().update("ent_aaaaaaaa", EntryUpdate().set<&CodexEntry::attributes>(changed), true);
    // Hands the box the old list of two again, so that it acts on a view of the entry that the
    // store has already left behind.
    view->attributesBox()->show(ann);
    // The move has to be applied by id to the stored list. Writing back the box's own two rows
    // would drop atr_c. The stored order goes from a, b, c to b, a, c.
    act([this] { view->attributesBox()->move("atr_b", -1); });
    const auto stored = entry("ent_aaaaaaaa").attributes;
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].id, "atr_b");
    EXPECT_EQ(stored[1].id, "atr_a");
    EXPECT_EQ(stored[2].id, "atr_c");

    act([this] { view->attributesBox()->remove("atr_a"); });
    EXPECT_EQ(entry("ent_aaaaaaaa").attributes.size(), 2u);
}

TEST_F(EntryPageTest, typingIntoAnAttributeTheStoreRemovedChangesNothing)
{
    auto ann = makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann");
    ann.attributes = {{"atr_a", "Role", "pilot"}};
    openWith({ann});
    showEntry("ent_aaaaaaaa");
    auto* value = view->attributesBox()->row("atr_a")->findChild<QWidget*>(QStringLiteral("value"));
    value->setFocus();
    // Starts an edit in the row first, so that the removal hits a field that is being typed in.
    QTest::keyClicks(value, QStringLiteral("x"));
    act([this] {
        store().entries().update(
            "ent_aaaaaaaa", EntryUpdate().set<&CodexEntry::attributes>(std::vector<EntryAttribute> {}), true);
    });
    // Taken after the removal: whatever the next keys do, the entries have to stay equal to this.
    const auto before = *project();
    // The focused field may have gone with its row. The keys then go to whatever has the focus, or
    // to the page if nothing has.
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), QStringLiteral("yz"));
    settle();
    EXPECT_EQ(entry("ent_aaaaaaaa").attributes.size(), 0u);
    EXPECT_FALSE(view->attributesBox()->table()->isVisible());
    // Compares the entries as a whole, so a late write that brought the attribute back or changed
    // another field would fail.
    EXPECT_EQ(project()->entries, before.entries);
}

TEST_F(EntryPageTest, deleteAsksThenDeletesAndUndoBringsTheLinksBack)
{
    auto chapter = makeChapter("sec_aaaaaaaa", "One", {});
    chapter.entryIDs = {"ent_aaaaaaaa"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, ""), makeEntry("ent_bbbbbbbb", EntryKind::item, "A & <b>B</b>")},
        {chapter});
    showEntry("ent_bbbbbbbb");
    // The call returns while the question is still open, so the test can read the box and answer
    // it itself.
    auto* box = view->confirmDelete();
    EXPECT_EQ(box->text(), QStringLiteral("Delete “A & <b>B</b>”?"));
    // Plain text keeps the tags in the entry's name from being drawn as bold text.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->reject();
    settle();
    // Rejecting the question must leave both entries in place.
    EXPECT_EQ(project()->entries.size(), 2u);

    // Selects the entry that is about to go. Deleting it has to move the selection to the
    // overview, as the old one would point at nothing.
    model->setSelection(SidebarItem::entry("ent_aaaaaaaa"));
    showEntry("ent_aaaaaaaa");
    box = view->confirmDelete();
    // An entry without a name is called by its kind.
    EXPECT_EQ(box->text(), QStringLiteral("Delete “Untitled character”?"));
    EXPECT_EQ(box->informativeText(),
        QStringLiteral("This removes the entry and its links to sections. A backup is taken first, and Undo "
                       "brings it back."));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    QAbstractButton* remove = nullptr;
    for (auto* button : box->buttons()) {
        // Finds the button by its role, not its place, because the order of buttons differs
        // between platforms.
        if (box->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = button;
    }
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Delete"));
    act([remove] { remove->click(); });
    settle();
    EXPECT_EQ(project()->entries.size(), 1u);
    EXPECT_EQ(model->selection(), SidebarItem::overview());
    act([this] { undo->undo(); });
    EXPECT_EQ(project()->entries.size(), 2u);
    // The link lives in the section, not in the entry, so undo has to restore both.
    EXPECT_EQ(project()->sections[0].entryIDs, std::vector<std::string> {"ent_aaaaaaaa"});
}

TEST_F(EntryPageTest, beatsNumberIndentAndADanglingSectionLocksNothing)
{
    auto scene = makeChapter("sec_bbbbbbbb", "Arrival", {});
    scene.kind = SectionKind::scene;
    auto chapter = makeChapter("sec_aaaaaaaa", "One", {});
    chapter.children = {scene};
    auto plot = makeEntry("ent_aaaaaaaa", EntryKind::plotline, "Escape");
    // Three cases in one list: a section id that is not in the project, no section at all, and a
    // nested section that exists.
    plot.beats = {{"bt_gone", "Lost", std::string("sec_missing")}, {"bt_none", "Free", {}},
        {"bt_in", "Found", std::string("sec_bbbbbbbb")}};
    openWith({plot}, {chapter});
    showEntry("ent_aaaaaaaa");

    EXPECT_EQ(EntryBeatsBox::number(1), QStringLiteral("01"));
    // Numbers are padded to two digits and never cut: 9 becomes "09", 100 stays "100".
    EXPECT_EQ(EntryBeatsBox::number(9), QStringLiteral("09"));
    EXPECT_EQ(EntryBeatsBox::number(10), QStringLiteral("10"));
    EXPECT_EQ(EntryBeatsBox::number(100), QStringLiteral("100"));

    auto* beats = view->beatsBox();
    auto* gone = beats->row("bt_gone")->findChild<QPushButton*>(QStringLiteral("section"));
    EXPECT_EQ(gone->text(), QStringLiteral("No section"));
    // The lost link reads "No section" but is drawn in ink, while a beat that never had a section
    // is muted. The colour is what tells the two apart.
    EXPECT_EQ(gone->palette().color(QPalette::ButtonText), Palette::ink());
    auto* none = beats->row("bt_none")->findChild<QPushButton*>(QStringLiteral("section"));
    EXPECT_EQ(none->palette().color(QPalette::ButtonText), Palette::muted());
    QStringList items;
    for (auto* action : beats->sectionMenu("bt_gone")->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // "Open Section" comes first only if the beat's section exists, so the beat with the lost id
    // starts with "No Section". Sections are indented by four spaces per level.
    EXPECT_EQ(items, (QStringList {"No Section", "-", "One", "    Arrival"}));
    EXPECT_EQ(beats->sectionMenu("bt_in")->actions().first()->text(), QStringLiteral("Open Section"));

    // Writes the whole list of beats, the one with the lost id included. That id must not make the
    // store refuse the change.
    act([beats] { beats->move("bt_in", -1); });
    EXPECT_TRUE(model->actionError() == std::nullopt || model->actionError()->empty());
    EXPECT_EQ(entry("ent_aaaaaaaa").beats[1].id, "bt_in");

    act([beats] { beats->add(); });
    const auto added = entry("ent_aaaaaaaa").beats;
    ASSERT_EQ(added.size(), 4u);
    // The new beat is appended as the fourth, and the caret goes into its text.
    EXPECT_TRUE(beats->row(added[3].id)->findChild<QWidget*>(QStringLiteral("text"))->hasFocus());
}

TEST_F(EntryPageTest, relationsShowIncomingRowsAndOfferOnlyUnrelatedEntries)
{
    auto ann = makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann");
    // The relation is stored only with Ann. Bo's page has to find it from the other side and show
    // it as an incoming row.
    ann.relations = {{"rel_a", "ent_bbbbbbbb", ""}};
    auto bo = makeEntry("ent_bbbbbbbb", EntryKind::character, "Bo");
    auto quay = makeEntry("ent_cccccccc", EntryKind::location, "Quay");
    openWith({ann, bo, quay});
    showEntry("ent_bbbbbbbb");
    auto* box = view->relationsBox();
    EXPECT_FALSE(box->helpLine()->isVisible());
    const auto incoming = box->incomingRows()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(incoming.size(), 1);
    EXPECT_EQ(incoming[0]->toolTip(), plainToolTip(QStringLiteral("Set on Ann's page")));
    EXPECT_FALSE(incoming[0]->findChildren<QLabel*>().isEmpty());
    // Ann's relation has no label, so the row falls back to a standard wording.
    EXPECT_EQ(incoming[0]->findChildren<QLabel*>()[0]->text(), QStringLiteral("relates to"));

    QStringList items;
    for (auto* action : box->targetMenu()->actions())
        items.append(action->text());
    // The kinds appear as headings among the actions. Bo is left out as the entry itself. Ann is
    // still offered, because her relation to Bo does not count as one that Bo has set.
    EXPECT_EQ(items, (QStringList {"Characters", "Ann", "Locations", "Quay"}));

    act([box] { box->relate("ent_cccccccc"); });
    const auto relations = entry("ent_bbbbbbbb").relations;
    ASSERT_EQ(relations.size(), 1u);
    // The new relation has no label yet, so the caret goes there.
    EXPECT_TRUE(box->row(relations[0].id)->findChild<QLineEdit*>(QStringLiteral("label"))->hasFocus());

    // A relation to an entry that is not in the project (a hand-edited file): a disabled
    // "Missing entry" without a tooltip, still removable.
    act([this] {
        store().entries().update(
            "ent_bbbbbbbb", EntryUpdate().set<&CodexEntry::relations>(std::vector<EntryRelation> {}), true);
    });
    auto stale = entry("ent_bbbbbbbb");
    stale.relations = {{"rel_x", "ent_missing", "ghost"}};
    auto current = *project();
    // Only the box gets this relation; the store has none. This plays the case without having to
    // open a damaged project.
    box->show(current, stale);
    auto* link = box->row("rel_x")->findChild<EntryLink*>();
    EXPECT_EQ(link->text(), QStringLiteral("Missing entry"));
    EXPECT_FALSE(link->isEnabled());
    EXPECT_TRUE(link->toolTip().isEmpty());
    // The id is unknown to the store, so the removal has to get by without finding it, and the
    // stored list stays empty.
    act([box] { box->removeRelation("rel_x"); });
    EXPECT_TRUE(entry("ent_bbbbbbbb").relations.empty());
}

TEST_F(EntryPageTest, roleAddsARowWithTheCaretInItsValue)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann")});
    showEntry("ent_aaaaaaaa");
    QAbstractButton* role = nullptr;
    // Looks for the button by its text, so the test doesn't depend on its position.
    for (auto* button : view->attributesBox()->addButtons())
        if (button->text() == QStringLiteral("+ Role"))
            role = button;
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->toolTip(), QStringLiteral("Add a Role attribute"));
    act([role] { role->click(); });
    const auto added = entry("ent_aaaaaaaa").attributes;
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].key, "Role");
    EXPECT_EQ(added[0].value, "");
    EXPECT_EQ(undo->undoActionName(), "Edit Entry");
    auto* row = view->attributesBox()->row(added[0].id);
    // The value takes the caret and the key does not, since the key is already filled in.
    EXPECT_TRUE(row->findChild<QWidget*>(QStringLiteral("value"))->hasFocus());
    EXPECT_FALSE(row->findChild<QLineEdit*>(QStringLiteral("key"))->hasFocus());
    // "Role" is now in use and leaves the suggestions. "+ Look" is offered here, unlike above,
    // because this entry has no such attribute.
    EXPECT_EQ(addTitles(), (QStringList {"Attribute", "+ Age", "+ Look", "+ Wants", "+ Voice"}));
}

TEST_F(EntryPageTest, twoBeatsOfOneIdEditTheFirstAndAreRemovedTogether)
{
    auto plot = makeEntry("ent_aaaaaaaa", EntryKind::plotline, "Escape");
    // Ids may repeat in a stored list. The page has to deal with the twins in a fixed way: an edit
    // goes to the first, a removal takes both.
    plot.beats = {{"bt_twin", "First", {}}, {"bt_twin", "Second", {}}, {"bt_other", "Third", {}}};
    openWith({plot});
    showEntry("ent_aaaaaaaa");
    auto* text = view->beatsBox()->row("bt_twin")->findChild<QWidget*>(QStringLiteral("text"));
    text->setFocus();
    // Moves the caret to the end of the text, so that the "!" is appended wherever the caret was
    // put on focus.
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    act([text] { QTest::keyClicks(text, QStringLiteral("!")); });
    settle();
    auto beats = entry("ent_aaaaaaaa").beats;
    ASSERT_EQ(beats.size(), 3u);
    EXPECT_EQ(beats[0].text, "First!");
    // The second twin keeps its text: an edit by id must not spread to every match.
    EXPECT_EQ(beats[1].text, "Second");

    // Removes by id, so both twins go at once and only the third beat is left.
    act([this] { view->beatsBox()->remove("bt_twin"); });
    beats = entry("ent_aaaaaaaa").beats;
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].id, "bt_other");
    EXPECT_EQ(undo->undoActionName(), "Edit Entry");
}

TEST_F(EntryPageTest, theRelationMenuNeedsTwoEntriesAndOffersOnlyTheUnrelated)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann")});
    showEntry("ent_aaaaaaaa");
    // A single entry has nobody to relate to, so the button is off.
    EXPECT_FALSE(view->relationsBox()->targetButton()->isEnabled());
    // Lets go of the first project's page before the second project is opened.
    view.reset();

    auto ann = makeEntry("ent_aaaaaaaa", EntryKind::character, "Ann");
    ann.relations = {{"rel_a", "ent_bbbbbbbb", "sister"}};
    openWith({ann, makeEntry("ent_bbbbbbbb", EntryKind::character, "Bo")});
    showEntry("ent_aaaaaaaa");
    // The button depends on there being a second entry, not on whether one is still free. Bo is
    // already related to Ann, so the button is on while its menu is empty.
    EXPECT_TRUE(view->relationsBox()->targetButton()->isEnabled());
    EXPECT_TRUE(view->relationsBox()->targetMenu()->actions().isEmpty());
}

} // namespace
