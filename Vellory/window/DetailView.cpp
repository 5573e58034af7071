#include "window/DetailView.h"

#include "core/AppModel.h"
#include "editor/page/DeferredSectionEditor.h"
#include "model/tree/ProjectTree.h"
#include "overview/entry/EntryView.h"
#include "overview/project/OverviewView.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"
#include "widgets/ContentUnavailable.h"
#include "window/StorageBanner.h"
#include "window/WelcomeView.h"

#include <QApplication>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// The empty pane of a selection that names nothing the project holds.
QWidget* nothingSelected()
{
    auto* view = contentUnavailable(QStringLiteral("Nothing selected"), QStringLiteral("doc"));
    view->setObjectName(QStringLiteral("nothingSelected"));
    return view;
}

} // namespace

DetailView::DetailView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , banner_(new StorageBanner(model, this))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(banner_);

    connect(&model_, &AppModel::projectIDChanged, this, &DetailView::reroute);
    connect(&model_, &AppModel::selectionChanged, this, &DetailView::reroute);
    storeSubscription_ = model_.notices().subscribe([this](const StoreChange& change) {
        // Typing, or an edit of one block, neither adds nor removes a section or an entry: the route
        // stands.
        if (change.property == StoreChange::Property::projects && change.projectID == model_.projectID()
            && !change.scope.keepsObjects())
            reroute();
    });
    connect(&model_, &AppModel::commitPendingEditsRequested, this, &DetailView::commitPendingEdits);
    route_ = wantedRoute();
    content_ = makeContent(route_);
    layout_->addWidget(content_, 1);
}

DetailView::Route DetailView::wantedRoute() const
{
    using Kind = Route::Kind;
    const auto project = model_.queries().findProject(model_.projectID());
    if (!project)
        return {Kind::welcome};
    const auto& selection = model_.selection();
    if (!selection || selection->kind == SidebarItem::Kind::overview)
        return {Kind::overview, project->id};
    if (selection->isSection())
        return {findSection(*project, selection->id) ? Kind::section : Kind::nothingSelected, project->id,
            selection->id};
    return {
        findEntry(*project, selection->id) ? Kind::entry : Kind::nothingSelected, project->id, selection->id};
}

void DetailView::reroute()
{
    auto wanted = wantedRoute();
    if (wanted == route_)
        return;
    route_ = std::move(wanted);
    // The page of what the author has just made takes the keyboard as it comes, at the field it chose.
    const bool named = !route_.id.empty() && model_.naming() == route_.id;
    commitPendingEdits();
    auto* replaced = content_;
    content_ = makeContent(route_);
    delete layout_->replaceWidget(replaced, content_);
    // Hiding the page that had the keyboard would hand it to the next widget Tab reaches, a button
    // of the header bar that a space would then press: the new page takes it.
    const bool hadFocus = replaced->isAncestorOf(QApplication::focusWidget());
    content_->show();
    if (named && content_->focusWidget())
        content_->focusWidget()->setFocus(Qt::OtherFocusReason);
    else if (hadFocus)
        content_->setFocus(Qt::OtherFocusReason);
    replaced->hide();
    replaced->deleteLater();
}

void DetailView::commitPendingEdits()
{
    if (auto* entry = qobject_cast<EntryView*>(content_))
        entry->commitPendingEdits();
}

QWidget* DetailView::makeContent(const Route& route)
{
    using Kind = Route::Kind;
    QWidget* content = nullptr;
    switch (route.kind) {
    case Kind::welcome:
        content = new WelcomeView(model_);
        break;
    case Kind::section:
        content = new DeferredSectionEditor(model_, route.id);
        break;
    case Kind::entry: {
        const auto project = model_.queries().findProject(route.projectID);
        content = new EntryView(model_, *project, *findEntry(*project, route.id));
        break;
    }
    case Kind::overview:
        content = new OverviewView(model_, *model_.queries().findProject(route.projectID));
        break;
    case Kind::nothingSelected:
        content = nothingSelected();
        break;
    }
    content->setParent(this);
    return content;
}

} // namespace vellory::app
