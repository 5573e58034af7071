/*
 * Shows the sidebar's rows and turns mouse, key and drag events into calls on SidebarView, which
 * carries them out. A left press records its place and row, a move beyond the drag distance starts
 * a drag of that section, and a release clears the record. For a drop, entering decodes the
 * payload into carried_, each move uses aim() to update the model's drop target, and dropping aims
 * once more before emptying carried_.
 */
#include "sidebar/OutlineView.h"

#include "core/DragInProgress.h"
#include "sidebar/SidebarDelegate.h"
#include "sidebar/SidebarView.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/ViewModifiers.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

namespace vellory::app {

namespace {

// Identifiers name their kind by prefix; a payload naming another kind of object moves nothing.
template<class Reference>
std::optional<Reference> ofKind(std::optional<Reference> reference, std::string_view prefix)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "sec_12" passes for "sec_" and "blk_12" does not.
    if (reference && reference->id.rfind(prefix, 0) == 0)
        return reference;
    return std::nullopt;
}

QPixmap dragPreview(const QString& title, qreal ratio)
{
    const QFont font = sansFont(13, QFont::Medium);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(title) + 16, metrics.height() + 16);
    // The pixmap is sized in physical pixels but drawn in logical ones: at ratio 2, a 100 by 32
    // preview is backed by 200 by 64.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawCard(painter, QRectF(QPointF(), size), Palette::paper(), 6);
    painter.setFont(font);
    painter.setPen(Palette::ink());
    painter.drawText(QRect(QPoint(), size), Qt::AlignCenter, title);
    return pixmap;
}

} // namespace

OutlineView::OutlineView(SidebarView& sidebar, SidebarModel& model, QWidget* parent)
    : QListView(parent)
    , sidebar_(sidebar)
    , model_(model)
{
    setModel(&model);
    setItemDelegate(new SidebarDelegate(model, this));
    setFrameShape(QFrame::NoFrame);
    // The list view keeps no selection of its own; clicks and arrow keys go to SidebarView
    // instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void OutlineView::dataChanged(
    const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // A row's size follows its kind alone, which a change in place keeps: the row is painted again
    // without the list view laying every row out again first.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

SidebarModel::Zone OutlineView::zone(bool carriesSection, double yInRow)
{
    // Only a dragged section can land before a row, in its top 35 percent; were rowHeight 40, that
    // would be the first 14 pixels. A block always goes into the section.
    return carriesSection && yInRow < SidebarDelegate::rowHeight * 0.35 ? SidebarModel::Zone::before
                                                                        : SidebarModel::Zone::into;
}

void OutlineView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    const auto& row = model_.row(index.row());
    // Tested before selection, so a click on the chevron toggles the section without selecting it
    // or preparing a drag.
    if (row.isSection() && row.isExpanded
        && SidebarDelegate::chevronHitRect(visualRect(index), row).contains(event->position().toPoint())) {
        sidebar_.toggle(row.sectionID());
        return;
    }
    if (!row.item)
        return;
    // Remembered for mouseMoveEvent(), which decides whether this press becomes a drag.
    pressedAt_ = event->position().toPoint();
    pressedRow_ = index.row();
    sidebar_.select(*row.item);
}

void OutlineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance is the sum of both axes: 6 across and 5 down count as 11.
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, so that later moves of the same press cannot start a second
    // one.
    pressedAt_.reset();
    // The rows can change between press and move, so the remembered number is checked against the
    // current count before use.
    if (pressedRow_ >= 0 && pressedRow_ < model_.rowCount() && model_.row(pressedRow_).isSection())
        startDrag(model_.row(pressedRow_));
}

void OutlineView::mouseReleaseEvent(QMouseEvent*)
{
    pressedAt_.reset();
    pressedRow_ = -1;
}

void OutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press. Treating it as a press makes two quick
    // clicks on a chevron toggle twice.
    mousePressEvent(event);
}

void OutlineView::startDrag(const SidebarRow& row)
{
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release().
    drag->setMimeData(makeMimeData(SectionReference {row.sectionID()}).release());
    drag->setPixmap(dragPreview(QString::fromStdString(row.title), devicePixelRatioF()));
    runDrag(*drag);
}

void OutlineView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        sidebar_.moveSelection(SidebarView::Move::up);
        break;
    case Qt::Key_Down:
        sidebar_.moveSelection(SidebarView::Move::down);
        break;
    case Qt::Key_Left:
        sidebar_.moveSelection(SidebarView::Move::left);
        break;
    case Qt::Key_Right:
        sidebar_.moveSelection(SidebarView::Move::right);
        break;
    default:
        // Other keys return without reaching accept(), leaving the base class to decide whether
        // they were handled.
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void OutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        sidebar_.showRowMenu(index.row(), event->globalPos());
}

// Finds what a drop at this point would mean. A section row gives a target with its zone, and the
// manuscript header counts only while a section is carried. Anything else leaves both unset, which
// the callers refuse. The answer depends on carried_, so dragEnterEvent() must have filled it.
OutlineView::Aim OutlineView::aim(QPoint at) const
{
    Aim aimed;
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return aimed;
    aimed.row = index.row();
    const auto& row = model_.row(index.row());
    if (row.isSection()) {
        const QRect rect = SidebarDelegate::rowRect(visualRect(index));
        aimed.target = SidebarModel::DropTarget {
            row.sectionID(), zone(carried_.section.has_value(), at.y() - rect.top())};
    } else if (row.kind == SidebarRow::Kind::manuscriptHeader && carried_.section) {
        aimed.manuscript = true;
    }
    return aimed;
}

void OutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    carried_ = {ofKind(sectionReference(event->mimeData()), "sec_"),
        ofKind(blockReference(event->mimeData()), "blk_")};
    // A payload with neither kind is refused on entry.
    if (!carried_.section && !carried_.block) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void OutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    const auto aimed = aim(event->position().toPoint());
    model_.setDropTarget(aimed.target);
    // The target is set even when empty, so moving off a section clears the old one before the
    // drop is refused.
    if (aimed.target || aimed.manuscript) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void OutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    model_.setDropTarget(std::nullopt);
    event->accept();
}

void OutlineView::dropEvent(QDropEvent* event)
{
    // Must come before the exchange below, because aim() reads carried_.
    const auto aimed = aim(event->position().toPoint());
    model_.setDropTarget(std::nullopt);
    const auto carried = std::exchange(carried_, {});
    // aim() sets manuscript only with a section carried, so the dereference holds. When a payload
    // names both a section and a block, the section goes first here, as it does in aim().
    if (aimed.manuscript) {
        sidebar_.dropOnManuscript(carried.section->id);
    } else if (aimed.target && carried.section) {
        sidebar_.dropSection(aimed.target->sectionID, aimed.target->zone, carried.section->id);
    } else if (aimed.target && carried.block) {
        sidebar_.dropBlock(aimed.target->sectionID, carried.block->id);
    } else {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

} // namespace vellory::app
