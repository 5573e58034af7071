/*
 * Turns each input line into at most one answer line, with a POST to the application in between
 * where one is needed. handleLine sorts messages into initialize, session requests, per-request
 * ones that carry their own protocol version, and notifications; post sends them and deliver
 * writes the answer or throws. Failures travel as exceptions up to the relaying method, which for
 * a request answers in the application's place. The session path then also starts the watcher,
 * whose probe opens a new session from the stored handshake. The session fields and the kept tool
 * list are touched under mutex_, which is released before anything is sent or written.
 */
#include "bridge/StdioBridge.h"

#include "bridge/AnswerKind.h"
#include "mcp/server/MCPServerInfo.h"
#include "platform/Base64.h"
#include "platform/http/HTTPFailure.h"
#include "platform/text/DecimalText.h"
#include "platform/text/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellory {

namespace {

// Bounds a single POST, not a whole client request: a request that has to open a session first
// waits for several POSTs in turn, and the lines after it wait too.
constexpr std::chrono::seconds postTimeout {60};

// Starts with a space because it is appended directly to a reason that is already a full sentence.
constexpr std::string_view closingSentence = " The Vellory tools appear once the app can be reached.";

// The pointer leads into the object itself, so it is good only while that object lives unchanged.
// Null means the key is absent.
const JSONValue* member(const JSONValue::Object& object, std::string_view key)
{
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

// The name as a client may send it in a header: plain printable ASCII as it stands, anything else
// in the encoded form the server decodes.
std::string nameHeader(const std::string& name)
{
    // The empty check comes first because front and back need a character. A plain name that
    // already looks encoded is encoded again, or the server would decode it into something else.
    // Example: "é" is the bytes C3 A9, fails the range test and becomes "=?base64?w6k=?=".
    bool plain = !name.empty() && name.front() != ' ' && name.back() != ' '
        && std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })
        && !(name.starts_with("=?base64?") && name.ends_with("?="));
    return plain ? name : "=?base64?" + base64Encoded(name) + "?=";
}

} // namespace

// The watcher's callbacks capture this, so the bridge must stay at its address, which the deleted
// copy operations ensure. Both sinks are called without mutex_ held, so a slow sink does not block
// the other thread's access to the fields.
StdioBridge::StdioBridge(TargetProvider target, std::shared_ptr<BridgeTransport> transport,
    std::string version, std::chrono::milliseconds retryInterval, Sink log, Sink write)
    : target_(std::move(target))
    , transport_(std::move(transport))
    , version_(std::move(version))
    , log_(std::move(log))
    , write_(std::move(write))
    , watcher_(
          retryInterval, [this](std::stop_token stop) { return probe(std::move(stop)); },
          [this] { cameBack(); })
{
}

// Collects bytes in buffer until a line is complete, however the reads cut the input. scanned
// marks how far buffer has been searched for LF, so a long line arriving in many chunks is not
// searched from its start each time.
void StdioBridge::run(int descriptor)
{
    std::string buffer;
    std::size_t scanned = 0;
    char chunk[65536];
    for (;;) {
        ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        // A signal interrupted the read before any data came; the input has not ended.
        if (count < 0 && errno == EINTR)
            continue;
        // Unlike the end of input, an error drops an unfinished line still in buffer, since the
        // rest of it may be missing.
        if (count < 0) {
            log_("Reading input failed: " + std::string(std::strerror(errno)));
            break;
        }
        // The last line may lack its LF and is still handled.
        if (count == 0) {
            if (!buffer.empty())
                handleLine(buffer);
            break;
        }
        buffer.append(chunk, static_cast<std::size_t>(count));
        std::size_t start = 0;
        // Example: "ab\ncd" yields the line "ab" with start 3; after the erase buffer holds "cd"
        // and scanned is 2. When "e\n" follows, the search begins at 2, finds the LF at 3 and
        // yields "cde".
        for (std::size_t end; (end = buffer.find('\n', scanned)) != std::string::npos; scanned = start) {
            std::string_view line(buffer.data() + start, end - start);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            start = end + 1;
            handleLine(line);
        }
        // Erased once per chunk and only after the loop, because the line views handed to
        // handleLine point into buffer.
        buffer.erase(0, start);
        scanned = buffer.size();
    }
    stopWatcher();
}

