#pragma once

#include "platform/Subscription.h"

#include <QWidget>

#include <string>

class QVBoxLayout;

namespace vellory::app {

class AppModel;
class StorageBanner;

// The middle pane: what the sidebar's selection names in the open project (a section's editor, an
// entry's page, the overview), the welcome screen while no project is open, and "Nothing selected"
// for a section or entry the project no longer holds (an MCP client may have deleted it). The
// storage banner sits above it and pushes it down.
//
// A view is built only when what it shows changes: the same section keeps its editor, and changes
// elsewhere in the library rebuild nothing.
class DetailView : public QWidget {
    Q_OBJECT

public:
    struct Route {
        enum class Kind { welcome, section, entry, overview, nothingSelected };

        Kind kind = Kind::welcome;
        std::string projectID {};
        // The section's or entry's identifier.
        std::string id {};

        friend bool operator==(const Route&, const Route&) = default;
    };

    explicit DetailView(AppModel& model, QWidget* parent = nullptr);

    // What the model and the store name now.
    Route wantedRoute() const;
    const Route& route() const { return route_; }
    QWidget* content() const { return content_; }
    StorageBanner* banner() const { return banner_; }

    // The page shown writes what it holds back; called before it is replaced and before the
    // application's last save.
    void commitPendingEdits();

private:
    void reroute();
    QWidget* makeContent(const Route& route);

    AppModel& model_;
    StorageBanner* banner_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    Route route_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
