/*
 * Drives a section's header as an author would and compares its captions, visibility and geometry
 * with what the store then holds. A test opens a project through the base fixture, and showHeader
 * then builds a controller, a window and a header over the shared model. Changes go in through the
 * header's menus, alert and fields, or straight into the store to see the header follow. Since the
 * header catches up with the store on a later turn of the event loop, settle() usually stands
 * between a change and its checks. The header refers to the controller and the model, so the
 * window that owns it has to go before them.
 */
#include "assistant/AssistantWorkingRow.h"
#include "book/LayoutMenu.h"
#include "editor/header/MenuLabel.h"
#include "editor/header/SectionHeader.h"
#include "editor/header/WordTargetAlert.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "editor/kit/Typing.h"
#include "model/tree/ProjectTree.h"
#include "sections/SectionEntryLinks.h"
#include "store/BlockOperations.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "store/TypingPath.h"
#include "support/InkMark.h"
#include "widgets/CapsLabel.h"
#include "widgets/EditableTitle.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/SegmentedTabs.h"
#include "widgets/StatusColor.h"
#include "widgets/Swatch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace editortest;

namespace {

constexpr const char* headerProjectID = "prj_headerab";
constexpr const char* chapterID = "sec_chapterx";
constexpr const char* sceneID = "sec_scenexyz";

// A section's header in an active window of its own, over a chapter with one scene.
class HeaderTest : public EditorTest {
protected:
    // The expected captions and accepted inputs group thousands with a comma, as in "12,345 /
    // 10,000 words", so the locale is fixed here. previousLocale has already taken the old default
    // by then, because member initialisers run before this body.
    HeaderTest() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~HeaderTest() override
    {
        // The header inside the window was given a reference to the controller, so the window is
        // destroyed first. Doing both here, ahead of the base fixture's own teardown, also means
        // the model outlives them.
        window.reset();
        controller.reset();
        QLocale::setDefault(previousLocale);
    }

    // With the default blocks the chapter counts two words: "One" of its own and "Two" from the
    // scene inside it.
    static Project project(std::vector<Block> blocks = {makeBlock("blk_aaaaaaaa", "One")})
    {
        auto chapter = makeChapter(chapterID, "The Last Crossing", std::move(blocks));
        chapter.children.push_back(Section {
            .id = sceneID, .title = "Night", .kind = SectionKind::scene, .blocks = {makeBlock("blk_bbbbbbbb", "Two")}});
        return makeProject(headerProjectID, {chapter});
    }

    // A test may call this more than once. Each call destroys the previous window with its header,
    // so a reference, action or widget pointer taken from the earlier header must not be used
    // afterwards.
    SectionHeader& showHeader(const std::string& sectionID)
    {
        // The old window goes before the controller is replaced, since its header still refers to
        // the old controller.
        window.reset();
        controller = std::make_unique<BlockEditorController>(sectionID, *model);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        header = new SectionHeader(*model, *controller, sectionID);
        layout->addWidget(header);
        // The stretch takes the spare height, so the header sits at the top of the window instead
        // of being spread over it.
        layout->addStretch();
        window->resize(900, 400);
        window->show();
        window->activateWindow();
        // Qt gives a widget the keyboard focus only in an active window, and the hasFocus() checks
        // depend on that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return *header;
    }

    // Looks the section up in the current project at every call and returns a copy, so a value
    // kept by a test does not follow later changes. The result is dereferenced unchecked: the
    // section must still exist. The base class is named because the static project() above hides
    // its function of the same name.
    Section section(const std::string& sectionID) const { return *findSection(*EditorTest::project(), sectionID); }

    // The alert's "Set" as the author would press it, with the text typed in place of the field's.
    void setWordTarget(const QString& text)
    {
        header->editWordTarget();
        auto* alert = header->wordTargetAlert();
        ASSERT_NE(alert, nullptr);
        alert->field()->setText(text);
        act([alert] { alert->setButton()->click(); });
        settle();
    }

