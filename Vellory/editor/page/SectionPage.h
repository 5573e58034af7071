#pragma once

#include "editor/EditorFocus.h"
#include "editor/header/SectionMode.h"
#include "editor/page/HeightIndex.h"
#include "model/records/Block.h"
#include "model/records/Project.h"
#include "platform/Subscription.h"
#include "platform/tasks/MainQueue.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

#include <chrono>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QScrollBar;
class QVariantAnimation;

namespace vellory {
struct StoreChange;
}

namespace vellory::app {

class BlockEditorController;
class BlockRow;
class BlockTextEdit;
class EndZone;
class ReadingView;
class Rule;
class SectionGrid;
class SectionHeader;
class StartWritingField;

// The page of one section: its header, then in edit mode the column of its blocks (or the
// "Start writing…" field of an empty section) and the end zone, and under a rule the cards of its
// subsections; in read mode the section and its subsections as one continuous text. A section that
// cannot be found shows "Section not found" instead.
//
// The column of blocks: Only the rows around what is seen exist: the rows of
// the visible range and of about a viewport's height on either side (three quarters of one, which
// keeps them under three times the rows in view), taken from pools by kind and bound
// to their blocks; the row with the focus, a row waiting for the caret, a dragged row and a row with
// an open comment composer stay. The height of every other block is estimated, then measured a few
// at a time while the application is idle, and what is on screen stays where it is while heights
// above it change.
//
// The page follows the store's notices in place: a notice naming a block binds that block's row
// again, one naming the section matches its rows to the blocks by ID, and only a notice about the
// whole project compares the section's blocks again (by ID as well). Fields are never rebuilt for a
// change, so focus, caret and selection stay, whoever changed the project.
class SectionPage : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int topPadding = 32;
    static constexpr int bodyTop = 28;
    static constexpr int bodyLeft = 60;
    static constexpr int bodyRight = 40;
    static constexpr int bodyBottom = 40;
    static constexpr int rowSpacing = 18;
    // Between the column, the rule and the grid of subsections.
    static constexpr int bodySpacing = 24;
    // A reveal on opening waits for the page to settle; a revealed row flashes this long.
    static constexpr MainQueue::Clock::duration revealDelayOnShow = std::chrono::milliseconds(150);
    static constexpr MainQueue::Clock::duration flashDuration = std::chrono::milliseconds(1200);
    static constexpr int scrollAnimationMilliseconds = 250;
    // The drop line runs in the middle of the gap above its row.
    static constexpr int dropLineRise = 9;
    static constexpr int dropLineHeight = 2;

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

    // Carries out the model's reveal request after the delay, when the block is one of the
    // section's own: edit mode at once, then the row scrolled to the middle and flashed.
    void reveal(MainQueue::Clock::duration delay);
    bool isScrollAnimating() const;

    // The row of the block while it exists.
    BlockRow* row(const std::string& blockID) const;
    std::size_t rowCount() const { return items_.size(); }
    std::size_t realizedRowCount() const { return realized_.size(); }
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
    bool isMeasuring() const { return measuring_.isActive(); }

    // The block whose drag is under way stays realized (the gutter's grip starts it).
    void setDraggedBlock(std::optional<std::string> blockID);
    // The block before which a dragged block would land, while a drag is over the page.
    const std::optional<std::string>& dropTarget() const { return dropTarget_; }
    // Whether a dragged block is over the end zone.
    bool endDropTargeted() const { return endDropTargeted_; }

