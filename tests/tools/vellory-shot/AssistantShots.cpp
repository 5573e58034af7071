/*
 * Builds the assistant's views for screenshots, each over a model made for that one shot.
 * withAssistant prepares the model with a catalog and, if asked, an account; each shot then adds
 * its own data, builds its view and passes both on as a Shot that owns the widget. Data goes into
 * the model before the view is built, and pointers or references into the shot are taken before
 * its unique_ptr is moved. The object itself stays at the same address, so they hold afterwards.
 */
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "editor/assistant/AssistantPanel.h"
#include "editor/assistant/AssistantSettingsPane.h"
#include "editor/assistant/SectionAssistantMenu.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/SectionPage.h"
#include "overview/project/ArtDirectionBox.h"
#include "platform/UUID.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "tools/vellory-shot/ModelShot.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/Palette.h"
#include "window/VelloryApp.h"

#include <QMenu>
#include <QVBoxLayout>

namespace vellory::shot {

namespace {

// The Night Ferry's chapter "The Last Crossing" and its paragraph "She counted the passengers
// twice." (tests/fixtures/night-ferry.json).
constexpr const char* lastCrossing = "sec_aaaaaaaa";
constexpr const char* countedTwice = "blk_aaaaaaab";

// A model of its own with the picture styles in its catalog and, when signed in, its account
// loaded (12,500 credits, a plan).
std::unique_ptr<ModelShot> withAssistant(app::VelloryApp& app, bool signedIn)
{
    auto shot = withOwnModel(app, signedIn);
    auto& model = *shot->model;
    // A copy of the built-in catalog, whose picture part is replaced whole: the styles offered are
    // then just the two listed here, at 4 credits a picture.
    auto catalog = AssistantCatalog::builtIn();
    catalog.pictures = AssistantCatalog::Pictures {.credits = 4,
        .styles = {{"ink", "Ink and wash"}, {"linocut", "Linocut"}}};
    model.assistant().storeCatalog(catalog);
    if (signedIn) {
        // The renewal is a fixed instant, not one counted from today, so it stays the same from
        // run to run.
        model.assistant().storeAccount(AssistantAccount {.email = "mara@example.com",
            .credits = 12500,
            .plan = AssistantAccount::Plan {
                .name = "Studio", .creditsPerPeriod = 500, .renewsAt = instantFromSeconds(1741176000)}});
    }
    app::Palette::setFill(*shot, app::Palette::panel());
    return shot;
}

// Lays the view out as the only content of the shot's widget. Adding it to the layout makes it a
// child of that widget, so callers pass a view without a parent and do not delete it.
Shot hosted(std::unique_ptr<ModelShot> shot, QWidget* view, int margins = 0)
{
    auto* layout = new QVBoxLayout(shot.get());
    layout->setContentsMargins(margins, margins, margins, margins);
    layout->addWidget(view);
    auto* widget = shot.get();
    auto& assistant = shot->model->assistant();
    Shot made {widget, std::move(shot)};
    // Lets the shot wait while the assistant is refreshing. The captured reference stays good as
    // long as the Shot does, because the Shot owns the ModelShot that holds the model.
    made.settled = [&assistant] { return !assistant.isRefreshing(); };
    return made;
}

} // namespace

Shot assistantPanel(app::VelloryApp& app)
{
    auto shot = withAssistant(app, true);
    auto& assistant = shot->model->assistant();
    // The blockID of this receipt holds a section's id; the one on "Tighten" below holds a
    // paragraph's. The three receipts cover a free result, a failure and a charged success.
    assistant.addReceipt({.id = randomUUID(LetterCase::lower), .title = "Review", .blockID = std::string(lastCrossing),
        .charged = 0, .note = "Nothing to change", .failed = false});
    // The note is fixed text, not worked out from the account. Its 4 credits repeat the price set
    // in withAssistant, so the two have to be changed together.
    assistant.addReceipt({.id = randomUUID(LetterCase::lower), .title = "Picture", .charged = 0,
        .note = "Out of credits: this picture needs 4 credits and 2 are left.", .failed = true});
    assistant.addReceipt({.id = randomUUID(LetterCase::lower), .title = "Tighten", .blockID = std::string(countedTwice),
        .charged = 2, .note = "Suggestion added"});
    auto* panel = new app::AssistantPanel(*shot->model);
    return hosted(std::move(shot), panel);
}

// The catalog is stored here too; only the account is left out.
Shot assistantPaneSignedOut(app::VelloryApp& app)
{
    auto shot = withAssistant(app, false);
    auto* pane = new app::AssistantSettingsPane(shot->model->assistant());
    return hosted(std::move(shot), pane);
}

Shot assistantPaneSignedIn(app::VelloryApp& app)
{
    auto shot = withAssistant(app, true);
    auto* pane = new app::AssistantSettingsPane(shot->model->assistant());
    return hosted(std::move(shot), pane);
}

Shot artDirection(app::VelloryApp& app)
{
    auto shot = withAssistant(app, true);
    auto& model = *shot->model;
    const auto id = *model.projectID();
    // "woodcut" is not one of the styles withAssistant puts in the catalog (ink and linocut), so
    // the box is shown with a saved style that the catalog does not list. Adding it there would
    // change what this shot covers.
    model.store().library().updateArtDirection(id,
        {.notes = std::string("Soft pencil and a wash of grey-blue; the ferry always "
                              "seen from the quay. No faces in close-up."),
            .style = std::string("woodcut"),
            .pictures = true});
    // The project is looked up again after the update, so that the box is built from the new notes
    // and style.
    auto* box = new app::ArtDirectionBox(model, *model.store().findProject(id));
    return hosted(std::move(shot), box, 24);
}

// Does its own layout instead of calling hosted, because this Shot also needs a popup and a place
// to put it.
Shot sectionAssistantMenu(app::VelloryApp& app)
{
    auto shot = withAssistant(app, true);
    auto& model = *shot->model;
    model.store().blocks().insertIllustration(
        "The ferry at the quay, lamps lit", std::nullopt, std::nullopt, BlockPlacement::end(lastCrossing));
    model.store().blocks().insertIllustration(
        "Gulls over the wake", std::nullopt, std::nullopt, BlockPlacement::end(lastCrossing));
    auto* menu = new app::SectionAssistantMenu(model, lastCrossing);
    auto* widget = shot.get();
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(60, 24, 40, 24);
    layout->addWidget(menu, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    // No click opens the menu here, so it is filled by hand. This has to come after the
    // illustrations are inserted and before adjustSize, which measures the entries present at that
    // moment.
    menu->fillMenu();
    auto* popup = menu->menu();
    popup->ensurePolished();
    popup->adjustSize();
    // The position is worked out when the function is called, not now, since the button has its
    // final place only after layout. With the button at (60, 24) and 30 high, the popup goes to
    // (60, 56), 2 pixels below it.
    return Shot {widget, std::move(shot), popup, [menu, widget] { return menu->mapTo(widget, QPoint(0, menu->height() + 2)); }};
}

Shot sectionHeaderWithAssistant(app::VelloryApp& app)
{
    auto shot = withAssistant(app, true);
    auto& model = *shot->model;
    // The page takes the controller by reference, so the controller is parented to the shot's
    // widget to live on after this function returns.
    auto* controller = new app::BlockEditorController(lastCrossing, model, shot.get());
    auto* page = new app::SectionPage(*controller);
    return hosted(std::move(shot), page);
}

} // namespace vellory::shot
