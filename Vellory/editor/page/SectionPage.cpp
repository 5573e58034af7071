/*
 * Places a section's header, rows, end zone, subsection cards or reading text in one scrolled
 * viewport. Positions are kept as 64-bit page coordinates, and the scroll offset is taken off when
 * widgets are placed. Scrolling, resizing, mode changes and changed heights all lead to
 * layoutRows, which measures, brings rows in, sets the scroll range and places everything. The
 * view is held by an anchor, a block and an offset into it, so that changed heights above do not
 * move what is read. While layingOut_ is set, calls that come back from the widgets being moved
 * are ignored.
 */
#include "editor/page/SectionPage.h"

#include "assistant/SectionAssistantMenu.h"
#include "core/AppModel.h"
#include "core/EditorWidth.h"
#include "core/Keys.h"
#include "core/SidebarItem.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/header/SectionHeader.h"
#include "editor/page/EndZone.h"
#include "editor/page/PageDropTarget.h"
#include "editor/page/PageFocus.h"
#include "editor/page/PageReveal.h"
#include "editor/page/SectionFollower.h"
#include "editor/page/StartWritingField.h"
#include "editor/reading/ReadingView.h"
#include "editor/row/BlockRow.h"
#include "platform/UserDefaults.h"
#include "sections/SectionGrid.h"
#include "store/LibraryQueries.h"
#include "widgets/ContentUnavailable.h"
#include "widgets/Palette.h"
#include "widgets/Rule.h"

#include <QApplication>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace vellory::app {

namespace {

// Rows start left of the body by the width of their gutter, so the text itself begins at bodyLeft.
constexpr int rowLeft = SectionPage::bodyLeft - BlockRow::gutterWidth;

} // namespace

SectionPage::SectionPage(BlockEditorController& controller, QWidget* parent)
    : QAbstractScrollArea(parent)
    , controller_(controller)
    , controllerAlive_(&controller)
    , column_(std::make_unique<BlockColumn>(controller, *viewport(), *this))
    , drop_(new PageDropTarget(*this, *column_))
    , scrollBar_(new QScrollBar(Qt::Vertical, this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar lies over the page's right margin instead of narrowing it, so the text column and
    // the header keep their place when the page starts to scroll. The area's own bar, hidden,
    // keeps the range and takes the wheel; the shown one follows it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    scrollBar_->setSingleStep(24);
    scrollBar_->hide();
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) {
        scrollBar_->setRange(minimum, maximum);
        showScrollBar();
    });
    // The two bars set each other. The loop ends by itself, because QScrollBar does not signal a
    // value it already has.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, scrollBar_, &QScrollBar::setValue);
    connect(scrollBar_, &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(column_.get(), &BlockColumn::layoutWanted, this, &SectionPage::layoutRows);
    connect(column_.get(), &BlockColumn::rowResized, this, &SectionPage::rowResized);

    auto& model = controller_.model();
    header_ = new SectionHeader(model, controller_, controller_.sectionID(), viewport());
    header_->setAssistantMenu(new SectionAssistantMenu(model, controller_.sectionID()));
    connect(header_, &SectionHeader::modeChosen, this, &SectionPage::setMode);
    // The caret goes into a block, so the blocks are shown.
    connect(header_, &SectionHeader::titleSubmitted, this, [this] {
        setMode(SectionMode::edit);
        controller_.focusFirstBlock();
    });
    startWriting_ = new StartWritingField(
        controller_, model.defaults(),
        [](const QString& text) {
            // The first block has the caret already: what was typed on the way follows it.
            if (auto* field = qobject_cast<BlockTextEdit*>(QApplication::focusWidget()))
                field->insertTyping(text);
        },
        viewport());
    endZone_ = new EndZone(controller_, viewport());
    rule_ = new Rule(viewport());
    // Starts with an empty project; the follower, made last, fills it from the store.
    grid_ = new SectionGrid(
        Project {},
        [&model](const std::string& sectionID) { model.setSelection(SidebarItem::section(sectionID)); },
        [&model](const Block& block) {
            const auto projectID = model.projectID();
            return projectID ? model.queries().resolvePictureURL(block, *projectID) : std::nullopt;
        },
        viewport());
    // A child of the page, not of the viewport, because the viewport is hidden while this shows.
    notFound_ = contentUnavailable(QStringLiteral("Section not found"), QStringLiteral("doc"), this);
    notFound_->setObjectName(QStringLiteral("sectionNotFound"));
    Palette::setFill(*notFound_, Palette::paper());
    notFound_->hide();

    // The blocks have no find of their own: Ctrl+F reads the section, with the find bar open, so
    // that the words looked for are never typed into the text. In read mode the reading view
    // takes the key.
    find_ = new QShortcut(keyOf(KeyCommand::find), this);
    find_->setContext(Qt::WindowShortcut);
    connect(find_, &QShortcut::activated, this, [this] {
        if (!sectionFound_)
            return;
        // This creates reading_, which the next line uses. The shortcut is disabled in read mode,
        // so the call always has a mode to change.
        setMode(SectionMode::read);
        reading_->openFindBar();
    });

    reveal_ = std::make_unique<PageReveal>(*this, *column_);
    focus_ = std::make_unique<PageFocus>(*this, *column_);
    connect(&controller_, &BlockEditorController::commentingBlockIDChanged, this, &SectionPage::layoutRows);
    connect(&controller_, &BlockEditorController::draggedBlockIDChanged, this, &SectionPage::layoutRows);
    connect(&controller_, &BlockEditorController::scrollTargetChanged, this, [this] {
        // The target is cleared once it is used. Should clearing signal again, this test finds
        // none and stops.
        if (const auto target = controller_.scrollTarget()) {
            scrollToBlock(*target, ScrollPosition::nearest);
            controller_.setScrollTarget(std::nullopt);
        }
    });
    // Last on purpose: its constructor already calls showSection and matchRows, which use the
    // header, the grid, reveal_ and focus_.
    follower_ = std::make_unique<SectionFollower>(*this, *column_);
}

