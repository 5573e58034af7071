/*
 * Checks how a section is shown for reading, by changing the store, the preferences or the picture
 * sizes and then looking at the resulting text document, caret, find bar and column width. The
 * fixture puts the view in an active window, while one test embeds it in a scroll area instead to
 * watch the outer page move. A change is followed by settle() before its result is read, and
 * buildCount() tells a rebuilt document from one that was left alone. The pixel tests at the end
 * use neither store nor window: they turn a section straight into a document, lay it out at 600
 * pixels and measure lines and colours.
 */
#include "core/EditorSettings.h"
#include "editor/blocks/NameHighlighter.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/ReadingKit.h"
#include "editor/reading/ReadingFindBar.h"
#include "editor/reading/ReadingTextView.h"
#include "editor/reading/ReadingView.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

using namespace editortest;

constexpr const char* readID = "sec_readread";
constexpr const char* otherID = "sec_otherchp";

// A chapter being read, with a scene inside it, and another chapter; the read chapter's paragraph
// is long enough to hold a caret at 500.
Project readingProject()
{
    std::string longText;
    // The sentence is 56 characters with its trailing space, so the loop stops after eleven
    // copies, at 616. Tests that put a caret at 500 need that length, and it must stay one
    // paragraph so that a single setText can shorten it.
    while (longText.size() < 600)
        longText += "The ferry left Saltmere at nine, as it did every night. ";
    Section read {.id = readID, .title = "Read", .kind = SectionKind::chapter};
    read.blocks = {readingBlock("blk_long0000", longText), readingBlock("blk_coats000", "Eleven tickets, twelve coats.")};
    read.children = {Section {.id = "sec_scenein0", .title = "Inside", .kind = SectionKind::scene,
        .blocks = {readingBlock("blk_inside00", "Salt on the glass.")}}};
    Section other {.id = otherID, .title = "Other", .kind = SectionKind::chapter};
    other.blocks = {readingBlock("blk_other000", "Somewhere else entirely.")};
    Project project;
    project.id = "prj_readabcd";
    project.title = "Reading";
    // The read chapter stays first: several tests swap its blocks through sections[0].
    project.sections = {read, other};
    // The name does not occur in the chapter's text, so renaming this entry can only show up as a
    // rebuild and not as changed words.
    project.entries = {CodexEntry {.id = "ent_mara0000", .kind = EntryKind::character, .name = "Mara"}};
    return project;
}

class ReadingViewTest : public EditorTest {
protected:
    // Opens the project before building the view, because the view takes the model by reference.
    // The project is handed over here, so a test that wants other blocks has to change its copy
    // before calling this.
    ReadingView& showReading(const Project& project, std::string sectionID = readID)
    {
        open(project);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // With no margins the view is as wide as the window, which the column test counts on when
        // it expects 1200 less the leading padding.
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ReadingView(*model, std::move(sectionID), &pictures, window.get());
        layout->addWidget(view);
        // The stretch takes the height left over, so the view is not pulled taller than it asks to
        // be.
        layout->addStretch(1);
        window->resize(700, 900);
        window->show();
        window->activateWindow();
        // Keyboard focus needs an active window, and the copy and find tests depend on it. EXPECT
        // is used because an ASSERT cannot return from a function that gives back a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return *view;
    }

    // Dereferences the view, so a test has to create one first.
    ReadingTextView& text() const { return *view->textView(); }

