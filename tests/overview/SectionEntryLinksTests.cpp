/*
 * Checks the strip that shows a section's linked entries as chips, suggests entries named in its
 * text and offers a menu for linking more. Each test opens a project in the store, builds the
 * strip once and then works its real buttons and menu actions. Results are read back from three
 * places: the section in the store, the name of the undo step and the chips the strip shows
 * afterwards. The strip is not rebuilt by the tests, so changes in the store have to reach it by
 * themselves.
 */
#include "overview/StoryBibleTest.h"
#include "overview/entry/SectionEntryLinks.h"
#include "store/EntryOperations.h"
#include "support/InkMark.h"
#include "widgets/Chip.h"
#include "widgets/EntryKindSymbol.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Symbols.h"

#include <QPushButton>
#include <QToolButton>

using namespace storybibletest;

namespace {

// The darkest pixel of the widget's picture within the columns, or none where nothing is drawn on
// its background.
std::optional<QColor> darkestIn(QWidget& widget, int fromX, int toX)
{
    const QImage image = widget.grab().toImage();
    const int lightness = Palette::paper().lightness();
    // The columns run from fromX up to but not including toX, cut to the picture. A QRect made of
    // two points includes both corners, hence the two subtractions: 0 and 10 give columns 0 to 9.
    const QRect columns(
        QPoint(std::max(0, fromX), 0), QPoint(std::min(toX, image.width()) - 1, image.height() - 1));
    // A pixel counts as drawn when it is more than 40 darker than the paper colour, on a scale of
    // 0 to 255, so faint edges are passed over.
    const auto mark = vellory::testing::markIn(
        image, columns, [&](QPoint at) { return lightness - image.pixelColor(at).lightness() > 40; });
    return mark.box.isEmpty() ? std::nullopt : std::optional(mark.darkest);
}

class SectionEntryLinksTest : public StoryBibleTest {
protected:
    SectionEntryLinks& showStrip(const std::string& sectionID)
    {
        // The strip is built from the project and section as they stand now, so openWith has to
        // come first.
        strip = std::make_unique<SectionEntryLinks>(*model, *project(), section(sectionID));
        strip->resize(700, 120);
        showActive(*strip);
        return *strip;
    }
    static QStringList texts(const std::vector<Chip*>& chips)
    {
        QStringList shown;
        // A chip holds two buttons: the QPushButton carries the name and the QToolButton removes
        // the chip. Their types tell them apart.
        for (auto* chip : chips)
            shown.append(chip->findChild<QPushButton*>()->text());
        return shown;
    }
    // The button is looked up on each call, so a test gets the current one after the chips have
    // changed. at() throws on a missing index instead of reading past the end.
    QPushButton* suggestion(std::size_t index) const { return strip->suggestionChips().at(index)->findChild<QPushButton*>(); }

