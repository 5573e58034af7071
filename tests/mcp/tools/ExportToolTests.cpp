/*
 * Runs the export tool from start to finish against a library in a temporary folder and checks the
 * files it writes as well as the JSON it returns. External programs read the results, so pdfinfo,
 * unzip and an EPUB checker have to be installed. The tests also hold the tool to leaving the
 * project unchanged, to giving the same export the same file name, and to writing nothing when it
 * refuses. The last test uses the plain fixture, whose library is in memory.
 */
#include "ToolsTestSupport.h"
#include "platform/Base64.h"
#include "support/PictureFixtures.h"
#include "support/ToolRun.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

// The sample and the ferry in a library folder, exporting into its Exports folder.
class ExportTool : public ToolsTest {
protected:
    // Replaces the store that the base fixture made with one that saves to the folder. The
    // registry is built on a reference to the store, so it has to go first and be made again last;
    // the undo manager is attached anew because the store is a different one.
    ExportTool()
    {
        registry.reset();
        store = std::make_unique<LibraryStore>(
            queue, ProjectStorage(library.path()), std::vector<Project> {lighthouseProject(), ferryProject()});
        store->setUndoManager(undo);
        registry = std::make_unique<ToolRegistry>(*store);
    }

    // The folder is a member of this class and is destroyed before the store in the base. Pending
    // changes are therefore written here, while the folder still exists.
    ~ExportTool() override { store->flushDirty(); }

    // The file's page count as pdfinfo reads it.
    std::int64_t pdfPages(const std::filesystem::path& file)
    {
        const auto info = vellory::testing::runTool({"pdfinfo", file.string()}, library.path());
        EXPECT_EQ(info.status, 0) << info.output;
        const auto at = info.output.find("Pages:");
        // The 6 is the length of "Pages:"; stoll skips the spaces after it and stops at the end of
        // the number. Without such a line the result is -1, which no real page count equals.
        return at == std::string::npos ? -1 : std::stoll(info.output.substr(at + 6));
    }

    void expectToolAccepts(const std::vector<std::string>& command, const std::string& expected = {})
    {
        const auto ran = vellory::testing::runTool(command, library.path());
        EXPECT_EQ(ran.status, 0) << command.back() << "\n" << ran.output;
        EXPECT_NE(ran.output.find(expected), std::string::npos) << ran.output;
    }

    // Sorted, because a directory is listed in no particular order. The Exports folder must exist,
    // or the iterator throws.
    std::vector<std::string> exportedNames() const
    {
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(library / "Exports"))
            names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder library;
};

