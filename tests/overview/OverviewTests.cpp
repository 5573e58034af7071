/*
 * Drives the overview of a project from both ends, by its own widgets and by changes made in the
 * store, and checks that each end follows the other. A fixture test calls show first, which opens
 * a project in the store and builds a view on it, then makes its changes and reads the labels, the
 * stored project or the undo stack. The picture tests also depend on the shared thumbnail loader,
 * whose count of loads outlives a view, so they compare it with a value taken earlier in the same
 * test. The last two tests use neither store nor view and call the card face and the grid
 * directly.
 */
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "model/time/Instant.h"
#include "overview/Page.h"
#include "overview/PagesTestSupport.h"
#include "overview/project/OverviewView.h"
#include "overview/project/ProjectDetails.h"
#include "sections/SectionCard.h"
#include "sections/SectionGrid.h"
#include "sections/ThumbnailLoader.h"
#include "store/BlockOperations.h"
#include "store/PictureOperations.h"
#include "store/ProjectOperations.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "widgets/BoxEditor.h"
#include "widgets/CapsLabel.h"
#include "widgets/EditableTitle.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/Palette.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <semaphore>

using namespace editortest;

namespace {

// Sections made here share one title, so a test tells their cards apart by id, kind and number.
// The title also turns up in a card's accessible name, as in "Chapter 3, Untitled, Idea".
Section section(std::string id, SectionKind kind, std::vector<Block> blocks = {}, std::vector<Section> children = {})
{
    return Section {.id = std::move(id), .title = "Untitled", .kind = kind, .blocks = std::move(blocks),
        .children = std::move(children)};
}

// The overview of a project in a window, on a store whose clock says noon of 10 January 2026.
class OverviewTest : public EditorTest {
protected:
    // Opens the project, builds the view on it and settles before returning, so a caller can read
    // labels at once. The returned reference lasts until view is reset or show runs again. A test
    // that shows a second project resets view first, so the old view is gone before open runs.
    OverviewView& show(Project project)
    {
        // Whatever id the caller chose is replaced, because the tests address the library and
        // resolve pictures by projectID.
        project.id = projectID;
        open(project);
        // The clock is fixed so that a deadline counted from today has one known answer.
        store().setClock([] { return *parseISOInstant("2026-01-10T12:00:00.000Z"); });
        view = std::make_unique<OverviewView>(*model, *this->project());
        view->resize(1000, 900);
        view->show();
        view->activateWindow();
        settle();
        return *view;
    }
    QString factsLine() const { return view->page()->factsLabel()->text(); }
    ProjectDetails& details() const { return *view->details(); }
    // Types one character per act, as a person would, so the view reacts to the unfinished text
    // after each of them.
    void typeInto(QWidget* field, const QString& text)
    {
        // A QLineEdit selects its whole text when reached by Tab but not by mouse, so the typed
        // characters join what is there instead of replacing it.
        field->setFocus(Qt::MouseFocusReason);
        // Characters go in as text with an unknown key, which lets a test type digits from other
        // scripts that have no key code of their own.
        for (const QChar character : text)
            act([&] { QTest::sendKeyEvent(QTest::KeyAction::Click, field, Qt::Key_unknown, QString(character), {}); });
    }

