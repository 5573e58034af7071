#pragma once

#include "mcp/tools/ExportsFolder.h"
#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolArguments.h"
#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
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
// ManuscriptTools.h and so on): the store, what the author has open, the exports folder and the
// lookups. The argument rules, renderings and value lists that several tools share are helpers of
// their own files (ArgumentRules.h, ToolRenderings.h and so on), used by name. Lookups turn a model's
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

    // ---- Lookups ----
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

    // ---- Pictures ----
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

private:
    LibraryStore* store_;
    const LibrarySession* session_;
    ExportsFolder exports_;
    static inline thread_local const ReadingFrom::Reading* reading_ = nullptr;
};

} // namespace vellory
