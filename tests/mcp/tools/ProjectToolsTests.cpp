/*
 * Sends JSON arguments to the project tools and compares the answers with golden files or with
 * values written here. For tools that write, the tests also look at the projects in the store and
 * at the undo history. The store, registry, session, queue and undo history belong to the
 * ToolsTest fixture, so calls within one test build on each other. A test that needs another
 * library drops the registry, replaces the store and builds a new registry on it, in that order.
 */
#include "ToolsTestSupport.h"
#include "model/records/ProjectTemplate.h"
#include "model/tree/ProjectTree.h"
#include "support/ProjectEdits.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

class ProjectTools : public ToolsTest { };

TEST_F(ProjectTools, ListingContextAndProjectAsGoldenAnswers)
{
    // The calls below without a project_id depend on this focus, while those naming prj_ferry222
    // must answer for that project although another one is open.
    session->setFocusedProjectID("prj_sampe2ab");
    session->setFocusedSectionID("sec_scen2aaa");
    session->setFocusedEntryID("ent_lamp2222");
    expectAnswers("project/reading.json",
        {
            {"list_projects", "{}"},
            {"get_editor_context", "{}"},
            {"get_project", "{}"},
            {"get_project", R"({"project_id": "prj_ferry222"})"},
            {"get_project", R"({"project_id": "prj_gone2222"})"},
            {"get_progress", R"({"days": 5})"},
            {"get_progress", R"({"project_id": "prj_ferry222", "days": 1})"},
            {"get_progress", R"({"days": 0})"},
            {"get_progress", R"({"days": 366})"},
        });
}

TEST_F(ProjectTools, TheEditorContextLooksUpEachFocusOnItsOwn)
{
    session->setFocusedProjectID(std::nullopt);
    EXPECT_EQ(
        json("get_editor_context", "{}").compactText(), R"({"entry":null,"project":null,"section":null})");
    session->setFocusedProjectID("prj_sampe2ab");
    // A top-level section has no parent_id; an entry of another project and a gone section leave theirs null.
    session->setFocusedSectionID("sec_part2aaa");
    session->setFocusedEntryID("ent_nowhere2");
    const JSONValue context = json("get_editor_context", "{}");
    // A null pointer from find means the key is absent, unlike the entry checked below, whose key
    // is present and holds null.
    EXPECT_EQ(context.find("section")->find("parent_id"), nullptr);
    EXPECT_EQ(*context.find("section")->find("words"), JSONValue(std::int64_t {30}));
    EXPECT_TRUE(context.find("entry")->isNull());
    session->setFocusedSectionID("sec_gone2222");
    EXPECT_TRUE(json("get_editor_context", "{}").find("section")->isNull());
}

TEST_F(ProjectTools, AnEmptyLibraryListsNothingAndAsksForAProject)
{
    // The registry was built on the current store, so it goes before the assignment below destroys
    // that store. The calls then need a registry made for the empty library.
    registry.reset();
    store = std::make_unique<LibraryStore>(queue, std::vector<Project> {});
    registry = std::make_unique<ToolRegistry>(*store);
    EXPECT_EQ(json("list_projects", "{}").compactText(), "[]");
    EXPECT_EQ(failure("get_project", "{}"),
        "No project_id given and no project is open in the app. Call list_projects to pick one.");
}

