#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolKit.h"
#include "mcp/tools/internal/ExactText.h"
#include "model/NumberText.h"
#include "platform/Text.h"
#include "store/LibraryStore.h"

#include <limits>

namespace vellory {

namespace {

// The block's text with the one occurrence of find replaced, or the refusal that says why not.
std::string replacedOnce(std::string_view current, std::string_view find, std::string_view replace)
{
    const auto found = ExactText::occurrences(
        current, find, ExactText::Overlap::skip, std::numeric_limits<std::size_t>::max());
    if (found.empty())
        throw ToolError::invalidArguments(
            "The block does not contain the find text. Its current text is: " + std::string(current));
    if (found.size() > 1)
        throw ToolError::invalidArguments("The find text occurs "
            + formatNumber(static_cast<double>(found.size()))
            + " times in the block. Include more context so it matches once.");
    std::string proposed;
    proposed.reserve(current.size() - (found[0].end - found[0].start) + replace.size());
    proposed.append(current.substr(0, found[0].start));
    proposed.append(replace);
    proposed.append(current.substr(found[0].end));
    return proposed;
}

} // namespace

std::vector<Tool> ToolKit::reviewTools() const
{
    const ToolKit kit = *this;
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
            .handler = [kit](const ToolArguments& arguments, const ToolContext& context) {
                return kit.suggestEdit(arguments, context);
            },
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
                {"project_id", ParamType::string(), "Project ID (prj_\u2026). Defaults to the project open in the app.",
                    false},
                {"section_id", ParamType::string(), "Only this section and its subsections.", false},
                {"include_resolved", ParamType::boolean(), "Also list resolved comments. Default false.", false},
                {"author", ParamType::string(), "Only items by this author.", false},
            },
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
        },
    };
}

ToolResult ToolKit::suggestEdit(const ToolArguments& arguments, const ToolContext& context) const
{
    const std::string blockID = arguments.requiredString("block_id");
    const BlockMatch match = block(blockID);
    const std::string& current = match.block.text.str();

    const std::string* text = arguments.string("text");
    const std::string* find = arguments.string("find");
    const std::string* replace = arguments.string("replace");
    std::string proposed;
    if (text && find)
        throw ToolError::invalidArguments("Pass text or find and replace, not both.");
    if (text) {
        proposed = *text;
    } else if (find) {
        if (!replace)
            throw ToolError::invalidArguments("With find, also pass replace (empty to cut).");
        if (find->empty())
            throw ToolError::invalidArguments("find must not be empty.");
        proposed = replacedOnce(current, *find, *replace);
    } else {
        throw ToolError::invalidArguments("Pass text (the full replacement) or find and replace.");
    }
    if (text::canonicallyEqual(proposed, current))
        throw ToolError::invalidArguments("The proposed text is the same as the block's current text.");

    const std::string* rationale = arguments.string("rationale");
    // The store writes it against the block's text as it is now, the text read above: the call runs
    // in one step on the main thread.
    const Suggestion suggestion = store().addSuggestion(
        blockID, context.actor, std::move(proposed), rationale ? *rationale : std::string());
    return ToolResult::json(JSONValue::Object {{"suggestion_id", suggestion.id}, {"block_id", blockID}});
}

} // namespace vellory
