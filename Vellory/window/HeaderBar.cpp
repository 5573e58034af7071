/*
 * Lays out the bar across the top of the window and keeps it in step with the model. Clicks and
 * the export shortcut write to the model and change nothing here directly; the model's signals and
 * the two subscriptions then lead to refresh(), which rereads the state and sets the buttons and
 * the title from it. The title lies outside the layout, so placeTitle() positions it by hand when
 * it changes and when the bar is resized.
 */
#include "window/HeaderBar.h"

#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "core/Keys.h"
#include "mcpstatus/MCPIndicator.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Wordmark.h"
#include "window/NavLabel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>

namespace vellory::app {

HeaderBar::HeaderBar(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , overview_(new NavLabel(QStringLiteral("Overview"), this))
    , export_(new NavLabel(QStringLiteral("Export"), this))
    , inspector_(new NavLabel(inspectorTitle(model), this))
    , mcp_(new MCPIndicator(model, model.queue(), this))
    , title_(new QLabel(this))
{
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(4);
    layout->addWidget(new Wordmark(this), 0, Qt::AlignVCenter);
    layout->addSpacerItem(new QSpacerItem(16, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (auto* button : {overview_, export_, inspector_})
        layout->addWidget(button, 0, Qt::AlignVCenter);
    layout->addSpacing(mcpInset);
    layout->addWidget(mcp_, 0, Qt::AlignVCenter);

    // An action, not the button's own shortcut, which would only flash the button and click later.
    exportShortcut_ = new QAction(this);
    exportShortcut_->setShortcut(keyOf(KeyCommand::exportBook));
    // Qt considers an action's shortcut once the action belongs to a widget, hence addAction()
    // below. With the window context the key then works wherever in this window the focus is.
    exportShortcut_->setShortcutContext(Qt::WindowShortcut);
    addAction(exportShortcut_);
    connect(exportShortcut_, &QAction::triggered, this, [this] { model_.setShowingExport(true); });
    connect(
        overview_, &QAbstractButton::clicked, this, [this] { model_.setSelection(SidebarItem::overview()); });
    connect(export_, &QAbstractButton::clicked, this, [this] { model_.setShowingExport(true); });
    connect(inspector_, &QAbstractButton::clicked, this,
        [this] { model_.setShowInspector(!model_.showInspector()); });

    // Over the buttons' centre, never in the way of their clicks. Titles come from anywhere (MCP
    // clients among them): plain text only.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(sansFont(13, QFont::Medium));
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setAlignment(Qt::AlignCenter);
    Palette::setTextColor(*title_, Palette::muted());

    connect(&model_, &AppModel::projectIDChanged, this, &HeaderBar::refresh);
    connect(&model_, &AppModel::selectionChanged, this, &HeaderBar::refresh);
    connect(&model_, &AppModel::showingExportChanged, this, &HeaderBar::refresh);
    connect(&model_, &AppModel::showInspectorChanged, this, &HeaderBar::refresh);
    storeSubscription_ = model_.notices().subscribe([this](const StoreChange& change) {
        // What the bar shows belongs to the project as a whole: a change inside one section (typing
        // above all) leaves it as it is.
        if (change.property == StoreChange::Property::projects && change.projectID == model_.projectID()
            && !change.scope.sectionID)
            refresh();
    });
    // The inspector button is named by isReady(), which refresh() reads again after a change of
    // account or sign-in.
    assistantSubscription_ = model_.assistant().subscribe([this](AssistantService::Property property) {
        if (property == AssistantService::Property::account
            || property == AssistantService::Property::isSignedIn)
            refresh();
    });
    // The signals report changes, not the state at the start, so that is read here, once the title
    // has the font placeTitle() measures with.
    refresh();
}

QString HeaderBar::inspectorTitle(const AppModel& model)
{
    return model.assistant().isReady() ? QStringLiteral("Assistant") : QStringLiteral("Review");
}

QString HeaderBar::shownTitle() const
{
    return fullTitle_;
}

void HeaderBar::refresh()
{
    const auto project = model_.queries().findProject(model_.projectID());
    const auto& selection = model_.selection();
    // With nothing selected, the overview counts as chosen.
    overview_->setActive(!selection || selection->kind == SidebarItem::Kind::overview);
    export_->setActive(model_.showingExport());
    export_->setEnabled(project.has_value());
    // The shortcut triggers the action without going through the button, so disabling the button
    // alone would leave the key working with no project open.
    exportShortcut_->setEnabled(project.has_value());
    inspector_->setTitle(inspectorTitle(model_));
    inspector_->setActive(model_.showInspector());

    const QString title = project ? QString::fromStdString(project->displayTitle()) : QString();
    // isVisible() is false while a parent is hidden. Before the window shows, an open project
    // therefore passes this test at each refresh, and the title is just placed again.
    if (title != fullTitle_ || title_->isVisible() != project.has_value()) {
        fullTitle_ = title;
        title_->setVisible(project.has_value());
        placeTitle();
    }
}

void HeaderBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

// Cuts the title to titleWidth with an ellipsis and centres the label over the whole bar, whatever
// the buttons take up. In a bar 1000 wide, a text of 118 gets a label of 120, starting at 440.
void HeaderBar::placeTitle()
{
    const QFontMetrics metrics(title_->font());
    const QString shown = metrics.elidedText(fullTitle_, Qt::ElideRight, titleWidth);
    title_->setText(shown);
    const int width = std::min(titleWidth, metrics.horizontalAdvance(shown) + 2);
    // The local width hides the widget's own, hence the qualified call; height is the class's
    // constant.
    title_->setGeometry((QWidget::width() - width) / 2, 0, width, height);
}

} // namespace vellory::app
