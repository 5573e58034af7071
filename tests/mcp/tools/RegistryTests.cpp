#include "ToolsTestSupport.h"
#include "mcp/tools/ToolKit.h"
#include "platform/files/FileError.h"
#include "store/ProjectOperations.h"
#include "support/TemporaryFolder.h"

#include <sys/stat.h>

namespace toolstest {
namespace {

using Object = JSONValue::Object;

// The 34 tools in the order clients see them, with their read-only and destructive flags.
struct TableRow {
    // A view into a string literal, so the constexpr table owns no memory.
    std::string_view name;
    Tool::Group group;
    bool readOnly;
    bool destructive;
};
constexpr TableRow toolTable[] = {
    {"list_projects", Tool::Group::project, true, false},
    {"get_editor_context", Tool::Group::project, true, false},
    {"get_project", Tool::Group::project, true, false},
    {"create_project", Tool::Group::project, false, false},
    {"update_project", Tool::Group::project, false, false},
    {"get_progress", Tool::Group::project, true, false},
    {"get_section", Tool::Group::manuscript, true, false},
    {"read_manuscript", Tool::Group::manuscript, true, false},
    {"search", Tool::Group::manuscript, true, false},
    {"create_section", Tool::Group::manuscript, false, false},
    {"update_section", Tool::Group::manuscript, false, false},
    {"move_section", Tool::Group::manuscript, false, false},
    {"delete_section", Tool::Group::manuscript, false, true},
    {"append_blocks", Tool::Group::manuscript, false, false},
    {"update_block", Tool::Group::manuscript, false, false},
    {"delete_block", Tool::Group::manuscript, false, true},
    {"insert_illustration", Tool::Group::manuscript, false, false},
    {"set_block_image", Tool::Group::manuscript, false, false},
    {"get_image", Tool::Group::manuscript, true, false},
    {"suggest_edit", Tool::Group::review, false, false},
    {"add_comment", Tool::Group::review, false, false},
    {"list_review_items", Tool::Group::review, true, false},
    {"resolve_comment", Tool::Group::review, false, false},
    {"list_entries", Tool::Group::storyBible, true, false},
    {"get_entry", Tool::Group::storyBible, true, false},
    {"create_entry", Tool::Group::storyBible, false, false},
    {"update_entry", Tool::Group::storyBible, false, false},
    {"delete_entry", Tool::Group::storyBible, false, true},
    {"link_entry", Tool::Group::storyBible, false, false},
    {"relate_entries", Tool::Group::storyBible, false, false},
    {"find_mentions", Tool::Group::storyBible, true, false},
    {"export_project", Tool::Group::output, false, false},
    {"set_page_setup", Tool::Group::output, false, false},
    {"get_page_plan", Tool::Group::output, true, false},
};

TEST_F(ToolsTest, TheRegistryOffersThe34ToolsInTableOrderWithTheTablesFlags)
{
    // The count is asserted, not just expected, because the loop indexes the registry by the
    // table's length and a shorter registry would be read past its end.
    ASSERT_EQ(registry->tools().size(), std::size(toolTable));
    for (std::size_t row = 0; row < std::size(toolTable); ++row) {
        const Tool& tool = registry->tools()[row];
        // When the name is wrong the tool cannot be found by it, so this check reports the row,
        // counted from one. The checks after it can report the name.
        EXPECT_EQ(tool.name, toolTable[row].name) << "row " << row + 1;
        EXPECT_EQ(tool.group, toolTable[row].group) << tool.name;
        EXPECT_EQ(tool.readOnly, toolTable[row].readOnly) << tool.name;
        EXPECT_EQ(tool.destructive, toolTable[row].destructive) << tool.name;
        EXPECT_TRUE(tool.handler) << tool.name;
    }
    EXPECT_NE(registry->tool("suggest_edit"), nullptr);
    // Lookup by name is exact, including case, and a miss gives a null pointer instead of an
    // exception.
    EXPECT_EQ(registry->tool("Suggest_edit"), nullptr);
}

TEST(ToolGroups, RawValuesAreTheHeadings)
{
    EXPECT_EQ(rawValue(Tool::Group::storyBible), "Story bible");
    EXPECT_EQ(fromRawValue<Tool::Group>("Output"), Tool::Group::output);
    // Conversion from text is exact as well: the heading "Output" maps to the group, while the
    // enumerator's own spelling gives no value.
    EXPECT_EQ(fromRawValue<Tool::Group>("output"), std::nullopt);
}

// A key ending in _id must hold a string and one ending in _ids must hold an array. So section_ids
// with a bare string yields nothing, while user_id is taken although its value has no known
// prefix.
TEST(ObjectIDs, KeysInOrderRankedByKindRepeatsDropped)
{
    const auto ids = [](const std::string& json) {
        // The parsed value is a temporary that lasts until the end of this expression, which is
        // long enough for the object inside it to be read.
        return ToolRegistry::objectIDs(*JSONValue::parse(json).objectValue());
    };
    using IDs = std::vector<std::string>;
    // The keys give blk_a, then ent_b and a second blk_a, then sec_c. The repeat and the number 7
    // fall out, and the rest are already in rank order.
    EXPECT_EQ(ids(R"({"block_id": "blk_a", "entry_ids": ["ent_b", "blk_a", 7], "section_id": "sec_c"})"),
        (IDs {"blk_a", "ent_b", "sec_c"}));
    // Two identifiers of one kind keep the order of their keys, a_id before b_id. Sorting by the
    // identifiers themselves would put sec_a first.
    EXPECT_EQ(ids(R"({"a_id": "sec_z", "b_id": "sec_a"})"), (IDs {"sec_z", "sec_a"}));
    // The project identifier is listed beside the others here. Leaving it out when something more
    // precise is named happens later, when the activity entry is made.
    EXPECT_EQ(
        ids(R"({"project_id": "prj_p", "x_id": "bt_q", "comment_id": "cmt_c", "suggestion_ids": ["sug_s"],
                      "entry_id": "ent_e", "image_id": "img_i", "block_id": "blk_b"})"),
        (IDs {"blk_b", "cmt_c", "sug_s", "ent_e", "prj_p", "img_i", "bt_q"}));
    // Only the map's own members, strings only, and only keys ending in _id or _ids.
    EXPECT_EQ(ids(R"({"nested": {"block_id": "blk_n"}, "list": [{"block_id": "blk_l"}], "id": "blk_i",
                      "count_id": 3, "ids": ["blk_x"], "section_ids": "sec_s", "user_id": "anything"})"),
        (IDs {"anything"}));
}

