/*
 * Builds shots of the cards and menus beside a section's text: comments, suggestions and the block
 * menu. The comment and suggestion shots change the app's shared model, while the menu shot brings
 * a model of its own with a signed-in assistant. Each prepares its data first, then lets PageShot
 * build the page, and last moves the widget into the Shot. The controller and page are children of
 * that widget, so they go along with it.
 */
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/SectionPage.h"
#include "editor/row/BlockGutter.h"
#include "editor/row/BlockMenu.h"
#include "editor/row/BlockRow.h"
#include "editor/row/GutterTarget.h"
#include "model/tree/BlockEdits.h"
#include "model/tree/ProjectTree.h"
#include "model/tree/TreePath.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"
#include "support/ProjectEdits.h"
#include "tools/vellory-shot/ModelShot.h"
#include "tools/vellory-shot/ShotViews.h"
#include "window/VelloryApp.h"

#include <QCoreApplication>
#include <QMenu>
#include <QVBoxLayout>

namespace vellory::shot {

namespace {

// The Night Ferry's chapter "The Last Crossing", its first paragraph, and the paragraph "She
// counted the passengers twice." with its suggestion and comment (tests/fixtures/night-ferry.json).
constexpr const char* lastCrossing = "sec_aaaaaaaa";
constexpr const char* firstParagraph = "blk_aaaaaaaa";
constexpr const char* countedTwice = "blk_aaaaaaab";

// The section's page over the model, in the shot's widget (which may hold the model).
struct PageShot {
    std::unique_ptr<ModelShot> widget;
    // Both pointers are owned by the widget through Qt's parent links. They stay valid after the
    // widget is moved into a Shot, for as long as that Shot keeps it.
    app::BlockEditorController* controller = nullptr;
    app::SectionPage* page = nullptr;

    // Without a shot, a plain ModelShot is made to hold a page over a model that lives elsewhere.
    // When one is passed, the model has to be the one it owns, or at least outlive it.
    PageShot(app::AppModel& model, const std::string& sectionID,
        std::unique_ptr<ModelShot> shot = std::make_unique<ModelShot>())
        : widget(std::move(shot))
    {
        controller = new app::BlockEditorController(sectionID, model, widget.get());
        auto* layout = new QVBoxLayout(widget.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new app::SectionPage(*controller, widget.get());
        layout->addWidget(page);
    }
};

} // namespace

// Needs an open project that contains the countedTwice paragraph: both the project's id and the
// block's path are dereferenced without a check.
void addResolvedComment(app::AppModel& model)
{
    // Made at the run's fixed time: one the store adds is dated by the real clock.
    editProject(model.store(), *model.projectID(), std::nullopt, [](Project& project) {
        appendCommentAt(project.sections, *blockPathInTree(project.sections, countedTwice),
            Comment {.id = "cmt_aaaaaaab",
                .author = "You",
                .text = "Check the timetable: the last ferry of the season leaves at nine.",
                .createdAt = fixedNow(),
                .resolved = true});
    });
}

Shot editorCards(app::VelloryApp& app)
{
    auto& model = app.model();
    model.setProjectID(model.store().projects().front().id);
    // Comes after setProjectID, because the edit goes to whichever project is open.
    addResolvedComment(model);
    model.setShowResolvedComments(true);
    PageShot shot(model, lastCrossing);
    // The draft belongs to a comment in progress, so the comment is started before its text is
    // set.
    shot.controller->startComment(firstParagraph);
    shot.controller->setCommentDraft(QStringLiteral("Is nine too late for a winter crossing?"));
    // Members in braces are initialized from left to right, so the raw pointer is read before the
    // move empties shot.widget. Swapping the two would give a null widget.
    return Shot {shot.widget.get(), std::move(shot.widget)};
}

Shot suggestionTwoWords(app::VelloryApp& app)
{
    auto& model = app.model();
    model.setProjectID(model.store().projects().front().id);
    auto paragraph
        = Block::make(BlockKind::paragraph, "By nine the harbour had gone quiet, and the ferry waited.");
    // The original text is copied from the paragraph so that the two cannot drift apart. The
    // proposal differs in two neighbouring words, "gone quiet" against "fallen silent", and is
    // otherwise the same.
    paragraph.suggestions.push_back(Suggestion {.id = "sug_bbbbbbbb",
        .author = "Claude",
        .originalText = paragraph.text,
        .proposedText = "By nine the harbour had fallen silent, and the ferry waited.",
        .rationale = "Stiller words for a stiller harbour.",
        .createdAt = fixedNow()});
    // The block list takes a copy of the paragraph, so the suggestion has to be on it by now. The
    // page is then opened by the id of the section that create returns.
    const auto section = model.store().sections().create(
        *model.projectID(), std::nullopt, std::nullopt, {.title = "The Quay", .blocks = {paragraph}});
    PageShot shot(model, section.id);
    return Shot {shot.widget.get(), std::move(shot.widget)};
}

Shot blockMenu(app::VelloryApp& app)
{
    // A model of its own whose assistant is signed in with an account loaded.
    auto owned = withOwnModel(app, true);
    // Taken before owned is moved into the PageShot, which leaves owned null. The model stays
    // where it is.
    auto* model = owned->model.get();
    model->assistant().storeCatalog(AssistantCatalog::builtIn());
    model->assistant().storeAccount(AssistantAccount {.email = "mara@example.com", .credits = 120});

    PageShot shot(*model, lastCrossing, std::move(owned));
    const auto project = model->store().findProject(model->projectID());
    auto* menu = app::makeBlockMenu(*shot.controller, *findBlock(*project, countedTwice), shot.widget.get());
    // Styling comes before measuring, as fonts and padding from the style count towards the
    // popup's size.
    menu->ensurePolished();
    menu->adjustSize();
    auto* page = shot.page;
    auto* widget = shot.widget.get();
    // Captures the page and widget pointers, not the local PageShot, which is gone once this
    // function returns. The row and its button are looked up at the time of the call, so the popup
    // hangs 2 pixels below the button's place after layout.
    return Shot {widget, std::move(shot.widget), menu, [page, widget] {
                     auto* button = page->row(countedTwice)->gutter()->kindButton();
                     return button->mapTo(widget, QPoint(0, button->height() + 2));
                 }};
}

} // namespace vellory::shot