TEST_F(ProjectTools, ProgressAgainstTargetAndDeadline)
{
    // 29 words, all written before today (12 March).
    editProject(*store, "prj_ferry222", std::nullopt, [](Project& project) {
        // This block holds 24 words, 20 numbers and 4 letters; the other 5 of the 29 come from the
        // rest of the project.
        project.sections[0].blocks[1].text
            = "one two three four five six seven eight nine ten eleven twelve thirteen "
              "fourteen fifteen sixteen seventeen eighteen nineteen twenty a b c d";
        project.progress = {DayProgress {{2025, 3, 11}, 29, 29}};
    });
    struct Case {
        std::string name;
        std::int64_t target;
        CalendarDay deadline;
        std::string expected; // the figures that change with the target and the deadline
    };
    // Days left include the deadline day: 12 March gives 1, and 1 April gives 20 days of March
    // plus 1, so 21. The percentage is rounded down and stops at 100: 29 of 30 is 96.67 and
    // becomes 96, while 29 of 20 would be 145. Words per day are rounded up, so 71 words over 21
    // days, about 3.4, need 4. That figure is left out once the deadline has passed or no words
    // remain.
    const Case cases[] = {
        {"due today", 30, {2025, 3, 12},
            R"({"days_left":1,"percent_done":96,"words_per_day_needed":1,"words_remaining":1})"},
        {"due yesterday", 30, {2025, 3, 11},
            R"({"days_left":0,"past_deadline":true,"percent_done":96,"words_remaining":1})"},
        {"past the target", 20, {2025, 4, 1}, R"({"days_left":21,"percent_done":100,"words_remaining":0})"},
        // 29 / 100 × 100 is 28.999… in binary floating point.
        {"29 of 100", 100, {2025, 4, 1},
            R"({"days_left":21,"percent_done":29,"words_per_day_needed":4,"words_remaining":71})"},
    };
    for (const Case& c : cases) {
        // Each round overwrites only the target and the deadline; the text set above carries over,
        // which is why the word count stays at 29.
        editProject(*store, "prj_ferry222", std::nullopt, [&](Project& project) {
            project.wordTarget = c.target;
            project.deadline = c.deadline;
        });
        const JSONValue progress = json("get_progress", R"({"project_id": "prj_ferry222", "days": 1})");
        EXPECT_EQ(*progress.find("words"), JSONValue(std::int64_t {29})) << c.name;
        Object figures;
        for (const char* key :
            {"days_left", "past_deadline", "percent_done", "words_per_day_needed", "words_remaining"}) {
            // Keys missing from the answer are skipped, so comparing the whole text also proves
            // that a figure is absent where the case does not list it.
            if (const JSONValue* value = progress.find(key))
                figures.emplace(key, *value);
        }
        EXPECT_EQ(JSONValue(figures).compactText(), c.expected) << c.name;
    }
}

TEST_F(ProjectTools, CreateProjectStartsLikeTheApp)
{
    expectAnswers("project/create.json",
        {
            {"create_project", R"({"title": "  Blank  "})"},
            {"create_project",
                R"({"title": "Picture Book", "kind": "childrens_book", "starting_structure": true, "page_count": 2,)"
                R"( "page_unit": "page", "words_per_page": 0, "style_guide": "Rhymes.", "word_target": 0})"},
            {"create_project",
                R"({"title": "Quarterly", "kind": "magazine", "starting_structure": true, "article_count": 0,)"
                R"( "synopsis": "Boats.", "deadline": " 2025-06-30\t", "language": "nb"})"},
            {"create_project", R"({"title": " \n "})"},
            {"create_project", R"({"title": "Late", "word_target": -1, "deadline": "tomorrow"})"},
            {"create_project", R"({"title": "Late", "deadline": "2025-02-30"})"},
            {"list_projects", "{}"},
        });
    // Two projects come from the fixture and three from the calls above; the blank title, the
    // negative target and the impossible date added nothing. New projects go to the end, so
    // indices 2, 3 and 4 are the created ones in call order.
    ASSERT_EQ(store->projects().size(), 5u);
    const Project& blank = store->projects()[2];
    // Given only a title, a project becomes a novel in English with an empty style guide and no
    // page setup.
    EXPECT_EQ(blank.kind, ProjectKind::novel);
    EXPECT_EQ(blank.language, "en");
    EXPECT_EQ(blank.styleGuide, "");
    EXPECT_FALSE(blank.page);
    const Project& book = store->projects()[3];
    // A style guide passed in is kept; the magazine below passes none and gets the template for
    // its kind.
    EXPECT_EQ(book.styleGuide, "Rhymes.");
    // A target of 0 means no target, for the project and, through words_per_page, for its
    // sections.
    EXPECT_FALSE(book.wordTarget);
    EXPECT_FALSE(book.sections[0].wordTarget);
    ASSERT_TRUE(book.page);
    EXPECT_TRUE(book.page->layouts.empty());
    const Project& magazine = store->projects()[4];
    EXPECT_EQ(magazine.synopsis, "Boats.");
    EXPECT_EQ(magazine.deadline, (CalendarDay {2025, 6, 30}));
    EXPECT_EQ(magazine.language, "nb");
    EXPECT_EQ(magazine.styleGuide, styleGuideTemplate(ProjectKind::magazine));
    EXPECT_FALSE(magazine.artDirection.pictures);
}