// Checks the message in an order the later steps rely on: once the method is known to be a string,
// the relaying methods use it without asking again.
void StdioBridge::handleLine(std::string_view line)
{
    std::string_view text = text::trimWhitespaceAndNewlines(line);
    if (text.empty())
        return;
    JSONValue message;
    // A parse error needs no handling of its own: message keeps its default value, and the object
    // check below answers for it as it does for valid JSON of another kind, such as an array.
    try {
        message = JSONValue::parse(text);
    } catch (const JSONValue::ParseError&) {
    }
    if (!message.objectValue()) {
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"},
            {"error",
                JSONValue::Object {{"code", -32700}, {"message", "The message is not a JSON object."}}}});
        return;
    }
    // Without a method there is nothing to relay, so a client's response to some request ends here
    // unanswered, even if it carries an ID.
    const JSONValue* method = message.find("method");
    if (!method || !method->stringValue())
        return;

    // Looked at where it is: the arguments of a tool can be large.
    static const JSONValue::Object noParams;
    // Absent params and params that are not an object, such as an array, both count as empty. The
    // empty object is static so that the reference below stays valid.
    const JSONValue::Object* given = nullptr;
    if (const JSONValue* found = message.find("params"))
        given = found->objectValue();
    const JSONValue::Object& params = given ? *given : noParams;
    // A version found here is more than a header value: its presence selects the per-request form,
    // which uses no session.
    std::optional<std::string> version;
    if (const JSONValue* meta = member(params, "_meta"); meta && meta->objectValue()) {
        if (const JSONValue* v = meta->find("io.modelcontextprotocol/protocolVersion"); v && v->stringValue())
            version = *v->stringValue();
    }

    // An absent ID makes the message a notification, which gets no answer; a null ID is a
    // different case and does get one.
    const JSONValue* id = message.find("id");
    if (!id) {
        relayNotification(message, version);
        return;
    }
    // A request whose ID is null cannot be answered in the usual way, and dropping it would leave
    // the client waiting for ever.
    if (id->isNull()) {
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", nullptr},
            {"error",
                JSONValue::Object {
                    {"code", -32600}, {"message", "The request ID must be a string or an integer."}}}});
        return;
    }
    // initialize is tested first, so it opens a session even if its params carry a version.
    // server/discover goes the per-request way even without one.
    if (*method->stringValue() == "initialize")
        handleInitialize(message, *id, params);
    else if (version || *method->stringValue() == "server/discover")
        relayPerRequest(message, *id, *method->stringValue(), params, version);
    else
        relayInSession(message, *id, *method->stringValue());
}

// Returns a copy made under the lock, so the caller can send without holding it. The two headers
// are independent: after a session is dropped its version stays, and then only the version header
// is returned.
std::map<std::string, std::string> StdioBridge::sessionHeaders()
{
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> headers;
    if (sessionID_)
        headers["Mcp-Session-Id"] = *sessionID_;
    if (sessionVersion_)
        headers["MCP-Protocol-Version"] = *sessionVersion_;
    return headers;
}

// Throws Unreachable before sending when the server is switched off, and lets the transport's
// failures through. The HTTP status is not judged here; that is left to the caller.
HTTPClientResponse StdioBridge::post(
    const JSONValue& message, const std::map<std::string, std::string>& extraHeaders, std::stop_token stop)
{
    const Target target = target_();
    if (!target.enabled)
        throw Unreachable("The MCP server is switched off in Vellory. Turn it on in Vellory > Settings.");
    HTTPClientRequest request {.method = "POST",
        .url = target.url,
        .headers = {{"Content-Type", "application/json"}, {"Accept", "application/json, text/event-stream"},
            {"Authorization", "Bearer " + target.token}},
        .body = message.compactText(),
        .timeout = postTimeout};
    // Appended after the fixed headers, so a name used above would be sent twice, not replaced.
    for (const auto& [name, value] : extraHeaders)
        request.headers.emplace_back(name, value);
    return transport_->send(request, std::move(stop));
}

