#include "editor/page/DeferredSectionEditor.h"

#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/SectionPage.h"
#include "editor/page/SectionSkeleton.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryQueries.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

std::optional<Section> sectionOf(AppModel& model, const std::string& sectionID)
{
    const auto project = model.queries().findProject(model.projectID());
    return project ? findSection(*project, sectionID) : std::nullopt;
}

} // namespace

DeferredSectionEditor::DeferredSectionEditor(AppModel& model, std::string sectionID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , sectionID_(std::move(sectionID))
    , controller_(std::make_unique<BlockEditorController>(sectionID_, model))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto section = sectionOf(model_, sectionID_);
    // Only the section's own blocks count: those of its subsections are not built here.
    if (!section || section->blocks.size() <= mostBlocksAtOnce) {
        makePage();
        return;
    }
    skeleton_ = new SectionSkeleton(section, model_.defaults(), this);
    layout->addWidget(skeleton_);
}

// The page goes first: it lets go of the controller it was built on.
DeferredSectionEditor::~DeferredSectionEditor()
{
    readyTask_.cancel();
    delete page_;
}

void DeferredSectionEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!skeleton_ || readyTask_.isScheduled())
        return;
    readyTask_ = model_.queue().postAfter(skeletonTime, [this] { makePage(); });
}

// The switch is the skeleton's: once it leaves the screen, it is called off.
void DeferredSectionEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        readyTask_.cancel();
}

void DeferredSectionEditor::makePage()
{
    readyTask_.cancel();
    page_ = new SectionPage(*controller_, this);
    layout()->addWidget(page_);
    if (skeleton_) {
        layout()->removeWidget(skeleton_);
        delete std::exchange(skeleton_, nullptr);
        page_->show();
    }
}

} // namespace vellory::app
