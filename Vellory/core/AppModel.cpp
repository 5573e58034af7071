/*
 * Holds what the window shows, such as the open project, the selection and the error to report,
 * and ties it to the store, the session, the server and the assistant. Setters of this state emit
 * only when the value differs; project and selection are also passed to the session and the
 * preferences. Operations go to the store, whose change notice returns through followStore and
 * moves the selection off anything removed. The constructor follows the store first, then restores
 * the navigation, then starts the server; quitting stops the server before the last write.
 */
#include "core/AppModel.h"

#include "assistant/AssistantService.h"
#include "assistant/BrowserSignIn.h"
#include "assistant/KeychainStore.h"
#include "mcp/server/MCPServer.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"
#include "platform/AppInfo.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/files/Paths.h"
#include "store/EntryOperations.h"
#include "store/LibrarySession.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/ProjectStorage.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "store/StoreChange.h"
#include "store/StoreError.h"

#include <QGuiApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace vellory::app {

namespace {

// The version the MCP server and the assistant report.
std::string clientVersion()
{
    // A build without a version reports 0.1.0, so neither of them gets an empty string.
    auto version = AppInfo::version();
    return version.empty() ? "0.1.0" : version;
}

std::map<std::string, std::string> serviceEnvironment()
{
    // Only this one variable is handed on; when it is not set the map stays empty.
    std::map<std::string, std::string> environment;
    if (const char* address = std::getenv("VELLORY_SERVICE_URL"))
        environment.emplace("VELLORY_SERVICE_URL", address);
    return environment;
}

// The sections beside the one named, itself included: its parent's children, or the top level.
CowList<Section> siblingsOf(const Project& project, std::string_view sectionID)
{
    const auto parent = parentID(project, sectionID);
    if (!parent)
        return project.sections;
    const auto section = findSection(project, *parent);
    return section ? section->children : CowList<Section> {};
}

// Stores before it emits, so a slot that reads the model gets the new value. An equal value emits
// nothing, which ends the round trip when a view writes back what it was just told.
template<class Value, class Signal> void assign(AppModel* model, Value& field, Value value, Signal changed)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(model->*changed)();
}

} // namespace

// Keeps the secrets in a KeychainStore; all other setup is in the constructor below, which takes
// whichever secret store it is given.
AppModel::AppModel(MainQueue& queue, UserDefaults& defaults, QObject* parent)
    : AppModel(queue, defaults, std::make_shared<KeychainStore>(keychainService), parent)
{
}

AppModel::AppModel(
    MainQueue& queue, UserDefaults& defaults, std::shared_ptr<SecretStore> secrets, QObject* parent)
    : QObject(parent)
    , queue_(queue)
    , preferences_(defaults, [this](const std::string& message) { setActionError(message); })
    , store_(std::make_unique<LibraryStore>(queue, ProjectStorage(paths::libraryFolder(), backupLimit)))
    , session_(std::make_unique<LibrarySession>(*store_))
    , registry_(std::make_unique<ToolRegistry>(*store_, std::nullopt, session_.get()))
{
    // An empty variable counts as unset. A text that is not a port leaves no override.
    if (const char* port = std::getenv("VELLORY_MCP_PORT"); port != nullptr && *port != '\0')
        mcpPortOverride_ = parseMCPPort(port);
    mcp_ = std::make_unique<MCPServer>(queue, *registry_, &defaults, mcpPortOverride_, clientVersion());
    std::vector<std::string> refusedAddresses;
    auto serviceURL = AssistantService::serviceURL(
        serviceEnvironment(), &defaults, AppInfo::serviceURL(), &refusedAddresses);
    // Refused addresses are told on standard error and do not become an action error in the
    // window.
    for (const auto& sentence : refusedAddresses)
        std::fprintf(stderr, "Vellory: %s\n", sentence.c_str());
    assistant_ = std::make_unique<AssistantService>(queue, *store_, std::move(serviceURL), &defaults,
        std::move(secrets), clientVersion(), AssistantAPI::defaultRetryDelays());

    // Before any view subscribes: a view that follows a change finds the selection already moved.
    storeSubscription_ = store_->subscribe([this](const StoreChange& change) { followStore(change); });
    restoreNavigation();
    // Started once the store is followed and the navigation restored, so the first change a client
    // makes finds both in place.
    mcp_->start();

    // The pointer turns null when the model is destroyed, so a failure that arrives late is
    // dropped.
    assistant_->setOnFailure([model = QPointer<AppModel>(this)](const std::string& message) {
        if (model)
            model->setActionError(message);
    });

    // Quitting (the menu, the last window, SIGTERM or SIGINT through the event loop) first stops
    // the server, so that no client changes the store after its last write; the session's
    // request to save writes and goes on.
    auto flush = [this] {
        // Views with open edits are asked to commit them first; flushed the other way round, the
        // last typed text would miss the write.
        Q_EMIT commitPendingEditsRequested();
        store_->flushDirty();
    };
    // Without a QGuiApplication, as in a program with only a core application, neither connection
    // is made and quitting does not flush here.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this, flush] {
            mcp_->stop();
            flush();
        });
        connect(application, &QGuiApplication::commitDataRequest, this, flush);
    }
}

