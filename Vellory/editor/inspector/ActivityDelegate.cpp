/*
 * Lays out and paints the rows of the activity list from the model's roles. The laid-out strings
 * are kept per call, and measuring and painting take the same ones at the same width, so a row is
 * drawn with the line breaks its height was worked out for. Measured heights live in the model's
 * rows, which forget them when a text changes.
 */
#include "editor/inspector/ActivityDelegate.h"

#include "editor/inspector/ActivityListModel.h"
#include "widgets/Fonts.h"
#include "widgets/IconTextLine.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"
#include "widgets/WrappedText.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int lineGap = 2;

} // namespace

ActivityDelegate::ActivityDelegate(ActivityListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{
}

QColor ActivityDelegate::labelColor(bool hovering, bool hasTarget)
{
    return hovering && hasTarget ? Palette::ink() : Palette::muted();
}

const ActivityDelegate::RowTexts& ActivityDelegate::texts(const QModelIndex& index) const
{
    const auto& row = model_.row(index.row());
    auto& kept = texts_[row.entry.id];
    const QString sentence = index.data(Qt::DisplayRole).toString();
    const auto detail = index.data(ActivityListModel::detailRole);
    if (kept && kept->sentence.text() == sentence && kept->detail.text() == detail.toString())
        return *kept;
    // The log holds at most 500 calls; texts of calls gone from it go in one sweep now and then.
    if (texts_.size() > 2 * static_cast<std::size_t>(model_.rowCount()) + 64)
        texts_.clear();
    // Looked up afresh, because the sweep destroys the slot that kept refers to. With 10 rows in
    // the model it runs once more than 2 * 10 + 64 = 84 texts are held. A reference returned here
    // is good only until a later call rebuilds or sweeps.
    auto& made = texts_[row.entry.id];
    made = std::make_unique<RowTexts>();
    made->sentence.set(sentence, sansFont(13), 2, 0);
    if (detail.isValid()) {
        const bool failed = index.data(ActivityListModel::failedRole).toBool();
        made->detail.set(detail.toString(), sansFont(11), 0, failed ? 3 : 1);
    }
    return *made;
}

int ActivityDelegate::textWidth(const QStyleOptionViewItem& option) const
{
    int width = option.rect.width();
    // The viewport's width wins over the option's, so measuring and painting agree whatever
    // rectangle each is given. A viewport 300 wide leaves 300 - 16 - 8 = 276 for the text. The
    // floor of 1 keeps the result apart from the -1 that marks a row as unmeasured.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        width = view->viewport()->width();
    return std::max(1, width - iconColumn - gap);
}

QSize ActivityDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = textWidth(option);
    const auto& row = model_.row(index.row());
    if (row.measuredWidth != width) {
        const auto& shown = texts(index);
        int height = shown.sentence.height(width);
        // Without a detail the line gap goes too: a sentence 17 high gives 17 + 12 = 29, and with
        // a detail 14 high the row is 17 + 2 + 14 + 12 = 45.
        if (const int detail = shown.detail.height(width))
            height += lineGap + detail;
        row.measuredWidth = width;
        row.measuredHeight = height + rowSpacing;
    }
    return {width + iconColumn + gap, row.measuredHeight};
}

void ActivityDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& texts = this->texts(index);
    const bool hovering = option.state & QStyle::State_MouseOver;
    const QColor color = labelColor(hovering, index.data(ActivityListModel::revealTargetRole).isValid());
    const int width = textWidth(option);
    const IconTextLine line {iconColumn, iconSize, gap};
    const QPointF origin(option.rect.left() + line.textLeft(), option.rect.top());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPixmap icon = Symbols::pixmap(index.data(ActivityListModel::symbolRole).toString(), iconSize, color,
        QFont::Normal, painter->device()->devicePixelRatioF());
    line.paint(*painter, option.rect.topLeft(), width, texts.sentence, color,
        [&icon](QPainter& painter, const QRectF& box) { painter.drawPixmap(box.topLeft(), icon); });
    const int sentenceHeight = texts.sentence.height(width);
    texts.detail.draw(*painter, origin + QPointF(0, sentenceHeight + lineGap), width, color);
    painter->restore();
}

} // namespace vellory::app