// Sends the client's stored initialize message again and returns the result object. Must be called
// without mutex_ held, because it takes that lock itself and std::mutex cannot be locked twice by
// one thread. The handshake is copied out so that the lock is not held during the POST.
JSONValue::Object StdioBridge::openSession(std::stop_token stop)
{
    std::optional<JSONValue> handshake;
    {
        std::lock_guard lock(mutex_);
        handshake = handshake_;
    }
    if (!handshake)
        throw Unreachable("The client has not sent initialize.");
    HTTPClientResponse response = post(*handshake, {}, stop);
    auto answer = parseBody(response.body);
    const JSONValue* result = answer ? answer->find("result") : nullptr;
    auto session = response.header("Mcp-Session-Id");
    // Nothing is stored until all of these hold, so a failed attempt leaves the session fields as
    // they were. An answer without the session header counts as a failure even with a good result.
    if (response.status != 200 || !result || !result->objectValue() || !session)
        throw Unreachable(httpFailureMessage(response.status, response.body));
    {
        // ID and version change under one lock, so sessionHeaders cannot pair a new ID with the
        // version from before. An answer without a version string keeps the earlier version.
        std::lock_guard lock(mutex_);
        sessionID_ = *session;
        if (const JSONValue* version = result->find("protocolVersion"); version && version->stringValue())
            sessionVersion_ = *version->stringValue();
    }
    // Comes after the fields are stored, because sessionHeaders reads the new session ID from
    // them.
    try {
        post(JSONValue::Object {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}},
            sessionHeaders(), stop);
    } catch (const std::exception&) {
        // The session is open whatever became of the notice.
    }
    return *result->objectValue();
}

// Judges by the body, not the status: a JSON-RPC error sent with an HTTP error status still
// reaches the client as it is. The throw comes before anything is written, so the caller can still
// give the one answer to the request.
void StdioBridge::deliver(const std::string& method, HTTPClientResponse response)
{
    // Most answers are already one compact line: once checked to be UTF-8 and a JSON-RPC answer,
    // it goes out as it came, neither parsed into values nor written again, and copied only when
    // it must be trimmed.
    std::string_view line = text::trimWhitespaceAndNewlines(response.body);
    if (isOneLine(line)) {
        if (auto kind = answerKind(line)) {
            // line is a view into response.body. Equal sizes mean nothing was trimmed and the body
            // can be moved; a body ending in LF is one byte longer and is copied from the view.
            // After the move line must not be used, so the rest works on kept.
            auto kept = line.size() == response.body.size()
                ? std::make_shared<const std::string>(std::move(response.body))
                : std::make_shared<const std::string>(line);
            // An error answer to tools/list does not pass this test, so the list kept earlier
            // survives it.
            if (method == "tools/list" && *kind == AnswerKind::toolList) {
                std::lock_guard lock(mutex_);
                knownToolsAnswer_ = kept;
            }
            write_(*kept);
            return;
        }
    }

    // Reached by answers spread over several lines and by those the quick check did not recognise,
    // for example because of invalid UTF-8.
    auto answer = parseBody(response.body);
    if (!answer || (!answer->find("result") && !answer->find("error")))
        throw Unreachable(httpFailureMessage(response.status, response.body));
    if (method == "tools/list") {
        if (const JSONValue* result = answer->find("result"); result && result->objectValue()) {
            if (result->find("tools")) {
                // The text is made before the lock is taken, so a long list does not hold up the
                // watcher.
                auto kept = std::make_shared<const std::string>(answer->compactText());
                std::lock_guard lock(mutex_);
                knownToolsAnswer_ = std::move(kept);
            }
        }
    }
    // The application's own text is preferred even here; it is written anew from the parsed value
    // only when it would not fit on one line.
    const std::string answerText = text::validOrRepairedUTF8(response.body);
    std::string_view trimmed = text::trimWhitespaceAndNewlines(answerText);
    if (isOneLine(trimmed))
        write_(std::string(trimmed));
    else
        writeJSON(*answer);
}

