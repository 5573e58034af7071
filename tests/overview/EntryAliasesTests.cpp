/*
 * Checks how a comma-separated draft in the aliases field becomes the list of names stored on an
 * entry. The draft stays in the field until Return, a loss of focus, a request to commit pending
 * edits or a change of page sends it to the store, where it arrives split, trimmed and without
 * repeats. Counting the store's notices shows that typing, or a commit that changes nothing,
 * writes nothing. Some tests use the fixture's view directly; those about deletion, switching
 * projects and quitting build a whole DetailView, because there the page itself may be replaced
 * under the draft.
 */
#include "overview/StoryBibleTest.h"
#include "overview/entry/EntryAliasesBox.h"
#include "store/EntryOperations.h"
#include "widgets/BoxEditor.h"
#include "window/DetailView.h"

#include <QLabel>
#include <QLineEdit>

using namespace storybibletest;

namespace {

class EntryAliasesTest : public StoryBibleTest {
protected:
    // Looked up on each call because the view can be replaced during a test; a kept pointer would
    // dangle after view.reset().
    QLineEdit& field() const { return *view->aliasesBox()->field(); }
    QString variants() const { return view->aliasesBox()->variantsLabel()->text(); }
    // The author types into the field (replacing what it held) and presses Return.
    void typeAndReturn(const QString& text)
    {
        field().setFocus();
        field().setText(text);
        act([this] { QTest::keyClick(&field(), Qt::Key_Return); });
    }
    // Moves the focus to another editor on the same page, which is what makes the aliases field
    // commit its draft.
    void leaveField()
    {
        act([this] { view->summaryEditor()->setFocus(); });
    }
    // Counts the store's notices about the project from now on.
    void countWrites()
    {
        writes = 0;
        // Assigning replaces an earlier subscription. Call this after the entry is set up and
        // shown, so that only the writes under test are counted.
        counting = store().subscribe([this](const StoreChange& change) {
            if (change.property == StoreChange::Property::projects)
                ++writes;
        });
    }

    int writes = 0;
    Subscription counting;
};

TEST_F(EntryAliasesTest, returnEndsANameAsACommaDoes)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Mara Venn")});
    showEntry("ent_aaaaaaaa");
    field().setFocus();
    act([this] { QTest::keyClicks(&field(), QStringLiteral("Mara")); });
    act([this] { QTest::keyClick(&field(), Qt::Key_Return); });
    EXPECT_EQ(entry("ent_aaaaaaaa").aliases, (std::vector<std::string> {"Mara"}));
    // The new name is typed straight after Return, yet the field reads "Mara, Venn": Return has
    // also added the separator, ready for the next name.
    act([this] { QTest::keyClicks(&field(), QStringLiteral("Venn")); });
    EXPECT_EQ(field().text(), QStringLiteral("Mara, Venn"));
    act([this] { QTest::keyClick(&field(), Qt::Key_Return); });
    EXPECT_EQ(entry("ent_aaaaaaaa").aliases, (std::vector<std::string> {"Mara", "Venn"}));
    leaveField();
    EXPECT_EQ(field().text(), QStringLiteral("Mara, Venn")) << "left, the field shows the names as stored";
}

TEST_F(EntryAliasesTest, theCommitStoresTrimmedDistinctNamesAndWritesOnlyAChange)
{
    // In the first case "Jo, Jo ,, jo " splits into Jo, Jo, an empty piece and jo. The repeat and
    // the empty piece go, but jo stays because case counts. In the third, a no-break space and a
    // tab are trimmed like plain blanks; its literal is split so that the A of Ada is not read as
    // part of the hex escape.
    const struct {
        const char* draft;
        std::vector<std::string> before;
        std::vector<std::string> stored;
    } cases[] = {
        {"Jo, Jo ,, jo ", {}, {"Jo", "jo"}},
        // One name written two ways (decomposed first): the first spelling stays.
        {"e\xCC\x81, \xC3\xA9", {}, {"e\xCC\x81"}},
        {" \xC2\xA0" "Ada\t, Vance", {}, {"Ada", "Vance"}},
        // The same names with other blanks around the commas mean no change.
        {"  Ada ,Vance ", {"Ada", "Vance"}, {"Ada", "Vance"}},
        {",, ,", {"Ada"}, {}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.draft);
        openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada Vance", example.before)});
        showEntry("ent_aaaaaaaa");
        countWrites();
        typeAndReturn(QString::fromUtf8(example.draft));
        EXPECT_EQ(entry("ent_aaaaaaaa").aliases, example.stored);
        // Compares lists, not drafts. "  Ada ,Vance " gives the names already stored, so it must
        // cause no notice and no undo step, while ",, ," empties a list that held Ada and counts
        // as one change.
        const bool changed = example.stored != example.before;
        EXPECT_EQ(writes, changed ? 1 : 0);
        EXPECT_EQ(undo->canUndo(), changed);
        if (changed) {
            EXPECT_EQ(undo->undoActionName(), "Edit Entry");
        }
        // Return again finds nothing to write.
        act([this] { QTest::keyClick(&field(), Qt::Key_Return); });
        EXPECT_EQ(writes, changed ? 1 : 0);
        // Tears down the users before what they use: the subscription, then the view, then the
        // model. The next case starts with a new project and an empty undo history.
        counting.reset();
        view.reset();
        model.reset();
    }
}

