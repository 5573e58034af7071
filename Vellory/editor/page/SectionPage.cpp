#include "editor/page/SectionPage.h"

#include "assistant/AssistantService.h"
#include "editor/BlockEditorController.h"
#include "editor/BlockRow.h"
#include "editor/BlockStyle.h"
#include "editor/BlockTextEdit.h"
#include "editor/CurrentObjects.h"
#include "editor/ReduceMotion.h"
#include "editor/ReviewCardList.h"
#include "editor/SceneBreak.h"
#include "editor/assistant/SectionAssistantMenu.h"
#include "editor/header/SectionHeader.h"
#include "editor/header/WordTargetAlert.h"
#include "editor/page/EndZone.h"
#include "editor/page/StartWritingField.h"
#include "editor/pictures/GeneratePictureButton.h"
#include "editor/pictures/IllustrationBlock.h"
#include "editor/reading/ReadingView.h"
#include "model/tree/ProjectTree.h"
#include "overview/SectionGrid.h"
#include "platform/UserDefaults.h"
#include "platform/text/Text.h"
#include "shell/DragInProgress.h"
#include "shell/DragPayloads.h"
#include "shell/app/AppModel.h"
#include "shell/settings/EditorSettings.h"
#include "shell/settings/EditorWidth.h"
#include "shell/sidebar/SidebarItem.h"
#include "shell/widgets/ContentUnavailable.h"
#include "shell/widgets/Palette.h"
#include "shell/widgets/Rule.h"
#include "store/LibraryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <set>

namespace vellory::app {

namespace {

constexpr int rowLeft = SectionPage::bodyLeft - BlockRow::gutterWidth;
// How long one idle slice measures unseen rows, so typing and scrolling never wait for it.
constexpr qint64 measureSliceNanoseconds = 4'000'000;

// The flash of a revealed block reaches past its row.
QRectF flashRect(const QRect& row)
{
    return QRectF(row.x() + 44, row.y() - 6, row.width() - 44 + 8, row.height() + 12);
}

} // namespace

// The drop line is drawn over the rows, so it is a layer of its own above them.
class SectionPage::Overlay : public QWidget {
public:
    explicit Overlay(SectionPage& page)
        : QWidget(page.viewport())
        , page_(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QRect line;
        if (page_.dropTarget_) {
            const auto row = page_.rowRect(*page_.dropTarget_);
            line = QRect(row.x() + BlockRow::gutterWidth, row.y(), row.width() - BlockRow::gutterWidth, 0);
        } else if (page_.endDropTargeted_) {
            line = page_.endZoneRect();
        } else {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink());
        painter.drawRoundedRect(QRectF(line.x(), line.y() - dropLineRise, line.width(), dropLineHeight),
            dropLineHeight / 2.0, dropLineHeight / 2.0);
    }

private:
    SectionPage& page_;
};

SectionPage::SectionPage(BlockEditorController& controller, QWidget* parent)
    : QAbstractScrollArea(parent)
    , controller_(controller)
    , controllerAlive_(&controller)
    , focusSink_(new QWidget(this))
    , overlay_(new Overlay(*this))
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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, scrollBar_, &QScrollBar::setValue);
    connect(scrollBar_, &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Where the keyboard focus waits while no field has it, so Qt does not hand it to a field of
    // its choosing when the focused row goes.
    focusSink_->setFocusPolicy(Qt::ClickFocus);
    focusSink_->setAttribute(Qt::WA_InputMethodEnabled);
    focusSink_->setGeometry(0, 0, 0, 0);
    focusSink_->installEventFilter(this);

    measuring_.setInterval(0);
    connect(&measuring_, &QTimer::timeout, this, &SectionPage::measureSome);
    prefetch_.setSingleShot(true);
    prefetch_.setInterval(0);
    connect(&prefetch_, &QTimer::timeout, this, [this] {
        const QScopedValueRollback filling(fillingMargins_, true);
        layoutRows();
    });

    auto& model = controller_.model();
    header_ = new SectionHeader(model, controller_, controller_.sectionID(), viewport());
    header_->setAssistantMenu(new SectionAssistantMenu(model, controller_.sectionID()));
    connect(header_, &SectionHeader::modeChosen, this, &SectionPage::setMode);
    // The caret goes into a block, so the blocks are shown.
    connect(header_, &SectionHeader::titleSubmitted, this, [this] {
        setMode(SectionMode::edit);
        controller_.focusFirstBlock();
    });
    startWriting_ = new StartWritingField(controller_, model.defaults(), [](const QString& text) {
        // The first block has the caret already: what was typed on the way follows it.
        if (auto* field = qobject_cast<BlockTextEdit*>(QApplication::focusWidget()))
            field->insertTyping(text);
    }, viewport());
    endZone_ = new EndZone(controller_, viewport());
    rule_ = new Rule(viewport());
    grid_ = new SectionGrid(
        Project {}, [&model](const std::string& sectionID) { model.setSelection(SidebarItem::section(sectionID)); },
        [&model](const Block& block) {
            const auto projectID = model.projectID();
            return projectID ? model.store().resolvePictureURL(block, *projectID) : std::nullopt;
        },
        viewport());
    notFound_ = contentUnavailable(QStringLiteral("Section not found"), QStringLiteral("doc"), this);
    notFound_->setObjectName(QStringLiteral("sectionNotFound"));
    Palette::setFill(*notFound_, Palette::paper());
    notFound_->hide();

    scrollAnimation_ = new QVariantAnimation(this);
    scrollAnimation_->setDuration(scrollAnimationMilliseconds);
    scrollAnimation_->setEasingCurve(QEasingCurve::InOutQuad);

    controller_.setApplyFocus([this](const std::optional<EditorFocus>& focus) { applyFocus(focus); });
    controller_.setEditorLookup([this](const std::string& blockID) { return editorFor(blockID); });
    connect(&controller_, &BlockEditorController::focusChanged, this, &SectionPage::focusChanged);
    connect(
        &controller_, &BlockEditorController::flashBlockIDChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&controller_, &BlockEditorController::commentingBlockIDChanged, this, &SectionPage::layoutRows);
    connect(&controller_, &BlockEditorController::scrollTargetChanged, this, [this] {
        if (const auto target = controller_.scrollTarget()) {
            scrollToBlock(*target, ScrollPosition::nearest);
            controller_.setScrollTarget(std::nullopt);
        }
    });

    connect(&model, &AppModel::revealBlockIDChanged, this, [this] {
        if (isVisible())
            reveal(MainQueue::Clock::duration::zero());
    });
    storeSubscription_ = model.store().subscribe([this](const StoreChange& change) { storeChanged(change); });
    defaultsSubscription_ = model.defaults().subscribe([this](const std::string& key) {
        if (key == EditorSettings::fontKey || key == EditorSettings::fontSizeKey) {
            startWriting_->applyStyle(controller_.model().defaults());
            restyleAll();
        }
        else if (key == EditorSettings::textWidthKey)
            layoutRows();
        else if (key == EditorSettings::highlightNamesKey)
            retintAll();
    });
    assistantSubscription_ = model.assistant().subscribe([this](AssistantService::Property property) {
        refreshPictureButtons();
        if (property != AssistantService::Property::running)
            return;
        for (auto& [id, row] : realized_)
            row->refreshWork();
    });

    project_ = openProject();
    if (project_) {
        grid_->showSubsectionsOf(controller_.sectionID(), *project_);
        followSection(&*project_);
        reconcile(*project_);
    } else {
        followSection(nullptr);
    }
}

