#include "bridge/AnswerKind.h"

#include <simdjson.h>

#include <cstring>
#include <string>

namespace vellory {

namespace {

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

} // namespace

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
        for (const char* at = begin;
             (at = static_cast<const char*>(std::memchr(at, lead, size - (at - begin)))); ++at) {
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

} // namespace vellory