    // The rows bound again because of a notice, by block: a debugging aid for the tests.
    const std::vector<std::string>& reboundBlocks() const { return rebound_; }
    void forgetReboundBlocks() { rebound_.clear(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Item {
        Block block;
        std::int64_t height = 0;
        bool measured = false;
    };
    class Overlay;

    // ---- Following the store ----
    void storeChanged(const StoreChange& change);
    // Which items the section calls for; false when it cannot be found.
    bool followSection(const Project* project);
    void showNotFound(bool missing);
    void finishReveal(const std::string& blockID);
    void animateScrollTo(std::int64_t scrollY, const std::string& blockID);
    std::optional<Project> openProject() const;
    void reconcile(const Project& project);
    void rebindBlock(const Project& project, const Section* section, const std::string& blockID);
    // The illustration rows' picture buttons, after a change of the assistant or the project.
    void refreshPictureButtons();
    void retintAll();
    void restyleAll();

    // ---- Layout ----
    int rowWidth() const;
    int bodyWidth() const;
    // The heights of the header and of what follows the rows again; true when one changed.
    bool measureItems();
    bool showsColumn() const;
    // The height of the items after the rows (edit mode) or of the reading text (read mode).
    std::int64_t tailHeight() const { return tail_; }
    std::int64_t measureTail() const;
    void placeItems(std::int64_t scrollY, int width);
    // The bar over the right margin, while the page scrolls.
    void showScrollBar();
    // The end zone's rectangle in the viewport.
    QRect endZoneRect() const;
    std::int64_t itemTop(std::size_t index) const;
    std::int64_t contentHeight() const;
    std::int64_t estimate(const Block& block) const;
    void rebuildIndex();
    void setItemHeight(std::size_t index, std::int64_t height);
    void layoutRows();
    void anchorAt(std::int64_t scrollY);
    std::int64_t anchoredScroll() const;
    std::int64_t maximumScroll() const;
    void setScroll(std::int64_t scrollY);
    void measureSome();
    void invalidateHeights();
    std::optional<std::size_t> indexOf(const std::string& blockID) const;
    std::vector<std::string> pinnedBlocks() const;

    // ---- Rows ----
    BlockRow* realize(std::size_t index);
    void release(const std::string& blockID);
    BlockRow* takeRow(BlockKind kind);
    void bindRow(BlockRow* row, const Block& block);
    void tint(BlockRow* row) const;
    const Project* tintSource(const std::string& blockID) const;
    BlockRow* measurer(BlockKind kind);
    void focusChanged();
    void parkFocus();
    void applyFocus(const std::optional<EditorFocus>& focus);
    BlockTextEdit* editorFor(const std::string& blockID);
    void keepCaretInView(BlockTextEdit* field);

    // ---- Drops ----
    std::optional<std::string> dropTargetAt(const QPoint& position) const;
    void setDropTarget(std::optional<std::string> blockID);
    void setEndDropTargeted(bool targeted);
    bool overEndZone(const QPoint& position) const;
    void paintUnderRows();

    BlockEditorController& controller_;
    // The page's owner may let the controller go first, when both go.
    QPointer<BlockEditorController> controllerAlive_;
    std::vector<Item> items_;
    std::unordered_map<std::string, std::size_t> indexByID_;
    HeightIndex heights_;
    std::unordered_map<std::string, BlockRow*> realized_;
    std::map<BlockKind, std::vector<BlockRow*>> pools_;
    std::map<BlockKind, BlockRow*> measurers_;
    CowList<CodexEntry> entries_;
    std::vector<std::string> dismissed_;
    std::optional<Project> project_;
    std::optional<std::string> tintedFocus_;
    std::optional<std::string> draggedBlock_;
    std::optional<std::string> dropTarget_;
    bool endDropTargeted_ = false;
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
    DelayedTask revealTask_;
    DelayedTask flashTask_;
    std::optional<std::string> revealing_;
    QVariantAnimation* scrollAnimation_ = nullptr;
    std::vector<std::string> rebound_;
    QWidget* focusSink_;
    Overlay* overlay_;
    QScrollBar* scrollBar_;
    QTimer measuring_;
    QTimer prefetch_;
    bool fillingMargins_ = false;
    std::size_t measureCursor_ = 0;
    int laidOutWidth_ = -1;
    bool layingOut_ = false;
    // What stays put on screen: the block at the top of the viewport and how far into it the
    // viewport starts; without one (above the first row), the scroll position itself.
    std::optional<std::string> anchorID_;
    std::int64_t anchorOffset_ = 0;
    std::int64_t scrollY_ = 0;
    Subscription storeSubscription_;
    Subscription defaultsSubscription_;
    Subscription assistantSubscription_;
};

} // namespace vellory::app
