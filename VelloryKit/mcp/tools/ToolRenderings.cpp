/*
 * Builds JSON objects from library records: each method fills a map with the members that must be
 * there, then adds the optional ones only when they carry information. The renderings nest:
 * outlineJSON calls itself for child sections and layoutJSON for a layout, blockJSON hands its
 * comments and suggestions to their own methods, and creation times go through instantJSON.
 * Nothing is kept between calls, and the records are only read. A client has to read a missing
 * member as its default, so a comment without "resolved" is an open one.
 */
#include "mcp/tools/ToolRenderings.h"

#include <algorithm>
#include <chrono>

namespace vellory {

namespace {

using Object = JSONValue::Object;

JSONValue count(std::size_t number)
{
    return JSONValue(static_cast<std::int64_t>(number));
}

// The sections that link the entry, each before its children, walked without copying a section:
// a story bible of hundreds of entries walks the outline once per entry.
void collectLinkingSections(
    const CowList<Section>& sections, std::string_view entryID, std::vector<std::string>& sectionIDs)
{
    for (const Section& section : sections) {
        // The search stops at the first match, so a section that lists the entry twice is still
        // reported once.
        if (std::find(section.entryIDs.begin(), section.entryIDs.end(), entryID) != section.entryIDs.end())
            sectionIDs.push_back(section.id);
        collectLinkingSections(section.children, entryID, sectionIDs);
    }
}

template<HasRawValues E> JSONValue raw(E value)
{
    return JSONValue(rawValue(value));
}

} // namespace

JSONValue ToolRenderings::instantJSON(Instant instant)
{
    // Rounds down to the clock's own tick, also for moments before the epoch: with a tick of one
    // microsecond, -1.5 becomes -2, where a plain cast would give -1.
    return JSONValue::date(std::chrono::floor<std::chrono::system_clock::duration>(instant));
}

JSONValue ToolRenderings::outlineJSON(const Section& section)
{
    Object node {
        {"id", section.id},
        {"title", section.displayTitle()},
        {"kind", raw(section.kind)},
        {"status", raw(section.status)},
        {"words", section.wordCount()},
        {"blocks", count(section.blocks.size())},
    };
    if (section.wordTarget)
        node.emplace("word_target", *section.wordTarget);
    // Written only when false; without this member the title is shown.
    if (!section.showsTitle())
        node.emplace("title_printed", false);
    if (section.layout)
        node.emplace("layout", layoutJSON(*section.layout));
    if (!section.synopsis.empty())
        node.emplace("synopsis", section.synopsis);
    if (!section.entryIDs.empty())
        node.emplace("entry_ids", JSONValue::stringArray(section.entryIDs));
    if (const auto open = section.openCommentCount(); open > 0)
        node.emplace("open_comments", open);
    if (const auto pending = section.pendingSuggestionCount(); pending > 0)
        node.emplace("pending_suggestions", pending);
    // A section without children gets no "children" member instead of an empty array. The
    // recursion goes as deep as the outline is nested.
    if (!section.children.empty()) {
        JSONValue::Array children;
        for (const Section& child : section.children)
            children.push_back(outlineJSON(child));
        node.emplace("children", std::move(children));
    }
    return node;
}

JSONValue ToolRenderings::layoutJSON(const SectionLayout& layout)
{
    // A flow layout is reported by its name alone: the picture and text settings of the record are
    // not passed on.
    if (layout.kind == LayoutKind::flow)
        return Object {{"layout", "flow"}};
    return Object {
        {"layout", raw(layout.kind)},
        {"picture_fit", raw(layout.picture)},
        {"picture_crop", raw(layout.crop)},
        {"text_position", raw(layout.textPosition)},
        {"text_alignment", raw(layout.textAlignment)},
    };
}

// The picture is JSON the caller has prepared, and goes in unchanged. includeResolved affects
// comments only; suggestions that are no longer pending are left out either way.
JSONValue ToolRenderings::blockJSON(
    const Block& block, bool includeResolved, const std::optional<JSONValue>& picture)
{
    Object node {{"id", block.id}, {"kind", raw(block.kind)}};
    // The kind decides, not the text: a block that can hold text but is still empty gets an empty
    // "text", which tells it apart from a block that has none.
    if (holdsText(block.kind))
        node.emplace("text", block.text.str());
    if (picture)
        node.emplace("image", *picture);
    if (block.kind == BlockKind::illustration && block.shape)
        node.emplace("shape", raw(*block.shape));
    JSONValue::Array comments;
    for (const Comment& comment : block.comments) {
        // No block or section is named here, because the comment already sits inside its block's
        // object.
        if (includeResolved || !comment.resolved)
            comments.push_back(commentJSON(comment, std::nullopt, std::nullopt));
    }
    if (!comments.empty())
        node.emplace("comments", std::move(comments));
    JSONValue::Array suggestions;
    for (const Suggestion& suggestion : block.suggestions) {
        if (suggestion.status == SuggestionStatus::pending)
            suggestions.push_back(suggestionJSON(suggestion, block, std::nullopt, false));
    }
    if (!suggestions.empty())
        node.emplace("suggestions", std::move(suggestions));
    return node;
}

// The two identifiers are for comments listed apart from their block, where a client could not
// otherwise tell where they belong.
JSONValue ToolRenderings::commentJSON(const Comment& comment, const std::optional<std::string>& blockID,
    const std::optional<std::string>& sectionID)
{
    Object node {
        {"id", comment.id},
        {"author", comment.author},
        {"text", comment.text},
        {"created_at", instantJSON(comment.createdAt)},
    };
    if (comment.resolved)
        node.emplace("resolved", true);
    if (blockID)
        node.emplace("block_id", *blockID);
    if (sectionID)
        node.emplace("section_id", *sectionID);
    return node;
}

JSONValue ToolRenderings::suggestionJSON(const Suggestion& suggestion, const Block& block,
    const std::optional<std::string>& sectionID, bool withBlock)
{
    Object node {
        {"id", suggestion.id},
        {"author", suggestion.author},
        {"proposed_text", suggestion.proposedText.str()},
        {"created_at", instantJSON(suggestion.createdAt)},
    };
    if (!suggestion.rationale.empty())
        node.emplace("rationale", suggestion.rationale);
    // The original text is sent only with a stale suggestion, so a client can compare what the
    // suggestion was written against with the block's present text.
    if (block.isStale(suggestion)) {
        node.emplace("stale", true);
        node.emplace("original_text", suggestion.originalText.str());
    }
    // For suggestions shown outside their block; blockJSON passes false, since the block's
    // identifier is already in the enclosing object.
    if (withBlock) {
        node.emplace("block_id", block.id);
        node.emplace("current_text", block.text.str());
    }
    if (sectionID)
        node.emplace("section_id", *sectionID);
    return node;
}

// Each call walks the project's whole outline to find the linking sections, so summarising 200
// entries over 50 sections visits 10,000 sections.
JSONValue ToolRenderings::entrySummaryJSON(const CodexEntry& entry, const Project& project)
{
    Object node {{"id", entry.id}, {"kind", raw(entry.kind)}, {"name", entry.displayName()}};
    if (!entry.aliases.empty())
        node.emplace("aliases", JSONValue::stringArray(entry.aliases));
    if (!entry.summary.empty())
        node.emplace("summary", entry.summary);
    if (!entry.attributes.empty())
        node.emplace("attributes", attributesJSON(entry.attributes));
    if (!entry.relations.empty()) {
        JSONValue::Array relations;
        // Targets are given by identifier and not looked up in the project.
        for (const EntryRelation& relation : entry.relations)
            relations.emplace_back(Object {{"target_id", relation.targetID}, {"label", relation.label}});
        node.emplace("relations", std::move(relations));
    }
    std::vector<std::string> sectionIDs;
    collectLinkingSections(project.sections, entry.id, sectionIDs);
    if (!sectionIDs.empty())
        node.emplace("section_ids", JSONValue::stringArray(sectionIDs));
    // Only the number of beats; beatsJSON gives their text.
    if (!entry.beats.empty())
        node.emplace("beats", count(entry.beats.size()));
    return node;
}

// An array of key and value pairs instead of one object, which keeps the order and lets two
// attributes share a key.
JSONValue ToolRenderings::attributesJSON(const std::vector<EntryAttribute>& attributes)
{
    JSONValue::Array array;
    for (const EntryAttribute& attribute : attributes)
        array.emplace_back(Object {{"key", attribute.key}, {"value", attribute.value}});
    return array;
}

JSONValue ToolRenderings::beatsJSON(const std::vector<PlotBeat>& beats)
{
    JSONValue::Array array;
    for (const PlotBeat& beat : beats) {
        Object node {{"id", beat.id}, {"text", beat.text}};
        // A beat not tied to a section simply lacks the member.
        if (beat.sectionID)
            node.emplace("section_id", *beat.sectionID);
        array.emplace_back(std::move(node));
    }
    return array;
}

} // namespace vellory
