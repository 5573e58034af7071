#pragma once

#include "mcp/tools/ExportsFolder.h"
#include "mcp/tools/Param.h"
#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolArguments.h"
#include "model/Block.h"
#include "model/CodexEntry.h"
#include "model/Comment.h"
#include "model/Project.h"
#include "model/Search.h"
#include "model/Section.h"
#include "model/SectionLayout.h"
#include "model/Suggestion.h"
#include "platform/JSONValue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class LibraryStore;

// What every tool handler holds a copy of: the store, the exports folder, and the lookups,
// argument rules, renderings and value lists that many tools share. Lookups turn a model's
// identifier into copies of the objects it names, or into a sentence saying what went wrong and
// which tool lists valid identifiers (ToolError::invalidArguments). Main thread only.
class ToolKit {
public:
    ToolKit(LibraryStore& store, ExportsFolder exports);

    LibraryStore& store() const { return *store_; }
    // Made on first use for a library held in memory; throws ToolError::failed when it cannot be.
    std::filesystem::path exportsDirectory() const { return exports_.path(); }

    // ---- Lookups (ToolKitLookups.cpp) ----
    struct SectionMatch {
        Project project;
        Section section;
    };
    struct BlockMatch {
        Project project;
        // The section whose own blocks hold the block, and its index there.
        Section section;
        std::int64_t index = 0;
        Block block;
    };
    struct EntryMatch {
        Project project;
        CodexEntry entry;
    };

    // The project a call works on: project_id when it is a string, else the project open in the
    // app, else the library's only project.
    Project project(const ToolArguments& arguments) const;
    std::optional<Project> findProject(std::string_view projectID) const;
    // The project holding the object; the kind word ("section", "block", "entry", "comment",
    // "suggestion") picks the hint of the refusal.
    Project owningProject(std::string_view objectID, std::string_view kindWord) const;
    SectionMatch section(std::string_view sectionID) const;
    BlockMatch block(std::string_view blockID) const;
    EntryMatch entry(std::string_view entryID) const;

    // ---- Argument rules (ToolKitArguments.cpp) ----
    // The new blocks a call passes as "content" (Markdown) or "blocks" (a list), each with a new ID.
    static std::vector<Block> blocksArgument(const ToolArguments& arguments);
    static Block blockFromItem(const JSONValue& item);
    static std::vector<EntryAttribute> attributesFromItems(const JSONValue::Array& items);
    // A beat keeps its ID only when the item names one of the entry's existing beats.
    static std::optional<PlotBeat> beatFromItem(
        const JSONValue& item, const std::vector<std::string>& existingBeatIDs);
    static std::vector<PlotBeat> beatsFromItems(
        const JSONValue::Array& items, const std::vector<std::string>& existingBeatIDs);
    // Trimmed, without empty names and exact repeats, in order.
    static std::vector<std::string> cleanNames(const std::vector<std::string>& names);
    // Refuses a picture when the author turned the project's pictures off.
    static void ensurePicturesAllowed(const Project& project);
    // Refuses new blocks that hold an illustration when the author turned pictures off.
    static void ensurePicturesAllowed(const Project& project, const std::vector<Block>& newBlocks);

    // Element types of array parameters, built once.
    static const ParamType& blockItemType();
    static const ParamType& attributeItemType();
    static const ParamType& beatItemType();

    // ---- Renderings (ToolRenderings.cpp) ----
    // Compact: a member whose value would be empty, zero, false or absent is left out.
    static JSONValue outlineJSON(const Section& section);
    static JSONValue layoutJSON(const SectionLayout& layout);
    static JSONValue blockJSON(
        const Block& block, bool includeResolved, const std::optional<JSONValue>& picture);
    static JSONValue commentJSON(const Comment& comment, const std::optional<std::string>& blockID,
        const std::optional<std::string>& sectionID);
    static JSONValue suggestionJSON(const Suggestion& suggestion, const Block& block,
        const std::optional<std::string>& sectionID, bool withBlock);
    static JSONValue entrySummaryJSON(const CodexEntry& entry, const Project& project);
    static JSONValue attributesJSON(const std::vector<EntryAttribute>& attributes);
    static JSONValue beatsJSON(const std::vector<PlotBeat>& beats);

    // ---- Value lists of enumeration parameters (ParameterValues.cpp) ----
    // Each is the raw values of its enumeration in declaration order, so a tool offering the same
    // choice as another offers the same words in the same order.
    static std::vector<std::string> pictureShapeValues();
    static std::vector<std::string> blockKindValues();
    static std::vector<std::string> textPositionValues();
    static std::vector<std::string> sectionKindValues();
    static std::vector<std::string> sectionStatusValues();
    static std::vector<std::string> layoutKindValues();
    static std::vector<std::string> pageSizeValues();
    static std::vector<std::string> exportPresetValues();
    static std::vector<std::string> exportFontValues();
    static std::vector<std::string> lineSpacingValues();
    static std::vector<std::string> sheetSizeValues();
    static std::vector<std::string> duplexValues();
    static std::vector<std::string> projectKindValues();
    static std::vector<std::string> entryKindValues();
    static std::vector<std::string> exportFormatValues();
    static std::vector<std::string> valuePair(std::string first, std::string second);

    // ---- Pictures given by clients (PictureArguments.cpp) ----
    // The bytes of an image file named by an absolute path ("~/" is the home folder), at most 25 MB.
    // The path is the client's: a link as its last part is refused and a pipe is never waited on.
    static std::string loadPictureFile(const std::string& path);
    // The bytes of base64 data (a data: URL too), at most 2 MB; characters outside the alphabet
    // are skipped.
    static std::string decodePictureData(std::string_view data);
    // Where the block's text is split after the quoted passage, in UTF-16 code units; the passage
    // must occur exactly once, overlapping occurrences counted.
    static std::int64_t splitOffset(std::string_view quoted, const Block& block);
    // The block's stored picture: "path", and "width", "height" and "bytes" from the file's header
    // and size when it is a picture. None without a stored picture.
    std::optional<JSONValue> pictureInfo(const Block& block, std::string_view projectID) const;

    // ---- Tool builders, one per group, each in the registry's order ----
    std::vector<Tool> manuscriptTools() const;
    std::vector<Tool> pictureTools() const;
    std::vector<Tool> reviewTools() const;

    // ---- Handlers ----
    ToolResult getSection(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult readManuscript(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult search(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult insertIllustration(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult setBlockImage(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult getImage(const ToolArguments& arguments, const ToolContext& context) const;
    ToolResult suggestEdit(const ToolArguments& arguments, const ToolContext& context) const;

    // One block of a get_section answer, with its picture described.
    JSONValue renderSectionBlock(
        const Block& block, const ToolArguments& arguments, std::string_view projectID) const;
    static JSONValue renderSearchMatch(const Search::Match& match);

private:
    LibraryStore* store_;
    ExportsFolder exports_;
};

} // namespace vellory