TEST_F(EntryAliasesTest, typingWritesNothingAndLeavingStoresTheTidiedList)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada Vance", {"the captain"})});
    showEntry("ent_aaaaaaaa");
    EXPECT_EQ(field().text(), QStringLiteral("the captain"));
    countWrites();
    field().setFocus();
    // The field now holds "the captain ,Cap ,". Settling lets pending work run, so a count of zero
    // means that no delayed write was waiting either.
    QTest::keyClicks(&field(), QStringLiteral(" ,Cap ,"));
    settle();
    EXPECT_EQ(writes, 0);
    leaveField();
    EXPECT_EQ(entry("ent_aaaaaaaa").aliases, (std::vector<std::string> {"the captain", "Cap"}));
    EXPECT_EQ(field().text(), QStringLiteral("the captain, Cap"));

    // Emptying and leaving stores no names; Undo brings them back into the field.
    field().setFocus();
    // An empty field must store an empty list, not a list with one empty name.
    field().clear();
    leaveField();
    EXPECT_TRUE(entry("ent_aaaaaaaa").aliases.empty());
    // The focus is elsewhere by now, so the field takes the restored names; while focused it would
    // keep its own draft.
    act([this] { undo->undo(); });
    EXPECT_EQ(entry("ent_aaaaaaaa").aliases, (std::vector<std::string> {"the captain", "Cap"}));
    EXPECT_EQ(field().text(), QStringLiteral("the captain, Cap"));
}

TEST_F(EntryAliasesTest, aChangeElsewhereWhileFocusedStaysOutAndIsOverwrittenOnLeaving)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada Vance", {"Ada"})});
    showEntry("ent_aaaaaaaa");
    field().setFocus();
    // This draft is not yet stored when the update below changes the same aliases. The focused
    // field must not lose what the author is typing.
    field().setText(QStringLiteral("Ada, Captain"));
    act([this] {
        store().entries().update("ent_aaaaaaaa",
            EntryUpdate().set<&CodexEntry::aliases>(std::vector<std::string> {"Skipper"}), true);
    });
    EXPECT_EQ(field().text(), QStringLiteral("Ada, Captain"));
    // The variants line follows what is stored, not the field.
    EXPECT_TRUE(variants().contains(QStringLiteral("“Skipper”")));
    // The draft replaces the stored list as a whole. Nothing is merged, so "Skipper" is gone and
    // only Ada and Captain remain.
    leaveField();
    EXPECT_EQ(entry("ent_aaaaaaaa").aliases, (std::vector<std::string> {"Ada", "Captain"}));
}

TEST_F(EntryAliasesTest, deletingTheEntryWhileTypingWritesNothingAndSaysNothing)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada"), makeEntry("ent_bbbbbbbb", EntryKind::item, "Key")});
    // Selected before the DetailView is built, so that it opens on this entry's page.
    model->setSelection(SidebarItem::entry("ent_aaaaaaaa"));
    DetailView detail(*model);
    detail.resize(800, 1200);
    showActive(detail);
    auto* page = qobject_cast<EntryView*>(detail.content());
    ASSERT_NE(page, nullptr);
    // Belongs to the page, which is replaced once the entry is deleted; do not use it after that.
    auto* aliases = page->aliasesBox()->field();
    aliases->setFocus();
    aliases->setText(QStringLiteral("Zed"));
    countWrites();
    // The draft "Zed" is still uncommitted when its entry goes. Closing the page must drop it
    // quietly: a late commit would show up as a second write or as an action error.
    act([this] { model->deleteEntry("ent_aaaaaaaa"); });
    settle();
    EXPECT_EQ(writes, 1); // the deletion alone
    EXPECT_EQ(model->actionError(), std::nullopt);
    EXPECT_EQ(project()->entries.size(), 1u);
    EXPECT_EQ(detail.route().kind, DetailView::Route::Kind::overview);
}

