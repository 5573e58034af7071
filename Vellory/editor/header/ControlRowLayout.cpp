#include "editor/header/ControlRowLayout.h"

#include "widgets/FlowLayout.h"

#include <QFontMetricsF>
#include <QWidget>
#include <QtMath>

#include <algorithm>

namespace vellory::app {

namespace {

// How far below its top a text centred in a box of the height has its baseline: the line is as tall
// as the font's ascent and descent, rounded up, and centred at a whole pixel.
qreal baselineIn(int height, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return (height - qCeil(metrics.height())) / 2 + metrics.ascent();
}

} // namespace

ControlRowLayout::ControlRowLayout(const QFont& captionFont, QWidget* parent)
    : QLayout(parent)
    , captionFont_(captionFont)
{
    setContentsMargins(0, 0, 0, 0);
}

ControlRowLayout::~ControlRowLayout()
{
    while (auto* item = takeAt(0))
        delete item;
}

void ControlRowLayout::setSwitch(QWidget* button)
{
    addChildWidget(button);
    delete std::exchange(switch_, new QWidgetItem(button));
    invalidate();
}

void ControlRowLayout::setTabs(QWidget* tabs)
{
    addChildWidget(tabs);
    delete std::exchange(tabs_, new QWidgetItem(tabs));
    invalidate();
}

void ControlRowLayout::clearFlow()
{
    while (!flow_.isEmpty())
        delete takeAt(0);
}

QSize ControlRowLayout::shown(const QLayoutItem* item)
{
    return item && !item->isEmpty() ? item->sizeHint() : QSize(0, 0);
}

int ControlRowLayout::flowLineWidth() const
{
    int width = 0;
    for (const auto* item : flow_) {
        if (const int shownWidth = shown(item).width())
            width += (width > 0 ? controlsGap : 0) + shownWidth;
    }
    return width;
}

bool ControlRowLayout::switchBesideTabs(int width) const
{
    if (!switch_ || switch_->isEmpty())
        return false;
    const int tabs = shown(tabs_).width();
    return width - (tabs > 0 ? tabs + partGap : 0) - shown(switch_).width() - partGap >= flowLineWidth();
}

std::vector<ControlRowLayout::Placed> ControlRowLayout::arrange(int width) const
{
    std::vector<Placed> placed;
    const QSize tabs = shown(tabs_);
    const QSize button = shown(switch_);
    const bool besideTabs = switchBesideTabs(width);
    const int flowWidth
        = width - (tabs.isEmpty() ? 0 : tabs.width() + partGap) - (besideTabs ? button.width() + partGap : 0);
    std::vector<QLayoutItem*> flowing;
    std::vector<QSize> sizes;
    for (auto* item : flow_) {
        if (!item->isEmpty()) {
            flowing.push_back(item);
            sizes.push_back(item->sizeHint());
        }
    }
    if (switch_ && !switch_->isEmpty() && !besideTabs) {
        flowing.push_back(switch_);
        sizes.push_back(button);
    }
    // A caption is centred on its line at a whole pixel, and its text in it: the switch's text goes
    // on that baseline.
    const int captionHeight = qCeil(QFontMetricsF(captionFont_).height());
    const qreal switchBaseline
        = switch_ && switch_->widget() ? baselineIn(button.height(), switch_->widget()->font()) : 0;
    const auto switchTop = [&](int top, int height) {
        return qRound(
            top + (height - captionHeight) / 2 + baselineIn(captionHeight, captionFont_) - switchBaseline);
    };
    int y = controlsTop;
    int firstLine = captionHeight;
    for (const auto& row : FlowLayout::rows(sizes, flowWidth, controlsGap)) {
        if (y == controlsTop)
            firstLine = row.height;
        int x = 0;
        for (const int index : row.indices) {
            auto* item = flowing[static_cast<std::size_t>(index)];
            const QSize size = sizes[static_cast<std::size_t>(index)];
            const int top = item == switch_ ? switchTop(y, row.height) : y + (row.height - size.height()) / 2;
            placed.push_back({item, QRect(QPoint(x, top), size)});
            x += size.width() + controlsGap;
        }
        y += row.height + lineGap;
    }
    if (!tabs.isEmpty())
        placed.push_back({tabs_, QRect(QPoint(width - tabs.width(), 0), tabs)});
    if (besideTabs) {
        const int x = width - (tabs.isEmpty() ? 0 : tabs.width() + partGap) - button.width();
        placed.push_back({switch_, QRect(QPoint(x, switchTop(controlsTop, firstLine)), button)});
    }
    return placed;
}

void ControlRowLayout::addItem(QLayoutItem* item)
{
    flow_.append(item);
    invalidate();
}

int ControlRowLayout::count() const
{
    return static_cast<int>(flow_.size()) + (switch_ ? 1 : 0) + (tabs_ ? 1 : 0);
}

QLayoutItem* ControlRowLayout::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < flow_.size())
        return flow_.at(index);
    index -= static_cast<int>(flow_.size());
    if (switch_ && index-- == 0)
        return switch_;
    if (tabs_ && index == 0)
        return tabs_;
    return nullptr;
}

QLayoutItem* ControlRowLayout::takeAt(int index)
{
    QLayoutItem* item = itemAt(index);
    if (!item)
        return nullptr;
    if (index < flow_.size())
        flow_.removeAt(index);
    else if (item == switch_)
        switch_ = nullptr;
    else
        tabs_ = nullptr;
    invalidate();
    return item;
}

Qt::Orientations ControlRowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

int ControlRowLayout::heightForWidth(int width) const
{
    int bottom = 0;
    for (const auto& [item, rect] : arrange(width))
        bottom = std::max(bottom, rect.bottom() + 1);
    return bottom;
}

QSize ControlRowLayout::sizeHint() const
{
    // Everything on one line.
    int width = flowLineWidth();
    for (const auto* item : {switch_, tabs_}) {
        if (const int shownWidth = shown(item).width())
            width += (width > 0 ? partGap : 0) + shownWidth;
    }
    return {width, heightForWidth(width)};
}

QSize ControlRowLayout::minimumSize() const
{
    // The widest control (the switch among them) on a line beside the tabs.
    int widest = shown(switch_).width();
    for (const auto* item : flow_)
        widest = std::max(widest, shown(item).width());
    const QSize tabs = shown(tabs_);
    return {widest + (tabs.isEmpty() ? 0 : partGap + tabs.width()), tabs.height()};
}

void ControlRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (const auto& [item, placed] : arrange(rect.width()))
        item->setGeometry(placed.translated(rect.topLeft()));
}

} // namespace vellory::app
