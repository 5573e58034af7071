#pragma once

#include "export/ExportError.h"
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/time/CalendarDayArithmetic.h"
#include "model/file/ProjectFile.h"
#include "platform/json/JSONValue.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/UndoManager.h"
#include "store/LibraryStore.h"
#include "store/LibrarySession.h"
#include "store/StoreError.h"
#include "support/EnvironmentOverride.h"
#include "support/FileContents.h"
#include "support/SampleProject.h"
#include "support/TemporaryFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace toolstest {

using namespace vellory;

std::filesystem::path fixture(const std::string& name);

// "The Lighthouse / Keeper": every kind of block, section and entry, with fixed IDs and dates.
using vellory::testing::lighthouseProject;

// A second project, so that lookups must find the right one: one chapter, two paragraphs.
Project ferryProject();

// Compares text with a file under tests/fixtures/tools; VELLORY_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const std::string& name, const std::string& actual);

// The text with every identifier that neither the fixtures nor the given text hold written as
// "<new blk 1>" and the like (numbered by first appearance), and every moment from 2026 on as
// "<now>", so answers that name what a call made read the same in every run.
std::string withNewIDsNamed(const std::string& text, const std::string& alsoKnown = {});

// An in-memory library of the two projects with the window's undo manager, the app's session open
// on the first project, and its tool registry.
// Calls run as one task of the main queue each, as the router runs them. Today is 12 March 2025 at
// noon; the user defaults live in a folder of the test's own and paper is measured in millimetres.
class ToolsTest : public ::testing::Test {
protected:
    ToolsTest();
    ~ToolsTest() override;

    ToolResult call(
        const std::string& tool, const std::string& arguments, const std::string& actor = "Claude");

    JSONValue json(const std::string& tool, const std::string& arguments);

    // The message of the failure the call must end in.
    std::string failure(const std::string& tool, const std::string& arguments);

    const ActivityEntry& lastEntry() const { return registry->activity().entries().back(); }

    // The answer of each call in turn, as golden JSON keyed "<n> <tool> <arguments>": results as they
    // are, refusals as {"refused": message}, Markdown as its text; identifiers the calls made are
    // named as withNewIDsNamed names them.
    void expectAnswers(
        const std::string& goldenName, const std::vector<std::pair<std::string, std::string>>& calls);

    TemporaryFolder configFolder;
    vellory::testing::EnvironmentOverride environment;
    ManualMainQueue queue;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(queue);
    std::unique_ptr<LibraryStore> store
        = std::make_unique<LibraryStore>(queue, std::vector<Project> {lighthouseProject(), ferryProject()});
    std::unique_ptr<LibrarySession> session = std::make_unique<LibrarySession>(*store);
    std::unique_ptr<ToolRegistry> registry = std::make_unique<ToolRegistry>(*store, std::nullopt, session.get());
};

} // namespace toolstest
