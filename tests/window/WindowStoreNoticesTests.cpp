/*
 * Checks how the open editor window takes in edits of a single block, whether they come through
 * the tool registry, the review operations or key presses. Each test takes a baseline of widgets,
 * counters or shown counts, makes an edit, lets the event loop deliver the store's notices and
 * compares. The first test proves that little work is done, the second that the counts shown are
 * still right. Both run their cases one after another on the same block, so a case starts from the
 * text and review state that the earlier ones left.
 */
#include "editor/header/SectionHeader.h"
#include "editor/inspector/InspectorView.h"
#include "editor/inspector/ReviewPanel.h"
#include "mcp/tools/ToolRegistry.h"
#include "sidebar/OutlineView.h"
#include "sidebar/SidebarRows.h"
#include "sidebar/SidebarView.h"
#include "store/ReviewOperations.h"
#include "window/EditorWindowTest.h"

#include <gtest/gtest.h>

#include <QTextCursor>

#include <functional>

using namespace apptest;

namespace {

// The window's views follow the store's notices: an edit of one block, a client's or the author's,
// is taken in where it shows, and no view builds its page, panel or outline again for it.
class WindowStoreNoticesTest : public EditorWindowTest {
protected:
    std::string call(std::string_view tool, const std::string& arguments)
    {
        return opened.model->registry().run(tool, arguments, "Claude");
    }
    // The id and text are put into the JSON as they are, without escaping, so they must hold no
    // quotation marks, backslashes or line breaks.
    std::string updateBlock(const std::string& blockID, const std::string& text)
    {
        return call("update_block", R"({"block_id":")" + blockID + R"(","text":")" + text + R"("})");
    }
    // Key presses at the end of the block's field.
    void typeAtEnd(const std::string& blockID, const char* text)
    {
        auto* typed = field(blockID);
        typed->setFocus(Qt::MouseFocusReason);
        // textCursor() returns a copy, so moving it does nothing to the field until setTextCursor
        // puts it back.
        auto cursor = typed->textCursor();
        cursor.movePosition(QTextCursor::End);
        typed->setTextCursor(cursor);
        QTest::keyClicks(typed, text);
    }
    SidebarView& sidebar() const { return *opened.window->findChild<SidebarView*>(); }
    ReviewPanel& review() const { return *opened.window->findChild<InspectorView*>()->reviewPanel(); }
};

TEST_F(WindowStoreNoticesTest, anEditOfOneBlockIsTakenInWhereItShowsAndRebuildsNothing)
{
    ASSERT_NE(editor, nullptr);
    // The block with a comment and a suggestion: an edit leaves the suggestion stale, so the page,
    // the header's counts and the review list all have something to show.
    const auto counted = blocks()[1];
    ASSERT_FALSE(counted.comments.empty());
    ASSERT_FALSE(counted.suggestions.empty());
    // The order matters: the typed letters land behind the burst's last text, giving "Counted
    // twice, slowly." and then "Counted twice, slowly.abc".
    const struct {
        const char* name;
        std::function<void()> edit;
        QString shown;
    } cases[] = {
        {"a client's burst of three edits in one turn",
            [&] {
                for (const char* text : {"She counted them.", "She counted them twice.", "Counted twice, slowly."})
                    updateBlock(counted.id, text);
            },
            QStringLiteral("Counted twice, slowly.")},
        {"the author typing three letters at the end", [&] { typeAtEnd(counted.id, "abc"); },
            QStringLiteral("Counted twice, slowly.abc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets work left over from opening the window or from the previous case finish first, so
        // it isn't counted against this edit.
        settle();
        // The widgets are compared as a list of pointers, so one deleted and another made in its
        // place shows too, although their number is the same.
        const auto widgets = QApplication::allWidgets();
        const auto sidebarRebuilds = sidebar().rebuildCount();
        const auto reviewRebuilds = review().fullUpdates();
        int sidebarResets = 0;
        const auto reset = QObject::connect(&sidebar().rows(), &QAbstractItemModel::modelReset, [&] { ++sidebarResets; });
        auto* row = editor->page()->row(counted.id);
        c.edit();
        settle();
        // The lambda refers to a counter that ends with this round of the loop, so the connection
        // has to end before it.
        QObject::disconnect(reset);

        EXPECT_EQ(field(counted.id)->toPlainText(), c.shown);
        EXPECT_EQ(editor->page()->row(counted.id), row) << "the block's row is the same row, bound again";
        EXPECT_EQ(QApplication::allWidgets(), widgets) << "no widget made or deleted for an edit of one block";
        EXPECT_EQ(review().fullUpdates(), reviewRebuilds) << "the review list takes in the block alone";
        // Together the two bounds ask for exactly one more: from 7 the count must reach 8, even
        // after three edits. At 7 the sidebar would have missed the edit, at 10 it would have
        // answered each notice separately.
        EXPECT_GE(sidebar().rebuildCount(), sidebarRebuilds + 1);
        EXPECT_LE(sidebar().rebuildCount(), sidebarRebuilds + 1) << "the sidebar takes the notices of a turn in once";
        // The pass counted above may correct rows but not reset the model, as a reset tells views
        // to drop what they hold about its rows, such as selection and scroll position.
        EXPECT_EQ(sidebarResets, 0);
    }
}

TEST_F(WindowStoreNoticesTest, theHeaderAndTheSidebarKeepTheirCountsRightAfterAnEditOfOneBlock)
{
    ASSERT_NE(editor, nullptr);
    // One reference serves all six edits, so the test relies on the page keeping the same header
    // widget throughout.
    auto& header = *editor->page()->header();
    const auto counted = blocks()[1];
    ASSERT_FALSE(counted.comments.empty());
    // The comment has to start unresolved, or resolving it below would change no count and the
    // comparison with the earlier facts would fail.
    ASSERT_FALSE(counted.comments.front().resolved);
    ASSERT_FALSE(counted.suggestions.empty());
    const auto commentID = counted.comments.front().id;
    const auto suggestionID = counted.suggestions.front().id;
    auto& store = opened.store();
    // The last case undoes the third, so it must come after it. Each edit changes a number in the
    // header: words, comments or suggestions.
    const struct {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"the author types two words", [&] { typeAtEnd(counted.id, " two more"); }},
        {"a client comments on the block",
            [&] { store.review().addComment(counted.id, "Claude", "Too quick?"); }},
        {"the block's first comment is resolved",
            [&] { store.review().setCommentResolved(commentID, true); }},
        {"its suggestion is rejected", [&] { store.review().reject(suggestionID); }},
        {"a client rewrites the block, shorter", [&] { updateBlock(counted.id, "Five words and no more."); }},
        {"the comment is opened again", [&] { store.review().setCommentResolved(commentID, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        const auto before = header.facts();
        const auto rebuilds = sidebar().fullRebuildCount();
        c.edit();
        settle();

        const auto project = store.findProject(opened.ferry.id);
        const auto section = findSection(*project, opened.crossing().id);
        ASSERT_TRUE(section);
        // Two checks that need each other: the facts must differ from those before, so an edit
        // without effect can't pass, and must equal those worked out from the stored section, so a
        // wrong change can't either.
        EXPECT_NE(header.facts(), before) << "each edit changes a count the header shows";
        EXPECT_EQ(header.facts(), SectionFacts::of(*section));
        // The expected rows are built from the stored project with the sidebar's own collapsed
        // state, as collapsed rows would otherwise make the lists differ.
        EXPECT_EQ(sidebar().rows().rows(), SidebarRows::build(*project, sidebar().collapsed()))
            << "the section's row and its part's show the counts worked out afresh";
        // This is another counter than the one in the test above, which goes up by one for an
        // edit; this one must stand still.
        EXPECT_EQ(sidebar().fullRebuildCount(), rebuilds) << "the sidebar corrects its counts in place";
    }
}

} // namespace