// Defined here, where the parts held by unique_ptr are complete types. Members go in reverse
// order, so follower_, focus_ and reveal_ are gone before the column they were given.
SectionPage::~SectionPage() = default;

// Only records the new state and says whether it changed; laying out is left to the caller. For a
// missing section hasChildren_ keeps its last value.
bool SectionPage::showSection(const Section* section)
{
    const bool hadChildren = hasChildren_;
    const bool wasFound = sectionFound_;
    showNotFound(!section);
    if (section)
        hasChildren_ = !section->children.empty();
    return hadChildren != hasChildren_ || wasFound != sectionFound_;
}

void SectionPage::showNotFound(bool missing)
{
    // Nothing to do when the state already matches. sectionFound_ starts true, so a section found
    // at the first call ends here.
    if (missing == !sectionFound_)
        return;
    // Set before showScrollBar, which reads it.
    sectionFound_ = !missing;
    notFound_->setGeometry(rect());
    notFound_->setVisible(missing);
    notFound_->raise();
    viewport()->setVisible(!missing);
    showScrollBar();
    if (missing) {
        reveal_->cancel();
        if (controllerAlive_)
            controller_.removeKeyFilter();
    } else if (isVisible()) {
        // showEvent leaves the filter out while the section is missing, so a section that turns up
        // on a visible page installs it here.
        controller_.installKeyFilter();
    }
}

void SectionPage::setMode(SectionMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    header_->setMode(mode);
    find_->setEnabled(mode == SectionMode::edit);
    if (mode == SectionMode::read) {
        reveal_->stopScrolling();
        reading_ = new ReadingView(controller_.model(), controller_.sectionID(), viewport());
        // At its width before it shows, so that the book's text is laid out once, not first at a
        // new widget's default width.
        reading_->resize(rowWidth(), reading_->height());
        reading_->show();
        setScroll(0);
    } else {
        // reading_ is null before the view is deleted, so code that runs during the deletion
        // cannot reach it.
        delete std::exchange(reading_, nullptr);
        // Each change of mode starts at the top; a position in the rows means nothing in the
        // reading text, nor the other way round.
        scrollY_ = 0;
        anchorID_.reset();
        layoutRows();
    }
}

