#include "assistant/AssistantContext.h"

#include "assistant/AssistantWords.h"
#include "assistant/internal/ReadableBlocks.h"
#include "model/search/Mentions.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"
#include "platform/text/TextFinder.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <unordered_set>

// What a request tells the assistant of where its text stands: the book, the section, the readable
// text around the block and the story-bible entries named or linked there.
namespace vellory {

namespace {

// Between the texts of two readable blocks: two line feeds, each a character of its own, since a line
// feed always ends a grapheme cluster. So the characters of the joined text are those of its parts
// plus two per blank line, and only the blocks that reach into a window of it need joining.
constexpr std::string_view blockSeparator = "\n\n";
constexpr std::int64_t separatorLength = 2;

// The last `limit` characters of the readable text of the blocks, joining only the blocks from the
// end that it takes, so the cost follows the window and not the section.
std::string lastCharacters(std::span<const Block> blocks, std::int64_t limit)
{
    std::int64_t remaining = limit;
    std::size_t first = blocks.size();
    while (first > 0 && remaining > 0) {
        const auto text = readable::trimmedText(blocks[--first]);
        if (text.empty())
            continue;
        if (graphemes::backward(text, text.size(), remaining) > 0)
            break;
        remaining -= text::graphemeCount(text) + separatorLength;
    }
    const auto joined = AssistantContext::contextText(blocks.subspan(first));
    return joined.substr(graphemes::backward(joined, joined.size(), limit));
}

// The first `limit` characters of the readable text of the blocks, the same way from the start.
std::string firstCharacters(std::span<const Block> blocks, std::int64_t limit)
{
    std::int64_t remaining = limit;
    std::size_t end = 0;
    while (end < blocks.size() && remaining > 0) {
        const auto text = readable::trimmedText(blocks[end++]);
        if (text.empty())
            continue;
        if (graphemes::forward(text, 0, remaining) < text.size())
            break;
        remaining -= text::graphemeCount(text) + separatorLength;
    }
    auto joined = AssistantContext::contextText(blocks.first(end));
    joined.resize(graphemes::forward(joined, 0, limit));
    return joined;
}

// The character at a cluster boundary is judged by its first code point, its base.
bool isLetterAt(std::string_view text, std::size_t boundary)
{
    if (boundary >= text.size())
        return false;
    UChar32 c;
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), boundary, text.size(), c);
    return u_isalpha(c);
}

// A full name (one with a space) found in the text, without regard to case or diacritics, at its
// first occurrence only, which no letter may touch on either side.
bool holdsFullName(std::string_view text, std::string_view name)
{
    const auto trimmed = text::trimWhitespace(name);
    if (trimmed.find(' ') == std::string_view::npos)
        return false;
    const auto found = TextFinder(trimmed).find(text);
    if (!found)
        return false;
    const bool letterBefore
        = found->start > 0 && isLetterAt(text, graphemes::boundaryAtOrBefore(text, found->start - 1));
    return !letterBefore && !isLetterAt(text, found->end);
}

std::vector<const CodexEntry*> mentionedIn(std::string_view text, const CowList<CodexEntry>& entries)
{
    const auto owners = Mentions::matcher(entries)->matches(text);
    const std::unordered_set<std::string_view> matched(owners.begin(), owners.end());
    std::vector<const CodexEntry*> mentioned;
    for (const auto& entry : entries) {
        if (matched.contains(entry.id) || holdsFullName(text, entry.name))
            mentioned.push_back(&entry);
    }
    return mentioned;
}

AssistantAPI::Context::EntryInfo entryInfo(const CodexEntry& entry)
{
    AssistantAPI::Context::EntryInfo info {.name = entry.displayName(),
        .aliases = {},
        .kind = std::string(rawValue(entry.kind)),
        .summary = entry.summary,
        .attributes = {}};
    for (const auto& alias : entry.aliases) {
        if (!text::trimWhitespace(alias).empty())
            info.aliases.push_back(alias);
    }
    for (const auto& attribute : entry.attributes)
        info.attributes.push_back({.key = attribute.key, .value = attribute.value});
    return info;
}

// The named entries, then the section's linked ones not among them, at most the limit.
std::vector<const CodexEntry*> contextEntries(
    const Project& project, const Section& section, std::optional<std::string_view> mentionText)
{
    std::vector<const CodexEntry*> chosen;
    if (mentionText)
        chosen = mentionedIn(*mentionText, project.entries);
    if (chosen.size() >= AssistantContext::contextEntryLimit) {
        chosen.resize(AssistantContext::contextEntryLimit);
        return chosen;
    }
    std::unordered_set<std::string_view> named;
    for (const auto* entry : chosen)
        named.insert(entry->id);
    for (const auto& id : section.entryIDs) {
        if (chosen.size() == AssistantContext::contextEntryLimit)
            break;
        if (named.contains(id))
            continue;
        for (const auto& entry : project.entries) {
            if (entry.id == id) {
                chosen.push_back(&entry);
                break;
            }
        }
    }
    return chosen;
}

} // namespace

std::string AssistantContext::contextText(std::span<const Block> blocks)
{
    std::string joined;
    for (const auto& block : blocks) {
        const auto text = readable::trimmedText(block);
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += blockSeparator;
        joined += text;
    }
    return joined;
}

std::vector<CodexEntry> AssistantContext::mentionedEntries(
    std::string_view text, const CowList<CodexEntry>& entries)
{
    std::vector<CodexEntry> mentioned;
    for (const auto* entry : mentionedIn(text, entries))
        mentioned.push_back(*entry);
    return mentioned;
}

AssistantAPI::Context AssistantContext::makeContext(const Project& project, const Section& section,
    std::size_t blockIndex, std::optional<std::string_view> mentionText)
{
    AssistantAPI::Context context;
    context.project = {.title = project.displayTitle(),
        .kind = std::string(rawValue(project.kind)),
        .language = project.language,
        .styleGuide = project.styleGuide,
        .synopsis = project.synopsis};
    context.section = {.title = section.displayTitle(),
        .kind = std::string(rawValue(section.kind)),
        .synopsis = section.synopsis};
    const std::span<const Block> blocks(section.blocks.begin(), section.blocks.size());
    context.before = lastCharacters(blocks.first(blockIndex), contextBeforeLength);
    context.after = firstCharacters(blocks.subspan(blockIndex + 1), contextAfterLength);
    for (const auto* entry : contextEntries(project, section, mentionText))
        context.entries.push_back(entryInfo(*entry));
    return context;
}

} // namespace vellory
