#pragma once

#include "editor/review/DiffText.h"
#include "editor/review/ReviewFrame.h"
#include "model/records/Block.h"

class QLabel;

namespace vellory::app {

class AppModel;
class CardText;
class PillButton;
class StaleBadge;

// A pending suggestion under its block: what accepting it would do to the block's text as it is
// now (the word diff of the current text against the proposal), the rationale, and Accept and
// Reject. It turns stale, with a badge and a note, as soon as the block's text no longer is the
// text the suggestion was written against, and stops being stale when the text is back.
class SuggestionCard : public ReviewFrame {
    Q_OBJECT

public:
    SuggestionCard(AppModel& model, QWidget* parent = nullptr);

    // The suggestion, one of the block's, against the block as it is now.
    void setSuggestion(const Block& block, const Suggestion& suggestion);
    // The diff's font follows the editor size.
    void applyStyle();

    const std::string& suggestionID() const { return suggestionID_; }
    bool isStale() const { return stale_; }
    CardText* diffText() const { return diff_; }
    QLabel* rationale() const { return rationale_; }
    QLabel* staleNote() const { return staleNote_; }
    StaleBadge* badge() const { return badge_; }
    PillButton* acceptButton() const { return accept_; }
    PillButton* rejectButton() const { return reject_; }

private:
    void accept();
    void reject();

    AppModel& model_;
    std::string suggestionID_;
    bool stale_ = false;
    DiffText diffText_;
    CardText* diff_;
    QLabel* rationale_;
    QLabel* staleNote_;
    StaleBadge* badge_;
    PillButton* accept_;
    PillButton* reject_;
};

} // namespace vellory::app