bool SectionPage::isScrollAnimating() const
{
    return reveal_->isScrolling();
}

void SectionPage::matchRows(const CowList<Block>& blocks)
{
    std::vector<std::pair<std::string, int>> refocus;
    {
        // Rows let go of may hand the focus on, which tells this page; it lays out once the list
        // is whole again.
        const QScopedValueRollback holdLayout(layingOut_, true);
        refocus = column_->match(blocks);
    }
    // The hold has been released by now, so this layout runs. Focus is given back after it, when
    // the rows have their places.
    layoutRows();
    for (const auto& [id, position] : refocus)
        controller_.focusBlock(id, Caret::at(position));
}

// ---- Layout ----

int SectionPage::rowWidth() const
{
    const auto& defaults = controller_.model().defaults();
    // With a viewport of 800, the text may take 800 - 60 - 40 = 700 and the gutter comes on top. A
    // stored width of 600 narrows the text to 600. An infinite width means no limit and must not
    // reach the cast to int. In a tiny window one pixel of text remains.
    const double widest = maxWidth(storedEditorWidth(defaults), defaults);
    const int available = std::max(BlockRow::gutterWidth + 1, viewport()->width() - rowLeft - bodyRight);
    if (!std::isfinite(widest))
        return available;
    return std::min(available, static_cast<int>(widest) + BlockRow::gutterWidth);
}

std::int64_t SectionPage::columnTop() const
{
    return topPadding + headerHeight_ + bodyTop;
}

bool SectionPage::showsColumn() const
{
    // The column is left out in just one case: edit mode, no blocks, but subsections to show.
    return mode_ == SectionMode::read || !column_->empty() || !hasChildren_;
}

std::int64_t SectionPage::itemTop(std::size_t index) const
{
    return columnTop() + column_->top(index);
}

std::int64_t SectionPage::contentHeight() const
{
    // In read mode the rows count for nothing, as the text's height is already in tail_. Both
    // tail_ and headerHeight_ come from the last measureItems.
    const auto rows = mode_ == SectionMode::edit && showsColumn() ? column_->total() : 0;
    return columnTop() + rows + tail_ + bodyBottom;
}

std::int64_t SectionPage::measureTail() const
{
    // mode_ changes before the reading view is made, so a layout in between finds none and counts
    // 0.
    if (mode_ == SectionMode::read)
        return reading_ ? reading_->heightForWidth(rowWidth()) : 0;
    // Must add up the same items and gaps that placeItems sets down, or the scroll range would not
    // fit the page. With rows and subsections that is the end zone, 24, the rule's 1, 24 and the
    // grid.
    std::int64_t height = 0;
    if (showsColumn()) {
        if (column_->empty())
            height += startWriting_->preferredHeight() + rowSpacing;
        height += EndZone::minimumHeight;
    }
    if (hasChildren_) {
        if (showsColumn())
            height += bodySpacing;
        if (!column_->empty())
            height += 1 + bodySpacing;
        height += grid_->heightForWidth(bodyWidth());
    }
    return height;
}

int SectionPage::bodyWidth() const
{
    // The cards use the whole width and do not follow the editor's width setting. One card column
    // is the least.
    return std::max(SectionGrid::minColumn, viewport()->width() - bodyLeft - bodyRight);
}