// A registry of stand-in tools around the same store, to watch the dispatch itself.
class Dispatch : public ToolsTest {
protected:
    // Runs after the base fixture has built its registry, whose kit is needed at the end.
    Dispatch()
    {
        // Answers with the arguments themselves, so the result can never name an identifier that
        // the arguments did not.
        const auto echo = [](const ToolArguments& arguments, const ToolContext&) {
            return ToolResult::json(arguments.raw());
        };
        // In a parameter the trailing false makes it optional, and leaving it out makes it
        // required. That is why "read" accepts an empty object and "comment" refuses one. A tool
        // that does not set readOnly is logged as one that writes.
        std::vector<Tool> tools {
            Tool {.name = "read",
                .readOnly = true,
                .params = {{"project_id", ParamType::string(), "", false},
                    {"section_id", ParamType::string(), "", false},
                    {"block_id", ParamType::string(), "", false}},
                .handler = echo},
            Tool {.name = "create",
                .params = {{"title", ParamType::string(), ""}},
                .handler =
                    [this](const ToolArguments& arguments, const ToolContext&) {
                        // Goes through the real store, so the identifier in the result belongs to
                        // a project that exists once the handler returns.
                        const Project made = store->library().create(
                            arguments.requiredString("title"), ProjectKind::novel, "", "en");
                        return ToolResult::json(Object {{"project_id", made.id}, {"title", made.title}});
                    }},
            Tool {.name = "comment",
                .params = {{"block_id", ParamType::string(), ""}},
                .handler =
                    [](const ToolArguments& arguments, const ToolContext&) {
                        // Nothing is added to the store. The identifier is there to give the
                        // result something the arguments did not name.
                        return ToolResult::json(Object {{"comment_id", "cmt_made2222"},
                            {"block_id", arguments.requiredString("block_id")}});
                    }},
            Tool {.name = "store_error",
                .readOnly = true,
                .params = {{"block_id", ParamType::string(), ""}},
                .handler = [](const ToolArguments&, const ToolContext&) -> ToolResult {
                    // Names another block than the one the test passes in, which shows that the
                    // logged identifiers come from the arguments and not from the error's text.
                    throw StoreError::notFound("block blk_gone2222");
                }},
            Tool {.name = "disk_full",
                .handler = [](const ToolArguments&, const ToolContext&) -> ToolResult {
                    throw FileError("Could not write Backups: No space left on device.", "Backups",
                        std::make_error_code(std::errc::no_space_on_device));
                }},
            Tool {.name = "explodes",
                .params = {{"block_id", ParamType::string(), "", false}},
                .handler = [](const ToolArguments&, const ToolContext&) -> ToolResult {
                    // The text stands for internal detail that must reach neither the client nor
                    // the log. The block is optional so that an empty object passes the argument
                    // check and gets as far as this throw.
                    throw std::runtime_error("vips: internal buffer at 0x1234 is invalid");
                }},
            Tool {.name = "markdown",
                .readOnly = true,
                .handler =
                    [](const ToolArguments&, const ToolContext& context) {
                        return ToolResult::markdown("# For " + context.actor + "\n");
                    }},
        };
        // The right side is evaluated first, while the old registry still exists and can hand over
        // its kit. The assignment then destroys the old one.
        registry = std::make_unique<ToolRegistry>(registry->kit(), std::move(tools));
    }

