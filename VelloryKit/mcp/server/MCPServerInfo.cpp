/*
 * Answers who the server is and which protocol versions it accepts, from constant tables and text
 * that do not change between calls. The version checks search the tables declared in the header,
 * and initialize's choice of version rests on the same check. Results of the per-request mode pass
 * through a last step that marks them complete and attaches the server's identity.
 */
#include "mcp/server/MCPServerInfo.h"

#include <algorithm>

namespace vellory {

namespace {

template<std::size_t N> bool contains(const std::array<std::string_view, N>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

JSONValue MCPServerInfo::serverInfo(std::string_view version)
{
    return JSONValue::Object {{"name", serverName}, {"title", "Vellory"}, {"version", version}};
}

std::string MCPServerInfo::sessionVersion(const JSONValue::Object& initializeParams)
{
    // A missing, non-string or unlisted version is no error: it falls through to the default.
    // Asked for 2024-11-05, the answer is 2024-11-05; asked for 2026-07-28, which is listed for
    // per-request use only, it is 2025-11-25.
    if (const auto asked = initializeParams.find("protocolVersion"); asked != initializeParams.end()) {
        if (const auto* version = asked->second.stringValue(); version && isSessionVersion(*version))
            return *version;
    }
    return std::string(sessionVersions.front());
}

bool MCPServerInfo::isSessionVersion(std::string_view version)
{
    return contains(sessionVersions, version);
}

bool MCPServerInfo::isPerRequestVersion(std::string_view version)
{
    return contains(perRequestVersions, version);
}

JSONValue::Array MCPServerInfo::supportedVersionList()
{
    // This table is written out apart from the two that the checks search, so a version added to
    // either must be added to it as well.
    return JSONValue::Array(supportedVersions.begin(), supportedVersions.end());
}

const std::string& MCPServerInfo::instructions()
{
    // Built on the first call and then kept, so the returned reference stays good. Adjacent
    // literals are joined as they stand: only \n breaks a line, and a piece that continues a
    // sentence needs its own trailing space.
    static const std::string text
        = "Vellory is a writing app. These tools work on the author's live manuscript: changes show up in "
          "the "
          "open editor at once.\n"
          "\n"
          "Work review-first. The author decides what happens to their prose:\n"
          "- To change existing text, call suggest_edit. The author sees the change inline and accepts or "
          "rejects it.\n"
          "- To point something out without proposing wording, call add_comment.\n"
          "- Call update_block, delete_block or delete_section only when the author asked for that change "
          "directly.\n"
          "- Before suggesting, call list_review_items so you do not repeat what is already pending.\n"
          "\n"
          "Finding your way: get_editor_context says what the author has open. get_project returns the "
          "outline "
          "with section IDs. get_section returns a section's blocks with their IDs, comments and "
          "suggestions; "
          "read_manuscript returns prose as Markdown. list_entries and get_entry hold the story bible "
          "(characters, places, plotlines); check it before you question continuity.\n"
          "\n"
          "Pictures: illustration blocks can hold one. insert_illustration adds one anywhere in the text, "
          "mid-paragraph too, with its brief and optionally the picture. get_image shows you a block's "
          "picture "
          "or a story-bible entry's; set_block_image puts an image file on an existing illustration block. "
          "An "
          "illustration block's text is its brief: what that picture shows, and nothing about style. The "
          "look "
          "of all the project's pictures is written once, in the project's art direction (get_project "
          "returns "
          "it, update_project sets it). When get_project says pictures is false, the book has none: do not "
          "add "
          "illustration blocks or briefs, set images, or suggest pictures unless the author asks.\n"
          "\n"
          "IDs are stable and prefixed (prj_, sec_, blk_, ent_, cmt_, sug_). project_id is optional: it "
          "defaults to the project open in the app.";
    return text;
}

JSONValue MCPServerInfo::completed(JSONValue::Object result, std::string_view serverVersion)
{
    // Values already under these two keys are overwritten; _meta is replaced whole, not merged, so
    // entries a caller put there do not survive.
    result.insert_or_assign("resultType", "complete");
    result.insert_or_assign(
        "_meta", JSONValue::Object {{"io.modelcontextprotocol/serverInfo", serverInfo(serverVersion)}});
    return result;
}

} // namespace vellory
