/*
 * Places the header row's controls by working out a rectangle for each at a given width. The
 * private arrange builds the lines and is the one source of positions: setGeometry applies them,
 * heightForWidth measures them, and switchBesideTabs tries both places for the switch and
 * compares. Nothing is kept between calls, so a change to the items needs only invalidate. The
 * items are held as the flow, the switch and the tabs, and itemAt numbers them in that order.
 */
#include "editor/header/ControlRowLayout.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QWidget>
#include <QtMath>

#include <algorithm>

namespace vellory::app {

namespace {

// How far below its top a caption's text has its baseline in a box of the height: the line is as
// tall as the font's ascent and descent, rounded up, and centred at a whole pixel.
qreal baselineIn(int height, const QFont& font)
{
    const QFontMetricsF metrics(font);
    // Whole-number division drops the half pixel: a height of 20 with metrics of 14.2 gives (20 -
    // 15) / 2 = 2 above the text, where buttonBaselineIn gives 2.9.
    return (height - qCeil(metrics.height())) / 2 + metrics.ascent();
}

// The same for a button's text, which the style centres in the box to a fraction of a pixel.
qreal buttonBaselineIn(int height, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return (height - metrics.height()) / 2 + metrics.ascent();
}

} // namespace

ControlRowLayout::ControlRowLayout(const QFont& captionFont, QWidget* parent)
    : QLayout(parent)
    , captionFont_(captionFont)
{
    // Arranging takes no account of margins, so they have to stay zero.
    setContentsMargins(0, 0, 0, 0);
}

ControlRowLayout::~ControlRowLayout()
{
    // The items belong to the layout and go with it; the widgets belong to their parent widget.
    while (auto* item = takeAt(0))
        delete item;
}

void ControlRowLayout::setSwitch(QWidget* button)
{
    addChildWidget(button);
    // Only the old layout item is deleted; the widget it held stays a child of the row.
    delete std::exchange(switch_, new QWidgetItem(button));
    invalidate();
}

void ControlRowLayout::setTabs(QWidget* tabs)
{
    addChildWidget(tabs);
    delete std::exchange(tabs_, new QWidgetItem(tabs));
    invalidate();
}

void ControlRowLayout::addButton(QWidget* button)
{
    addChildWidget(button);
    auto* item = new QWidgetItem(button);
    buttons_.insert(item);
    addItem(item);
}

void ControlRowLayout::clearFlow()
{
    // Flowing controls come first in the numbering, so index 0 cannot reach the switch or the tabs
    // before the flow is empty.
    while (!flow_.isEmpty())
        delete takeAt(0);
}

QSize ControlRowLayout::shown(const QLayoutItem* item)
{
    // A missing or hidden item counts as 0 by 0, so callers may pass a null switch or tabs.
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

int ControlRowLayout::textInset(const QLayoutItem* item) const
{
    const auto* button = qobject_cast<const QAbstractButton*>(item->widget());
    if (!button || !isButton(item))
        return 0;
    // A box 50 wide around a text 40 wide gives 5 on either side.
    const int text = qCeil(QFontMetricsF(button->font()).horizontalAdvance(button->text()));
    return std::max(0, (shown(item).width() - text) / 2);
}

ControlRowLayout::Arrangement ControlRowLayout::arrange(int width, bool switchBesideTabs) const
{
    const QSize tabs = shown(tabs_);
    const QSize button = shown(switch_);
    const bool hasSwitch = switch_ && !switch_->isEmpty();
    // A width of 600 with tabs of 120 and a switch of 90 leaves 600 - 136 - 106 = 358 for the
    // first line.
    const int besideTabs = width - (tabs.isEmpty() ? 0 : tabs.width() + partGap)
        - (hasSwitch && switchBesideTabs ? button.width() + partGap : 0);
    std::vector<QLayoutItem*> flowing;
    for (auto* item : flow_) {
        if (!item->isEmpty())
            flowing.push_back(item);
    }
    if (hasSwitch && !switchBesideTabs)
        flowing.push_back(switch_);

    // The lines, each control at its left: the first ends before the tabs, the others take the
    // whole width.
    Arrangement arrangement;
    std::vector<std::vector<std::pair<QLayoutItem*, int>>> lines(1);
    int textEnd = 0;
    for (auto* item : flowing) {
        const int inset = textInset(item);
        const int boxWidth = shown(item).width();
        // The gap runs from text to text: after a caption ending at 60, a button with an inset of
        // 5 starts at 60 + 18 - 5 = 73, its text at 78.
        int left = lines.back().empty() ? 0 : textEnd + controlsGap - inset;
        if (!lines.back().empty() && left + boxWidth > (lines.size() == 1 ? besideTabs : width)) {
            lines.emplace_back();
            left = 0;
        }
        // A control that starts a line is not wrapped again, so one wider than its line stays
        // there and marks the overflow.
        arrangement.overflows
            = arrangement.overflows || left + boxWidth > (lines.size() == 1 ? besideTabs : width);
        lines.back().emplace_back(item, left);
        textEnd = left + boxWidth - inset;
    }
    arrangement.lines = static_cast<int>(lines.size());

    // A line is as tall as its captions; a caption is centred on it at a whole pixel, and its text
    // in it, and a button's text goes on that baseline. A line below the first starts below the
    // tabs, none of its buttons reaching up to them.
    const int captionHeight = qCeil(QFontMetricsF(captionFont_).height());
    const qreal captionBaseline = baselineIn(captionHeight, captionFont_);
    const auto buttonOffset = [&](const QLayoutItem* item, int lineHeight) {
        const qreal baseline
            = item->widget() ? buttonBaselineIn(shown(item).height(), item->widget()->font()) : 0;
        return qRound((lineHeight - captionHeight) / 2 + captionBaseline - baseline);
    };
    auto& placed = arrangement.placed;
    int top = controlsTop;
    int firstLineHeight = captionHeight;
    for (const auto& line : lines) {
        int height = 0;
        for (const auto& [item, left] : line) {
            if (!isButton(item))
                height = std::max(height, shown(item).height());
        }
        // A line of buttons alone, or one with nothing on it, takes the captions' height.
        height = height > 0 ? height : captionHeight;
        if (&line == &lines.front()) {
            firstLineHeight = height;
        } else if (!tabs.isEmpty()) {
            int reach = 0;
            for (const auto& [item, left] : line) {
                if (isButton(item))
                    reach = std::max(reach, -buttonOffset(item, height));
            }
            // A button reaching 5 above its line under tabs 26 tall pushes the line to 31, so that
            // its box starts at 26.
            top = std::max(top, tabs.height() + reach);
        }
        for (const auto& [item, left] : line) {
            const QSize size = shown(item);
            const int itemTop
                = isButton(item) ? top + buttonOffset(item, height) : top + (height - size.height()) / 2;
            placed.push_back({item, QRect(QPoint(left, itemTop), size)});
            if (item == switch_)
                arrangement.switchAlone = line.size() == 1;
        }
        top += height + lineGap;
    }
    if (!tabs.isEmpty())
        placed.push_back({tabs_, QRect(QPoint(width - tabs.width(), 0), tabs)});
    if (hasSwitch && switchBesideTabs) {
        const int x = width - (tabs.isEmpty() ? 0 : tabs.width() + partGap) - button.width();
        placed.push_back(
            {switch_, QRect(QPoint(x, controlsTop + buttonOffset(switch_, firstLineHeight)), button)});
        arrangement.overflows = arrangement.overflows || x < 0;
    }
    return arrangement;
}

bool ControlRowLayout::switchBesideTabs(int width) const
{
    if (!switch_ || switch_->isEmpty())
        return false;
    const auto beside = arrange(width, true);
    if (!beside.overflows && beside.lines == 1)
        return true;
    const auto flowing = arrange(width, false);
    // The controls wrap beside the switch here. If the flow would need a second line just for the
    // switch, two lines with it beside the tabs cost no more, so it stays there.
    return flowing.switchAlone && !beside.overflows && beside.lines <= flowing.lines;
}

std::vector<ControlRowLayout::Placed> ControlRowLayout::arrange(int width) const
{
    return arrange(width, switchBesideTabs(width)).placed;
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
    // The index goes down only when there is a switch: after three flowing controls the tabs are
    // number 4 with it and 3 without.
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
    // Forgotten before the caller gets the item and may delete it, or a later item at the same
    // address would pass for a button.
    buttons_.remove(item);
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
    // The bottom of a QRect is its last row of pixels, hence the 1 to get a height.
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
    // With 128 of controls, a switch of 90 and tabs of 120 the width is 370, enough for arrange to
    // keep one line.
    return {width, heightForWidth(width)};
}

QSize ControlRowLayout::minimumSize() const
{
    // The widest control (the switch among them) on a line beside the tabs.
    int widest = shown(switch_).width();
    for (const auto* item : flow_)
        widest = std::max(widest, shown(item).width());
    const QSize tabs = shown(tabs_);
    // Just the tabs' height: what wrapped lines add is told by heightForWidth.
    return {widest + (tabs.isEmpty() ? 0 : partGap + tabs.width()), tabs.height()};
}

void ControlRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (const auto& [item, placed] : arrange(rect.width()))
        item->setGeometry(placed.translated(rect.topLeft()));
}

} // namespace vellory::app
