// The review cards under a block: the suggestion card's diff and stale state, the comment card's
// actions, the card chrome's narrow arrangement, the comment composer, and relative dates.

#include "core/EditorSettings.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/review/CardText.h"
#include "editor/review/CommentCard.h"
#include "editor/review/CommentComposer.h"
#include "editor/review/DiffText.h"
#include "editor/review/RelativeDate.h"
#include "editor/review/ReviewCardList.h"
#include "editor/review/StaleBadge.h"
#include "editor/review/SuggestionCard.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>

namespace editortest {
namespace {

// The document's runs as "text" (same), "-text" (struck, secondary colour) or "+text" (on green),
// checking that no run carries any other mark.
QStringList runs(const QTextDocument& document)
{
    QStringList found;
    // A fragment is a stretch of text with one format, so each entry found is one mark. Block
    // boundaries leave no entry.
    for (auto block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const auto fragment = it.fragment();
            const auto format = fragment.charFormat();
            const bool struck = format.fontStrikeOut();
            const bool green = format.background().style() != Qt::NoBrush;
            // A foreground is set exactly when the run is struck, so a colour on plain or added
            // text fails here, as does a struck run without one.
            EXPECT_EQ(struck, format.foreground().style() != Qt::NoBrush);
            if (struck) {
                EXPECT_EQ(format.foreground().color(), Palette::muted());
            }
            if (green) {
                EXPECT_EQ(format.background().color(), Palette::greenTint());
            }
            EXPECT_FALSE(struck && green);
            found << (struck ? QStringLiteral("-") : green ? QStringLiteral("+") : QString()) + fragment.text();
        }
    }
    return found;
}

// Compares what is written into a real document and not the diff's own result, so formats and
// inserted spaces are both covered.
QStringList diffRuns(const std::string& old, const std::string& proposed)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    DiffText text;
    DiffText::write(cursor, text.diff(old, proposed));
    return runs(document);
}

TEST(DiffTextTest, marksRemovedAndAddedWordsWithFormatsOnly)
{
    EXPECT_EQ(diffRuns("Eleven tickets, twelve coats.", "Eleven tickets, twelve coats."),
        QStringList {"Eleven tickets, twelve coats."});
    // Tags and ampersands come out as typed, because the text is inserted as plain text and not as
    // HTML.
    EXPECT_EQ(diffRuns("", "All <b>new</b> & here."), QStringList {"+All <b>new</b> & here."});
    EXPECT_EQ(diffRuns("Gone.", ""), QStringList {"-Gone."});
}

// A removed run and the added run after it never touch: the space between them is shown.
TEST(DiffTextTest, keepsRemovedAndAddedWordsApart)
{
    // The lone " " belongs to neither text at that point: it is put in so that the line does not
    // read "twicethree times". The full stop is common to both texts and stays unmarked.
    EXPECT_EQ(diffRuns("She counted twice.", "She counted three times."),
        (QStringList {"She counted ", "-twice", " ", "+three times", "."}));
    EXPECT_EQ(diffRuns("The house had gone quiet.", "The house had fallen silent."),
        (QStringList {"The house had ", "-gone quiet", " ", "+fallen silent", "."}));
    // Here the runs do touch, since the added one opens with a full stop. The capital T makes the
    // word differ too, so it is marked together with its punctuation.
    EXPECT_EQ(diffRuns("Eleven tickets, twelve coats.", "Eleven tickets. Twelve coats."),
        (QStringList {"Eleven tickets", "-, twelve", "+. Twelve", " coats."}));
    // Added punctuation stays against the words before it; a run that ends or starts with its own
    // space needs no other.
    EXPECT_EQ(diffRuns("Rain. ", "Rain. Wind"), (QStringList {"Rain. ", "+Wind"}));
}

TEST(DiffTextTest, computesAgainOnlyWhenATextChanged)
{
    DiffText text;
    const SharedText old("One two."), proposed("One three.");
    // The flag is written on each call, to false as well as to true: the second call finds it true
    // from the first and has to clear it.
    bool changed = false;
    text.diff(old, proposed, &changed);
    EXPECT_TRUE(changed);
    text.diff(old, proposed, &changed);
    EXPECT_FALSE(changed);
    text.diff(SharedText("One two."), proposed, &changed);
    EXPECT_FALSE(changed) << "equal bytes in another storage";
    text.diff(SharedText("One two!"), proposed, &changed);
    EXPECT_TRUE(changed);
}

