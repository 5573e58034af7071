/*
 * Builds one block's row and keeps its parts in place. The constructor makes the field, ornament,
 * box or caption according to the kind, and most later code tests those pointers. bind() hands a
 * block to the parts that show it and ends in layoutParts(), which places them by surfaceHeight()
 * and cardsHeight(). heightForWidth() adds up the same two heights, so what the row reports agrees
 * with how it is laid out. When a part's height changes, the row lays itself out first and then
 * emits heightChanged().
 */
#include "editor/row/BlockRow.h"

#include "assistant/AssistantWorkingRow.h"
#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockStyle.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/blocks/NameHighlighter.h"
#include "editor/pictures/IllustrationBlock.h"
#include "editor/review/ReviewCardList.h"
#include "editor/row/BlockGutter.h"
#include "editor/row/GutterTarget.h"
#include "editor/row/SceneBreak.h"
#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int quoteInset = 16;
constexpr int pullQuotePadding = 10;
constexpr int noteInsetX = 14;
constexpr int noteInsetY = 10;
constexpr int noteSpacing = 6;

} // namespace

BlockRow::BlockRow(BlockKind kind, BlockEditorController& controller, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , controller_(controller)
    , gutter_(new BlockGutter(controller, this))
    , cards_(new QWidget(this))
    , cardLayout_(new QVBoxLayout(cards_))
    , working_(new AssistantWorkingRow(controller.model().assistant(), cards_))
    , reviewCards_(new ReviewCardList(controller, cards_))
{
    setFocusPolicy(Qt::NoFocus);
    if (kind == BlockKind::sceneBreak) {
        sceneBreak_ = new SceneBreak(this);
    } else {
        field_ = new BlockTextEdit(this);
        highlighter_ = new NameHighlighter(field_->document());
        connect(field_, &BlockTextEdit::heightChanged, this, [this] {
            layoutParts();
            Q_EMIT heightChanged();
        });
    }
    if (kind == BlockKind::illustration) {
        // The brief's field goes into the illustration's box, with the picture and its controls.
        illustration_ = new IllustrationBlock(controller.model(), field_, this);
        connect(illustration_, &IllustrationBlock::heightChanged, this, [this] {
            layoutParts();
            Q_EMIT heightChanged();
        });
    }
    if (kind == BlockKind::note) {
        noteCaption_ = new CapsLabel(QStringLiteral("Author note · not exported"), 10, this);
        auto colors = noteCaption_->palette();
        colors.setColor(QPalette::WindowText, Palette::muted());
        noteCaption_->setPalette(colors);
    }
    cardLayout_->setContentsMargins(0, 0, 0, 0);
    cardLayout_->setSpacing(cardSpacing);
    cardLayout_->addWidget(working_);
    cardLayout_->addWidget(reviewCards_);
    connect(reviewCards_, &ReviewCardList::heightChanged, this, [this] {
        layoutParts();
        Q_EMIT heightChanged();
    });
    applyStyle(controller.model().defaults());
}

BlockRow::~BlockRow() = default;

void BlockRow::bind(const Block& block, const Project* tintNamesOf, const std::vector<std::string>& excluding)
{
    // Compared before block_ is overwritten. A new row holds an empty identifier, so its first
    // bind takes the path for another block.
    const bool sameBlock = !block_.id.empty() && block.id == block_.id;
    block_ = block;
    // The tints are ready before the text: laying out new text tints it in the same pass.
    const bool tintsChanged = updateTints(tintNamesOf, excluding);
    bool textShown = false;
    if (field_) {
        textShown = sameBlock ? field_->adoptStoreText(block.text.str())
                              : field_->bind(&controller_, block.id, block.text.str());
    }
    // Text that stayed as it was gets no new layout, so changed tints need a pass of their own. A
    // scene break never gets here: without a highlighter, updateTints() answers false.
    if (tintsChanged && !textShown)
        highlighter_->rehighlight();
    if (illustration_)
        illustration_->bind(block);
    working_->setSubject(block.id);
    gutter_->bind(block);
    reviewCards_->bind(block);
    layoutParts();
}

void BlockRow::applyStyle(const UserDefaults& defaults)
{
    // Styled ahead of the early return, because a scene break has no field but still has cards.
    reviewCards_->applyStyle();
    if (!field_)
        return;
    field_->applyStyle(BlockStyle::of(kind_, defaults));
    layoutParts();
}

void BlockRow::setNameTints(const Project* project, const std::vector<std::string>& excluding)
{
    if (updateTints(project, excluding))
        highlighter_->rehighlight();
}

// Searches block_.text, so bind() has to store the new block before it calls this. Repainting is
// left to the caller: bind() can then leave it to the layout of new text, while setNameTints()
// asks for it at once.
bool BlockRow::updateTints(const Project* project, const std::vector<std::string>& excluding)
{
    if (!highlighter_)
        return false;
    const bool on = project != nullptr && !project->entries.empty();
    if (!on) {
        // Losing the tints counts as a change once: the first call without entries answers true so
        // that the old colours are cleared, and the next answers false.
        const bool had = tinted_.on;
        tinted_ = {};
        highlighter_->clear();
        return had;
    }
    // Shared storage answers at once: the usual case of nothing changed costs no look-up.
    if (tinted_.on && tinted_.text.sharesStorageWith(block_.text) && tinted_.entries == project->entries
        && tinted_.excluding == excluding)
        return false;
    tinted_ = {block_.text, project->entries, excluding, true};
    highlighter_->find(block_.text.str(), *project, excluding);
    return true;
}

void BlockRow::refreshWork()
{
    // Only the notice appearing or going moves anything here; a refresh that leaves it shown or
    // hidden costs no layout.
    const bool wasShown = !working_->isHidden();
    working_->refresh();
    if (wasShown != !working_->isHidden()) {
        layoutParts();
        Q_EMIT heightChanged();
    }
}

BlockRow::Insets BlockRow::surfaceInsets() const
{
    switch (kind_) {
    case BlockKind::quote:
        return {quoteInset, 0, 0, 0};
    case BlockKind::pullQuote:
        return {0, pullQuotePadding, 0, pullQuotePadding};
    case BlockKind::note:
        // The field starts below the caption: with a caption 12 px high, it is 10 + 12 + 6 = 28 px
        // down.
        return {
            noteInsetX, noteInsetY + noteCaption_->sizeHint().height() + noteSpacing, noteInsetX, noteInsetY};
    default:
        return {};
    }
}

int BlockRow::surfaceHeight(int width) const
{
    if (sceneBreak_)
        return SceneBreak::preferredHeight();
    if (illustration_)
        return illustration_->heightForWidth(std::max(1, width - gutterWidth));
    const auto insets = surfaceInsets();
    // A quote in a row 600 px wide gets 600 - 52 - 16 = 532 px. The floor of 1 keeps the width
    // positive in a row narrower than its gutter and insets.
    const int fieldWidth = std::max(1, width - gutterWidth - insets.left - insets.right);
    return insets.top + field_->textHeightForWidth(fieldWidth) + insets.bottom;
}

int BlockRow::cardsHeight(int width) const
{
    // isHidden() and not isVisible(): a row measured off screen, or whose cards_ is still hidden,
    // has no visible children, yet their height must count.
    if (working_->isHidden() && reviewCards_->isHidden())
        return 0;
    // The added cardSpacing is the gap between the surface and the first card; layoutParts() takes
    // it off again for the height of cards_ itself.
    return cardSpacing + cardLayout_->heightForWidth(std::max(1, width - gutterWidth));
}

int BlockRow::heightForWidth(int width) const
{
    return surfaceHeight(width) + cardsHeight(width);
}

// Sets the document's width directly, since a row that is not shown may not have been resized to
// this width. The widths must match those that surfaceHeight() and the illustration's box give the
// field, or the measured height would differ from the one shown.
int BlockRow::measure(int width)
{
    if (illustration_) {
        field_->document()->setTextWidth(std::max(1, width - gutterWidth - 2 * IllustrationBlock::padding));
    } else if (field_) {
        const auto insets = surfaceInsets();
        field_->document()->setTextWidth(std::max(1, width - gutterWidth - insets.left - insets.right));
    }
    return heightForWidth(width);
}

void BlockRow::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void BlockRow::layoutParts()
{
    const int width = this->width();
    const int surface = surfaceHeight(width);
    // A surface lower than a target still gets a gutter 24 px high, which then reaches below the
    // surface.
    gutter_->setGeometry(0, 0, gutterWidth, std::max(surface, GutterTarget::targetHeight));
    if (sceneBreak_) {
        sceneBreak_->setGeometry(gutterWidth, 0, width - gutterWidth, surface);
    } else if (illustration_) {
        illustration_->setGeometry(gutterWidth, 0, width - gutterWidth, surface);
    } else {
        // The field keeps the spacing after its last line below the row's edge, in the gap to the
        // next row, so that it never scrolls its own text.
        const auto insets = surfaceInsets();
        const int fieldWidth = std::max(1, width - gutterWidth - insets.left - insets.right);
        field_->setGeometry(
            gutterWidth + insets.left, insets.top, fieldWidth, field_->heightForWidth(fieldWidth));
    }
    if (noteCaption_)
        noteCaption_->setGeometry(gutterWidth + noteInsetX, noteInsetY, width - gutterWidth - 2 * noteInsetX,
            noteCaption_->sizeHint().height());
    const int cards = cardsHeight(width);
    cards_->setVisible(cards > 0);
    if (cards > 0)
        cards_->setGeometry(gutterWidth, surface + cardSpacing, width - gutterWidth, cards - cardSpacing);
    // The surface can change its height while the row keeps its size, and the decoration is drawn
    // to the surface's height.
    update();
}

void BlockRow::paintEvent(QPaintEvent*)
{
    // The surface's height and not the row's, so that the decoration ends above the cards.
    const int surface = surfaceHeight(width());
    QPainter painter(this);
    switch (kind_) {
    case BlockKind::quote:
        painter.fillRect(QRect(gutterWidth, 0, 1, surface), Palette::line());
        break;
    case BlockKind::pullQuote:
        painter.fillRect(QRect(gutterWidth, 0, width() - gutterWidth, 1), Palette::line());
        painter.fillRect(QRect(gutterWidth, surface - 1, width() - gutterWidth, 1), Palette::line());
        break;
    case BlockKind::note: {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen dashed(Palette::line(), 1);
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        // The half-pixel offset centres the 1 px pen on whole pixels: with a surface 40 high, the
        // outline runs from 0.5 to 39.5 and its stroke fills the first and last pixel rows.
        painter.drawRoundedRect(QRectF(gutterWidth + 0.5, 0.5, width() - gutterWidth - 1, surface - 1), 8, 8);
        break;
    }
    default:
        break;
    }
}

} // namespace vellory::app