    // The first setPosition moves anchor and caret together and the second drags the caret alone,
    // leaving the anchor at from. With from equal to to the result is a bare caret, which is how
    // the caret test uses it.
    void select(int from, int to) const
    {
        QTextCursor cursor(text().document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        text().setTextCursor(cursor);
    }

    // Writes to the store and not to the view, so the text changes only if the view notices the
    // edit by itself.
    void setText(const std::string& blockID, std::string value)
    {
        store().blocks().setText(blockID, std::move(value));
        settle();
    }

    // Declared before the window because members are destroyed in reverse order: the view keeps a
    // pointer to the pictures and goes away with the window.
    FakePictures pictures;
    std::unique_ptr<QWidget> window;
    // Not owned here. The parent widget deletes it, which is the window after showReading() and
    // the local scroll area in the test that builds its own page.
    ReadingView* view = nullptr;
};

TEST_F(ReadingViewTest, rebuildsOnlyWhenWhatTheTextShowsChanged)
{
    showReading(readingProject());
    ASSERT_EQ(text().buildCount(), 1);
    // A rebuild would collapse this selection, so finding it intact below confirms what the build
    // count says.
    select(10, 40);

    // Nothing the text shows: another section, a comment, the read section's synopsis.
    setText("blk_other000", "Changed elsewhere.");
    store().review().addComment("blk_coats000", "Ann", "Too abrupt?");
    store().sections().update(readID, {.synopsis = std::string("A new synopsis.")}, false);
    // Even an outright refresh must compare what is shown and leave an unchanged text alone.
    view->refresh();
    settle();
    EXPECT_EQ(text().buildCount(), 1);
    EXPECT_EQ(text().textCursor().selectionStart(), 10);
    EXPECT_EQ(text().textCursor().selectionEnd(), 40);

    // A block of the subtree, the title of a subsection, a setting.
    setText("blk_inside00", "Salt on the window.");
    // Each change from here on is settled and counted separately, so the count rises by exactly
    // one for each and two changes cannot hide in a single rebuild.
    EXPECT_EQ(text().buildCount(), 2);
    store().sections().update("sec_scenein0", {.title = std::string("Within")}, false);
    settle();
    EXPECT_EQ(text().buildCount(), 3);
    model->preferences().set(EditorSettings::highlightNamesKey, false);
    settle();
    EXPECT_EQ(text().buildCount(), 4);
    // With highlighting off the story bible does not show.
    store().entries().update(
        "ent_mara0000", EntryUpdate().set<&CodexEntry::name>(std::string("Mira")), false);
    settle();
    EXPECT_EQ(text().buildCount(), 4);
    EXPECT_TRUE(text().document()->toPlainText().contains("Salt on the window."));
}

TEST_F(ReadingViewTest, aRebuiltTextKeepsTheReadersPlaceAsACaret)
{
    showReading(readingProject());
    select(500, 500);
    setText("blk_long0000", std::string(250, 'a'));
    // characterCount() includes the final paragraph separator, so one less is the last position a
    // caret can take. The long paragraph drops from 616 to 250 characters, which puts that end
    // well before 500, and the caret is held at the end instead of jumping to the start.
    const int length = text().document()->characterCount() - 1;
    ASSERT_LT(length, 500);
    EXPECT_EQ(text().textCursor().position(), length);
    EXPECT_FALSE(text().textCursor().hasSelection());

    // The caret itself stands at 40 here and the anchor at 10. After the rebuild the place kept is
    // the start of the selection, so the expected position is 10.
    select(10, 40);
    setText("blk_long0000", std::string(260, 'b'));
    EXPECT_EQ(text().textCursor().position(), 10);
    EXPECT_FALSE(text().textCursor().hasSelection());
}

TEST_F(ReadingViewTest, aSelectionIsCopiedWithTheUsualKeys)
{
    showReading(readingProject());
    text().setFocus();
    QTest::keyClick(&text(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(text().textCursor().hasSelection());
    // The chapter's title is not part of the text: position 0 is the first letter of the
    // paragraph, and 0 to 9 covers "The ferry".
    select(0, 9);
    QTest::keyClick(&text(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "The ferry");
}

// The view outlives its section: the ID it was given no longer resolves, and it must show nothing
// instead of the last text it had.
TEST_F(ReadingViewTest, aSectionThatGoesAwayLeavesAnEmptyText)
{
    showReading(readingProject());
    store().sections().remove(readID);
    settle();
    EXPECT_TRUE(text().document()->isEmpty());
}

// Clicks the middle of the first character of the text's first occurrence.
void clickOn(ReadingTextView& view, const QString& part)
{
    QTextCursor cursor(view.document());
    // The text must contain the part: for one that is absent indexOf gives -1, and the caret would
    // land at position 0. One past the start keeps the point off the boundary with the words
    // before the link.
    cursor.setPosition(static_cast<int>(view.document()->toPlainText().indexOf(part)) + 1);
    const auto at = view.cursorRect(cursor).center();
    // cursorRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
}

TEST_F(ReadingViewTest, onlyWebAndMailLinksOpenAndOnlyThroughTheHook)
{
    auto project = readingProject();
    project.sections[0].blocks = {readingBlock("blk_links000",
        "See [the site](https://example.org/a) or [a file](file:///etc/passwd), [the app](vellory://open), "
        "[a script](javascript:alert(1)) and [mail](mailto:ann@example.com).")};
    showReading(project);
    std::vector<QUrl> opened;
    // The hook records the addresses, so a click in this test is seen here and its order can be
    // compared.
    text().setLinkOpener([&](const QUrl& url) { opened.push_back(url); });

    for (const char* plain : {"a file", "the app", "a script"}) {
        clickOn(text(), plain);
        // Checked inside the loop, so a failure names the link that was opened.
        EXPECT_TRUE(opened.empty()) << plain;
    }
    clickOn(text(), "the site");
    clickOn(text(), "mail");
    EXPECT_EQ(opened, (std::vector<QUrl> {QUrl("https://example.org/a"), QUrl("mailto:ann@example.com")}));
}

TEST_F(ReadingViewTest, findSearchesAsYouTypeStepsWithEnterAndClosesWithEscape)
{
    auto project = readingProject();
    project.sections[0].blocks = {readingBlock("blk_find0000", "Coats, coats and more COATS.")};
    showReading(project);
    // Focus starts in the text because that is where the shortcut is sent and where Escape must
    // return it.
    text().setFocus();
    QTest::keyClick(&text(), Qt::Key_F, Qt::ControlModifier);
    auto* bar = view->findBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->field()->hasFocus());

    QTest::keyClicks(bar->field(), "coa");
    // Matching ignores case: the three words start at 0, 7 and 22. The first is selected while
    // typing, in the text's own spelling, "Coa".
    EXPECT_EQ(bar->matches(), (std::vector<int> {0, 7, 22}));
    EXPECT_EQ(text().textCursor().selectedText(), "Coa");
    QTest::keyClick(bar->field(), Qt::Key_T);
    EXPECT_EQ(bar->status(), "1 of 3");
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(text().textCursor().selectionStart(), 7);
    // Return went from 0 to 7. Two steps back go to 0 and then wrap round to the last match at 22.
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(text().textCursor().selectionStart(), 22);
    QTest::keyClicks(bar->field(), "x");
    EXPECT_EQ(bar->status(), "No matches");

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(text().hasFocus());
}

TEST_F(ReadingViewTest, findBringsAMatchIntoViewOfThePageAroundTheText)
{
    auto project = readingProject();
    std::vector<Block> blocks;
    for (int i = 0; i < 80; ++i)
        blocks.push_back(readingBlock("blk_many" + std::to_string(1000 + i), "Paragraph number " + std::to_string(i) + "."));
    blocks.push_back(readingBlock("blk_needle00", "The needle is here."));
    project.sections[0].blocks = blocks;
    open(project);
    QScrollArea page;
    // Lets the content grow to the height of the whole text, so that the outer page does the
    // scrolling.
    page.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    view = new ReadingView(*model, readID, &pictures);
    layout->addWidget(view);
    page.setWidget(content);
    page.resize(700, 500);
    page.show();
    settle();
    // Makes sure the needle, which follows eighty paragraphs, starts out far below a page 500
    // pixels high. Otherwise the checks below could pass without scrolling.
    ASSERT_GT(content->height(), 2000);

    view->openFindBar();
    // As a child of the scroll area and not of its content, the bar stays in place while the page
    // scrolls under it.
    EXPECT_EQ(view->findBar()->parentWidget(), &page);
    QTest::keyClicks(view->findBar()->field(), "needle");
    const auto caret = text().cursorRect(text().textCursor());
    // The caret is relative to the text's own viewport, so it is mapped to the page's before
    // asking whether it can be seen.
    const auto inPage = text().viewport()->mapTo(page.viewport(), caret.center());
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(page.viewport()->rect().contains(inPage));
}

TEST_F(ReadingViewTest, theColumnIsNoWiderThanTheEditorsTextWidth)
{
    showReading(readingProject());
    // Wider than each of the capped columns, so the width comes from the setting. At "full" there
    // is no cap and the window decides.
    window->resize(1200, 900);
    settle();
    EXPECT_EQ(text().width(), 680) << "medium";
    model->preferences().set(EditorSettings::textWidthKey, std::string("full"));
    settle();
    EXPECT_EQ(text().width(), 1200 - ReadingView::leadingPadding);
    model->preferences().set(EditorSettings::textWidthKey, std::string("narrow"));
    settle();
    EXPECT_EQ(text().width(), 540);
}

TEST_F(ReadingViewTest, picturesFillTheColumnAndShowOnceTheirSizeIsKnown)
{
    auto project = readingProject();
    auto illustration = readingBlock("blk_picture0", "The harbour at night.", BlockKind::illustration);
    illustration.image = std::string(32, 'a') + ".png";
    project.sections[0].blocks = {illustration, readingBlock("blk_after000", "After the picture.")};
    // Set before the view is built, so the first layout happens while the picture's size is still
    // unknown.
    pictures.unnamed = FakePictures::State::pending;
    showReading(project);
    const auto file = QString::fromStdString(store().resolvePictureURL(illustration, project.id)->string());
    ASSERT_EQ(text().buildCount(), 1);
    const auto pictureBlock = text().document()->begin();
    // The picture is a block holding one object character even before its size is known, so the
    // size can arrive without changing the text.
    ASSERT_EQ(pictureBlock.text(), QString(QChar::ObjectReplacementCharacter));

    pictures.settle(file, QSize(1600, 900));
    settle();
    // Fixes the column at 600, so the expected height does not depend on the window: 600 × 900 /
    // 1600 = 337.5.
    text().document()->setTextWidth(600);
    const auto line = text().document()->begin().layout()->lineAt(0);
    EXPECT_DOUBLE_EQ(line.naturalTextWidth(), 600);
    EXPECT_NEAR(line.height(), 338, 2);
    // Learning the size lays the existing document out again and does not build a new one.
    EXPECT_EQ(text().buildCount(), 1);

    // A file that turns out unreadable leaves the text without it.
    pictures.settle(file, std::nullopt);
    settle();
    // Both the picture and its caption are gone, since the next block now comes first.
    EXPECT_TRUE(text().document()->toPlainText().startsWith("After the picture.\n"));
}

// The text in a view of its own at 600 pixels, drawn.
struct Drawn {
    ReadingTextView view {nullptr};
    QImage image;

    explicit Drawn(const ReadingDocument& document)
    {
        view.setReadingDocument(document);
        // The height depends on the wrapped text, so the document has to be set before the view is
        // resized.
        view.resize(600, view.heightForWidth(600));
        // RGB32 makes each pixel opaque, so it can be compared exactly with a colour's rgb()
        // value.
        image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QTextLine lastLine(const QTextBlock& block) const
    {
        return block.layout()->lineAt(block.layout()->lineCount() - 1);
    }
    // In document coordinates, while a line's y is relative to its block; the tests add the two to
    // place a line.
    QRectF blockRect(const QTextBlock& block) const
    {
        return view.document()->documentLayout()->blockBoundingRect(block);
    }
};

TEST(ReadingPixels, aParagraphAndTheSceneBreakAfterItLie22Apart)
{
    Section section {.id = "sec_pixels00", .kind = SectionKind::chapter};
    section.blocks = {readingBlock("blk_p", "A paragraph long enough to wrap onto a second line of the column, "
                                            "and then some more words to be sure of it."),
        readingBlock("blk_x", "", BlockKind::sceneBreak), readingBlock("blk_q", "After the break.")};
    Drawn drawn(readingDocumentOf(section));
    const auto paragraph = drawn.view.document()->begin();
    const auto sceneBreak = paragraph.next();
    const auto after = sceneBreak.next();
    // A wrapped paragraph is needed, so that the gap is measured from its last line and not from
    // its first.
    ASSERT_GE(paragraph.layout()->lineCount(), 2);
    // From the bottom of the paragraph's last line (its line spacing included) to the top of the
    // break's line, and from the break to the next paragraph.
    const auto last = drawn.lastLine(paragraph);
    // The line's height covers the glyphs alone, so the 5 pixels of spacing under it are added by
    // hand.
    const qreal paragraphBottom = drawn.blockRect(paragraph).top() + last.y() + last.height() + 5;
    EXPECT_NEAR(drawn.blockRect(sceneBreak).top() + sceneBreak.layout()->lineAt(0).y() - paragraphBottom, 22, 0.5);
    const auto breakLine = sceneBreak.layout()->lineAt(0);
    const qreal breakBottom = drawn.blockRect(sceneBreak).top() + breakLine.y() + breakLine.height();
    EXPECT_NEAR(drawn.blockRect(after).top() + after.layout()->lineAt(0).y() - breakBottom, 22, 0.5);
}

TEST(ReadingPixels, nameTintsCoverOnlyTheGlyphLines)
{
    Section section {.id = "sec_tints000", .kind = SectionKind::chapter};
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "Mara held the wheel. ";
    section.blocks = {readingBlock("blk_t", text)};
    Drawn drawn(readingDocumentOf(
        section, {CodexEntry {.id = "ent_mara0000", .kind = EntryKind::character, .name = "Mara"}}));
    const auto block = drawn.view.document()->begin();
    ASSERT_GE(block.layout()->lineCount(), 3);
    // The comparison is exact, so only pixels of the plain tint count, not those blended with
    // glyph edges.
    const QRgb tint = NameHighlighter::tint(EntryKind::character).rgb();
    const qreal top = drawn.blockRect(block).top();
    int tintedRows = 0;
    // Image rows are compared directly with document coordinates. A row with tint has to fall
    // within some line's height.
    for (int y = 0; y < drawn.image.height(); ++y) {
        bool tinted = false;
        for (int x = 0; x < drawn.image.width() && !tinted; ++x)
            tinted = drawn.image.pixel(x, y) == tint;
        if (!tinted)
            continue;
        ++tintedRows;
        bool onALine = false;
        for (int index = 0; index < block.layout()->lineCount(); ++index) {
            const auto line = block.layout()->lineAt(index);
            // Rounded outwards, because a line may begin or end partway through a pixel row.
            onALine = onALine || (y >= std::floor(top + line.y()) && y < std::ceil(top + line.y() + line.height()));
        }
        EXPECT_TRUE(onALine) << "tinted row " << y << " lies in the line spacing";
    }
    // Without this the test would pass if no name were tinted at all.
    EXPECT_GT(tintedRows, 20);
}

} // namespace
