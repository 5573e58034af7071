/*
 * Paints the outline's rows and works out where their parts lie. Row contents come from
 * SidebarModel by row number, while the view supplies the item rectangle. The static rectangle
 * functions build on one another, from rowRect() through chevronRect() to the hit area and the
 * swatch, so a change to one shifts those after it. paintRow() moves x in from the left and right
 * in from the other edge, and the title gets what remains between them.
 */
#include "sidebar/SidebarDelegate.h"

#include "sidebar/SidebarModel.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/StatusColor.h"
#include "widgets/Symbols.h"
#include "widgets/ViewModifiers.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace vellory::app {

namespace {

constexpr int overviewSpace = 8;
constexpr int headerAbove = 18;
constexpr int headerBelow = 6;
constexpr int headerSize = 10;
constexpr int rowSpacing = 5;
constexpr int chevronWidth = 14;
// An 8-point symbol: its mark is 8 pixels tall. The icon set draws a chevron over half of its box.
constexpr int chevronMark = 8;
constexpr int chevronBox = 2 * chevronMark;
constexpr int chevronHitWidth = 16;
constexpr int swatchSize = 10;
constexpr int iconFrame = 16;
constexpr int iconSize = 12;

bool isHeader(const SidebarRow& row)
{
    return row.kind == SidebarRow::Kind::manuscriptHeader || row.kind == SidebarRow::Kind::groupHeader;
}

// Where the row's content starts: its depth's indent, and 8 more on rows without a status.
int leading(const QRect& rect, const SidebarRow& row)
{
    // At depth 2 a row with a status starts 28 pixels in, one without starts 36 in.
    return rect.left() + static_cast<int>(row.depth) * SidebarDelegate::indent + (row.status ? 0 : 8);
}

} // namespace

SidebarDelegate::SidebarDelegate(const SidebarModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto& row = model_.row(index.row());
    // A width of 0 makes no demand on the list's width; only the height matters. paintHeader()
    // takes the same space off above and below, which leaves exactly the font's height for the
    // text.
    if (isHeader(row))
        return {0, headerAbove + QFontMetrics(CapsLabel::fontOf(headerSize)).height() + headerBelow};
    return {0, rowHeight + (row.kind == SidebarRow::Kind::overview ? overviewSpace : 0)};
}

QRect SidebarDelegate::rowRect(const QRect& itemRect)
{
    QRect rect = itemRect.adjusted(listInset, 0, -listInset, 0);
    // Measured from the bottom, so extra height ends up above the row. For an Overview item of 36
    // pixels, rows 0 to 35, the top becomes 35 - 28 + 1 = 8.
    rect.setTop(rect.bottom() - rowHeight + 1);
    return rect;
}

QRect SidebarDelegate::chevronRect(const QRect& itemRect, const SidebarRow& row)
{
    const QRect rect = rowRect(itemRect);
    return {leading(rect, row), rect.top(), chevronWidth, rowHeight};
}

QRect SidebarDelegate::chevronHitRect(const QRect& itemRect, const SidebarRow& row)
{
    const QRect frame = chevronRect(itemRect, row);
    // The two extra pixels are split evenly, one on each side of the chevron's frame.
    return {frame.left() - (chevronHitWidth - chevronWidth) / 2, frame.top(), chevronHitWidth, frame.height()};
}

QRect SidebarDelegate::swatchRect(const QRect& itemRect, const SidebarRow& row)
{
    const QRect chevron = chevronRect(itemRect, row);
    // right() is the frame's last pixel, hence the 1 before the spacing: a frame starting at 8
    // ends at 21, and the swatch starts at 27. Vertically, a row from 0 to 27 has its centre at
    // 13, so the swatch covers 9 to 18 with nine pixels free on both sides.
    return {chevron.right() + 1 + rowSpacing, chevron.center().y() - swatchSize / 2 + 1, swatchSize, swatchSize};
}

void SidebarDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& row = model_.row(index.row());
    // The painter is shared with the other items, so its pen, brush, font and hints are put back
    // afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isHeader(row))
        paintHeader(*painter, option.rect, row);
    else
        paintRow(*painter, option.rect, row);
    painter->restore();
}

