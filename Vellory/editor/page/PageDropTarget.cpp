/*
 * Works out where a dragged block would land and paints the line that marks the spot. dragEnter
 * and dragMove turn the pointer's position into a target block or the end zone, never both, and
 * the setters repaint only on a change. drop works the place out again from its own position,
 * clears the line and hands the move to the controller. Positions come in viewport coordinates;
 * targetAt adds the scroll to turn them into column offsets.
 */
#include "editor/page/PageDropTarget.h"

#include "core/DragInProgress.h"
#include "core/DragPayloads.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/BlockColumn.h"
#include "editor/page/SectionPage.h"
#include "editor/row/BlockRow.h"
#include "widgets/Palette.h"

#include <QDropEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace vellory::app {

PageDropTarget::PageDropTarget(SectionPage& page, const BlockColumn& column)
    : QWidget(page.viewport())
    , page_(page)
    , column_(column)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PageDropTarget::paintEvent(QPaintEvent*)
{
    QRect line;
    if (target_) {
        const auto row = page_.rowRect(*target_);
        // Only the left and top edges and the width count; the drawing below shifts the line up by
        // lineRise and gives it its thickness.
        line = QRect(row.x() + BlockRow::gutterWidth, row.y(), row.width() - BlockRow::gutterWidth, 0);
    } else if (endTargeted_) {
        line = page_.endZoneRect();
    } else {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink());
    painter.drawRoundedRect(
        QRectF(line.x(), line.y() - lineRise, line.width(), lineHeight), lineHeight / 2.0, lineHeight / 2.0);
}

std::optional<std::string> PageDropTarget::targetAt(const QPoint& position) const
{
    if (column_.empty() || page_.mode() == SectionMode::read)
        return std::nullopt;
    // Each row takes the half of the gaps above and below it.
    const auto offset = page_.scrollY() + position.y() - page_.columnTop() + lineRise;
    // The offset already includes lineRise: in a column 500 high, a point from 491 down counts as
    // past the end and is left to overEndZone.
    if (offset >= column_.total())
        return std::nullopt;
    // A point above the column gives a negative offset, which goes to the first block.
    return column_.block(column_.indexAt(std::max<std::int64_t>(0, offset))).id;
}

bool PageDropTarget::overEndZone(const QPoint& position) const
{
    // The zone takes the lower half of the gap above it, as the rows do.
    return page_.endZoneRect().adjusted(0, -lineRise, 0, 0).contains(position);
}

void PageDropTarget::setTarget(std::optional<std::string> blockID)
{
    if (target_ == blockID)
        return;
    target_ = std::move(blockID);
    update();
}

void PageDropTarget::setEndTargeted(bool targeted)
{
    if (endTargeted_ == targeted)
        return;
    endTargeted_ = targeted;
    update();
}

void PageDropTarget::dragEnter(QDragEnterEvent* event)
{
    if (!blockReference(event->mimeData())) {
        event->ignore();
        return;
    }
    // A block drag is accepted wherever it enters, since Qt sends no moves after an ignored enter;
    // dragMove then decides by position.
    event->acceptProposedAction();
    const auto position = event->position().toPoint();
    const auto target = targetAt(position);
    setTarget(target);
    setEndTargeted(!target && overEndZone(position));
}

void PageDropTarget::dragMove(QDragMoveEvent* event)
{
    const auto position = event->position().toPoint();
    const bool blocks = blockReference(event->mimeData()).has_value();
    const auto target = blocks ? targetAt(position) : std::nullopt;
    setTarget(target);
    setEndTargeted(blocks && !target && overEndZone(position));
    if (target || endTargeted_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void PageDropTarget::dragLeave()
{
    setTarget(std::nullopt);
    setEndTargeted(false);
}

void PageDropTarget::drop(QDropEvent* event)
{
    const auto reference = blockReference(event->mimeData());
    const auto position = event->position().toPoint();
    const auto target = targetAt(position);
    const bool atEnd = !target && overEndZone(position);
    setTarget(std::nullopt);
    setEndTargeted(false);
    // The move waits for the end of a drag started here, so no row goes while its grip drags.
    const QPointer<BlockEditorController> controller(&page_.controller());
    // An empty target differs from every id, so a drop at the end passes this test, while a block
    // dropped on itself is ignored. The controller may be gone by the time the move runs; the
    // closure then returns false.
    if (reference && (target || atEnd) && reference->id != target && changeAfterDrag([controller, reference, target] {
            return controller && controller->dropBlock(reference->id, target);
        }))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace vellory::app
