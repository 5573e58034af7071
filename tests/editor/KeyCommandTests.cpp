/*
 * Presses keys in the text fields of a section's page and checks what becomes of its blocks. A
 * test opens blocks, uses place() to set the caret or a selection (a start and a length), sends
 * the key, and compares kinds, texts, caret and the name of the undo step. Changes made directly
 * to the store or through undo run inside act(), mostly followed by settle() so that the page has
 * caught up before it is read. New blocks get their IDs from the editor, so tests find them by
 * position with idAt(). Positions count UTF-16 code units.
 */
#include "editor/kit/KeyTest.h"
#include "editor/review/CommentComposer.h"
#include "editor/review/ReviewCardList.h"
#include "model/file/RawValue.h"
#include "store/BlockOperations.h"
#include "store/ProjectOperations.h"
#include "support/DragEvents.h"
#include "support/PictureBytes.h"

#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <memory>

using namespace editortest;

namespace {

using K = BlockKind;

TEST_F(KeyTest, returnSplitsIntoTheKindThatFollowsFromTheCaret)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Hello world")});
    struct Case {
        BlockKind kind;
        BlockKind inside;
        BlockKind atEnd;
    };
    // The columns are the kind that is split, the kind of the new block after a split inside the
    // text, and its kind after a split at the end. A heading is followed by a paragraph either
    // way, while a pull quote goes on as one only when it is split inside.
    const Case cases[] = {
        {K::paragraph, K::paragraph, K::paragraph},
        {K::heading, K::paragraph, K::paragraph},
        {K::quote, K::quote, K::quote},
        {K::note, K::note, K::note},
        {K::standfirst, K::standfirst, K::paragraph},
        {K::pullQuote, K::pullQuote, K::paragraph},
        {K::illustration, K::illustration, K::paragraph},
    };
    for (const auto& c : cases) {
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(std::string(rawValue(c.kind)) + (atEnd ? " at the end" : " inside"));
            // The missing text leaves "Hello world" as it is and changes only the kind.
            act([&] { store().blocks().update("blk_aaaaaaaa", std::nullopt, c.kind, false); });
            settle();
            // Forgets the change of kind, so the undo below can take back nothing but the split.
            undo->removeAllActions();
            // The text is 11 units long. Caret 5 leaves "Hello" and " world"; caret 11 leaves the
            // whole text and an empty block.
            place("blk_aaaaaaaa", atEnd ? 11 : 5);
            press(Qt::Key_Return);
            ASSERT_EQ(kinds(), (std::vector {c.kind, atEnd ? c.atEnd : c.inside}));
            EXPECT_EQ(
                texts(), (std::vector<std::string> {atEnd ? "Hello world" : "Hello", atEnd ? "" : " world"}));
            EXPECT_EQ(caret(), std::pair(idAt(1), 0));
            EXPECT_EQ(undo->undoActionName(), "New Paragraph");
            // Also prepares the next round, which expects a single block with the whole text.
            act([&] { undo->undo(); });
            settle();
            EXPECT_EQ(texts(), std::vector<std::string> {"Hello world"});
        }
    }
}