    std::unique_ptr<SectionEntryLinks> strip;
};

TEST_F(SectionEntryLinksTest, theLinkMenuNamesKindsUntilSomethingIsLinked)
{
    auto one = chapterWith("sec_aaaaaaaa", "One", "Nobody.");
    one.entryIDs = {"ent_gone"};
    openWith({}, {one});
    showStrip("sec_aaaaaaaa");
    // An identifier naming no entry shows no chip and counts as not linked.
    EXPECT_TRUE(strip->linkedChips().empty());
    EXPECT_EQ(strip->linkButton()->text(), QStringLiteral("+ Link characters, plotlines, locations"));
    EXPECT_EQ(strip->linkButton()->toolTip(), QStringLiteral("Link a story-bible entry to this chapter"));
    EXPECT_EQ(menuItems(*strip->linkMenu()), (QStringList {"-", "New Entry Here >"}));

    // The novel's title is checked on the button above; these are the other kinds.
    const struct {
        ProjectKind kind;
        const char* title;
    } titles[] = {
        {ProjectKind::nonfiction, "+ Link sources, themes, notes"},
        {ProjectKind::magazine, "+ Link contributors, sources, notes"},
        {ProjectKind::shortStories, "+ Link characters, locations, themes"},
        {ProjectKind::other, "+ Link characters, locations, notes"},
    };
    for (const auto& example : titles)
        EXPECT_EQ(SectionEntryLinks::linkTitle(example.kind, false), QString::fromUtf8(example.title));
    // Once something is linked the title no longer depends on the kind.
    EXPECT_EQ(SectionEntryLinks::linkTitle(ProjectKind::novel, true), QStringLiteral("+ Link"));
}

TEST_F(SectionEntryLinksTest, theMenuIsSectionedByTheProjectsKindsAndLeavesLinkedOnesOut)
{
    auto one = chapterWith("sec_aaaaaaaa", "One", "Nobody.");
    one.entryIDs = {"ent_cccccccc"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::location, "Pier"), makeEntry("ent_bbbbbbbb", EntryKind::character, "Ada"),
                 makeEntry("ent_cccccccc", EntryKind::plotline, "Escape"), makeEntry("ent_dddddddd", EntryKind::character, "")},
        {one});
    showStrip("sec_aaaaaaaa");
    EXPECT_EQ(strip->linkButton()->text(), QStringLiteral("+ Link"));
    EXPECT_EQ(texts(strip->linkedChips()), QStringList {"Escape"});
    // Sections follow the order of kinds, not of entries: the location was added first but is
    // listed after the characters. Plotlines get no heading, since their one entry is already
    // linked, and the entry without a name is offered under its kind.
    EXPECT_EQ(menuItems(*strip->linkMenu()),
        (QStringList {"# Characters", "Ada", "Untitled character", "# Locations", "Pier", "-", "New Entry Here >"}));
    QStringList kinds;
    for (auto* action : strip->linkMenu()->actions().last()->menu()->actions())
        kinds.append(action->text());
    EXPECT_EQ(kinds, (QStringList {"Character", "Plotline", "Location", "Item", "Theme", "Source", "Contributor", "Note"}));

    // Action 0 is the "Characters" heading, so action 1 is Ada.
    act([this] { strip->linkMenu()->actions()[1]->trigger(); });
    // A new link goes to the end, and the chips keep that order.
    EXPECT_EQ(section("sec_aaaaaaaa").entryIDs, (std::vector<std::string> {"ent_cccccccc", "ent_bbbbbbbb"}));
    EXPECT_EQ(undo->undoActionName(), "Link Entry");
    EXPECT_EQ(texts(strip->linkedChips()), (QStringList {"Escape", "Ada"}));

    // The chip is fetched after Ada was linked, as one taken earlier may have been replaced.
    auto* escape = strip->linkedChips()[0];
    EXPECT_EQ(escape->findChild<QPushButton*>()->toolTip(), plainToolTip(QStringLiteral("Open Escape (plotline)")));
    EXPECT_EQ(escape->findChild<QToolButton*>()->accessibleName(), QStringLiteral("Unlink Escape"));
    act([escape] { escape->findChild<QPushButton*>()->click(); });
    EXPECT_EQ(model->selection(), SidebarItem::entry("ent_cccccccc"));

    // Chip 0 is Escape here and Ada in the next click, because the remaining chip moves up.
    act([this] { strip->linkedChips()[0]->findChild<QToolButton*>()->click(); });
    EXPECT_EQ(undo->undoActionName(), "Unlink Entry");
    act([this] { strip->linkedChips()[0]->findChild<QToolButton*>()->click(); });
    EXPECT_TRUE(strip->linkedChips().empty());
    // With the last link gone the long title returns.
    EXPECT_EQ(strip->linkButton()->text(), QStringLiteral("+ Link characters, plotlines, locations"));
}

TEST_F(SectionEntryLinksTest, newEntryHereCreatesThenLinksAsTwoSteps)
{
    openWith({}, {chapterWith("sec_aaaaaaaa", "One", "Nobody.")});
    showStrip("sec_aaaaaaaa");
    // Index 2 follows the submenu's order of Character, Plotline, Location.
    act([this] { strip->linkMenu()->actions().last()->menu()->actions()[2]->trigger(); }); // Location
    ASSERT_EQ(project()->entries.size(), 1u);
    // A copy, so the entry's figures stay readable while the undo below changes the project.
    const auto created = project()->entries[0];
    EXPECT_EQ(created.kind, EntryKind::location);
    EXPECT_TRUE(created.name.empty());
    EXPECT_EQ(model->selection(), SidebarItem::entry(created.id));
    EXPECT_EQ(section("sec_aaaaaaaa").entryIDs, std::vector<std::string> {created.id});
    EXPECT_EQ(undo->undoActionName(), "Link Entry");
    // Undo takes back the link alone. The entry stays, and its creation is then the next step to
    // undo.
    act([this] { undo->undo(); });
    EXPECT_EQ(undo->undoActionName(), "New Entry");
    EXPECT_TRUE(section("sec_aaaaaaaa").entryIDs.empty());
    EXPECT_EQ(project()->entries.size(), 1u);
}