// Defined here, where the types behind the unique pointers are complete and can be deleted.
AppModel::~AppModel() = default;

const LibraryQueries& AppModel::queries() const
{
    return *store_;
}

LibraryNotices& AppModel::notices() const
{
    return *store_;
}

// Takes an optional sign and ASCII digits for a number from 0 to 65535. "+8080" gives 8080 and
// "-0" gives 0; "-1", "80a", "65536", a lone sign and an empty text give none.
std::optional<std::uint16_t> AppModel::parseMCPPort(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
        // Checked after each digit, so the value before the next one is at most 65535 and the step
        // reaches at most 655359, far inside 32 bits.
        if (value > 65535)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

void AppModel::handleOpenURL(const std::string& url)
{
    // A URL that is no sign-in callback is ignored before anything moves, so it does not bring the
    // window to the front.
    if (!BrowserSignIn::isSignInCallback(url))
        return;
    // The window and its settings are asked for before the sign-in is finished, so that its
    // outcome has a place to appear.
    Q_EMIT frontRequested();
    requestSettings();
    // The outcome is the assistant's to show, in its own state.
    assistant_->finishSignIn(url);
}

std::optional<std::string> AppModel::firstProjectID() const
{
    if (store_->projects().empty())
        return std::nullopt;
    return store_->projects().front().id;
}

void AppModel::restoreNavigation()
{
    // Both IDs are read before the project is set, because setting it selects the overview, and
    // that removes the remembered section from the preferences.
    const LibraryFocus start = LibrarySession::startingFocus(*store_, preferences_.defaults());
    setProjectID(start.projectID);
    session_->setFocusedProjectID(projectID_);
    if (start.sectionID)
        setSelection(SidebarItem::section(*start.sectionID));
}

// Works even when the ID is the same: the kept copy, the session and the preferences are
// refreshed, and only the selection and the signal are left out.
void AppModel::setProjectID(std::optional<std::string> id)
{
    const bool changed = id != projectID_;
    projectID_ = std::move(id);
    session_->setFocusedProjectID(projectID_);
    // This copy is the picture of the project before its next change; followStore uses it to find
    // the neighbours of a section that has gone.
    if (auto project = store_->findProject(projectID_))
        shownProject_ = std::make_unique<Project>(std::move(*project));
    else
        shownProject_.reset();
    if (projectID_)
        preferences_.set(LibrarySession::lastProjectIDKey, *projectID_);
    else
        preferences_.remove(LibrarySession::lastProjectIDKey);
    if (!changed)
        return;
    // The old selection belongs to the other project, so it moves to the overview before
    // projectIDChanged goes out. A slot of that signal therefore does not see the new project with
    // an old section.
    setSelection(SidebarItem::overview());
    Q_EMIT projectIDChanged();
}

void AppModel::setSelection(std::optional<SidebarItem> item)
{
    const bool changed = item != selection_;
    selection_ = std::move(item);
    // Gives the ID only for the kind asked for. A selected section clears the focused entry, a
    // selected entry clears the focused section, and the overview clears both.
    auto idOf = [&](SidebarItem::Kind kind) -> std::optional<std::string> {
        if (selection_ && selection_->kind == kind)
            return selection_->id;
        return std::nullopt;
    };
    session_->setFocusedSectionID(idOf(SidebarItem::Kind::section));
    session_->setFocusedEntryID(idOf(SidebarItem::Kind::entry));
    // Only a section is remembered for the next start; selecting an entry or the overview removes
    // the remembered one.
    if (const auto& focused = session_->focusedSectionID())
        preferences_.set(LibrarySession::lastSectionIDKey, *focused);
    else
        preferences_.remove(LibrarySession::lastSectionIDKey);
    if (changed)
        Q_EMIT selectionChanged();
}

void AppModel::setShowInspector(bool show)
{
    assign(this, showInspector_, show, &AppModel::showInspectorChanged);
}

void AppModel::setShowResolvedComments(bool show)
{
    assign(this, showResolvedComments_, show, &AppModel::showResolvedCommentsChanged);
}

void AppModel::setRevealBlockID(std::optional<std::string> id)
{
    assign(this, revealBlockID_, std::move(id), &AppModel::revealBlockIDChanged);
}

void AppModel::setActionError(std::optional<std::string> message)
{
    assign(this, actionError_, std::move(message), &AppModel::actionErrorChanged);
}

void AppModel::setStaleSuggestionToConfirm(std::optional<std::string> id)
{
    assign(this, staleSuggestionToConfirm_, std::move(id), &AppModel::staleSuggestionToConfirmChanged);
}

void AppModel::setShowingNewProject(bool showing)
{
    assign(this, showingNewProject_, showing, &AppModel::showingNewProjectChanged);
}

void AppModel::setShowingExport(bool showing)
{
    assign(this, showingExport_, showing, &AppModel::showingExportChanged);
}

void AppModel::requestSettings()
{
    // A counter and not a flag, so that asking twice in a row counts as two requests and nobody
    // has to reset it.
    ++settingsRequest_;
    Q_EMIT settingsRequestChanged();
}

void AppModel::reportFailure(std::exception_ptr failure)
{
    // Throwing the exception again is how its type is found. The pointer has to hold one, since a
    // null pointer may not be rethrown. StoreError is caught first so that its own message is
    // used.
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const StoreError& error) {
        setActionError(error.message());
    } catch (const std::exception& error) {
        setActionError(error.what());
    }
}