TEST(RelativeDateTest, namesTheLargestUnitInTheLocale)
{
    // A default-constructed QLocale copies the current default. That default is shared by the
    // whole process, so it is put back at the end for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // A fixed moment passed in as "now" keeps the results independent of when the test runs.
    const Instant now = instantFromSeconds(1'750'000'000);
    const auto ago = [&](double seconds) { return relativeDateText(now - std::chrono::duration<double>(seconds), now); };
    EXPECT_EQ(ago(0), "now");
    EXPECT_EQ(ago(45), "45 seconds ago");
    // The largest unit that fits is named and the remainder dropped: 190 seconds is 3 minutes and
    // 10 seconds, and reads as 3 minutes.
    EXPECT_EQ(ago(3 * 60 + 10), "3 minutes ago");
    EXPECT_EQ(ago(3 * 3600 + 100), "3 hours ago");
    // 26 hours is one whole day, and one day is given by its word and not as a number. The same
    // goes for 8 days as one week and 400 days as one year.
    EXPECT_EQ(ago(26 * 3600), "yesterday");
    EXPECT_EQ(ago(3 * 86400), "3 days ago");
    EXPECT_EQ(ago(8 * 86400), "last week");
    EXPECT_EQ(ago(400 * 86400), "last year");
    // An instant later than now reads as the future instead of being cut to "now".
    EXPECT_EQ(relativeDateText(now + std::chrono::hours(2), now), "in 2 hours");
    // Without a language the application's English still counts one as one.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ago(60), "1 minute ago");
    EXPECT_EQ(ago(2 * 60), "2 minutes ago");
    QLocale::setDefault(before);
}

// Each test starts with the page shown and two blocks: the first carries a pending suggestion, an
// open comment and a resolved one, the second has no cards. Authors and comment text contain tags,
// so that text treated as markup would show up as a difference.
class CardsTest : public PageTest {
protected:
    CardsTest()
    {
        auto first = makeBlock("blk_aaaaaaaa", "She counted twice.");
        // The original text equals the block's text, so the suggestion starts out fresh. Tests
        // make it stale by editing the block.
        first.suggestions.push_back(Suggestion {.id = "sug_aaaaaaaa",
            .author = "<b>Claude</b>",
            .originalText = "She counted twice.",
            .proposedText = "She counted three times.",
            .rationale = "Slows the count.",
            .status = SuggestionStatus::pending});
        // Three hours old, for the date the comment card is expected to show. It comes before the
        // resolved one, so tests find it at comments[0].
        first.comments.push_back(Comment {.id = "cmt_aaaaaaaa",
            .author = "<b>x</b>",
            .text = "Too <i>abrupt</i>?",
            .createdAt = std::chrono::system_clock::now() - std::chrono::hours(3)});
        first.comments.push_back(Comment {.id = "cmt_aaaaaaab",
            .author = "You",
            .text = "Settled.",
            .createdAt = std::chrono::system_clock::now(),
            .resolved = true});
        // The blocks are copied into the project here, so the suggestion and comments have to be
        // added before this. The page can be shown only once the project is open.
        open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One",
                                              {first, makeBlock("blk_aaaaaaab", "The last line.")})}));
        showPage("sec_aaaaaaaa");
    }

    // Dereferences the row and its cards without a check, so the block must be on the page shown.
    ReviewCardList& cardsOf(const std::string& blockID) const { return *page->row(blockID)->reviewCards(); }
    // Looks the card up afresh on each call and gives null once the suggestion has been decided. A
    // pointer kept from before that must not be used again.
    SuggestionCard* suggestionCard() const { return cardsOf("blk_aaaaaaaa").suggestionCard("sug_aaaaaaaa"); }
};

