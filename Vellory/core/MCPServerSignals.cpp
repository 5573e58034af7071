/*
 * Passes the server's property notices on as Qt signals, which carry no value, so a receiver reads
 * the new one from the server.
 */
#include "core/MCPServerSignals.h"

namespace vellory::app {

MCPServerSignals::MCPServerSignals(MCPServer& server, QObject* parent)
    : QObject(parent)
    , server_(server)
{
    using Property = MCPServer::Property;
    // The callback emits from this object and must not run once it is gone; its handle is kept in
    // subscription_. The server is held by reference and has to outlive its use here.
    subscription_ = server_.subscribe([this](Property property) {
        switch (property) {
        case Property::state:
            Q_EMIT stateChanged();
            break;
        case Property::isEnabled:
            Q_EMIT isEnabledChanged();
            break;
        case Property::port:
            Q_EMIT portChanged();
            break;
        case Property::token:
            Q_EMIT tokenChanged();
            break;
        case Property::clients:
            Q_EMIT clientsChanged();
            break;
        case Property::disabledTools:
            Q_EMIT disabledToolsChanged();
            break;
        case Property::lastRequestAt:
            Q_EMIT lastRequestAtChanged();
            break;
        }
    });
}

} // namespace vellory::app