TEST_F(KeyTest, returnWithASelectionReplacesItAndUndoesAsOneStep)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Hello dear world")});
    // Selects five units from position 5, which is " dear" with its leading space. The space
    // before "world" therefore stays and begins the new block.
    place("blk_aaaaaaaa", 5, 5);
    press(Qt::Key_Return);
    EXPECT_EQ(texts(), (std::vector<std::string> {"Hello", " world"}));
    EXPECT_EQ(undo->undoActionName(), "New Paragraph");
    act([&] { undo->undo(); });
    settle();
    EXPECT_EQ(texts(), std::vector<std::string> {"Hello dear world"}) << "the selection comes back too";
    // Removing the selection and splitting the block are one step, so a single undo leaves nothing
    // more to take back.
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(KeyTest, returnInEmptyBlocksAndOnSceneBreakLines)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Intro"), makeBlock("blk_bbbbbbbb", "", K::quote),
        Block {.id = "blk_cccccccc", .kind = K::illustration, .text = "", .image = std::string("a.png")}});

    // An empty quote is turned into a paragraph where it stands: the number of blocks and the
    // caret stay the same.
    place("blk_bbbbbbbb", 0);
    press(Qt::Key_Return);
    EXPECT_EQ(kinds(), (std::vector {K::paragraph, K::paragraph, K::illustration})) << "an empty quote";
    EXPECT_EQ(caret(), std::pair(std::string("blk_bbbbbbbb"), 0));
    EXPECT_EQ(undo->undoActionName(), "Change Block Kind");

    place("blk_cccccccc", 0);
    press(Qt::Key_Return);
    EXPECT_EQ(kinds(), (std::vector {K::paragraph, K::paragraph, K::illustration, K::paragraph}))
        << "an empty brief keeps its illustration and gets a paragraph after it";
    EXPECT_EQ(block("blk_cccccccc")->image, "a.png");
    EXPECT_EQ(caret(), std::pair(idAt(3), 0));

    struct Case {
        const char* typed;
        std::vector<BlockKind> kinds;
        std::vector<std::string> texts;
    };
    // Three marks, with or without spaces between them, turn the line into a scene break, and the
    // typed marks vanish. Two are too few, so "**" stays as text and the block is split in the
    // ordinary way.
    const Case cases[] = {
        {"***", {K::sceneBreak, K::paragraph}, {"", ""}},
        {"- - -", {K::sceneBreak, K::paragraph}, {"", ""}},
        {"**", {K::paragraph, K::paragraph}, {"**", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        act([&] { store().blocks().update("blk_aaaaaaaa", c.typed, K::paragraph, false); });
        place("blk_aaaaaaaa", static_cast<int>(std::string(c.typed).size()));
        // Four blocks by now, as the brief above was given a paragraph after it. Return makes five
        // in all three cases.
        const auto before = controller->blocks().size();
        press(Qt::Key_Return);
        const auto all = controller->blocks();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all[0].kind, c.kinds[0]);
        EXPECT_EQ(all[1].kind, c.kinds[1]);
        EXPECT_EQ(all[0].text.str(), c.texts[0]);
        EXPECT_EQ(all[1].text.str(), c.texts[1]);
        // The caret goes to the block after the break, since a scene break has no text to put it
        // in.
        EXPECT_EQ(caret(), std::pair(all[1].id, 0));
        act([&] { undo->undo(); });
        settle();
        EXPECT_EQ(controller->blocks().size(), before) << "one undo step";
        // The typed marks come back with the same undo that takes the new block away.
        EXPECT_EQ(textOf("blk_aaaaaaaa"), c.typed);
    }
}

