#include "mcp/server/MCPServer.h"

#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/UserDefaults.h"
#include "platform/tasks/WorkerPool.h"
#include "platform/text/DecimalText.h"
#include "platform/text/FoldedText.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace vellory {

namespace {

// A stored port is used only when it is one vellory-mcp can reach: 1 to 65535.
std::uint16_t storedPort(const UserDefaults& defaults)
{
    auto stored = defaults.integer("mcpPort");
    if (stored && *stored >= 1 && *stored <= 65535)
        return static_cast<std::uint16_t>(*stored);
    return MCPServer::defaultPort;
}

// ICU loads its normalisation data the first time a normaliser is asked for, behind a guard of its
// own that ThreadSanitizer cannot see into. Asked for here, on the main thread before the tool
// workers start, they are loaded before any worker searches or folds text.
void loadNormalizers()
{
    text::nfc("\u00C9");
    FoldedText("\u00C9");
}

std::set<std::string, std::less<>> storedDisabledTools(const UserDefaults& defaults)
{
    std::set<std::string, std::less<>> names;
    auto stored = defaults.value("mcpDisabledTools");
    if (const JSONValue::Array* array = stored ? stored->arrayValue() : nullptr) {
        for (const JSONValue& name : *array) {
            if (name.stringValue())
                names.insert(*name.stringValue());
        }
    }
    return names;
}

} // namespace

