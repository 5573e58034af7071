#pragma once

#include "mcp/server/MCPServer.h"

#include <QObject>

namespace vellory::app {

// The MCP server's notices as Qt signals, for the views that follow it.
class MCPServerSignals : public QObject {
    Q_OBJECT

public:
    explicit MCPServerSignals(MCPServer& server, QObject* parent = nullptr);

    MCPServer& server() const { return server_; }

Q_SIGNALS:
    void stateChanged();
    void isEnabledChanged();
    void portChanged();
    void tokenChanged();
    void clientsChanged();
    void disabledToolsChanged();
    void lastRequestAtChanged();

private:
    MCPServer& server_;
    Subscription subscription_;
};

} // namespace vellory::app