void SectionPage::placeItems(std::int64_t scrollY, int width)
{
    header_->setGeometry(0, static_cast<int>(topPadding - scrollY), viewport()->width(), headerHeight_);
    const bool edit = mode_ == SectionMode::edit;
    const bool column = edit && showsColumn();
    // y runs down the page in page coordinates; scrollY is subtracted before the cast to int, so a
    // long page does not overflow while the item is near the view.
    auto y = columnTop() + (column ? column_->total() : 0);
    const int textWidth = width - BlockRow::gutterWidth;
    // Must happen before the field is hidden, since Qt passes the focus of a hidden widget on to
    // another one.
    if (!(column && column_->empty()) && startWriting_->hasFocus())
        focus_->park();
    startWriting_->setVisible(column && column_->empty());
    // Asks whether the field would show within the viewport; isVisible would be false while the
    // page itself is not on screen, and the items would stay unplaced.
    if (startWriting_->isVisibleTo(viewport())) {
        startWriting_->setGeometry(
            bodyLeft, static_cast<int>(y - scrollY), textWidth, startWriting_->preferredHeight());
        y += startWriting_->preferredHeight() + rowSpacing;
    }
    endZone_->setVisible(column);
    if (column) {
        endZone_->setGeometry(bodyLeft, static_cast<int>(y - scrollY), textWidth, EndZone::minimumHeight);
        y += EndZone::minimumHeight + bodySpacing;
    }
    rule_->setVisible(edit && hasChildren_ && !column_->empty());
    if (rule_->isVisibleTo(viewport())) {
        rule_->setGeometry(bodyLeft, static_cast<int>(y - scrollY), bodyWidth(), 1);
        y += 1 + bodySpacing;
    }
    grid_->setVisible(edit && hasChildren_);
    if (grid_->isVisibleTo(viewport()))
        grid_->setGeometry(
            bodyLeft, static_cast<int>(y - scrollY), bodyWidth(), grid_->heightForWidth(bodyWidth()));
    if (reading_)
        reading_->setGeometry(
            rowLeft, static_cast<int>(columnTop() - scrollY), width, reading_->heightForWidth(width));
}

QRect SectionPage::endZoneRect() const
{
    // A hidden end zone gives a null rectangle, which contains no point.
    return endZone_->isVisibleTo(viewport()) ? endZone_->geometry() : QRect();
}

bool SectionPage::measureItems()
{
    const int width = viewport()->width();
    const int height
        = header_->hasHeightForWidth() ? header_->heightForWidth(width) : header_->sizeHint().height();
    const auto tail = measureTail();
    // Unchanged heights report false, which ends the round when placing the items leads to another
    // layout request.
    if (height == headerHeight_ && tail == tail_)
        return false;
    headerHeight_ = height;
    tail_ = tail;
    return true;
}

std::vector<std::string> SectionPage::pinnedBlocks() const
{
    // Blocks whose rows must exist even out of view: the one with the focus, one waiting for its
    // caret, one being commented on and one being dragged. An ID may appear twice.
    std::vector<std::string> pinned;
    if (const auto& focus = controller_.focus(); focus && !focus->blockID().empty())
        pinned.push_back(focus->blockID());
    if (const auto& pending = controller_.pendingCaret())
        pinned.push_back(pending->first);
    if (const auto& commenting = controller_.commentingBlockID())
        pinned.push_back(*commenting);
    if (const auto& dragged = controller_.draggedBlockID())
        pinned.push_back(*dragged);
    return pinned;
}

void SectionPage::anchorAt(std::int64_t scrollY)
{
    scrollY_ = scrollY;
    anchorID_.reset();
    if (column_->empty() || mode_ == SectionMode::read || scrollY < columnTop())
        return;
    // With the column at 160 and a scroll of 500, the row at 340 in the column is looked up. If it
    // starts at 300, its top is 460 on the page and the offset 40. Should the rows above grow by
    // 50, anchoredScroll gives 510 + 40 = 550, and the row stays put on screen.
    const auto index = column_->indexAt(scrollY - columnTop());
    anchorID_ = column_->block(index).id;
    anchorOffset_ = scrollY - itemTop(index);
}

std::int64_t SectionPage::anchoredScroll() const
{
    std::int64_t scrollY = scrollY_;
    if (anchorID_) {
        // When the anchor block is gone, the last scroll position is used instead.
        if (const auto index = column_->indexOf(*anchorID_))
            scrollY = itemTop(*index) + anchorOffset_;
    }
    return std::clamp<std::int64_t>(scrollY, 0, maximumScroll());
}

