// The export sheet's preview of the sheet plan, made on the plan worker's thread.
#include "book/ExportPrintSection.h"
#include "book/ExportSheet.h"
#include "book/SheetPlanWorker.h"
#include "core/AppModel.h"
#include "store/LibraryQueries.h"

namespace vellory::app {

void ExportSheet::setPlanner(Planner planner)
{
    planner_ = std::move(planner);
    // Forgets the last input, which would otherwise equal the current one and suppress the new
    // plan.
    plannedInput_.reset();
    schedulePlan();
}

bool ExportSheet::planning() const
{
    return planWorker_->busy();
}

void ExportSheet::schedulePlan()
{
    const auto input = state_.planInput();
    if (plannedInput_ == input)
        return;
    // Recorded before the format is looked at, so an input without a plan is also handled just
    // once.
    plannedInput_ = input;
    const auto& options = state_.options;
    if (options.format != ExportFormat::pdf || options.printAs != PrintAs::sheets) {
        planWorker_->clear();
        // The print section is redrawn only if a plan was showing, which spares it a second
        // display right after the one in refresh.
        if (state_.sheetPlan) {
            state_.sheetPlan.reset();
            print_->display(state_);
        }
        return;
    }
    // The store's current project with the sheet's page, as the export would write it.
    Project project = model_.queries().findProject(state_.project.id).value_or(state_.project);
    // The page in state_ may not be stored yet, so it is placed in this local copy; the preview
    // itself writes nothing to the project.
    project.page = state_.page;
    ExportOptions copy = options;
    copy.sectionID = state_.exportSectionID();
    const auto loader = model_.queries().makeImageLoader(project.id);
    planWorker_->request([planner = planner_, project = std::move(project), options = std::move(copy),
                             loader = loader ? PictureLoader(*loader) : PictureLoader()](
                             const ExportProgress& progress) { return planner(project, options, loader, progress); });
}

void ExportSheet::showPlan(const SheetPlanOutcome& outcome)
{
    state_.sheetPlan = outcome.text;
    // Left alone when the outcome has no value, so the last known default for the marks stays in
    // force.
    if (outcome.marksByDefault)
        state_.marksByDefault = *outcome.marksByDefault;
    print_->display(state_);
    Q_EMIT previewShown();
}

} // namespace vellory::app
