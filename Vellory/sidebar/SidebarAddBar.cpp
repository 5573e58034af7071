/*
 * Lays out the section button and the entry menu and fits both to the open project. refresh()
 * looks the project up, names the button after the kind SectionOperations chooses and refills the
 * menu; it runs once at construction and afterwards only when a caller asks. The adding itself is
 * left to AppModel.
 */
#include "sidebar/SidebarAddBar.h"

#include "core/AppModel.h"
#include "model/records/ProjectTemplate.h"
#include "store/LibraryQueries.h"
#include "store/SectionOperations.h"
#include "widgets/Palette.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace vellory::app {

SidebarAddBar::SidebarAddBar(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , section_(new AddBarButton(QStringLiteral("Add section"), true, this))
    , entry_(new AddBarButton(QStringLiteral("Entry"), false, this))
    , menu_(new QMenu(this))
{
    entry_->setMenu(menu_);
    // A press opens the menu at once; the button has no action of its own.
    entry_->setPopupMode(QToolButton::InstantPopup);
    entry_->setToolTip(QStringLiteral("Add a character, location, plotline or other story-bible entry"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    row->addWidget(section_, 1);
    row->addWidget(entry_);
    connect(
        section_, &QAbstractButton::clicked, this, [this] { model_.addSection(std::nullopt, std::nullopt); });
    refresh();
}

void SidebarAddBar::refresh()
{
    const auto project = model_.queries().findProject(model_.projectID());
    setEnabled(project.has_value());
    // Choosing a kind needs a project, so without one the plain word stands in. A label "Chapter"
    // would read "Add chapter".
    const QString kind = project
        ? qtText(label(SectionOperations::chooseNewKind(*project, std::nullopt))).toLower()
        : QStringLiteral("section");
    section_->setTitle(QStringLiteral("Add ") + kind);

    menu_->clear();
    const auto every = allCases<EntryKind>();
    // Without a project the menu lists every kind, but the bar is disabled then.
    const auto kinds
        = project ? entryKinds(project->kind) : std::vector<EntryKind>(every.begin(), every.end());
    for (auto kind : kinds) {
        connect(menu_->addAction(qtText(label(kind))), &QAction::triggered, this, [this, kind] {
            // After the menu has closed: the new entry is selected in the list the menu hangs from.
            QMetaObject::invokeMethod(
                this, [this, kind] { model_.createEntry(kind, std::nullopt); }, Qt::QueuedConnection);
        });
    }
}

void SidebarAddBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::panel());
}

} // namespace vellory::app
