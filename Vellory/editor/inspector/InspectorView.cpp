/*
 * Keeps three panels in a stack under a strip of tabs and lets refresh() bring both in line with
 * the stored tab and the assistant's readiness. A click on a segment does not switch the panel
 * directly: it goes through choose(), which writes the setting, and refresh() then reads it back.
 * Notices from the assistant and the defaults lead to the same refresh(). stripTabs_ holds the
 * tabs the present strip was built from, and turns a segment's index back into a tab.
 */
#include "editor/inspector/InspectorView.h"

#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "editor/inspector/ActivityPanel.h"
#include "editor/inspector/ReviewPanel.h"
#include "platform/UserDefaults.h"
#include "widgets/Palette.h"
#include "widgets/QtText.h"
#include "widgets/SegmentedTabs.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr InspectorTab allTabs[] = {InspectorTab::assistant, InspectorTab::review, InspectorTab::activity};

} // namespace

std::string_view rawValue(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::assistant:
        return "Assistant";
    case InspectorTab::review:
        return "Review";
    case InspectorTab::activity:
        return "Activity";
    }
    // Reached only by a value outside the enum, since the switch covers its three names.
    return "Review";
}

std::optional<InspectorTab> inspectorTab(std::string_view raw)
{
    // The comparison is exact, so changing a label in rawValue() makes settings stored under the
    // old one unreadable, and shownTab() then falls back to its default.
    for (const auto tab : allTabs)
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

InspectorView::InspectorView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , layout_(new QVBoxLayout(this))
    , stack_(new QStackedWidget)
    , assistant_(new QWidget)
    , review_(new ReviewPanel(model))
    , activity_(new ActivityPanel(model))
{
    Palette::setFill(*this, Palette::panel());
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(stack_, 1);
    stack_->addWidget(assistant_);
    stack_->addWidget(review_);
    stack_->addWidget(activity_);
    assistantSubscription_ = model_.assistant().subscribe([this](AssistantService::Property) { refresh(); });
    defaultsSubscription_ = model_.defaults().subscribe([this](const std::string& key) {
        if (key == tabKey)
            refresh();
    });
    refresh();
}

std::vector<InspectorTab> InspectorView::availableTabs() const
{
    if (model_.assistant().isReady())
        return {std::begin(allTabs), std::end(allTabs)};
    return {InspectorTab::review, InspectorTab::activity};
}

InspectorTab InspectorView::shownTab() const
{
    const auto stored = model_.defaults().string(tabKey);
    const auto tab = (stored ? inspectorTab(*stored) : std::nullopt).value_or(InspectorTab::assistant);
    const auto available = availableTabs();
    // Falling back to Review leaves the stored setting as it is, which is what lets the Assistant
    // tab return later.
    return std::find(available.begin(), available.end(), tab) != available.end() ? tab : InspectorTab::review;
}

void InspectorView::choose(InspectorTab tab)
{
    model_.preferences().set(tabKey, JSONValue(std::string(rawValue(tab))));
    // The write must come first, because refresh() asks shownTab() for the tab and gets no
    // argument.
    refresh();
}

void InspectorView::setAssistantPanel(QWidget* panel)
{
    const int index = stack_->indexOf(assistant_);
    // Noted before the removal, since the stack moves on to another page when its current one is
    // taken out.
    const bool current = stack_->currentWidget() == assistant_;
    stack_->removeWidget(assistant_);
    assistant_->deleteLater();
    assistant_ = panel;
    stack_->insertWidget(index, assistant_);
    if (current)
        stack_->setCurrentWidget(assistant_);
}

QWidget* InspectorView::currentPanel() const
{
    return stack_->currentWidget();
}

void InspectorView::refresh()
{
    const auto available = availableTabs();
    if (available != stripTabs_ || !tabs_) {
        stripTabs_ = available;
        QStringList titles;
        for (const auto tab : available)
            titles << qtText(rawValue(tab));
        if (tabs_) {
            // The layout holds the padded frame, not the strip itself. Deletion is deferred
            // because this can run inside the strip's own selectionChanged, by way of choose().
            layout_->removeWidget(tabs_->parentWidget());
            tabs_->parentWidget()->deleteLater();
        }
        // The strip sits 8 pixels in from every side.
        auto* frame = new QWidget;
        auto* padding = new QVBoxLayout(frame);
        padding->setContentsMargins(8, 8, 8, 8);
        tabs_ = new SegmentedTabs(titles, true);
        padding->addWidget(tabs_);
        layout_->insertWidget(0, frame);
        connect(tabs_, &SegmentedTabs::selectionChanged, this, [this](int index) {
            // Positions depend on the strip: without the assistant index 0 is Review, with it
            // index 0 is Assistant.
            if (index >= 0 && static_cast<std::size_t>(index) < stripTabs_.size())
                choose(stripTabs_[static_cast<std::size_t>(index)]);
        });
    }
    const auto shown = shownTab();
    // The search finds its tab, as shownTab() returns one of the available tabs and Review is in
    // both lists.
    const auto position = std::find(stripTabs_.begin(), stripTabs_.end(), shown) - stripTabs_.begin();
    {
        // Without the blocker a selection made here could reach choose() and overwrite a stored
        // Assistant with the Review that merely stands in for it.
        const QSignalBlocker blocker(tabs_);
        tabs_->setSelection(static_cast<int>(position));
    }
    switch (shown) {
    case InspectorTab::assistant:
        stack_->setCurrentWidget(assistant_);
        break;
    case InspectorTab::review:
        stack_->setCurrentWidget(review_);
        break;
    case InspectorTab::activity:
        stack_->setCurrentWidget(activity_);
        break;
    }
}

} // namespace vellory::app
