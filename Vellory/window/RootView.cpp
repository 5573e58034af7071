/*
 * Builds the window's panes and dividers and places them by hand. Resizing, showing or hiding the
 * inspector and a change of either stored width all end in layoutPanes, which reads the
 * preferences afresh and keeps the result in shown_. A divider stores its new width and leaves the
 * layout to the defaults subscription.
 */
#include "window/RootView.h"

#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "platform/UserDefaults.h"
#include "widgets/Palette.h"
#include "window/ColumnDivider.h"
#include "window/DetailView.h"
#include "window/HeaderBar.h"
#include "window/PaneFrame.h"

#include <QPainter>

#include <cmath>

namespace vellory::app {

// detail_ is made without a parent and then adopted by its PaneFrame, so it must stay declared
// before detailPane_.
RootView::RootView(AppModel& model, QWidget* sidebar, QWidget* inspector, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , header_(new HeaderBar(model, this))
    , detail_(new DetailView(model))
    , sidebar_(new PaneFrame(sidebar, Palette::panel(), this))
    , detailPane_(new PaneFrame(detail_, Palette::paper(), this))
    , inspector_(new PaneFrame(inspector, Palette::panel(), this))
{
    auto store = [this](std::string_view key) {
        return [this, key = std::string(key)](double width) { model_.preferences().set(key, width); };
    };
    sidebarDivider_ = new ColumnDivider(QStringLiteral("Outline width"), store(PaneLayout::sidebarWidthKey),
        PaneLayout::sidebarRange, +1, this);
    // The label starts empty; updateInspectorLabel fills it in below.
    inspectorDivider_
        = new ColumnDivider({}, store(PaneLayout::inspectorWidthKey), PaneLayout::inspectorRange, -1, this);
    // The grips reach over the panes' edges: they lie above them.
    sidebarDivider_->raise();
    inspectorDivider_->raise();
    updateInspectorLabel();

    defaultsSubscription_ = model_.defaults().subscribe([this](const std::string& key) {
        if (key == PaneLayout::sidebarWidthKey || key == PaneLayout::inspectorWidthKey)
            layoutPanes();
    });
    assistantSubscription_ = model_.assistant().subscribe([this](AssistantService::Property property) {
        if (property == AssistantService::Property::account
            || property == AssistantService::Property::isSignedIn)
            updateInspectorLabel();
    });
    connect(&model_, &AppModel::showInspectorChanged, this, &RootView::showInspectorChanged);
    // The signal reports later changes only, so the first visibility is set by hand.
    showInspectorChanged();
}

void RootView::updateInspectorLabel()
{
    inspectorDivider_->setLabel(HeaderBar::inspectorTitle(model_) + QStringLiteral(" width"));
}

void RootView::showInspectorChanged()
{
    const bool shown = model_.showInspector();
    inspector_->setVisible(shown);
    inspectorDivider_->setVisible(shown);
    layoutPanes();
}

void RootView::resizeEvent(QResizeEvent*)
{
    header_->setGeometry(0, 0, width(), HeaderBar::height);
    layoutPanes();
}

void RootView::layoutPanes()
{
    const bool withInspector = model_.showInspector();
    const double available = width() - 2 * inset;
    shown_ = PaneLayout::shownWidths(available, PaneLayout::sidebarPreference(model_.defaults()),
        PaneLayout::inspectorPreference(model_.defaults()), withInspector);

    const int top = HeaderBar::height;
    // A window shorter than the header and the inset gives a height of 0, not a negative one.
    const int height = std::max(0, this->height() - top - inset);
    auto edge = [](double x) { return static_cast<int>(std::lround(x)); };
    // Edges are rounded, not widths, so neighbours meet without a gap or an overlap. Spans 0 to
    // 10.4 and 10.4 to 20.8 become 10 and 11 pixels wide, 21 in all, where rounding each width
    // would give 20.
    const auto place = [&](QWidget* widget, double left, double right) {
        widget->setGeometry(edge(left), top, edge(right) - edge(left), height);
    };
    // The grip is centred on the visible strip and reaches this far over the pane on either side.
    const int grip = (ColumnDivider::gripWidth - ColumnDivider::stripWidth) / 2;

    double x = inset;
    place(sidebar_, x, x + shown_.sidebar);
    x += shown_.sidebar;
    // The divider is told the width on screen, which in a narrow window is less than the stored
    // preference.
    sidebarDivider_->setShown(shown_.sidebar);
    place(sidebarDivider_, x - grip, x + ColumnDivider::stripWidth + grip);
    x += ColumnDivider::stripWidth;
    place(detailPane_, x, x + shown_.detail);
    x += shown_.detail;
    // A hidden inspector keeps its old geometry; showing it runs the layout again.
    if (withInspector) {
        inspectorDivider_->setShown(shown_.inspector);
        place(inspectorDivider_, x - grip, x + ColumnDivider::stripWidth + grip);
        x += ColumnDivider::stripWidth;
        place(inspector_, x, x + shown_.inspector);
    }
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The same colour as the corners painted by PaneFrame, so they blend into the gaps between the
    // panes.
    painter.fillRect(rect(), Palette::backdrop());
}

} // namespace vellory::app