SectionPage::~SectionPage()
{
    revealTask_.cancel();
    flashTask_.cancel();
    if (!controllerAlive_)
        return;
    controller_.setApplyFocus([](const std::optional<EditorFocus>&) {});
    controller_.setEditorLookup([](const std::string&) -> BlockTextEdit* { return nullptr; });
}

// ---- Following the store ----

std::optional<Project> SectionPage::openProject() const
{
    auto& model = controller_.model();
    return model.store().findProject(model.projectID());
}

void SectionPage::storeChanged(const StoreChange& change)
{
    auto& model = controller_.model();
    if (change.property != StoreChange::Property::projects || !change.projectID
        || change.projectID != model.projectID())
        return;
    project_ = openProject();
    if (!project_) {
        items_.clear();
        reconcile(Project {});
        followSection(nullptr);
        return;
    }
    const auto& scope = change.scope;
    // The pictures switch lives in the project's art direction: a change of the whole project.
    if (!scope.sectionID)
        refreshPictureButtons();
    const bool typing = scope.blockID && scope.sectionID == controller_.sectionID();
    if (!typing) {
        const bool hadChildren = hasChildren_;
        const bool wasFound = sectionFound_;
        if (followSection(&*project_)) {
            grid_->update(*project_, scope.sectionID);
            if (!scope.sectionID)
                endZone_->refresh();
        }
        if (hadChildren != hasChildren_ || wasFound != sectionFound_)
            layoutRows();
    }
    const auto* section = currentSection(model.store(), *change.projectID, controller_.sectionID());
    const auto dismissed = section ? section->dismissedEntryIDs : std::vector<std::string> {};
    if (!(entries_ == project_->entries) || dismissed != dismissed_) {
        entries_ = project_->entries;
        dismissed_ = dismissed;
        retintAll();
    }
    if (scope.sectionID && scope.sectionID != controller_.sectionID())
        return;
    if (scope.sectionID && scope.blockID)
        rebindBlock(*project_, section, *scope.blockID);
    else
        reconcile(*project_);
}

