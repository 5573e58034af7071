/*
 * Places items from left to right and starts a new row when the next one does not fit. The
 * breaking is done by rows, from sizes alone. Measuring (sizeThatFits) and placing (setGeometry)
 * both call it with the same size hints and spacing, so the height given for a width matches the
 * rows laid out at that width. No sizes are kept between calls.
 */
#include "widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <limits>

namespace vellory::app {

FlowLayout::FlowLayout(int spacing, int lineSpacing, QWidget* parent)
    : QLayout(parent)
    , spacing_(spacing)
    , lineSpacing_(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items and must delete them itself; takeAt gives null once none is left,
    // which ends the loop.
    while (auto* item = takeAt(0))
        delete item;
}

// With widths 40, 50 and 30, a spacing of 10 and a maximum of 100, the first two share a row (40 +
// 10 + 50 is exactly 100) and the third starts another. An item wider than the maximum gets a row
// to itself.
std::vector<FlowLayout::Row> FlowLayout::rows(const std::vector<QSize>& sizes, int maxWidth, int spacing)
{
    std::vector<Row> result;
    if (sizes.empty())
        return result;
    Row row;
    for (int index = 0; index < static_cast<int>(sizes.size()); ++index) {
        const auto size = sizes[static_cast<std::size_t>(index)];
        // Widened so that an open width (INT_MAX) never overflows.
        if (!row.indices.empty()
            && static_cast<long long>(row.width) + spacing + size.width() > static_cast<long long>(maxWidth)) {
            result.push_back(std::move(row));
            // A moved-from row has no dependable indices and would keep its old width and height.
            row = {};
        }
        row.width = row.indices.empty() ? size.width() : row.width + spacing + size.width();
        row.indices.push_back(index);
        row.height = std::max(row.height, size.height());
    }
    // Never empty, since each pass of the loop adds its item after any break.
    result.push_back(std::move(row));
    return result;
}

std::vector<QSize> FlowLayout::idealSizes() const
{
    std::vector<QSize> sizes;
    sizes.reserve(static_cast<std::size_t>(items_.size()));
    // An empty item, such as a hidden widget, still gets an entry, because the indices in the rows
    // are used on items_ as well.
    for (auto* item : items_)
        sizes.push_back(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return sizes;
}

QSize FlowLayout::sizeThatFits(std::optional<int> width) const
{
    const auto margins = contentsMargins();
    const int horizontal = margins.left() + margins.right();
    // Without a width nothing wraps, so the ideal size is that of a single row.
    const int maxWidth = width ? std::max(0, *width - horizontal) : std::numeric_limits<int>::max();
    const auto computed = rows(idealSizes(), maxWidth, spacing_);
    int height = 0;
    int widest = 0;
    for (const auto& row : computed) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    // Only between rows: three rows have two gaps.
    if (!computed.empty())
        height += lineSpacing_ * static_cast<int>(computed.size() - 1);
    return {width ? *width : widest + horizontal, height + margins.top() + margins.bottom()};
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    auto* item = items_.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return sizeThatFits(width).height();
}

QSize FlowLayout::sizeHint() const
{
    return sizeThatFits(std::nullopt);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest child, which sits alone on its row at any narrower width anyway;
    // the height for a width comes from heightForWidth.
    QSize largest(0, 0);
    for (const auto& size : idealSizes())
        largest = largest.expandedTo(size);
    const auto margins = contentsMargins();
    return largest + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    // Goes first, because contentsRect works from the geometry stored here.
    QLayout::setGeometry(rect);
    const auto area = contentsRect();
    const auto sizes = idealSizes();
    int y = area.top();
    for (const auto& row : rows(sizes, area.width(), spacing_)) {
        int x = area.left();
        for (const int index : row.indices) {
            const auto size = sizes[static_cast<std::size_t>(index)];
            // Centres the item in its row: 20 high in a row of 30, it sits 5 below the row's top.
            const int top = y + (row.height - size.height()) / 2;
            items_.at(index)->setGeometry(QRect(QPoint(x, top), size));
            x += size.width() + spacing_;
        }
        y += row.height + lineSpacing_;
    }
}

} // namespace vellory::app
