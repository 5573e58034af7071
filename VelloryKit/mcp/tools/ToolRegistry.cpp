#include "mcp/tools/ToolRegistry.h"

#include "mcp/tools/ExportTools.h"
#include "mcp/tools/ManuscriptTools.h"
#include "mcp/tools/PageTools.h"
#include "mcp/tools/PictureTools.h"
#include "mcp/tools/ProjectTools.h"
#include "mcp/tools/ReviewTools.h"
#include "mcp/tools/StoryBibleTools.h"
#include "mcp/tools/ToolError.h"
#include "platform/Error.h"
#include "platform/tasks/MainQueue.h"
#include "store/LibraryStore.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <iterator>
#include <utility>

namespace vellory {

namespace {

// What the client reads when a handler fails in a way that is not one of the system's own errors:
// the detail of such a failure means nothing to a model and may say more than it should.
constexpr std::string_view unexpectedFailure
    = "Vellory could not finish this call because of an unexpected problem inside the app. Try again; if it "
      "keeps failing, tell the author.";

ExportsFolder exportsFolderFor(const LibraryStore& store, std::optional<std::filesystem::path> given)
{
    if (given)
        return ExportsFolder(std::move(*given));
    if (store.storage())
        return ExportsFolder(store.storage()->root() / "Exports");
    return ExportsFolder::privateTemporary();
}

// The groups' builders in the order clients are shown the tools: project, manuscript, picture,
// review, story-bible, export and page tools.
std::vector<Tool> builtTools(const ToolKit& kit)
{
    std::vector<std::vector<Tool>> groups;
    groups.push_back(ProjectTools(kit).tools());
    groups.push_back(ManuscriptTools(kit).tools());
    groups.push_back(PictureTools(kit).tools());
    groups.push_back(ReviewTools(kit).tools());
    groups.push_back(StoryBibleTools(kit).tools());
    groups.push_back(ExportTools(kit).tools());
    groups.push_back(PageTools(kit).tools());
    std::vector<Tool> tools;
    for (std::vector<Tool>& group : groups)
        std::move(group.begin(), group.end(), std::back_inserter(tools));
    // Read the whole book, lay it out or decode a picture, so that on a long book or a camera's
    // photograph they take far longer than a keystroke, and change no project.
    for (Tool& tool : tools) {
        if (tool.name == "read_manuscript" || tool.name == "get_page_plan" || tool.name == "export_project"
            || tool.name == "find_mentions" || tool.name == "get_image")
            tool.runsOnSnapshot = true;
    }
    return tools;
}

int kindRank(std::string_view id)
{
    const std::string_view prefix = id.substr(0, 3);
    if (prefix == "blk" || prefix == "cmt" || prefix == "sug")
        return 0;
    if (prefix == "ent")
        return 1;
    if (prefix == "sec")
        return 2;
    if (prefix == "prj")
        return 3;
    return 4;
}

// A lone identifier stays whatever it is; among several, the project is already the entry's own.
std::vector<std::string> loggedIDs(std::vector<std::string> ids)
{
    if (ids.size() == 1)
        return ids;
    std::erase_if(ids, [](const std::string& id) { return id.starts_with("prj_"); });
    return ids;
}

// The arguments passed as true, in name order (the map's own).
std::vector<std::string> switchesOf(const JSONValue::Object& members)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : members) {
        if (value.boolValue() == true)
            names.push_back(name);
    }
    return names;
}

struct Failure {
    std::string message;
    std::exception_ptr error;
};

// The message a failure is logged and answered with, and the error passed on: the system's own
// errors unchanged, anything else as a generic failure, its detail written to standard error.
Failure classified(std::exception_ptr error, std::string_view tool)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return {e.message(), error};
    } catch (const std::exception& e) {
        std::cerr << "vellory: the tool " << tool << " failed unexpectedly: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "vellory: the tool " << tool << " failed unexpectedly" << std::endl;
    }
    auto failed = ToolError::failed(std::string(unexpectedFailure));
    return {failed.message(), std::make_exception_ptr(failed)};
}

} // namespace

ToolRegistry::ToolRegistry(
    LibraryStore& store, std::optional<std::filesystem::path> exportsDirectory, const LibrarySession* session)
    : kit_(store, exportsFolderFor(store, std::move(exportsDirectory)), session)
    , tools_(builtTools(kit_))
{
}

ToolRegistry::ToolRegistry(ToolKit kit, std::vector<Tool> tools)
    : kit_(std::move(kit))
    , tools_(std::move(tools))
{
}