TEST_F(SectionEntryLinksTest, suggestionsCountNamesAndLinkOrDismissInOneStep)
{
    auto one = chapterWith("sec_aaaaaaaa", "One", "Ada took the boat from Saltmere. Ada and Ada. Bo waved, Cy too.");
    one.entryIDs = {"ent_cccccccc"};
    one.dismissedEntryIDs = {"ent_dddddddd"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::location, "Saltmere Harbour", {"Saltmere"}),
                 makeEntry("ent_bbbbbbbb", EntryKind::character, "Ada Quell"),
                 makeEntry("ent_cccccccc", EntryKind::character, "Bo"),
                 makeEntry("ent_dddddddd", EntryKind::character, "Cy")},
        {one});
    showStrip("sec_aaaaaaaa");
    // The alias is found, the display name shown; linked and dismissed entries are not suggested.
    EXPECT_EQ(texts(strip->suggestionChips()), (QStringList {"+ Saltmere Harbour", "+ Ada Quell"}));
    EXPECT_EQ(suggestion(0)->toolTip(), QStringLiteral("Named 1 time here. Click to link."));
    // The full name "Ada Quell" is not in the text; its three finds are of "Ada" alone.
    EXPECT_EQ(suggestion(1)->toolTip(), QStringLiteral("Named 3 times here. Click to link."));
    // Taken before the click and used for that one click, since dismissing removes this chip.
    auto* dismiss = strip->suggestionChips()[1]->findChild<QToolButton*>();
    EXPECT_EQ(dismiss->toolTip(), QStringLiteral("Not this character: stop suggesting it here"));
    EXPECT_EQ(dismiss->accessibleName(), QStringLiteral("Dismiss Ada Quell"));
    EXPECT_TRUE(strip->suggestionChips()[0]->isDashed());
    EXPECT_FALSE(strip->linkedChips()[0]->isDashed());

    act([dismiss] { dismiss->click(); });
    EXPECT_EQ(undo->undoActionName(), "Dismiss Suggested Link");
    EXPECT_EQ(texts(strip->suggestionChips()), QStringList {"+ Saltmere Harbour"});
    act([this] { undo->undo(); });
    // Undo puts the suggestion back in its old place.
    EXPECT_EQ(texts(strip->suggestionChips()), (QStringList {"+ Saltmere Harbour", "+ Ada Quell"}));

    act([this] { suggestion(0)->click(); });
    EXPECT_EQ(undo->undoActionName(), "Link Entry");
    // One click moves the entry from the suggestions to the end of the linked chips.
    EXPECT_EQ(texts(strip->linkedChips()), (QStringList {"Bo", "Saltmere Harbour"}));
    EXPECT_EQ(texts(strip->suggestionChips()), QStringList {"+ Ada Quell"});
}

TEST_F(SectionEntryLinksTest, typingInTheSectionWaitsForAPauseAndOtherChangesShowAtOnce)
{
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::character, "Ada"), makeEntry("ent_bbbbbbbb", EntryKind::character, "Bo")},
        {chapterWith("sec_aaaaaaaa", "One", "Ada.")});
    showStrip("sec_aaaaaaaa");
    EXPECT_EQ(texts(strip->suggestionChips()), QStringList {"+ Ada"});
    // The count of searches so far; a later equal count proves that no text was searched in
    // between.
    const auto scans = strip->cache().scans();

    act([this] { store().typing().type({TypedField::Name::blockText, "blk_aaaaaaaa"}, "Ada. Bo"); });
    // The text is already changed in the store, but the strip has only noted that a search is due
    // and still shows its old suggestions.
    EXPECT_TRUE(strip->searchPending());
    EXPECT_EQ(strip->cache().scans(), scans);
    EXPECT_EQ(texts(strip->suggestionChips()), QStringList {"+ Ada"});
    // Time in the queue is moved by hand, so no real waiting is needed. One millisecond short of
    // the pause nothing may have changed; the next millisecond completes it.
    queue.advance(SectionEntryLinks::typingPause - std::chrono::milliseconds(1));
    queue.runPending();
    EXPECT_EQ(texts(strip->suggestionChips()), QStringList {"+ Ada"});
    queue.advance(std::chrono::milliseconds(1));
    queue.runPending();
    EXPECT_FALSE(strip->searchPending());
    EXPECT_EQ(texts(strip->suggestionChips()), (QStringList {"+ Ada", "+ Bo"}));

    // A new alias is no typing here: it shows at once.
    act([this] {
        store().entries().update(
            "ent_bbbbbbbb", EntryUpdate().set<&CodexEntry::aliases>(std::vector<std::string> {"Ada"}), true);
    });
    EXPECT_FALSE(strip->searchPending());
    // Bo is now found once by name and once through the alias "Ada", so "Ada. Bo" gives 2.
    EXPECT_EQ(suggestion(1)->toolTip(), QStringLiteral("Named 2 times here. Click to link."));
}

