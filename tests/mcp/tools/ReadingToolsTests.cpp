/*
 * Runs the tools that read a section, a manuscript or search results, mostly by comparing many
 * calls to one tool with one golden file. The fixture's helper gathers the answers and refusals
 * into a single JSON object keyed by the arguments. Properties that compare two calls, such as the
 * focused project standing in for a missing project_id, are checked directly after the golden
 * comparison.
 */
#include "ToolsTestSupport.h"
#include "model/tree/ProjectTree.h"
#include "support/ProjectEdits.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

// The expectAnswers here takes one tool name for the whole list and hides the inherited helper of
// the same name, which takes pairs of tool and arguments.
class ReadingTools : public ToolsTest {
protected:
    // The answer of each call in the file, as golden JSON: results as they are, failures as
    // {"refused": message}, Markdown as its text.
    void expectAnswers(
        const std::string& goldenName, const std::string& tool, const std::vector<std::string>& calls)
    {
        Object answers;
        for (const std::string& arguments : calls) {
            JSONValue answer;
            try {
                const ToolResult result = call(tool, arguments);
                // A result without JSON is taken to hold Markdown, so its text is read without a
                // further check.
                answer = result.jsonValue() ? *result.jsonValue() : JSONValue(result.markdownValue()->text);
            } catch (const ToolError& error) {
                answer = Object {{"refused", error.message()}};
            }
            // The argument string is the key, so each call in a list needs its own spelling to get
            // its own answer in the golden file.
            answers.emplace(arguments, std::move(answer));
        }
        expectGolden(goldenName, JSONValue(answers).prettyText() + "\n");
    }
};

TEST_F(ReadingTools, GetSectionShowsEveryBlockWithItsIDAndReviewItems)
{
    // A linked entry that has been deleted is skipped; a section whose links are all gone lists none.
    editProject(*store, "prj_sampe2ab", std::nullopt, [](Project& project) {
        auto& scene = project.sections[0].children[0].children[0];
        // Replacing the whole list leaves the deleted entry as the scene's only link, which covers
        // both cases named above.
        scene.entryIDs = {"ent_gone2222"};
    });
    expectAnswers("reading/get_section.json", "get_section",
        {
            R"({"section_id": "sec_chap2aaa"})",
            R"({"section_id": "sec_chap2aaa", "include_resolved": true})",
            R"({"section_id": "sec_scen2aaa", "include_resolved": false})",
            R"({"section_id": "sec_part2aaa"})",
            R"({"section_id": "sec_ferry222"})",
            R"({"section_id": "blk_ferry222"})",
            R"({"section_id": "sec_gone2222"})",
        });
}

TEST_F(ReadingTools, ReadManuscriptGivesTheProjectOrOneSectionAsMarkdown)
{
    expectAnswers("reading/read_manuscript.json", "read_manuscript",
        {
            R"({"project_id": "prj_sampe2ab"})",
            R"({"project_id": "prj_sampe2ab", "include_notes": true})",
            // The section is read from its own project, whatever project_id says.
            R"({"project_id": "prj_ferry222", "section_id": "sec_chap2aaa"})",
            R"({"project_id": "prj_gone2222"})",
            R"({"section_id": "sec_gone2222"})",
        });
    // Once a project has the focus, leaving out project_id must give exactly the text that naming
    // it gives.
    session->setFocusedProjectID("prj_ferry222");
    EXPECT_EQ(call("read_manuscript", "{}").markdownValue()->text,
        call("read_manuscript", R"({"project_id": "prj_ferry222"})").markdownValue()->text);
}

TEST_F(ReadingTools, SearchFindsTextAndCutsOffAtTheLimit)
{
    expectAnswers("reading/search.json", "search",
        {
            R"({"project_id": "prj_sampe2ab", "query": "  keeper "})",
            R"({"project_id": "prj_sampe2ab", "query": "keeper", "scope": "story_bible"})",
            R"({"project_id": "prj_sampe2ab", "query": "cafe", "scope": "manuscript"})",
            R"({"project_id": "prj_sampe2ab", "query": "the", "limit": 2})",
            R"({"project_id": "prj_sampe2ab", "query": "the", "limit": -3})",
            R"({"project_id": "prj_sampe2ab", "query": " \n "})",
        });
    // The value is copied out because the search result it sits in is a temporary that ends with
    // this statement.
    const auto total
        = *call("search", R"({"project_id": "prj_sampe2ab", "query": "lamp"})").jsonValue()->find("total");
    const std::string exact
        = R"({"project_id": "prj_sampe2ab", "query": "lamp", "limit": )" + total.compactText() + "}";
    // A limit equal to the number of matches cuts nothing off, so the truncated key must be
    // absent, not merely false.
    EXPECT_EQ(call("search", exact).jsonValue()->find("truncated"), nullptr);
}

} // namespace
} // namespace toolstest
