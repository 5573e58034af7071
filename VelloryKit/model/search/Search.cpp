/*
 * Looks for one query in the text fields of a project and cuts an excerpt around the first hit in
 * each. run creates a Collector, which owns the finder and the growing list of matches; the two
 * walkers feed it field by field, so the order of their add calls is the order of the result. Both
 * run and snippet end in excerptAround, which does the cutting.
 */
#include "model/search/Search.h"

#include "platform/text/Graphemes.h"
#include "platform/text/TextFinder.h"

#include <cstring>
#include <type_traits>

namespace vellory::Search {

namespace {

constexpr std::string_view ellipsis = "\u2026";

std::optional<std::string> excerptAround(
    std::optional<TextOccurrence> occurrence, std::string_view text, std::int64_t radius)
{
    if (!occurrence)
        return std::nullopt;
    // Widened by whole user-perceived characters, so the cut does not split one. With "The
    // old\nmill stood", the query "mill" and a radius of 4, the excerpt is "…old mill sto…".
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
        // A line feed and a space are one byte each, and a line feed byte never occurs inside a
        // longer UTF-8 sequence, so replacing in place keeps the length and the text well-formed.
        at = static_cast<char*>(
            std::memchr(at, '\n', static_cast<std::size_t>(result.data() + result.size() - at)));
        if (!at)
            break;
        *at = ' ';
    }
    if (end < text.size())
        result += ellipsis;
    return result;
}

std::optional<std::string> excerpt(const TextFinder& finder, std::string_view text, std::int64_t radius)
{
    return excerptAround(finder.find(text), text, radius);
}

// A block's text is searched in the form it keeps: as it is when ASCII, else folded once.
std::optional<std::string> excerpt(const TextFinder& finder, const SharedText& text, std::int64_t radius)
{
    // Either way of searching must give offsets into these bytes, since the excerpt is cut from
    // them and not from the folded form.
    const std::string_view bytes = text.str();
    return excerptAround(
        text.isASCII() ? finder.findInASCII(bytes) : finder.find(bytes, text.folded()), bytes, radius);
}

// Keeps one finder for the whole search, so the query is prepared once, and appends a match only
// after its excerpt was found.
class Collector {
public:
    explicit Collector(std::string_view query)
        : finder_(query)
    {
    }

    // The identifiers are copied only for a match.
    template<class Text>
    void add(const Text& text, std::string_view type, const std::string& id, std::string_view field,
        const std::optional<std::string>* sectionID = nullptr, const std::string* entryID = nullptr)
    {
        std::optional<std::string> found;
        // Shared text goes to the overload that uses its stored form; other strings are passed as
        // plain views.
        if constexpr (std::is_same_v<Text, SharedText>)
            found = excerpt(finder_, text, snippetRadius);
        else
            found = excerpt(finder_, std::string_view(text), snippetRadius);
        if (!found)
            return;
        auto& match = matches_.emplace_back();
        match.type = type;
        match.id = id;
        match.field = field;
        match.snippet = std::move(*found);
        // A null pointer means the caller has no section to give; the optional it points to may
        // itself be empty, as for a beat that names no section.
        if (sectionID)
            match.sectionID = *sectionID;
        if (entryID)
            match.entryID = *entryID;
    }
    // For callers that hold a plain string: it is copied only if the list grew. The inner call
    // passes four arguments, which only the template accepts, so this overload does not call
    // itself.
    void add(const SharedText& text, std::string_view type, const std::string& id, std::string_view field,
        const std::string& sectionID)
    {
        const auto before = matches_.size();
        add(text, type, id, field);
        if (matches_.size() > before)
            matches_.back().sectionID = sectionID;
    }

    // Moves the list out, so it is meant as the last call on a collector.
    std::vector<Match> take() { return std::move(matches_); }

private:
    TextFinder finder_;
    std::vector<Match> matches_;
};

// Each section in tree order, then its subsections, looked at where it is.
void searchSections(const CowList<Section>& sections, Collector& collector)
{
    for (const auto& section : sections) {
        collector.add(section.title, "section", section.id, "title");
        collector.add(section.synopsis, "section", section.id, "synopsis");
        collector.add(section.notes, "section", section.id, "notes");
        for (const auto& block : section.blocks)
            collector.add(
                block.text, "block", block.id, block.kind == BlockKind::note ? "note" : "text", section.id);
        // Children come after the section's own fields and blocks: A with a child A1, followed by
        // B, is searched as A, A1, B.
        searchSections(section.children, collector);
    }
}

void searchStoryBibleOf(const Project& project, Collector& collector)
{
    for (const auto& entry : project.entries) {
        collector.add(entry.name, "entry", entry.id, "name");
        for (const auto& alias : entry.aliases)
            collector.add(alias, "entry", entry.id, "alias");
        collector.add(entry.summary, "entry", entry.id, "summary");
        // Key and value are searched as one string, so a query such as "eyes: gr" can run across
        // both. The joined string is temporary; the match keeps only the excerpt.
        for (const auto& attribute : entry.attributes)
            collector.add(attribute.key + ": " + attribute.value, "entry", entry.id, "attribute");
        collector.add(entry.body, "entry", entry.id, "body");
        for (const auto& beat : entry.beats)
            collector.add(beat.text, "beat", beat.id, "beat", &beat.sectionID, &entry.id);
    }
}

} // namespace

std::vector<Match> run(
    std::string_view query, const Project& project, bool searchManuscript, bool searchStoryBible)
{
    // With both flags off nothing is searched and the result is empty.
    Collector collector(query);
    if (searchManuscript)
        searchSections(project.sections, collector);
    if (searchStoryBible)
        searchStoryBibleOf(project, collector);
    return collector.take();
}

std::optional<std::string> snippet(std::string_view query, std::string_view text, std::int64_t radius)
{
    return excerpt(TextFinder(query), text, radius);
}

} // namespace vellory::Search
