#pragma once

#include "editor/inspector/ReviewGroups.h"
#include "editor/inspector/WrappedTextView.h"
#include "editor/review/DiffText.h"

#include <QWidget>

#include <cstdint>

class QLabel;

namespace vellory::app {

class AppModel;
class ElidedLabel;
class PillButton;

// One open item of the review panel: where it is, who wrote it, what it says (a suggestion as the
// word diff of the block's current text against the proposal), and its decisions. A click
// outside the buttons shows its block in the editor.
class ReviewItemRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int bodyLines = 5;

    ReviewItemRow(AppModel& model, QWidget* parent = nullptr);

    // Shows the item; does nothing when it shows just that already.
    void bind(const ReviewItem& item);
    // A section above the item was renamed: the location line alone changes.
    void setLocation(const std::string& location);
    const ReviewItem& item() const { return item_; }
    // How many times the row was filled with an item: for the tests and the benchmark.
    std::uint64_t bindCount() const { return binds_; }

    ElidedLabel* location() const { return location_; }
    QLabel* author() const { return author_; }
    QLabel* verb() const { return verb_; }
    WrappedTextView* body() const { return body_; }
    PillButton* resolveButton() const { return resolve_; }
    PillButton* acceptButton() const { return accept_; }
    PillButton* rejectButton() const { return reject_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool shows(const ReviewItem& item) const;
    void resolve();
    void accept();
    void reject();

    AppModel& model_;
    ReviewItem item_;
    bool bound_ = false;
    std::uint64_t binds_ = 0;
    bool pressed_ = false;
    DiffText diff_;
    ElidedLabel* location_;
    QLabel* author_;
    QLabel* verb_;
    WrappedTextView* body_;
    PillButton* resolve_;
    PillButton* accept_;
    PillButton* reject_;
};

} // namespace vellory::app