    // Calls the tool and answers the one activity entry the call left.
    ActivityEntry entryOf(const std::string& tool, const std::string& arguments)
    {
        // Counted before the call, so that a call which logs nothing, or logs twice, is noticed
        // instead of an older entry being taken for its own.
        const auto before = registry->activity().entries().size();
        try {
            call(tool, arguments);
        } catch (const std::exception&) {
        }
        // An expectation and not an assertion, because the asserting macros return without a value
        // and cannot be used in a function that returns one.
        EXPECT_EQ(registry->activity().entries().size(), before + 1) << tool << " " << arguments;
        return lastEntry();
    }
};

TEST_F(Dispatch, AnUnknownNameIsLoggedReadOnlyWithoutProjectOrIdentifiers)
{
    // The arguments carry a project and a block on purpose: with an empty object, the missing
    // project and the empty list below would prove nothing.
    EXPECT_EQ(failure("nope", R"({"project_id": "prj_sampe2ab", "block_id": "blk_para2aaa"})"),
        "Unknown tool: nope");
    const ActivityEntry entry = lastEntry();
    EXPECT_EQ(entry.tool, "nope");
    EXPECT_TRUE(entry.readOnly);
    EXPECT_EQ(entry.projectID, std::nullopt);
    EXPECT_TRUE(entry.objectIDs.empty());
    EXPECT_EQ(entry.error, "Unknown tool: nope");
    EXPECT_EQ(entry.actor, "Claude");
    EXPECT_EQ(entry.id.size(), 36u);
}

TEST_F(Dispatch, TheActivityProjectAndIdentifiersFollowTheArguments)
{
    struct Case {
        std::string arguments;
        std::optional<std::string> project;
        std::vector<std::string> ids;
    };
    // In the second row project_id wins although sec_chap2aaa belongs to prj_sampe2ab, as the
    // third row shows, and the project drops out of the list because a section is named. In the
    // fourth row the block ranks before the section, so the block is listed first, and its owner
    // becomes the project.
    const Case cases[] = {
        // A lone project identifier stays.
        {R"({"project_id": "prj_ferry222"})", "prj_ferry222", {"prj_ferry222"}},
        {R"({"project_id": "prj_ferry222", "section_id": "sec_chap2aaa"})", "prj_ferry222", {"sec_chap2aaa"}},
        // A project_id that names nothing gives way to the owner of the first identifier.
        {R"({"project_id": "prj_gone2222", "section_id": "sec_chap2aaa"})", "prj_sampe2ab", {"sec_chap2aaa"}},
        {R"({"section_id": "sec_gone2222", "block_id": "blk_ferry222"})", "prj_ferry222",
            {"blk_ferry222", "sec_gone2222"}},
        {R"({"section_id": "sec_gone2222"})", std::nullopt, {"sec_gone2222"}},
        // The project open in the app plays no part.
        {"{}", std::nullopt, {}},
    };
    // With a project in focus, a fallback to it would show up in the rows that expect no project.
    session->setFocusedProjectID("prj_sampe2ab");
    for (const Case& c : cases) {
        const ActivityEntry entry = entryOf("read", c.arguments);
        EXPECT_EQ(entry.projectID, c.project) << c.arguments;
        EXPECT_EQ(entry.objectIDs, c.ids) << c.arguments;
        EXPECT_TRUE(entry.readOnly);
        EXPECT_EQ(entry.error, std::nullopt);
    }
}

