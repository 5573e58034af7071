/*
 * Opens a window on a sample project, types into its fields through the store, and compares what
 * the views show with how much work they did to show it. The fixture looks the views up afresh on
 * each call, because the content widget changes with the selection, and a null from a page's
 * finder means that another page is showing. Both tests keep one order: select a page, wait for
 * it, settle, note the counters, type, settle, compare. The counters are needed because a view
 * built again from nothing would show the same text as one that was only updated.
 */
#include "app/WindowTestSupport.h"
#include "editor/header/SectionHeader.h"
#include "editor/inspector/InspectorView.h"
#include "editor/inspector/ReviewPanel.h"
#include "editor/page/DeferredSectionEditor.h"
#include "editor/page/SectionPage.h"
#include "overview/Page.h"
#include "overview/entry/EntryAliasesBox.h"
#include "overview/entry/EntryAppearances.h"
#include "overview/entry/EntryAttributesBox.h"
#include "overview/entry/EntryBeatsBox.h"
#include "overview/entry/EntryImageCell.h"
#include "overview/entry/EntryImagesBox.h"
#include "overview/entry/EntryRelationsBox.h"
#include "overview/entry/EntryUnlinkedMentions.h"
#include "overview/entry/EntryView.h"
#include "overview/entry/SectionEntryLinks.h"
#include "overview/project/ArtDirectionBox.h"
#include "overview/project/OverviewView.h"
#include "overview/project/ProjectDetails.h"
#include "sidebar/ProjectSwitcher.h"
#include "sidebar/SidebarView.h"
#include "store/EntryOperations.h"
#include "store/TypingPath.h"
#include "support/PictureBytes.h"
#include "widgets/BoxEditor.h"
#include "widgets/EditableTitle.h"
#include "widgets/GrowingTextEdit.h"
#include "window/DetailView.h"
#include "window/RootView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <functional>
#include <string>

using namespace apptest;

namespace {

using Name = TypedField::Name;

// What a field shows, whether a line or a text box.
QString shownText(const QWidget* field)
{
    // The casts try each kind in turn, and a null or some other widget fails both. The closing
    // text then differs from what the tests type, so a field that was not found fails the
    // comparison instead of crashing it.
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* box = qobject_cast<const QTextEdit*>(field))
        return box->toPlainText();
    return QStringLiteral("<not a field>");
}

// Typing in any field but a block's text, as every field of the window types through the store's
// typing path: each keystroke reaches the views showing that field, which show it, and no view
// builds its page, rows or counts again for it.
class WindowTypingNoticesTest : public ::testing::Test {
protected:
    // Gives the first entry what the sample project does not supply for these tests: a relation, a
    // plot beat and a picture, so that their fields have rows to type in. The beat's id is chosen
    // here and repeated in the test's table, while the relation's and the picture's ids come from
    // the store and are kept in members. The final settle lets the window take in these writes
    // before a test reads any counter.
    WindowTypingNoticesTest()
    {
        auto entries = store().entries();
        // The explicit this is needed because the new reference already hides the function of the
        // same name within its own initializer.
        const auto& mara = this->mara();
        const auto& harbour = opened.ferry.entries[1];
        relationID = entries.relate(mara.id, harbour.id, "lives in").id;
        entries.update(mara.id,
            EntryUpdate().set<&CodexEntry::beats>(std::vector<PlotBeat> {
                {.id = "bt_aaaaaaaa", .text = "She counts twice.", .sectionID = opened.crossing().id}}),
            false);
        imageID = entries.addImage(mara.id, vellory::testing::onePixelPNG, "png", "On the bridge").id;
        settle();
    }

    LibraryStore& store() const { return opened.store(); }
    const CodexEntry& mara() const { return opened.ferry.entries[0]; }
    SidebarView& sidebar() const { return *opened.window->findChild<SidebarView*>(); }
    ReviewPanel& review() const { return *opened.window->findChild<InspectorView*>()->reviewPanel(); }
    QWidget* content() const { return opened.window->rootView().detail()->content(); }
    // Null both when the content is no section editor and while the editor has not yet made its
    // page. Waiting for a header therefore waits for the deferred page too, and the tests can read
    // the title and synopsis as soon as it is there.
    SectionHeader* header() const
    {
        auto* editor = qobject_cast<DeferredSectionEditor*>(content());
        return editor && editor->page() ? editor->page()->header() : nullptr;
    }
    // The cast yields null while a section or the overview is showing, which lets the test use
    // this both to wait for the page and to choose which counters apply.
    EntryView* entryView() const { return qobject_cast<EntryView*>(content()); }
    OverviewView* overview() const { return qobject_cast<OverviewView*>(content()); }
    // The row of the item's title in the outline.
    std::string rowTitle(const SidebarItem& item) const
    {
        // An item without a row has a negative index, which must not reach row(). The empty title
        // returned for it cannot match the typed text, so a missing row shows up as a failed
        // comparison.
        const int row = sidebar().rows().rowOf(item);
        return row < 0 ? std::string() : sidebar().rows().row(row).title;
    }

