#pragma once

#include "mcp/server/HTTPRequest.h"
#include "platform/json/JSONValue.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the router's parts share: the JSON-RPC error codes it answers with and lookups that give
// nothing for what is absent.
namespace vellory::router {

constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int headerMismatch = -32020;
constexpr int unsupportedVersion = -32022;

// How long a per-request client may reuse a tool list or discovery answer.
constexpr std::int64_t cacheMilliseconds = 300000;

// A header by its lower-case name.
inline const std::string* header(const HTTPRequest& request, const std::string& name)
{
    auto found = request.headers.find(name);
    return found == request.headers.end() ? nullptr : &found->second;
}

inline const JSONValue* member(const JSONValue::Object& object, std::string_view key)
{
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

// Marks the calling thread, for as long as it lives, as answering away from the main queue: what
// must happen there (counting the client's request) is posted to it.
class AwayFromMain {
public:
    AwayFromMain() { flag() = true; }
    ~AwayFromMain() { flag() = false; }
    AwayFromMain(const AwayFromMain&) = delete;
    AwayFromMain& operator=(const AwayFromMain&) = delete;
    static bool active() { return flag(); }

private:
    static bool& flag()
    {
        thread_local bool away = false;
        return away;
    }
};

} // namespace vellory::router
