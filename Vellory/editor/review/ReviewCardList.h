#pragma once

#include "model/records/Block.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

class BlockEditorController;
class CommentCard;
class CommentComposer;
class SuggestionCard;

// The review cards under a block, in this order: one per pending suggestion, one per comment
// (resolved ones only while the model shows them), and the comment composer while the controller
// writes a comment on the block. Cards are kept by their item's identifier and updated in place;
// a card whose item went is hidden at once and kept for the next item of its kind (the page binds
// rows to one block after another), or deleted later, never inside its own event (its button may
// be the one that removed it). Hidden while it holds no card.
class ReviewCardList : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    ReviewCardList(BlockEditorController& controller, QWidget* parent = nullptr);

    void bind(const Block& block);
    // About how tall the cards of a block are at the width, before any is made.
    static int estimatedHeight(const Block& block, bool showResolvedComments, int width);
    void applyStyle();
    bool isEmpty() const;

    SuggestionCard* suggestionCard(const std::string& suggestionID) const;
    CommentCard* commentCard(const std::string& commentID) const;
    CommentComposer* composer() const { return composer_; }
    // The cards in their order, the composer last.
    std::vector<QWidget*> cards() const;
    void focusComposer();

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

Q_SIGNALS:
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void updateComposer();
    void changed();
    void layoutCards();
    template<class Card>
    void retire(std::map<std::string, Card*>& cards, std::vector<Card*>& spare, const std::vector<std::string>& keep);
    template<class Card> Card* take(std::vector<Card*>& spare);

    BlockEditorController& controller_;
    QPointer<BlockEditorController> controllerAlive_;
    Block block_;
    std::map<std::string, SuggestionCard*> suggestions_;
    std::map<std::string, CommentCard*> comments_;
    std::vector<SuggestionCard*> spareSuggestions_;
    std::vector<CommentCard*> spareComments_;
    std::vector<QWidget*> order_;
    CommentComposer* composer_ = nullptr;
    int height_ = -1;
};

} // namespace vellory::app