    // Built before the constructor's body runs, which already writes to this window's store.
    OpenWindow opened;
    std::string relationID;
    std::string imageID;
};

// Runs one table of fields through the same steps. Each case names the page to select, the field
// as the store addresses it, and a function that reads the text back from the widgets. A new field
// needs only a new case, provided its widget is on one of the three pages.
TEST_F(WindowTypingNoticesTest, aKeystrokeInAnyFieldShowsThereAndRebuildsNoView)
{
    enum class Shown { section, entry, overview };
    const auto& chapter = opened.crossing();
    const auto& entry = mara();
    const auto& attribute = entry.attributes[1];
    const std::string projectID = opened.ferry.id;
    // The functions in the table capture by copy, so they hold this pointer and their own copies
    // of the chapter, entry and attribute. They go through the pointer to find the page's widgets
    // when called, since most of those widgets do not exist yet while the table is built.
    auto* self = this;
    const struct {
        const char* name;
        Shown page;
        TypedField field;
        // The text the views show for the field.
        std::function<QString()> shown;
    } cases[] = {
        {"a section's title", Shown::section, {Name::sectionTitle, chapter.id},
            [=] {
                // A title shows in two places, and the case has one text to return. When the
                // outline's row and the header agree, that text is returned; when they differ, the
                // result is a sentence that can never equal the typed text and that names the
                // trouble in the failure message.
                const auto row = QString::fromStdString(self->rowTitle(SidebarItem::section(chapter.id)));
                return row == self->header()->title().text() ? row
                                                             : QStringLiteral("the outline's row differs");
            }},
        {"a section's synopsis", Shown::section, {Name::sectionSynopsis, chapter.id},
            [=] { return self->header()->synopsis()->toPlainText(); }},
        {"an entry's name", Shown::entry, {Name::entryName, entry.id},
            [=] {
                const auto row = QString::fromStdString(self->rowTitle(SidebarItem::entry(entry.id)));
                // An entry's name shows in a third place, the label of name variants, which holds
                // other text too and is therefore only searched for the name.
                const bool spotted = self->entryView()->aliasesBox()->variantsLabel()->text().contains(row);
                return spotted && row == self->entryView()->page()->editableTitle()->text()
                    ? row
                    : QStringLiteral("the outline or the names spotted differ");
            }},
        {"an entry's summary", Shown::entry, {Name::entrySummary, entry.id},
            [=] { return self->entryView()->summaryEditor()->toPlainText(); }},
        {"an entry's notes", Shown::entry, {Name::entryBody, entry.id},
            [=] { return self->entryView()->notesEditor()->toPlainText(); }},
        {"an attribute's value", Shown::entry, {Name::attributeValue, entry.id, attribute.id},
            [=] {
                // The attribute, beat and relation rows give no accessor for their field, so it is
                // found by object name. Renaming those child widgets breaks these cases even if
                // the window still works.
                return shownText(self->entryView()
                                     ->attributesBox()
                                     ->row(attribute.id)
                                     ->findChild<QWidget*>(QStringLiteral("value")));
            }},
        {"a plot beat", Shown::entry, {Name::beatText, entry.id, "bt_aaaaaaaa"},
            [=] {
                return shownText(self->entryView()
                                     ->beatsBox()
                                     ->row("bt_aaaaaaaa")
                                     ->findChild<QWidget*>(QStringLiteral("text")));
            }},
        {"a relation's label", Shown::entry, {Name::relationLabel, entry.id, relationID},
            [=] {
                return shownText(self->entryView()
                                     ->relationsBox()
                                     ->row(self->relationID)
                                     ->findChild<QWidget*>(QStringLiteral("label")));
            }},
        {"a picture's caption", Shown::entry, {Name::imageCaption, entry.id, imageID},
            [=] { return self->entryView()->imagesBox()->cell(self->imageID)->caption()->toPlainText(); }},
        {"the project's title", Shown::overview, {Name::projectTitle, projectID},
            [=] { return self->overview()->page()->editableTitle()->text(); }},
        {"the project's synopsis", Shown::overview, {Name::projectSynopsis, projectID},
            [=] { return self->overview()->synopsisEditor()->toPlainText(); }},
        {"the project's style guide", Shown::overview, {Name::projectStyleGuide, projectID},
            [=] { return self->overview()->styleGuideEditor()->toPlainText(); }},
        {"the project's author", Shown::overview, {Name::projectAuthor, projectID},
            [=] { return self->overview()->details()->authorField()->text(); }},
        {"the art direction's notes", Shown::overview, {Name::artDirectionNotes, projectID},
            [=] { return self->overview()->artDirection()->notesEditor()->toPlainText(); }},
    };
    // Cases in a row may share a page, and then the selection does not change and the wait ends at
    // once. The text typed for one case stays in the store during the later ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.model->setSelection(c.page == Shown::section ? SidebarItem::section(chapter.id)
                : c.page == Shown::entry                    ? SidebarItem::entry(entry.id)
                                                            : SidebarItem::overview());
        // An assertion, not an expectation, because the functions that read the text use these
        // pages without checking for null.
        ASSERT_TRUE(waitFor([&] {
            return c.page == Shown::section ? header() != nullptr
                : c.page == Shown::entry    ? entryView() != nullptr
                                            : overview() != nullptr;
        }));
        settle();
        // The baseline is taken only after the page has settled, so that the work of opening it is
        // not blamed on the typing. The list of widgets is compared by pointer, which catches a
        // replaced widget even where the number of widgets stays the same.
        const auto widgets = QApplication::allWidgets();
        const auto sidebarRebuilds = sidebar().fullRebuildCount();
        const auto reviewRebuilds = review().fullUpdates();
        // Zero stands in where the page is not showing. It is never compared, since the checks
        // below are guarded by the same finders.
        const auto headerReads = header() ? header()->sectionReads() : 0;
        const auto entryRefreshes = entryView() ? entryView()->fullRefreshes() : 0;
        const auto mentionScans
            = entryView() ? entryView()->appearances()->unlinkedMentions()->cache().scans() : 0;
        const auto recounts = overview() ? overview()->recounts() : 0;
        int sidebarResets = 0;
        // Counts resets of the outline's model, which would make its view drop and read all rows
        // again. The function holds a reference to a counter local to this pass of the loop, so
        // the connection has to be cut before the pass ends.
        const auto reset
            = QObject::connect(&sidebar().rows(), &QAbstractItemModel::modelReset, [&] { ++sidebarResets; });

        std::string text = "Typed";
        // Each keystroke sends the whole text so far: "Typed a", "Typed ab", "Typed abc". Settling
        // after each one lets the views answer it separately, so three keystrokes cannot be folded
        // into one update that hides repeated work.
        for (const char* key : {" a", "b", "c"}) {
            text += key;
            store().typing().type(c.field, text);
            settle();
        }
        QObject::disconnect(reset);

        EXPECT_EQ(c.shown(), QString::fromStdString(text));
        EXPECT_EQ(QApplication::allWidgets(), widgets) << "no widget made or deleted";
        EXPECT_EQ(sidebar().fullRebuildCount(), sidebarRebuilds) << "the outline builds no row again";
        EXPECT_EQ(sidebarResets, 0);
        EXPECT_EQ(review().fullUpdates(), reviewRebuilds) << "the review tab works nothing out again";
        if (header()) {
            EXPECT_EQ(header()->sectionReads(), headerReads) << "the header reads no section again";
        }
        if (overview()) {
            EXPECT_EQ(overview()->recounts(), recounts) << "the overview counts nothing again";
        }
        if (entryView()) {
            EXPECT_EQ(entryView()->fullRefreshes(), entryRefreshes) << "the entry page shows no box again";
            EXPECT_EQ(entryView()->appearances()->unlinkedMentions()->cache().scans(), mentionScans)
                << "no section is searched for names while the author types";
        }
        // What waits for the typing to pause runs before the next field.
        QTest::qWait(static_cast<int>(SectionEntryLinks::typingPause.count()) + 100);
    }
}