TEST_F(Dispatch, IdentifiersOnlyTheResultNamesComeFirst)
{
    const ActivityEntry made = entryOf("create", R"({"title": "Tides"})");
    // Asserted because the next lines index the first element.
    ASSERT_EQ(made.objectIDs.size(), 1u);
    EXPECT_TRUE(made.objectIDs[0].starts_with("prj_"));
    // The arguments hold only a title, so both the project and the identifier must have been read
    // from the result.
    EXPECT_EQ(made.projectID, made.objectIDs[0]);
    EXPECT_FALSE(made.readOnly);

    const ActivityEntry commented = entryOf("comment", R"({"block_id": "blk_ferry333"})");
    // By rank a block comes before a comment, so this order shows that identifiers new in the
    // result are put ahead of the ranked ones from the arguments.
    EXPECT_EQ(commented.objectIDs, (std::vector<std::string> {"cmt_made2222", "blk_ferry333"}));
    EXPECT_EQ(commented.projectID, "prj_ferry222");
}

TEST_F(Dispatch, TheArgumentsPassedAsTrueAreLoggedAsSwitchesInNameOrder)
{
    // An argument that is given but is not the boolean true is no switch.
    EXPECT_EQ(entryOf("read", R"({"section_id": "sec_chap2aaa"})").switches, std::vector<std::string> {});
    // Refused or not, the call says what it was asked to do.
    const ActivityEntry refused
        = entryOf("read", R"({"replace": true, "remove": true, "keep": false, "count": 1})");
    EXPECT_TRUE(refused.error);
    // Of the four arguments, keep is false and count is a number, so two remain, and remove sorts
    // before replace. None of them is a parameter of "read", which is why the call is refused.
    EXPECT_EQ(refused.switches, (std::vector<std::string> {"remove", "replace"}));
}

TEST_F(Dispatch, FailuresAreLoggedWithTheirMessageAndPassedOnUnchanged)
{
    const ActivityEntry refused = entryOf("comment", R"({"section_id": "sec_chap2aaa"})");
    // block_id is missing too, but the unknown argument is reported, so unknown names are checked
    // before required ones.
    EXPECT_EQ(refused.error, "Unknown argument 'section_id'. Valid arguments: block_id.");
    EXPECT_EQ(refused.objectIDs, (std::vector<std::string> {"sec_chap2aaa"}));
    // The refused argument is still read for the log: the section leads to its owner even though
    // this tool has no such parameter.
    EXPECT_EQ(refused.projectID, "prj_sampe2ab");
    EXPECT_FALSE(refused.readOnly);

    EXPECT_EQ(failure("comment", "{}"), "Missing required argument 'block_id'.");

    // Catching the exact type shows that dispatch passes the store's error on. An error of another
    // type would escape the catch and fail the test.
    try {
        call("store_error", R"({"block_id": "blk_para2aaa"})");
        ADD_FAILURE();
    } catch (const StoreError& error) {
        EXPECT_EQ(error.message(), "Not found: block blk_gone2222");
    }
    EXPECT_EQ(lastEntry().error, "Not found: block blk_gone2222");
    EXPECT_TRUE(lastEntry().readOnly);
    EXPECT_EQ(lastEntry().objectIDs, (std::vector<std::string> {"blk_para2aaa"}));
}

TEST_F(Dispatch, EverySubsystemsErrorKeepsItsSentence)
{
    try {
        call("disk_full", "{}");
        ADD_FAILURE();
    } catch (const FileError& error) {
        // The path is a field of its own beside the sentence, so finding it here shows that the
        // error was not wrapped into another type on the way.
        EXPECT_EQ(error.path(), "Backups");
    }
    EXPECT_EQ(lastEntry().error, "Could not write Backups: No space left on device.");
}

TEST_F(Dispatch, AnUnexpectedExceptionBecomesAGenericFailure)
{
    const std::string generic
        = "Vellory could not finish this call because of an unexpected problem inside the "
          "app. Try again; if it keeps failing, tell the author.";
    try {
        call("explodes", "{}");
        ADD_FAILURE();
    } catch (const ToolError& error) {
        EXPECT_EQ(error.kind(), ToolError::Kind::failed);
        EXPECT_EQ(error.message(), generic);
    }
    EXPECT_EQ(lastEntry().error, generic);
    // The flag marks a failure. The client gets the same sentence that the exception and the log
    // carry.
    EXPECT_EQ(registry->outcome("explodes", Object {}, "Claude"), (ToolRegistry::Outcome {generic, true}));
}

