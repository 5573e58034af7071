#pragma once

#include "platform/json/JSONValue.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The sessions clients open with initialize, at most maxSessions of them: the least recently used
// one is ended to make room. Any thread.
class MCPSessions {
public:
    struct Session {
        // One line, at most 60 characters, never empty.
        std::string clientName;
        std::string protocolVersion;
        // When an accepted request last used the session; the least recent one is evicted first.
        std::chrono::steady_clock::time_point lastUsed;

        friend bool operator==(const Session&, const Session&) = default;
    };

    static constexpr std::size_t maxSessions = 64;

    // Opens a session and answers its new identifier.
    std::string open(std::string clientName, std::string protocolVersion);
    // The session as it is; none when there is no such session.
    std::optional<Session> find(std::string_view id) const;
    // Marks the session used by an accepted request, and answers a copy of it (the request may end
    // sessions, and tools/list may be answered on another thread meanwhile); none when it has gone.
    std::optional<Session> use(std::string_view id);
    // Whether there was such a session.
    bool end(std::string_view id);
    void clear();
    std::map<std::string, Session, std::less<>> all() const;

    // The name a client goes by, from its clientInfo: title, else name, on one line, without
    // control or direction-override characters, cut to 60 characters; else "MCP client".
    static std::string clientName(const JSONValue* clientInfo);

private:
    // Strictly increasing, so two uses in one clock tick still have an order. Under the lock.
    std::chrono::steady_clock::time_point nextUseTime();

    mutable std::mutex mutex_;
    std::map<std::string, Session, std::less<>> sessions_;
    std::chrono::steady_clock::time_point lastUseTime_ {};
};

} // namespace vellory