// Chooses what to select when a section has gone, by its place in the earlier project: the nearest
// surviving sibling before it, then the nearest after it, then the closest surviving ancestor,
// then the overview. With siblings A, B, C and D and C selected, losing B and C gives A; losing A,
// B and C gives D.
SidebarItem AppModel::survivingNeighbour(const Project& before, const Project& now, const std::string& sectionID)
{
    auto survives = [&](const std::string& id) { return findSection(now, id).has_value(); };
    const auto siblings = siblingsOf(before, sectionID);
    if (const auto index = siblingIndex(before, sectionID)) {
        const auto at = static_cast<std::size_t>(*index);
        // Tests and then lowers n, so the body runs from at - 1 down to 0, and not at all when the
        // section was first. An unsigned counter cannot be tested for falling below zero.
        for (std::size_t n = at; n-- > 0;) {
            if (survives(siblings[n].id))
                return SidebarItem::section(siblings[n].id);
        }
        for (std::size_t n = at + 1; n < siblings.size(); ++n) {
            if (survives(siblings[n].id))
                return SidebarItem::section(siblings[n].id);
        }
    }
    // The climb uses the earlier project, because the new one no longer knows where the removed
    // section was.
    for (auto ancestor = parentID(before, sectionID); ancestor; ancestor = parentID(before, *ancestor)) {
        if (survives(*ancestor))
            return SidebarItem::section(*ancestor);
    }
    return SidebarItem::overview();
}

void AppModel::followStore(const StoreChange& change)
{
    // Changes to other projects, and to parts of the store other than its projects, cannot take
    // away the selected section or entry.
    if (change.property != StoreChange::Property::projects || !projectID_ || change.projectID != projectID_)
        return;
    // The selection stands, and the project kept still tells where its neighbours are.
    if (change.scope.keepsObjects())
        return;
    auto now = queries().findProject(projectID_);
    if (!now) {
        shownProject_.reset();
        return;
    }
    if (selection_ && shownProject_) {
        // An entry has no neighbour to fall back on here, so losing it leads to the overview,
        // while a lost section leads to one nearby.
        if (selection_->isSection() && !findSection(*now, selection_->id))
            setSelection(survivingNeighbour(*shownProject_, *now, selection_->id));
        else if (selection_->kind == SidebarItem::Kind::entry && !findEntry(*now, selection_->id))
            setSelection(SidebarItem::overview());
    }
    // Replaced last: the search for a neighbour above needs the copy from before the change.
    shownProject_ = std::make_unique<Project>(std::move(*now));
}

