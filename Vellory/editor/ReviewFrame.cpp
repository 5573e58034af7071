/*
 * A card that lays out its children by hand: a header with swatch, title, optional strip and
 * actions, and the content stacked below. The measuring methods work from size hints and skip
 * hidden children. heightForWidth() adds their results up, and relayout() places the children by
 * the same sums, so a change to one needs the same change in the other. Changes to title, strip,
 * actions or content, and resizes, end in relayout().
 */
#include "editor/ReviewFrame.h"

#include "shell/widgets/CapsLabel.h"
#include "shell/widgets/Palette.h"
#include "shell/widgets/Swatch.h"
#include "shell/widgets/ViewModifiers.h"

#include <QPainter>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int swatchSize = 8;
constexpr int labelSize = 10;
constexpr qreal cornerRadius = 12;

} // namespace

ReviewFrame::ReviewFrame(const QString& label, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , swatch_(new Swatch(tint, swatchSize, this))
    , title_(new CapsLabel(label, labelSize, this))
{
    Palette::setTextColor(*title_, Palette::muted());
    title_->setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ReviewFrame::setTitle(const QString& label, const QString& author)
{
    title_->setCaption(label + QStringLiteral(" · ") + author);
    relayout();
}

QString ReviewFrame::title() const
{
    return title_->text();
}

void ReviewFrame::setTint(const QColor& tint)
{
    swatch_->setColor(tint);
}

// The frame owns its strip: the old one is deleted, and null leaves the title without one. Setting
// the same strip again returns early, as it would otherwise be deleted while in use.
void ReviewFrame::setStrip(QWidget* strip)
{
    if (strip == strip_)
        return;
    delete strip_;
    strip_ = strip;
    if (strip_) {
        strip_->setParent(this);
        strip_->show();
    }
    relayout();
}

void ReviewFrame::addAction(QWidget* action)
{
    action->setParent(this);
    actions_.push_back(action);
    relayout();
}

void ReviewFrame::addContent(QWidget* content)
{
    content->setParent(this);
    content_.push_back(content);
    relayout();
}

int ReviewFrame::titleWidth() const
{
    int width = swatchSize + titleSpacing + title_->sizeHint().width();
    if (strip_ && !strip_->isHidden())
        width += titleSpacing + strip_->sizeHint().width();
    return width;
}

int ReviewFrame::titleHeight() const
{
    int height = std::max(swatchSize, title_->sizeHint().height());
    if (strip_ && !strip_->isHidden())
        height = std::max(height, strip_->sizeHint().height());
    return height;
}

int ReviewFrame::actionsWidth() const
{
    int width = 0;
    for (const auto* action : actions_) {
        if (action->isHidden())
            continue;
        // Spacing goes between shown actions, not before the first: widths 60 and 40 give 100 plus
        // one actionSpacing.
        width += (width > 0 ? actionSpacing : 0) + action->sizeHint().width();
    }
    return width;
}

int ReviewFrame::actionsHeight() const
{
    int height = 0;
    for (const auto* action : actions_) {
        if (!action->isHidden())
            height = std::max(height, action->sizeHint().height());
    }
    return height;
}

// Takes the frame's full width, padding included. If title, gap and actions need 180 + 10 + 110 =
// 300, an inner width of 300 still holds one row and 299 does not. Without shown actions the
// header is not narrow.
bool ReviewFrame::isNarrowAt(int width) const
{
    const int inner = width - 2 * padding;
    return actionsWidth() > 0 && titleWidth() + minimumGap + actionsWidth() > inner;
}

int ReviewFrame::headerHeight(int innerWidth) const
{
    // The padding is added back because isNarrowAt() takes it off again.
    if (isNarrowAt(innerWidth + 2 * padding))
        return titleHeight() + titleSpacing + actionsHeight();
    return std::max(titleHeight(), actionsHeight());
}

std::vector<QWidget*> ReviewFrame::shownContent() const
{
    std::vector<QWidget*> shown;
    for (auto* content : content_) {
        if (!content->isHidden())
            shown.push_back(content);
    }
    return shown;
}

int ReviewFrame::heightAt(const QWidget* widget, int width)
{
    // Content that wraps is measured at the width it will get; the rest keeps its preferred
    // height.
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

int ReviewFrame::contentHeight(int innerWidth) const
{
    int height = 0;
    bool first = true;
    for (const auto* content : shownContent()) {
        height += (first ? 0 : contentSpacing) + heightAt(content, innerWidth);
        first = false;
    }
    return height;
}

int ReviewFrame::heightForWidth(int width) const
{
    // At least 1, so that a frame narrower than its own padding does not measure content at zero
    // or less.
    const int inner = std::max(1, width - 2 * padding);
    const int content = contentHeight(inner);
    // The gap under the header is counted only when some content has height.
    return padding + headerHeight(inner) + (content > 0 ? headerSpacing + content : 0) + padding;
}

QSize ReviewFrame::sizeHint() const
{
    // Asks for enough width to hold title and actions on one row, or keeps the present width if
    // that is larger.
    const int width = std::max(this->width(), 2 * padding + titleWidth() + minimumGap + actionsWidth());
    return {width, heightForWidth(width)};
}

void ReviewFrame::relayout()
{
    // The parent layout is told even when the frame has no width yet and the placing below has to
    // wait.
    updateGeometry();
    if (width() <= 0)
        return;
    const int inner = std::max(1, width() - 2 * padding);
    const bool narrow = isNarrowAt(width());
    const int titleRow = narrow ? titleHeight() : std::max(titleHeight(), actionsHeight());
    // The title group, centred on its row.
    int x = padding;
    // Places a widget at x and moves x past it; the caller adds the spacing. A widget 10 high on a
    // row of 24 sits 7 below its top.
    const auto centred = [&](QWidget* widget, int rowTop, int rowHeight, QSize size) {
        widget->setGeometry(x, rowTop + (rowHeight - size.height()) / 2, size.width(), size.height());
        x += size.width();
    };
    centred(swatch_, padding, titleRow, swatch_->size());
    x += titleSpacing;
    centred(title_, padding, titleRow, title_->sizeHint());
    if (strip_ && !strip_->isHidden()) {
        x += titleSpacing;
        centred(strip_, padding, titleRow, strip_->sizeHint());
    }
    // The actions: at the right end of the title's row, or on a row of their own under it.
    const int actionsTop = narrow ? padding + titleHeight() + titleSpacing : padding;
    const int actionsRow = narrow ? actionsHeight() : titleRow;
    // On a shared row the actions start so far from the right that the last one ends at the
    // padding.
    x = narrow ? padding : padding + inner - actionsWidth();
    for (auto* action : actions_) {
        if (action->isHidden())
            continue;
        centred(action, actionsTop, actionsRow, action->sizeHint());
        x += actionSpacing;
    }
    int y = padding + headerHeight(inner) + headerSpacing;
    // Steps down by the same heights and spacing that contentHeight() adds up.
    for (auto* content : shownContent()) {
        const int height = heightAt(content, inner);
        content->setGeometry(padding, y, inner, height);
        y += height + contentSpacing;
    }
    update();
}

void ReviewFrame::resizeEvent(QResizeEvent*)
{
    relayout();
}

void ReviewFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCard(painter, QRectF(rect()), Palette::panel(), cornerRadius);
}

} // namespace vellory::app