// Shortens the name until it matches the chapter's text, and checks the search on both sides of
// the typing pause: no scan while typing goes on, then a scan that finds the mention.
TEST_F(WindowTypingNoticesTest, aTypedNameIsLookedForInTheManuscriptOnceTypingPauses)
{
    // The harbour, no longer linked to the chapter, whose text names "Saltmere" but never "Saltmere
    // Harbour".
    const auto& harbour = opened.ferry.entries[1];
    const auto& chapter = opened.crossing();
    store().entries().setLinked(harbour.id, chapter.id, false);
    opened.model->setSelection(SidebarItem::entry(harbour.id));
    ASSERT_TRUE(waitFor([&] { return entryView() != nullptr; }));
    settle();
    // The reference is held across all the typing, which works only because typing a name leaves
    // the entry's page in place.
    const auto& mentions = *entryView()->appearances()->unlinkedMentions();
    // Starting from an empty list is what makes the later wait meaningful, as a mention already
    // listed would end it at once.
    ASSERT_TRUE(mentions.shown().empty());
    const auto scans = mentions.cache().scans();

    for (const char* name : {"Saltmere Harbou", "Saltmere Harb", "Saltmere"}) {
        store().typing().type({Name::entryName, harbour.id}, name);
        settle();
    }
    // Checked straight after the last keystroke, before the pause has run out. The last name typed
    // already matches the text, so an early search would show here as a higher count or a listed
    // mention.
    EXPECT_EQ(mentions.cache().scans(), scans) << "not at each keystroke";
    EXPECT_TRUE(mentions.shown().empty());
    // Stops the test when nothing turns up, since front() below must not be called on an empty
    // list.
    ASSERT_TRUE(waitFor([&] { return !mentions.shown().empty(); }, 2000)) << "once the typing pauses";
    EXPECT_GT(mentions.cache().scans(), scans);
    EXPECT_EQ(mentions.shown().front().mention.sectionID, chapter.id);
}

} // namespace