void SidebarDelegate::paintHeader(QPainter& painter, const QRect& rect, const SidebarRow& row) const
{
    painter.setFont(CapsLabel::fontOf(headerSize));
    painter.setPen(Palette::muted());
    const QRect text = rect.adjusted(listInset + 8, headerAbove, -listInset - 8, -headerBelow);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QString::fromStdString(row.title).toUpper());
}

void SidebarDelegate::paintRow(QPainter& painter, const QRect& itemRect, const SidebarRow& row) const
{
    const QRect rect = rowRect(itemRect);
    // The first test matters: with nothing selected, a row without an item would otherwise compare
    // equal to the empty selection and get the wash.
    const bool selected = row.item && model_.selected() == row.item;
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::wash());
        painter.drawRoundedRect(QRectF(rect), 5, 5);
    }
    // The symbols are rendered at the device's pixel ratio to stay sharp on scaled screens.
    const qreal ratio = painter.device()->devicePixelRatioF();
    int x = leading(rect, row);
    if (row.status) {
        if (row.isExpanded) {
            // Turned a quarter while expanded. Drawn on whole pixels: a mark between two rows of
            // pixels is smoothed over both, and reads paler than its colour.
            const auto chevron = Symbols::pixmap(
                *row.isExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                chevronBox, Palette::muted(), QFont::Bold, ratio);
            // The 16-pixel box is wider than the 14-pixel frame, so it starts one pixel to the
            // left of it.
            painter.drawPixmap(
                QPoint(x + (chevronWidth - chevronBox) / 2, rect.top() + (rect.height() - chevronBox) / 2),
                chevron);
        }
        // Added even when no chevron was drawn, so that swatches and titles at the same depth line
        // up.
        x += chevronWidth + rowSpacing;
        painter.setPen(Qt::NoPen);
        painter.setBrush(statusColor(*row.status));
        const QRectF swatch = swatchRect(itemRect, row);
        painter.drawRoundedRect(swatch, swatchSize / 5.0, swatchSize / 5.0);
        x += swatchSize + 2 + rowSpacing;
    }
    if (!row.icon.empty()) {
        const auto icon = Symbols::pixmap(
            QString::fromStdString(row.icon), iconSize, Palette::muted(), QFont::Normal, ratio);
        painter.drawPixmap(
            QPointF(x + (iconFrame - iconSize) / 2.0, rect.center().y() - iconSize / 2.0 + 0.5), icon);
        x += iconFrame + 2 + rowSpacing;
    }

    // The count is placed before the title, because its width decides where the title must be cut.
    int right = rect.right() - 8;
    if (row.count > 0) {
        const QString count = QString::number(row.count);
        const QFont countFont = monoFont(10);
        const int width = QFontMetrics(countFont).horizontalAdvance(count);
        painter.setFont(countFont);
        painter.setPen(Palette::muted());
        painter.drawText(
            QRect(right - width, rect.top(), width, rect.height()), Qt::AlignRight | Qt::AlignVCenter, count);
        right -= width + 4;
    }
    // The same font measures and draws the title; the selected row's heavier weight is wider and
    // may be cut sooner.
    const QFont titleFont = sansFont(13, selected ? QFont::Medium : QFont::Normal);
    painter.setFont(titleFont);
    painter.setPen(Palette::ink());
    // Deep indents in a narrow sidebar can push x past right; the title then gets no width instead
    // of a negative one.
    const QRect title(x, rect.top(), std::max(0, right - x), rect.height());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(titleFont).elidedText(QString::fromStdString(row.title), Qt::ElideRight, title.width()));

    // Drawn last, so the mark lies over the wash and the title. A drop before the section shows as
    // a two-pixel line along its top edge, any other as a highlight of the whole row.
    if (const auto& drop = model_.dropTarget();
        drop && row.isSection() && drop->sectionID == row.sectionID()) {
        if (drop->zone == SidebarModel::Zone::before)
            painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), Palette::ink());
        else
            drawDropHighlight(painter, rect, 5);
    }
}

bool SidebarDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const auto& row = model_.row(index.row());
    // Two pixels of slack on each side make the 10-pixel swatch a 14-pixel target. Elsewhere the
    // base class shows the model's tooltip, if it has one.
    if (row.status && swatchRect(option.rect, row).adjusted(-2, -2, 2, 2).contains(event->pos())) {
        QString status = QString::fromUtf8(rawValue(*row.status));
        status[0] = status[0].toUpper();
        QToolTip::showText(event->globalPos(), status, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace vellory::app
