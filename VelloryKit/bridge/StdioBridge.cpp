// The relay: each line of the client becomes one POST to the application, in a session the
// bridge keeps, in the per-request form, or as a notification.

#include "bridge/StdioBridge.h"

#include "platform/Base64.h"
#include "platform/json/JSONDocument.h"
#include "platform/text/Text.h"

#include <simdjson.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vellory {

namespace {

constexpr std::chrono::seconds postTimeout {60};

enum class AnswerKind { result, toolList, error };

const JSONValue* member(const JSONValue::Object& object, std::string_view key)
{
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

// No line feed, carriage return, U+0085, U+2028 or U+2029, which some readers take for line
// ends. Answers hold much prose, so the rare bytes that can start one are looked for, not every
// byte judged.
bool isOneLine(std::string_view text)
{
    const char* begin = text.data();
    const std::size_t size = text.size();
    if (std::memchr(begin, '\n', size) || std::memchr(begin, '\r', size))
        return false;
    auto escapes = [&](char lead, auto follows) {
        for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, lead, size - (at - begin))));
             ++at) {
            if (follows(std::string_view(at + 1, static_cast<std::size_t>(begin + size - at - 1))))
                return true;
        }
        return false;
    };
    return !escapes('\xC2', [](std::string_view rest) { return rest.starts_with('\x85'); })
        && !escapes('\xE2', [](std::string_view rest) {
               return rest.starts_with("\x80\xA8") || rest.starts_with("\x80\xA9");
           });
}

// Where the string that opens at `open` closes; none when it does not.
const char* stringEnd(const char* open, const char* end)
{
    for (const char* at = open + 1;; ++at) {
        at = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
        if (!at)
            return nullptr;
        const char* escape = at;
        while (escape[-1] == '\\')
            --escape;
        if ((at - escape) % 2 == 0)
            return at;
    }
}

// What the compact answer is: a JSON-RPC result (a tool list among them) or error; none when that
// cannot be told at a glance (the full reading then decides) or when the text is not UTF-8. Only
// the nesting and the names of the outer object's members and the result's are looked at: the
// text is read once, strings skipped whole, and nothing is unescaped, copied or built.
std::optional<AnswerKind> answerKind(std::string_view line)
{
    if (line.empty() || line.front() != '{' || line.back() != '}'
        || !simdjson::validate_utf8(line.data(), line.size()))
        return std::nullopt;
    const char* end = line.data() + line.size();
    // The open containers, '{' or '['; whether the next string names a member; the outer
    // object's member being read; whether the result object is open.
    std::string open;
    bool name = false;
    std::string_view member;
    bool inResult = false;
    std::optional<AnswerKind> kind;
    for (const char* at = line.data(); at < end; ++at) {
        switch (*at) {
        case '"': {
            const char* close = stringEnd(at, end);
            if (!close)
                return std::nullopt;
            if (name) {
                const std::string_view text(at + 1, static_cast<std::size_t>(close - at - 1));
                if (open.size() == 1)
                    member = text;
                if (open.size() == 1 && !kind && (text == "result" || text == "error"))
                    kind = text == "error" ? AnswerKind::error : AnswerKind::result;
                else if (open.size() == 2 && inResult && text == "tools")
                    kind = AnswerKind::toolList;
                name = false;
            }
            at = close;
            break;
        }
        case '{':
            if (open.size() == 1 && member == "result" && kind == AnswerKind::result)
                inResult = true;
            open += '{';
            name = true;
            break;
        case '[':
            open += '[';
            name = false;
            break;
        case '}':
        case ']':
            if (open.empty() || open.back() != (*at == '}' ? '{' : '['))
                return std::nullopt;
            open.pop_back();
            if (open.size() == 1)
                inResult = false;
            // The outer object ends the text.
            if (open.empty() && at + 1 != end)
                return std::nullopt;
            break;
        case ',':
            name = !open.empty() && open.back() == '{';
            break;
        default:
            break;
        }
    }
    return open.empty() ? kind : std::nullopt;
}

// The name as a client may send it in a header: plain printable ASCII as it stands, anything else
// in the encoded form the server decodes.
std::string nameHeader(const std::string& name)
{
    bool plain = !name.empty() && name.front() != ' ' && name.back() != ' '
        && std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })
        && !(name.starts_with("=?base64?") && name.ends_with("?="));
    return plain ? name : "=?base64?" + base64Encoded(name) + "?=";
}

} // namespace

StdioBridge::StdioBridge(TargetProvider target, std::shared_ptr<BridgeTransport> transport,
    std::string version, std::chrono::milliseconds retryInterval, Sink log, Sink write)
    : target_(std::move(target))
    , transport_(std::move(transport))
    , version_(std::move(version))
    , retryInterval_(retryInterval)
    , log_(std::move(log))
    , write_(std::move(write))
{
}