bool SectionPage::followSection(const Project* project)
{
    const auto section = project ? findSection(*project, controller_.sectionID()) : std::nullopt;
    showNotFound(!section);
    if (section)
        hasChildren_ = !section->children.empty();
    return section.has_value();
}

void SectionPage::showNotFound(bool missing)
{
    if (missing == !sectionFound_)
        return;
    sectionFound_ = !missing;
    notFound_->setGeometry(rect());
    notFound_->setVisible(missing);
    notFound_->raise();
    viewport()->setVisible(!missing);
    showScrollBar();
    if (missing) {
        revealTask_.cancel();
        if (controllerAlive_)
            controller_.removeKeyFilter();
    } else if (isVisible()) {
        controller_.installKeyFilter();
    }
}

void SectionPage::setMode(SectionMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    header_->setMode(mode);
    if (mode == SectionMode::read) {
        scrollAnimation_->stop();
        reading_ = new ReadingView(controller_.model(), controller_.sectionID(), viewport());
        // At its width before it shows, so that the book's text is laid out once, not first at a
        // new widget's default width.
        reading_->resize(rowWidth(), reading_->height());
        reading_->show();
        setScroll(0);
    } else {
        delete std::exchange(reading_, nullptr);
        scrollY_ = 0;
        anchorID_.reset();
        layoutRows();
    }
}

// ---- Reveal ----

void SectionPage::reveal(MainQueue::Clock::duration delay)
{
    const auto& requested = controller_.model().revealBlockID();
    if (!requested || !sectionFound_ || !controller_.sectionBlock(*requested))
        return;
    setMode(SectionMode::edit);
    revealTask_.cancel();
    auto& queue = controller_.model().store().queue();
    auto step = [this, blockID = *requested] { finishReveal(blockID); };
    if (delay > MainQueue::Clock::duration::zero()) {
        revealTask_ = queue.postAfter(delay, std::move(step));
        return;
    }
    // Without a delay it still waits for the next turn of the queue.
    auto cancelled = std::make_shared<bool>(false);
    revealTask_ = DelayedTask(cancelled);
    queue.post([cancelled, step = std::move(step)] {
        if (!*cancelled)
            step();
    });
}

void SectionPage::finishReveal(const std::string& blockID)
{
    if (indexOf(blockID)) {
        if (ReduceMotion::instance().isOn() || !isVisible()) {
            scrollToBlock(blockID, ScrollPosition::centre);
        } else {
            const auto top = itemTop(*indexOf(blockID));
            const auto height = items_[*indexOf(blockID)].height;
            animateScrollTo(top + height / 2 - viewport()->height() / 2, blockID);
        }
    }
    controller_.setFlashBlockID(blockID);
    // Only the request this page carried out: one made for another block meanwhile stays.
    auto& model = controller_.model();
    if (model.revealBlockID() == blockID)
        model.setRevealBlockID(std::nullopt);
    flashTask_.cancel();
    flashTask_ = model.store().queue().postAfter(flashDuration, [this, blockID] {
        if (controller_.flashBlockID() == blockID)
            controller_.setFlashBlockID(std::nullopt);
    });
}

void SectionPage::animateScrollTo(std::int64_t scrollY, const std::string& blockID)
{
    scrollAnimation_->stop();
    scrollAnimation_->disconnect(this);
    scrollAnimation_->setStartValue(static_cast<qlonglong>(anchoredScroll()));
    scrollAnimation_->setEndValue(static_cast<qlonglong>(std::clamp<std::int64_t>(scrollY, 0, maximumScroll())));
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setScroll(value.toLongLong()); });
    // Rows measured on the way may have moved the block: it lands in the middle all the same.
    connect(scrollAnimation_, &QVariantAnimation::finished, this,
        [this, blockID] { scrollToBlock(blockID, ScrollPosition::centre); });
    scrollAnimation_->start();
}

bool SectionPage::isScrollAnimating() const
{
    return scrollAnimation_->state() == QAbstractAnimation::Running;
}

