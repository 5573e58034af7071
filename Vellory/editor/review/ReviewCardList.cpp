/*
 * Stacks the review cards of one block: pending suggestions, then comments, then the composer
 * while a comment is being written on that block. bind stores the block; rebuild matches cards to
 * its items by id, reusing retired cards where it can, and updateComposer opens or closes the
 * composer. Both change only which cards exist, so changed must follow them: it places and shows
 * the cards and emits heightChanged when the total height differs. controllerAlive_ is tested
 * before rebuild and updateComposer use the controller.
 */
#include "editor/review/ReviewCardList.h"

#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/review/CommentCard.h"
#include "editor/review/CommentComposer.h"
#include "editor/review/SuggestionCard.h"

#include <algorithm>

namespace vellory::app {

namespace {

// Cards kept for the next items of a row bound to another block.
constexpr std::size_t spareLimit = 4;

} // namespace

ReviewCardList::ReviewCardList(BlockEditorController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , controllerAlive_(&controller)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&controller, &BlockEditorController::commentingBlockIDChanged, this, [this] {
        updateComposer();
        changed();
    });
    connect(&controller.model(), &AppModel::showResolvedCommentsChanged, this, [this] {
        rebuild();
        changed();
    });
    setHidden(true);
}

void ReviewCardList::bind(const Block& block)
{
    const bool sameBlock = block.id == block_.id;
    // The same items: no card is touched. Only a suggestion's card shows the block's text, so typing
    // in a block without one changes nothing here.
    if (sameBlock && block.suggestions == block_.suggestions && block.comments == block_.comments
        && (block.suggestions.empty() || block.text.sharesStorageWith(block_.text))) {
        // The copy is renewed even though no card changes: the next bind compares against it, and
        // a later rebuild reads its items from it.
        block_ = block;
        return;
    }
    block_ = block;
    rebuild();
    updateComposer();
    changed();
}

// Removes from the map the cards whose id is not in keep. With an empty spare list, six removed
// cards leave four spare and two deleted. deleteLater keeps a card whole until a handler of its
// own that may still be running has returned. erase gives the next position, so that branch does
// not advance the iterator.
template<class Card>
void ReviewCardList::retire(
    std::map<std::string, Card*>& cards, std::vector<Card*>& spare, const std::vector<std::string>& keep)
{
    for (auto it = cards.begin(); it != cards.end();) {
        if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) {
            ++it;
            continue;
        }
        it->second->hide();
        if (spare.size() < spareLimit)
            spare.push_back(it->second);
        else
            it->second->deleteLater();
        it = cards.erase(it);
    }
}

// A spare card still holds its former item and stays hidden. The caller must set the new item on
// it, and layoutCards shows it.
template<class Card> Card* ReviewCardList::take(std::vector<Card*>& spare)
{
    if (spare.empty()) {
        auto* card = new Card(controller_.model(), this);
        // At the column's width, its text is laid out once, at that width.
        card->resize(std::max(1, width()), card->height());
        return card;
    }
    auto* card = spare.back();
    spare.pop_back();
    return card;
}

int ReviewCardList::estimatedHeight(const Block& block, bool showResolvedComments, int width)
{
    // A card's chrome and header, and its text at about 7 pixels a character.
    constexpr int chrome = 2 * ReviewFrame::padding + 26 + ReviewFrame::headerSpacing;
    // At least 1, since a width smaller than the padding would otherwise make the division in add
    // fail or turn negative.
    const int perLine = std::max(1, (width - 2 * ReviewFrame::padding) / 7);
    int height = 0;
    const auto add = [&](std::size_t characters, int lineHeight, int extra) {
        // 100 characters at 40 a line give 1 + 2 = 3 lines. An empty text still counts as one.
        const int lines = 1 + static_cast<int>(characters) / perLine;
        height += (height > 0 ? spacing : 0) + chrome + lines * lineHeight + extra;
    };
    // The two filters here must match those in rebuild, or the estimate counts cards that the list
    // does not show.
    for (const auto& suggestion : block.suggestions) {
        if (suggestion.status == SuggestionStatus::pending)
            add(block.text.size() + suggestion.proposedText.size(), 21, suggestion.rationale.empty() ? 0 : 24);
    }
    for (const auto& comment : block.comments) {
        if (!comment.resolved || showResolvedComments)
            add(comment.text.size(), 19, 0);
    }
    return height;
}

