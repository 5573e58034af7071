/*
 * Places and measures a card's header and content by hand, without a QLayout. The setters swap or
 * append child widgets and drop the cached header sizes; measures() fills that cache again on
 * demand. heightForWidth() and place() both work from it, so the height the card asks for matches
 * the geometry its children get. Changing a part moves nothing by itself: the parts are placed
 * only by relayout() or a resize.
 */
#include "editor/review/ReviewFrame.h"

#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"
#include "widgets/Swatch.h"
#include "widgets/ViewModifiers.h"

#include <QPainter>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int tintSwatchSize = 8;
constexpr int labelSize = 10;
constexpr qreal cornerRadius = 12;

} // namespace

ReviewFrame::ReviewFrame(const QString& label, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , swatch_(new Swatch(tint, tintSwatchSize, this))
    , title_(new CapsLabel(label, labelSize, this))
{
    Palette::setTextColor(*title_, Palette::muted());
    title_->setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ReviewFrame::setTitle(const QString& label, const QString& author)
{
    const QString caption = label + QStringLiteral(" · ") + author;
    // An equal accessible name counts as an unchanged caption, and the cached header sizes are
    // then kept.
    if (title_->accessibleName() == caption)
        return;
    title_->setCaption(caption);
    partsChanged();
}

QString ReviewFrame::title() const
{
    return title_->text();
}

void ReviewFrame::setTint(const QColor& tint)
{
    // The tint has no part in the measures, which take the swatch at its fixed size, so the cache
    // stays valid.
    if (swatch_->color() != tint)
        swatch_->setColor(tint);
}

void ReviewFrame::setStrip(QWidget* strip)
{
    // Without this check, setting the same strip again would delete it and then keep the dangling
    // pointer.
    if (strip == strip_)
        return;
    delete strip_;
    strip_ = strip;
    if (strip_) {
        strip_->setParent(this);
        // Qt hides a widget when it moves to another parent, so the strip has to be shown again; a
        // caller that wants it hidden does so after this call.
        strip_->show();
    }
    partsChanged();
}

void ReviewFrame::addAction(QWidget* action)
{
    action->setParent(this);
    // The order of the calls is the order from left to right.
    actions_.push_back(action);
    partsChanged();
}

void ReviewFrame::addContent(QWidget* content)
{
    content->setParent(this);
    content_.push_back(content);
    partsChanged();
}

// Parts are laid out by the next relayout, which the owner calls once it has set them all.
void ReviewFrame::partsChanged()
{
    measures_.reset();
    updateGeometry();
}

const ReviewFrame::Measures& ReviewFrame::measures() const
{
    // The cache does not notice a part that is shown, hidden or given new text by its owner;
    // relayout() must follow such a change.
    if (measures_)
        return *measures_;
    Measures measured;
    measured.titleWidth = tintSwatchSize + titleSpacing + title_->sizeHint().width();
    measured.titleHeight = std::max(tintSwatchSize, title_->sizeHint().height());
    if (strip_ && !strip_->isHidden()) {
        const auto strip = strip_->sizeHint();
        measured.titleWidth += titleSpacing + strip.width();
        measured.titleHeight = std::max(measured.titleHeight, strip.height());
    }
    for (const auto* action : actions_) {
        // isHidden() and not !isVisible(): in a card that is not on screen yet no child is
        // visible, but the parts not hidden themselves must still be measured.
        if (action->isHidden())
            continue;
        const auto size = action->sizeHint();
        // The gap is added only from the second shown action on: widths of 70 and 60 give 70 + 6 +
        // 60 = 136.
        measured.actionsWidth += (measured.actionsWidth > 0 ? actionSpacing : 0) + size.width();
        measured.actionsHeight = std::max(measured.actionsHeight, size.height());
    }
    measures_ = measured;
    return *measures_;
}

bool ReviewFrame::isNarrowAt(int width) const
{
    const auto& measured = measures();
    const int inner = width - 2 * padding;
    // A card without shown actions is never narrow. With a title of 150 and actions of 120 the
    // header needs 150 + 8 + 120 = 278; a card 300 wide has 272 inside, so the actions go below.
    return measured.actionsWidth > 0 && measured.titleWidth + minimumGap + measured.actionsWidth > inner;
}

int ReviewFrame::headerHeight(int innerWidth) const
{
    const auto& measured = measures();
    // isNarrowAt() expects the card's outer width, so the padding is added back.
    if (isNarrowAt(innerWidth + 2 * padding))
        return measured.titleHeight + titleSpacing + measured.actionsHeight;
    return std::max(measured.titleHeight, measured.actionsHeight);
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
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

int ReviewFrame::contentHeight(int innerWidth) const
{
    int height = 0;
    bool first = true;
    for (const auto* content : shownContent()) {
        // Spacing goes between shown widgets only, not before the first, so hidden content leaves
        // no gap.
        height += (first ? 0 : contentSpacing) + heightAt(content, innerWidth);
        first = false;
    }
    return height;
}

int ReviewFrame::heightForWidth(int width) const
{
    const int inner = std::max(1, width - 2 * padding);
    const int content = contentHeight(inner);
    // With a header of 24 and content of 40 the height is 14 + 24 + 10 + 40 + 14 = 102; without
    // content the header spacing goes too, which leaves 52.
    return padding + headerHeight(inner) + (content > 0 ? headerSpacing + content : 0) + padding;
}

QSize ReviewFrame::sizeHint() const
{
    const auto& measured = measures();
    // The hint never falls below the current width, and its height is the one for the width it
    // returns.
    const int width = std::max(this->width(), 2 * padding + measured.titleWidth + minimumGap + measured.actionsWidth);
    return {width, heightForWidth(width)};
}

void ReviewFrame::relayout()
{
    partsChanged();
    place();
}

void ReviewFrame::place()
{
    if (width() <= 0)
        return;
    const auto& measured = measures();
    const int inner = std::max(1, width() - 2 * padding);
    const bool narrow = isNarrowAt(width());
    const int titleRow = narrow ? measured.titleHeight : std::max(measured.titleHeight, measured.actionsHeight);
    // The title group, centred on its row.
    int x = padding;
    // Each call moves the shared x past the widget it placed; the gaps are added by the code
    // between the calls.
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
    const int actionsTop = narrow ? padding + measured.titleHeight + titleSpacing : padding;
    const int actionsRow = narrow ? measured.actionsHeight : titleRow;
    // actionsWidth has no gap after the last action, so the row ends at the padding: at a width of
    // 400, actions of 136 start at 14 + 372 - 136 = 250 and end at 386.
    x = narrow ? padding : padding + inner - measured.actionsWidth;
    for (auto* action : actions_) {
        if (action->isHidden())
            continue;
        centred(action, actionsTop, actionsRow, action->sizeHint());
        x += actionSpacing;
    }
    // These steps have to match heightForWidth() and contentHeight(), or the last content would be
    // cut off or leave a gap.
    int y = padding + headerHeight(inner) + headerSpacing;
    for (auto* content : shownContent()) {
        const int height = heightAt(content, inner);
        content->setGeometry(padding, y, inner, height);
        y += height + contentSpacing;
    }
    update();
}

void ReviewFrame::resizeEvent(QResizeEvent*)
{
    place();
}


void ReviewFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCard(painter, QRectF(rect()), Palette::panel(), cornerRadius);
}

} // namespace vellory::app