    // Held as long as the fixture lives, since expected texts such as "80,000" depend on how the
    // default locale groups digits.
    pagestest::ScopedDefaultLocale locale;
    const std::string projectID = "prj_aaaaaaaa";
    // Declared last, so it is destroyed before the locale and before anything the base class
    // holds, including what the view was built on.
    std::unique_ptr<OverviewView> view;
};

// Uses the same id as the fixture's projectID. The kind set here is what makes the facts line
// begin with NOVEL.
Project novel(std::vector<Section> sections = {})
{
    Project made = makeProject("prj_aaaaaaaa", std::move(sections));
    made.kind = ProjectKind::novel;
    return made;
}

TEST_F(OverviewTest, theFactsCountWordsCommentsAndSuggestionsAgainstTheTarget)
{
    show(novel());
    EXPECT_EQ(factsLine(), QStringLiteral("NOVEL  \u00B7  0 WORDS  \u00B7  0 OPEN COMMENTS  \u00B7  0 PENDING SUGGESTIONS"));
    view.reset();
    show(novel({makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "Night")})}));
    // The separators on both sides pin the singular: neither "1 WORDS" nor "11 WORD" would match.
    EXPECT_TRUE(factsLine().contains(QStringLiteral("\u00B7  1 WORD  \u00B7")));
    act([this] { store().library().setWordTarget(projectID, 80000); });
    EXPECT_TRUE(factsLine().contains(QStringLiteral("1 / 80,000 WORDS")));
    // A target that comes from the store is shown in the field as bare digits, while the facts
    // line groups the same number as 80,000.
    EXPECT_EQ(details().wordTargetField()->text(), QStringLiteral("80000"));
    EXPECT_TRUE(details().wordsSuffix()->isVisible());
}

TEST_F(OverviewTest, theWordTargetKeepsTheFirstNineAsciiDigits)
{
    // Characters other than 0 to 9 are dropped, the digits left are joined and cut after nine, and
    // a result of zero or no digits means no target. So "12,500" gives 12500, "1234567890" loses
    // its last digit, and a 4 and a 5 with an Arabic digit between them give 45.
    const std::pair<QString, std::optional<std::int64_t>> cases[] = {
        {QStringLiteral("12,500"), 12500},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("000"), std::nullopt},
        {QStringLiteral("1234567890"), 123456789},
        {QStringLiteral("\u0661\u0662\u0663"), std::nullopt},
        {QStringLiteral("\uFF11\uFF12"), std::nullopt},
        {QStringLiteral("4\u06625"), 45},
    };
    for (const auto& [input, stored] : cases)
        EXPECT_EQ(wordTargetFromInput(input), stored) << input.toStdString();

    show(novel());
    typeInto(details().wordTargetField(), QStringLiteral("12,500"));
    EXPECT_EQ(project()->wordTarget, 12500);
    EXPECT_TRUE(factsLine().contains(QStringLiteral("0 / 12,500 WORDS")));
    // The stored number has no comma but the field still shows the one typed, so the store's
    // answer to each keystroke must not rewrite the text under the caret.
    EXPECT_EQ(details().wordTargetField()->text(), QStringLiteral("12,500"));
    details().wordTargetField()->clear();
    // None of these three digits is ASCII, so nothing is left to keep. The target becomes absent
    // rather than zero, and the suffix beside the field hides with it.
    typeInto(details().wordTargetField(), QStringLiteral("\u0661\u0662\uFF13"));
    EXPECT_EQ(project()->wordTarget, std::nullopt);
    EXPECT_FALSE(details().wordsSuffix()->isVisible());
}

TEST_F(OverviewTest, aDeadlineIsSetThirtyDaysOutAndRemovedAsOneStepEach)
{
    show(novel());
    act([this] { details().setDeadlineButton()->click(); });
    // From 10 January, 21 days reach the end of the month and 9 more reach 9 February, which makes
    // 30.
    EXPECT_EQ(project()->deadline, (CalendarDay {2026, 2, 9}));
    EXPECT_EQ(undo->undoActionName(), "Set Deadline");
    EXPECT_FALSE(details().setDeadlineButton()->isVisible());
    EXPECT_EQ(details().deadlineField()->date(), QDate(2026, 2, 9));

    // A typed date is one step once finished, not one per digit.
    act([this] {
        details().deadlineField()->setDate(QDate(2026, 3, 1));
        // Setting the date from code does not emit editingFinished, so the test sends the signal
        // that leaving the field would.
        Q_EMIT details().deadlineField()->editingFinished();
    });
    EXPECT_EQ(project()->deadline, (CalendarDay {2026, 3, 1}));
    // Finishing again with the same date must add no step. If it did, the single undo that follows
    // would take back that empty step and leave 1 March in place.
    act([this] { Q_EMIT details().deadlineField()->editingFinished(); });
    act([this] { undo->undo(); });
    EXPECT_EQ(project()->deadline, (CalendarDay {2026, 2, 9}));
    act([this] { undo->redo(); });
    EXPECT_EQ(project()->deadline, (CalendarDay {2026, 3, 1}));

    act([this] { details().removeDeadlineButton()->click(); });
    EXPECT_EQ(project()->deadline, std::nullopt);
    EXPECT_TRUE(details().setDeadlineButton()->isVisible());
    // Removing a deadline carries the same action name as setting one, so the name alone does not
    // tell them apart. The undo after it shows that the removal was a step of its own, as 1 March
    // returns.
    EXPECT_EQ(undo->undoActionName(), "Set Deadline");
    act([this] { undo->undo(); });
    EXPECT_EQ(project()->deadline, (CalendarDay {2026, 3, 1}));
}

