/*
 * Shows one suggestion as a diff with its rationale and passes the reader's decision to the model.
 * The constructor hands the parts to the frame once; setSuggestion() then refills them and hides
 * those that do not apply, before a single relayout. Both buttons act on the identifier from the
 * last setSuggestion() call.
 */
#include "editor/review/SuggestionCard.h"

#include "core/AppModel.h"
#include "core/EditorFont.h"
#include "editor/review/CardText.h"
#include "editor/review/StaleBadge.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QLabel>

namespace vellory::app {

namespace {

constexpr double diffBaseSize = 14;
constexpr qreal diffLineSpacing = 3;

QLabel* secondaryLine(const QString& text, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(sansFont(12));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Palette::setTextColor(*label, Palette::muted());
    return label;
}

} // namespace

SuggestionCard::SuggestionCard(AppModel& model, QWidget* parent)
    : ReviewFrame(QStringLiteral("Suggestion"), Palette::green(), parent)
    , model_(model)
    , diff_(new CardText(this))
    , rationale_(secondaryLine({}, this))
    , staleNote_(secondaryLine(
          QStringLiteral("The block changed after this was written. Accepting replaces the current text."), this))
    , badge_(new StaleBadge(this))
    , accept_(new PillButton(QStringLiteral("Accept"), true, QStringLiteral("checkmark"), this))
    , reject_(new PillButton(QStringLiteral("Reject"), false, QStringLiteral("xmark"), this))
{
    setStrip(badge_);
    addAction(accept_);
    addAction(reject_);
    // Content is stacked in the order it is added: diff, rationale, stale note.
    addContent(diff_);
    addContent(rationale_);
    addContent(staleNote_);
    connect(accept_, &PillButton::clicked, this, &SuggestionCard::accept);
    connect(reject_, &PillButton::clicked, this, &SuggestionCard::reject);
}

void SuggestionCard::setSuggestion(const Block& block, const Suggestion& suggestion)
{
    // Compared before the identifier is overwritten in the next step.
    const bool sameSuggestion = suggestion.id == suggestionID_;
    suggestionID_ = suggestion.id;
    stale_ = block.isStale(suggestion);
    setTitle(QStringLiteral("Suggestion"), qtText(suggestion.author));
    bool changed = false;
    const auto& segments = diffText_.diff(block.text, suggestion.proposedText, &changed);
    // A card can be reused for another suggestion, whose diff is shown even if it equals the last
    // one. A new font alone does not pass this test; applyStyle() handles that.
    if (changed || !sameSuggestion)
        diff_->showDiff(segments, editorTextFont(diffBaseSize, model_.defaults()), diffLineSpacing);
    rationale_->setText(qtText(suggestion.rationale));
    // The frame skips hidden parts when it measures, so visibility has to be settled before
    // relayout().
    rationale_->setHidden(suggestion.rationale.empty());
    staleNote_->setHidden(!stale_);
    badge_->setHidden(!stale_);
    relayout();
}

void SuggestionCard::applyStyle()
{
    // The segments kept from the last diff are shown again in the new font, without comparing the
    // texts anew.
    diff_->showDiff(diffText_.segments(), editorTextFont(diffBaseSize, model_.defaults()), diffLineSpacing);
    relayout();
}

void SuggestionCard::accept()
{
    model_.acceptSuggestion(suggestionID_);
}

void SuggestionCard::reject()
{
    auto& store = model_.store();
    model_.perform([&] { store.review().reject(suggestionID_); });
}

} // namespace vellory::app
