/*
 * Builds the project's page from its parts and keeps it in step with the store without rebuilding
 * it. The store's notices come in through storeChanged, which only files them: typing into
 * typedFields_ and typedSections_, other changes into reach_ and changedSections_. It then
 * schedules showChanges, which empties these records, reads the project from the store afresh and
 * refreshes the parts concerned. Typing alone goes through showTyping and reuses counts_, while a
 * pass for other changes counts again first.
 */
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

QString projectTitle(const Project& project)
{
    return QString::fromStdString(project.title);
}

} // namespace

OverviewView::Counts OverviewView::countsOf(const Project& project)
{
    return {project.wordCount(), project.openCommentCount(), project.pendingSuggestionCount()};
}

// Counts afresh at each call; the page itself hands its stored counts_ to the overload below.
QStringList OverviewView::facts(const Project& project)
{
    return facts(project, countsOf(project));
}

QStringList OverviewView::facts(const Project& project, const Counts& counts)
{
    const auto words = counts.words;
    // With 120 words and a target of 500 the second fact reads "120 / 500 words"; without a target
    // countedNoun words the bare count.
    return {
        QString::fromUtf8(label(project.kind)),
        project.wordTarget ? groupedInteger(words) + QStringLiteral(" / ")
                + groupedInteger(*project.wordTarget) + QStringLiteral(" words")
                           : countedNoun(words, "word"),
        countedNoun(counts.openComments, "open comment"),
        countedNoun(counts.pendingSuggestions, "pending suggestion"),
    };
}