TEST_F(EntryAliasesTest, aDraftGoesToItsOwnEntryWhenAnotherProjectOpens)
{
    auto other = makeProject("prj_bbbbbbbb", {});
    // Shares its id with the entry opened below. A commit that looked the id up in whichever
    // project is open at that moment would give the draft to this namesake.
    other.entries = {makeEntry("ent_aaaaaaaa", EntryKind::character, "Namesake")};
    home.addProjects({other});
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada")});
    model->setSelection(SidebarItem::entry("ent_aaaaaaaa"));
    DetailView detail(*model);
    detail.resize(800, 1200);
    showActive(detail);
    auto* aliases = qobject_cast<EntryView*>(detail.content())->aliasesBox()->field();
    aliases->setFocus();
    aliases->setText(QStringLiteral("Captain, Skipper"));

    act([this] { model->setProjectID(std::string("prj_bbbbbbbb")); });
    settle();
    // Each entry is looked up through its own project, since the entry id alone does not tell the
    // two apart.
    EXPECT_EQ(store().findProject(projectID)->entries[0].aliases, (std::vector<std::string> {"Captain", "Skipper"}));
    EXPECT_TRUE(store().findProject("prj_bbbbbbbb")->entries[0].aliases.empty());
    EXPECT_EQ(model->actionError(), std::nullopt);
}

TEST_F(EntryAliasesTest, theQuitTimeSaveCommitsTheDraftFirst)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada")});
    model->setSelection(SidebarItem::entry("ent_aaaaaaaa"));
    DetailView detail(*model);
    showActive(detail);
    auto* aliases = qobject_cast<EntryView*>(detail.content())->aliasesBox()->field();
    aliases->setFocus();
    aliases->setText(QStringLiteral("Captain"));
    // Neither the focus nor the page changes here, and the check follows at once, so the draft has
    // to be stored before the signal returns.
    Q_EMIT model->commitPendingEditsRequested();
    EXPECT_EQ(entry("ent_aaaaaaaa").aliases, std::vector<std::string> {"Captain"});
}

TEST_F(EntryAliasesTest, theVariantsLineShowsWhatTheTextIsSearchedFor)
{
    // One entry of each kind whose wording differs: a character is searched for by its full name
    // and parts of it, a theme only by its other names, and a location has its own placeholder.
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Captain Ada Vance", {"A"}),
        makeEntry("ent_bbbbbbbb", EntryKind::theme, "Grief"), makeEntry("ent_cccccccc", EntryKind::location, "Harbour")});
    showEntry("ent_aaaaaaaa");
    // The title word is no name word, and a one-character alias is stored but not searched for.
    EXPECT_EQ(variants(), QStringLiteral("Spotted in the text as “Captain Ada Vance”, “Vance”, “Ada”"));
    EXPECT_EQ(field().text(), QStringLiteral("A"));
    EXPECT_EQ(field().placeholderText(), QStringLiteral("First name, nickname, title (“the pilot”)"));

    showEntry("ent_bbbbbbbb");
    EXPECT_EQ(variants(), QStringLiteral("Not looked for in the text. Add other names to spot mentions."));
    EXPECT_EQ(field().placeholderText(), QStringLiteral("Other names used in the text, separated by commas"));
    field().setFocus();
    // The draft alone must not change the line, which follows the stored aliases; it names "grief"
    // only after the field is left.
    field().setText(QStringLiteral("grief"));
    settle();
    EXPECT_EQ(variants(), QStringLiteral("Not looked for in the text. Add other names to spot mentions."));
    leaveField();
    EXPECT_EQ(variants(), QStringLiteral("Spotted in the text as “grief”"));

    showEntry("ent_cccccccc");
    EXPECT_EQ(field().placeholderText(), QStringLiteral("Short names (“the harbour”)"));
}

} // namespace
