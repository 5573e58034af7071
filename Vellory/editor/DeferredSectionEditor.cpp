/*
 * Puts a section's title above its page of blocks and keeps the title in step with the store. The
 * constructor builds the controller, then the page on top of it, and subscribes to store changes.
 * Changes that may touch the title lead to refreshTitle(), which reads the section afresh.
 */
#include "editor/DeferredSectionEditor.h"

#include "editor/BlockEditorController.h"
#include "editor/SectionPage.h"
#include "model/tree/ProjectTree.h"
#include "shell/app/AppModel.h"
#include "shell/widgets/Fonts.h"
#include "shell/widgets/Palette.h"
#include "store/LibraryStore.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vellory::app {

// The controller is built from the member, as the parameter has been moved from by then; this
// relies on sectionID_ being declared before controller_, and controller_ before page_.
DeferredSectionEditor::DeferredSectionEditor(AppModel& model, std::string sectionID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , sectionID_(std::move(sectionID))
    , controller_(std::make_unique<BlockEditorController>(sectionID_, model))
    , title_(new QLabel(this))
    , page_(new SectionPage(*controller_, this))
{
    setAutoFillBackground(true);
    auto colors = palette();
    colors.setColor(QPalette::Window, Palette::paper());
    setPalette(colors);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(editorDisplayFont(30, model_.defaults()));

    // The title lines up with the text of the blocks.
    auto* titleLayout = new QVBoxLayout;
    titleLayout->setContentsMargins(page_->textLeft(), SectionPage::topPadding, SectionPage::bodyRight, 0);
    titleLayout->addWidget(title_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(titleLayout);
    layout->addWidget(page_, 1);

    // A change that names no section may concern any of them, so it refreshes the title too; one
    // that names another section does not.
    storeSubscription_ = model_.store().subscribe([this](const StoreChange& change) {
        if (change.property != StoreChange::Property::projects || change.projectID != model_.projectID())
            return;
        // Typing in a block leaves the title as it is.
        if (!change.scope.blockID && (!change.scope.sectionID || *change.scope.sectionID == sectionID_))
            refreshTitle();
    });
    refreshTitle();
}

// The page goes first: it lets go of the controller it was built on.
DeferredSectionEditor::~DeferredSectionEditor()
{
    // Left to QWidget's destructor, the page would be deleted only after the members, the
    // controller among them.
    delete page_;
}

void DeferredSectionEditor::refreshTitle()
{
    const auto project = model_.store().findProject(model_.projectID());
    const auto section = project ? findSection(*project, sectionID_) : std::nullopt;
    // When the project or the section is not found, the last title stays.
    if (section)
        title_->setText(QString::fromStdString(section->displayTitle()));
}

} // namespace vellory::app
