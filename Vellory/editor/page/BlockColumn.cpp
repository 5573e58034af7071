/*
 * Keeps a list of items with their heights, a map from block ID to item index and an index of
 * summed heights that turns offsets into items and back. A new list of blocks enters through
 * match; bringIn then binds rows for the stretch in view and place puts them at their offsets, so
 * the three belong in that order. Heights start as estimates and give way to measured ones from
 * bringIn, remeasure or the idle timer, which emits layoutWanted when its results differ. Rows let
 * go of wait in pools by kind and are bound again to other blocks.
 */
#include "editor/page/BlockColumn.h"

#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockStyle.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/pictures/GeneratePictureButton.h"
#include "editor/pictures/IllustrationBlock.h"
#include "editor/review/ReviewCardList.h"
#include "editor/row/BlockRow.h"
#include "editor/row/SceneBreak.h"
#include "platform/text/Text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <set>

namespace vellory::app {

namespace {

// How long one idle slice measures unseen rows, so typing and scrolling never wait for it.
constexpr qint64 measureSliceNanoseconds = 4'000'000;

} // namespace

BlockColumn::BlockColumn(BlockEditorController& controller, QWidget& rowParent, QWidget& measureParent)
    : controller_(controller)
    , rowParent_(rowParent)
    , measureParent_(measureParent)
{
    // A zero interval fires once per turn of the event loop, after the waiting events. This timer
    // repeats until measureSome stops it, while the prefetch timer fires once for each start.
    measuring_.setInterval(0);
    connect(&measuring_, &QTimer::timeout, this, &BlockColumn::measureSome);
    prefetch_.setSingleShot(true);
    prefetch_.setInterval(0);
    connect(&prefetch_, &QTimer::timeout, this, [this] {
        // The flag holds only while the signal is delivered, so a bringIn run directly by the
        // listener makes the rows in the margins too. A queued connection would find it false
        // again.
        const QScopedValueRollback filling(fillingMargins_, true);
        Q_EMIT layoutWanted();
    });
}

std::optional<std::size_t> BlockColumn::indexOf(const std::string& blockID) const
{
    const auto found = indexByID_.find(blockID);
    if (found == indexByID_.end())
        return std::nullopt;
    return found->second;
}

BlockRow* BlockColumn::row(const std::string& blockID) const
{
    const auto found = realized_.find(blockID);
    return found == realized_.end() ? nullptr : found->second;
}

// ---- Rows ----

BlockRow* BlockColumn::realize(std::size_t index)
{
    const auto& block = items_[index].block;
    if (auto* shown = row(block.id))
        return shown;
    auto* made = takeRow(block.kind);
    bindRow(made, block);
    realized_.emplace(block.id, made);
    return made;
}

// A pooled row comes back still bound to its former block, so the caller has to bind it before it
// is shown.
BlockRow* BlockColumn::takeRow(BlockKind kind)
{
    auto& pool = pools_[kind];
    if (!pool.empty()) {
        auto* pooled = pool.back();
        pool.pop_back();
        return pooled;
    }
    auto* made = new BlockRow(kind, controller_, &rowParent_);
    connect(made, &BlockRow::heightChanged, this, [this, made] {
        // A pooled row keeps the ID of its last block, which may have another row by now. Only the
        // row registered for a block that is still in the column may report, since remeasure looks
        // its index up unchecked.
        if (indexOf(made->block().id) && row(made->block().id) == made)
            Q_EMIT rowResized(made);
    });
    if (auto* field = made->field()) {
        // Carets also move in fields without the focus, for example when their text is set; those
        // moves are not passed on.
        connect(field, &QTextEdit::cursorPositionChanged, this, [this, field] {
            if (field->hasFocus())
                Q_EMIT caretMoved(field);
        });
    }
    return made;
}

void BlockColumn::bindRow(BlockRow* shown, const Block& block)
{
    // Binding also shows whether the assistant works on the block.
    shown->bind(block, tintSource(block.id), dismissed_);
}

void BlockColumn::noteRebound(const std::string& blockID)
{
    if (keepRebound_)
        rebound_.push_back(blockID);
}

void BlockColumn::release(const std::string& blockID)
{
    auto* shown = row(blockID);
    if (!shown)
        return;
    // Told before the row is hidden, because hiding takes the focus away and the listener could no
    // longer find it there.
    if (shown->isAncestorOf(QApplication::focusWidget()))
        Q_EMIT focusLeaving();
    shown->hide();
    realized_.erase(blockID);
    pools_[shown->kind()].push_back(shown);
}

// One hidden row per kind, made on first use and kept. It is not connected to any signal, so
// binding it to block after block reports no resizes.
BlockRow* BlockColumn::measurer(BlockKind kind)
{
    auto& measuring = measurers_[kind];
    if (!measuring) {
        measuring = new BlockRow(kind, controller_, &measureParent_);
        measuring->hide();
    }
    return measuring;
}

bool BlockColumn::bringIn(
    std::int64_t seenFrom, std::int64_t viewHeight, bool edit, const std::vector<std::string>& pinned)
{
    std::set<std::size_t> wanted;
    if (edit && !items_.empty() && viewHeight > 0) {
        // With seenFrom 1000 and viewHeight 800 the margin is 600: items from offset 400 up to
        // 2400 are considered, and those touching 1000 to 1800 count as seen.
        const auto margin = viewHeight * 3 / 4;
        const auto from = std::max<std::int64_t>(0, seenFrom - margin);
        const auto to = std::max<std::int64_t>(0, seenFrom + viewHeight + margin);
        const auto seenTo = seenFrom + viewHeight;
        for (auto i = heights_.indexAt(from); i < items_.size() && heights_.before(i) < to; ++i) {
            // Rows beside the view are made a moment later, so a jump shows its rows first.
            const bool seen = heights_.before(i + 1) > seenFrom && heights_.before(i) < seenTo;
            // A row that already exists in the margin stays, so scrolling a little does not
            // release and bind it again. A missing one starts the prefetch timer, whose turn comes
            // back here with fillingMargins_ set.
            if (seen || fillingMargins_ || row(items_[i].block.id))
                wanted.insert(i);
            else if (!prefetch_.isActive())
                prefetch_.start();
        }
    }
    for (const auto& id : pinned) {
        if (const auto index = indexOf(id); index && edit)
            wanted.insert(*index);
    }
    // The IDs are collected first because release erases from the map being walked. Releasing
    // before realizing also lets the new rows reuse the widgets just freed.
    std::vector<std::string> unwanted;
    for (const auto& [id, shown] : realized_) {
        const auto index = indexOf(id);
        if (!index || !wanted.contains(*index))
            unwanted.push_back(id);
    }
    for (const auto& id : unwanted)
        release(id);
    bool changed = false;
    for (const auto index : wanted) {
        auto* shown = realize(index);
        const auto height = shown->measure(width_);
        // An item not yet measured is stored even when its estimate was right, so that the idle
        // pass skips it. Only a real difference counts as changed, as only that moves the rows
        // below.
        if (!items_[index].measured || items_[index].height != height) {
            changed = changed || items_[index].height != height;
            setHeight(index, height);
        }
    }
    return changed;
}

void BlockColumn::place(std::int64_t top, int left)
{
    for (const auto& [id, shown] : realized_) {
        // Every row must belong to an item here; match keeps this true by releasing the rows of
        // blocks that are gone.
        const auto index = *indexOf(id);
        shown->setGeometry(
            left, static_cast<int>(top + heights_.before(index)), width_, static_cast<int>(items_[index].height));
        shown->show();
    }
}

// ---- Following the blocks ----

std::vector<std::pair<std::string, int>> BlockColumn::match(const CowList<Block>& blocks)
{
    std::vector<Item> next;
    next.reserve(blocks.size());
    std::vector<std::pair<std::string, int>> refocus;
    for (const auto& block : blocks) {
        const auto old = indexOf(block.id);
        if (!old) {
            next.push_back({block, estimate(block), false});
            continue;
        }
        // The old item is moved out, not copied, so an ID may occur only once in the blocks. Until
        // the index is rebuilt below, indexOf still answers positions in the old list.
        Item item = std::move(items_[*old]);
        if (!(item.block == block)) {
            const bool kindChanged = item.block.kind != block.kind;
            // Comparing storage avoids comparing characters. Equal text in another storage merely
            // costs one more measuring.
            if (kindChanged || !item.block.text.sharesStorageWith(block.text))
                item.measured = false;
            item.block = block;
            if (auto* shown = row(block.id)) {
                if (kindChanged) {
                    // Another kind of row takes its place, and the focus with it.
                    if (auto* field = shown->field(); field && field->hasFocus())
                        refocus.emplace_back(block.id, field->textCursor().position());
                    release(block.id);
                } else {
                    bindRow(shown, block);
                    noteRebound(block.id);
                }
            }
        }
        next.push_back(std::move(item));
    }
    std::set<std::string> present;
    for (const auto& item : next)
        present.insert(item.block.id);
    std::vector<std::string> gone;
    for (const auto& [id, shown] : realized_) {
        if (!present.contains(id))
            gone.push_back(id);
    }
    for (const auto& id : gone)
        release(id);
    items_ = std::move(next);
    indexByID_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i)
        indexByID_.emplace(items_[i].block.id, i);
    rebuildIndex();
    // Positions have shifted, so the idle pass starts over at the top; items that kept their
    // measured height are skipped quickly. With no items the first tick stops the timer.
    measureCursor_ = 0;
    measuring_.start();
    return refocus;
}

