/*
 * Shows one review item as a card and passes the user's decisions on to the model. bind() fills
 * the labels and the body, unless shows() finds that the same content is already there, in which
 * case only the stored copy of the block is renewed. The click handlers and the buttons work from
 * item_, the last item bound. They do not alter the row themselves: a decision changes the store,
 * and the row follows when its owner binds it again or removes it.
 */
#include "editor/inspector/ReviewItemRow.h"

#include "core/AppModel.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/ViewModifiers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// Plain white space between the row's parts.
constexpr int lineSpacing = 6;

QList<QTextLayout::FormatRange> diffFormats(const std::vector<TextDiff::Segment>& segments, QString& text)
{
    QList<QTextLayout::FormatRange> formats;
    for (const auto& segment : segments) {
        const QString part = qtText(segment.text);
        // The range starts where the text ends so far, so it must be taken before the part is
        // added. Unchanged "The " followed by a changed "old" gives start 4, length 3. Sizes are
        // counted after conversion to QString, because the layout counts in its units and not in
        // the bytes of the source.
        if (segment.kind != TextDiff::Kind::same)
            formats.append(QTextLayout::FormatRange {
                static_cast<int>(text.size()), static_cast<int>(part.size()), DiffText::format(segment.kind)});
        text += part;
    }
    return formats;
}

} // namespace

ReviewItemRow::ReviewItemRow(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , location_(new ElidedLabel(Qt::ElideLeft, Qt::AlignLeft))
    , author_(plainLabel())
    , verb_(plainLabel())
    , body_(new WrappedTextView)
    , resolve_(new PillButton(QStringLiteral("Resolve"), false, QStringLiteral("checkmark")))
    , accept_(new PillButton(QStringLiteral("Accept"), true, QStringLiteral("checkmark")))
    , reject_(new PillButton(QStringLiteral("Reject"), false, QStringLiteral("xmark")))
{
    setToolTip(QStringLiteral("Show in the editor"));
    setAttribute(Qt::WA_StyledBackground, false);
    location_->setFont(sansFont(11));
    // The ignored width keeps a long location from widening the panel. The label cuts from the
    // left, so the end, the item's own section, stays readable.
    location_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Palette::setTextColor(*location_, Palette::muted());
    author_->setFont(sansFont(12, QFont::DemiBold));
    Palette::setTextColor(*author_, Palette::ink());
    verb_->setFont(sansFont(12));
    Palette::setTextColor(*verb_, Palette::muted());
    // As wide as its longer text: a suggestion turning stale as the author types asks nothing of
    // the panel's layout.
    verb_->setText(QStringLiteral("suggests \u00B7 stale"));
    verb_->setFixedSize(verb_->sizeHint());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(lineSpacing);
    layout->addWidget(location_);
    auto* byline = new QHBoxLayout;
    byline->setSpacing(6);
    byline->addWidget(author_);
    byline->addWidget(verb_);
    byline->addStretch(1);
    layout->addLayout(byline);
    layout->addWidget(body_);
    auto* buttons = new QHBoxLayout;
    // The 6 pixels on top add to the layout's spacing of 6, which sets the buttons 12 pixels below
    // the body.
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->setSpacing(6);
    buttons->addWidget(resolve_);
    buttons->addWidget(accept_);
    buttons->addWidget(reject_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(resolve_, &PillButton::clicked, this, &ReviewItemRow::resolve);
    connect(accept_, &PillButton::clicked, this, &ReviewItemRow::accept);
    connect(reject_, &PillButton::clicked, this, &ReviewItemRow::reject);
}

bool ReviewItemRow::shows(const ReviewItem& item) const
{
    // Before the first bind item_ is merely a default value, so bound_ is tested ahead of the
    // comparison.
    if (!bound_ || item.location != item_.location || item.block.id != item_.block.id || item.kind != item_.kind)
        return false;
    // A comment shows nothing of its block; a suggestion shows the block's text in its diff.
    return !item.isSuggestion() || item.block.text == item_.block.text;
}

void ReviewItemRow::setLocation(const std::string& location)
{
    if (location == item_.location)
        return;
    // The stored location changes along with the label: shows() compares it, and the review panel
    // reads it from item() when it lists a block's items again.
    item_.location = location;
    location_->setText(qtText(location));
}

void ReviewItemRow::bind(const ReviewItem& item)
{
    if (shows(item)) {
        // Other parts of the block may differ even though nothing visible does, so item() still
        // hands out the newest copy.
        item_.block = item.block;
        return;
    }
    ++binds_;
    bound_ = true;
    item_ = item;
    location_->setText(qtText(item.location));
    author_->setText(qtText(item.author()));
    QString text;
    QList<QTextLayout::FormatRange> formats;
    if (const auto* suggestion = item.suggestion()) {
        verb_->setText(item.block.isStale(*suggestion) ? QStringLiteral("suggests \u00B7 stale")
                                                       : QStringLiteral("suggests"));
        formats = diffFormats(diff_.diff(item.block.text, suggestion->proposedText), text);
    } else {
        text = qtText(item.comment()->text);
    }
    // Visibility is set both ways for each control, so a row that showed a comment can take a
    // suggestion and the reverse.
    verb_->setVisible(item.isSuggestion());
    resolve_->setVisible(!item.isSuggestion());
    accept_->setVisible(item.isSuggestion());
    reject_->setVisible(item.isSuggestion());
    body_->text().set(text, sansFont(13), 3, bodyLines, formats);
    // The text object was replaced behind the view's back through text(), so the view has to be
    // told after set().
    body_->changed();
}

void ReviewItemRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCard(painter, QRectF(rect()), Palette::paper(), 4);
}

void ReviewItemRow::mousePressEvent(QMouseEvent* event)
{
    // A press with another button clears the flag, so a release counts as a click only after a
    // left press on the row.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ReviewItemRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the row cancels the click, as with a button.
    const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (clicked)
        model_.revealBlock(item_.block.id);
}

void ReviewItemRow::resolve()
{
    // Does nothing when the row holds a suggestion, as comment() is then null.
    if (const auto* comment = item_.comment()) {
        // Copied so that the operation does not depend on item_, which the next bind() replaces.
        const std::string id = comment->id;
        model_.perform([&] { model_.store().review().setCommentResolved(id, true); });
    }
}

void ReviewItemRow::accept()
{
    // Accepting uses the model's own acceptSuggestion(), while reject() and resolve() run a store
    // operation inside perform().
    if (const auto* suggestion = item_.suggestion())
        model_.acceptSuggestion(std::string(suggestion->id));
}

void ReviewItemRow::reject()
{
    if (const auto* suggestion = item_.suggestion()) {
        const std::string id = suggestion->id;
        model_.perform([&] { model_.store().review().reject(id); });
    }
}

} // namespace vellory::app