std::int64_t SectionPage::maximumScroll() const
{
    // The margin under the last row is room, not content: a page whose content fits without it
    // does not scroll for it.
    const auto overflow = contentHeight() - viewport()->height();
    // A content height of 640 in a view of 600 overflows by 40, which is just the bottom margin,
    // so the page stays still. At 641 it scrolls, and by the full 41.
    return overflow > bodyBottom ? overflow : 0;
}

void SectionPage::setScroll(std::int64_t scrollY)
{
    // Clamped against the heights known so far; the layout then measures and clamps again.
    anchorAt(std::clamp<std::int64_t>(scrollY, 0, maximumScroll()));
    layoutRows();
}

void SectionPage::layoutRows()
{
    if (layingOut_)
        return;
    // From here on, resized rows and the scroll bar's own signals come back into this class and
    // are turned away.
    layingOut_ = true;
    measureItems();
    const int width = rowWidth();
    // The width comes before any scroll position, because the heights of the rows depend on it.
    column_->setWidth(width);
    const std::int64_t viewHeight = viewport()->height();
    std::int64_t scrollY = anchoredScroll();
    // Measuring the rows brought in may change their heights; then the range is found again.
    for (int pass = 0; pass < 3; ++pass) {
        // Newly measured rows move the anchor, and with it the range to fill. The loop stops when
        // bringIn has nothing more to report, or after three passes.
        scrollY = anchoredScroll();
        if (!column_->bringIn(scrollY - columnTop(), viewHeight, mode_ == SectionMode::edit, pinnedBlocks()))
            break;
    }
    // Found once more, as the last pass may have changed heights too.
    scrollY = anchoredScroll();
    // The range is set before the value, since a scroll bar clamps its value to the range it has.
    verticalScrollBar()->setRange(0, static_cast<int>(maximumScroll()));
    verticalScrollBar()->setPageStep(static_cast<int>(viewHeight));
    scrollBar_->setPageStep(static_cast<int>(viewHeight));
    verticalScrollBar()->setValue(static_cast<int>(scrollY));
    // Anchors anew at the position really used, which clamping may have moved, so that the next
    // change starts from what is on screen.
    anchorAt(scrollY);
    column_->place(columnTop() - scrollY, rowLeft);
    placeItems(scrollY, width);
    drop_->setGeometry(viewport()->rect());
    // Kept above the rows and items, which may have been created since the last layout.
    drop_->raise();
    viewport()->update();
    layingOut_ = false;
}

void SectionPage::rowResized(BlockRow* row)
{
    if (layingOut_)
        return;
    // A layout is needed only when the row's height really changed, but the caret is brought into
    // view either way.
    if (column_->remeasure(*row))
        layoutRows();
    if (auto* field = row->field(); field && field->hasFocus())
        focus_->keepCaretInView(field);
}

std::size_t SectionPage::visibleRowCount() const
{
    // Rows that have no widget lie outside the count; those made near the view are tested against
    // it.
    std::size_t count = 0;
    for (const auto& [id, shown] : column_->rows()) {
        if (shown->geometry().intersects(viewport()->rect()))
            ++count;
    }
    return count;
}

QRect SectionPage::rowRect(const std::string& blockID) const
{
    const auto index = column_->indexOf(blockID);
    if (!index)
        return {};
    // Uses the scroll position of the last layout, which is where the widgets stand.
    return QRect(rowLeft, static_cast<int>(itemTop(*index) - scrollY_), rowWidth(),
        static_cast<int>(column_->height(*index)));
}

