#pragma once

#include "export/ExportFormat.h"
#include "export/ExportOptions.h"
#include "export/sheets/PagePlan.h"
#include "export/sheets/SheetPlan.h"
#include "mcp/tools/ExportsFolder.h"
#include "mcp/tools/Param.h"
#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolArguments.h"
#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Comment.h"
#include "model/records/PageSetup.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "model/records/SectionLayout.h"
#include "model/records/Suggestion.h"
#include "model/search/Search.h"
#include "model/time/ProgressReport.h"
#include "platform/json/JSONValue.h"
#include "store/LibrarySession.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

class LibraryStore;

// What every group of tools is built over (each group a class of its own file: ProjectTools.h,
// ManuscriptTools.h and so on): the store, what the author has open, the exports folder, and the lookups, argument rules,
// renderings and value lists that several tools share. Lookups turn a model's
// identifier into copies of the objects it names, or into a sentence saying what went wrong and
// which tool lists valid identifiers (ToolError::invalidArguments). Main thread only.
class ToolKit {
public:
    // Without a session nothing counts as open in the app.
    ToolKit(LibraryStore& store, ExportsFolder exports, const LibrarySession* session = nullptr);

    LibraryStore& store() const { return reading_ ? reading_->store : *store_; }
    // What the author has open in the app.
    const LibraryFocus& focus() const;

    // While it lives, every kit on this thread works on the given store and focus instead of its
    // own: a tool that runs on a snapshot reads the copy on a worker.
    class ReadingFrom {
    public:
        ReadingFrom(LibraryStore& store, const LibraryFocus& focus)
            : reading_ {store, focus}
            , previous_(std::exchange(ToolKit::reading_, &reading_))
        {
        }
        ~ReadingFrom() { ToolKit::reading_ = previous_; }
        ReadingFrom(const ReadingFrom&) = delete;
        ReadingFrom& operator=(const ReadingFrom&) = delete;

    private:
        friend class ToolKit;
        struct Reading {
            LibraryStore& store;
            const LibraryFocus& focus;
        };
        Reading reading_;
        const Reading* previous_;
    };
    // Made on first use for a library held in memory; throws ToolError::failed when it cannot be.
    std::filesystem::path exportsDirectory() const { return exports_.path(); }
    // The exports folder, made when missing, ready to write into.
    std::filesystem::path madeExportsDirectory() const { return exports_.made(); }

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

    // "project_id", optional: the project open in the app stands in for it.
    static Param projectIDParam();

    // Element types of array parameters, built once.
    static const ParamType& blockItemType();
    static const ParamType& attributeItemType();
    static const ParamType& beatItemType();

    // The page a book is laid out on: the project's own, else the one its saved export options (or
    // its kind's) give, read from the application's standard user defaults.
    static PageSetup effectivePageSetup(const Project& project);

    // ---- Project tools (ProjectTools.cpp) ----
    // A word target or deadline a call passes: absent when not given; given as none to remove it.
    struct TargetAndDeadline {
        std::optional<std::optional<std::int64_t>> wordTarget {};
        std::optional<std::optional<CalendarDay>> deadline {};
    };
    // The word target is read first, so its refusal wins when both are wrong.
    static TargetAndDeadline parseTargetAndDeadline(const ToolArguments& arguments);

    // ---- Export option arguments (ExportOptionArguments.cpp) ----
    struct ExportRequest {
        ExportOptions options;
        // A copy of the project carrying this export's page setup; the store's is not changed.
        Project project;
    };
    // The 27 parameters export_project and get_page_plan share.
    static std::vector<Param> exportOptionParams();
    // Every call starts from fixed defaults; the options saved in the app reach it only through the
    // project's effective page setup. Nothing a call passes is stored.
    ExportRequest parseExportOptions(const ToolArguments& arguments, ExportFormat format) const;

    // ---- Page layout arguments (PageTools.cpp) ----
    // picture_fit, picture_crop, text_position and text_alignment, shared by set_page_setup and
    // update_section.
    static std::vector<Param> layoutOptionParams();
    // Whether any of the four is passed.
    static bool givesLayoutOptions(const ToolArguments& arguments);
    // Refuses the options on a flow layout.
    static SectionLayout applyLayoutOptions(const ToolArguments& arguments, SectionLayout layout);

    // ---- Renderings (ToolRenderings.cpp) ----
    // Compact: a member whose value would be empty, zero, false or absent is left out.
    // A moment in ISO 8601 in UTC, to the second.
    static JSONValue instantJSON(Instant instant);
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
    static JSONValue progressJSON(const ProgressReport& report, bool withHistory);
    static JSONValue artDirectionJSON(const ArtDirection& artDirection);
    static JSONValue projectListEntry(const Project& project, bool open);

    // ---- Page renderings (PageRenderings.cpp) ----
    static JSONValue pageSetupJSON(const PageSetup& page);
    static JSONValue defaultLayoutsJSON(const PageSetup& page);
    static JSONValue pagePlanJSON(const PagePlan& plan, std::string_view projectID);
    static JSONValue pageJSON(const PagePlan::Page& page);
    static JSONValue overflowJSON(const std::vector<PagePlan::Overflow>& overflow);
    static JSONValue sheetPlanJSON(const SheetPlan& plan);
    static JSONValue signatureJSON(const SheetPlan::Signature& signature, const SheetPlan& plan);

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

    // ---- Handlers ----
    // A group's method bound to a copy of the group, as a tool's handler.
    template<class Group>
    static Tool::Handler handler(
        const Group& group, ToolResult (Group::*method)(const ToolArguments&, const ToolContext&) const)
    {
        return [group, method](const ToolArguments& arguments, const ToolContext& context) {
            return (group.*method)(arguments, context);
        };
    }

    // One block of a get_section answer, with its picture described.
    JSONValue renderSectionBlock(
        const Block& block, const ToolArguments& arguments, std::string_view projectID) const;
    static JSONValue renderSearchMatch(const Search::Match& match);

private:
    LibraryStore* store_;
    const LibrarySession* session_;
    ExportsFolder exports_;
    static inline thread_local const ReadingFrom::Reading* reading_ = nullptr;
};

} // namespace vellory