// Both entry points end in text. outcome turns an error into its message with the flag set, while
// run takes the arguments as JSON text and lets errors through as exceptions.
TEST_F(Dispatch, OutcomeAndRunGiveTheResultAsText)
{
    // The answer is compact JSON, and the slash stays as it is instead of being escaped.
    EXPECT_EQ(registry->outcome("read", JSONValue::parse(R"({"block_id": "blk_a/b"})"), "Claude"),
        (ToolRegistry::Outcome {R"({"block_id":"blk_a/b"})", false}));
    EXPECT_EQ(
        registry->outcome("markdown", Object {}, "Ada"), (ToolRegistry::Outcome {"# For Ada\n", false}));
    EXPECT_EQ(
        registry->outcome("nope", Object {}, "Ada"), (ToolRegistry::Outcome {"Unknown tool: nope", true}));
    EXPECT_EQ(registry->outcome("read", JSONValue::parse("[1]"), "Ada"),
        (ToolRegistry::Outcome {"Arguments must be a JSON object, not an array.", true}));

    // Text of nothing but white space counts as an empty object, so tools without required
    // arguments can be run with none.
    EXPECT_EQ(registry->run("read", " \n ", "Ada"), "{}");
    const auto before = registry->activity().entries().size();
    try {
        registry->run("read", "{\"block_id\": ", "Ada");
        ADD_FAILURE();
    } catch (const ToolError& error) {
        EXPECT_TRUE(error.message().starts_with("Arguments are not valid JSON: ")) << error.message();
        // Something must follow the fixed prefix, namely the parser's reason.
        EXPECT_GT(error.message().size(), std::string("Arguments are not valid JSON: ").size());
    }
    ASSERT_EQ(registry->activity().entries().size(), before + 1);
    // The arguments never became an object, yet the entry takes its flag from the named tool:
    // "read" is read-only here, "create" below is not, and an unknown name counts as read-only.
    EXPECT_TRUE(lastEntry().readOnly);
    EXPECT_TRUE(lastEntry().error->starts_with("Arguments are not valid JSON: "));
    EXPECT_THROW(registry->run("create", "nope", "Ada"), ToolError);
    EXPECT_FALSE(lastEntry().readOnly);
    EXPECT_THROW(registry->run("nothing", "nope", "Ada"), ToolError);
    EXPECT_TRUE(lastEntry().readOnly);
}

TEST(ExportsFolder, ALibraryFolderExportsIntoItsOwnExportsFolder)
{
    // Declared first and therefore destroyed last, after the store and the registry that use the
    // folder.
    TemporaryFolder folder;
    ManualMainQueue queue;
    LibraryStore store(queue, ProjectStorage(folder.path()));
    const ToolRegistry registry(store);
    EXPECT_EQ(registry.kit().exportsDirectory(), folder.path() / "Exports");
    // Asking where exports go must not create the folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Exports"));
    EXPECT_EQ(ToolRegistry(store, "/somewhere/else").kit().exportsDirectory(), "/somewhere/else");

    // Made, with its missing parents, only when something is written.
    const ToolRegistry nested(store, folder.path() / "a" / "b");
    EXPECT_EQ(nested.kit().madeExportsDirectory(), folder.path() / "a" / "b");
    struct stat status { };
    // lstat does not follow a symbolic link, so the mode checked next is that of the entry itself.
    ASSERT_EQ(::lstat((folder.path() / "a" / "b").c_str(), &status), 0);
    // The mask drops the file type and keeps the permission bits, which must let the owner in and
    // nobody else.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    // A second request finds the folder already there and accepts it.
    EXPECT_EQ(nested.kit().madeExportsDirectory(), folder.path() / "a" / "b");
    vellory::testing::writeFile(folder.path() / "file", "x");
    try {
        ToolRegistry(store, folder.path() / "file").kit().madeExportsDirectory();
        ADD_FAILURE() << "a file stood in for the folder";
    } catch (const ToolError& error) {
        EXPECT_EQ(error.message(),
            "Could not make the exports folder " + (folder.path() / "file").string()
                + ": something else has its name.");
    }
}

TEST(ExportsFolder, ALibraryInMemoryExportsIntoAPrivateFolderMadeOnFirstUse)
{
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {});
    const ToolRegistry registry(store);
    // Copied before the folder is first asked for, so the equality below shows that a kit and its
    // copies agree on one folder even when it is made later.
    const ToolKit copy = registry.kit();
    const std::filesystem::path folder = registry.kit().exportsDirectory();
    EXPECT_EQ(copy.exportsDirectory(), folder);
    EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_TRUE(folder.filename().string().starts_with("Vellory Exports-"));
    // The trailing X characters are the mkdtemp pattern, which has to be replaced by a unique
    // ending.
    EXPECT_NE(folder.filename(), "Vellory Exports-XXXXXX");
    struct stat status { };
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());
    // Another registry on the same store gets a folder of its own.
    const std::filesystem::path another = ToolRegistry(store).kit().exportsDirectory();
    EXPECT_NE(another, folder);
    // Both folders lie directly in the system's temporary directory, outside any TemporaryFolder,
    // so the test removes them itself.
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(another);
}

} // namespace
} // namespace toolstest