TEST_F(OverviewTest, theSameKindIsNoStepAndAnotherChangesThePrompt)
{
    show(novel());
    EXPECT_EQ(view->synopsisEditor()->placeholderText(), QStringLiteral("What the book is about, in a paragraph."));
    act([this] { details().kindAction(ProjectKind::novel)->trigger(); });
    // An empty undo stack here also shows that opening the project and building the view recorded
    // nothing.
    EXPECT_FALSE(undo->canUndo());
    act([this] { details().kindAction(ProjectKind::magazine)->trigger(); });
    EXPECT_EQ(project()->kind, ProjectKind::magazine);
    EXPECT_EQ(undo->undoActionName(), "Edit Project");
    EXPECT_EQ(details().kindButton()->text(), QStringLiteral("Magazine"));
    EXPECT_EQ(view->synopsisEditor()->placeholderText(), QStringLiteral("What the issue is about, in a paragraph."));
}

TEST_F(OverviewTest, typingTheSynopsisWhileAClientEditsKeepsFocusCaretAndCards)
{
    show(novel(
        {makeChapter("sec_aaaaaaaa", "One",
             {makeBlock("blk_aaaaaaaa", "Night"), makeBlock("blk_pppppppp", "", BlockKind::illustration)}),
            makeChapter("sec_bbbbbbbb", "Two", {})}));
    // The picture is set after the view exists, and the card has to be scrolled into sight before
    // its thumbnail is loaded.
    act([this] { store().pictures().set("blk_pppppppp", pagestest::solidPNG(Qt::red, 80, 60)); });
    auto* pictured = view->grid()->card("sec_aaaaaaaa");
    view->page()->ensureWidgetVisible(pictured);
    ASSERT_TRUE(waitUntil([&] { return !pictured->thumbnail().isNull(); }));
    // The count of loads and the list of cards are taken once the thumbnail is in place, so a
    // later load or a rebuilt card stands out as a difference.
    const auto loads = ThumbnailLoader::shared().loadsStarted();
    const auto cards = view->grid()->cards();
    auto* editor = view->synopsisEditor();
    editor->setFocus(Qt::MouseFocusReason);
    const QString typed = QStringLiteral("A ferry crosses in the night..");
    ASSERT_EQ(typed.size(), 30);
    for (int index = 0; index < typed.size(); ++index) {
        act([&] { QTest::keyClicks(editor, typed.mid(index, 1)); });
        // Edits by the client land at indexes 0, 5, 10, 15, 20 and 25, between keystrokes. The
        // last leaves "Night falls 25", which is why the card is expected to say 3 words.
        if (index % 5 == 0)
            act([&] { store().blocks().setText("blk_aaaaaaaa", "Night falls " + std::to_string(index)); });
    }
    EXPECT_EQ(project()->synopsis, typed.toStdString());
    EXPECT_EQ(view->synopsisEditor(), editor);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->textCursor().position(), 30);
    // Compares pointers, so cards built anew with the same content would fail. Replacing them
    // would also throw away the loaded thumbnail.
    EXPECT_EQ(view->grid()->cards(), cards);
    EXPECT_EQ(view->grid()->card("sec_aaaaaaaa")->face().words, QStringLiteral("3 words"));
    // Gives a load that is still queued the chance to start before the count is compared.
    settle();
    EXPECT_EQ(ThumbnailLoader::shared().loadsStarted(), loads);
}