void SectionPage::rebindBlock(const Project& project, const Section* section, const std::string& blockID)
{
    const auto index = indexOf(blockID);
    if (!index || !section || *index >= section->blocks.size() || section->blocks[*index].id != blockID
        || section->blocks.size() != items_.size()
        || section->blocks[*index].kind != items_[*index].block.kind) {
        // Not the same list any more: match the rows to the blocks.
        reconcile(project);
        return;
    }
    const auto& block = section->blocks[*index];
    auto& item = items_[*index];
    if (item.block == block)
        return;
    if (!item.block.text.sharesStorageWith(block.text) && !row(blockID))
        item.measured = false;
    item.block = block;
    auto* shown = row(blockID);
    if (!shown) {
        measuring_.start();
        return;
    }
    bindRow(shown, block);
    rebound_.push_back(blockID);
    // Typing changes the height of its row only now and then; the rest of the page stays as it is.
    if (shown->measure(laidOutWidth_) != item.height || !item.measured)
        layoutRows();
}

void SectionPage::reconcile(const Project& project)
{
    const auto section = findSection(project, controller_.sectionID());
    const CowList<Block> blocks = section ? section->blocks : CowList<Block> {};
    if (section) {
        entries_ = project.entries;
        dismissed_ = section->dismissedEntryIDs;
    }
    // Rows let go of below may hand the focus on, which tells this page; it lays out once the list
    // is whole again.
    std::optional<QScopedValueRollback<bool>> holdLayout(std::in_place, layingOut_, true);
    std::vector<Item> next;
    next.reserve(blocks.size());
    std::vector<std::pair<std::string, int>> refocus;
    for (const auto& block : blocks) {
        const auto old = indexOf(block.id);
        if (!old) {
            next.push_back({block, estimate(block), false});
            continue;
        }
        Item item = std::move(items_[*old]);
        if (!(item.block == block)) {
            const bool kindChanged = item.block.kind != block.kind;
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
                    rebound_.push_back(block.id);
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
    measureCursor_ = 0;
    measuring_.start();
    holdLayout.reset();
    layoutRows();
    for (const auto& [id, position] : refocus)
        controller_.focusBlock(id, Caret::at(position));
}

void SectionPage::retintAll()
{
    for (auto& [id, shown] : realized_)
        tint(shown);
}

void SectionPage::restyleAll()
{
    const auto& defaults = controller_.model().defaults();
    for (auto& [id, shown] : realized_)
        shown->applyStyle(defaults);
    for (auto& [kind, pool] : pools_) {
        for (auto* pooled : pool)
            pooled->applyStyle(defaults);
    }
    for (auto& [kind, measuring] : measurers_)
        measuring->applyStyle(defaults);
    invalidateHeights();
    layoutRows();
}

// ---- Layout ----

int SectionPage::rowWidth() const
{
    const auto& defaults = controller_.model().defaults();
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
    return mode_ == SectionMode::read || !items_.empty() || !hasChildren_;
}

std::int64_t SectionPage::itemTop(std::size_t index) const
{
    return columnTop() + heights_.before(index);
}

std::int64_t SectionPage::contentHeight() const
{
    const auto rows = mode_ == SectionMode::edit && showsColumn() ? heights_.total() : 0;
    return columnTop() + rows + tailHeight() + bodyBottom;
}

std::int64_t SectionPage::measureTail() const
{
    if (mode_ == SectionMode::read)
        return reading_ ? reading_->heightForWidth(rowWidth()) : 0;
    std::int64_t height = 0;
    if (showsColumn()) {
        if (items_.empty())
            height += startWriting_->preferredHeight() + rowSpacing;
        height += EndZone::minimumHeight;
    }
    if (hasChildren_) {
        if (showsColumn())
            height += bodySpacing;
        if (!items_.empty())
            height += 1 + bodySpacing;
        height += grid_->heightForWidth(bodyWidth());
    }
    return height;
}

int SectionPage::bodyWidth() const
{
    return std::max(SectionGrid::minColumn, viewport()->width() - bodyLeft - bodyRight);
}

void SectionPage::placeItems(std::int64_t scrollY, int width)
{
    header_->setGeometry(0, static_cast<int>(topPadding - scrollY), viewport()->width(), headerHeight_);
    const bool edit = mode_ == SectionMode::edit;
    const bool column = edit && showsColumn();
    auto y = columnTop() + (column ? heights_.total() : 0);
    const int textWidth = width - BlockRow::gutterWidth;
    if (!(column && items_.empty()) && startWriting_->hasFocus())
        parkFocus();
    startWriting_->setVisible(column && items_.empty());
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
    rule_->setVisible(edit && hasChildren_ && !items_.empty());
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
    return endZone_->isVisibleTo(viewport()) ? endZone_->geometry() : QRect();
}

bool SectionPage::measureItems()
{
    const int width = viewport()->width();
    const int height = header_->hasHeightForWidth() ? header_->heightForWidth(width) : header_->sizeHint().height();
    const auto tail = measureTail();
    if (height == headerHeight_ && tail == tail_)
        return false;
    headerHeight_ = height;
    tail_ = tail;
    return true;
}

std::int64_t SectionPage::estimate(const Block& block) const
{
    const int width = std::max(laidOutWidth_, 200);
    if (block.kind == BlockKind::sceneBreak)
        return SceneBreak::preferredHeight();
    const auto style = BlockStyle::of(block.kind, controller_.model().defaults());
    const QFontMetricsF metrics(style.font);
    const auto& text = block.text.str();
    const double textWidth = std::max(40, width - BlockRow::gutterWidth - 32);
    const double perLine = std::max(1.0, textWidth / std::max(1.0, metrics.averageCharWidth()));
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    const auto length = static_cast<double>(vellory::text::utf16Length(text));
    const auto lines = static_cast<double>(breaks + 1) + std::floor(length / perLine);
    const double decoration = block.kind == BlockKind::note ? 46
        : block.kind == BlockKind::pullQuote                ? 20
                                                            : 0;
    const auto cards = ReviewCardList::estimatedHeight(
        block, controller_.model().showResolvedComments(), width - BlockRow::gutterWidth);
    return static_cast<std::int64_t>(std::ceil(lines * (metrics.height() + style.lineSpacing) + decoration))
        + (cards > 0 ? BlockRow::cardSpacing + cards : 0);
}

void SectionPage::rebuildIndex()
{
    std::vector<std::int64_t> extents;
    extents.reserve(items_.size());
    for (const auto& item : items_)
        extents.push_back(item.height + rowSpacing);
    heights_.assign(std::move(extents));
}

void SectionPage::setItemHeight(std::size_t index, std::int64_t height)
{
    items_[index].measured = true;
    if (items_[index].height == height)
        return;
    items_[index].height = height;
    heights_.set(index, height + rowSpacing);
}

std::optional<std::size_t> SectionPage::indexOf(const std::string& blockID) const
{
    const auto found = indexByID_.find(blockID);
    if (found == indexByID_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> SectionPage::pinnedBlocks() const
{
    std::vector<std::string> pinned;
    if (const auto& focus = controller_.focus(); focus && !focus->blockID().empty())
        pinned.push_back(focus->blockID());
    if (const auto& pending = controller_.pendingCaret())
        pinned.push_back(pending->first);
    if (const auto& commenting = controller_.commentingBlockID())
        pinned.push_back(*commenting);
    if (draggedBlock_)
        pinned.push_back(*draggedBlock_);
    return pinned;
}

void SectionPage::anchorAt(std::int64_t scrollY)
{
    scrollY_ = scrollY;
    anchorID_.reset();
    if (items_.empty() || mode_ == SectionMode::read || scrollY < columnTop())
        return;
    const auto index = heights_.indexAt(scrollY - columnTop());
    anchorID_ = items_[index].block.id;
    anchorOffset_ = scrollY - itemTop(index);
}

std::int64_t SectionPage::anchoredScroll() const
{
    std::int64_t scrollY = scrollY_;
    if (anchorID_) {
        if (const auto index = indexOf(*anchorID_))
            scrollY = itemTop(*index) + anchorOffset_;
    }
    return std::clamp<std::int64_t>(scrollY, 0, maximumScroll());
}

std::int64_t SectionPage::maximumScroll() const
{
    return std::max<std::int64_t>(0, contentHeight() - viewport()->height());
}

void SectionPage::setScroll(std::int64_t scrollY)
{
    anchorAt(std::clamp<std::int64_t>(scrollY, 0, maximumScroll()));
    layoutRows();
}

void SectionPage::layoutRows()
{
    if (layingOut_)
        return;
    layingOut_ = true;
    measureItems();
    const int width = rowWidth();
    if (width != laidOutWidth_) {
        laidOutWidth_ = width;
        invalidateHeights();
    }
    const std::int64_t viewHeight = viewport()->height();
    std::int64_t scrollY = anchoredScroll();
    // Measuring the rows brought in may change their heights; then the range is found again.
    for (int pass = 0; pass < 3; ++pass) {
        scrollY = anchoredScroll();
        std::set<std::size_t> wanted;
        const bool edit = mode_ == SectionMode::edit;
        if (edit && !items_.empty() && viewHeight > 0) {
            const auto top = columnTop();
            const auto margin = viewHeight * 3 / 4;
            const auto from = std::max<std::int64_t>(0, scrollY - margin - top);
            const auto to = std::max<std::int64_t>(0, scrollY + viewHeight + margin - top);
            const auto seenFrom = scrollY - top;
            const auto seenTo = scrollY + viewHeight - top;
            for (auto i = heights_.indexAt(from); i < items_.size() && heights_.before(i) < to; ++i) {
                // Rows beside the view are made a moment later, so a jump shows its rows first.
                const bool seen = heights_.before(i + 1) > seenFrom && heights_.before(i) < seenTo;
                if (seen || fillingMargins_ || row(items_[i].block.id))
                    wanted.insert(i);
                else if (!prefetch_.isActive())
                    prefetch_.start();
            }
        }
        for (const auto& id : pinnedBlocks()) {
            if (const auto index = indexOf(id); index && edit)
                wanted.insert(*index);
        }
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
            const auto height = shown->measure(width);
            if (!items_[index].measured || items_[index].height != height) {
                changed = changed || items_[index].height != height;
                setItemHeight(index, height);
            }
        }
        if (!changed)
            break;
    }
    scrollY = anchoredScroll();
    verticalScrollBar()->setRange(0, static_cast<int>(maximumScroll()));
    verticalScrollBar()->setPageStep(static_cast<int>(viewHeight));
    scrollBar_->setPageStep(static_cast<int>(viewHeight));
    verticalScrollBar()->setValue(static_cast<int>(scrollY));
    anchorAt(scrollY);
    for (const auto& [id, shown] : realized_) {
        const auto index = *indexOf(id);
        shown->setGeometry(rowLeft, static_cast<int>(itemTop(index) - scrollY), width,
            static_cast<int>(items_[index].height));
        shown->show();
    }
    placeItems(scrollY, width);
    overlay_->setGeometry(viewport()->rect());
    overlay_->raise();
    viewport()->update();
    layingOut_ = false;
}

void SectionPage::invalidateHeights()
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

void SectionPage::measureSome()
{
    QElapsedTimer clock;
    clock.start();
    const int width = laidOutWidth_;
    bool changed = false;
    while (measureCursor_ < items_.size() && clock.nsecsElapsed() < measureSliceNanoseconds) {
        const auto index = measureCursor_++;
        auto& item = items_[index];
        if (item.measured)
            continue;
        const auto before = item.height;
        if (auto* shown = row(item.block.id)) {
            setItemHeight(index, shown->heightForWidth(width));
        } else {
            auto* measuring = measurer(item.block.kind);
            measuring->bind(item.block, nullptr, dismissed_);
            setItemHeight(index, measuring->measure(width));
        }
        changed = changed || item.height != before;
    }
    if (measureCursor_ >= items_.size()) {
        const auto unmeasured
            = std::find_if(items_.begin(), items_.end(), [](const Item& item) { return !item.measured; });
        if (unmeasured == items_.end())
            measuring_.stop();
        else
            measureCursor_ = static_cast<std::size_t>(unmeasured - items_.begin());
    }
    if (changed)
        layoutRows();
}

std::size_t SectionPage::visibleRowCount() const
{
    std::size_t count = 0;
    for (const auto& [id, shown] : realized_) {
        if (shown->geometry().intersects(viewport()->rect()))
            ++count;
    }
    return count;
}

QRect SectionPage::rowRect(const std::string& blockID) const
{
    const auto index = indexOf(blockID);
    if (!index)
        return {};
    return QRect(rowLeft, static_cast<int>(itemTop(*index) - scrollY_), rowWidth(),
        static_cast<int>(items_[*index].height));
}

void SectionPage::scrollToBlock(const std::string& blockID, ScrollPosition position)
{
    const auto index = indexOf(blockID);
    if (!index)
        return;
    auto* shown = realize(*index);
    setItemHeight(*index, shown->measure(rowWidth()));
    const auto top = itemTop(*index);
    const auto height = items_[*index].height;
    const std::int64_t viewHeight = viewport()->height();
    auto scrollY = anchoredScroll();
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
    anchorID_ = blockID;
    anchorOffset_ = scrollY - top;
    layoutRows();
}

void SectionPage::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    notFound_->setGeometry(rect());
    const int barWidth = scrollBar_->sizeHint().width();
    scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
    layoutRows();
}

void SectionPage::showScrollBar()
{
    scrollBar_->setVisible(sectionFound_ && scrollBar_->maximum() > scrollBar_->minimum());
    scrollBar_->raise();
}

// The block fields' keys are commands only while the page is on screen.
void SectionPage::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!sectionFound_ || event->spontaneous())
        return;
    controller_.installKeyFilter();
    // A reveal asked for with the choice of this section waits for the page to settle.
    reveal(revealDelayOnShow);
}

