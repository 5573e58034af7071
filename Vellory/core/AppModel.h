#pragma once

#include "core/Preferences.h"
#include "core/SidebarItem.h"
#include "model/records/ManuscriptKinds.h"
#include "platform/Subscription.h"

#include <QObject>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {
class AssistantService;
class LibraryNotices;
class LibraryQueries;
class LibraryStore;
class LibrarySession;
class MCPServer;
class MainQueue;
class SecretStore;
class StoreError;
struct Project;
struct StoreChange;
class ToolRegistry;
class UserDefaults;
} // namespace vellory

namespace vellory::app {

// The one object the windows share: it owns the library store, the MCP tools over it, the MCP
// server and the writing assistant, and holds where the
// author is (the open project, the sidebar's selection, the panes and sheets shown, the block to reveal, the
// last failed action). Every change of an observed property is announced by its signal, once, and only when
// the value really changed; the steps after assigning projectID or selection (the store's focus, the
// remembered place) run on every assignment.
//
// Nothing here throws: a store operation the author started that fails puts its message into
// actionError.
class AppModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t backupLimit = 20;
    static constexpr const char* keychainService = "app.vellory.Vellory";

    // Opens the library of VELLORY_LIBRARY (else the user's data folder), goes back to the project
    // and section the author last had open and starts the MCP server (on VELLORY_MCP_PORT when
    // set). When the application quits it stops the server, then writes the store's unsaved
    // changes; it writes them too when the desktop session asks it to save.
    AppModel(MainQueue& queue, UserDefaults& defaults, QObject* parent = nullptr);
    // The same, with the assistant's account key kept in the given store instead of the keyring.
    AppModel(MainQueue& queue, UserDefaults& defaults, std::shared_ptr<SecretStore> secrets,
        QObject* parent = nullptr);
    ~AppModel() override;

    // The main thread's queue the model and its services run on.
    MainQueue& queue() const { return queue_; }
    LibraryStore& store() const { return *store_; }
    // The store's read face and its notices: all that a view which only reads the store needs.
    const LibraryQueries& queries() const;
    LibraryNotices& notices() const;
    // What the author has open (the store's focus for the tools), kept by setProjectID and
    // setSelection.
    LibrarySession& session() const { return *session_; }
    // The MCP tools over the store, exporting into the library's own Exports folder.
    ToolRegistry& registry() const { return *registry_; }
    // The local MCP server over the tools, listening once the model is made when the author has it
    // switched on; it stops when the application quits.
    MCPServer& mcp() const { return *mcp_; }
    // The hosted writing assistant, its account key in the desktop's keyring; its background
    // failures end in actionError.
    AssistantService& assistant() const { return *assistant_; }
    UserDefaults& defaults() const { return preferences_.defaults(); }
    Preferences& preferences() { return preferences_; }

    // The MCP port VELLORY_MCP_PORT asks for, which wins over the stored one (0: any free port).
    std::optional<std::uint16_t> mcpPortOverride() const { return mcpPortOverride_; }
    // A decimal port: an optional "+" or "-" (the latter only before zero), digits only, 0…65535.
    static std::optional<std::uint16_t> parseMCPPort(std::string_view text);

    const std::optional<std::string>& projectID() const { return projectID_; }
    void setProjectID(std::optional<std::string> id);
    const std::optional<SidebarItem>& selection() const { return selection_; }
    void setSelection(std::optional<SidebarItem> item);
    bool showInspector() const { return showInspector_; }
    void setShowInspector(bool show);
    bool showResolvedComments() const { return showResolvedComments_; }
    void setShowResolvedComments(bool show);
    const std::optional<std::string>& revealBlockID() const { return revealBlockID_; }
    void setRevealBlockID(std::optional<std::string> id);
    const std::optional<std::string>& actionError() const { return actionError_; }
    void setActionError(std::optional<std::string> message);
    const std::optional<std::string>& staleSuggestionToConfirm() const { return staleSuggestionToConfirm_; }
    void setStaleSuggestionToConfirm(std::optional<std::string> id);
    bool showingNewProject() const { return showingNewProject_; }
    void setShowingNewProject(bool showing);
    bool showingExport() const { return showingExport_; }
    void setShowingExport(bool showing);
    // Each increase asks the main window to open the settings window.
    int settingsRequest() const { return settingsRequest_; }
    void requestSettings();