TEST_F(OverviewTest, theNoticesOfATurnShowOnTheNextAndOnlyWhereTheyReach)
{
    show(novel({makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "Night")}),
        makeChapter("sec_bbbbbbbb", "Two", {makeBlock("blk_bbbbbbbb", "Day")})}));
    // A line the author has changed and not yet left, which only a change of the project's own
    // fields writes over.
    details().authorField()->setText(QStringLiteral("Half typed"));
    const auto cards = view->grid()->cards();
    // The cases run in order on one project and each starts from what the one before left. That is
    // why the second still expects 7 words and the third still expects 1 open comment.
    const struct {
        const char* name;
        std::function<void()> changes;
        QString facts;
        QString wordsOne;
        QString wordsTwo;
        QString author;
    } cases[] = {
        {"a burst of block edits in two sections",
            [&] {
                // Three texts for one block in the same turn count once, by the last: 5 words here
                // and 2 in the other section make the 7 in the facts line.
                for (const char* text : {"Night falls", "Night falls on the", "Night falls on the water"})
                    store().blocks().setText("blk_aaaaaaaa", text);
                store().blocks().setText("blk_bbbbbbbb", "Day breaks");
            },
            QStringLiteral("NOVEL  \u00B7  7 WORDS  \u00B7  0 OPEN COMMENTS  \u00B7  0 PENDING SUGGESTIONS"),
            QStringLiteral("5 words"), QStringLiteral("2 words"), QStringLiteral("Half typed")},
        {"a comment and a section renamed",
            [&] {
                // Neither change touches the project's own fields, so the half typed author must
                // survive both.
                store().review().addComment("blk_bbbbbbbb", "Claude", "Dawn?");
                store().sections().update("sec_bbbbbbbb", {.title = std::string("Morning")}, false);
            },
            QStringLiteral("NOVEL  \u00B7  7 WORDS  \u00B7  1 OPEN COMMENT  \u00B7  0 PENDING SUGGESTIONS"),
            QStringLiteral("5 words"), QStringLiteral("2 words"), QStringLiteral("Half typed")},
        {"the project's author set by a client",
            [&] { store().library().update(projectID, {.author = std::string("Ann Lee")}, false); },
            QStringLiteral("NOVEL  \u00B7  7 WORDS  \u00B7  1 OPEN COMMENT  \u00B7  0 PENDING SUGGESTIONS"),
            QStringLiteral("5 words"), QStringLiteral("2 words"), QStringLiteral("Ann Lee")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = factsLine();
        // Called bare, not inside act, so that no turn passes before the next check and the facts
        // line can be seen still unchanged.
        c.changes();
        EXPECT_EQ(factsLine(), shown) << "nothing shows before the next turn";
        settle();
        EXPECT_EQ(factsLine(), c.facts);
        EXPECT_EQ(view->grid()->card("sec_aaaaaaaa")->face().words, c.wordsOne);
        EXPECT_EQ(view->grid()->card("sec_bbbbbbbb")->face().words, c.wordsTwo);
        EXPECT_EQ(details().authorField()->text(), c.author);
        EXPECT_EQ(view->grid()->cards(), cards) << "the cards are kept";
    }
    EXPECT_EQ(view->grid()->card("sec_bbbbbbbb")->face().title, QStringLiteral("Morning"));
}

// The application's loader with a decode of the test's own, put back afterwards.
class DecodeOverride {
public:
    // Clears the cache before the decode is replaced, so a picture decoded by an earlier test
    // cannot be answered from memory without reaching the new function.
    explicit DecodeOverride(ThumbnailLoader::Decode decode)
    {
        ThumbnailLoader::shared().clearCache();
        ThumbnailLoader::shared().setDecode(std::move(decode));
    }
    // Waits for the workers before the decode is put back, because one of them may still be
    // running the test's lambda. That lambda refers to locals of the test, so they must be
    // declared before this object in order to outlive it.
    ~DecodeOverride()
    {
        ThumbnailLoader::shared().waitForWorkers();
        ThumbnailLoader::shared().setDecode(&ThumbnailLoader::decode);
    }
};