void StdioBridge::relayInSession(const JSONValue& message, const JSONValue& id, const std::string& method)
{
    // Answered without asking the application, so a ping succeeds while it is away and neither
    // opens a session nor starts the watcher.
    if (method == "ping") {
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id}, {"result", JSONValue::Object {}}});
        return;
    }
    try {
        bool hasSession = false;
        {
            std::lock_guard lock(mutex_);
            hasSession = sessionID_.has_value();
        }
        if (!hasSession)
            openSession();
        HTTPClientResponse response = post(message, sessionHeaders());
        // The application no longer knows the session, so a new one is opened and the message sent
        // once more. A second 404 is not retried: it goes to deliver, which throws unless the body
        // is a JSON-RPC answer.
        if (response.status == 404) {
            {
                std::lock_guard lock(mutex_);
                sessionID_.reset();
            }
            openSession();
            response = post(message, sessionHeaders());
        }
        deliver(method, std::move(response));
    } catch (const std::exception&) {
        auto reason = failureMessage(std::current_exception());
        {
            // Any failure drops the session, a timeout included. probe takes an existing session
            // ID as proof that the application is back, so a stale one would make it report
            // success without asking.
            std::lock_guard lock(mutex_);
            sessionID_.reset();
        }
        answerOffline(id, method, reason, Form::session);
        // Started after the answer is written, so the notice that the tools are back cannot come
        // before the offline answer.
        startWatcher();
    }
}

// Needs no handshake and leaves the session fields alone. A failure is answered in place but does
// not start the watcher, which serves the session form.
void StdioBridge::relayPerRequest(const JSONValue& message, const JSONValue& id, const std::string& method,
    const JSONValue::Object& params, const std::optional<std::string>& version)
{
    std::map<std::string, std::string> headers {{"Mcp-Method", method}};
    if (version)
        headers["MCP-Protocol-Version"] = *version;
    if (method == "tools/call" || method == "resources/read" || method == "prompts/get") {
        const JSONValue* name = member(params, "name");
        if (!name || !name->stringValue())
            name = member(params, "uri");
        if (name && name->stringValue())
            headers["Mcp-Name"] = nameHeader(*name->stringValue());
    }
    try {
        deliver(method, post(message, headers));
    } catch (const std::exception&) {
        answerOffline(id, method, failureMessage(std::current_exception()), Form::perRequest);
    }
}

void StdioBridge::relayNotification(const JSONValue& message, const std::optional<std::string>& version)
{
    const std::string& method = *message.find("method")->stringValue();
    // The bridge sends its own after each session it opens.
    if (method == "notifications/initialized")
        return;
    std::map<std::string, std::string> headers;
    if (version) {
        headers = {{"MCP-Protocol-Version", *version}, {"Mcp-Method", method}};
    } else {
        // A notification does not open a session: without one it is dropped, as there is no
        // session for it to belong to.
        headers = sessionHeaders();
        if (!headers.contains("Mcp-Session-Id"))
            return;
    }
    try {
        post(message, headers);
    } catch (const std::exception&) {
        // Nobody waits for an answer to a notification.
    }
}

std::string StdioBridge::oneLine(std::string text)
{
    for (auto [raw, escaped] : {std::pair {"\xC2\x85", "\\u0085"}, std::pair {"\xE2\x80\xA8", "\\u2028"},
             std::pair {"\xE2\x80\xA9", "\\u2029"}}) {
        // The search goes on 6 characters further because each escape is 6 long, while the raw
        // forms take 2 or 3 bytes. This suits JSON text only, where these characters can stand
        // nowhere but inside strings.
        for (auto at = text.find(raw); at != std::string::npos; at = text.find(raw, at + 6))
            text.replace(at, std::strlen(raw), escaped);
    }
    return text;
}