void ReviewCardList::rebuild()
{
    // Cleared before the controller is tested, so that without a controller the list has no cards
    // left to lay out.
    order_.clear();
    if (!controllerAlive_)
        return;
    const bool showResolved = controller_.model().showResolvedComments();
    // These pointers lead into block_, which must not be replaced until the loops below are done.
    std::vector<const Suggestion*> suggestions;
    std::vector<std::string> suggestionIDs;
    for (const auto& suggestion : block_.suggestions) {
        if (suggestion.status == SuggestionStatus::pending) {
            suggestions.push_back(&suggestion);
            suggestionIDs.push_back(suggestion.id);
        }
    }
    std::vector<const Comment*> comments;
    std::vector<std::string> commentIDs;
    for (const auto& comment : block_.comments) {
        if (!comment.resolved || showResolved) {
            comments.push_back(&comment);
            commentIDs.push_back(comment.id);
        }
    }
    // Cards of items that went first, so that new items take them over.
    retire(suggestions_, spareSuggestions_, suggestionIDs);
    retire(comments_, spareComments_, commentIDs);
    for (const auto* suggestion : suggestions) {
        // A reference to the map's own slot: an unknown id creates a null entry, which the line
        // below fills in place. A known id keeps its card, so an item that stays in the block does
        // not change widgets.
        auto*& card = suggestions_[suggestion->id];
        if (!card)
            card = take(spareSuggestions_);
        card->setSuggestion(block_, *suggestion);
        order_.push_back(card);
    }
    for (const auto* comment : comments) {
        auto*& card = comments_[comment->id];
        if (!card)
            card = take(spareComments_);
        card->setComment(*comment);
        order_.push_back(card);
    }
}

void ReviewCardList::updateComposer()
{
    // An unbound list has an empty block id and never opens a composer, whatever the controller
    // holds.
    const bool open = controllerAlive_ && !block_.id.empty() && controller_.commentingBlockID() == block_.id;
    if (composer_ && (!open || composer_->blockID() != block_.id)) {
        // The focus waits on the row rather than jumping to whatever field comes next.
        if (composer_->field()->hasFocus() && parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        composer_->hide();
        // Deleted later because CommentComposer::cancel may still be running on it: cancel clears
        // the commenting id, and that change leads here.
        composer_->deleteLater();
        composer_ = nullptr;
    }
    if (open && !composer_) {
        composer_ = new CommentComposer(controller_, block_.id, this);
        // A longer draft makes the composer taller, so the cards are measured and placed again as
        // the text changes.
        connect(composer_->field(), &QTextEdit::textChanged, this, &ReviewCardList::changed);
    }
}

void ReviewCardList::applyStyle()
{
    for (auto& [id, card] : suggestions_)
        card->applyStyle();
    changed();
}

bool ReviewCardList::isEmpty() const
{
    return order_.empty() && !composer_;
}

// Measuring and placing both go through this list, so they agree on the cards and their order,
// with the composer last.
std::vector<QWidget*> ReviewCardList::cards() const
{
    auto all = order_;
    if (composer_)
        all.push_back(composer_);
    return all;
}

SuggestionCard* ReviewCardList::suggestionCard(const std::string& suggestionID) const
{
    const auto found = suggestions_.find(suggestionID);
    return found == suggestions_.end() ? nullptr : found->second;
}

CommentCard* ReviewCardList::commentCard(const std::string& commentID) const
{
    const auto found = comments_.find(commentID);
    return found == comments_.end() ? nullptr : found->second;
}

void ReviewCardList::focusComposer()
{
    if (composer_)
        composer_->focusField();
}

int ReviewCardList::heightForWidth(int width) const
{
    int height = 0;
    // The gap goes between cards only: three cards of height 50 give 150 plus two spacings.
    for (const auto* card : cards())
        height += (height > 0 ? spacing : 0) + card->heightForWidth(width);
    return height;
}

QSize ReviewCardList::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

void ReviewCardList::changed()
{
    setHidden(isEmpty());
    updateGeometry();
    layoutCards();
    const int height = heightForWidth(std::max(1, width()));
    // The cards are already placed by now; the signal tells the owner that the total differs, so a
    // keystroke that adds no line sends nothing.
    if (height != height_) {
        height_ = height;
        Q_EMIT heightChanged();
    }
}

void ReviewCardList::resizeEvent(QResizeEvent*)
{
    // Places the cards without touching height_ or emitting heightChanged, so an owner that
    // resizes the list in answer to that signal is not called again from its own resize.
    layoutCards();
}

void ReviewCardList::layoutCards()
{
    int y = 0;
    for (auto* card : cards()) {
        const int height = card->heightForWidth(width());
        card->setGeometry(0, y, width(), height);
        // Makes new cards visible, and also reused ones, which retire had hidden.
        card->show();
        y += height + spacing;
    }
}

} // namespace vellory::app