StdioBridge::~StdioBridge()
{
    stopWatcher();
}

void StdioBridge::run(int descriptor)
{
    std::string buffer;
    std::size_t scanned = 0;
    char chunk[65536];
    for (;;) {
        ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            log_("Reading input failed: " + std::string(std::strerror(errno)));
            break;
        }
        if (count == 0) {
            if (!buffer.empty())
                handleLine(buffer);
            break;
        }
        buffer.append(chunk, static_cast<std::size_t>(count));
        std::size_t start = 0;
        for (std::size_t end; (end = buffer.find('\n', scanned)) != std::string::npos; scanned = start) {
            std::string_view line(buffer.data() + start, end - start);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            start = end + 1;
            handleLine(line);
        }
        buffer.erase(0, start);
        scanned = buffer.size();
    }
    stopWatcher();
}

void StdioBridge::handleLine(std::string_view line)
{
    std::string_view text = text::trimWhitespaceAndNewlines(line);
    if (text.empty())
        return;
    JSONValue message;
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
    const JSONValue* method = message.find("method");
    if (!method || !method->stringValue())
        return;

    // Looked at where it is: the arguments of a tool can be large.
    static const JSONValue::Object noParams;
    const JSONValue::Object* given = nullptr;
    if (const JSONValue* found = message.find("params"))
        given = found->objectValue();
    const JSONValue::Object& params = given ? *given : noParams;
    std::optional<std::string> version;
    if (const JSONValue* meta = member(params, "_meta"); meta && meta->objectValue()) {
        if (const JSONValue* v = meta->find("io.modelcontextprotocol/protocolVersion"); v && v->stringValue())
            version = *v->stringValue();
    }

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
    if (*method->stringValue() == "initialize")
        handleInitialize(message, *id, params);
    else if (version || *method->stringValue() == "server/discover")
        relayPerRequest(message, *id, *method->stringValue(), params, version);
    else
        relayInSession(message, *id, *method->stringValue());
}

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
    for (const auto& [name, value] : extraHeaders)
        request.headers.emplace_back(name, value);
    return transport_->send(request, std::move(stop));
}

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
    if (response.status != 200 || !result || !result->objectValue() || !session)
        throw Unreachable(httpFailureMessage(response.status, response.body));
    {
        std::lock_guard lock(mutex_);
        sessionID_ = *session;
        if (const JSONValue* version = result->find("protocolVersion"); version && version->stringValue())
            sessionVersion_ = *version->stringValue();
    }
    try {
        post(JSONValue::Object {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}},
            sessionHeaders(), stop);
    } catch (const std::exception&) {
        // The session is open whatever became of the notice.
    }
    return *result->objectValue();
}

void StdioBridge::deliver(const std::string& method, HTTPClientResponse response)
{
    // Most answers are already one compact line: once checked to be UTF-8 and a JSON-RPC answer,
    // it goes out as it came, neither parsed into values nor written again, and copied only when
    // it must be trimmed.
    std::string_view line = text::trimWhitespaceAndNewlines(response.body);
    if (isOneLine(line)) {
        if (auto kind = answerKind(line)) {
            auto kept = line.size() == response.body.size() ? std::make_shared<const std::string>(std::move(response.body))
                                                            : std::make_shared<const std::string>(line);
            if (method == "tools/list" && *kind == AnswerKind::toolList) {
                std::lock_guard lock(mutex_);
                knownToolsAnswer_ = kept;
            }
            write_(*kept);
            return;
        }
    }

    auto answer = parseBody(response.body);
    if (!answer || (!answer->find("result") && !answer->find("error")))
        throw Unreachable(httpFailureMessage(response.status, response.body));
    if (method == "tools/list") {
        if (const JSONValue* result = answer->find("result"); result && result->objectValue()) {
            if (result->find("tools")) {
                auto kept = std::make_shared<const std::string>(answer->compactText());
                std::lock_guard lock(mutex_);
                knownToolsAnswer_ = std::move(kept);
            }
        }
    }
    std::string text
        = text::isValidUTF8(response.body) ? response.body : text::toUTF8(text::toUTF16(response.body));
    std::string_view trimmed = text::trimWhitespaceAndNewlines(text);
    if (isOneLine(trimmed))
        write_(std::string(trimmed));
    else
        writeJSON(*answer);
}

void StdioBridge::relayInSession(const JSONValue& message, const JSONValue& id, const std::string& method)
{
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
            std::lock_guard lock(mutex_);
            sessionID_.reset();
        }
        answerOffline(id, method, reason, Form::session);
        startWatcher();
    }
}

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
        for (auto at = text.find(raw); at != std::string::npos; at = text.find(raw, at + 6))
            text.replace(at, std::strlen(raw), escaped);
    }
    return text;
}

void StdioBridge::writeJSON(const JSONValue& value)
{
    write_(oneLine(value.compactText()));
}

} // namespace vellory
