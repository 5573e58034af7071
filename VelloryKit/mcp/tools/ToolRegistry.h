#pragma once

#include "mcp/tools/ActivityLog.h"
#include "mcp/tools/Tool.h"
#include "mcp/tools/ToolKit.h"
#include "mcp/tools/ToolResult.h"
#include "platform/json/JSONValue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class LibraryStore;
class LibrarySession;

// The table of the tools language models call, and the one entry every call runs through: find
// the tool, work out the project for the activity log, check the arguments, run the handler, and
// leave exactly one entry in the activity log, whatever happened. Main thread only; a value the
// router keeps a copy of, every copy recording into the one log. It knows nothing of HTTP, MCP
// sessions or the tools the author turned off.
class ToolRegistry {
public:
    struct Outcome {
        std::string text;
        bool isError = false;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // Without an exports folder, a library folder exports into its "Exports" folder and a library
    // held in memory into a private folder made for this user when first needed.
    // The session tells the tools what the author has open; without one nothing is.
    explicit ToolRegistry(LibraryStore& store, std::optional<std::filesystem::path> exportsDirectory = {},
        const LibrarySession* session = nullptr);
    // A registry of the given tools, for tests and benchmarks of the dispatch itself.
    ToolRegistry(ToolKit kit, std::vector<Tool> tools);

    // The calls made through this registry and its copies.
    ActivityLog& activity() const { return *activity_; }

    // In the order clients are shown them.
    const std::vector<Tool>& tools() const { return tools_; }
    const ToolKit& kit() const { return kit_; }
    // The first tool whose name equals the name exactly.
    const Tool* tool(std::string_view name) const;

    // Runs one call. Throws ToolError (an unknown name, refused arguments, or failures other than
    // the system's own typed errors, which it words as a sentence of its own), StoreError or
    // ExportError; every other exception is turned into ToolError::failed here.
    ToolResult call(std::string_view name, const JSONValue& arguments, std::string_view actor) const;
    // A call of a tool that runs on a snapshot, taken off the main thread: `run` does on any
    // thread, once, what `call` would have done at the moment of detaching, over a snapshot of the
    // library taken then, and returns or throws as `call` does; `record` then puts the call's
    // activity entry into the log, on the main thread. A call never run leaves no entry.
    struct DetachedCall {
        std::function<ToolResult()> run;
        std::function<void()> record;
    };
    // The detached call, or none when the tool does not run on a snapshot (or is unknown). Main
    // thread only.
    std::optional<DetachedCall> detach(std::string_view name, const JSONValue& arguments, std::string_view actor) const;

    // Work for any thread that fills what the library keeps for the tools to read quickly: each
    // block's word count, kept with its text, which the copies of a snapshot share. Main thread
    // only; the job reads a snapshot taken now.
    std::function<void()> warmUp() const;

    // As call, never throwing: the result as text, or the failure's message.
    Outcome outcome(std::string_view name, const JSONValue& arguments, std::string_view actor) const;
    // As call, with the arguments as JSON text (empty text means no arguments); the result as text.
    std::string run(std::string_view name, std::string_view argumentsText, std::string_view actor) const;

    // The identifiers named by the map's own "…_id" strings and "…_ids" string arrays, each once,
    // blocks, comments and suggestions first, then entries, sections, projects and anything else.
    static std::vector<std::string> objectIDs(const JSONValue::Object& map);

private:
    void record(std::string_view tool, bool readOnly, std::optional<std::string> projectID,
        std::vector<std::string> objectIDs, std::optional<std::string> error, std::string_view actor,
        std::vector<std::string> switches = {}) const;
    std::optional<std::string> firstOwner(const std::vector<std::string>& ids) const;

    ToolKit kit_;
    std::vector<Tool> tools_;
    std::shared_ptr<ActivityLog> activity_ = std::make_shared<ActivityLog>();
};

} // namespace vellory