std::string MCPServer::makeToken()
{
    std::array<std::uint8_t, 32> bytes;
    secureRandomBytes(bytes);
    return base64URLEncoded(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

MCPServer::MCPServer(MainQueue& queue, const ToolRegistry& registry, UserDefaults* defaults,
    std::optional<std::uint16_t> explicitPort, std::string version)
    : queue_(queue)
    , defaults_(defaults)
    , self_(std::make_shared<MCPServer*>(this))
{
    if (defaults_) {
        isEnabled_ = defaults_->boolean("mcpEnabled").value_or(true);
        port_ = explicitPort ? *explicitPort : storedPort(*defaults_);
        disabledTools_ = storedDisabledTools(*defaults_);
        auto stored = defaults_->string("mcpToken");
        if (stored && !stored->empty()) {
            token_ = *stored;
        } else {
            token_ = makeToken();
            // Starting the server matters more than saving its token now: a failed write keeps
            // the token in memory and is tried again with the next change of the settings.
            try {
                defaults_->set("mcpToken", token_);
            } catch (const std::exception&) {
            }
        }
    } else {
        port_ = explicitPort.value_or(defaultPort);
        token_ = makeToken();
    }

    router_ = std::make_shared<MCPRouter>(registry, token_, std::move(version), disabledTools_);
    router_->onRequest = [weak = std::weak_ptr<MCPServer*>(self_)](const std::string& client) {
        if (auto self = weak.lock())
            (*self)->noteRequest(client);
    };
}

MCPServer::~MCPServer()
{
    // The listener's threads end here, before anything they could call back into goes away; then
    // the workers, whose calls under way are waited for and whose answers are dropped.
    listener_.reset();
    workers_.reset();
}

void MCPServer::start()
{
    if (!isEnabled_ || listener_)
        return;
    setState(State::starting());
    const std::uint64_t generation = ++generation_;
    try {
        if (!workers_) {
            loadNormalizers();
            workers_ = std::make_unique<WorkerPool>(WorkerPool::standardSize(), "vellory.tools");
            router_->setWorkers(workers_.get(), &queue_);
            // Counting a long book takes longer than a frame: the workers do it before clients
            // ask for word counts, not the main thread in the middle of their first call.
            workers_->post(router_->registry().warmUp());
        }
        listener_ = std::make_unique<HTTPListener>(
            queue_, port_,
            [router = router_](const HTTPRequest& request, const HTTPReply& reply) {
                return router->handle(request, reply);
            },
            [weak = std::weak_ptr<MCPServer*>(self_), generation](const HTTPListener::Event& event) {
                if (auto self = weak.lock())
                    (*self)->handleEvent(generation, event);
            });
    } catch (const std::system_error& error) {
        setState(State::unavailable(
            "Could not listen on port " + decimalText(port_) + ": " + error.code().message()));
        return;
    }
    // The tool list needs nothing of the main thread: it never waits behind the author's work.
    listener_->answerOnNetworkThreads(
        [router = router_](const HTTPRequest& request) { return router->handleToolListAnywhere(request); });
    // Connections that have shown the bearer token are the last to give way when the listener is full.
    listener_->authenticateBy(
        [router = router_](const HTTPRequest& request) { return router->gate().isAuthorized(request); });
    listener_->start();
}

void MCPServer::handleEvent(std::uint64_t generation, const HTTPListener::Event& event)
{
    if (generation != generation_)
        return;
    switch (event.kind) {
    case HTTPListener::Event::Kind::failed:
        listener_.reset();
        setState(State::unavailable(event.message));
        break;
    case HTTPListener::Event::Kind::ready:
        setState(State::running(event.port));
        break;
    case HTTPListener::Event::Kind::stopped:
        break;
    }
}

void MCPServer::stop()
{
    ++generation_;
    listener_.reset();
    router_->clearSessions();
    setState(State::stopped());
}

void MCPServer::setEnabled(bool enabled)
{
    if (enabled == isEnabled_)
        return;
    isEnabled_ = enabled;
    observers_.notify(Property::isEnabled);
    if (enabled)
        start();
    else
        stop();
    writeSetting("mcpEnabled", enabled);
}

void MCPServer::setPort(std::uint16_t port)
{
    if (port == 0 || port == port_)
        return;
    port_ = port;
    observers_.notify(Property::port);
    if (isEnabled_) {
        stop();
        start();
    }
    writeSetting("mcpPort", static_cast<int>(port));
}

void MCPServer::setToolEnabled(const std::string& name, bool enabled)
{
    bool changed = enabled ? disabledTools_.erase(name) > 0 : disabledTools_.insert(name).second;
    if (!changed)
        return;
    router_->setDisabledTools(disabledTools_);
    observers_.notify(Property::disabledTools);
    // The set keeps its names sorted, so the stored order never depends on the order of the clicks.
    writeSetting("mcpDisabledTools",
        JSONValue::stringArray(std::vector<std::string>(disabledTools_.begin(), disabledTools_.end())));
}

void MCPServer::regenerateToken()
{
    token_ = makeToken();
    router_->setToken(token_);
    router_->clearSessions();
    observers_.notify(Property::token);
    writeSetting("mcpToken", token_);
}

std::string MCPServer::endpoint() const
{
    return "http://127.0.0.1:" + decimalText(isRunning() ? state_.port : port_) + "/mcp";
}

std::string MCPServer::setupCommand() const
{
    return "claude mcp add --transport http " + std::string(serverName) + " " + endpoint()
        + " --header \"Authorization: Bearer " + token_ + "\"";
}

void MCPServer::noteRequest(const std::string& clientName)
{
    const auto now = clock_();
    lastRequestAt_ = now;

    Client client {clientName, now, 0};
    auto found = std::find_if(
        clients_.begin(), clients_.end(), [&](const Client& listed) { return listed.name == clientName; });
    if (found != clients_.end())
        client.requests = found->requests;
    ++client.requests;
    std::erase_if(clients_, [&](const Client& listed) { return listed.name == clientName; });
    clients_.insert(clients_.begin(), std::move(client));
    if (clients_.size() > maxClients)
        clients_.resize(maxClients);

    observers_.notify(Property::lastRequestAt);
    observers_.notify(Property::clients);
}

void MCPServer::setState(State state)
{
    if (state == state_)
        return;
    state_ = std::move(state);
    observers_.notify(Property::state);
}

void MCPServer::writeSetting(const std::string& key, JSONValue value)
{
    if (defaults_)
        defaults_->set(key, std::move(value));
}

} // namespace vellory
