// What the bridge does while the application cannot be reached: it completes initialize itself,
// answers from what it saw last, and watches for the application's return.

#include "bridge/StdioBridge.h"
#include "mcp/server/MCPServerInfo.h"

#include <algorithm>

namespace vellory {

namespace {

// Begins with a space because it is appended straight to a failure reason, making one instructions
// text.
constexpr std::string_view closingSentence = " The Vellory tools appear once the app can be reached.";

// Exact string match; a version that is merely close to a listed one counts as unknown.
bool isSessionVersion(const std::string& version)
{
    return std::find(MCPServerInfo::sessionVersions.begin(), MCPServerInfo::sessionVersions.end(), version)
        != MCPServerInfo::sessionVersions.end();
}

} // namespace

JSONValue StdioBridge::serverInfo() const
{
    return MCPServerInfo::serverInfo(version_);
}

// Tries to open a session with the application and passes its result on. If that throws, the
// bridge composes an initialize result itself and leaves a watcher trying, so the client gets its
// handshake either way.
void StdioBridge::handleInitialize(
    const JSONValue& message, const JSONValue& id, const JSONValue::Object& params)
{
    {
        // The message is kept before the attempt because startWatcher() does nothing without a
        // handshake. The lock ends with this block, as startWatcher() and the catch branch take
        // the same mutex.
        std::lock_guard lock(mutex_);
        handshake_ = message;
        sessionID_.reset();
    }
    try {
        JSONValue::Object result = openSession();
        // The bridge tells the client when the tools come back, whatever the application says.
        JSONValue capabilities = JSONValue::Object {};
        // A missing or non-object value leaves the empty object in place, so the objectValue()
        // calls below always have an object to write into.
        if (auto found = result.find("capabilities"); found != result.end() && found->second.objectValue())
            capabilities = found->second;
        JSONValue tools = JSONValue::Object {};
        if (const JSONValue* given = capabilities.find("tools"); given && given->objectValue())
            tools = *given;
        // Overrides what the application gave: a listChanged of false becomes true, while its
        // other tools settings stay.
        tools.objectValue()->insert_or_assign("listChanged", true);
        capabilities.objectValue()->insert_or_assign("tools", std::move(tools));
        result.insert_or_assign("capabilities", std::move(capabilities));
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
    } catch (const std::exception&) {
        const std::string reason = failureMessage(std::current_exception());
        log_("initialize answered by the bridge: " + reason);
        // The client gets the version it asked for when that is a known session version, and the
        // first of the list when it is absent, not a string or unknown.
        std::string version(MCPServerInfo::sessionVersions.front());
        if (auto asked = params.find("protocolVersion"); asked != params.end() && asked->second.stringValue()
            && isSessionVersion(*asked->second.stringValue()))
            version = *asked->second.stringValue();
        {
            std::lock_guard lock(mutex_);
            sessionVersion_ = version;
        }
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id},
            {"result",
                JSONValue::Object {{"protocolVersion", version},
                    {"capabilities",
                        JSONValue::Object {{"tools", JSONValue::Object {{"listChanged", true}}}}},
                    {"serverInfo", serverInfo()}, {"instructions", reason + std::string(closingSentence)}}}});
        // Comes after the answer is written, so a watcher started here cannot announce tools
        // before the client has its initialize result.
        startWatcher();
    }
}

// Shapes the answer by method: a list from the remembered tools, a tool result marked as an error,
// a discovery result, or a JSON-RPC internal error for other methods. The perRequest form adds its
// extra fields to results but not to the error.
void StdioBridge::answerOffline(
    const JSONValue& id, const std::string& method, const std::string& reason, Form form)
{
    log_(method + " answered by the bridge: " + reason);
    const bool perRequest = form == Form::perRequest;
    JSONValue::Object result;
    if (method == "tools/list") {
        // Only the pointer is copied under the lock; the text stays alive for parsing afterwards
        // even if the member is replaced meanwhile.
        std::shared_ptr<const std::string> known;
        {
            std::lock_guard lock(mutex_);
            known = knownToolsAnswer_;
        }
        result["tools"] = JSONValue::Array {};
        // With nothing remembered, an empty text or a body that does not parse, the empty array
        // set above remains the answer.
        if (auto answer = !known || known->empty() ? std::nullopt : parseBody(*known)) {
            if (const JSONValue* listed = answer->find("result"); listed && listed->find("tools"))
                result["tools"] = *listed->find("tools");
        }
        if (perRequest) {
            result["ttlMs"] = 0;
            result["cacheScope"] = "public";
        }
    } else if (method == "tools/call") {
        // The failure travels as a normal result with isError set, so the reason arrives as the
        // tool's text output and not as a protocol error.
        result["content"] = JSONValue::Array {JSONValue::Object {{"type", "text"}, {"text", reason}}};
        result["isError"] = true;
    } else if (method == "server/discover") {
        result["supportedVersions"] = JSONValue::Array(
            MCPServerInfo::supportedVersions.begin(), MCPServerInfo::supportedVersions.end());
        result["capabilities"] = JSONValue::Object {{"tools", JSONValue::Object {}}};
        result["instructions"] = reason + std::string(closingSentence);
        result["ttlMs"] = 0;
        result["cacheScope"] = "public";
    } else {
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id},
            {"error", JSONValue::Object {{"code", -32603}, {"message", reason}}}});
        return;
    }
    if (perRequest) {
        result["resultType"] = "complete";
        result["_meta"] = JSONValue::Object {{"io.modelcontextprotocol/serverInfo", serverInfo()}};
    }
    writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

// At most one watcher runs, guarded by watching_. The join below happens with the mutex held,
// which relies on watch() not needing that mutex once it has cleared watching_; taking it later
// there would deadlock.
void StdioBridge::startWatcher()
{
    std::lock_guard lock(mutex_);
    if (watching_ || !handshake_)
        return;
    watching_ = true;
    // A watcher that announced the return has ended; its thread is only collected here.
    if (watcher_.joinable())
        watcher_.join();
    watcher_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

// Waits one interval before each attempt, and ends either on a stop request or after announcing
// the return once.
void StdioBridge::watch(std::stop_token stop)
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The predicate is always false, so a mere notification does not end the wait; only
            // the full interval or a stop request does.
            wake_.wait_for(lock, stop, retryInterval_, [] { return false; });
        }
        if (stop.stop_requested())
            return;
        bool hasSession = false;
        {
            // A session may have been opened elsewhere since the last round; then only the
            // announcement is left to do.
            std::lock_guard lock(mutex_);
            hasSession = sessionID_.has_value();
        }
        if (!hasSession) {
            try {
                openSession(stop);
            } catch (const std::exception&) {
                continue;
            }
        }
        // A stop that arrived while the session was being opened suppresses the announcement.
        if (stop.stop_requested())
            return;
        {
            // Cleared before announcing, so that a later loss of the application can start a new
            // watcher.
            std::lock_guard lock(mutex_);
            watching_ = false;
        }
        log_("Vellory is reachable again.");
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}});
        return;
    }
}

// Moves the thread out under the lock but joins it after release, because watch() takes the same
// mutex and could otherwise never finish. Without a watcher both calls on the empty thread have no
// effect.
void StdioBridge::stopWatcher()
{
    std::jthread watcher;
    {
        std::lock_guard lock(mutex_);
        watcher = std::move(watcher_);
        watching_ = false;
    }
    watcher.request_stop();
    if (watcher.joinable())
        watcher.join();
}

} // namespace vellory