    // Matches the whole text, including the single "…" character. Hidden actions are found too,
    // which lets a test ask whether one is visible. An unknown text gives null, and callers use
    // the result without checking it.
    QAction* action(MenuLabel* menu, const QString& text) const
    {
        for (auto* item : menu->menu()->actions()) {
            if (item->text() == text)
                return item;
        }
        return nullptr;
    }

    QLocale previousLocale = QLocale();
    std::unique_ptr<BlockEditorController> controller;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its layout, so it dangles once the window is reset and until
    // showHeader assigns the next one.
    SectionHeader* header = nullptr;
};

TEST_F(HeaderTest, WordLabelShowsTheCountTheTargetAndWhetherItIsOver)
{
    struct Case {
        std::string text;
        std::optional<std::int64_t> target;
        QString label;
        bool swatch;
        QString toolTip;
    };
    // Gives 12,345 words, which is over a target of 10,000 but not over one of 12,345: reaching
    // the target exactly shows no swatch.
    std::string many;
    for (int word = 0; word < 12'345; ++word)
        many += "word ";
    const std::vector<Case> cases {
        {"One", std::nullopt, "1 word", false, "Word count. Click to set a target."},
        {"", std::nullopt, "0 words", false, "Word count. Click to set a target."},
        {many, 10'000, "12,345 / 10,000 words", true, "Over the word target"},
        {many, 12'345, "12,345 / 12,345 words", false, "Words written and the target"},
    };
    auto book = project();
    // Without the scene only the block under test is counted. Left in, its "Two" would add one
    // word to every label, and the first case would read "2 words".
    book.sections[0].children.clear();
    open(book);
    showHeader(chapterID);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label.toStdString());
        // One header serves every case, so both the target and the text are set each time and
        // nothing carries over from the case before.
        act([&] {
            store().sections().setWordTarget(chapterID, test.target);
            store().blocks().update("blk_aaaaaaaa", test.text, std::nullopt, true);
        });
        settle();
        EXPECT_EQ(header->wordMenu()->caption(), test.label);
        EXPECT_EQ(header->overTargetSwatch()->isVisible(), test.swatch);
        EXPECT_EQ(header->wordItem()->toolTip(), test.toolTip);
        // The two actions take turns: "Set" is offered without a target and "Remove" with one.
        // Both stay in the menu and only their visibility changes.
        EXPECT_EQ(action(header->wordMenu(), "Set Word Target…")->isVisible(), !test.target);
        EXPECT_EQ(action(header->wordMenu(), "Remove Word Target")->isVisible(), test.target.has_value());
    }
}

TEST_F(HeaderTest, SetReadsOnlyWholeNumbersAndKeepsTheAlertOpenOtherwise)
{
    struct Case {
        QString text;
        std::optional<std::int64_t> stored;
        bool stillOpen;
    };
    // Each case starts from a target of 500, so a stored 500 means the text was refused and
    // nothing was written. Empty text, "0" and "abc" clear the target and close the alert. The
    // refused texts include a misplaced group in "1,00", digits of another script, and a number
    // beyond the 64-bit maximum of 9,223,372,036,854,775,807.
    const std::vector<Case> cases {
        {"12,000", 12'000, false},
        {" 8000 ", 8'000, false},
        {"", std::nullopt, false},
        {"0", std::nullopt, false},
        {"abc", std::nullopt, false},
        {"12.5k", 500, true},
        {"-500", 500, true},
        {"1e4", 500, true},
        {"1½", 500, true},
        {"1,00", 500, true},
        {"٣٠٠", 500, true},
        {"99999999999999999999", 500, true},
    };
    open(project());
    showHeader(chapterID);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        // Puts back the target that an earlier case may have changed or cleared; otherwise a
        // refusal could not be told from a removal.
        act([&] { store().sections().setWordTarget(chapterID, 500); });
        setWordTarget(test.text);
        EXPECT_EQ(section(chapterID).wordTarget, test.stored);
        auto* alert = header->wordTargetAlert();
        EXPECT_EQ(alert != nullptr, test.stillOpen);
        if (alert) {
            EXPECT_EQ(alert->field()->text(), test.text);
            // isVisibleTo asks whether the problem text is shown within the alert, whatever the
            // state of the alert's own window.
            EXPECT_TRUE(alert->problem()->isVisibleTo(alert));
            // A refused text leaves the alert open, so it is closed here before the next case
            // opens one.
            alert->cancelButton()->click();
            settle();
        }
    }
    // Neither a refused text nor Cancel leaves an undo step of another name on top.
    EXPECT_EQ(undo->undoActionName(), "Set Word Target");
}

TEST_F(HeaderTest, ChangingTheTargetOpensTheAlertWithItsPlainDigits)
{
    open(project());
    showHeader(chapterID);
    act([&] { store().sections().setWordTarget(chapterID, 12'000); });
    settle();
    // The trigger has to return while the alert is still open, since the following lines inspect
    // and close it. An alert that ran its own event loop here would hold the test up.
    action(header->wordMenu(), "Change Word Target…")->trigger();
    auto* alert = header->wordTargetAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Word target");
    // The field gets the bare number, although captions write the same target with a comma.
    EXPECT_EQ(alert->field()->text(), "12000");
    EXPECT_EQ(alert->field()->placeholderText(), "Words");
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->message(),
        "How many words this chapter should come to, counting anything inside it. Leave empty for none.");
    alert->cancelButton()->click();
    settle();
    EXPECT_EQ(header->wordTargetAlert(), nullptr);
    EXPECT_EQ(section(chapterID).wordTarget, 12'000);

    action(header->wordMenu(), "Remove Word Target")->trigger();
    settle();
    EXPECT_EQ(section(chapterID).wordTarget, std::nullopt);
    EXPECT_EQ(header->wordMenu()->caption(), "2 words");
}

TEST_F(HeaderTest, PrintingThePageTitleIsASwitchInTheKindMenu)
{
    auto book = project();
    book.sections[0].kind = SectionKind::page;
    open(book);
    showHeader(chapterID);
    // The same action is used to the end of the test, so the header has to update it in place when
    // the section changes; a rebuilt menu would leave this pointer dangling.
    auto* print = header->printTitleAction();
    EXPECT_EQ(header->kindMenu()->caption(), "Page");
    EXPECT_FALSE(print->isChecked());
    EXPECT_EQ(header->kindMenu()->toolTip(), "Section kind. The title is not printed in exports.");

    // A page lays out pictures: its PDF layout menu comes second, after the kind.
    ASSERT_NE(header->layoutMenu(), nullptr);
    EXPECT_TRUE(header->layoutMenu()->isVisible());
    EXPECT_GT(header->layoutMenu()->x(), header->kindMenu()->x());
    EXPECT_LT(header->layoutMenu()->x(), header->statusMenu()->mapTo(header, QPoint()).x());

    act([&] { print->trigger(); });
    settle();
    EXPECT_EQ(section(chapterID).showTitle, true);
    EXPECT_EQ(undo->undoActionName(), "Print Title in Export");
    EXPECT_TRUE(print->isChecked());
    EXPECT_EQ(header->kindMenu()->toolTip(), "Section kind, and whether the title is printed");

    act([&] { print->trigger(); });
    settle();
    // Switching off stores no value rather than false, so the section is back to the state it had
    // before the title was ever switched on.
    EXPECT_EQ(section(chapterID).showTitle, std::nullopt);
    EXPECT_EQ(undo->undoActionName(), "Hide Title in Export");
    EXPECT_FALSE(print->isChecked());
}

TEST_F(HeaderTest, KindAndStatusAreChosenFromTheirMenus)
{
    open(project());
    showHeader(chapterID);
    EXPECT_EQ(header->statusMenu()->caption(), "Draft");
    EXPECT_TRUE(action(header->kindMenu(), "Chapter")->isChecked());
    // A chapter has no layout menu at all, so this is null and not merely a hidden widget.
    EXPECT_EQ(header->layoutMenu(), nullptr);
    QTest::mouseClick(header->kindMenu(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->kindMenu()->menu()->isVisible(); }));
    // Closed again so that the popup does not hold the input. The choices below trigger their
    // actions directly and need no open menu.
    header->kindMenu()->menu()->close();

    act([&] { action(header->kindMenu(), "Part")->trigger(); });
    settle();
    EXPECT_EQ(section(chapterID).kind, SectionKind::part);
    EXPECT_EQ(undo->undoActionName(), "Edit Section");
    EXPECT_EQ(header->kindMenu()->caption(), "Part");
    // The placeholder follows the kind even while the section has a title and the placeholder is
    // not what is shown.
    EXPECT_EQ(header->title().placeholder(), "Untitled part");

    act([&] { action(header->statusMenu(), "Final")->trigger(); });
    settle();
    EXPECT_EQ(section(chapterID).status, SectionStatus::final);
    EXPECT_EQ(header->statusMenu()->caption(), "Final");
    EXPECT_TRUE(action(header->statusMenu(), "Final")->isChecked());
    EXPECT_EQ(header->statusSwatch()->color(), statusColor(SectionStatus::final));
}

TEST_F(HeaderTest, AChoiceOnAGoneSectionEndsInTheAlertAndTheHeaderGoesQuiet)
{
    open(project());
    showHeader(sceneID);
    act([&] { store().sections().remove(sceneID); });
    settle();
    // The header keeps showing the last title it knew instead of clearing itself when its section
    // is removed.
    EXPECT_EQ(header->title().text(), "Night");

    // The store no longer has the scene, so the choice fails there and the failure reaches the
    // model's actionError with the missing id.
    act([&] { action(header->statusMenu(), "Final")->trigger(); });
    EXPECT_EQ(model->actionError(), std::string("Not found: ") + sceneID);
    typeText(header->title().label(), {});
    header->title().beginEditing();
    settle();
    // Typing into the title of the removed section must not bring it back, which the last check
    // confirms.
    typeText(header->title().field(), "X", [this] { settle(); });
    EXPECT_FALSE(findSection(*EditorTest::project(), sceneID));
}

TEST_F(HeaderTest, TheTitleIsRenamedAtEveryKeyAndOneUndoTakesTheTypingBack)
{
    open(project());
    showHeader(chapterID);
    // Watches the whole test, so the final count of 1 also shows that neither the click, the
    // typing nor Escape submits the title; Return does.
    QSignalSpy submitted(header, &SectionHeader::titleSubmitted);
    auto& title = header->title();
    QTest::mouseClick(title.label(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(title.field()->hasFocus());

    // Records the stored title after each key. Had the text been written only when editing ended,
    // both entries would still be the old title.
    std::vector<std::string> seen;
    typeText(title.field(), "!?", [&] {
        settle();
        seen.push_back(section(chapterID).title);
    });
    EXPECT_EQ(seen, (std::vector<std::string> {"The Last Crossing!", "The Last Crossing!?"}));

    // Escape ends the editing but does not revert it, because the typed text is already in the
    // store. Taking it back is left to undo.
    QTest::keyClick(title.field(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(title.isEditing());
    EXPECT_EQ(section(chapterID).title, "The Last Crossing!?");
    EXPECT_EQ(title.text(), "The Last Crossing!?");

    // The two keys were stored separately but form one undo step, so a single undo goes from "!?"
    // straight back to the original title.
    act([&] { undo->undo(); });
    settle();
    EXPECT_EQ(section(chapterID).title, "The Last Crossing");
    EXPECT_EQ(title.text(), "The Last Crossing");

    title.beginEditing();
    settle();
    QTest::keyClick(title.field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_FALSE(title.isEditing());
    EXPECT_EQ(section(chapterID).title, "The Last Crossing");
}

TEST_F(HeaderTest, AnEmptyTitleShowsItsKindAndClearingTheTitleStoresItEmpty)
{
    open(project());
    showHeader(chapterID);
    auto& title = header->title();
    title.beginEditing();
    settle();
    title.field()->selectAll();
    QTest::keyClick(title.field(), Qt::Key_Backspace);
    settle();
    // The stored title is truly empty; "Untitled chapter" is display text made from the kind and
    // never reaches the section.
    EXPECT_EQ(section(chapterID).title, "");
    QTest::keyClick(title.field(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(title.label()->text(), "Untitled chapter");
    EXPECT_EQ(title.field()->placeholderText(), "Untitled chapter");
}

TEST_F(HeaderTest, TheTitleAndSynopsisFollowTheEditorFocus)
{
    open(project());
    showHeader(chapterID);
    // Focus is tested in both directions. Setting it on the controller must move the keyboard
    // focus in the header, and later a focus change in the widgets must be reported back to the
    // controller.
    controller->setFocus(EditorFocus::title());
    settle();
    EXPECT_TRUE(header->title().isEditing());
    EXPECT_TRUE(header->title().field()->hasFocus());

    QTest::keyClick(header->title().field(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(controller->focus(), std::nullopt);
    // The focus stays on the title rather than passing to the synopsis; Space renames again.
    EXPECT_TRUE(header->title().hasFocus());
    QTest::keyClick(&header->title(), Qt::Key_Space);
    EXPECT_TRUE(header->title().isEditing());
    QTest::keyClick(header->title().field(), Qt::Key_Escape);
    settle();

    controller->setFocus(EditorFocus::synopsis());
    settle();
    EXPECT_TRUE(header->synopsis()->hasFocus());
    typeText(header->synopsis(), "A storm.", [this] { settle(); });
    EXPECT_EQ(section(chapterID).synopsis, "A storm.");

    // Editing started on the title itself takes the keyboard focus from the synopsis and clears
    // the controller's focus, which does not become title().
    header->title().beginEditing();
    settle();
    EXPECT_TRUE(header->title().field()->hasFocus());
    EXPECT_FALSE(header->synopsis()->hasFocus());
    EXPECT_EQ(controller->focus(), std::nullopt);
    header->synopsis()->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(controller->focus(), EditorFocus::synopsis());
}

TEST_F(HeaderTest, CountsFollowTheStoreOncePerTurn)
{
    auto book = project({makeBlock("blk_aaaaaaaa", "One"), makeBlock("blk_cccccccc", "Three")});
    // Two comments are open, one in the chapter and one in its scene, and a third in the scene is
    // resolved. The label therefore counts 2, across both sections. The resolved button stays
    // hidden until a comment in the chapter's own block is resolved.
    book.sections[0].blocks[0].comments.push_back(Comment {.id = "cmt_aaaaaaaa", .text = "Why?"});
    book.sections[0].children[0].blocks[0].comments.push_back(Comment {.id = "cmt_bbbbbbbb", .text = "Hm"});
    book.sections[0].children[0].blocks[0].comments.push_back(
        Comment {.id = "cmt_cccccccc", .text = "Done", .resolved = true});
    open(book);
    showHeader(chapterID);
    EXPECT_EQ(header->wordMenu()->caption(), "3 words");
    EXPECT_EQ(header->reviewLabel()->accessibleName(), "2 to review");
    EXPECT_TRUE(header->reviewLabel()->isVisible());
    EXPECT_FALSE(header->resolvedButton()->isVisible());

    // Three changes arrive without a turn of the event loop, so the caption still reads 3 words.
    // One turn then brings it up to date with the last text alone: four words in "One more word
    // now", plus "Three" and "Two", make 6. A settle() before the first check would defeat the
    // test.
    for (const char* text : {"One more", "One more word", "One more word now"})
        store().typing().type({TypedField::Name::blockText, "blk_aaaaaaaa"}, text);
    EXPECT_EQ(header->wordMenu()->caption(), "3 words");
    QCoreApplication::processEvents();
    EXPECT_EQ(header->wordMenu()->caption(), "6 words");

    act([&] { store().review().setCommentResolved("cmt_aaaaaaaa", true); });
    settle();
    EXPECT_EQ(header->reviewLabel()->accessibleName(), "1 to review");
    ASSERT_TRUE(header->resolvedButton()->isVisible());
    EXPECT_EQ(header->resolvedButton()->text(), "Show resolved");
    header->resolvedButton()->click();
    EXPECT_TRUE(model->showResolvedComments());
    EXPECT_EQ(header->resolvedButton()->text(), "Hide resolved");

    // This was the last open comment, and it lies in the scene. At zero the label disappears
    // rather than showing "0 to review".
    act([&] { store().review().setCommentResolved("cmt_bbbbbbbb", true); });
    settle();
    EXPECT_FALSE(header->reviewLabel()->isVisible());
}

TEST_F(HeaderTest, ReadModeKeepsTheControlsAndTheTitleOnly)
{
    open(project());
    showHeader(chapterID);
    QSignalSpy chosen(header, &SectionHeader::modeChosen);
    ASSERT_NE(header->entryLinks(), nullptr);
    EXPECT_TRUE(header->synopsis()->isVisible());
    EXPECT_TRUE(header->entryLinks()->isVisible());
    EXPECT_EQ(header->modeTabs()->toolTip(), "Read this section and everything in it as continuous text");

    // The click reports the choice through modeChosen. The test then does what the header's owner
    // would and calls setMode, which is what the visibility checks rely on.
    header->modeTabs()->tab(1)->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<SectionMode>(), SectionMode::read);
    header->setMode(SectionMode::read);
    EXPECT_FALSE(header->synopsis()->isVisible());
    EXPECT_FALSE(header->entryLinks()->isVisible());
    EXPECT_TRUE(header->title().isVisible());
    EXPECT_TRUE(header->kindMenu()->isVisible());
    EXPECT_EQ(header->modeTabs()->selection(), 1);

    // The scene has nothing inside it, so the tooltip leaves out "and everything in it". This also
    // destroys the header that the spy was watching.
    showHeader(sceneID);
    EXPECT_EQ(header->modeTabs()->toolTip(), "Read this section as continuous text");
}

TEST_F(HeaderTest, RowsLineUpWithTheTextColumn)
{
    open(project());
    showHeader(chapterID);
    // The widgets sit at different depths, so positions are compared only after being mapped to
    // the header.
    const auto at = [&](QWidget* widget) { return widget->mapTo(header, QPoint()); };
    EXPECT_EQ(at(header->kindMenu()).x(), SectionHeader::leftInset);
    EXPECT_EQ(at(&header->title()).x(), SectionHeader::leftInset);
    EXPECT_EQ(at(header->synopsis()).x(), SectionHeader::leftInset);
    EXPECT_EQ(at(header->modeTabs()).x() + header->modeTabs()->width(), header->width() - SectionHeader::rightInset);
    EXPECT_LE(header->synopsis()->width(), SectionHeader::textColumnWidth);
    auto* flow = header->kindMenu()->parentWidget();
    // The title starts below whichever reaches lower, the mode switch or the row of controls, with
    // a gap of 8.
    const int controlsBottom
        = std::max(at(header->modeTabs()).y() + header->modeTabs()->height(), at(flow).y() + flow->height());
    EXPECT_EQ(at(header->kindMenu()).y(), 4);
    EXPECT_EQ(at(&header->title()).y(), controlsBottom + 8);
}

TEST_F(HeaderTest, TheControlsKeepOneLineWhereTheyFitAndWrapWholeWhereNot)
{
    // A chapter as the sample has it: 25 words, two comments to review, one resolved.
    auto book = project({makeBlock("blk_aaaaaaaa",
        "The ferry left Saltmere at nine, as it had every night since Mara took the wheel. She counted the "
        "passengers twice. Eleven tickets, twelve coats.")});
    auto& comments = book.sections[0].blocks[0].comments;
    comments.push_back(Comment {.id = "cmt_aaaaaaaa", .text = "Why?"});
    comments.push_back(Comment {.id = "cmt_bbbbbbbb", .text = "Hm"});
    comments.push_back(Comment {.id = "cmt_cccccccc", .text = "Done", .resolved = true});
    open(book);
    showHeader(chapterID);
    // Without margins the header is as wide as the window, so a case's width is the header's own
    // width.
    window->layout()->setContentsMargins(0, 0, 0, 0);
    struct Case {
        const char* name;
        // The page's width: the detail pane's in a window of that size with the inspector shown.
        int width;
        std::optional<std::int64_t> target;
        bool oneLine;
    };
    const Case cases[] = {
        {"a window of 1200 x 760", 628, std::nullopt, true},
        {"a window of 1000 x 600, with a target", 428, 1500, false},
        {"too narrow for the widest control beside the switch", 416, 1500, false},
        {"the narrowest page", 380, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A target lengthens the word caption, from "25 words" to "25 / 1,500 words", so it
        // affects where the controls wrap as much as the width does.
        act([&] { store().sections().setWordTarget(chapterID, c.target); });
        window->resize(c.width, 500);
        settle();
        // Stops the case if the window would not shrink that far, as the checks below would then
        // measure another width.
        ASSERT_EQ(header->width(), c.width);
        const std::vector<QWidget*> controls {header->kindMenu(), header->statusMenu()->parentWidget(),
            header->wordItem(), header->reviewLabel(), header->resolvedButton(), header->modeTabs()};
        std::vector<QRect> placed;
        for (auto* control : controls) {
            ASSERT_TRUE(control->isVisible()) << control->metaObject()->className();
            const QRect rect(control->mapTo(header, QPoint()), control->size());
            EXPECT_GE(rect.width(), control->sizeHint().width())
                << "whole: " << control->metaObject()->className();
            EXPECT_GE(rect.left(), SectionHeader::leftInset);
            // QRect::right() is the last column inside the rectangle, so one is added to compare
            // its outer edge with the inset.
            EXPECT_LE(rect.right() + 1, c.width - SectionHeader::rightInset);
            // Comparing each control with those placed before it covers every pair once.
            for (const auto& other : placed)
                EXPECT_FALSE(rect.intersects(other)) << control->metaObject()->className();
            placed.push_back(rect);
            if (c.oneLine) {
                EXPECT_LT(rect.top(), header->modeTabs()->height()) << "on the tabs' line";
            }
        }
        // A control that starts at or below the height of the mode switch counts as wrapped. In a
        // narrow case one such control is enough, while in a one-line case there must be none.
        const auto wrapped = std::any_of(placed.begin(), placed.end(),
            [&](const QRect& rect) { return rect.top() >= header->modeTabs()->height(); });
        EXPECT_EQ(wrapped, !c.oneLine);
        // The synopsis's prompt wraps whole rather than being cut.
        auto* synopsis = header->synopsis();
        // Measures the height the prompt needs when wrapped at the viewport's present width. The
        // 1000 is only ample room for the measurement and does not limit the result.
        const int promptHeight = synopsis->fontMetrics()
                                     .boundingRect(QRect(0, 0, synopsis->viewport()->width(), 1000),
                                         Qt::TextWordWrap, synopsis->placeholderText())
                                     .height();
        EXPECT_GE(synopsis->viewport()->height(), promptHeight);
    }
}

TEST_F(HeaderTest, TheResolvedSwitchSitsOnTheCaptionsBaselineInEditModeOnly)
{
    auto book = project();
    book.sections[0].blocks[0].comments.push_back(
        Comment {.id = "cmt_cccccccc", .text = "Done", .resolved = true});
    open(book);
    showHeader(chapterID);
    ASSERT_TRUE(header->resolvedButton()->isVisible());
    // The lowest row with ink of a widget's text: its baseline, "CHAPTER" and "Show resolved" having
    // no descenders.
    const QImage image = header->grab().toImage();
    // Returns the lowest inked row in the image's coordinates, so two widgets can be compared
    // directly, or -1 where no pixel is dark enough.
    const auto baseline = [&](QWidget* widget) {
        const QRect rect(widget->mapTo(header, QPoint()), widget->size());
        const auto mark
            = vellory::testing::markIn(image, rect, [&](QPoint at) { return qGray(image.pixel(at)) < 160; });
        return mark.box.isEmpty() ? -1 : mark.box.bottom();
    };
    // Two widgets without ink would both give -1 and pass the comparison below, so ink is required
    // first.
    EXPECT_NE(baseline(header->kindMenu()), -1);
    EXPECT_EQ(baseline(header->resolvedButton()), baseline(header->kindMenu()));

    header->setMode(SectionMode::read);
    EXPECT_FALSE(header->resolvedButton()->isVisible());
    header->setMode(SectionMode::edit);
    EXPECT_TRUE(header->resolvedButton()->isVisible());
}

TEST_F(HeaderTest, TheAssistantsMenuTakesTheLastPlaceOfTheControls)
{
    open(project());
    showHeader(chapterID);
    // The guarded pointer turns null when the header deletes the menu, which is how the removal is
    // checked at the end.
    QPointer<QWidget> first = new QLabel("Assistant");
    header->setAssistantMenu(first);
    settle();
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), header->kindMenu()->parentWidget());
    EXPECT_GT(first->x(), header->wordItem()->x());

    // Where the controls take two lines, the second is shown whole, above the title.
    auto* flow = header->kindMenu()->parentWidget();
    // Makes the menu wider than the space left after the word item. With a row 600 wide and the
    // item's right() at 200, 399 columns remain and the menu asks for 401, so it has to wrap even
    // if there is no spacing.
    first->setMinimumWidth(flow->width() - header->wordItem()->geometry().right() + 1);
    settle();
    ASSERT_GT(first->y(), header->kindMenu()->y()) << "the menu is on a line of its own";
    EXPECT_LE(first->geometry().bottom(), flow->height() - 1);
    EXPECT_GT(header->title().mapTo(header, QPoint()).y(), flow->mapTo(header, first->geometry().bottomLeft()).y());

    header->setAssistantMenu(nullptr);
    // Deferred deletions are delivered explicitly here, because ordinary event processing may
    // leave them pending and the old menu would still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(flow->layout()->count(), 5) << "kind, status and words; the resolved switch and the tabs";
}

TEST_F(HeaderTest, TheWorkingRowShowsWhileTheAssistantWorksOnTheSection)
{
    using Answer = vellory::testing::FakeAssistantService::Answer;
    // The answer is held until release(), which keeps the action running long enough to look at
    // the row. An immediate answer could end it before the first check.
    useFakeAssistant().script("/v1/sections",
        {Answer::hold(HTTPResponse {200, {{"Content-Type", "application/json"}},
            R"({"result":{"type":"none"},"credits":{"charged":1,"balance":99}})"})});
    open(project());
    showHeader(chapterID);
    EXPECT_FALSE(header->workingRow()->isVisible());
    model->assistant().runSectionAction("review_section", chapterID);
    // Waits for the request to reach the fake service, so the row is checked while the work is
    // certainly under way.
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, 30s));
    settle();
    EXPECT_TRUE(header->workingRow()->isVisible());
    EXPECT_FALSE(header->workingRow()->title().isEmpty());
    fakeAssistant->release();
    // The model finishes first and the header follows on a later turn, hence the wait for the
    // model and then a settle() before the row is expected to be gone.
    ASSERT_TRUE(waitUntil([&] { return !model->assistant().isRunning(chapterID); }));
    settle();
    EXPECT_FALSE(header->workingRow()->isVisible());
}

} // namespace