TEST_F(SectionEntryLinksTest, namesWithMarkupShowVerbatim)
{
    auto one = chapterWith("sec_aaaaaaaa", "One", "Tom & <b>Jerry</b> met Jerry.");
    one.entryIDs = {"ent_aaaaaaaa"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::item, "A & <b>B</b>"),
                 makeEntry("ent_bbbbbbbb", EntryKind::character, "Tom & <b>Jerry</b>"),
                 makeEntry("ent_cccccccc", EntryKind::item, "C & <i>D</i>")},
        {one});
    showStrip("sec_aaaaaaaa");
    auto* open = strip->linkedChips()[0]->findChild<QPushButton*>();
    // Qt reads a single & in a button's text as the mark of a shortcut key, so it is doubled to be
    // drawn as one. The tags stay in the text as they are.
    EXPECT_EQ(open->text(), QStringLiteral("A && <b>B</b>"));
    EXPECT_EQ(open->toolTip(), plainToolTip(QStringLiteral("Open A & <b>B</b> (item)")));
    EXPECT_EQ(suggestion(0)->text(), QStringLiteral("+ Tom && <b>Jerry</b>"));
    // Accessible names have no shortcut marks, so here the & stays single.
    EXPECT_EQ(strip->suggestionChips()[0]->findChild<QToolButton*>()->accessibleName(),
        QStringLiteral("Dismiss Tom & <b>Jerry</b>"));
    // Menu actions treat & as buttons do. This entry is not named in the text, so the menu is
    // where it shows.
    EXPECT_TRUE(menuItems(*strip->linkMenu()).contains(QStringLiteral("C && <i>D</i>")));
}

// A linked chip opens with its entry kind's symbol in the secondary colour; both kinds of chip end
// in a bold remove mark, dark enough to read as the secondary colour.
TEST_F(SectionEntryLinksTest, linkedChipsShowTheKindsSymbolAndEveryChipABoldRemoveMark)
{
    auto one = chapterWith("sec_aaaaaaaa", "One", "Ada met Bo.");
    one.entryIDs = {"ent_aaaaaaaa", "ent_bbbbbbbb"};
    openWith({makeEntry("ent_aaaaaaaa", EntryKind::location, "Pier"),
                 makeEntry("ent_bbbbbbbb", EntryKind::plotline, "Escape"),
                 makeEntry("ent_cccccccc", EntryKind::character, "Ada")},
        {one});
    showStrip("sec_aaaaaaaa");
    const QColor muted = Palette::muted();
    // Red and blue may each differ by up to 12 of 255. A thin stroke blends with the paper and
    // comes out lighter than that, and no drawn pixel at all also counts as a failure.
    const auto nearMuted = [&](const std::optional<QColor>& color) {
        return color && std::abs(color->red() - muted.red()) <= 12
            && std::abs(color->blue() - muted.blue()) <= 12;
    };
    // In the order of the linked identifiers above, so index i fits both the chip and its kind.
    const EntryKind kinds[] = {EntryKind::location, EntryKind::plotline};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* open = strip->linkedChips()[i]->findChild<QPushButton*>();
        // Drawn with the same size, weight and pixel ratio as the chip's icon is expected to have,
        // so the two pictures can be compared pixel for pixel.
        const auto symbol = Symbols::pixmap(QString::fromStdString(entryKindSymbol(kinds[i])), 10,
            muted, QFont::Normal, open->devicePixelRatioF());
        EXPECT_EQ(open->icon().pixmap(10).toImage(), symbol.toImage());
        // The symbol is drawn in the first ten pixels, the name five pixels after it.
        EXPECT_TRUE(darkestIn(*open, 0, 10));
        EXPECT_FALSE(darkestIn(*open, 10, 15));
        // Ten pixels of symbol and five of gap make 15; the button must ask for at least that and
        // the name's own width, or the name would be cut off.
        EXPECT_GE(open->sizeHint().width(), 15 + open->fontMetrics().horizontalAdvance(open->text()));
    }
    // One chip of each sort: the linked one with its unlink mark and the suggested one with its
    // dismiss mark.
    for (auto* chip : {strip->linkedChips()[0], strip->suggestionChips()[0]}) {
        auto* remove = chip->findChild<QToolButton*>();
        const auto darkest = darkestIn(*remove, 0, remove->width());
        EXPECT_TRUE(nearMuted(darkest)) << (darkest ? darkest->name().toStdString() : "nothing drawn");
    }
}

} // namespace
