#pragma once

#include "editor/blocks/RefusalSound.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"

#include <QApplication>
#include <QClipboard>

#include <utility>
#include <vector>

namespace editortest {

// One section's page, shown, with keys pressed into whichever field has the focus, each key one
// task of the main queue (so one undo step), as on the application's event loop. The alert
// sounds are counted instead of played; the clipboard is emptied afterwards.
class KeyTest : public PageTest {
protected:
    KeyTest() { setRefusalSound([this] { ++beeps; }); }
    ~KeyTest() override
    {
        setRefusalSound({});
        QApplication::clipboard()->clear();
    }

    static constexpr const char* sectionID = "sec_aaaaaaaa";

    void openBlocks(std::vector<Block> blocks, QSize size = {900, 700})
    {
        open(makeProject("prj_aaaaaaaa", {makeChapter(sectionID, "One", std::move(blocks))}));
        showPage(sectionID, size);
    }

    // The caret in the block's field at the offset, or the selection from there.
    void place(const std::string& blockID, int position, int length = 0)
    {
        controller->focusBlock(blockID, Caret::at(position));
        settle();
        auto* edit = field(blockID);
        auto cursor = edit->textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        act([&] { QTest::keyClick(target, key, modifiers); });
        settle();
    }

    // Where the caret is: the focused field's block and position; empty and -1 without one.
    std::pair<std::string, int> caret() const
    {
        auto* edit = qobject_cast<BlockTextEdit*>(QApplication::focusWidget());
        if (edit == nullptr)
            return {"", -1};
        return {edit->blockID(), edit->textCursor().position()};
    }
    std::pair<int, int> selection() const
    {
        auto* edit = qobject_cast<BlockTextEdit*>(QApplication::focusWidget());
        if (edit == nullptr)
            return {-1, -1};
        const auto cursor = edit->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const auto& b : controller->blocks())
            all.emplace_back(b.text.str());
        return all;
    }
    std::vector<BlockKind> kinds() const
    {
        std::vector<BlockKind> all;
        for (const auto& b : controller->blocks())
            all.push_back(b.kind);
        return all;
    }
    std::string idAt(std::size_t index) const { return controller->blocks()[index].id; }

    int beeps = 0;
};

} // namespace editortest