QString OverviewView::synopsisPrompt(ProjectKind kind)
{
    // "book" stands for the kinds that break below without a noun of their own. The switch has no
    // default label, so a compiler that warns of unhandled enumerators points here when a kind is
    // added.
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

// Members are initialised in the order the class declares them, so counts_ has to stay declared
// before page_, whose facts read it. The callbacks copy the project's id, since the project
// reference may not outlive this call, but they hold the model and its store by reference.
OverviewView::OverviewView(AppModel& model, const Project& project, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(project.id)
    , counts_(countsOf(project))
    , page_(new Page(
          projectTitle(project), facts(project, counts_),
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
          project,
          [&model](const std::string& sectionID) { model.setSelection(SidebarItem::section(sectionID)); },
          [&store = model.store(), id = project.id](
              const Block& block) { return store.resolvePictureURL(block, id); }))
    , show_(model.queue(), [this] { showChanges(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);

    auto& store = model.store();
    // Ties each editor to one typed field of this project; showTyping tells the editors apart by
    // the same field names.
    typeInto(*synopsis_, store, {TypedField::Name::projectSynopsis, projectID_});
    typeInto(*styleGuide_, store, {TypedField::Name::projectStyleGuide, projectID_});

    auto* synopsisBox = new LabeledBox(QStringLiteral("Synopsis"), Palette::panel(), synopsis_);
    auto* styleBox = new LabeledBox(QStringLiteral("Style guide \u00B7 sent to models with every request"),
        Palette::panel(), styleGuide_);
    // A fixed vertical policy holds each box at its size hint, so spare height on the page does
    // not stretch it.
    for (auto* box : {synopsisBox, styleBox})
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    page_->addContent(synopsisBox);
    page_->addContent(styleBox);
    page_->addContent(artDirection_);
    page_->addContent(details_);
    page_->addContent(progress_);
    page_->addContent(book_);
    page_->addContent(grid_);

    // These three were built without the project and get its values here; the other parts took it
    // in their constructors.
    synopsis_->syncText(QString::fromStdString(project.synopsis));
    styleGuide_->syncText(QString::fromStdString(project.styleGuide));
    progress_->setProject(project);

    // Subscribed once all the parts exist, because a notice ends in calls on them. The
    // subscription is the last member declared, so it is destroyed before show_ and the sets that
    // storeChanged writes to.
    storeSubscription_ = store.subscribe([this](const StoreChange& change) { storeChanged(change); });
}

void OverviewView::storeChanged(const StoreChange& change)
{
    if (change.property != StoreChange::Property::projects || change.projectID != projectID_)
        return;
    const auto& scope = change.scope;
    // Typed text inside a block is left to the path below, since it can change the word count.
    // Other typing leaves reach_ alone, which is how showChanges knows that a turn held nothing
    // else.
    if (scope.typedField && !scope.blockID) {
        typedFields_.insert(*scope.typedField);
        if (scope.sectionID)
            typedSections_.insert(*scope.sectionID);
        show_.schedule();
        return;
    }
    // No section named means the project, even if a block is named; a section with a block means
    // the block. The maximum relies on the order of the enumerators: a block's change followed by
    // a section's in the same turn leaves Reach::section.
    const auto reach = !scope.sectionID ? Reach::project : scope.blockID ? Reach::block : Reach::section;
    reach_ = std::max(reach_, reach);
    if (scope.sectionID)
        changedSections_.insert(*scope.sectionID);
    show_.schedule();
}

void OverviewView::showChanges()
{
    // The records are emptied before anything is shown, so a notice that comes during the pass is
    // filed for the next one, and nothing stale stays behind when the project is gone.
    const auto reach = std::exchange(reach_, Reach::nothing);
    auto sections = std::exchange(changedSections_, {});
    const auto typed = std::exchange(typedFields_, {});
    const auto typedSections = std::exchange(typedSections_, {});
    // Read only now, so that several notices show one and the same latest state. Without the
    // project the page stays as it is.
    const auto project = model_.store().findProject(projectID_);
    if (!project)
        return;
    if (reach == Reach::nothing) {
        showTyping(*project, typed, typedSections);
        return;
    }
    counts_ = countsOf(*project);
    ++recounts_;
    page_->setFacts(facts(*project, counts_));
    progress_->setProject(*project);
    // A title typed in one section and a block changed in another make two sections here, and the
    // grid is then taken in whole.
    sections.insert(typedSections.begin(), typedSections.end());
    // The grid tells one changed section's cards apart; changes in several are taken in whole.
    grid_->update(*project,
        reach < Reach::project && sections.size() == 1 ? std::optional(*sections.begin()) : std::nullopt);
    if (reach >= Reach::section)
        book_->setProject(*project);
    // Below project reach the title, the editors and the details have not been touched yet, so
    // typed fields still need their own pass. At project reach the lines below refresh them all.
    if (reach < Reach::project) {
        showTyping(*project, typed, {});
        return;
    }
    page_->setTitle(projectTitle(*project));
    synopsis_->syncText(QString::fromStdString(project->synopsis));
    // The prompt's noun depends on the kind, which can change while the page is open.
    synopsis_->setPlaceholderText(synopsisPrompt(project->kind));
    styleGuide_->syncText(QString::fromStdString(project->styleGuide));
    artDirection_->setProject(*project);
    details_->setProject(*project);
}

void OverviewView::showTyping(
    const Project& project, const std::set<TypedField::Name>& typed, const std::set<std::string>& sections)
{
    using Name = TypedField::Name;
    // The set holds a field once, however many keystrokes of the turn named it.
    for (const auto field : typed) {
        switch (field) {
        case Name::projectTitle:
            page_->setTitle(projectTitle(project));
            break;
        case Name::projectSynopsis:
            synopsis_->syncText(QString::fromStdString(project.synopsis));
            break;
        case Name::projectStyleGuide:
            styleGuide_->syncText(QString::fromStdString(project.styleGuide));
            break;
        case Name::projectAuthor:
        case Name::projectLanguage:
            details_->setProject(project);
            break;
        // The target shows in three places. The facts line is rebuilt from counts_, as a new
        // target changes no count.
        case Name::projectWordTarget:
            details_->setProject(project);
            page_->setFacts(facts(project, counts_));
            progress_->setProject(project);
            break;
        case Name::artDirectionNotes:
            artDirection_->setProject(project);
            break;
        // One section typed in refreshes its card alone; with several, or none named, the grid
        // takes in the whole project.
        case Name::sectionTitle:
        case Name::sectionSynopsis:
            grid_->update(project, sections.size() == 1 ? std::optional(*sections.begin()) : std::nullopt);
            break;
        case Name::entryName:
            // The cards name the entries linked to their sections.
            grid_->update(project, std::nullopt);
            break;
        // Typing in these fields refreshes nothing here. They are listed in place of a default
        // label, so that a new field name has to be placed by hand.
        case Name::blockText:
        case Name::entrySummary:
        case Name::entryBody:
        case Name::attributeKey:
        case Name::attributeValue:
        case Name::beatText:
        case Name::relationLabel:
        case Name::imageCaption:
            break;
        }
    }
}

} // namespace vellory::app