TEST_F(ExportTool, EveryFormatIsWrittenWhereItSaysAndReadsInItsReaders)
{
    // A copy, not a pointer into the store, so the comparison after the loop can show a change
    // made by an export.
    const Project before = *store->findProject("prj_sampe2ab");
    const std::pair<std::string, std::string> formats[] = {{"markdown", "md"}, {"plainText", "txt"},
        {"html", "html"}, {"docx", "docx"}, {"epub", "epub"}, {"pdf", "pdf"}};
    for (const auto& [format, extension] : formats) {
        const JSONValue result
            = json("export_project", R"({"project_id": "prj_sampe2ab", "format": ")" + format + R"("})");
        const std::filesystem::path path = *result.find("path")->stringValue();
        // The path is returned in full, with an extension that differs from the format's name for
        // markdown and plainText.
        EXPECT_EQ(path, library / "Exports" / ("The Lighthouse - Keeper." + extension));
        EXPECT_EQ(
            *result.find("bytes")->intValue(), static_cast<std::int64_t>(std::filesystem::file_size(path)));
        EXPECT_EQ(*result.find("format"), JSONValue(format));
        EXPECT_EQ(*result.find("project_id"), JSONValue("prj_sampe2ab"));
        // The one pending suggestion is left out, and said so.
        EXPECT_EQ(*result.find("pending_suggestions_not_applied"), JSONValue(std::int64_t {1})) << format;
        EXPECT_EQ(result.find("section_id"), nullptr);
        // Both formats are ZIP archives, and unzip -t reads every member and checks its checksum.
        if (format == "docx" || format == "epub")
            expectToolAccepts({"unzip", "-t", path.string()}, "No errors detected");
        if (format == "epub")
            expectToolAccepts(vellory::testing::epubcheckCommand(path.string()),
                "No errors or warnings detected.");
        if (format == "pdf") {
            // The plan and the export have to lay out the book alike: the page count promised by
            // one tool is compared with the pages really in the PDF.
            const JSONValue plan = json("get_page_plan", R"({"project_id": "prj_sampe2ab"})");
            EXPECT_EQ(pdfPages(path), *plan.find("page_count")->intValue());
        }
    }
    EXPECT_EQ(*store->findProject("prj_sampe2ab"), before);
    struct stat status { };
    // lstat does not follow a link, so the mode is that of Exports itself. The mask drops the file
    // type and keeps the permission and special bits; 0700 means the owner alone has access.
    ASSERT_EQ(::lstat((library / "Exports").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(ExportTool, SheetsArePDFOnlyAndNamedSo)
{
    const JSONValue sheets = json("export_project",
        R"({"project_id": "prj_sampe2ab", "format": "pdf", "print_as": "sheets", "binding": "booklet"})");
    EXPECT_EQ(std::filesystem::path(*sheets.find("path")->stringValue()).filename(),
        "The Lighthouse - Keeper - sheets.pdf");
    const JSONValue plan = json(
        "get_page_plan", R"({"project_id": "prj_sampe2ab", "print_as": "sheets", "binding": "booklet"})");
    // Compares the whole sheets value, so the export reports just what the plan gives for the same
    // binding.
    EXPECT_EQ(*sheets.find("sheets"), *plan.find("sheets"));
    EXPECT_EQ(failure("export_project",
                  R"({"project_id": "prj_sampe2ab", "format": "docx", "print_as": "sheets"})"),
        "print_as sheets is for pdf only.");
    // The refused docx export left no file behind.
    EXPECT_EQ(exportedNames(), std::vector<std::string> {"The Lighthouse - Keeper - sheets.pdf"});
}

TEST_F(ExportTool, ASecondExportReplacesTheFile)
{
    const JSONValue first = json("export_project", R"({"project_id": "prj_ferry222"})");
    // The edit between the two exports tells the files apart: the new sentence must be there, and
    // "dawn" from the old text must be gone.
    call("update_block", R"({"block_id": "blk_ferry222", "text": "The ferry left at dusk."})");
    const JSONValue second = json("export_project", R"({"project_id": "prj_ferry222"})");
    EXPECT_EQ(*second.find("path"), *first.find("path"));
    const std::string text = vellory::testing::readFile(*second.find("path")->stringValue());
    EXPECT_NE(text.find("The ferry left at dusk."), std::string::npos);
    EXPECT_EQ(text.find("dawn"), std::string::npos);
    // One name after two exports means the second overwrote the first and left no numbered copy or
    // temporary file. Markdown is the format when none is passed.
    EXPECT_EQ(exportedNames(), std::vector<std::string> {"The Night Ferry.md"});
    // Exactly the four keys that are always there.
    EXPECT_EQ(second.objectValue()->size(), 4u);
}

TEST_F(ExportTool, ASectionIsNamedAfterItAndCountsItsOwnSuggestions)
{
    const JSONValue chapter = json("export_project", R"({"section_id": "sec_chap2aaa", "format": "html"})");
    EXPECT_EQ(std::filesystem::path(*chapter.find("path")->stringValue()).filename(),
        "The Lighthouse - Keeper - Chapter One.html");
    EXPECT_EQ(*chapter.find("section_id"), JSONValue("sec_chap2aaa"));
    // The chapter holds the sample's one pending suggestion. The scene below has none, and then
    // the key is left out rather than set to 0.
    EXPECT_EQ(*chapter.find("pending_suggestions_not_applied"), JSONValue(std::int64_t {1}));
    const JSONValue scene = json("export_project", R"({"section_id": "sec_scen2aaa"})");
    EXPECT_EQ(scene.find("pending_suggestions_not_applied"), nullptr);
}

TEST_F(ExportTool, RefusalsAndFailuresWriteNothingAndChangeNothing)
{
    const Project before = *store->findProject("prj_sampe2ab");
    EXPECT_EQ(failure("export_project", R"({"project_id": "prj_sampe2ab", "font_size": 7})"),
        "Argument 'font_size' must be between 8 and 28; got 7.");
    EXPECT_EQ(failure("export_project", R"({"section_id": "sec_gone2222"})"),
        "No section with ID sec_gone2222. Call get_project for the outline or get_section for block IDs.");
    // Both calls above were refused before the folder was made, so even an empty Exports would
    // fail here.
    EXPECT_FALSE(std::filesystem::exists(library / "Exports"));

    // A regular file stands where a parent folder is needed, so making Exports below it fails with
    // "Not a directory".
    vellory::testing::writeFile(library / "taken", "x");
    const ToolRegistry blocked(*store, library / "taken" / "Exports");
    try {
        // Called directly, because this registry has an exports folder of its own, unlike the
        // fixture's.
        blocked.call("export_project", JSONValue::parse(R"({"project_id": "prj_sampe2ab"})"), "Claude");
        ADD_FAILURE() << "exported into a folder that cannot be made";
    } catch (const ToolError& error) {
        EXPECT_EQ(error.message(),
            "Could not make the exports folder " + (library / "taken" / "Exports").string()
                + ": Not a directory.");
    }
    EXPECT_EQ(*store->findProject("prj_sampe2ab"), before);
}

TEST_F(ExportTool, MarkdownPicturesGoInAFolderBesideTheFile)
{
    vellory::testing::PictureFixtures pictures;
    pictures.makeSolid("solid.v", 60, 40, {40, 90, 160});
    // vips converts the fixture's picture to PNG by the file extension. The bytes then travel
    // inside the JSON arguments as Base64.
    pictures.run({"vips", "copy", "solid.v", "picture.png"});
    const std::vector<std::uint8_t> png = pictures.read("picture.png");
    call("insert_illustration",
        R"({"section_id": "sec_ferry222", "brief": "The ferry.", "data": ")"
            + base64Encoded(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))
            + R"("})");
    const JSONValue result = json("export_project", R"({"project_id": "prj_ferry222"})");
    EXPECT_EQ(*result.find("pictures"), JSONValue(std::int64_t {1}));
    const std::filesystem::path folder = *result.find("picture_folder")->stringValue();
    EXPECT_EQ(folder, library / "Exports" / "The Night Ferry images");
    // Counts the entries of the folder: a default-constructed iterator marks the end.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    const JSONValue epub = json("export_project", R"({"project_id": "prj_ferry222", "format": "epub"})");
    EXPECT_EQ(*epub.find("pictures"), JSONValue(std::int64_t {1}));
    // An EPUB carries its pictures inside the file, so they are counted but there is no folder to
    // name.
    EXPECT_EQ(epub.find("picture_folder"), nullptr);
}

TEST_F(ToolsTest, ALibraryInMemoryExportsIntoItsPrivateFolder)
{
    const JSONValue result
        = json("export_project", R"({"project_id": "prj_ferry222", "format": "plainText"})");
    const std::filesystem::path path = *result.find("path")->stringValue();
    EXPECT_EQ(path, registry->kit().exportsDirectory() / "The Night Ferry.txt");
    EXPECT_TRUE(std::filesystem::exists(path));
    // This folder is not inside a temporary folder of the test, so it is removed by hand.
    std::filesystem::remove_all(registry->kit().exportsDirectory());
}

} // namespace
} // namespace toolstest
