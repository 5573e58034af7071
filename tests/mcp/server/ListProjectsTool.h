#pragma once

// The registry's own list_projects when it has one; else a stand-in that reads the store the same
// way (the library's projects with ID, title, kind, words, sections, last change and which one is
// open), so the server's load test and benchmark put the same work behind every call whatever
// tools the registry offers today.

#include "mcp/tools/ToolRegistry.h"
#include "model/Instant.h"
#include "store/LibraryStore.h"

namespace vellory::testing {

inline std::int64_t sectionCount(const CowList<Section>& sections)
{
    std::int64_t count = 0;
    for (const Section& section : sections)
        count += 1 + sectionCount(section.children);
    return count;
}

inline ToolRegistry registryWithListProjects(LibraryStore& store)
{
    ToolRegistry full(store);
    if (full.tool("list_projects"))
        return full;
    std::vector<Tool> tools = full.tools();
    tools.push_back(Tool {.name = "list_projects",
        .summary = "List every project with its ID, kind and word count.",
        .readOnly = true,
        .handler = [&store](const ToolArguments&, const ToolContext&) {
            JSONValue::Array projects;
            for (const Project& project : store.projects()) {
                JSONValue::Object entry {{"id", project.id}, {"title", project.displayTitle()},
                    {"kind", rawValue(project.kind)}, {"words", project.wordCount()},
                    {"sections", sectionCount(project.sections)},
                    {"updated_at",
                        JSONValue::date(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                            project.updatedAt))}};
                if (store.focusedProjectID() == project.id)
                    entry.emplace("open", true);
                projects.push_back(std::move(entry));
            }
            return ToolResult::json(std::move(projects));
        }});
    return ToolRegistry(full.kit(), std::move(tools));
}

} // namespace vellory::testing
