#pragma once

#include "bridge/BridgeTarget.h"
#include "bridge/BridgeTransport.h"
#include "bridge/BridgeWatcher.h"
#include "platform/Error.h"
#include "platform/json/JSONValue.h"

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vellory {

// The heart of vellory-mcp: relays each JSON-RPC line of the client's standard input as one POST
// to the application's MCP endpoint and writes the answer back as one line. It reads the
// application's settings afresh for every POST, keeps the session the application hands out and
// opens it again when the application forgets it, remembers the last tool list, answers in the
// application's place while it cannot be reached, and tells the client when it is back.
//
// Messages are handled one at a time on the thread that calls run or handleLine; a watcher
// thread probes the application meanwhile. The fields are shared between the two under a lock.
class StdioBridge {
public:
    // Where one POST goes (BridgeTarget.h).
    using Target = BridgeTarget;

    // The application cannot be reached, for a reason the client is told.
    class Unreachable : public Error {
    public:
        explicit Unreachable(std::string reason)
            : Error(std::move(reason))
        {
        }
        const std::string& reason() const { return message(); }
    };

    using TargetProvider = std::function<Target()>;
    using Sink = std::function<void(const std::string&)>;

    StdioBridge(TargetProvider target, std::shared_ptr<BridgeTransport> transport, std::string version,
        std::chrono::milliseconds retryInterval, Sink log, Sink write);
    StdioBridge(const StdioBridge&) = delete;
    StdioBridge& operator=(const StdioBridge&) = delete;

    // Reads lines from the descriptor until its end (or a read error, which is logged) and
    // handles each; then ends the watcher. Lines end at LF; a CR before it is dropped.
    void run(int descriptor);
    void handleLine(std::string_view line);
    // Ends the watcher at once, also in the middle of a probe.
    void stopWatcher();

    // {"name": "vellory", "title": "Vellory", "version": …} with the bridge's version.
    JSONValue serverInfo() const;

    // The object an answer body holds, read as UTF-8 with invalid sequences replaced; none for
    // anything else.
    static std::optional<JSONValue> parseBody(std::string_view body);
    // The sentence for an answer that is no JSON-RPC answer.
    static std::string httpFailureMessage(int status, std::string_view body);
    // The sentence for a failure: an Unreachable's reason, or the transport's failure in words.
    static std::string failureMessage(std::exception_ptr failure);
    // The text with U+0085, U+2028 and U+2029 escaped, which JSON allows inside strings but which
    // some readers take for line ends.
    static std::string oneLine(std::string text);

private:
    enum class Form { session, perRequest };

    void relayInSession(const JSONValue& message, const JSONValue& id, const std::string& method);
    void relayPerRequest(const JSONValue& message, const JSONValue& id, const std::string& method,
        const JSONValue::Object& params, const std::optional<std::string>& version);
    void relayNotification(const JSONValue& message, const std::optional<std::string>& version);
    void handleInitialize(const JSONValue& message, const JSONValue& id, const JSONValue::Object& params);
    JSONValue::Object openSession(std::stop_token stop = {});
    std::map<std::string, std::string> sessionHeaders();
    HTTPClientResponse post(const JSONValue& message, const std::map<std::string, std::string>& extraHeaders,
        std::stop_token stop = {});
    // Answers with the application's answer when it is a JSON-RPC answer; else throws Unreachable.
    void deliver(const std::string& method, HTTPClientResponse response);
    void answerOffline(const JSONValue& id, const std::string& method, const std::string& reason, Form form);
    // Asks after the application while it cannot be reached (BridgeWatcher.h).
    void startWatcher();
    bool probe(std::stop_token stop);
    void cameBack();
    void writeJSON(const JSONValue& value);

    const TargetProvider target_;
    const std::shared_ptr<BridgeTransport> transport_;
    const std::string version_;
    const Sink log_;
    const Sink write_;

    std::mutex mutex_;
    std::optional<JSONValue> handshake_;
    std::optional<std::string> sessionID_;
    std::optional<std::string> sessionVersion_;
    // The last answer to tools/list that held a tool list, as its text: read only when the
    // application is away. Shared, so that keeping it costs no copy of a long list per answer.
    std::shared_ptr<const std::string> knownToolsAnswer_;
    // Last, so that its thread ends before anything it uses goes.
    BridgeWatcher watcher_;
};

} // namespace vellory