// The block must have the ID of the item at this index, since the ID map is left alone. Without a
// row the answer is false, and a changed text is left to the idle timer, which asks for a layout
// if the height differs. With a row the new height is only compared, not stored: the layout that
// follows takes it in through bringIn.
bool BlockColumn::rebind(std::size_t index, const Block& block)
{
    auto& item = items_[index];
    if (item.block == block)
        return false;
    auto* shown = row(block.id);
    if (!item.block.text.sharesStorageWith(block.text) && !shown)
        item.measured = false;
    item.block = block;
    if (!shown) {
        measuring_.start();
        return false;
    }
    bindRow(shown, block);
    noteRebound(block.id);
    // Typing changes the height of its row only now and then; the rest of the page stays as it is.
    return shown->measure(width_) != item.height || !item.measured;
}

bool BlockColumn::remeasure(const BlockRow& row)
{
    const auto index = *indexOf(row.block().id);
    const auto height = row.heightForWidth(width_);
    if (height == items_[index].height)
        return false;
    setHeight(index, height);
    return true;
}

// ---- Names and looks ----

void BlockColumn::followNames(const std::vector<std::string>& dismissed)
{
    // A project must have been set before this call, as it is read without a check. Comparing with
    // the entries last seen spares tinting every row after changes that touch no name.
    if (entries_ == project_->entries && dismissed == dismissed_)
        return;
    entries_ = project_->entries;
    dismissed_ = dismissed;
    retintAll();
}