// The first section holds an illustration block and the second plain text. No picture is attached
// yet, so each test chooses when one arrives.
Project picturedNovel()
{
    return novel({makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_pppppppp", "A harbour at dawn", BlockKind::illustration)}),
        makeChapter("sec_bbbbbbbb", "Two", {makeBlock("blk_aaaaaaaa", "Night")})});
}

TEST_F(OverviewTest, aCardLoadsItsPictureWhenFirstShownAndAgainOnlyForAnotherPicture)
{
    // Atomic because the decode adds to it on a worker while the test reads it on the GUI thread.
    std::atomic<int> offGUIThread = 0;
    DecodeOverride decode([&](const std::filesystem::path& path) {
        offGUIThread += QThread::currentThread() != qApp->thread();
        return ThumbnailLoader::decode(path);
    });
    auto& loader = ThumbnailLoader::shared();
    show(picturedNovel());
    const auto started = loader.loadsStarted();
    act([this] { store().pictures().set("blk_pppppppp", pagestest::solidPNG(Qt::red, 1600, 800)); });
    settle();
    auto* card = view->grid()->card("sec_aaaaaaaa");
    EXPECT_EQ(loader.loadsStarted(), started) << "a card not yet on screen reads no file";

    view->page()->ensureWidgetVisible(card);
    ASSERT_TRUE(waitUntil([&] { return !card->thumbnail().isNull(); }));
    // Both sides of 1600 by 800 are divided by 2.5, which keeps the proportions. The 100 by 100
    // picture later in this test keeps its size.
    EXPECT_EQ(card->thumbnail().size(), QSize(640, 320));
    EXPECT_EQ(loader.loadsStarted(), started + 1);
    // Together with the single load counted above, this shows that the decode ran on a worker and
    // not on the GUI thread.
    EXPECT_EQ(offGUIThread.load(), 1);
    EXPECT_FALSE(card->pictureFailed());
    EXPECT_TRUE(view->grid()->card("sec_bbbbbbbb")->thumbnail().isNull());

    // Snapshots that leave the picture alone read nothing; another picture is read once.
    act([this] { store().blocks().setText("blk_pppppppp", "The harbour at night"); });
    act([this] { store().blocks().setText("blk_aaaaaaaa", "Night falls"); });
    settle();
    EXPECT_EQ(loader.loadsStarted(), started + 1);
    act([this] { store().pictures().set("blk_pppppppp", pagestest::solidPNG(Qt::blue, 100, 100)); });
    // Waits for the new size and not just for a thumbnail, since the card may go on showing the
    // red one until the blue one is ready.
    ASSERT_TRUE(waitUntil([&] { return card->thumbnail().size() == QSize(100, 100); }));
    EXPECT_EQ(loader.loadsStarted(), started + 2);
}

TEST_F(OverviewTest, aMissingPictureFileFallsBackToTheArt)
{
    show(picturedNovel());
    ThumbnailLoader::shared().clearCache();
    act([this] { store().pictures().set("blk_pppppppp", pagestest::solidPNG(Qt::red, 64, 64)); });
    const auto file = store().resolvePictureURL(*block("blk_pppppppp"), projectID);
    ASSERT_TRUE(file);
    // The file goes while the card is still off screen, so nothing has read it yet. Scrolling to
    // the card then starts a load that finds no file.
    std::filesystem::remove(*file);
    auto* card = view->grid()->card("sec_aaaaaaaa");
    view->page()->ensureWidgetVisible(card);
    ASSERT_TRUE(waitUntil([&] { return card->pictureFailed(); }));
    EXPECT_TRUE(card->thumbnail().isNull());
}

