#include "mcp/server/JSONRPCResponse.h"

#include <utility>

namespace vellory {

HTTPResponse JSONRPCResponse::result(const JSONValue& id, JSONValue result)
{
    // Built member by member: an initializer list would copy the result, which can be large.
    JSONValue::Object body;
    body.emplace("jsonrpc", "2.0");
    body.emplace("id", id);
    body.emplace("result", std::move(result));
    return HTTPResponse {
        200, {{"Content-Type", "application/json"}}, JSONValue(std::move(body)).compactText()};
}

HTTPResponse JSONRPCResponse::resultText(const JSONValue& id, std::string_view resultText)
{
    // The members in the order compactText writes them: sorted by name.
    std::string body = R"({"id":)";
    std::string idText = id.compactText();
    body.reserve(body.size() + idText.size() + resultText.size() + 32);
    body += idText;
    body += R"(,"jsonrpc":"2.0","result":)";
    body += resultText;
    body += '}';
    return HTTPResponse {200, {{"Content-Type", "application/json"}}, std::move(body)};
}

HTTPResponse JSONRPCResponse::error(
    int status, int code, std::string message, std::optional<JSONValue> data, const JSONValue* id)
{
    JSONValue::Object error {{"code", code}, {"message", std::move(message)}};
    if (data)
        error.emplace("data", std::move(*data));
    JSONValue::Object body {{"jsonrpc", "2.0"}, {"error", std::move(error)}};
    if (id)
        body.emplace("id", *id);
    return HTTPResponse {
        status, {{"Content-Type", "application/json"}}, JSONValue(std::move(body)).compactText()};
}

} // namespace vellory
