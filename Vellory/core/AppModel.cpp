#include "core/AppModel.h"

#include "assistant/AssistantService.h"
#include "assistant/BrowserSignIn.h"
#include "assistant/KeychainStore.h"
#include "mcp/server/MCPServer.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/records/Project.h"
#include "platform/AppInfo.h"
#include "platform/UserDefaults.h"
#include "platform/files/Paths.h"
#include "store/LibrarySession.h"
#include "store/LibraryStore.h"
#include "store/ProjectStorage.h"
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
    auto version = AppInfo::version();
    return version.empty() ? "0.1.0" : version;
}

std::map<std::string, std::string> serviceEnvironment()
{
    std::map<std::string, std::string> environment;
    if (const char* address = std::getenv("VELLORY_SERVICE_URL"))
        environment.emplace("VELLORY_SERVICE_URL", address);
    return environment;
}

template<class Value, class Signal> void assign(AppModel* model, Value& field, Value value, Signal changed)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(model->*changed)();
}

} // namespace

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
    if (const char* port = std::getenv("VELLORY_MCP_PORT"); port != nullptr && *port != '\0')
        mcpPortOverride_ = parseMCPPort(port);
    mcp_ = std::make_unique<MCPServer>(queue, *registry_, &defaults, mcpPortOverride_, clientVersion());
    std::vector<std::string> refusedAddresses;
    auto serviceURL = AssistantService::serviceURL(
        serviceEnvironment(), &defaults, AppInfo::serviceURL(), &refusedAddresses);
    for (const auto& sentence : refusedAddresses)
        std::fprintf(stderr, "Vellory: %s\n", sentence.c_str());
    assistant_ = std::make_unique<AssistantService>(queue, *store_, std::move(serviceURL), &defaults,
        std::move(secrets), clientVersion(), AssistantAPI::defaultRetryDelays());

    // Before any view subscribes: a view that follows a change finds the selection already moved.
    storeSubscription_ = store_->subscribe([this](const StoreChange& change) { followStore(change); });
    restoreNavigation();
    mcp_->start();

    assistant_->setOnFailure([model = QPointer<AppModel>(this)](const std::string& message) {
        if (model)
            model->setActionError(message);
    });

    // Quitting (the menu, the last window, SIGTERM or SIGINT through the event loop) first stops
    // the server, so that no client changes the store after its last write; the session's
    // request to save writes and goes on.
    auto flush = [this] {
        Q_EMIT commitPendingEditsRequested();
        store_->flushDirty();
    };
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QCoreApplication::aboutToQuit, this, [this, flush] {
            mcp_->stop();
            flush();
        });
        connect(application, &QGuiApplication::commitDataRequest, this, flush);
    }
}

AppModel::~AppModel() = default;

const LibraryQueries& AppModel::queries() const
{
    return *store_;
}

LibraryNotices& AppModel::notices() const
{
    return *store_;
}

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
        if (value > 65535)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

void AppModel::handleOpenURL(const std::string& url)
{
    if (!BrowserSignIn::isSignInCallback(url))
        return;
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
    const LibraryFocus start = LibrarySession::startingFocus(*store_, preferences_.defaults());
    setProjectID(start.projectID);
    session_->setFocusedProjectID(projectID_);
    if (start.sectionID)
        setSelection(SidebarItem::section(*start.sectionID));
}

void AppModel::setProjectID(std::optional<std::string> id)
{
    const bool changed = id != projectID_;
    projectID_ = std::move(id);
    session_->setFocusedProjectID(projectID_);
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
    setSelection(SidebarItem::overview());
    Q_EMIT projectIDChanged();
}

void AppModel::setSelection(std::optional<SidebarItem> item)
{
    const bool changed = item != selection_;
    selection_ = std::move(item);
    auto idOf = [&](SidebarItem::Kind kind) -> std::optional<std::string> {
        if (selection_ && selection_->kind == kind)
            return selection_->id;
        return std::nullopt;
    };
    session_->setFocusedSectionID(idOf(SidebarItem::Kind::section));
    session_->setFocusedEntryID(idOf(SidebarItem::Kind::entry));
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
    ++settingsRequest_;
    Q_EMIT settingsRequestChanged();
}

void AppModel::reportFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const StoreError& error) {
        setActionError(error.message());
    } catch (const std::exception& error) {
        setActionError(error.what());
    }
}

} // namespace vellory::app