void SectionPage::scrollToBlock(const std::string& blockID, ScrollPosition position)
{
    const auto index = column_->indexOf(blockID);
    if (!index)
        return;
    // The row is made and measured first, so that the target is reckoned from its real height, not
    // an estimate.
    auto* shown = column_->realize(*index);
    column_->setHeight(*index, shown->measure(rowWidth()));
    const auto top = itemTop(*index);
    const auto height = column_->height(*index);
    const std::int64_t viewHeight = viewport()->height();
    auto scrollY = anchoredScroll();
    // For a row at 1000, 100 high, in a view of 600: centre gives 1000 + 50 - 300 = 750. Nearest
    // from a scroll of 300, where the view ends at 900, gives 1000 + 100 - 600 = 500. A row
    // already wholly in view ends the call without scrolling.
    if (position == ScrollPosition::centre)
        scrollY = top + height / 2 - viewHeight / 2;
    else if (top < scrollY)
        scrollY = top;
    else if (top + height > scrollY + viewHeight)
        scrollY = top + height - viewHeight;
    else
        return;
    // The block itself stays put while the rows around it are measured.
    scrollY = std::clamp<std::int64_t>(scrollY, 0, maximumScroll());
    scrollY_ = scrollY;
    // Set by hand, because anchorAt would choose the block at the top of the view. The offset may
    // be negative: a row at 1000 with the view at 500 gives -500.
    anchorID_ = blockID;
    anchorOffset_ = scrollY - top;
    layoutRows();
}

void SectionPage::showScrollBar()
{
    // An empty range means there is nothing to scroll.
    scrollBar_->setVisible(sectionFound_ && scrollBar_->maximum() > scrollBar_->minimum());
    scrollBar_->raise();
}

// ---- Events ----

void SectionPage::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    notFound_->setGeometry(rect());
    const int barWidth = scrollBar_->sizeHint().width();
    // Measured from the page's own edge, so the bar covers the margin and the viewport keeps its
    // width.
    scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
    layoutRows();
}

// The block fields' keys are commands only while the page is on screen.
void SectionPage::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!sectionFound_ || event->spontaneous())
        return;
    controller_.installKeyFilter();
    // A reveal asked for with the choice of this section waits for the page to settle.
    reveal_->reveal(PageReveal::delayOnShow);
}

void SectionPage::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    // controller_ is a reference and cannot tell that its object is gone; the QPointer turns null
    // when it is destroyed.
    if (controllerAlive_)
        controller_.removeKeyFilter();
}

void SectionPage::scrollContentsBy(int, int)
{
    // layoutRows sets the bar's value itself, which leads back here.
    if (layingOut_)
        return;
    // The base class's way of moving the contents is not used; the page is laid out afresh from
    // the bar's value, so rows are brought in as they come near.
    setScroll(verticalScrollBar()->value());
}

bool SectionPage::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        QPainter painter(viewport());
        // The viewport does not fill its own background, so the paper is painted here, then the
        // flash; the rows are child widgets and paint over both.
        painter.fillRect(viewport()->rect(), Palette::paper());
        reveal_->paintFlash(painter);
        return true;
    }
    // The author's own scrolling wins over a reveal's.
    if (event->type() == QEvent::Wheel)
        reveal_->stopScrolling();
    // An item asks for another height (the header's synopsis grew, the grid gained a card).
    if (event->type() == QEvent::LayoutRequest) {
        // Laying out without a changed height would be wasted, and could raise the next request in
        // turn.
        if (measureItems())
            layoutRows();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

const std::optional<std::string>& SectionPage::dropTarget() const
{
    return drop_->target();
}

bool SectionPage::endDropTargeted() const
{
    return drop_->endTargeted();
}

void SectionPage::dragEnterEvent(QDragEnterEvent* event)
{
    // QAbstractScrollArea hands the viewport's drag events to these handlers, and the drop target
    // decides on them.
    drop_->dragEnter(event);
}

void SectionPage::dragMoveEvent(QDragMoveEvent* event)
{
    drop_->dragMove(event);
}

void SectionPage::dragLeaveEvent(QDragLeaveEvent*)
{
    drop_->dragLeave();
}

void SectionPage::dropEvent(QDropEvent* event)
{
    drop_->drop(event);
}

} // namespace vellory::app