void SectionPage::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    if (controllerAlive_)
        controller_.removeKeyFilter();
}

void SectionPage::scrollContentsBy(int, int)
{
    if (layingOut_)
        return;
    setScroll(verticalScrollBar()->value());
}

// ---- Rows ----

BlockRow* SectionPage::row(const std::string& blockID) const
{
    const auto found = realized_.find(blockID);
    return found == realized_.end() ? nullptr : found->second;
}

BlockRow* SectionPage::realize(std::size_t index)
{
    const auto& block = items_[index].block;
    if (auto* shown = row(block.id))
        return shown;
    auto* made = takeRow(block.kind);
    bindRow(made, block);
    realized_.emplace(block.id, made);
    return made;
}

BlockRow* SectionPage::takeRow(BlockKind kind)
{
    auto& pool = pools_[kind];
    if (!pool.empty()) {
        auto* pooled = pool.back();
        pool.pop_back();
        return pooled;
    }
    auto* made = new BlockRow(kind, controller_, viewport());
    connect(made, &BlockRow::heightChanged, this, [this, made] {
        const auto index = indexOf(made->block().id);
        if (layingOut_ || !index || row(made->block().id) != made)
            return;
        if (made->heightForWidth(laidOutWidth_) != items_[*index].height) {
            setItemHeight(*index, made->heightForWidth(laidOutWidth_));
            layoutRows();
        }
        if (auto* field = made->field(); field && field->hasFocus())
            keepCaretInView(field);
    });
    if (auto* field = made->field()) {
        connect(field, &QTextEdit::cursorPositionChanged, this, [this, field] {
            if (field->hasFocus())
                keepCaretInView(field);
        });
    }
    return made;
}

