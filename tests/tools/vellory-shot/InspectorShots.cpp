/*
 * Shows the inspector with its review tab and with its activity tab, hosted alone on a
 * panel-coloured widget. The tab is chosen through a stored preference, so a shot sets the project
 * and the preferences first and calls inspector last. The activity shot also fills the model's
 * activity log with made-up tool calls.
 */
#include "core/AppModel.h"
#include "editor/inspector/ActivityPanel.h"
#include "editor/inspector/InspectorView.h"
#include "mcp/tools/ToolRegistry.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/Palette.h"
#include "window/VelloryApp.h"

#include <QVBoxLayout>

#include <chrono>

namespace vellory::shot {

namespace {

// The Night Ferry's chapter, its paragraph with a suggestion, and its character
// (tests/fixtures/night-ferry.json).
constexpr const char* lastCrossing = "sec_aaaaaaaa";
constexpr const char* countedTwice = "blk_aaaaaaab";
constexpr const char* character = "ent_aaaaaaaa";

Shot inspector(app::VelloryApp& app)
{
    auto owned = std::make_unique<QWidget>();
    app::Palette::setFill(*owned, app::Palette::panel());
    auto* layout = new QVBoxLayout(owned.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new app::InspectorView(app.model()));
    // Kept before the move, since owned is empty afterwards.
    auto* widget = owned.get();
    return Shot {widget, std::move(owned)};
}

} // namespace

Shot inspectorReview(app::VelloryApp& app)
{
    auto& model = app.model();
    model.setProjectID(model.store().projects().front().id);
    model.preferences().set(app::InspectorView::tabKey, JSONValue("Review"));
    return inspector(app);
}

Shot inspectorActivity(app::VelloryApp& app)
{
    auto& model = app.model();
    auto& store = model.store();
    // Copied before the second project is created, so it does not matter which project comes first
    // afterwards.
    const auto open = store.projects().front().id;
    model.setProjectID(open);
    const auto other = store.library().create("Saltmere Stories", ProjectKind::shortStories, "Mara", "en").id;
    model.preferences().set(app::InspectorView::tabKey, JSONValue("Activity"));
    model.preferences().set(app::ActivityPanel::showReadsKey, JSONValue(true));

    // Calls a minute apart, ending at 14:05 local time on a fixed day, so the tooltips are stable.
    auto& log = model.registry().activity();
    auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    // Moves the clock on by a minute and then records one call, so the calls have to be made
    // oldest first: the first gets 1,800,000,060 seconds and the eighth 1,800,000,480. Leaving out
    // the last argument records a call without an error.
    const auto call = [&](const char* actor, const char* tool, bool readOnly, std::string projectID,
                          std::vector<std::string> ids, std::optional<std::string> error = std::nullopt) {
        when += std::chrono::minutes(1);
        log.record(ActivityEntry {.id = ActivityEntry::makeID(),
            .date = when,
            .actor = actor,
            .tool = tool,
            .readOnly = readOnly,
            .projectID = std::move(projectID),
            .objectIDs = std::move(ids),
            .error = std::move(error)});
    };
    call("Claude Desktop", "list_projects", true, open, {});
    call("Claude Desktop", "read_manuscript", true, open, {lastCrossing});
    call("Claude Desktop", "get_entry", true, open, {character});
    call("Claude Desktop", "suggest_edit", false, open, {countedTwice});
    call("Claude Desktop", "update_block", false, open, {countedTwice});
    // The one call with an error; the identifier it names is in its message too.
    call("Cursor", "delete_section", false, open, {"sec_gonegone"}, "Section sec_gonegone was not found.");
    // This call and the next belong to the project that is not open, so the log holds calls from
    // both.
    call("Cursor", "get_project", true, other, {other});
    call("Cursor", "create_section", false, other, {other});
    return inspector(app);
}

} // namespace vellory::shot