TEST_F(KeyTest, modifiedReturnsPutALineFeedOrAreLeftToTheField)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "abcd")});
    struct Case {
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // Shift or Alt alone puts in a line feed, and the keypad flag makes no difference to that.
    // Control, Meta, or Shift and Alt together leave text and blocks as they were.
    const Case cases[] = {
        {Qt::ShiftModifier, "ab\ncd"},
        {Qt::AltModifier, "ab\ncd"},
        {Qt::KeypadModifier | Qt::ShiftModifier, "ab\ncd"},
        {Qt::ControlModifier, "abcd"},
        {Qt::MetaModifier, "abcd"},
        {Qt::ShiftModifier | Qt::AltModifier, "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifiers.toInt());
        act([&] { store().blocks().update("blk_aaaaaaaa", "abcd", std::nullopt, false); });
        place("blk_aaaaaaaa", 2);
        press(Qt::Key_Return, c.modifiers);
        EXPECT_EQ(texts(), std::vector<std::string> {c.text});
    }
    // This case comes after the loop because it really splits the block, while the rounds above
    // expect to find a single one.
    act([&] { store().blocks().update("blk_aaaaaaaa", "abcd", std::nullopt, false); });
    place("blk_aaaaaaaa", 2);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(texts(), (std::vector<std::string> {"ab", "cd"})) << "the keypad's Enter is Return";
}

TEST_F(KeyTest, returnWhileAnInputMethodComposesDoesNotSplit)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Kana")});
    place("blk_aaaaaaaa", 4);
    // The event carries text still being composed and commits nothing. Return then belongs to the
    // input method, so it must not reach the block as a command.
    QInputMethodEvent composing(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(field("blk_aaaaaaaa"), &composing);
    press(Qt::Key_Return);
    EXPECT_EQ(controller->blocks().size(), 1U);
}

TEST_F(KeyTest, backspaceAtTheStart)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "café 😀"), makeBlock("blk_bbbbbbbb", "joined"),
        Block {.id = "blk_cccccccc", .kind = K::sceneBreak}, makeBlock("blk_dddddddd", "After the break"),
        makeBlock("blk_eeeeeeee", ""),
        Block {.id = "blk_ffffffff", .kind = K::illustration, .text = "", .image = std::string("a.png")}});

    place("blk_aaaaaaaa", 0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(controller->blocks().size(), 6U) << "the first block's start is left to the field";

    place("blk_bbbbbbbb", 0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "café 😀joined");
    // The caret lands on the seam. "café " is 5 units and the emoji takes 2, which makes 7;
    // counting characters would give 6.
    EXPECT_EQ(caret(), std::pair(std::string("blk_aaaaaaaa"), 7)) << "UTF-16 code units";
    EXPECT_EQ(undo->undoActionName(), "Join Paragraphs");

    // A scene break has no text to join with, so Backspace removes the break itself and the caret
    // stays where it was. With the join before it, six blocks have become four.
    place("blk_dddddddd", 0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(kinds(), (std::vector {K::paragraph, K::paragraph, K::paragraph, K::illustration}))
        << "the scene break goes";
    EXPECT_EQ(caret(), std::pair(std::string("blk_dddddddd"), 0));
    EXPECT_EQ(undo->undoActionName(), "Delete Block");

    // The selection "After" starts at position 0, where a bare caret would act on the block
    // before. Only its text is deleted, which leaves " the break".
    place("blk_dddddddd", 0, 5);
    press(Qt::Key_Backspace);
    EXPECT_EQ(textOf("blk_dddddddd"), " the break") << "a selection from 0 is the field's";
    EXPECT_EQ(controller->blocks().size(), 4U);

    place("blk_ffffffff", 0);
    press(Qt::Key_Backspace);
    EXPECT_TRUE(block("blk_ffffffff").has_value()) << "an empty brief with a picture stays";

    place("blk_eeeeeeee", 0);
    press(Qt::Key_Backspace);
    EXPECT_FALSE(block("blk_eeeeeeee").has_value()) << "an empty block goes";
    // The caret moves to the end of the block before, whose remaining text " the break" is 10
    // units long.
    EXPECT_EQ(caret(), std::pair(std::string("blk_dddddddd"), 10));
}

TEST_F(KeyTest, backspaceInTheOnlyEmptyBlockIsLeftToTheField)
{
    // There is no block before it to take the caret, and removing it would leave the page without
    // a block to write in.
    openBlocks({makeBlock("blk_aaaaaaaa", "")});
    place("blk_aaaaaaaa", 0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(controller->blocks().size(), 1U);
    EXPECT_EQ(caret(), std::pair(std::string("blk_aaaaaaaa"), 0));
}

TEST_F(KeyTest, arrowsCrossBetweenTextBlocksAtTheirEdges)
{
    // Sixty words of five characters make 300, enough to fill at least three lines in the narrow
    // window. A middle line is needed to tell moves within the field from moves out of it.
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    openBlocks({makeBlock("blk_aaaaaaaa", "Before"), Block {.id = "blk_bbbbbbbb", .kind = K::sceneBreak},
                   makeBlock("blk_cccccccc", words), makeBlock("blk_dddddddd", "After")},
        {500, 700});
    auto* wrapped = field("blk_cccccccc");
    // Reading only the first text block is enough because the text contains no line feed.
    const auto* layout = wrapped->document()->firstBlock().layout();
    ASSERT_GE(layout->lineCount(), 3) << "the block wraps";
    // One unit past the start of the line, as the position at the wrap itself could also count as
    // the end of the line above.
    const int secondLine = layout->lineAt(1).textStart() + 1;

    place("blk_cccccccc", secondLine);
    press(Qt::Key_Up);
    EXPECT_EQ(caret().first, "blk_cccccccc") << "the second line goes up within the field";
    EXPECT_LT(caret().second, secondLine);
    press(Qt::Key_Up);
    // Crossing does not keep the column: going up puts the caret at the end of "Before", position
    // 6, and going down puts it at the start of the next block. The scene break between them has
    // no field and is passed over.
    EXPECT_EQ(caret(), std::pair(std::string("blk_aaaaaaaa"), 6)) << "the first line: over the scene break";

    press(Qt::Key_Down);
    EXPECT_EQ(caret(), std::pair(std::string("blk_cccccccc"), 0));
    press(Qt::Key_Left);
    EXPECT_EQ(caret(), std::pair(std::string("blk_aaaaaaaa"), 6));
    press(Qt::Key_Right);
    EXPECT_EQ(caret(), std::pair(std::string("blk_cccccccc"), 0));
    press(Qt::Key_Down);
    EXPECT_EQ(caret().first, "blk_cccccccc") << "not yet on the last line";
    // Just before the trailing space, so on the last line but not at the end of the text. Down
    // crosses from anywhere on that line, whereas Right needs the very end.
    place("blk_cccccccc", wrapped->textLength() - 1);
    press(Qt::Key_Down);
    EXPECT_EQ(caret(), std::pair(std::string("blk_dddddddd"), 0));
    // Without Shift, the arrows at an edge leave the block. With it they must extend the selection
    // inside the field.
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::pair(0, 1)) << "with Shift the field selects";
    place("blk_dddddddd", 5);
    press(Qt::Key_Right);
    EXPECT_EQ(caret(), std::pair(std::string("blk_dddddddd"), 5)) << "nothing after the last block";
    EXPECT_FALSE(undo->canUndo()) << "moving changes nothing";
}

TEST_F(KeyTest, emphasisWrapsAndUnwrapsTheSelection)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "one two three")});
    place("blk_aaaaaaaa", 4, 3);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "one **two** three");
    // The two asterisks put in front move the selected word from 4 to 6, and the same word stays
    // selected so that a second shortcut can act on it.
    EXPECT_EQ(selection(), std::pair(6, 3));
    EXPECT_EQ(undo->undoActionName(), "Typing");

    press(Qt::Key_I, Qt::ControlModifier);
    // Italic adds one asterisk on either side to the two of bold. Three therefore mean both, and
    // taking italic away again has to leave two.
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "one ***two*** three");
    EXPECT_EQ(selection(), std::pair(7, 3));
    press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "one **two** three");
    EXPECT_EQ(selection(), std::pair(6, 3));
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "one two three");
    EXPECT_EQ(selection(), std::pair(4, 3));

    // Without a selection an empty pair is put at the caret, which then stands between its halves:
    // 3 + 2 = 5, ready for typing.
    place("blk_aaaaaaaa", 3);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "one**** two three");
    EXPECT_EQ(caret().second, 5);

    // The steps all bear the name Typing but are not merged: the first undo removes the empty
    // pair, and the second brings back the bold that was taken off just before.
    act([&] { undo->undo(); });
    settle();
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "one two three") << "one undo takes back one emphasis";
    act([&] { undo->undo(); });
    settle();
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "one **two** three");
}