void SectionPage::bindRow(BlockRow* shown, const Block& block)
{
    shown->bind(block, tintSource(block.id), dismissed_);
    shown->refreshWork();
}

void SectionPage::tint(BlockRow* shown) const
{
    shown->setNameTints(tintSource(shown->block().id), dismissed_);
}

const Project* SectionPage::tintSource(const std::string& blockID) const
{
    // The row being typed in is not tinted: its names would be looked for at every key.
    const auto& focus = controller_.focus();
    const bool focused = focus && focus->isBlock(blockID);
    const bool on = project_ && !focused && EditorSettings::highlightNames(controller_.model().defaults());
    return on ? &*project_ : nullptr;
}

void SectionPage::release(const std::string& blockID)
{
    auto* shown = row(blockID);
    if (!shown)
        return;
    if (shown->isAncestorOf(QApplication::focusWidget()))
        parkFocus();
    shown->hide();
    realized_.erase(blockID);
    pools_[shown->kind()].push_back(shown);
}

void SectionPage::refreshPictureButtons()
{
    const auto refresh = [](BlockRow* row) {
        if (auto* illustration = row ? row->illustration() : nullptr)
            illustration->generateButton()->refresh();
    };
    for (auto& [id, row] : realized_)
        refresh(row);
    if (const auto measuring = measurers_.find(BlockKind::illustration); measuring != measurers_.end())
        refresh(measuring->second);
}

