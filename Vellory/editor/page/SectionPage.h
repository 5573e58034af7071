#pragma once

#include "editor/header/SectionMode.h"
#include "editor/page/BlockColumn.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QScrollBar;
class QShortcut;

namespace vellory::app {

class BlockEditorController;
class BlockRow;
class EndZone;
class PageDropTarget;
class PageFocus;
class PageReveal;
class ReadingView;
class Rule;
class SectionFollower;
class SectionGrid;
class SectionHeader;
class StartWritingField;

// The page of one section: its header, then in edit mode the column of its blocks (or the
// "Start writing…" field of an empty section) and the end zone, and under a rule the cards of its
// subsections; in read mode the section and its subsections as one continuous text. A section that
// cannot be found shows "Section not found" instead.
//
// The page lays these out and scrolls them: what is on screen stays where it is while heights above
// it change. Its parts do the rest, each in a file of its own: the column of blocks, made only near
// what is seen (BlockColumn.h); following the store, the settings and the assistant in place
// (SectionFollower.h), so that fields are never rebuilt for a change and focus, caret and selection
// stay, whoever changed the project; the keyboard focus and the caret (PageFocus.h); the reveal of a
// block (PageReveal.h); and where a dragged block would land (PageDropTarget.h).
class SectionPage : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int topPadding = 32;
    static constexpr int bodyTop = 28;
    static constexpr int bodyLeft = 60;
    static constexpr int bodyRight = 40;
    static constexpr int bodyBottom = 40;
    static constexpr int rowSpacing = BlockColumn::rowSpacing;
    // Between the column, the rule and the grid of subsections.
    static constexpr int bodySpacing = 24;

    explicit SectionPage(BlockEditorController& controller, QWidget* parent = nullptr);
    ~SectionPage() override;

    BlockEditorController& controller() const { return controller_; }

    SectionMode mode() const { return mode_; }
    void setMode(SectionMode mode);

    // The page's items; the optional ones are null or hidden while not shown.
    SectionHeader* header() const { return header_; }
    StartWritingField* startWritingField() const { return startWriting_; }
    EndZone* endZone() const { return endZone_; }
    Rule* rule() const { return rule_; }
    SectionGrid* grid() const { return grid_; }
    ReadingView* readingView() const { return reading_; }
    // "Section not found", shown while the open project or the section is missing.
    QWidget* notFoundView() const { return notFound_; }
    bool isSectionFound() const { return sectionFound_; }

    // A reveal's scroll to its block is under way.
    bool isScrollAnimating() const;

    // The row of the block while it exists.
    BlockRow* row(const std::string& blockID) const { return column_->row(blockID); }
    std::size_t rowCount() const { return column_->size(); }
    std::size_t realizedRowCount() const { return column_->rows().size(); }
    // Rows that show at least a pixel in the viewport.
    std::size_t visibleRowCount() const;
    // Where the block's row lies in the viewport, estimated while it does not exist.
    QRect rowRect(const std::string& blockID) const;
    // Where the column starts, under the header.
    std::int64_t columnTop() const;
    // The page's left edge to the text: the gutter hangs in the margin.
    int textLeft() const { return bodyLeft; }

    enum class ScrollPosition { nearest, centre };
    void scrollToBlock(const std::string& blockID, ScrollPosition position);
    // Measuring the heights of the rows not yet seen is still going on.
    bool isMeasuring() const { return column_->isMeasuring(); }

    // The block whose drag is under way stays realized (the gutter's grip starts it).
    void setDraggedBlock(std::optional<std::string> blockID);
    // The block before which a dragged block would land, while a drag is over the page.
    const std::optional<std::string>& dropTarget() const;
    // Whether a dragged block is over the end zone.
    bool endDropTargeted() const;

    // The rows bound again because of a notice, by block: a debugging aid for the tests.
    const std::vector<std::string>& reboundBlocks() const { return column_->reboundBlocks(); }
    void forgetReboundBlocks() { column_->forgetReboundBlocks(); }

    // ---- For the page's parts ----
    // Shows the section (none: "Section not found"); true when that, or whether it has subsections,
    // changed.
    bool showSection(const Section* section);
    // Matches the column's rows to the section's blocks, then lays the page out; a field that had
    // the focus in a row of another kind gets it back in its new row.
    void matchRows(const CowList<Block>& blocks);
    void layoutRows();
    bool isLayingOut() const { return layingOut_; }
    // Where the view stood at the last layout, and where it stands now that the rows above the
    // block at its top may have changed their heights.
    std::int64_t scrollY() const { return scrollY_; }
    std::int64_t anchoredScroll() const;
    std::int64_t maximumScroll() const;
    void setScroll(std::int64_t scrollY);
    // The end zone's rectangle in the viewport.
    QRect endZoneRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showNotFound(bool missing);
    int rowWidth() const;
    int bodyWidth() const;
    // The heights of the header and of what follows the rows again; true when one changed.
    bool measureItems();
    bool showsColumn() const;
    // The height of the items after the rows (edit mode) or of the reading text (read mode).
    std::int64_t measureTail() const;
    void placeItems(std::int64_t scrollY, int width);
    // The bar over the right margin, while the page scrolls.
    void showScrollBar();
    std::int64_t itemTop(std::size_t index) const;
    std::int64_t contentHeight() const;
    void anchorAt(std::int64_t scrollY);
    std::vector<std::string> pinnedBlocks() const;
    void rowResized(BlockRow* row);

    BlockEditorController& controller_;
    // The page's owner may let the controller go first, when both go.
    QPointer<BlockEditorController> controllerAlive_;
    std::unique_ptr<BlockColumn> column_;
    PageDropTarget* drop_;
    QScrollBar* scrollBar_;
    QShortcut* find_ = nullptr;
    std::optional<std::string> draggedBlock_;
    SectionMode mode_ = SectionMode::edit;
    bool sectionFound_ = true;
    bool hasChildren_ = false;
    SectionHeader* header_ = nullptr;
    StartWritingField* startWriting_ = nullptr;
    EndZone* endZone_ = nullptr;
    Rule* rule_ = nullptr;
    SectionGrid* grid_ = nullptr;
    ReadingView* reading_ = nullptr;
    QWidget* notFound_ = nullptr;
    int headerHeight_ = 0;
    std::int64_t tail_ = 0;
    bool layingOut_ = false;
    // What stays put on screen: the block at the top of the viewport and how far into it the
    // viewport starts; without one (above the first row), the scroll position itself.
    std::optional<std::string> anchorID_;
    std::int64_t anchorOffset_ = 0;
    std::int64_t scrollY_ = 0;
    std::unique_ptr<PageReveal> reveal_;
    std::unique_ptr<PageFocus> focus_;
    std::unique_ptr<SectionFollower> follower_;
};

} // namespace vellory::app
