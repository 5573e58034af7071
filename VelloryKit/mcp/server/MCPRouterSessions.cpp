// The two ways a request is accepted: in a session that initialize opened, or standing alone in
// the per-request mode, whose headers must repeat what the body says.

#include "mcp/server/MCPRouter.h"
#include "mcp/server/internal/RouterHelpers.h"
#include "platform/text/Graphemes.h"
#include "platform/UUID.h"

#include <algorithm>

namespace vellory {

using namespace router;

namespace {

// Limit handed to graphemes::forward in oneLineName, so it is not a byte count: a name in a
// multi-byte script may take more than 60 bytes.
constexpr std::size_t clientNameLength = 60;

template<std::size_t N> bool contains(const std::array<std::string_view, N>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The byte length of the line break (LF, VT, FF, CR, NEL, LS or PS) that starts at `at`, else 0.
std::size_t lineBreakAt(std::string_view text, std::size_t at)
{
    // The caller keeps `at` below text.size(): at the very end `rest` would be empty and rest[0]
    // out of bounds.
    auto rest = text.substr(at);
    if (rest[0] >= 0x0A && rest[0] <= 0x0D)
        return 1;
    if (rest.starts_with("\xC2\x85"))
        return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9"))
        return 3;
    return 0;
}

// Tells whether the byte at `index` lies in low..high, both ends included. Text that stops in the
// middle of a sequence gives false instead of a read past its end.
bool continuationIn(std::string_view rest, std::size_t index, unsigned char low, unsigned char high)
{
    if (rest.size() <= index)
        return false;
    // Plain char may be signed, and a byte such as 0x9F would then compare as negative and miss
    // every range above 0x7F.
    auto byte = static_cast<unsigned char>(rest[index]);
    return byte >= low && byte <= high;
}

// The byte length of a control or direction-override character at `at`, else 0. The name is shown
// in the window and written as a comment's author: nothing in it may rearrange the text around it
// or be acted on by a terminal.
std::size_t droppedAt(std::string_view text, std::size_t at)
{
    auto rest = text.substr(at);
    auto byte = static_cast<unsigned char>(rest[0]);
    // ESC (0x1B) falls here, so a colour sequence like ESC [31m is left as the harmless-looking
    // text [31m.
    if (byte < 0x20 || byte == 0x7F)
        return 1;
    // The C1 controls, U+0080 to U+009F. NEL (U+0085) is among them, but oneLineName asks
    // lineBreakAt first, so there it becomes a space.
    if (byte == 0xC2 && continuationIn(rest, 1, 0x80, 0x9F))
        return 2;
    // U+202A to U+202E, the embeddings and overrides; the next test takes the isolates, U+2066 to
    // U+2069.
    if (rest.starts_with("\xE2\x80") && continuationIn(rest, 2, 0xAA, 0xAE))
        return 3;
    if (rest.starts_with("\xE2\x81") && continuationIn(rest, 2, 0xA6, 0xA9))
        return 3;
    return 0;
}

// Turns a client's name into one trimmed line, possibly empty. For example "  Foo", CR LF, "Bar",
// a tab, "Baz " becomes "Foo BarBaz": the break is one space, the inner tab vanishes, and the ends
// are trimmed.
std::string oneLineName(std::string_view raw)
{
    std::string joined;
    bool pendingSpace = false;
    for (std::size_t at = 0; at < raw.size();) {
        if (std::size_t length = lineBreakAt(raw, at)) {
            // The space is only noted here and written before the next kept byte, so a run of
            // breaks yields one space, and breaks at the start or end yield none.
            pendingSpace = !joined.empty();
            at += length;
            continue;
        }
        // Tabs at the ends are trimmed below; inside, they go with the other controls.
        if (raw[at] != '\t') {
            if (std::size_t length = droppedAt(raw, at)) {
                at += length;
                continue;
            }
        }
        if (pendingSpace) {
            joined += ' ';
            pendingSpace = false;
        }
        // Copying byte by byte is enough: in valid UTF-8 the lead bytes 0xC2 and 0xE2 never occur
        // inside another character, so the tests above cannot match halfway through one.
        joined += raw[at++];
    }
    auto first = joined.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    auto last = joined.find_last_not_of(" \t");
    std::string trimmed = joined.substr(first, last - first + 1);
    std::erase(trimmed, '\t');
    // Cutting at the offset found by graphemes::forward, not at byte 60, keeps a multi-byte
    // character from being split.
    trimmed.resize(graphemes::forward(trimmed, 0, clientNameLength));
    return trimmed;
}

} // namespace

// Prefers title to name, and moves on to name when title is missing, not a string, or empty once
// cleaned. The result is never empty, and a null clientInfo is accepted.
std::string MCPRouter::clientName(const JSONValue* clientInfo)
{
    if (clientInfo && clientInfo->objectValue()) {
        for (std::string_view key : {"title", "name"}) {
            const JSONValue* value = clientInfo->find(key);
            if (!value || !value->stringValue())
                continue;
            std::string name = oneLineName(*value->stringValue());
            if (!name.empty())
                return name;
        }
    }
    return "MCP client";
}

// If the clock reads 100 ns twice, the first use gets 100 and the second 101. It changes
// lastUseTime_, so callers hold sharedMutex_.
std::chrono::steady_clock::time_point MCPRouter::nextUseTime()
{
    // Strictly increasing, so two uses in one clock tick still have an order.
    lastUseTime_ = std::max(std::chrono::steady_clock::now(), lastUseTime_ + std::chrono::nanoseconds(1));
    return lastUseTime_;
}

HTTPResponse MCPRouter::handleInitialize(const Message& message)
{
    // An absent, non-string or unknown protocolVersion is not refused: the session gets the first
    // entry of sessionVersions, and the result tells the client which version that is.
    std::string version(sessionVersions.front());
    if (const JSONValue* asked = member(message.params, "protocolVersion");
        asked && asked->stringValue() && contains(sessionVersions, *asked->stringValue()))
        version = *asked->stringValue();
    std::string client = clientName(member(message.params, "clientInfo"));

    std::string id = randomUUID(LetterCase::lower);
    {
        std::lock_guard lock(sharedMutex_);
        if (sessions_.size() >= maxSessions) {
            // Making room before the insertion keeps the table at maxSessions at most. The client
            // whose session is dropped gets the 404 of handleSessionRequest on its next request.
            auto oldest = std::min_element(sessions_.begin(), sessions_.end(),
                [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
            sessions_.erase(oldest);
        }
        sessions_[id] = Session {client, version, nextUseTime()};
    }
    // Outside the lock, because served may call onRequest directly, and that handler should not
    // run with sharedMutex_ held.
    served(client);

    JSONValue result = JSONValue::Object {
        {"protocolVersion", version},
        {"capabilities", JSONValue::Object {{"tools", JSONValue::Object {}}}},
        {"serverInfo", serverInfo(serverVersion_)},
        {"instructions", instructions()},
    };
    HTTPResponse response = resultResponse(message.id, std::move(result));
    // The client learns its session id only from this header and sends it back in later requests.
    response.headers["Mcp-Session-Id"] = std::move(id);
    return response;
}

HTTPResponse MCPRouter::handleSessionRequest(const HTTPRequest& request, const Message& message)
{
    // A copy: the method may end sessions (a tool never does today, but the table is not its),
    // and tools/list may be answered on another thread meanwhile.
    Session current;
    {
        std::lock_guard lock(sharedMutex_);
        // The header is dereferenced unchecked, so this method may be called only for a request
        // that carries mcp-session-id.
        auto session = sessions_.find(*header(request, "mcp-session-id"));
        if (session == sessions_.end())
            return errorResponse(404, invalidRequest, "Unknown or expired session. Send initialize again.",
                std::nullopt, &message.id);
        // The version header is optional in a session; only a value outside sessionVersions is
        // refused.
        if (const std::string* version = header(request, "mcp-protocol-version");
            version && !contains(sessionVersions, *version))
            return errorResponse(400, invalidRequest,
                "MCP-Protocol-Version " + *version + " does not belong to this session ("
                    + session->second.protocolVersion + ").",
                std::nullopt, &message.id);
        // Set after both checks, so a refused request does not save its session from being dropped
        // as the oldest.
        session->second.lastUsed = nextUseTime();
        current = session->second;
    }
    // The lock must be released by now: tools/list goes on to toolListText, which takes
    // sharedMutex_ itself.
    return handleInSession(message, current);
}

// Checks run from the version to the capabilities to the method, and the first failure is the
// answer. No session is read or opened; the Mcp-Name header is left to runPerRequest, which needs
// it only for tools/call.
HTTPResponse MCPRouter::handlePerRequest(
    const HTTPRequest& request, const Message& message, const JSONValue::Object& meta)
{
    const JSONValue* id = &message.id;
    const JSONValue* bodyVersion = member(meta, "io.modelcontextprotocol/protocolVersion");
    if (!bodyVersion || !bodyVersion->stringValue())
        return errorResponse(400, invalidParams,
            "params._meta is missing io.modelcontextprotocol/protocolVersion.", std::nullopt, id);
    const std::string& version = *bodyVersion->stringValue();

    const std::string* versionHeader = header(request, "mcp-protocol-version");
    if (!versionHeader)
        return errorResponse(400, headerMismatch,
            "Header mismatch: the MCP-Protocol-Version header is missing.", std::nullopt, id);
    // Compared before support is checked, so a header and body that disagree are reported as a
    // mismatch even if neither version is supported.
    if (*versionHeader != version)
        return errorResponse(400, headerMismatch,
            "Header mismatch: MCP-Protocol-Version header value '" + *versionHeader
                + "' does not match body value '" + version + "'.",
            std::nullopt, id);
    // Acceptance depends on perRequestVersions, while the refusal lists supportedVersions, the
    // same list server/discover gives.
    if (!contains(perRequestVersions, version)) {
        JSONValue::Array supported(supportedVersions.begin(), supportedVersions.end());
        return errorResponse(400, unsupportedVersion, "Unsupported protocol version",
            JSONValue::Object {{"supported", std::move(supported)}, {"requested", version}}, id);
    }
    // An empty object is enough; its contents are not looked at here.
    const JSONValue* capabilities = member(meta, "io.modelcontextprotocol/clientCapabilities");
    if (!capabilities || !capabilities->objectValue())
        return errorResponse(400, invalidParams,
            "params._meta is missing io.modelcontextprotocol/clientCapabilities.", std::nullopt, id);

    const std::string* methodHeader = header(request, "mcp-method");
    if (!methodHeader)
        return errorResponse(
            400, headerMismatch, "Header mismatch: the Mcp-Method header is missing.", std::nullopt, id);
    if (*methodHeader != message.method)
        return errorResponse(400, headerMismatch,
            "Header mismatch: Mcp-Method header value '" + *methodHeader + "' does not match body value '"
                + message.method + "'.",
            std::nullopt, id);

    // clientInfo is optional: without it the request is served under the name "MCP client".
    return runPerRequest(request, message, clientName(member(meta, "io.modelcontextprotocol/clientInfo")));
}

} // namespace vellory
