#pragma once

#include "editor/inspector/ReviewGroups.h"
#include "platform/Subscription.h"
#include "widgets/CoalescedCall.h"

#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vellory {
struct StoreChange;
}

namespace vellory::app {

class AppModel;
class InspectorGroup;
class ReviewItemRow;

// The Review tab: every pending suggestion and open comment of the open project, grouped by
// section in manuscript order, narrowed to one author on request, with "Accept all" for a
// section's suggestions. Rows are kept by their item's identifier and filled again only when what
// they show changed; the store's notices are taken in once per turn of the event loop, and a
// notice about one block looks at that block's rows alone, a typed section title at the rows of
// that section and its subsections; no other typed text shows here.
class ReviewPanel : public QScrollArea {
    Q_OBJECT

public:
    explicit ReviewPanel(AppModel& model, QWidget* parent = nullptr);
    ~ReviewPanel() override;

    const std::optional<std::string>& authorFilter() const { return authorFilter_; }
    void setAuthorFilter(std::optional<std::string> author);

    // What is shown, for the tests.
    QWidget* authorRow() const { return authorRow_; }
    QComboBox* authorPicker() const { return authorPicker_; }
    InspectorGroup* emptyGroup() const { return emptyGroup_; }
    QLabel* emptyText() const { return emptyText_; }
    // The section groups in their order, and each group's rows in theirs.
    std::vector<InspectorGroup*> groups() const;
    std::vector<ReviewItemRow*> rows(const InspectorGroup& group) const;
    ReviewItemRow* row(const std::string& itemID) const;
    QPushButton* acceptAllButton(const InspectorGroup& group) const;
    // The confirmation of "Accept all" while it is open.
    QMessageBox* acceptAllConfirmation() const { return confirmation_; }
    const std::optional<std::string>& sectionToAcceptAll() const { return sectionToAcceptAll_; }

    // Asks whether to accept every suggestion of the section; then runs the action or not.
    void confirmAcceptAll(const std::string& sectionID);
    void acceptAll();

    // Works in the notices that are waiting now, instead of on the next turn.
    void flush();
    // How many times the whole list was worked out again: for the tests and the benchmark.
    std::uint64_t fullUpdates() const { return fullUpdates_; }

private:
    struct GroupView {
        InspectorGroup* group = nullptr;
        QPushButton* acceptAll = nullptr;
        std::vector<ReviewItemRow*> rows;
    };

    void storeChanged(const StoreChange& change);
    void update();
    void reconcile();
    // False when the block's items are no longer the rows it has.
    bool rebindBlock(const std::string& blockID);
    // A section's typed title: its group's title and the location of the rows in it and below it.
    // False when the list is to be worked out again.
    bool retitle(const std::string& sectionID);
    void relocate(const Section& section, const std::string& location);
    GroupView& groupView(const Section& section);
    void placeRows(GroupView& view, std::vector<ReviewItemRow*> rows);
    void updateAuthors(const std::vector<std::string>& authors);
    void retire(QWidget* widget);

    AppModel& model_;
    std::optional<std::string> authorFilter_;
    std::optional<std::string> sectionToAcceptAll_;
    QPointer<QMessageBox> confirmation_;
    QWidget* content_;
    QVBoxLayout* layout_;
    QWidget* authorRow_;
    QComboBox* authorPicker_;
    std::vector<std::string> authors_;
    InspectorGroup* emptyGroup_;
    QLabel* emptyText_;
    std::map<std::string, GroupView> groups_;
    std::vector<std::string> groupOrder_;
    std::map<std::string, ReviewItemRow*> rows_;
    // The items shown of each block, in order.
    std::map<std::string, std::vector<std::string>> blockItems_;
    bool fullPending_ = true;
    std::set<std::string> pendingBlocks_;
    std::set<std::string> retitledSections_;
    std::uint64_t fullUpdates_ = 0;
    CoalescedCall updateCall_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
