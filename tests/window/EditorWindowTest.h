/*
 * Opens a window on one section of the sample project and gives tests the means to send keys to it
 * and read back the stored blocks. Input goes through the focused widget and results come from the
 * store, so a test covers the whole path between them. The helpers that send keys settle before
 * returning.
 */
#pragma once

#include "editor/blocks/BlockTextEdit.h"
#include "editor/page/DeferredSectionEditor.h"
#include "editor/page/SectionPage.h"
#include "editor/row/BlockRow.h"
#include "model/tree/ProjectTree.h"
#include "support/WindowTestSupport.h"
#include "window/DetailView.h"
#include "window/EditMenu.h"
#include "window/RootView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <string>
#include <vector>

namespace apptest {

// The sample's "The Last Crossing" open in the main window, with its real menus, as the author
// would have it after clicking it in the sidebar.
class EditorWindowTest : public ::testing::Test {
protected:
    EditorWindowTest()
    {
        // Without an active window there is no focus widget for keys to go to, so activation comes
        // before the section is opened.
        QApplication::setActiveWindow(opened.window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(opened.window.get()));
        opened.model->setSelection(SidebarItem::section(opened.crossing().id));
        settle();
        // The cast gives null if another view is shown, so tests assert on editor before using it.
        editor = qobject_cast<DeferredSectionEditor*>(opened.window->rootView().detail()->content());
    }
    // The clipboard outlives the fixture, so text copied in one test would otherwise be there for
    // the next.
    ~EditorWindowTest() override { QApplication::clipboard()->clear(); }

    // Returns copies, so an earlier result still shows the old state. Call it only while the
    // project and section exist: neither lookup is checked.
    std::vector<Block> blocks() const
    {
        const auto project = opened.store().findProject(opened.ferry.id);
        const auto section = findSection(*project, opened.crossing().id);
        return {section->blocks.begin(), section->blocks.end()};
    }
    BlockTextEdit* field(const std::string& blockID) const { return editor->page()->row(blockID)->field(); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), key, modifiers);
        settle();
    }
    void type(const char* text)
    {
        QTest::keyClicks(focused(), text);
        settle();
    }
    std::string undoText() const
    {
        settle();
        return opened.window->editMenu().undo()->text().toStdString();
    }

    OpenWindow opened;
    // Not owned, and set once in the constructor: it does not follow a later change of selection.
    DeferredSectionEditor* editor = nullptr;
};

} // namespace apptest