TEST_F(CardsTest, theStaleBadgeAndNoteFollowTheBlocksTextAtEveryKeystroke)
{
    // The same card is used through both edits: it is updated in place and not replaced.
    auto* card = suggestionCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isStale());
    // isHidden() tells whether the widget itself was hidden, whatever its parents are doing.
    EXPECT_TRUE(card->badge()->isHidden());
    EXPECT_TRUE(card->staleNote()->isHidden());
    EXPECT_FALSE(card->rationale()->isHidden());
    EXPECT_EQ(card->rationale()->text(), "Slows the count.");
    // The author's name is set in capitals with its tags intact, and the plain text format keeps
    // the label from reading them as markup.
    EXPECT_EQ(card->title(), "SUGGESTION · <B>CLAUDE</B>");
    EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);

    // One character typed: stale, and the diff is of the text as it is now.
    store().blocks().setText("blk_aaaaaaaa", "She counted twice!");
    settle();
    EXPECT_TRUE(card->isStale());
    EXPECT_FALSE(card->badge()->isHidden());
    EXPECT_EQ(card->badge()->text(), "STALE");
    EXPECT_EQ(card->badge()->toolTip(), "The block's text changed after this suggestion was written.");
    EXPECT_FALSE(card->staleNote()->isHidden());
    EXPECT_EQ(card->staleNote()->text(),
        "The block changed after this was written. Accepting replaces the current text.");
    // The diff runs from the block's current text and not from the suggestion's original. With "!"
    // against "." the punctuation no longer matches, so it moves into the two marked runs.
    EXPECT_EQ(
        runs(*card->diffText()->document()), (QStringList {"She counted ", "-twice!", " ", "+three times."}));
    // The card and the stored block must agree on what is stale, since the card shows the warning
    // and the store decides on it.
    EXPECT_EQ(block("blk_aaaaaaaa")->isStale(block("blk_aaaaaaaa")->suggestions[0]), card->isStale());

    // And deleted again: not stale.
    store().blocks().setText("blk_aaaaaaaa", "She counted twice.");
    settle();
    EXPECT_FALSE(card->isStale());
    EXPECT_TRUE(card->badge()->isHidden());
    EXPECT_TRUE(card->staleNote()->isHidden());

    // What the card calls fresh the store accepts without asking.
    card->acceptButton()->click();
    settle();
    // Nothing is waiting for confirmation, so the click replaced the text at once.
    EXPECT_FALSE(model->staleSuggestionToConfirm());
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "She counted three times.");
    EXPECT_EQ(cardsOf("blk_aaaaaaaa").suggestionCard("sug_aaaaaaaa"), nullptr);
}

TEST_F(CardsTest, aStaleAcceptAsksFirst)
{
    store().blocks().setText("blk_aaaaaaaa", "Changed.");
    settle();
    suggestionCard()->acceptButton()->click();
    // The click only notes which suggestion is waiting for an answer. The text stays as it is and
    // the suggestion is not yet applied.
    EXPECT_EQ(model->staleSuggestionToConfirm(), "sug_aaaaaaaa");
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Changed.");
}

TEST_F(CardsTest, rejectingASuggestionDecidedElsewhereSaysSo)
{
    // A card drawn before an MCP client decided the suggestion.
    SuggestionCard card(*model);
    // This card is outside the page's list, so it goes on showing the suggestion after the store
    // has moved on.
    card.setSuggestion(*block("blk_aaaaaaaa"), block("blk_aaaaaaaa")->suggestions[0]);
    store().review().accept("sug_aaaaaaaa", false);
    card.rejectButton()->click();
    // The click still reaches the store, and the refusal is passed on as a message instead of
    // being dropped.
    EXPECT_EQ(model->actionError(), "Suggestion sug_aaaaaaaa has already been accepted or rejected.");
    settle();
    EXPECT_EQ(cardsOf("blk_aaaaaaaa").suggestionCard("sug_aaaaaaaa"), nullptr);
}

