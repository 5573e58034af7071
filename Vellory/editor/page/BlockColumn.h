#pragma once

#include "editor/page/HeightIndex.h"
#include "model/records/Block.h"
#include "model/records/Project.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QWidget;

namespace vellory::app {

class BlockEditorController;
class BlockRow;
class BlockTextEdit;

// The column of a section's blocks on its page, of which only the rows around what is seen exist:
// the rows of the visible range and of about a viewport's height on either side (three quarters of
// one, which keeps them under three times the rows in view), taken from pools by kind and bound to
// their blocks; the rows the page pins (the one with the focus, one waiting for the caret, a dragged
// one, one with an open comment composer) stay. The height of every other block is estimated, then
// measured a few at a time while the application is idle.
//
// Offsets are from the column's top; the page places the column and scrolls it.
class BlockColumn : public QObject {
    Q_OBJECT

public:
    static constexpr int rowSpacing = 18;

    // The rows are made in `rowParent`, the rows that only measure in `measureParent`.
    BlockColumn(BlockEditorController& controller, QWidget& rowParent, QWidget& measureParent);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Block& block(std::size_t index) const { return items_[index].block; }
    std::int64_t height(std::size_t index) const { return items_[index].height; }
    std::optional<std::size_t> indexOf(const std::string& blockID) const;
    // Where the item starts, the item at an offset, and the height of the whole column.
    std::int64_t top(std::size_t index) const { return heights_.before(index); }
    std::size_t indexAt(std::int64_t offset) const { return heights_.indexAt(offset); }
    std::int64_t total() const { return heights_.total(); }

    // The rows that exist, by block.
    const std::unordered_map<std::string, BlockRow*>& rows() const { return realized_; }
    BlockRow* row(const std::string& blockID) const;
    // The row of the item, made when it does not exist.
    BlockRow* realize(std::size_t index);
    void setHeight(std::size_t index, std::int64_t height);

    int width() const { return width_; }
    // Every height is estimated again for another width.
    void setWidth(int width);
    // Makes the rows around the stretch seen (from `seenFrom`, `viewHeight` high) and the pinned
    // ones (in edit mode only; none in read mode) and lets the others go. True when a row measured
    // another height than its item had.
    bool bringIn(
        std::int64_t seenFrom, std::int64_t viewHeight, bool edit, const std::vector<std::string>& pinned);
    // Puts the rows where the column, its top at `top` in their parent, shows them.
    void place(std::int64_t top, int left);
    // Measuring the heights of the rows not yet seen is still going on.
    bool isMeasuring() const { return measuring_.isActive(); }

    // Matches the rows to the blocks by ID: rows of blocks gone are let go of, rows of changed
    // blocks bound again. Answers the blocks whose row gave way to one of another kind while its
    // field had the focus, with the caret's position in it.
    std::vector<std::pair<std::string, int>> match(const CowList<Block>& blocks);
    // The item's block as it now is; true when its row's height wants the column laid out again.
    bool rebind(std::size_t index, const Block& block);
    // The row's height at the column's width, taken when it changed; true then.
    bool remeasure(const BlockRow& row);

    // The project whose story-bible names the rows tint (none: no tints). Typing changes no name, so
    // it is given again only for the other changes.
    void setNameSource(std::optional<Project> project) { project_ = std::move(project); }
    // Tints every row again when the project's entries or the entries the section dismissed changed.
    void followNames(const std::vector<std::string>& dismissed);
    // The row of the block, tinted again (the row being typed in is not tinted).
    void retint(const std::string& blockID);
    void retintAll();
    // The rows, the pooled ones and those that measure take the editor's style again; every height
    // is estimated anew.
    void restyle();
    // The illustration rows' picture buttons, after a change of the assistant or the project.
    void refreshPictureButtons();
    // Each row shows whether the assistant works on its block.
    void refreshWork();

    // The rows bound again because of a notice, by block, since the last forgetReboundBlocks: an aid
    // for the tests. Kept only once asked for, so that a page typed in for hours keeps nothing.
    const std::vector<std::string>& reboundBlocks() const { return rebound_; }
    void forgetReboundBlocks()
    {
        rebound_.clear();
        keepRebound_ = true;
    }

Q_SIGNALS:
    // Heights measured while idle, or rows wanted beside the view.
    void layoutWanted();
    // A row changed its height by itself (its text or its cards grew or shrank).
    void rowResized(BlockRow* row);
    // The caret moved in a field that has the focus.
    void caretMoved(BlockTextEdit* field);
    // A row that holds the keyboard focus is about to go.
    void focusLeaving();

private:
    struct Item {
        Block block;
        std::int64_t height = 0;
        bool measured = false;
    };

    std::int64_t estimate(const Block& block) const;
    void rebuildIndex();
    void invalidateHeights();
    void measureSome();
    void release(const std::string& blockID);
    BlockRow* takeRow(BlockKind kind);
    void bindRow(BlockRow* row, const Block& block);
    void noteRebound(const std::string& blockID);
    void tint(BlockRow* row) const;
    const Project* tintSource(const std::string& blockID) const;
    BlockRow* measurer(BlockKind kind);

    BlockEditorController& controller_;
    QWidget& rowParent_;
    QWidget& measureParent_;
    std::vector<Item> items_;
    std::unordered_map<std::string, std::size_t> indexByID_;
    HeightIndex heights_;
    std::unordered_map<std::string, BlockRow*> realized_;
    std::map<BlockKind, std::vector<BlockRow*>> pools_;
    std::map<BlockKind, BlockRow*> measurers_;
    std::optional<Project> project_;
    CowList<CodexEntry> entries_;
    std::vector<std::string> dismissed_;
    std::vector<std::string> rebound_;
    bool keepRebound_ = false;
    QTimer measuring_;
    QTimer prefetch_;
    bool fillingMargins_ = false;
    std::size_t measureCursor_ = 0;
    int width_ = -1;
};

} // namespace vellory::app