BlockRow* SectionPage::measurer(BlockKind kind)
{
    auto& measuring = measurers_[kind];
    if (!measuring) {
        measuring = new BlockRow(kind, controller_, this);
        measuring->hide();
    }
    return measuring;
}

void SectionPage::focusChanged()
{
    const auto& focus = controller_.focus();
    std::optional<std::string> focused;
    if (focus && focus->kind() == EditorFocus::Kind::block)
        focused = focus->blockID();
    if (focused == tintedFocus_)
        return;
    for (const auto& id : {tintedFocus_, focused}) {
        if (id) {
            if (auto* shown = row(*id))
                tint(shown);
        }
    }
    tintedFocus_ = focused;
    layoutRows();
}

void SectionPage::parkFocus()
{
    focusSink_->setFocus(Qt::OtherFocusReason);
}

void SectionPage::applyFocus(const std::optional<EditorFocus>& focus)
{
    if (!focus) {
        parkFocus();
        controller_.setFocus(std::nullopt);
        return;
    }
    if (focus->kind() == EditorFocus::Kind::comment) {
        if (auto* shown = row(focus->blockID()))
            shown->reviewCards()->focusComposer();
        return;
    }
    if (focus->kind() == EditorFocus::Kind::placeholder) {
        if (startWriting_->isVisibleTo(viewport()))
            startWriting_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The header opens its title or synopsis when the page's focus names it.
    if (focus->kind() != EditorFocus::Kind::block) {
        controller_.setFocus(*focus);
        return;
    }
    if (auto* field = editorFor(focus->blockID()))
        field->setFocus(Qt::OtherFocusReason);
}

BlockTextEdit* SectionPage::editorFor(const std::string& blockID)
{
    if (!indexOf(blockID) || mode_ == SectionMode::read)
        return nullptr;
    if (!row(blockID))
        scrollToBlock(blockID, ScrollPosition::nearest);
    auto* shown = row(blockID);
    return shown ? shown->field() : nullptr;
}

void SectionPage::keepCaretInView(BlockTextEdit* field)
{
    if (layingOut_)
        return;
    const auto caret = field->cursorRect();
    const QRect inViewport(field->mapTo(viewport(), caret.topLeft()), caret.size());
    const int viewHeight = viewport()->height();
    if (inViewport.bottom() >= viewHeight)
        setScroll(scrollY_ + inViewport.bottom() - viewHeight + 1);
    else if (inViewport.top() < 0)
        setScroll(scrollY_ + inViewport.top());
}

void SectionPage::setDraggedBlock(std::optional<std::string> blockID)
{
    draggedBlock_ = std::move(blockID);
    layoutRows();
}

// ---- Drops and painting ----

std::optional<std::string> SectionPage::dropTargetAt(const QPoint& position) const
{
    if (items_.empty() || mode_ == SectionMode::read)
        return std::nullopt;
    // Each row takes the half of the gaps above and below it.
    const auto offset = scrollY_ + position.y() - columnTop() + dropLineRise;
    if (offset >= heights_.total())
        return std::nullopt;
    return items_[heights_.indexAt(std::max<std::int64_t>(0, offset))].block.id;
}

void SectionPage::setDropTarget(std::optional<std::string> blockID)
{
    if (dropTarget_ == blockID)
        return;
    dropTarget_ = std::move(blockID);
    overlay_->update();
}

void SectionPage::setEndDropTargeted(bool targeted)
{
    if (endDropTargeted_ == targeted)
        return;
    endDropTargeted_ = targeted;
    overlay_->update();
}

bool SectionPage::overEndZone(const QPoint& position) const
{
    // The zone takes the lower half of the gap above it, as the rows do.
    return endZoneRect().adjusted(0, -dropLineRise, 0, 0).contains(position);
}

void SectionPage::dragEnterEvent(QDragEnterEvent* event)
{
    if (!blockReference(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const auto position = event->position().toPoint();
    const auto target = dropTargetAt(position);
    setDropTarget(target);
    setEndDropTargeted(!target && overEndZone(position));
}

void SectionPage::dragMoveEvent(QDragMoveEvent* event)
{
    const auto position = event->position().toPoint();
    const bool blocks = blockReference(event->mimeData()).has_value();
    const auto target = blocks ? dropTargetAt(position) : std::nullopt;
    setDropTarget(target);
    setEndDropTargeted(blocks && !target && overEndZone(position));
    if (target || endDropTargeted_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SectionPage::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropTarget(std::nullopt);
    setEndDropTargeted(false);
}

void SectionPage::dropEvent(QDropEvent* event)
{
    const auto reference = blockReference(event->mimeData());
    const auto position = event->position().toPoint();
    const auto target = dropTargetAt(position);
    const bool atEnd = !target && overEndZone(position);
    setDropTarget(std::nullopt);
    setEndDropTargeted(false);
    // The move waits for the end of a drag started here, so no row goes while its grip drags.
    const QPointer<BlockEditorController> controller(&controller_);
    if (reference && (target || atEnd) && reference->id != target && changeAfterDrag([controller, reference, target] {
            return controller && controller->dropBlock(reference->id, target);
        }))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool SectionPage::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paintUnderRows();
        return true;
    }
    // The author's own scrolling wins over a reveal's.
    if (event->type() == QEvent::Wheel)
        scrollAnimation_->stop();
    // An item asks for another height (the header's synopsis grew, the grid gained a card).
    if (event->type() == QEvent::LayoutRequest) {
        if (measureItems())
            layoutRows();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SectionPage::paintUnderRows()
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Palette::paper());
    const auto& flash = controller_.flashBlockID();
    if (!flash || !indexOf(*flash))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::tealTint());
    painter.drawRoundedRect(flashRect(rowRect(*flash)), 8, 8);
}

bool SectionPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != focusSink_)
        return QAbstractScrollArea::eventFilter(watched, event);
    // Typing while the focus waits here belongs to a caret about to land.
    if (event->type() == QEvent::KeyPress && controller_.holdsTypingFor({})
        && isPlainTyping(*static_cast<QKeyEvent*>(event))) {
        controller_.holdTyping(static_cast<QKeyEvent*>(event)->text());
        return true;
    }
    if (event->type() == QEvent::InputMethod && controller_.holdsTypingFor({})) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (input->preeditString().isEmpty() && !input->commitString().isEmpty()) {
            controller_.holdTyping(input->commitString());
            return true;
        }
    }
    return false;
}

} // namespace vellory::app
