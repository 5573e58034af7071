/*
 * Keeps the open sessions in a map keyed by random UUID, behind one mutex, and hands out copies so
 * that no caller holds a reference into the map. Each opening or use stamps its session with a
 * rising time, and that order decides which one gives way when the map is full. Client names are
 * cleaned separately, without the lock, before a session stores them.
 */
#include "mcp/server/MCPSessions.h"

#include "platform/UUID.h"
#include "platform/text/Graphemes.h"

#include <algorithm>
#include <utility>

namespace vellory {

namespace {

constexpr std::size_t clientNameLength = 60;

// The byte length of the line break (LF, VT, FF, CR, NEL, LS or PS) that starts at `at`, else 0.
std::size_t lineBreakAt(std::string_view text, std::size_t at)
{
    // Needs at < text.size(), since rest[0] is read unchecked. CR LF is reported as two breaks of
    // one byte each.
    auto rest = text.substr(at);
    if (rest[0] >= 0x0A && rest[0] <= 0x0D)
        return 1;
    if (rest.starts_with("\xC2\x85"))
        return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9"))
        return 3;
    return 0;
}

bool continuationIn(std::string_view rest, std::size_t index, unsigned char low, unsigned char high)
{
    // A sequence cut off at the end of the text fails here instead of being read past its end.
    if (rest.size() <= index)
        return false;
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
    if (byte < 0x20 || byte == 0x7F)
        return 1;
    // C2 80 to C2 9F encode the controls U+0080 to U+009F; the two tests below cover U+202A to
    // U+202E and U+2066 to U+2069.
    if (byte == 0xC2 && continuationIn(rest, 1, 0x80, 0x9F))
        return 2;
    if (rest.starts_with("\xE2\x80") && continuationIn(rest, 2, 0xAA, 0xAE))
        return 3;
    if (rest.starts_with("\xE2\x81") && continuationIn(rest, 2, 0xA6, 0xA9))
        return 3;
    return 0;
}

std::string oneLineName(std::string_view raw)
{
    std::string joined;
    bool pendingSpace = false;
    for (std::size_t at = 0; at < raw.size();) {
        // Tested before droppedAt, which also matches LF and would remove it without a space:
        // "My\nApp" has to become "My App", not "MyApp".
        if (std::size_t length = lineBreakAt(raw, at)) {
            // The space is written only when a kept byte follows, so a run of breaks gives one
            // space and breaks at either end give none.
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
        joined += raw[at++];
    }
    auto first = joined.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    auto last = joined.find_last_not_of(" \t");
    std::string trimmed = joined.substr(first, last - first + 1);
    // Both ends are already neither space nor tab, so removing inner tabs cannot uncover a space
    // there.
    std::erase(trimmed, '\t');
    trimmed.resize(graphemes::forward(trimmed, 0, clientNameLength));
    return trimmed;
}

} // namespace

std::string MCPSessions::clientName(const JSONValue* clientInfo)
{
    if (clientInfo && clientInfo->objectValue()) {
        // A title that is missing, not a string or empty after cleaning gives way to the name.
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

std::string MCPSessions::open(std::string clientName, std::string protocolVersion)
{
    std::string id = randomUUID(LetterCase::lower);
    std::lock_guard lock(mutex_);
    if (sessions_.size() >= maxSessions) {
        // The stamps are all different, so the minimum is unique. With 64 sessions open, one goes
        // and the new one makes 64 again.
        auto oldest = std::min_element(sessions_.begin(), sessions_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        sessions_.erase(oldest);
    }
    sessions_[id] = Session {std::move(clientName), std::move(protocolVersion), nextUseTime()};
    return id;
}

// Leaves lastUsed alone, so looking a session up does not protect it from eviction.
std::optional<MCPSessions::Session> MCPSessions::find(std::string_view id) const
{
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(id);
    if (session == sessions_.end())
        return std::nullopt;
    return session->second;
}

std::optional<MCPSessions::Session> MCPSessions::use(std::string_view id)
{
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(id);
    if (session == sessions_.end())
        return std::nullopt;
    session->second.lastUsed = nextUseTime();
    return session->second;
}

bool MCPSessions::end(std::string_view id)
{
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(id);
    if (session == sessions_.end())
        return false;
    sessions_.erase(session);
    return true;
}

void MCPSessions::clear()
{
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

std::map<std::string, MCPSessions::Session, std::less<>> MCPSessions::all() const
{
    std::lock_guard lock(mutex_);
    return sessions_;
}

std::chrono::steady_clock::time_point MCPSessions::nextUseTime()
{
    // If the clock still reads 500 ns after a stamp of 500, the next stamp is 501; once it reads
    // 900, the stamp is 900.
    lastUseTime_ = std::max(std::chrono::steady_clock::now(), lastUseTime_ + std::chrono::nanoseconds(1));
    return lastUseTime_;
}

} // namespace vellory
