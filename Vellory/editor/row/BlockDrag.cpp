/*
 * Builds the drag object for a block, with its identifier as the payload and a small card as the
 * picture. dragPreview() breaks the text into lines first, sizes the pixmap from them and only
 * then paints. Nothing here starts the drag; that is left to the caller.
 */
#include "editor/row/BlockDrag.h"

#include "core/DragPayloads.h"
#include "editor/blocks/BlockKindSymbols.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/QtText.h"
#include "widgets/ViewModifiers.h"

#include <QDrag>
#include <QGuiApplication>
#include <QWidget>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vellory::app {

namespace {

constexpr qreal maximumWidth = 280;
constexpr qreal cardPadding = 8;
constexpr int maximumLines = 2;
constexpr qreal cardCornerRadius = 6;

} // namespace

QString dragPreviewText(const Block& block)
{
    const auto& text = block.text.str();
    return text.empty() ? kindLabel(block.kind) : qtText(text);
}

QPixmap dragPreview(const Block& block, qreal devicePixelRatio)
{
    const QFont font = sansFont(12);
    const QFontMetricsF metrics(font);
    // Line breaks of the block read as spaces on a two-line card.
    QString text = dragPreviewText(block);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qreal textWidth = maximumWidth - 2 * cardPadding;

    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeading);
    // A word longer than the line is broken inside instead of running past the card's edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<QString> lines;
    layout.beginLayout();
    for (int index = 0; index < maximumLines; ++index) {
        QTextLine line = layout.createLine();
        // The text has run out, so a short one gives a card of a single line.
        if (!line.isValid())
            break;
        line.setLineWidth(textWidth);
        QString shown = text.mid(line.textStart(), line.textLength());
        // The last line gets all the remaining text, not just the piece that fits: elidedText()
        // adds an ellipsis only when its input is too wide.
        if (index == maximumLines - 1 && line.textStart() + line.textLength() < text.size())
            shown = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, textWidth);
        // Drops the space at which the line was broken.
        lines.push_back(shown.trimmed());
    }
    layout.endLayout();

    qreal widest = 0;
    for (const auto& shown : lines)
        widest = std::max(widest, std::min(textWidth, metrics.horizontalAdvance(shown)));
    const QSizeF size(std::ceil(widest + 2 * cardPadding),
        std::ceil(static_cast<qreal>(lines.size()) * metrics.lineSpacing() + 2 * cardPadding));
    // The pixmap is sized in device pixels: a card of 100 by 41 at a ratio of 1.5 takes 150 by 62,
    // rounded up so that no edge is lost. Once the ratio is set, painting uses the card's own
    // units.
    QPixmap preview(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
        static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    preview.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, and the area outside the rounded corners is not painted
    // over.
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    drawCard(painter, QRectF(QPointF(0, 0), size), Palette::paper(), cardCornerRadius);
    painter.setFont(font);
    painter.setPen(Palette::ink());
    // drawText() takes the baseline, not the top of the line, hence the ascent.
    qreal y = cardPadding + metrics.ascent();
    for (const auto& shown : lines) {
        painter.drawText(QPointF(cardPadding, y), shown);
        y += metrics.lineSpacing();
    }
    return preview;
}

QDrag* makeBlockDrag(QObject* source, const Block& block)
{
    auto* drag = new QDrag(source);
    // QDrag takes ownership of the mime data, so the smart pointer has to let go of it.
    drag->setMimeData(makeMimeData(BlockReference {block.id}).release());
    const auto* widget = qobject_cast<const QWidget*>(source);
    drag->setPixmap(dragPreview(block, widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio()));
    drag->setHotSpot(QPoint(12, 12));
    return drag;
}

} // namespace vellory::app