// Messages the bridge composes go out through here; deliver hands the application's own text to
// write_ directly.
void StdioBridge::writeJSON(const JSONValue& value)
{
    write_(oneLine(value.compactText()));
}

std::optional<JSONValue> StdioBridge::parseBody(std::string_view body)
{
    try {
        JSONValue value = JSONValue::parse(text::validOrRepairedUTF8(body));
        if (value.objectValue())
            return value;
    } catch (const JSONValue::ParseError&) {
    }
    return std::nullopt;
}

std::string StdioBridge::httpFailureMessage(int status, std::string_view body)
{
    if (status == 401)
        return "Vellory refused the token. If this helper was given --token, update it to the one in Vellory "
               "> "
               "Settings.";
    if (status == 403 || status == 404 || status == 405)
        return "Something other than Vellory answered on its port (HTTP " + decimalText(status)
            + "). Check the port in Vellory > Settings.";
    // Cut first and repaired afterwards, because the cut at 200 bytes can split a character.
    // Example: status 500 with the body "oops\n" gives "Vellory answered with HTTP 500: oops", and
    // an empty body gives "Vellory answered with HTTP 500."
    std::string start = text::validOrRepairedUTF8(body.substr(0, 200));
    std::string_view shown = text::trimWhitespaceAndNewlines(start);
    return "Vellory answered with HTTP " + decimalText(status)
        + (shown.empty() ? "." : ": " + std::string(shown));
}

// Throws the failure again to sort it by type. Handlers are tried in order, so the general one
// must stay last or it would hide the specific sentences. failure must not be null; the callers
// pass the current exception from inside a catch block.
std::string StdioBridge::failureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Unreachable& unreachable) {
        return unreachable.reason();
    } catch (const HTTPFailure& error) {
        switch (error.kind()) {
        case HTTPFailure::Kind::cannotConnect:
        case HTTPFailure::Kind::connectionLost:
            return "Vellory is not running, or its MCP server is off. Open the Vellory app and try again.";
        case HTTPFailure::Kind::timedOut:
            return "Vellory did not answer in time. Check that the app is responding and try again.";
        default:
            return "Could not reach Vellory: " + error.description();
        }
    } catch (const std::exception& error) {
        return "Could not reach Vellory: " + std::string(error.what());
    }
}

JSONValue StdioBridge::serverInfo() const
{
    return MCPServerInfo::serverInfo(version_);
}

void StdioBridge::handleInitialize(
    const JSONValue& message, const JSONValue& id, const JSONValue::Object& params)
{
    {
        // Stored before the attempt because openSession reads it from the field, and kept if the
        // attempt fails, so that the watcher and later requests can open the session without the
        // client.
        std::lock_guard lock(mutex_);
        handshake_ = message;
        sessionID_.reset();
    }
    try {
        JSONValue::Object result = openSession();
        // The bridge tells the client when the tools come back, whatever the application says.
        JSONValue capabilities = JSONValue::Object {};
        // Anything but an object is replaced by an empty one, so the objectValue pointers used
        // below are not null. Members already there are kept: {"tools": {"x": 1}} becomes
        // {"tools": {"x": 1, "listChanged": true}}.
        if (auto found = result.find("capabilities"); found != result.end() && found->second.objectValue())
            capabilities = found->second;
        JSONValue tools = JSONValue::Object {};
        if (const JSONValue* given = capabilities.find("tools"); given && given->objectValue())
            tools = *given;
        tools.objectValue()->insert_or_assign("listChanged", true);
        capabilities.objectValue()->insert_or_assign("tools", std::move(tools));
        result.insert_or_assign("capabilities", std::move(capabilities));
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
    } catch (const std::exception&) {
        const std::string reason = failureMessage(std::current_exception());
        log_("initialize answered by the bridge: " + reason);
        // The client is told this version now. If a later handshake succeeds, openSession replaces
        // the stored one with the version the application names.
        std::string version = MCPServerInfo::sessionVersion(params);
        {
            std::lock_guard lock(mutex_);
            sessionVersion_ = version;
        }
        // Sent as a result and not as an error, so the client goes on with the connection and can
        // be told later that the tools are there. The instructions carry the reason meanwhile.
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id},
            {"result",
                JSONValue::Object {{"protocolVersion", version},
                    {"capabilities",
                        JSONValue::Object {{"tools", JSONValue::Object {{"listChanged", true}}}}},
                    {"serverInfo", serverInfo()}, {"instructions", reason + std::string(closingSentence)}}}});
        startWatcher();
    }
}

