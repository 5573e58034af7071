/*
 * Shows one stored comment and keeps its age current while the card is visible. setComment copies
 * the comment into the card and redraws what depends on it; showDate works from that copy and is
 * called by setComment, by showEvent and by the signals of the shared clock. The buttons do not
 * change the card themselves: they pass the comment's id to the store through the model, and the
 * card looks different once setComment is called with the changed comment.
 */
#include "editor/review/CommentCard.h"

#include "core/AppModel.h"
#include "editor/review/CardText.h"
#include "editor/review/RelativeDate.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QLabel>

#include <utility>

namespace vellory::app {

namespace {

constexpr int textSize = 13;
constexpr qreal textLineSpacing = 3;

} // namespace

CommentCard::CommentCard(AppModel& model, QWidget* parent)
    : ReviewFrame(QStringLiteral("Comment"), Palette::yellow(), parent)
    , model_(model)
    , text_(new CardText(this))
    , date_(plainLabel({}, this))
    , resolve_(new PillButton(QStringLiteral("Resolve"), false, QStringLiteral("checkmark"), this))
    , reopen_(new PillButton(QStringLiteral("Reopen"), false, QStringLiteral("arrow.uturn.backward"), this))
    , delete_(new PillButton(QStringLiteral("Delete"), false, QStringLiteral("trash"), this))
{
    date_->setFont(sansFont(11));
    Palette::setTextColor(*date_, Palette::muted());
    // In the page's viewport a label would take the text colour, ink.
    date_->setForegroundRole(QPalette::WindowText);
    setStrip(date_);
    addAction(resolve_);
    addAction(reopen_);
    addAction(delete_);
    addContent(text_);
    connect(resolve_, &PillButton::clicked, this, [this] { setResolved(true); });
    connect(reopen_, &PillButton::clicked, this, [this] { setResolved(false); });
    connect(delete_, &PillButton::clicked, this, &CommentCard::remove);
}

// The date moves on with the clock only while the card is on the screen; shown again, it is said anew.
void CommentCard::showEvent(QShowEvent* event)
{
    ReviewFrame::showEvent(event);
    clockConnection_
        = connect(&RelativeDateClock::shared(), &RelativeDateClock::refresh, this, [this] { showDate(); });
    showDate();
}

void CommentCard::hideEvent(QHideEvent* event)
{
    ReviewFrame::hideEvent(event);
    disconnect(clockConnection_);
    // Emptied as well as disconnected, because showDate reads a set connection as already
    // listening. clockConnection_ needs no such reset: showEvent overwrites it without testing it.
    disconnect(std::exchange(secondsConnection_, {}));
}

void CommentCard::setComment(const Comment& comment)
{
    // The resolved flag counts as a text change because the text's colour depends on it. An empty
    // stored id means that no comment has been set yet, so the first one is drawn even if its
    // fields equal the defaults.
    const bool textChanged = comment.id != comment_.id || comment.text != comment_.text
        || comment.resolved != comment_.resolved || comment_.id.empty();
    comment_ = comment;
    const bool resolved = comment.resolved;
    setTitle(resolved ? QStringLiteral("Resolved") : QStringLiteral("Comment"), qtText(comment.author));
    setTint(resolved ? Palette::line() : Palette::yellow());
    // Passes false because relayout at the end of this method covers the new date too.
    showDate(false);
    resolve_->setHidden(resolved);
    reopen_->setHidden(!resolved);
    if (textChanged) {
        // The whole card's text is greyed once the comment is resolved.
        Palette::setTextColor(*this, resolved ? Palette::muted() : Palette::ink());
        auto colors = text_->palette();
        colors.setColor(QPalette::Text, resolved ? Palette::muted() : Palette::ink());
        text_->setPalette(colors);
        text_->showPlain(qtText(comment.text), sansFont(textSize), textLineSpacing);
    }
    relayout();
}

void CommentCard::showDate(bool relayingOut)
{
    if (comment_.id.empty())
        return;
    auto& clock = RelativeDateClock::shared();
    // A comment under a minute old counts its seconds; then the half-minute refresh will do.
    const bool young = isVisible() && clock.countsSeconds(comment_.createdAt);
    if (young && !secondsConnection_)
        secondsConnection_ = connect(&clock, &RelativeDateClock::secondPassed, this, [this] { showDate(); });
    else if (!young && secondsConnection_)
        disconnect(std::exchange(secondsConnection_, {}));
    const QString text = relativeDateText(comment_.createdAt, clock.now());
    // Most ticks end here: at 3 minutes 30 the text is the same as at 3 minutes, and the card is
    // not laid out again.
    if (text == date_->text())
        return;
    date_->setText(text);
    // "now" becomes "2 minutes ago": the header makes room for it.
    if (relayingOut)
        relayout();
}

void CommentCard::setResolved(bool resolved)
{
    auto& store = model_.store();
    // The id is captured by value, so it stays the same even if setComment replaces comment_ while
    // the closure runs.
    model_.perform([&, id = comment_.id] { store.review().setCommentResolved(id, resolved); });
}

void CommentCard::remove()
{
    auto& store = model_.store();
    model_.perform([&, id = comment_.id] { store.review().deleteComment(id); });
}

} // namespace vellory::app