TEST_F(ProjectTools, CreateProjectClampsPagesAndIsOneUndoStep)
{
    const JSONValue made = json("create_project",
        R"({"title": "Long", "kind": "childrens_book", "starting_structure": true, "page_count": 100,)"
        R"( "word_target": 500, "deadline": "2025-09-01", "synopsis": "S."})");
    const std::string id = *made.find("project_id")->stringValue();
    EXPECT_EQ(made.find("outline")->arrayValue()->size(), 64u);
    const Project project = *store->findProject(id);
    // With no page_unit or words_per_page given, the pages are spreads of 40 words. The project
    // target is not divided among them: 500 over 64 would be about 8.
    EXPECT_EQ(project.sections[0].kind, SectionKind::spread);
    EXPECT_EQ(project.sections[0].wordTarget, 40);
    EXPECT_EQ(project.wordTarget, 500);
    EXPECT_EQ(project.deadline, (CalendarDay {2025, 9, 1}));
    EXPECT_EQ(project.styleGuide, styleGuideTemplate(ProjectKind::childrensBook));
    ASSERT_TRUE(project.page);
    EXPECT_EQ(project.page->trim, TrimSize::a5);
    EXPECT_EQ(lastEntry().projectID, id);

    EXPECT_EQ(undo->undoActionName(), "New Project");
    // A single undo has to remove the project with its whole outline and leave nothing more to
    // undo. The ID was copied into its own string, so it can still be looked up afterwards.
    undo->undo();
    EXPECT_FALSE(store->findProject(id));
    EXPECT_FALSE(undo->canUndo());

    // Refused before anything is made.
    const auto before = store->projects().size();
    EXPECT_EQ(failure("create_project", R"({"title": "Bad", "deadline": "2025-13-01"})"),
        "deadline must be a date as YYYY-MM-DD, such as 2027-03-31, or an empty string to remove it.");
    EXPECT_EQ(store->projects().size(), before);
}

TEST_F(ProjectTools, UpdateProjectChangesOnlyWhatIsPassedInOneStep)
{
    // The first call passes no fields, the second passes nulls, and the third uses an empty string
    // and 0. The closing get_project puts the state left by all six updates into the golden file.
    expectAnswers("project/update.json",
        {
            {"update_project", R"({"project_id": "prj_ferry222"})"},
            {"update_project", R"({"project_id": "prj_ferry222", "title": null, "deadline": null})"},
            {"update_project",
                R"({"project_id": "prj_ferry222", "deadline": "", "pictures": false, "word_target": 0,)"
                R"( "picture_shape": "square", "art_direction": "Ink.", "kind": "novel", "picture_style": "  line_art ",)"
                R"( "title": "The Night Ferry", "style_guide": "Past tense.", "synopsis": "", "language": "fr",)"
                R"( "author": "B. Oar"})"},
            {"update_project", R"({"project_id": "prj_ferry222", "word_target": 3.5})"},
            {"update_project", R"({"project_id": "prj_ferry222", "word_target": -2, "deadline": "soon"})"},
            {"update_project", R"({"project_id": "prj_ferry222", "deadline": "soon"})"},
            {"get_project", R"({"project_id": "prj_ferry222"})"},
        });
    const Project ferry = *store->findProject("prj_ferry222");
    EXPECT_EQ(ferry.artDirection.style, "line_art");
    EXPECT_EQ(ferry.artDirection.pictures, false);
    EXPECT_EQ(undo->undoActionName(), "Edit Project");

    // A style of spaces removes it; the same title again is reported and adds no step.
    undo->removeAllActions();
    EXPECT_EQ(json("update_project", R"({"project_id": "prj_ferry222", "picture_style": " \t"})")
                  .find("updated")
                  ->compactText(),
        R"(["picture_style"])");
    EXPECT_FALSE(store->findProject("prj_ferry222")->artDirection.style);
    // Earlier steps are dropped and waiting work is run first, so that canUndo below speaks only
    // for the call that repeats the title.
    undo->removeAllActions();
    queue.runPending();
    EXPECT_EQ(json("update_project", R"({"project_id": "prj_ferry222", "title": "The Night Ferry"})")
                  .find("updated")
                  ->compactText(),
        R"(["title"])");
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(ProjectTools, TheOnlyProjectNeedsNoID)
{
    registry.reset();
    store = std::make_unique<LibraryStore>(queue, std::vector<Project> {ferryProject()});
    registry = std::make_unique<ToolRegistry>(*store);
    // With a single project in the library, a call without project_id resolves to it; on an empty
    // library the same get_project call is refused.
    EXPECT_EQ(*json("get_progress", "{}").find("project_id"), JSONValue("prj_ferry222"));
    EXPECT_EQ(*json("get_project", "{}").find("title"), JSONValue("The Night Ferry"));
}

} // namespace
} // namespace toolstest