// Chooses a shape the client can use for each method: the last known list for tools/list, a failed
// tool result for tools/call, a description for server/discover, and a JSON-RPC error for the
// rest.
void StdioBridge::answerOffline(
    const JSONValue& id, const std::string& method, const std::string& reason, Form form)
{
    log_(method + " answered by the bridge: " + reason);
    const bool perRequest = form == Form::perRequest;
    JSONValue::Object result;
    if (method == "tools/list") {
        std::shared_ptr<const std::string> known;
        {
            // Only the pointer is copied under the lock. The text it leads to is const and stays
            // alive through this copy, even if the field is given a newer list.
            std::lock_guard lock(mutex_);
            known = knownToolsAnswer_;
        }
        // Set first, so the result has a tools array even when no list was ever kept.
        result["tools"] = JSONValue::Array {};
        if (auto answer = !known || known->empty() ? std::nullopt : parseBody(*known)) {
            if (const JSONValue* listed = answer->find("result"); listed && listed->find("tools"))
                result["tools"] = *listed->find("tools");
        }
        if (perRequest) {
            result["ttlMs"] = 0;
            result["cacheScope"] = "public";
        }
    } else if (method == "tools/call") {
        // The reason goes into a tool result marked as an error, where it is content of the call,
        // instead of a protocol error.
        result["content"] = JSONValue::Array {JSONValue::Object {{"type", "text"}, {"text", reason}}};
        result["isError"] = true;
    } else if (method == "server/discover") {
        // handleLine sends this method only through relayPerRequest, so the form needs no check
        // here.
        result["supportedVersions"] = MCPServerInfo::supportedVersionList();
        result["capabilities"] = JSONValue::Object {{"tools", JSONValue::Object {}}};
        result["instructions"] = reason + std::string(closingSentence);
        result["ttlMs"] = 0;
        result["cacheScope"] = "public";
    } else {
        writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id},
            {"error", JSONValue::Object {{"code", -32603}, {"message", reason}}}});
        return;
    }
    writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"id", id},
        {"result",
            perRequest ? MCPServerInfo::completed(std::move(result), version_)
                       : JSONValue(std::move(result))}});
}

// Without a handshake there is nothing to start for: openSession would throw at every probe. The
// lock is released before start, since probe takes the same lock.
void StdioBridge::startWatcher()
{
    {
        std::lock_guard lock(mutex_);
        if (!handshake_)
            return;
    }
    watcher_.start();
}

void StdioBridge::stopWatcher()
{
    watcher_.stop();
}

// A session that already exists was opened by a client request in the meantime, so no POST is
// needed. The stop token is passed down to the transport so that stopWatcher can end a probe that
// is waiting; a stopped attempt that throws counts as a failed one.
bool StdioBridge::probe(std::stop_token stop)
{
    bool hasSession = false;
    {
        std::lock_guard lock(mutex_);
        hasSession = sessionID_.has_value();
    }
    if (hasSession)
        return true;
    try {
        openSession(std::move(stop));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The notice prompts the client to ask for tools/list again, which replaces the remembered or
// empty list it was given while the application was away.
void StdioBridge::cameBack()
{
    log_("Vellory is reachable again.");
    writeJSON(JSONValue::Object {{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}});
}

} // namespace vellory
