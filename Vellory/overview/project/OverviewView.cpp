#include "overview/project/OverviewView.h"

#include "book/BookPanel.h"
#include "core/AppModel.h"
#include "overview/Page.h"
#include "overview/TypedText.h"
#include "overview/progress/ProgressPanel.h"
#include "overview/project/ArtDirectionBox.h"
#include "overview/project/ProjectDetails.h"
#include "overview/project/SectionGrid.h"
#include "store/LibraryStore.h"
#include "store/TypingPath.h"
#include "widgets/BoxEditor.h"
#include "widgets/Formatting.h"
#include "widgets/LabeledBox.h"
#include "widgets/Palette.h"

#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vellory::app {

namespace {

QString projectTitle(const Project& project) { return QString::fromStdString(project.title); }

} // namespace

QStringList OverviewView::facts(const Project& project)
{
    const auto words = project.wordCount();
    return {
        QString::fromUtf8(label(project.kind)),
        project.wordTarget
            ? groupedInteger(words) + QStringLiteral(" / ") + groupedInteger(*project.wordTarget) + QStringLiteral(" words")
            : countedNoun(words, "word"),
        countedNoun(project.openCommentCount(), "open comment"),
        countedNoun(project.pendingSuggestionCount(), "pending suggestion"),
    };
}

QString OverviewView::synopsisPrompt(ProjectKind kind)
{
    const char* noun = "book";
    switch (kind) {
    case ProjectKind::magazine:
        noun = "issue";
        break;
    case ProjectKind::shortStories:
        noun = "collection";
        break;
    case ProjectKind::other:
        noun = "project";
        break;
    case ProjectKind::novel:
    case ProjectKind::nonfiction:
    case ProjectKind::childrensBook:
        break;
    }
    return QStringLiteral("What the %1 is about, in a paragraph.").arg(QString::fromUtf8(noun));
}

OverviewView::OverviewView(AppModel& model, const Project& project, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(project.id)
    , page_(new Page(projectTitle(project), facts(project),
          [&model, id = project.id](const QString& title) {
              model.store().typing().type({TypedField::Name::projectTitle, id}, title.toStdString());
          },
          this))
    , synopsis_(new BoxEditor(synopsisPrompt(project.kind)))
    , styleGuide_(new BoxEditor(QStringLiteral(
          "Voice, tense, audience, house rules. Every model that works on this project reads this first.")))
    , artDirection_(new ArtDirectionBox(model, project))
    , details_(new ProjectDetails(model, project))
    , progress_(new ProgressPanel(model.store()))
    , book_(new BookPanel(model, project))
    , grid_(new SectionGrid(
          project, [&model](const std::string& sectionID) { model.setSelection(SidebarItem::section(sectionID)); },
          [&store = model.store(), id = project.id](const Block& block) { return store.resolvePictureURL(block, id); }))
    , show_(model.queue(), [this] { showChanges(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);

    auto& store = model.store();
    typeInto(*synopsis_, store, {TypedField::Name::projectSynopsis, projectID_});
    typeInto(*styleGuide_, store, {TypedField::Name::projectStyleGuide, projectID_});

    auto* synopsisBox = new LabeledBox(QStringLiteral("Synopsis"), Palette::panel(), synopsis_);
    auto* styleBox = new LabeledBox(
        QStringLiteral("Style guide \u00B7 sent to models with every request"), Palette::panel(), styleGuide_);
    for (auto* box : {synopsisBox, styleBox})
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    page_->addContent(synopsisBox);
    page_->addContent(styleBox);
    page_->addContent(artDirection_);
    page_->addContent(details_);
    page_->addContent(progress_);
    page_->addContent(book_);
    page_->addContent(grid_);

    synopsis_->syncText(QString::fromStdString(project.synopsis));
    styleGuide_->syncText(QString::fromStdString(project.styleGuide));
    progress_->setProject(project);

    storeSubscription_ = store.subscribe([this](const StoreChange& change) { storeChanged(change); });
}

void OverviewView::storeChanged(const StoreChange& change)
{
    if (change.property != StoreChange::Property::projects || change.projectID != projectID_)
        return;
    const auto& scope = change.scope;
    const auto reach = !scope.sectionID ? Reach::project : scope.blockID ? Reach::block : Reach::section;
    reach_ = std::max(reach_, reach);
    if (scope.sectionID)
        changedSections_.insert(*scope.sectionID);
    show_.schedule();
}

void OverviewView::showChanges()
{
    const auto reach = std::exchange(reach_, Reach::nothing);
    const auto sections = std::exchange(changedSections_, {});
    const auto project = model_.store().findProject(projectID_);
    if (!project)
        return;
    page_->setFacts(facts(*project));
    progress_->setProject(*project);
    // The grid tells one changed section's cards apart; changes in several are taken in whole.
    grid_->update(*project,
        reach < Reach::project && sections.size() == 1 ? std::optional(*sections.begin()) : std::nullopt);
    if (reach >= Reach::section)
        book_->setProject(*project);
    if (reach < Reach::project)
        return;
    page_->setTitle(projectTitle(*project));
    synopsis_->syncText(QString::fromStdString(project->synopsis));
    synopsis_->setPlaceholderText(synopsisPrompt(project->kind));
    styleGuide_->syncText(QString::fromStdString(project->styleGuide));
    artDirection_->setProject(*project);
    details_->setProject(*project);
}

} // namespace vellory::app