void AppModel::acceptSuggestion(const std::string& suggestionID)
{
    try {
        store_->review().accept(suggestionID, false);
    } catch (const StoreError& error) {
        // A stale suggestion becomes a question and not an error: its ID is kept so that a view
        // can ask whether to go on.
        if (error.kind() == StoreError::Kind::staleSuggestion)
            setStaleSuggestionToConfirm(suggestionID);
        else
            setActionError(error.message());
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

void AppModel::revealBlock(const std::string& blockID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    auto section = sectionContainingBlock(*project, blockID);
    if (!section)
        return;
    // The section is selected first, so that it is the current one when the block to reveal is
    // announced.
    setSelection(SidebarItem::section(section->id));
    setRevealBlockID(blockID);
}

void AppModel::reveal(const std::string& objectID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    // The kind of object is the text before the first underscore: "blk_7" gives "blk". A prefix
    // not listed below does nothing.
    const auto prefix = std::string_view(objectID).substr(0, objectID.find('_'));
    if (prefix == "blk") {
        revealBlock(objectID);
    } else if (prefix == "sec") {
        if (findSection(*project, objectID))
            setSelection(SidebarItem::section(objectID));
    } else if (prefix == "ent") {
        if (findEntry(*project, objectID))
            setSelection(SidebarItem::entry(objectID));
    } else if (prefix == "cmt") {
        // A comment or a suggestion has no place of its own in the selection, so the block it
        // belongs to is revealed; without such a block nothing moves.
        if (auto blockID = blockIDForComment(*project, objectID))
            revealBlock(*blockID);
    } else if (prefix == "sug") {
        if (auto blockID = blockIDForSuggestion(*project, objectID))
            revealBlock(*blockID);
    }
}

void AppModel::deleteProject(const std::string& projectID)
{
    perform([&] { store_->library().remove(projectID); });
    // After the removal the first project left is opened, or none when the library is empty.
    if (projectID_ == projectID)
        setProjectID(firstProjectID());
}

void AppModel::addSection(
    const std::optional<std::string>& parentID, const std::optional<std::string>& siblingID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    // Left empty when no sibling is given or it is not found, so the store chooses the place. A
    // sibling at index 2 puts the new section at 3, right after it.
    std::optional<std::int64_t> position;
    if (siblingID) {
        if (auto index = siblingIndex(*project, *siblingID))
            position = *index + 1;
    }
    std::optional<Section> created;
    perform([&] { created = store_->sections().create(project->id, parentID, position, {}); });
    // Still empty when the creation failed, and then neither the naming nor the selection may
    // change.
    if (!created)
        return;
    // Set before the selection, so that whatever reacts to the new selection can already take the
    // naming.
    naming_ = created->id;
    setSelection(SidebarItem::section(created->id));
}

void AppModel::createEntry(EntryKind kind, const std::optional<std::string>& sectionID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    std::optional<CodexEntry> entry;
    // Returning on failure is what lets the entry be dereferenced in the steps below.
    if (!perform([&] { entry = store_->entries().create(project->id, {.kind = kind}); }))
        return;
    if (sectionID) {
        // Two steps: undoing the link leaves the new entry.
        if (auto undo = store_->undoManager())
            undo->closeStep();
        // The result is not checked: the entry exists with or without its link, so it is named and
        // selected either way.
        perform([&] { store_->entries().setLinked(entry->id, *sectionID, true); });
    }
    naming_ = entry->id;
    setSelection(SidebarItem::entry(entry->id));
}

// Answers true once for the object just created and then forgets it, so a view built again for the
// same object does not start naming a second time. A question about another ID leaves the mark in
// place for the right one.
bool AppModel::takeNaming(const std::string& id)
{
    if (naming_ != id)
        return false;
    naming_.reset();
    return true;
}

void AppModel::deleteEntry(const std::string& entryID)
{
    perform([&] { store_->entries().remove(entryID); });
    // The store's notice may already have moved the selection; the comparison then fails and
    // nothing more happens.
    if (selection_ == SidebarItem::entry(entryID))
        setSelection(SidebarItem::overview());
}

void AppModel::deleteSection(const std::string& sectionID)
{
    auto project = store_->findProject(projectID_);
    if (!project)
        return;
    const auto parent = parentID(*project, sectionID);
    // Asked before the store deletes: the selection follows the deletion to a neighbour at once.
    const bool wasSelected = selection_ == SidebarItem::section(sectionID);
    perform([&] { store_->sections().remove(sectionID); });
    // Overrides the neighbour that followStore picked: a deletion asked for here leads to the
    // parent, or to the overview from the top level, while one made elsewhere leads to the nearest
    // sibling that is left.
    if (wasSelected)
        setSelection(parent ? SidebarItem::section(*parent) : SidebarItem::overview());
}

} // namespace vellory::app