const Tool* ToolRegistry::tool(std::string_view name) const
{
    for (const Tool& candidate : tools_) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

ToolResult ToolRegistry::call(std::string_view name, const JSONValue& arguments, std::string_view actor) const
{
    const Tool* found = tool(name);
    if (!found) {
        auto error = ToolError::unknownTool(std::string(name));
        record(name, true, std::nullopt, {}, error.message(), actor);
        throw error;
    }

    static const JSONValue::Object noMembers;
    const JSONValue::Object& members = arguments.objectValue() ? *arguments.objectValue() : noMembers;
    const std::vector<std::string> argumentIDs = objectIDs(members);
    std::optional<std::string> projectID;
    if (const auto named = members.find("project_id");
        named != members.end() && named->second.stringValue()) {
        const std::string& id = *named->second.stringValue();
        if (kit_.store().hasProject(id))
            projectID = id;
    }
    if (!projectID)
        projectID = firstOwner(argumentIDs);

    std::optional<ToolResult> result;
    try {
        ToolArguments::validate(arguments, found->params);
        result.emplace(found->handler(ToolArguments(members), ToolContext {std::string(actor)}));
    } catch (...) {
        Failure failure = classified(std::current_exception(), found->name);
        // A failing handler may have changed the store before it gave up.
        if (!projectID)
            projectID = firstOwner(argumentIDs);
        record(found->name, found->readOnly, std::move(projectID), loggedIDs(argumentIDs),
            std::move(failure.message), actor, switchesOf(members));
        std::rethrow_exception(failure.error);
    }

    // Identifiers only the result names, such as that of an object the call made, come first.
    std::vector<std::string> ids;
    const JSONValue* described = result->jsonValue();
    if (const auto* image = result->imageValue())
        described = &image->info;
    if (const JSONValue::Object* object = described ? described->objectValue() : nullptr) {
        for (std::string& id : objectIDs(*object)) {
            if (std::find(argumentIDs.begin(), argumentIDs.end(), id) == argumentIDs.end())
                ids.push_back(std::move(id));
        }
    }
    ids.insert(ids.end(), argumentIDs.begin(), argumentIDs.end());
    if (!projectID)
        projectID = firstOwner(ids);
    record(found->name, found->readOnly, std::move(projectID), loggedIDs(std::move(ids)), std::nullopt, actor,
        switchesOf(members));
    return std::move(*result);
}

std::optional<ToolRegistry::DetachedCall> ToolRegistry::detach(
    std::string_view name, const JSONValue& arguments, std::string_view actor) const
{
    const Tool* found = tool(name);
    if (!found || !found->runsOnSnapshot)
        return std::nullopt;
    struct Job {
        LibraryStore::Snapshot snapshot;
        LibraryFocus focus;
        MainQueue* queue;
        ToolKit kit;
        Tool tool;
        JSONValue arguments;
        std::string actor;
        std::shared_ptr<ActivityLog> activity;
        // Written by `run`, read by `record` once the outcome is back on the main thread.
        std::optional<ActivityEntry> entry;
    };
    // A private exports folder is made on first use; made here, workers never race to make it.
    try {
        (void)kit_.exportsDirectory();
    } catch (const std::exception&) {
        // The call meets the same failure and reports it.
    }
    auto job = std::make_shared<Job>(Job {kit_.store().snapshot(), kit_.focus(), &kit_.store().queue(), kit_,
        *found, arguments, std::string(actor), activity_, {}});
    return DetachedCall {
        .run =
            [job] {
                LibraryStore copy(*job->queue, std::move(job->snapshot));
                // The tool and the lookups read the copy; the activity entry goes into a log of the
                // call's own, from which `record` takes it.
                const ToolKit::ReadingFrom reading(copy, job->focus);
                const ToolRegistry one(job->kit, {job->tool});
                struct TakeEntry {
                    Job& job;
                    const ActivityLog& log;
                    ~TakeEntry()
                    {
                        if (!log.entries().empty())
                            job.entry = log.entries().back();
                    }
                } take {*job, one.activity()};
                return one.call(job->tool.name, job->arguments, job->actor);
            },
        .record =
            [job] {
                if (job->entry)
                    job->activity->record(std::move(*job->entry));
                job->entry.reset();
            },
    };
}

std::function<void()> ToolRegistry::warmUp() const
{
    return [snapshot = std::make_shared<LibraryStore::Snapshot>(kit_.store().snapshot())] {
        for (const Project& project : snapshot->projects)
            (void)project.wordCount();
    };
}

ToolRegistry::Outcome ToolRegistry::outcome(
    std::string_view name, const JSONValue& arguments, std::string_view actor) const
{
    try {
        return {call(name, arguments, actor).text(), false};
    } catch (...) {
        return {classified(std::current_exception(), name).message, true};
    }
}

std::string ToolRegistry::run(
    std::string_view name, std::string_view argumentsText, std::string_view actor) const
{
    JSONValue arguments;
    try {
        arguments = JSONValue::parse(argumentsText);
    } catch (const JSONValue::ParseError& error) {
        auto refused = ToolError::invalidArguments("Arguments are not valid JSON: " + error.detail());
        const Tool* found = tool(name);
        record(name, found ? found->readOnly : true, std::nullopt, {}, refused.message(), actor);
        throw refused;
    }
    return call(name, arguments, actor).text();
}

std::vector<std::string> ToolRegistry::objectIDs(const JSONValue::Object& map)
{
    std::vector<std::string> ids;
    const auto add = [&ids](const std::string& id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (const auto& [key, value] : map) {
        if (key.ends_with("_id")) {
            if (const std::string* id = value.stringValue())
                add(*id);
        } else if (key.ends_with("_ids")) {
            if (const JSONValue::Array* array = value.arrayValue()) {
                for (const JSONValue& element : *array) {
                    if (const std::string* id = element.stringValue())
                        add(*id);
                }
            }
        }
    }
    std::stable_sort(ids.begin(), ids.end(),
        [](const std::string& a, const std::string& b) { return kindRank(a) < kindRank(b); });
    return ids;
}

void ToolRegistry::record(std::string_view tool, bool readOnly, std::optional<std::string> projectID,
    std::vector<std::string> objectIDs, std::optional<std::string> error, std::string_view actor,
    std::vector<std::string> switches) const
{
    activity_->record(ActivityEntry {
        .id = ActivityEntry::makeID(),
        .date = std::chrono::system_clock::now(),
        .actor = std::string(actor),
        .tool = std::string(tool),
        .readOnly = readOnly,
        .projectID = std::move(projectID),
        .objectIDs = std::move(objectIDs),
        .switches = std::move(switches),
        .error = std::move(error),
    });
}

std::optional<std::string> ToolRegistry::firstOwner(const std::vector<std::string>& ids) const
{
    for (const std::string& id : ids) {
        if (auto owner = kit_.store().findOwningProjectID(id))
            return owner;
    }
    return std::nullopt;
}

} // namespace vellory
