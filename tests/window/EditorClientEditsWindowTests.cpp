/*
 * Interleaves real key presses in the open section with tool calls that change the same project,
 * and checks that neither side loses or misplaces the other's text. Keys go to whichever widget
 * has the focus, so each test first puts the caret in the first block. A tool call then edits,
 * deletes or moves what the author is typing in, and more keys follow. Where a block or section
 * goes away or moves, the texts of the other blocks are compared before and after those last keys.
 */
#include "editor/blocks/BlockEditorController.h"
#include "mcp/tools/ToolRegistry.h"
#include "window/EditorWindowTest.h"

#include <gtest/gtest.h>

#include <QTextCursor>

using namespace apptest;

namespace {

// A model's client at work on the open section while the author types in it, through the tool
// registry of the window's model as an MCP call would be.
class ClientEditsTest : public EditorWindowTest {
protected:
    // Settles after the tool has run, so that a test can look at the rows straight after the call.
    // The tests here do not check the answer, so a refused call shows only in the state they
    // compare afterwards.
    std::string call(std::string_view tool, const std::string& arguments)
    {
        const std::string answer = opened.model->registry().run(tool, arguments, "Claude");
        settle();
        return answer;
    }
    // The caret in the first block of the section, at the offset.
    BlockTextEdit* caretInFirstBlock(int offset)
    {
        auto* first = field(blocks()[0].id);
        first->setFocus(Qt::MouseFocusReason);
        // Lets the focus change finish before the caret is placed, so that nothing it does to the
        // cursor can override the offset.
        settle();
        auto cursor = first->textCursor();
        cursor.setPosition(offset);
        first->setTextCursor(cursor);
        return first;
    }
    // What the other blocks of the project say, to show that keys meant for one never reach them.
    std::vector<std::string> otherTexts(const std::string& exceptID) const
    {
        // Reads the project from the store on each call and keeps document order, so two results
        // are equal only if the number, order and text of the blocks agree. An ID that no longer
        // exists leaves nothing out.
        std::vector<std::string> texts;
        const auto project = opened.store().findProject(opened.ferry.id);
        for (const FlatSection& row : flatSections(*project)) {
            for (const Block& block : row.section.blocks) {
                if (block.id != exceptID)
                    texts.emplace_back(block.text.str());
            }
        }
        return texts;
    }
    bool focusIsOnAField() const { return qobject_cast<BlockTextEdit*>(focused()) != nullptr; }
};

TEST_F(ClientEditsTest, returnInTheMiddleOfAParagraphSplitsItAndTheNextLettersLandInTheNewRow)
{
    ASSERT_NE(editor, nullptr);
    const auto first = blocks()[0];
    const std::string text(first.text.str());
    caretInFirstBlock(10);
    press(Qt::Key_Return);
    EXPECT_EQ(undoText(), "Undo New Paragraph");
    const auto now = blocks();
    ASSERT_EQ(now.size(), opened.crossing().blocks.size() + 1);
    // With the caret at 10, characters 0 to 9 stay and the rest moves to the new block. The caret
    // counts UTF-16 units and substr() counts bytes, so the sample's first ten characters must be
    // ASCII for the two to agree.
    EXPECT_EQ(now[0].text.str(), text.substr(0, 10));
    EXPECT_EQ(now[1].text.str(), text.substr(10));
    auto* row = field(now[1].id);
    // Has to hold before typing goes on, because type() sends its keys to the focused widget,
    // whichever that is.
    ASSERT_EQ(focused(), row) << "the new row is built and focused";
    EXPECT_EQ(row->textCursor().position(), 0);
    type("So ");
    EXPECT_EQ(blocks()[1].text.str(), "So " + text.substr(10));
}

// The client's text shows at once, the author's next keys go in after it, and Undo takes back
// the later keys, the client's edit and the earlier typing one at a time.
TEST_F(ClientEditsTest, aClientsEditBetweenTwoKeystrokesShowsAtOnceAndUndoesInTurn)
{
    ASSERT_NE(editor, nullptr);
    const auto first = blocks()[0];
    const std::string original(first.text.str());
    auto* field = caretInFirstBlock(0);
    type("Ab ");
    call("update_block", R"({"block_id":")" + first.id + R"(","text":"The client wrote this."})");
    EXPECT_EQ(blocks()[0].text.str(), "The client wrote this.");
    EXPECT_EQ(field->toPlainText().toStdString(), "The client wrote this.") << "the field shows it at once";
    ASSERT_EQ(focused(), field) << "the caret stays in the field";
    type("Cd");
    const std::string typed(blocks()[0].text.str());
    // Where the caret ends up inside the client's text is left open. The checks ask only that the
    // new letters arrive and that "client wrote" is not split or lost.
    EXPECT_NE(typed.find("Cd"), std::string::npos);
    EXPECT_NE(typed.find("client wrote"), std::string::npos) << "the next keys go in after the client's text";

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks()[0].text.str(), "The client wrote this.");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks()[0].text.str(), "Ab " + original);
    // The three keystrokes of "Ab " must go back in one step, apart from the later "Cd" although
    // both were typed in the same field.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks()[0].text.str(), original);
}

TEST_F(ClientEditsTest, deletingTheFocusedBlockWhileTheAuthorTypesLeavesTheFocusAndTheOtherBlocksAlone)
{
    ASSERT_NE(editor, nullptr);
    const auto first = blocks()[0];
    caretInFirstBlock(0);
    type("Ab");
    // Taken before the deletion. The block is left out of both lists, so they can be compared
    // although it is gone by the second.
    const auto others = otherTexts(first.id);
    call("delete_block", R"({"block_id":")" + first.id + R"("})");
    EXPECT_EQ(findBlock(*opened.store().findProject(opened.ferry.id), first.id), std::nullopt);
    type("cd");
    EXPECT_EQ(otherTexts(first.id), others) << "nothing typed reaches another block";
}

TEST_F(ClientEditsTest, deletingTheOpenSectionWhileTheAuthorTypesLeavesNothingBehind)
{
    ASSERT_NE(editor, nullptr);
    const auto first = blocks()[0];
    caretInFirstBlock(0);
    type("Ab");
    call("delete_section", R"({"section_id":")" + opened.crossing().id + R"("})");
    const auto project = opened.store().findProject(opened.ferry.id);
    EXPECT_EQ(findSection(*project, opened.crossing().id), std::nullopt);
    // Taken after the deletion, which removes the section's other blocks from the list too; only
    // the keys typed from here on are under test.
    const auto others = otherTexts(first.id);
    EXPECT_FALSE(focusIsOnAField()) << "the focus leaves the deleted section's rows";
    type("cd");
    EXPECT_EQ(otherTexts(first.id), others);
}

TEST_F(ClientEditsTest, movingTheOpenSectionWhileTheAuthorTypesKeepsTheKeysInItsBlock)
{
    ASSERT_NE(editor, nullptr);
    const auto first = blocks()[0];
    caretInFirstBlock(0);
    type("Ab");
    call("move_section", R"({"section_id":")" + opened.crossing().id + R"(","index":0})");
    // Taken after the move, since moving the section can change the order in which the blocks are
    // visited.
    const auto others = otherTexts(first.id);
    type("cd");
    EXPECT_EQ(otherTexts(first.id), others) << "nothing typed reaches another block";
    const auto project = opened.store().findProject(opened.ferry.id);
    const auto block = findBlock(*project, first.id);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->text.str().substr(0, 2), "Ab");
}

} // namespace