TEST_F(CardsTest, commentsResolveReopenAndDeleteWithTheirUndoNames)
{
    // The list stays the same object while its cards come and go, so this reference serves the
    // whole test. The card pointers do not: each is fetched again after a change.
    auto& cards = cardsOf("blk_aaaaaaaa");
    auto* open = cards.commentCard("cmt_aaaaaaaa");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(cards.commentCard("cmt_aaaaaaab"), nullptr) << "resolved comments are hidden";
    EXPECT_EQ(open->title(), "COMMENT · <B>X</B>");
    EXPECT_EQ(open->text()->toPlainText(), "Too <i>abrupt</i>?");
    EXPECT_EQ(open->date()->text(), "3 hours ago");
    EXPECT_FALSE(open->resolveButton()->isHidden());
    EXPECT_TRUE(open->reopenButton()->isHidden());
    EXPECT_FALSE(open->resolveButton()->isProminent());

    // Resolving takes the card out of the list, so "open" is not used after this.
    act([&] { open->resolveButton()->click(); });
    EXPECT_TRUE(block("blk_aaaaaaaa")->comments[0].resolved);
    EXPECT_EQ(undo->undoActionName(), "Resolve Comment");
    EXPECT_EQ(cards.commentCard("cmt_aaaaaaaa"), nullptr);

    // Shown resolved: greyed, with Reopen.
    model->setShowResolvedComments(true);
    // Read with no settle() in between: the list has to follow the setting at once.
    auto* resolved = cards.commentCard("cmt_aaaaaaaa");
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->title(), "RESOLVED · <B>X</B>");
    EXPECT_TRUE(resolved->resolveButton()->isHidden());
    EXPECT_FALSE(resolved->reopenButton()->isHidden());
    EXPECT_EQ(resolved->reopenButton()->symbol(), "arrow.uturn.backward");
    EXPECT_EQ(resolved->text()->palette().color(QPalette::Text), Palette::muted());
    act([&] { resolved->reopenButton()->click(); });
    EXPECT_FALSE(block("blk_aaaaaaaa")->comments[0].resolved);
    EXPECT_EQ(undo->undoActionName(), "Reopen Comment");
    // Resolved comments are still being shown here, so the title is what tells that this one is
    // open again.
    EXPECT_EQ(cards.commentCard("cmt_aaaaaaaa")->title(), "COMMENT · <B>X</B>");

    act([&] { cards.commentCard("cmt_aaaaaaaa")->deleteButton()->click(); });
    // The one left is the comment that was resolved from the start.
    EXPECT_EQ(block("blk_aaaaaaaa")->comments.size(), 1U);
    EXPECT_EQ(undo->undoActionName(), "Delete Comment");
    // Undo brings back the comment under its old ID, so its card can be found by the same name.
    act([&] { undo->undo(); });
    EXPECT_EQ(block("blk_aaaaaaaa")->comments.size(), 2U);
    EXPECT_NE(cards.commentCard("cmt_aaaaaaaa"), nullptr);
}

TEST_F(CardsTest, aCommentsDateMovesOnWithTheClockDrawnWholeInTheSecondaryColour)
{
    auto* card = cardsOf("blk_aaaaaaaa").commentCard("cmt_aaaaaaaa");
    ASSERT_NE(card, nullptr);
    auto* date = card->date();
    // One clock serves all the dates, so a time set here reaches the card without being passed to
    // it, and has to be undone at the end.
    auto& clock = RelativeDateClock::shared();
    // Taken a moment after the fixture wrote the comment, so the age shown is "after" plus that
    // short gap.
    const Instant written = std::chrono::system_clock::now() - std::chrono::hours(3);
    const auto at = [&clock, written](std::chrono::seconds after) {
        // The instant is copied into the function, so time stands still until the next call.
        clock.setClock([when = written + after] { return when; });
    };
    // The secondary colour is the darkest the date's pixels get: it is not drawn in ink.
    const auto darkest = [date] {
        const QImage image = date->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
        return darkest;
    };
    for (const auto& [after, text] :
        {std::pair {std::chrono::seconds(0), "now"}, std::pair {std::chrono::seconds(18), "18 seconds ago"},
            std::pair {std::chrono::seconds(120), "2 minutes ago"},
            std::pair {std::chrono::seconds(5 * 3600), "5 hours ago"},
            std::pair {std::chrono::seconds(24 * 3600), "yesterday"}}) {
        SCOPED_TRACE(text);
        at(after);
        EXPECT_EQ(date->text(), text);
        // The texts differ in length, so the label has to be given a new width whenever its text
        // changes.
        EXPECT_GE(date->width(), date->sizeHint().width()) << "drawn whole";
        EXPECT_TRUE(card->rect().contains(date->geometry()));
        EXPECT_NEAR(darkest(), qGray(Palette::muted().rgb()), 12);
    }

    // Off the screen it waits, and says the date anew when shown again.
    card->hide();
    // Two days have passed by the clock, but the hidden date keeps its old text. Showing the card
    // is what brings it up to date.
    at(std::chrono::seconds(48 * 3600));
    EXPECT_EQ(date->text(), "yesterday");
    card->show();
    EXPECT_EQ(date->text(), "2 days ago");
    // Goes back to real time, since the clock outlives this test.
    clock.setClock([] { return std::chrono::system_clock::now(); });
}