TEST_F(KeyTest, pastingMarkdownBlocks)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "XY"), makeBlock("blk_bbbbbbbb", ""),
        Block {.id = "blk_cccccccc", .kind = K::illustration, .text = "", .image = std::string("a.png")}});
    auto* clipboard = QApplication::clipboard();

    clipboard->setText(QStringLiteral("A\n\nB"));
    place("blk_aaaaaaaa", 1);
    press(Qt::Key_V, Qt::ControlModifier);
    // The text around the caret is shared out: "X" stays before the first pasted paragraph, and
    // "Y" follows the last one. The caret ends after "B", before the old text.
    EXPECT_EQ(texts(), (std::vector<std::string> {"XA", "BY", "", ""}));
    EXPECT_EQ(caret(), std::pair(idAt(1), 1));
    EXPECT_EQ(undo->undoActionName(), "New Block");
    act([&] { undo->undo(); });
    settle();
    EXPECT_EQ(texts(), (std::vector<std::string> {"XY", "", ""})) << "one undo takes back the whole paste";

    // A single paragraph makes no new block, so the paste counts as typing, with the undo name to
    // match.
    clipboard->setText(QStringLiteral("just one paragraph"));
    place("blk_aaaaaaaa", 1);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Xjust one paragraphY");
    EXPECT_EQ(undo->undoActionName(), "Typing");
    act([&] { undo->undo(); });
    settle();
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "XY");

    clipboard->setText(QStringLiteral("# A title\n\nIts first line."));
    place("blk_bbbbbbbb", 0);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(kinds(), (std::vector {K::paragraph, K::heading, K::paragraph, K::illustration}))
        << "an empty block takes the first pasted kind";
    EXPECT_EQ(textOf("blk_bbbbbbbb"), "A title");
    // The caret ends in the last pasted block, after the 15 characters of "Its first line."
    EXPECT_EQ(caret(), std::pair(idAt(2), 15));

    // The clipboard still holds the heading and its paragraph. Unlike the empty paragraph above,
    // the brief takes only the text of the first and keeps its own kind and picture.
    place("blk_cccccccc", 0);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(block("blk_cccccccc")->kind, K::illustration) << "a brief stays a brief";
    EXPECT_EQ(textOf("blk_cccccccc"), "A title");
    EXPECT_EQ(block("blk_cccccccc")->image, "a.png");
}

