// The devtool's search and diff verbs: the full-text search of a project file and the word diff of two
// texts, as JSON on standard output.

#include "platform/json/JSONValue.h"
#include "model/search/Search.h"
#include "model/search/TextDiff.h"
#include "tools/Devtool.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

namespace vellory::devtool {

namespace {

// Takes what follows the query and expects exactly two arguments, the option and its number, so
// "--limit" alone or a further argument is refused.
std::size_t parseLimit(std::span<char*> options)
{
    if (options.size() != 2 || std::string_view(options[0]) != "--limit")
        throw ToolError {"search takes only the option --limit N."};
    const std::string_view text = options[1];
    std::size_t limit = 0;
    // from_chars stops at the first character that does not fit, so the end is checked as well:
    // "12x" reads 12 but stops at the x and is refused. A sign, a leading space, an empty text or
    // a number too large for size_t is refused too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (error != std::errc() || end != text.data() + text.size())
        throw ToolError {"The limit must be a whole number of 0 or more, not \"" + std::string(text) + "\"."};
    return limit;
}

JSONValue json(const Search::Match& match)
{
    JSONValue::Object object {
        {"type", match.type}, {"id", match.id}, {"field", match.field}, {"snippet", match.snippet}};
    // The two identifiers are left out when the match has none, not written as null.
    if (match.sectionID)
        object.emplace("sectionID", *match.sectionID);
    if (match.entryID)
        object.emplace("entryID", *match.entryID);
    return object;
}

std::string_view kindName(TextDiff::Kind kind)
{
    switch (kind) {
    case TextDiff::Kind::same:
        return "same";
    case TextDiff::Kind::removed:
        return "removed";
    case TextDiff::Kind::added:
        return "added";
    }
    // Reached only by a value outside the three kinds; the switch has no default, which lets
    // compilers warn when a new kind lacks its case.
    return "same";
}

} // namespace

int search(std::span<char*> arguments)
{
    // The option is parsed before the project is read, so a bad limit is reported without touching
    // the file.
    const std::optional<std::size_t> limit
        = arguments.size() > 2 ? std::optional(parseLimit(arguments.subspan(2))) : std::nullopt;
    const Project project = readProject(arguments[0]);
    const auto matches = Search::run(arguments[1], project, true, true);
    JSONValue::Array array;
    for (const auto& match : matches) {
        // Tested before adding, so a limit of 0 prints an empty list. The search itself has
        // already run in full; the limit only cuts what is printed, keeping the first matches.
        if (limit && array.size() >= *limit)
            break;
        array.push_back(json(match));
    }
    std::cout << JSONValue(std::move(array)).prettyText() << '\n';
    return 0;
}

// Both arguments are the texts themselves, not paths to files. Stretches the texts share are
// printed too, as "same", so the output covers more than the changes.
int diff(std::span<char*> arguments)
{
    JSONValue::Array array;
    for (const auto& segment : TextDiff::diff(arguments[0], arguments[1]))
        array.push_back(JSONValue::Object {{"kind", kindName(segment.kind)}, {"text", segment.text}});
    std::cout << JSONValue(std::move(array)).prettyText() << '\n';
    return 0;
}

} // namespace vellory::devtool