TEST_F(OverviewTest, aPictureReplacedWhileItLoadsNeverShowsTheOldOne)
{
    // Starts at zero, so the first decode blocks in acquire until the test releases it. Later
    // calls pass straight through.
    std::binary_semaphore holdFirst(0);
    std::atomic<int> calls = 0;
    DecodeOverride decode([&](const std::filesystem::path& path) {
        if (calls++ == 0)
            holdFirst.acquire();
        return ThumbnailLoader::decode(path);
    });
    show(picturedNovel());
    auto* card = view->grid()->card("sec_aaaaaaaa");
    // The card is on screen before it has a picture, so setting one starts the load without
    // further scrolling.
    view->page()->ensureWidgetVisible(card);
    act([this] { store().pictures().set("blk_pppppppp", pagestest::solidPNG(Qt::red, 64, 64)); });
    // The red decode must have begun and be held before the picture is replaced. Otherwise blue
    // could become the first call, and no old result would be left to arrive late.
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    act([this] { store().pictures().set("blk_pppppppp", pagestest::solidPNG(Qt::blue, 64, 64)); });
    // Red is still held, so the thumbnail that appears here must be the blue one. This takes a
    // second worker, as the first is blocked.
    ASSERT_TRUE(waitUntil([&] { return !card->thumbnail().isNull(); }));
    holdFirst.release();
    // Lets the late red result finish and be delivered before the colour is read. Both pictures
    // are 64 by 64, so only the colour can tell them apart.
    ThumbnailLoader::shared().waitForWorkers();
    settle();
    EXPECT_EQ(card->thumbnail().toImage().pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(OverviewTest, aClearedTitleIsStoredEmptyAndReadsUntitled)
{
    show(novel());
    auto* title = view->page()->editableTitle();
    title->beginEditing();
    // The commit signal is sent by hand with an empty title. The store keeps the empty string, and
    // "Untitled" is just what the label shows in its place.
    act([&] { Q_EMIT title->committed(QString()); });
    EXPECT_EQ(project()->title, "");
    title->endEditing();
    settle();
    EXPECT_EQ(title->label()->text(), QStringLiteral("Untitled"));
}

TEST_F(OverviewTest, theGridHasACardPerSectionNumberedAmongItsSiblings)
{
    std::vector<Block> twelve;
    for (int index = 0; index < 12; ++index)
        twelve.push_back(makeBlock("blk_" + std::string(7, 'a') + char('a' + index), "word"));
    // The tree has nine sections over two levels: a part with three chapters, a chapter with three
    // scenes, and a chapter with linked entries. Each gets a card, nested ones included.
    auto part = section("sec_aaaaaaaa", SectionKind::part, {},
        {section("sec_bbbbbbbb", SectionKind::chapter), section("sec_cccccccc", SectionKind::chapter),
            section("sec_dddddddd", SectionKind::chapter)});
    auto counted = section("sec_eeeeeeee", SectionKind::chapter, twelve,
        {section("sec_ffffffff", SectionKind::scene), section("sec_gggggggg", SectionKind::scene),
            section("sec_hhhhhhhh", SectionKind::scene)});
    counted.status = SectionStatus::final;
    auto linked = section("sec_iiiiiiii", SectionKind::chapter, {makeBlock("blk_zzzzzzzz", "One")});
    // One of the five ids has no entry in the project. It is skipped without using up a place, so
    // the chips are Ada, Bram and Cole, and Dora is left out as the fourth.
    linked.entryIDs = {"ent_aaaaaaaa", "ent_gone0000", "ent_bbbbbbbb", "ent_cccccccc", "ent_dddddddd"};
    linked.synopsis = "The crossing.";
    linked.status = SectionStatus::idea;
    auto project = novel({part, counted, linked});
    for (const auto& [id, name] : {std::pair {"ent_aaaaaaaa", "Ada"}, {"ent_bbbbbbbb", "Bram"},
             {"ent_cccccccc", "Cole"}, {"ent_dddddddd", "Dora"}})
        project.entries.push_back(CodexEntry {.id = id, .kind = EntryKind::character, .name = name});
    show(project);

    ASSERT_EQ(view->grid()->cards().size(), 9u);
    const auto& third = view->grid()->card("sec_dddddddd")->face();
    EXPECT_EQ(third.kindNumber, QStringLiteral("Chapter 3"));
    // The number is the place among siblings whatever their kind. This chapter follows a part and
    // one other chapter at the top level, so it is 3, like the last child inside the part.
    EXPECT_EQ(view->grid()->card("sec_iiiiiiii")->face().kindNumber, QStringLiteral("Chapter 3"));
    EXPECT_EQ(third.chips, QStringList {QStringLiteral("0 blocks")});
    EXPECT_EQ(third.synopsis, QString());
    EXPECT_EQ(third.words, QStringLiteral("0 words"));

    const auto& twelveFace = view->grid()->card("sec_eeeeeeee")->face();
    // Without linked entries the chips fall back to counts of blocks and child sections. A section
    // with no children leaves the second chip out, as the lone "0 blocks" above shows.
    EXPECT_EQ(twelveFace.chips, (QStringList {QStringLiteral("12 blocks"), QStringLiteral("3 sections")}));
    EXPECT_EQ(twelveFace.swatch, Palette::ink());
    EXPECT_EQ(twelveFace.status, QStringLiteral("Final"));

    auto* linkedCard = view->grid()->card("sec_iiiiiiii");
    EXPECT_EQ(linkedCard->face().chips,
        (QStringList {QStringLiteral("Ada"), QStringLiteral("Bram"), QStringLiteral("Cole")}));
    EXPECT_EQ(linkedCard->face().words, QStringLiteral("1 word"));
    EXPECT_EQ(linkedCard->face().swatch, Palette::orange());
    EXPECT_EQ(linkedCard->accessibleName(), QStringLiteral("Chapter 3, Untitled, Idea"));

    const auto before = project;
    act([&] { QTest::mouseClick(linkedCard, Qt::LeftButton, {}, QPoint(2, 2)); });
    ASSERT_TRUE(model->selection());
    EXPECT_EQ(*model->selection(), SidebarItem::section("sec_iiiiiiii"));
    EXPECT_FALSE(undo->canUndo());
    // A click selects and changes nothing in the project. The this-> is needed because the local
    // project hides the fixture's method of that name.
    EXPECT_EQ(this->project()->sections, before.sections);
}

TEST(SectionCardFace, compactWordsAndStatusColours)
{
    pagestest::ScopedDefaultLocale locale;
    std::vector<Block> blocks;
    std::string text;
    for (int index = 0; index < 1234; ++index)
        text += "word ";
    blocks.push_back(makeBlock("blk_aaaaaaaa", text));
    auto chapter = makeChapter("sec_aaaaaaaa", "Long", blocks);
    chapter.status = SectionStatus::revised;
    const auto project = makeProject("prj_aaaaaaaa", {chapter});
    const auto face = cardFace(project, chapter);
    // 1234 words are shortened to thousands with one decimal, 1.2K. The space after the last word
    // adds no word to the count.
    EXPECT_EQ(face.words, QStringLiteral("1.2K words"));
    EXPECT_EQ(face.swatch, Palette::green());
    EXPECT_EQ(face.tint, Palette::greenTint());
}

TEST(SectionGridColumns, tracksAreBetween220And320Wide)
{
    SectionGrid grid(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "A", {}),
                         makeChapter("sec_bbbbbbbb", "B", {}), makeChapter("sec_cccccccc", "C", {})}),
        {});
    // At 200 the grid is narrower than one card, which still keeps its 220 and so reaches past the
    // edge.
    for (const int width : {200, 455, 456, 700, 1000, 1200}) {
        grid.resize(width, grid.heightForWidth(width));
        for (auto* card : grid.cards()) {
            EXPECT_GE(card->width(), 220) << width;
            EXPECT_LE(card->width(), 320) << width;
        }
    }
    // Two tracks of 220 and a gap of 16 need 456, so one pixel less leaves room for a single
    // column.
    EXPECT_EQ(grid.columns(455), 1);
    EXPECT_EQ(grid.columns(456), 2);
    grid.resize(700, 400);
    // At 700 there is room for three tracks, since 3 times 220 and two gaps of 16 make 692. The
    // second card therefore sits beside the first, one gap after its right edge.
    EXPECT_EQ(grid.cards()[1]->x(), grid.cards()[0]->width() + 16);
}

} // namespace