// Every way of pasting into a block goes the one way: several paragraphs become several blocks in
// one undo step, one paragraph is typed in place, and the caret ends before the text that followed.
TEST_F(KeyTest, everyWayOfPastingIntoABlockIsTheBlocksPaste)
{
    // Same order as the names below, which label a failing route. The two key routes ignore their
    // argument, as place() has already put the caret in the block.
    const std::function<void(BlockTextEdit&)> routes[] = {
        [this](BlockTextEdit&) { press(Qt::Key_V, Qt::ControlModifier); },
        [this](BlockTextEdit&) { press(Qt::Key_Insert, Qt::ShiftModifier); },
        [this](BlockTextEdit& edit) {
            // The field's own menu, as a right click opens it.
            std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
            // The object name Qt gives to Paste in its standard menu; the visible text would
            // depend on the language.
            auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            ASSERT_NE(paste, nullptr);
            ASSERT_TRUE(paste->isEnabled());
            act([&] { paste->trigger(); });
            settle();
        },
        // What the window's Edit menu calls.
        [this](BlockTextEdit& edit) {
            act([&] { edit.paste(); });
            settle();
        },
    };
    const char* names[] = {"Ctrl+V", "Shift+Insert", "the field's menu", "the field's paste"};
    for (std::size_t route = 0; route < std::size(routes); ++route) {
        SCOPED_TRACE(names[route]);
        // The window goes before the controller it was opened with. A fresh pair gives each route
        // the same single block to start from.
        window.reset();
        controller.reset();
        openBlocks({makeBlock("blk_aaaaaaaa", "XY")});
        QApplication::clipboard()->setText(QStringLiteral("A\n\nB"));
        place("blk_aaaaaaaa", 1);
        routes[route](*field("blk_aaaaaaaa"));
        ASSERT_EQ(texts(), (std::vector<std::string> {"XA", "BY"}));
        EXPECT_EQ(caret(), std::pair(idAt(1), 1));
        EXPECT_EQ(undo->undoActionName(), "New Block");

        QApplication::clipboard()->setText(QStringLiteral("one line"));
        place(idAt(1), 1);
        routes[route](*field(idAt(1)));
        EXPECT_EQ(texts(), (std::vector<std::string> {"XA", "Bone lineY"}));
        // "one line" is 8 units and went in at position 1, so the caret ends at 9, before the "Y".
        EXPECT_EQ(caret(), std::pair(idAt(1), 9));
        EXPECT_EQ(undo->undoActionName(), "Typing");
    }
}