void BlockColumn::tint(BlockRow* shown) const
{
    shown->setNameTints(tintSource(shown->block().id), dismissed_);
}

const Project* BlockColumn::tintSource(const std::string& blockID) const
{
    // The row being typed in is not tinted: its names would be looked for at every key.
    const auto& focus = controller_.focus();
    const bool focused = focus && focus->isBlock(blockID);
    const bool on = project_ && !focused && EditorSettings::highlightNames(controller_.model().defaults());
    // The pointer leads into project_ itself, so it must not be used after another project is set.
    // Null means no tints.
    return on ? &*project_ : nullptr;
}

void BlockColumn::retint(const std::string& blockID)
{
    if (auto* shown = row(blockID))
        tint(shown);
}

void BlockColumn::retintAll()
{
    for (auto& [id, shown] : realized_)
        tint(shown);
}

void BlockColumn::restyle()
{
    const auto& defaults = controller_.model().defaults();
    for (auto& [id, shown] : realized_)
        shown->applyStyle(defaults);
    // Pooled and measuring rows are styled as well, because takeRow and measurer hand them out as
    // they are.
    for (auto& [kind, pool] : pools_) {
        for (auto* pooled : pool)
            pooled->applyStyle(defaults);
    }
    for (auto& [kind, measuring] : measurers_)
        measuring->applyStyle(defaults);
    invalidateHeights();
}

void BlockColumn::refreshPictureButtons()
{
    const auto refresh = [](BlockRow* row) {
        if (auto* illustration = row ? row->illustration() : nullptr)
            illustration->generateButton()->refresh();
    };
    for (auto& [id, row] : realized_)
        refresh(row);
    // Looked up with find, since measurer would create the row merely to refresh it.
    if (const auto measuring = measurers_.find(BlockKind::illustration); measuring != measurers_.end())
        refresh(measuring->second);
}

