#pragma once

#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/ProjectFile.h"
#include "platform/JSONValue.h"
#include "platform/ManualMainQueue.h"
#include "platform/UndoManager.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace toolstest {

using namespace vellory;

inline std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(VELLORY_FIXTURES) / name;
}

// "The Lighthouse / Keeper": every kind of block, section and entry, with fixed IDs and dates.
inline Project sampleProject()
{
    return ProjectFile::read(vellory::testing::readFile(fixture("sample.json")));
}

// A second project, so that lookups must find the right one: one chapter, two paragraphs.
inline Project ferryProject()
{
    Project project;
    project.id = "prj_ferry222";
    project.title = "The Night Ferry";
    Section chapter {.id = "sec_ferry222", .title = "Crossing", .kind = SectionKind::chapter};
    chapter.blocks.push_back(Block {.id = "blk_ferry222", .text = "The ferry left at dawn."});
    chapter.blocks.push_back(Block {.id = "blk_ferry333", .text = "aaa"});
    project.sections.push_back(chapter);
    return project;
}

// Compares text with a file under tests/fixtures/tools; VELLORY_UPDATE_GOLDEN=1 writes it instead.
inline void expectGolden(const std::string& name, const std::string& actual)
{
    const auto path = fixture("tools") / name;
    if (std::getenv("VELLORY_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(path.parent_path());
        vellory::testing::writeFile(path, actual);
        return;
    }
    EXPECT_EQ(vellory::testing::readFile(path), actual) << "golden file " << path;
}

// An in-memory library of the two projects with the window's undo manager, and its tool registry.
// Calls run as one task of the main queue each, as the router runs them.
class ToolsTest : public ::testing::Test {
protected:
    ToolsTest() { store->setUndoManager(undo); }

    ToolResult call(
        const std::string& tool, const std::string& arguments, const std::string& actor = "Claude")
    {
        std::optional<ToolResult> result;
        std::exception_ptr error;
        queue.post([&] {
            try {
                result = registry->call(tool, JSONValue::parse(arguments), actor);
            } catch (...) {
                error = std::current_exception();
            }
        });
        queue.runPending();
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }

    // The message of the failure the call must end in.
    std::string failure(const std::string& tool, const std::string& arguments)
    {
        try {
            call(tool, arguments);
        } catch (const ToolError& error) {
            return error.message();
        } catch (const StoreError& error) {
            return error.message();
        }
        ADD_FAILURE() << tool << " " << arguments << " did not fail";
        return {};
    }

    const ActivityEntry& lastEntry() const { return store->activity().back(); }

    ManualMainQueue queue;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(queue);
    std::unique_ptr<LibraryStore> store
        = std::make_unique<LibraryStore>(queue, std::vector<Project> {sampleProject(), ferryProject()});
    std::unique_ptr<ToolRegistry> registry = std::make_unique<ToolRegistry>(*store);
};

} // namespace toolstest
