#include "model/search/Search.h"

#include "platform/text/Graphemes.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/TextFinder.h"

#include <cstring>

namespace vellory::Search {

namespace {

constexpr std::string_view ellipsis = "\u2026";

std::optional<std::string> excerpt(const TextFinder& finder, std::string_view text, std::int64_t radius)
{
    const auto occurrence = finder.find(text);
    if (!occurrence)
        return std::nullopt;
    const std::size_t start = graphemes::backward(text, occurrence->start, radius);
    const std::size_t end = graphemes::forward(text, occurrence->end, radius);
    std::string result;
    result.reserve(end - start + 2 * ellipsis.size());
    if (start > 0)
        result += ellipsis;
    const std::size_t body = result.size();
    result += text.substr(start, end - start);
    // Most excerpts hold no line break: looked for a word at a time, not byte by byte.
    for (char* at = result.data() + body; at < result.data() + result.size(); ++at) {
        at = static_cast<char*>(std::memchr(at, '\n', static_cast<std::size_t>(result.data() + result.size() - at)));
        if (!at)
            break;
        *at = ' ';
    }
    if (end < text.size())
        result += ellipsis;
    return result;
}

class Collector {
public:
    explicit Collector(std::string_view query)
        : finder_(query)
    {
    }

    void add(std::string_view text, std::string_view type, const std::string& id, std::string_view field,
        const std::optional<std::string>& sectionID = std::nullopt,
        const std::optional<std::string>& entryID = std::nullopt)
    {
        if (auto found = excerpt(finder_, text, snippetRadius))
            matches_.push_back(
                {std::string(type), id, std::string(field), std::move(*found), sectionID, entryID});
    }

    std::vector<Match> take() { return std::move(matches_); }

private:
    TextFinder finder_;
    std::vector<Match> matches_;
};

void searchManuscriptOf(const Project& project, Collector& collector)
{
    for (const auto& row : flatSections(project)) {
        const Section& section = row.section;
        collector.add(section.title, "section", section.id, "title");
        collector.add(section.synopsis, "section", section.id, "synopsis");
        collector.add(section.notes, "section", section.id, "notes");
        for (const auto& block : section.blocks)
            collector.add(
                block.text, "block", block.id, block.kind == BlockKind::note ? "note" : "text", section.id);
    }
}

void searchStoryBibleOf(const Project& project, Collector& collector)
{
    for (const auto& entry : project.entries) {
        collector.add(entry.name, "entry", entry.id, "name");
        for (const auto& alias : entry.aliases)
            collector.add(alias, "entry", entry.id, "alias");
        collector.add(entry.summary, "entry", entry.id, "summary");
        for (const auto& attribute : entry.attributes)
            collector.add(attribute.key + ": " + attribute.value, "entry", entry.id, "attribute");
        collector.add(entry.body, "entry", entry.id, "body");
        for (const auto& beat : entry.beats)
            collector.add(beat.text, "beat", beat.id, "beat", beat.sectionID, entry.id);
    }
}

} // namespace

std::vector<Match> run(
    std::string_view query, const Project& project, bool searchManuscript, bool searchStoryBible)
{
    Collector collector(query);
    if (searchManuscript)
        searchManuscriptOf(project, collector);
    if (searchStoryBible)
        searchStoryBibleOf(project, collector);
    return collector.take();
}

std::optional<std::string> snippet(std::string_view query, std::string_view text, std::int64_t radius)
{
    return excerpt(TextFinder(query), text, radius);
}

} // namespace vellory::Search
