/*
 * Implements four review tools that let a client propose an edit to a block, comment on it, list
 * what is open and close a comment. tools() describes each one and binds it to a member function
 * through handler(). A call then reads its arguments, finds its target through the kit's lookups,
 * writes through store().review() or renders what it found, and answers with JSON. Refusals are
 * thrown as ToolError before the store is written to, so a refused call leaves the library as it
 * was. The class adds no state of its own to the kit.
 */
#include "mcp/tools/ReviewTools.h"

#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolRenderings.h"
#include "mcp/tools/internal/ExactText.h"
#include "model/records/NumberText.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"

#include <limits>

namespace vellory {

ReviewTools::ReviewTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

namespace {

// The block's text with the one occurrence of find replaced, or the refusal that says why not.
std::string replacedOnce(std::string_view current, std::string_view find, std::string_view replace)
{
    // The search has no practical limit, because the refusal below quotes the full number of
    // matches. Stopping at the second match would be enough to refuse, but the message would then
    // give a wrong count.
    const auto found = ExactText::occurrences(
        current, find, ExactText::Overlap::skip, std::numeric_limits<std::size_t>::max());
    // This refusal carries the block's whole current text, so a caller working from an outdated
    // copy can choose a new passage without reading the block again.
    if (found.empty())
        throw ToolError::invalidArguments(
            "The block does not contain the find text. Its current text is: " + std::string(current));
    if (found.size() > 1)
        throw ToolError::invalidArguments("The find text occurs "
            + formatNumber(static_cast<double>(found.size()))
            + " times in the block. Include more context so it matches once.");
    std::string proposed;
    // The match runs from start up to but not including end, both offsets into current. With a
    // text of 10 bytes, a match from 3 to 6 and a replacement of 5 bytes, this reserves 10 - 3 + 5
    // = 12 bytes: 3 kept before, 5 new and 4 kept after.
    proposed.reserve(current.size() - (found[0].end - found[0].start) + replace.size());
    proposed.append(current.substr(0, found[0].start));
    proposed.append(replace);
    proposed.append(current.substr(found[0].end));
    return proposed;
}

// The start of a block's text as the review list shows it: at most 120 user-perceived characters,
// never cutting one in two, with no ellipsis.
std::string excerpt(std::string_view text)
{
    // The limit counts characters as a reader sees them, while substr counts bytes, so forward
    // turns one into the other. An excerpt can therefore be longer than 120 bytes: 120 accented
    // letters of two bytes each take 240.
    constexpr std::int64_t length = 120;
    return std::string(text.substr(0, graphemes::forward(text, 0, length)));
}

} // namespace

std::vector<Tool> ReviewTools::tools() const
{
    // The order of this list is the order clients see. Each parameter name here must match the key
    // its handler reads, since a key that is not declared is refused by ToolArguments::validate.
    return {
        Tool {
            .name = "suggest_edit",
            .summary = "Propose replacement text for a block. The author accepts or rejects it in the editor.",
            .description = "Propose a change to one block's text. The author sees it inline as a tracked change "
                           "and accepts or rejects it; nothing changes until they do. This is the default way to "
                           "change existing prose. Pass the whole new text as `text`, or `find` and `replace` "
                           "to change one passage (find must occur exactly once in the block). Add a short "
                           "rationale when the reason is not obvious. Several suggestions on one block compete: "
                           "accepting one makes the others stale.",
            .group = Tool::Group::review,
            .params = {
                {"block_id", ParamType::string(), "Block ID (blk_\u2026) from get_section."},
                {"text", ParamType::string(), "The full replacement text for the block.", false},
                {"find", ParamType::string(),
                    "A passage in the block to replace, instead of text. Must occur exactly once.", false},
                {"replace", ParamType::string(), "What find becomes. Empty to cut it.", false},
                {"rationale", ParamType::string(), "Why, in a sentence. Shown to the author with the suggestion.",
                    false},
            },
            .handler = handler(*this, &ReviewTools::suggestEdit),
        },
        Tool {
            .name = "add_comment",
            .summary = "Attach a comment to a block.",
            .description = "Leave a comment on a block for the author: a question, a concern, a note on "
                           "continuity. Use suggest_edit instead when you have concrete replacement text.",
            .group = Tool::Group::review,
            .params = {
                {"block_id", ParamType::string(), "Block ID (blk_\u2026)."},
                {"text", ParamType::string(), "The comment."},
            },
            .handler = handler(*this, &ReviewTools::addComment),
        },
        Tool {
            .name = "list_review_items",
            .summary = "Open comments and pending suggestions, for a project or a section.",
            .description = "Open comments and pending suggestions in reading order, for a whole project or one "
                           "section and its subsections. Each item names its block and section. Suggestions "
                           "include the block's current text and, when stale, the text they were written "
                           "against.",
            .group = Tool::Group::review,
            .readOnly = true,
            .params = {
                ArgumentRules::projectIDParam(),
                {"section_id", ParamType::string(), "Only this section and its subsections.", false},
                {"include_resolved", ParamType::boolean(), "Also list resolved comments. Default false.", false},
                {"author", ParamType::string(), "Only items by this author.", false},
            },
            .handler = handler(*this, &ReviewTools::listReviewItems),
        },
        Tool {
            .name = "resolve_comment",
            .summary = "Mark a comment resolved.",
            .description
            = "Mark a comment resolved once it has been dealt with, or reopen it with resolved false.",
            .group = Tool::Group::review,
            .params = {
                {"comment_id", ParamType::string(), "Comment ID (cmt_\u2026)."},
                {"resolved", ParamType::boolean(), "Default true. False reopens the comment.", false},
            },
            .handler = handler(*this, &ReviewTools::resolveComment),
        },
    };
}

ToolResult ReviewTools::suggestEdit(const ToolArguments& arguments, const ToolContext& context) const
{
    const std::string blockID = arguments.requiredString("block_id");
    // The match has to stay alive for the rest of the call: current below is a view of the text it
    // holds, not a copy, and is read again for the comparison further down.
    const BlockMatch match = block(blockID);
    const std::string_view current = match.block.text.str();

    // Each pointer is null when the argument was left out or sent as null, which is how an absent
    // replace is told from an empty one. An empty replace is a valid request to cut the passage.
    const std::string* text = arguments.string("text");
    const std::string* find = arguments.string("find");
    const std::string* replace = arguments.string("replace");
    std::string proposed;
    // Sending both is refused rather than letting one win, since they could describe different
    // results. A replace sent without text or find reaches the last branch and is refused there.
    if (text && find)
        throw ToolError::invalidArguments("Pass text or find and replace, not both.");
    if (text) {
        // An empty text is accepted and proposes to empty the block. It is refused below only when
        // the block is empty already.
        proposed = *text;
    } else if (find) {
        if (!replace)
            throw ToolError::invalidArguments("With find, also pass replace (empty to cut).");
        // An empty find marks no passage, so it is turned away before the search has to decide
        // where it occurs.
        if (find->empty())
            throw ToolError::invalidArguments("find must not be empty.");
        proposed = replacedOnce(current, *find, *replace);
    } else {
        throw ToolError::invalidArguments("Pass text (the full replacement) or find and replace.");
    }
    // Canonical equality looks past different encodings of the same characters: an é stored as one
    // code point equals an e followed by a combining accent. A proposal that differs only in that
    // way would show the author no change, so it is refused.
    if (text::canonicallyEqual(proposed, current))
        throw ToolError::invalidArguments("The proposed text is the same as the block's current text.");

    const std::string* rationale = arguments.string("rationale");
    // The store writes it against the block's text as it is now, the text read above: the call runs
    // in one step on the main thread.
    const Suggestion suggestion = store().review().addSuggestion(
        blockID, context.actor, std::move(proposed), rationale ? *rationale : std::string());
    return ToolResult::json(JSONValue::Object {{"suggestion_id", suggestion.id}, {"block_id", blockID}});
}

ToolResult ReviewTools::addComment(const ToolArguments& arguments, const ToolContext& context) const
{
    const std::string blockID = arguments.requiredString("block_id");
    // The result is dropped on purpose. The lookup is made so that an unknown block is refused
    // before anything is written.
    block(blockID);
    const std::string text = arguments.requiredString("text");
    const Comment comment = store().review().addComment(blockID, context.actor, text);
    return ToolResult::json(JSONValue::Object {{"comment_id", comment.id}, {"block_id", blockID}});
}

ToolResult ReviewTools::listReviewItems(const ToolArguments& arguments, const ToolContext&) const
{
    Project project;
    std::vector<FlatSection> rows;
    // A section_id decides the project by itself, and project_id is then not read. The project_id
    // in the answer is that of the project that holds the section.
    if (const std::string* sectionID = arguments.string("section_id")) {
        const SectionMatch match = section(*sectionID);
        project = match.project;
        // The section is wrapped in a list of one and flattened from depth 0 with no parent, so
        // the loops below handle a single section with its subsections just as they handle a whole
        // project.
        flattenSections(CowList<Section> {match.section}, 0, std::nullopt, rows);
    } else {
        project = this->project(arguments);
        rows = flatSections(project);
    }
    const bool includeResolved = arguments.isTrue("include_resolved");
    const std::string* author = arguments.string("author");
    // Without an author each item passes. With one, the name must match exactly, including case.
    const auto byAuthor = [&](const std::string& itemAuthor) { return !author || itemAuthor == *author; };

    JSONValue::Array comments;
    JSONValue::Array suggestions;
    for (const FlatSection& row : rows) {
        const std::string& sectionID = row.section.id;
        for (const Block& block : row.section.blocks) {
            for (const Comment& comment : block.comments) {
                // By default only open comments pass; include_resolved lets the resolved ones
                // through as well. The author filter applies in both cases.
                if ((includeResolved || !comment.resolved) && byAuthor(comment.author)) {
                    JSONValue item = ToolRenderings::commentJSON(comment, block.id, sectionID);
                    item.objectValue()->emplace("block_excerpt", excerpt(block.text.str()));
                    comments.push_back(std::move(item));
                }
            }
            for (const Suggestion& suggestion : block.suggestions) {
                // Only pending suggestions are listed. include_resolved concerns comments and does
                // not bring back suggestions that have been decided.
                if (suggestion.status == SuggestionStatus::pending && byAuthor(suggestion.author))
                    suggestions.push_back(ToolRenderings::suggestionJSON(suggestion, block, sectionID, true));
            }
        }
    }
    // Both lists are put in the answer even when empty, so a client can tell that nothing was
    // found from the lists themselves.
    JSONValue::Object result {{"project_id", project.id}};
    result.emplace("comments", std::move(comments));
    result.emplace("suggestions", std::move(suggestions));
    return ToolResult::json(std::move(result));
}

ToolResult ReviewTools::resolveComment(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string commentID = arguments.requiredString("comment_id");
    // The prefix is checked before the lookup, so an ID of another type, such as one starting with
    // blk_, gets a message that says what was expected.
    if (!commentID.starts_with("cmt_"))
        throw ToolError::invalidArguments("'" + commentID + "' is not a comment ID (they start with cmt_).");
    // Called for its check and not for its result: the comment has to belong to a project before
    // its state is changed.
    owningProject(commentID, "comment");
    // Leaving resolved out, or sending null, means true. Only an explicit false reopens the
    // comment.
    const bool resolved = arguments.boolean("resolved").value_or(true);
    store().review().setCommentResolved(commentID, resolved);
    return ToolResult::json(JSONValue::Object {{"comment_id", commentID}, {"resolved", resolved}});
}

} // namespace vellory
