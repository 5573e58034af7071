#pragma once

#include "platform/Subscription.h"

#include <QWidget>

#include <optional>
#include <string_view>
#include <vector>

class QStackedWidget;
class QVBoxLayout;

namespace vellory::app {

class ActivityPanel;
class AppModel;
class ReviewPanel;
class SegmentedTabs;

// The inspector's tabs, in the order of the strip; the raw value is the label and what the
// setting holds.
enum class InspectorTab { assistant, review, activity };

std::string_view rawValue(InspectorTab tab);
// None for a text that names no tab.
std::optional<InspectorTab> inspectorTab(std::string_view raw);

// The inspector pane on the right of the main window: a strip of tabs over the assistant, review
// and activity panels. The tab chosen last is kept under "inspectorTab"; while the assistant is not
// ready its tab is left out and the Review tab shows in its place, and once it is ready the
// Assistant tab comes back, chosen again if it was.
class InspectorView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* tabKey = "inspectorTab";

    explicit InspectorView(AppModel& model, QWidget* parent = nullptr);

    std::vector<InspectorTab> availableTabs() const;
    InspectorTab shownTab() const;
    // Chooses the tab as a click on its segment does.
    void choose(InspectorTab tab);

    // The Assistant tab's panel, in place of its placeholder; the inspector takes it over.
    void setAssistantPanel(QWidget* panel);
    QWidget* assistantPanel() const { return assistant_; }
    ReviewPanel* reviewPanel() const { return review_; }
    ActivityPanel* activityPanel() const { return activity_; }
    SegmentedTabs* tabStrip() const { return tabs_; }
    QWidget* currentPanel() const;

private:
    void refresh();

    AppModel& model_;
    QVBoxLayout* layout_;
    SegmentedTabs* tabs_ = nullptr;
    std::vector<InspectorTab> stripTabs_;
    QStackedWidget* stack_;
    QWidget* assistant_;
    ReviewPanel* review_;
    ActivityPanel* activity_;
    Subscription assistantSubscription_;
    Subscription defaultsSubscription_;
};

} // namespace vellory::app