// Under a minute old, the date counts its seconds as they pass; then the half-minute refresh does.
TEST_F(CardsTest, aCommentUnderAMinuteOldCountsItsSecondsAsTheyPass)
{
    auto* card = cardsOf("blk_aaaaaaaa").commentCard("cmt_aaaaaaaa");
    ASSERT_NE(card, nullptr);
    auto& clock = RelativeDateClock::shared();
    // Read from the stored comment, so the ages below are exact to the second.
    const Instant written = block("blk_aaaaaaaa")->comments[0].createdAt;
    Instant now = written + std::chrono::seconds(29);
    // The clock reads this variable by reference, so assigning to it moves time on without telling
    // the clock. For the same reason the clock must be replaced before the variable goes out of
    // scope.
    clock.setClock([&now] { return now; });
    EXPECT_EQ(card->date()->text(), "29 seconds ago");
    // The clock moves on by itself: no refresh is asked for.
    now = written + std::chrono::seconds(58);
    // Waits with the event loop running, since the date changes from a timer. 2.5 seconds leaves
    // room for more than one tick of a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->date()->text() == "58 seconds ago"; }, 2500));
    now = written + std::chrono::seconds(61);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->date()->text() == "1 minute ago"; }, 2500));
    // 150 seconds would read "2 minutes ago" if the date were still being refreshed every second.
    // The 1.5 second wait is longer than such a tick.
    now = written + std::chrono::seconds(150);
    QTest::qWait(1500);
    EXPECT_EQ(card->date()->text(), "1 minute ago") << "past a minute, seconds are no longer counted";
    clock.setClock([] { return std::chrono::system_clock::now(); });
}

TEST_F(CardsTest, aNarrowCardPutsItsActionsUnderTheTitle)
{
    auto* card = suggestionCard();
    // The card is sized by hand, with the height it asks for at that width, so the arrangement
    // does not depend on the page.
    card->resize(700, card->heightForWidth(700));
    EXPECT_FALSE(card->isNarrow());
    // On a wide card the button is centred on the title's height, with the same whole-number
    // division as the layout.
    EXPECT_EQ(card->acceptButton()->y(), card->titleLabel()->y() + (card->titleLabel()->height() - card->acceptButton()->height()) / 2);
    card->resize(230, card->heightForWidth(230));
    EXPECT_TRUE(card->isNarrow());
    EXPECT_GT(card->acceptButton()->y(), card->titleLabel()->geometry().bottom());
    // Under the title the actions start at the card's left padding, not at the right.
    EXPECT_EQ(card->acceptButton()->x(), ReviewFrame::padding);
    // The title never wraps or shortens.
    EXPECT_FALSE(card->titleLabel()->wordWrap());
    EXPECT_EQ(card->titleLabel()->width(), card->titleLabel()->sizeHint().width());
    // The second row has to be counted in the height asked for, or a narrow card would be cut off.
    EXPECT_GT(card->heightForWidth(230), card->heightForWidth(700));
}

