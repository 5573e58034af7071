/*
 * Runs tools against an in-memory library and turns what they answer into text that can be
 * compared between runs. A call is posted as a task to a queue the test drains itself, and its
 * result or exception is carried back to the caller. The golden path builds on that: the answers
 * of a list of calls are gathered into one JSON object, fresh identifiers and times are replaced
 * by stable names, and the text is compared with a stored file or written over it.
 */
#include "ToolsTestSupport.h"

namespace toolstest {

std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(vellory::testing::fixturesFolder()) / name;
}

Project ferryProject()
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

void expectGolden(const std::string& name, const std::string& actual)
{
    const auto path = fixture("tools") / name;
    // The variable counts as set whatever it holds, even "0". In that mode nothing is compared, so
    // the test passes on whatever was written.
    if (std::getenv("VELLORY_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(path.parent_path());
        vellory::testing::writeFile(path, actual);
        return;
    }
    EXPECT_EQ(vellory::testing::readFile(path), actual) << "golden file " << path;
}

std::string withNewIDsNamed(const std::string& text, const std::string& alsoKnown)
{
    // The sample file is read once per process. The identifiers after it repeat those in
    // ferryProject() and must change with them, or the ferry's own blocks would be named as new.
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
            // A repeated identifier keeps its first name, and the counters run per prefix: two new
            // blocks around a new section become "<new blk 1>", "<new sec 1>", "<new blk 2>".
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
        // Comparing as text works because the year comes first: "2025-03-12T12:00:00Z" sorts
        // before "2026" and stays, while "2026-01-01T00:00:00Z" is longer than its equal prefix
        // and becomes "<now>".
        result += it->str() >= "2026" ? std::string("<now>") : it->str();
        rest = it->suffix().first;
    }
    result.append(rest, named.cend());
    return result;
}

ToolsTest::ToolsTest()
{
    environment.set("XDG_CONFIG_HOME", (configFolder / "config").string());
    // LC_ALL takes precedence over LC_MEASUREMENT, so a value from the developer's shell would
    // otherwise decide the paper units.
    environment.set("LC_ALL", std::nullopt);
    environment.set("LC_MEASUREMENT", "C");
    store->setUndoManager(undo);
    store->setClock([] { return localNoon(CalendarDay {2025, 3, 12}); });
}

ToolsTest::~ToolsTest() = default;

ToolResult ToolsTest::call(
    const std::string& tool, const std::string& arguments, const std::string& actor)
{
    std::optional<ToolResult> result;
    std::exception_ptr error;
    queue.post([&] {
        try {
            result = registry->call(tool, JSONValue::parse(arguments), actor);
        } catch (...) {
            // Held until the queue has run, then rethrown with its original type, which the typed
            // catches in failure() and expectAnswers() depend on. Arguments that do not parse take
            // the same way.
            error = std::current_exception();
        }
    });
    queue.runPending();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

JSONValue ToolsTest::json(const std::string& tool, const std::string& arguments)
{
    // For tools that answer with JSON: a Markdown answer has no value to dereference here.
    return *call(tool, arguments).jsonValue();
}

std::string ToolsTest::failure(const std::string& tool, const std::string& arguments)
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
    // The test goes on after this with an empty message. Exceptions of types other than the three
    // above pass through to the caller.
    ADD_FAILURE() << tool << " " << arguments << " did not fail";
    return {};
}

void ToolsTest::expectAnswers(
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
        // The number keeps repeated calls apart, and the padding makes "02 " sort before "10 " as
        // text, which holds up to 99 calls.
        const std::string key = (number < 10 ? "0" : "") + std::to_string(number) + " ";
        answers.emplace(key + tool + " " + arguments, std::move(answer));
    }
    // Naming runs once over the whole text, so a block made by one call and reported by a later
    // one has the same name in both answers. Identifiers the test itself passed as arguments stay
    // as they are.
    expectGolden(goldenName, withNewIDsNamed(JSONValue(answers).prettyText(), passed) + "\n");
}

} // namespace toolstest