    // The assistant's sign-in callback brings the application to the front, opens the settings
    // (whose assistant pane shows the sign-in finish) and completes the sign-in. Any other URL is
    // ignored.
    void handleOpenURL(const std::string& url);

    // Runs a store operation the author started; a failure goes to actionError. True on success.
    template<class Operation> bool perform(Operation&& operation)
    {
        try {
            std::forward<Operation>(operation)();
            return true;
        } catch (...) {
            reportFailure(std::current_exception());
            return false;
        }
    }

    // Accepts the suggestion; a stale one waits in staleSuggestionToConfirm for the author.
    void acceptSuggestion(const std::string& suggestionID);
    // Selects the open project's section that holds the block and marks the block to scroll to.
    void revealBlock(const std::string& blockID);
    // Selects what the identifier names in the open project, judged by its prefix: a section, an
    // entry, or the block of a block, comment or suggestion. Anything else changes nothing.
    void reveal(const std::string& objectID);
    // When it was open, the first remaining project opens.
    void deleteProject(const std::string& projectID);
    // A new empty draft section right after the sibling (or last when the sibling is unknown),
    // under the parent (none: the top level), selected.
    void addSection(const std::optional<std::string>& parentID, const std::optional<std::string>& siblingID);
    // A new empty entry, linked to the section when one is given, selected even when the link fails.
    void createEntry(EntryKind kind, const std::optional<std::string>& sectionID);
    // Whether the section or entry is the one the author has just made, whose name is typed next:
    // the page built for it puts the caret in its name. True once.
    bool takeNaming(const std::string& id);
    const std::optional<std::string>& naming() const { return naming_; }
    // The overview is selected when the entry was.
    void deleteEntry(const std::string& entryID);
    // Its parent, or the overview, is selected when the section was.
    void deleteSection(const std::string& sectionID);

    // What to select when the selected section has gone from the open project (an undo, a redo,
    // an MCP client): its nearest surviving sibling before it, else after it, else its nearest
    // surviving ancestor, else the overview.
    static SidebarItem survivingNeighbour(const Project& before, const Project& now, const std::string& sectionID);

Q_SIGNALS:
    void projectIDChanged();
    void selectionChanged();
    void showInspectorChanged();
    void showResolvedCommentsChanged();
    void revealBlockIDChanged();
    void actionErrorChanged();
    void staleSuggestionToConfirmChanged();
    void showingNewProjectChanged();
    void showingExportChanged();
    void settingsRequestChanged();
    // The application is to come to the front.
    void frontRequested();
    // Views are to write what they hold back (an entry's other names being typed): sent before
    // the store's unsaved changes are written at quit and when the session asks to save.
    void commitPendingEditsRequested();

private:
    void restoreNavigation();
    // Keeps the selection on something that exists when the open project changes under it.
    void followStore(const StoreChange& change);
    void reportFailure(std::exception_ptr failure);
    std::optional<std::string> firstProjectID() const;

    MainQueue& queue_;
    Preferences preferences_;
    std::unique_ptr<LibraryStore> store_;
    std::unique_ptr<LibrarySession> session_;
    std::unique_ptr<ToolRegistry> registry_;
    std::unique_ptr<MCPServer> mcp_;
    std::unique_ptr<AssistantService> assistant_;
    std::optional<std::uint16_t> mcpPortOverride_;
    Subscription storeSubscription_;
    // The open project as last seen, to find where a vanished selection stood: its sections and
    // entries, which typing and the changes inside a block leave as they were.
    std::unique_ptr<Project> shownProject_;

    std::optional<std::string> projectID_;
    std::optional<SidebarItem> selection_ = SidebarItem::overview();
    bool showInspector_ = true;
    bool showResolvedComments_ = false;
    std::optional<std::string> revealBlockID_;
    std::optional<std::string> actionError_;
    std::optional<std::string> staleSuggestionToConfirm_;
    bool showingNewProject_ = false;
    bool showingExport_ = false;
    int settingsRequest_ = 0;
    std::optional<std::string> naming_;
};

} // namespace vellory::app