TEST_F(CardsTest, theComposerAddsSkipsBlanksAndCancels)
{
    // Set before the composer is opened, so that its title already carries this name.
    model->preferences().set(EditorSettings::authorNameKey, std::string("<b>x</b>"));
    // The second block has no comments, so the counts below start from zero.
    act([&] { controller->startComment("blk_aaaaaaab"); });
    settle();
    auto* composer = cardsOf("blk_aaaaaaab").composer();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->title(), "NEW COMMENT · <B>X</B>");
    EXPECT_TRUE(composer->field()->hasFocus());
    EXPECT_EQ(controller->focus(), EditorFocus::comment("blk_aaaaaaab"));
    EXPECT_EQ(composer->field()->placeholderText(), "Comment");
    EXPECT_FALSE(composer->addButton()->isEnabled());

    // Blank: "Add" stays off; Return closes without adding, caret at the block's end.
    QTest::keyClicks(composer->field(), "  ");
    // Shift with Return adds a line to the draft, while Return alone finishes it. Two spaces and a
    // line break still count as blank.
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(controller->commentDraft(), "  \n");
    EXPECT_FALSE(composer->addButton()->isEnabled());
    QTest::keyClick(composer->field(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(controller->commentingBlockID());
    EXPECT_EQ(cardsOf("blk_aaaaaaab").composer(), nullptr);
    EXPECT_EQ(block("blk_aaaaaaab")->comments.size(), 0U);
    // Closing a blank draft with Return hands the focus back to the block. Escape, further down,
    // does not.
    EXPECT_TRUE(field("blk_aaaaaaab")->hasFocus());
    EXPECT_EQ(field("blk_aaaaaaab")->textCursor().position(), field("blk_aaaaaaab")->textLength());

    // Escape discards the draft; the next composer starts empty.
    act([&] { controller->startComment("blk_aaaaaaab"); });
    settle();
    // The earlier composer was removed on closing, so the pointer has to be fetched again each
    // time one is opened.
    composer = cardsOf("blk_aaaaaaab").composer();
    QTest::keyClicks(composer->field(), "A draft");
    EXPECT_TRUE(composer->addButton()->isEnabled());
    QTest::keyClick(composer->field(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(controller->commentingBlockID());
    EXPECT_TRUE(controller->commentDraft().isEmpty());
    EXPECT_FALSE(field("blk_aaaaaaab")->hasFocus());
    act([&] { controller->startComment("blk_aaaaaaab"); });
    settle();
    composer = cardsOf("blk_aaaaaaab").composer();
    EXPECT_TRUE(composer->field()->toPlainText().isEmpty());

    // Added by "Add", with the author's name as written.
    QTest::keyClicks(composer->field(), "Worth a look.");
    act([&] { composer->addButton()->click(); });
    settle();
    ASSERT_EQ(block("blk_aaaaaaab")->comments.size(), 1U);
    EXPECT_EQ(block("blk_aaaaaaab")->comments[0].text, "Worth a look.");
    // The capitals belong to the title alone: the comment keeps the author's name as it was set.
    EXPECT_EQ(block("blk_aaaaaaab")->comments[0].author, "<b>x</b>");
    EXPECT_EQ(undo->undoActionName(), "Add Comment");
    EXPECT_EQ(cardsOf("blk_aaaaaaab").composer(), nullptr);
    EXPECT_EQ(cardsOf("blk_aaaaaaab").commentCard(block("blk_aaaaaaab")->comments[0].id)->title(),
        "COMMENT · <B>X</B>");
}

TEST_F(CardsTest, cardsSitUnderTheirBlockAndMakeItsRowTaller)
{
    const auto withCards = page->rowRect("blk_aaaaaaaa").height();
    const auto without = page->rowRect("blk_aaaaaaab").height();
    // Each block holds one short line of text, so the extra height comes from the cards.
    EXPECT_GT(withCards, without + 100);
    const auto order = cardsOf("blk_aaaaaaaa").cards();
    // The block has three items but two cards, because the resolved comment is hidden. The
    // suggestion comes before the comments.
    ASSERT_EQ(order.size(), 2U);
    EXPECT_EQ(order[0], suggestionCard());
    EXPECT_LT(order[0]->y(), order[1]->y());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below it. A card at 0 with a height of 50 has its bottom at 49, and the next starts at 50
    // plus the spacing.
    EXPECT_EQ(order[1]->y(), order[0]->geometry().bottom() + 1 + ReviewCardList::spacing);
}

} // namespace
} // namespace editortest