// A picture alone on the clipboard can be pasted from the field's menu, and becomes an
// illustration; dropped text is pasted text: three paragraphs make three blocks, one is typed in.
TEST_F(KeyTest, theFieldsMenuPastesPicturesAndDroppedTextIsPasted)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "XY")});
    auto* picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"),
        QByteArray(reinterpret_cast<const char*>(vellory::testing::onePixelPNG.data()),
            static_cast<qsizetype>(vellory::testing::onePixelPNG.size())));
    // The clipboard takes ownership of the data, so nothing here deletes it.
    QApplication::clipboard()->setMimeData(picture);
    place("blk_aaaaaaaa", 1);
    std::unique_ptr<QMenu> menu(field("blk_aaaaaaaa")->createStandardContextMenu());
    auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    // Paste has to be enabled although the clipboard holds no text at all, only a picture.
    ASSERT_TRUE(paste->isEnabled());
    act([&] { paste->trigger(); });
    settle();
    // The caret stood between "X" and "Y", so the paragraph is split there and the illustration
    // goes between the halves.
    EXPECT_EQ(kinds(), (std::vector {K::paragraph, K::illustration, K::paragraph}));

    // Dropped on the block after the illustration, which has not the focus.
    const auto after = idAt(2);
    QMimeData dropped;
    dropped.setText(QStringLiteral("A\n\nB\n\nC"));
    // Puts the caret in another block, so the check after the drop shows that the place of the
    // drop counts and not the caret.
    place("blk_aaaaaaaa", 0);
    auto* edit = field(after);
    QTextCursor spot(edit->document());
    spot.setPosition(0);
    // A drop is aimed by a point in the viewport, so the text position is first turned into the
    // rectangle a caret would have there.
    const auto at = edit->cursorRect(spot).center();
    act([&] { vellory::testing::dragAndDrop(*edit->viewport(), dropped, at, Qt::CopyAction); });
    settle();
    EXPECT_EQ(
        kinds(), (std::vector {K::paragraph, K::illustration, K::paragraph, K::paragraph, K::paragraph}));
    EXPECT_EQ(textOf(after), "A");
    EXPECT_EQ(texts()[3], "B");
    EXPECT_EQ(texts()[4], "CY");
    EXPECT_EQ(caret(), std::pair(idAt(4), 1));
    // Three paragraphs dropped before "Y" make two blocks more, hence the plural where a paste of
    // two paragraphs is named New Block.
    EXPECT_EQ(undo->undoActionName(), "New Blocks");

    dropped.setText(QStringLiteral("one line"));
    edit = field(idAt(3));
    // A cursor belongs to one document, so the other field needs a new one.
    spot = QTextCursor(edit->document());
    spot.setPosition(1);
    act([&] {
        vellory::testing::dragAndDrop(
            *edit->viewport(), dropped, edit->cursorRect(spot).center(), Qt::CopyAction);
    });
    settle();
    EXPECT_EQ(texts()[3], "Bone line");
    EXPECT_EQ(caret(), std::pair(idAt(3), 9));
}

TEST_F(KeyTest, illustrationAndCommentKeys)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Before after")});
    place("blk_aaaaaaaa", 6);
    press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    // The paragraph is split at the caret and the illustration goes between the parts, with the
    // caret in its empty brief.
    EXPECT_EQ(kinds(), (std::vector {K::paragraph, K::illustration, K::paragraph}));
    EXPECT_EQ(caret(), std::pair(idAt(1), 0));
    EXPECT_EQ(undo->undoActionName(), "Insert Illustration");
    EXPECT_EQ(beeps, 0);

    press(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(controller->commentingBlockID(), idAt(1));
    auto* composer = page->row(idAt(1))->reviewCards()->composer();
    auto* focused = QApplication::focusWidget();
    // Either the composer or a widget inside it may hold the focus.
    EXPECT_TRUE(focused != nullptr && (focused == composer || composer->isAncestorOf(focused)))
        << "the focus is in the composer";
    EXPECT_EQ(controller->focus(), EditorFocus::comment(idAt(1)));

    // From here on the project takes no pictures, so the same shortcut has to be refused.
    act([&] { store().library().updateArtDirection("prj_aaaaaaaa", {.pictures = false}); });
    undo->removeAllActions();
    place("blk_aaaaaaaa", 2);
    press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    // The count was 0 after the insertion that worked, so this one beep belongs to the refusal.
    // Blocks, undo stack and caret stay as they were.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(controller->blocks().size(), 3U);
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(caret(), std::pair(std::string("blk_aaaaaaaa"), 2));
}

} // namespace
