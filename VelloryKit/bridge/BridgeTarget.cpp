// Where the bridge sends each message, and the sentences it turns every failure into.

#include "bridge/StdioBridge.h"
#include "mcp/server/MCPServer.h"
#include "platform/DecimalText.h"
#include "platform/HTTPFailure.h"
#include "platform/Text.h"
#include "platform/UserDefaults.h"

namespace vellory {

namespace {

// Text as UTF-8, with each invalid sequence replaced by U+FFFD.
std::string repairedUTF8(std::string_view bytes)
{
    return text::isValidUTF8(bytes) ? std::string(bytes) : text::toUTF8(text::toUTF16(bytes));
}

} // namespace

StdioBridge::Target StdioBridge::Target::current(
    const std::optional<URL>& urlOverride, const std::optional<std::string>& tokenOverride)
{
    std::optional<UserDefaults> defaults;
    try {
        defaults.emplace(UserDefaults::standardPath());
    } catch (const std::exception&) {
        // No home folder: the application's defaults hold.
    }
    std::int64_t port = MCPServer::defaultPort;
    if (auto stored = defaults ? defaults->integer("mcpPort") : std::nullopt;
        stored && *stored >= 1 && *stored <= 65535)
        port = *stored;

    Target target;
    target.url = urlOverride ? urlOverride->text() : "http://127.0.0.1:" + decimalText(port) + "/mcp";
    if (tokenOverride)
        target.token = *tokenOverride;
    else if ((!urlOverride || urlOverride->isLoopback()) && defaults)
        target.token = defaults->string("mcpToken").value_or("");
    target.enabled = urlOverride || !defaults || defaults->boolean("mcpEnabled").value_or(true);
    return target;
}

std::optional<JSONValue> StdioBridge::parseBody(std::string_view body)
{
    try {
        JSONValue value = JSONValue::parse(repairedUTF8(body));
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
    std::string start = repairedUTF8(body.substr(0, 200));
    std::string_view shown = text::trimWhitespaceAndNewlines(start);
    return "Vellory answered with HTTP " + decimalText(status)
        + (shown.empty() ? "." : ": " + std::string(shown));
}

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

} // namespace vellory
