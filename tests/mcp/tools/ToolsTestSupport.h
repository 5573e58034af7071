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
#include "support/TemporaryFolder.h"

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

// The text with every identifier that neither the fixtures nor the given text hold written as
// "<new blk 1>" and the like (numbered by first appearance), and every moment from 2026 on as
// "<now>", so answers that name what a call made read the same in every run.
inline std::string withNewIDsNamed(const std::string& text, const std::string& alsoKnown = {})
{
    static const std::string fixtures = vellory::testing::readFile(fixture("sample.json"))
        + "prj_ferry222 sec_ferry222 blk_ferry222 blk_ferry333";
    const std::string known = fixtures + alsoKnown;
    static const std::regex identifier(R"(\b(prj|sec|blk|ent|cmt|sug|atr|bt|rel|img)_[a-z0-9]{8}\b)");
    static const std::regex moment(R"(20[2-9][0-9]-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z)");
    std::map<std::string, std::string> names;
    std::map<std::string, int> counts;
    std::string named;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), identifier), end; it != end; ++it) {
        named.append(last, it->prefix().second);
        std::string id = it->str();
        if (known.find(id) == std::string::npos) {
            auto [found, added] = names.try_emplace(id);
            if (added)
                found->second
                    = "<new " + (*it)[1].str() + " " + std::to_string(++counts[(*it)[1].str()]) + ">";
            id = found->second;
        }
        named += id;
        last = it->suffix().first;
    }
    named.append(last, text.cend());
    std::string result;
    auto rest = named.cbegin();
    for (std::sregex_iterator it(named.begin(), named.end(), moment), end; it != end; ++it) {
        result.append(rest, it->prefix().second);
        result += it->str() >= "2026" ? std::string("<now>") : it->str();
        rest = it->suffix().first;
    }
    result.append(rest, named.cend());
    return result;
}

// An in-memory library of the two projects with the window's undo manager, the app's session open
// on the first project, and its tool registry.
// Calls run as one task of the main queue each, as the router runs them. Today is 12 March 2025 at
// noon; the user defaults live in a folder of the test's own and paper is measured in millimetres.
class ToolsTest : public ::testing::Test {
protected:
    ToolsTest()
    {
        environment.set("XDG_CONFIG_HOME", (configFolder / "config").string());
        environment.set("LC_ALL", std::nullopt);
        environment.set("LC_MEASUREMENT", "C");
        store->setUndoManager(undo);
        store->setClock([] { return localNoon(CalendarDay {2025, 3, 12}); });
    }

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

    JSONValue json(const std::string& tool, const std::string& arguments)
    {
        return *call(tool, arguments).jsonValue();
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
        } catch (const ExportError& error) {
            return error.message();
        }
        ADD_FAILURE() << tool << " " << arguments << " did not fail";
        return {};
    }

    const ActivityEntry& lastEntry() const { return registry->activity().entries().back(); }

    // The answer of each call in turn, as golden JSON keyed "<n> <tool> <arguments>": results as they
    // are, refusals as {"refused": message}, Markdown as its text; identifiers the calls made are
    // named as withNewIDsNamed names them.
    void expectAnswers(
        const std::string& goldenName, const std::vector<std::pair<std::string, std::string>>& calls)
    {
        JSONValue::Object answers;
        std::string passed;
        int number = 0;
        for (const auto& [tool, arguments] : calls) {
            JSONValue answer;
            try {
                const ToolResult result = call(tool, arguments);
                answer = result.jsonValue() ? *result.jsonValue() : JSONValue(result.markdownValue()->text);
            } catch (const ToolError& error) {
                answer = JSONValue::Object {{"refused", error.message()}};
            } catch (const StoreError& error) {
                answer = JSONValue::Object {{"refused", error.message()}};
            } catch (const ExportError& error) {
                answer = JSONValue::Object {{"refused", error.message()}};
            }
            passed += arguments;
            ++number;
            const std::string key = (number < 10 ? "0" : "") + std::to_string(number) + " ";
            answers.emplace(key + tool + " " + arguments, std::move(answer));
        }
        expectGolden(goldenName, withNewIDsNamed(JSONValue(answers).prettyText(), passed) + "\n");
    }

    TemporaryFolder configFolder;
    vellory::testing::EnvironmentOverride environment;
    ManualMainQueue queue;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(queue);
    std::unique_ptr<LibraryStore> store
        = std::make_unique<LibraryStore>(queue, std::vector<Project> {sampleProject(), ferryProject()});
    std::unique_ptr<LibrarySession> session = std::make_unique<LibrarySession>(*store);
    std::unique_ptr<ToolRegistry> registry = std::make_unique<ToolRegistry>(*store, std::nullopt, session.get());
};

} // namespace toolstest
