/*
 * Brings a requested block into view and flashes it. The request sits in the model; reveal checks
 * that the block is in this section, switches the page to editing and queues finish, which
 * scrolls, sets the flash, clears the request and starts the timer that ends the flash. A new
 * reveal cancels a pending one, and a new flash cancels the old timer. paintFlash draws from the
 * controller's flash id, whose change repaints the viewport.
 */
#include "editor/page/PageReveal.h"

#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/BlockColumn.h"
#include "editor/page/SectionPage.h"
#include "widgets/Palette.h"
#include "widgets/ReduceMotion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>

namespace vellory::app {

namespace {

// The flash of a revealed block reaches past its row.
QRectF flashRect(const QRect& row)
{
    // A row at 0, 100 that is 700 wide and 40 high gives 44, 94, 664, 52: 8 past the right edge, 6
    // above and 6 below.
    return QRectF(row.x() + 44, row.y() - 6, row.width() - 44 + 8, row.height() + 12);
}

} // namespace

PageReveal::PageReveal(SectionPage& page, const BlockColumn& column)
    : page_(page)
    , column_(column)
    , controller_(page.controller())
    , scrollAnimation_(new QVariantAnimation(this))
{
    scrollAnimation_->setDuration(scrollMilliseconds);
    scrollAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(&controller_, &BlockEditorController::flashBlockIDChanged, page.viewport(),
        qOverload<>(&QWidget::update));
    connect(&controller_.model(), &AppModel::revealBlockIDChanged, this, [this] {
        if (page_.isVisible())
            reveal(MainQueue::Clock::duration::zero());
    });
}

PageReveal::~PageReveal()
{
    // Both closures use this, so neither may run once the object is gone.
    revealTask_.cancel();
    flashTask_.cancel();
}

void PageReveal::reveal(MainQueue::Clock::duration delay)
{
    const auto& requested = controller_.model().revealBlockID();
    if (!requested || !page_.isSectionFound() || !controller_.sectionBlock(*requested))
        return;
    page_.setMode(SectionMode::edit);
    revealTask_.cancel();
    auto& queue = controller_.model().queue();
    // The id is copied, since the model's request may change before the step runs.
    auto step = [this, blockID = *requested] { finish(blockID); };
    if (delay > MainQueue::Clock::duration::zero()) {
        revealTask_ = queue.postAfter(delay, std::move(step));
        return;
    }
    // Without a delay it still waits for the next turn of the queue.
    auto cancelled = std::make_shared<bool>(false);
    // The flag is shared by revealTask_ and the queued closure, so cancelling the one stops the
    // other.
    revealTask_ = DelayedTask(cancelled);
    queue.post([cancelled, step = std::move(step)] {
        if (!*cancelled)
            step();
    });
}

void PageReveal::finish(const std::string& blockID)
{
    if (const auto index = column_.indexOf(blockID)) {
        if (ReduceMotion::instance().isOn() || !page_.isVisible()) {
            page_.scrollToBlock(blockID, SectionPage::ScrollPosition::centre);
        } else {
            const auto top = page_.columnTop() + column_.top(*index);
            const auto height = column_.height(*index);
            // The block's middle goes to the view's middle: top 1000, height 100 and a view of 600
            // give 750.
            animateScrollTo(top + height / 2 - page_.viewport()->height() / 2, blockID);
        }
    }
    controller_.setFlashBlockID(blockID);
    // Only the request this page carried out: one made for another block meanwhile stays.
    auto& model = controller_.model();
    if (model.revealBlockID() == blockID)
        model.setRevealBlockID(std::nullopt);
    // When the same block is revealed again, the earlier timer would pass the id check below and
    // end the new flash early, so it has to go first.
    flashTask_.cancel();
    flashTask_ = model.queue().postAfter(flashDuration, [this, blockID] {
        if (controller_.flashBlockID() == blockID)
            controller_.setFlashBlockID(std::nullopt);
    });
}

void PageReveal::animateScrollTo(std::int64_t scrollY, const std::string& blockID)
{
    scrollAnimation_->stop();
    // The animation is reused, so the last run's handlers are dropped; its finished handler would
    // otherwise centre the earlier block.
    scrollAnimation_->disconnect(this);
    scrollAnimation_->setStartValue(static_cast<qlonglong>(page_.anchoredScroll()));
    scrollAnimation_->setEndValue(
        static_cast<qlonglong>(std::clamp<std::int64_t>(scrollY, 0, page_.maximumScroll())));
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { page_.setScroll(value.toLongLong()); });
    // Rows measured on the way may have moved the block: it lands in the middle all the same.
    connect(scrollAnimation_, &QVariantAnimation::finished, this,
        [this, blockID] { page_.scrollToBlock(blockID, SectionPage::ScrollPosition::centre); });
    scrollAnimation_->start();
}

bool PageReveal::isScrolling() const
{
    return scrollAnimation_->state() == QAbstractAnimation::Running;
}

void PageReveal::stopScrolling()
{
    // Stopped before its end, the animation does not emit finished, so the page stays where it is
    // instead of jumping to the block.
    scrollAnimation_->stop();
}

void PageReveal::paintFlash(QPainter& painter) const
{
    const auto& flash = controller_.flashBlockID();
    if (!flash || !column_.indexOf(*flash))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::tealTint());
    painter.drawRoundedRect(flashRect(page_.rowRect(*flash)), 8, 8);
}

} // namespace vellory::app