void BlockColumn::refreshWork()
{
    for (auto& [id, row] : realized_)
        row->refreshWork();
}

// ---- Heights ----

void BlockColumn::setWidth(int width)
{
    // The width starts at -1, so the first real width gets through and replaces the estimates made
    // without one.
    if (width == width_)
        return;
    width_ = width;
    invalidateHeights();
}

std::int64_t BlockColumn::estimate(const Block& block) const
{
    const int width = std::max(width_, 200);
    if (block.kind == BlockKind::sceneBreak)
        return SceneBreak::preferredHeight();
    const auto style = BlockStyle::of(block.kind, controller_.model().defaults());
    const QFontMetricsF metrics(style.font);
    const auto& text = block.text.str();
    const double textWidth = std::max(40, width - BlockRow::gutterWidth - 32);
    const double perLine = std::max(1.0, textWidth / std::max(1.0, metrics.averageCharWidth()));
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    const auto length = static_cast<double>(vellory::text::utf16Length(text));
    // Each line break adds a line and the length adds the wrapped ones. With 80 characters to a
    // line, 250 characters and one break give 2 + floor(3.125) = 5 lines; empty text gives one.
    const auto lines = static_cast<double>(breaks + 1) + std::floor(length / perLine);
    const double decoration = block.kind == BlockKind::note ? 46
        : block.kind == BlockKind::pullQuote                ? 20
                                                            : 0;
    const auto cards = ReviewCardList::estimatedHeight(
        block, controller_.model().showResolvedComments(), width - BlockRow::gutterWidth);
    return static_cast<std::int64_t>(std::ceil(lines * (metrics.height() + style.lineSpacing) + decoration))
        + (cards > 0 ? BlockRow::cardSpacing + cards : 0);
}

void BlockColumn::rebuildIndex()
{
    std::vector<std::int64_t> extents;
    extents.reserve(items_.size());
    for (const auto& item : items_)
        extents.push_back(item.height + rowSpacing);
    heights_.assign(std::move(extents));
}

void BlockColumn::setHeight(std::size_t index, std::int64_t height)
{
    // Set before the early return, so an estimate that proves right also counts as measured.
    items_[index].measured = true;
    if (items_[index].height == height)
        return;
    items_[index].height = height;
    heights_.set(index, height + rowSpacing);
}

void BlockColumn::invalidateHeights()
{
    for (auto& item : items_) {
        item.measured = false;
        item.height = estimate(item.block);
    }
    rebuildIndex();
    measureCursor_ = 0;
    if (!items_.empty())
        measuring_.start();
}

void BlockColumn::measureSome()
{
    QElapsedTimer clock;
    clock.start();
    bool changed = false;
    // The clock is read before each row, so a single slow row can overrun the slice but no further
    // one is begun.
    while (measureCursor_ < items_.size() && clock.nsecsElapsed() < measureSliceNanoseconds) {
        const auto index = measureCursor_++;
        auto& item = items_[index];
        if (item.measured)
            continue;
        const auto before = item.height;
        if (auto* shown = row(item.block.id)) {
            setHeight(index, shown->heightForWidth(width_));
        } else {
            auto* measuring = measurer(item.block.kind);
            // Bound without a project, so no names are looked for in a row that is not seen.
            measuring->bind(item.block, nullptr, dismissed_);
            setHeight(index, measuring->measure(width_));
        }
        changed = changed || item.height != before;
    }
    // An item behind the cursor can lose its measured mark while the pass runs: if rebind clears
    // item 12 when the cursor is at 50, the pass finishes and then returns to 12. The timer stops
    // only when no such item is left.
    if (measureCursor_ >= items_.size()) {
        const auto unmeasured
            = std::find_if(items_.begin(), items_.end(), [](const Item& item) { return !item.measured; });
        if (unmeasured == items_.end())
            measuring_.stop();
        else
            measureCursor_ = static_cast<std::size_t>(unmeasured - items_.begin());
    }
    // Sent once per slice and last, when no reference into the items is in use any more, so the
    // listener may change them.
    if (changed)
        Q_EMIT layoutWanted();
}

} // namespace vellory::app
