/*
 * Runs whole exports into temporary folders and checks the files, the returned summary, the
 * permissions and the errors. Most tests write illustratedBook with the in-memory loader from
 * pictures, so no picture is read from disk. Markdown gets the closest look because it produces
 * two things, a text file and a folder of pictures, which have to be replaced or left alone
 * together. The failure tests therefore put old content in place first and compare it afterwards.
 * The last tests cover the queries that write nothing: section Markdown, the count of pending
 * suggestions and the page setup.
 */
#include "export/Exporter.h"
#include "export/ExportError.h"
#include "export/writers/WriterFixtures.h"
#include "platform/files/FileError.h"
#include "support/FileContents.h"
#include "support/FixedTimes.h"
#include "support/PictureBytes.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>

#include <algorithm>
#include <stop_token>
#include <thread>

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::namesIn;
using testing::onePixelPNG;
using testing::readFile;
using testing::stamp;
using testing::writeFile;


// The text holds the brief, which is used as the picture's alternative text, or stands in the
// picture's place when no picture is written.
Block illustration(std::string id, std::string brief, std::optional<std::string> image)
{
    Block block;
    block.id = std::move(id);
    block.kind = BlockKind::illustration;
    block.text = SharedText(std::move(brief));
    block.image = std::move(image);
    return block;
}

// Leaves the block's kind at its default, which is what the tests treat as ordinary text.
Block paragraph(std::string id, std::string text)
{
    Block block;
    block.id = std::move(id);
    block.text = SharedText(std::move(text));
    return block;
}

// A short book with two pictures and one pending suggestion in its second chapter.
Project illustratedBook()
{
    Project project;
    project.id = "prj_illustr8";
    project.title = "The Long Field";
    project.author = "Ada Quill";
    Section one;
    one.id = "sec_one";
    one.title = "North";
    one.kind = SectionKind::chapter;
    one.blocks = {paragraph("blk_a", "Snow came early."), illustration("blk_b", "A fox", "fox.png")};
    Section two;
    two.id = "sec_two";
    two.title = "South";
    two.kind = SectionKind::chapter;
    // The block keeps its original text and only carries the proposal. Exports must show "The
    // river ran." until the suggestion is accepted, and sectionMarkdown is checked for exactly
    // that.
    Block pending = paragraph("blk_c", "The river ran.");
    Suggestion suggestion;
    suggestion.id = "sug_one";
    suggestion.originalText = pending.text;
    suggestion.proposedText = SharedText(std::string("The river rose."));
    pending.suggestions = {suggestion};
    // Placed under the second chapter and not at the top level, so the second picture is found
    // only if an export descends into children.
    Section hidden;
    hidden.id = "sec_map";
    hidden.title = "The map";
    hidden.kind = SectionKind::page;
    hidden.blocks = {illustration("blk_d", "A map", "map.png")};
    two.blocks = {pending};
    two.children = {hidden};
    project.sections = {one, two};
    return project;
}

// Answers only for the two names that illustratedBook uses and gives the same bytes for both. Any
// other name yields nullopt, meaning that there is no such picture.
PictureLoader pictures()
{
    return [](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
        if (name == "fox.png" || name == "map.png")
            return onePixelPNG;
        return std::nullopt;
    };
}

// The project has no page setup of its own by default, so the A4 chosen here is what the formats
// with pages use.
ExportOptions a4OptionsFor(ExportFormat format)
{
    ExportOptions options;
    options.format = format;
    options.pageSize = PageSize::a4;
    return options;
}

TEST(Exporter, markdownPutsItsPicturesInAFolderBesideTheFile)
{
    TemporaryFolder folder;
    // The Notes folder does not exist yet, so the export has to create it.
    const fs::path file = folder / "Notes" / "My Book.md";

    const auto written
        = Exporter::write(illustratedBook(), a4OptionsFor(ExportFormat::markdown), file, pictures(), stamp);

    const fs::path pictureFolder = folder / "Notes" / "My Book images";
    // The whole summary is compared at once: the file, its size, two pictures and their folder,
    // with the last two members empty.
    EXPECT_EQ(written,
        (Exporter::Written {file, static_cast<std::int64_t>(fs::file_size(file)), 2, pictureFolder, {}, {}}));
    EXPECT_EQ(namesIn(pictureFolder), (std::vector<std::string> {"picture-001.png", "picture-002.png"}));
    EXPECT_EQ(bytesOf(readFile(pictureFolder / "picture-001.png")), onePixelPNG);
    // The link is relative, so the file and its folder can be moved together. The angle brackets
    // are needed because the path contains spaces, which would otherwise end a Markdown link
    // target.
    EXPECT_NE(readFile(file).find("![A fox](<My Book images/picture-001.png>)"), std::string::npos);
    EXPECT_EQ(namesIn(folder / "Notes"), (std::vector<std::string> {"My Book images", "My Book.md"}));
}

// Titles are written by models too: the longest default name and its picture folder still fit.
TEST(Exporter, theDefaultNameOfAnyTitleCanBeWritten)
{
    Project book = illustratedBook();
    // The 14 bytes of the original title and 58 waves of 4 bytes make 246, and one more wave would
    // pass the 248 that a cleaned name may have. The folder's name is then 246 + 7 = 253 bytes,
    // within the 255 that common file systems allow.
    for (int i = 0; i < 300; ++i)
        book.title += "\xF0\x9F\x8C\x8A";
    TemporaryFolder folder;
    const fs::path file = folder / Exporter::defaultFileName(book, a4OptionsFor(ExportFormat::markdown));

    const auto written = Exporter::write(book, a4OptionsFor(ExportFormat::markdown), file, pictures(), stamp);

    ASSERT_TRUE(written.pictureFolder);
    EXPECT_EQ(
        namesIn(*written.pictureFolder), (std::vector<std::string> {"picture-001.png", "picture-002.png"}));
    EXPECT_EQ(namesIn(folder.path()),
        (std::vector<std::string> {written.pictureFolder->filename().string(), file.filename().string()}));
}

TEST(Exporter, aNewPictureFolderReplacesTheOldOneAsAWhole)
{
    TemporaryFolder folder;
    const fs::path file = folder / "My Book.md";
    fs::create_directory(folder / "My Book images");
    // The two stale files check different things: picture-009.png has no successor and must
    // disappear, while picture-001.png must get new bytes.
    writeFile(folder / "My Book images" / "picture-009.png", "stale");
    writeFile(folder / "My Book images" / "picture-001.png", "stale");

    Exporter::write(illustratedBook(), a4OptionsFor(ExportFormat::markdown), file, pictures(), stamp);

    EXPECT_EQ(namesIn(folder / "My Book images"),
        (std::vector<std::string> {"picture-001.png", "picture-002.png"}));
    EXPECT_EQ(bytesOf(readFile(folder / "My Book images" / "picture-001.png")), onePixelPNG);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string> {"My Book images", "My Book.md"}));

    // Something other than a folder under the folder's name is never replaced.
    fs::remove_all(folder / "My Book images");
    // A plain file now occupies the name that the picture folder needs. The export has to fail
    // without removing it, and the Markdown file must keep its old text too, or it would link to
    // pictures that were never written.
    writeFile(folder / "My Book images", "a file of the author's");
    writeFile(file, "old text");
    EXPECT_THROW(
        Exporter::write(illustratedBook(), a4OptionsFor(ExportFormat::markdown), file, pictures(), stamp),
        FileError);
    EXPECT_EQ(readFile(folder / "My Book images"), "a file of the author's");
    EXPECT_EQ(readFile(file), "old text");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string> {"My Book images", "My Book.md"}));
}

TEST(Exporter, picturesAreCountedByFormatAndOnlyMarkdownMakesAFolder)
{
    // Markdown is listed only without a loader, since the first test covers it with one. Plain
    // text counts no pictures even when a loader is given, and the other three count both without
    // making a folder, because their pictures go inside the file.
    const struct {
        ExportFormat format;
        bool withPictures;
        std::int64_t pictures;
    } cases[] = {
        {ExportFormat::markdown, false, 0},
        {ExportFormat::plainText, true, 0},
        {ExportFormat::html, true, 2},
        {ExportFormat::docx, true, 2},
        {ExportFormat::epub, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.format)));
        TemporaryFolder folder;
        const fs::path file = folder / ("Book." + std::string(fileExtension(c.format)));
        // An empty PictureLoader is how a caller asks for an export without pictures.
        const auto written = Exporter::write(illustratedBook(), a4OptionsFor(c.format), file,
            c.withPictures ? pictures() : PictureLoader {}, stamp);
        EXPECT_EQ(written.pictures, c.pictures);
        EXPECT_EQ(written.pictureFolder, std::nullopt);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {file.filename().string()});
        // With no picture to link to, the brief has to appear in the text, so that the reader
        // still learns what belongs there.
        if (c.format == ExportFormat::markdown) {
            EXPECT_NE(readFile(file).find("*[Illustration: A fox]*"), std::string::npos);
        }
    }
}

// What is written is what render gives for the same date, in every format but PDF.
TEST(Exporter, writesTheSampleInEveryFormatAsRendered)
{
    const Project sample = testing::nightFerry();
    for (const ExportFormat format : {ExportFormat::markdown, ExportFormat::plainText, ExportFormat::html,
             ExportFormat::docx, ExportFormat::epub}) {
        SCOPED_TRACE(std::string(rawValue(format)));
        TemporaryFolder folder;
        // The same options and stamp go to both write and render. With different stamps, a format
        // that stores its date could not match byte for byte.
        const ExportOptions options = a4OptionsFor(format);
        const fs::path file = folder / Exporter::defaultFileName(sample, options);
        const auto written = Exporter::write(sample, options, file, {}, stamp);
        const std::string bytes = readFile(file);
        EXPECT_EQ(bytes, Exporter::render(sample, options, stamp));
        EXPECT_EQ(written.bytes, static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(written.url, file);
        EXPECT_EQ(file.filename(), "The Night Ferry." + std::string(fileExtension(format)));
    }
}

// An exported file is the author's to share: it keeps the permissions of the file it replaces, and
// a new one gets what the umask leaves, as other programs' files do.
TEST(Exporter, exportedFilesKeepTheReplacedFilesPermissions)
{
    TemporaryFolder folder;
    writeFile(folder / "Shared.md", "old");
    // 0640 differs from the 0644 that a new file would get under the usual umask, so a match shows
    // that the mode was carried over.
    fs::permissions(folder / "Shared.md", fs::perms(0640));
    Exporter::write(
        illustratedBook(), a4OptionsFor(ExportFormat::markdown), folder / "Shared.md", pictures(), stamp);
    EXPECT_EQ(testing::modeOf(folder / "Shared.md"), 0640u);

    // The umask belongs to the whole process, so it is set just around this write and put back at
    // once. With 022, a file goes from 0666 to 0644 and a folder from 0777 to 0755.
    const mode_t mask = ::umask(022);
    Exporter::write(
        illustratedBook(), a4OptionsFor(ExportFormat::markdown), folder / "New.md", pictures(), stamp);
    ::umask(mask);
    EXPECT_EQ(testing::modeOf(folder / "New.md"), 0644u);
    EXPECT_EQ(testing::modeOf(folder / "New images"), 0755u);
    EXPECT_EQ(testing::modeOf(folder / "New images" / "picture-001.png"), 0644u);
}

TEST(Exporter, aMissingSectionFailsBeforeAnyFileIsTouched)
{
    TemporaryFolder folder;
    ExportOptions options = a4OptionsFor(ExportFormat::markdown);
    options.sectionID = "sec_gone";
    writeFile(folder / "Book.md", "old");
    try {
        Exporter::write(illustratedBook(), options, folder / "Book.md", pictures(), stamp);
        ADD_FAILURE() << "no error";
    } catch (const ExportError& error) {
        // The error must name the ID that was asked for, so the whole value is compared and not
        // only the type.
        EXPECT_EQ(error, ExportError::noSuchSection("sec_gone"));
    }
    EXPECT_THROW(Exporter::render(illustratedBook(), options, stamp), ExportError);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"Book.md"});
    EXPECT_EQ(readFile(folder / "Book.md"), "old");
}

// Root passes every permission check; a thread that acts as nobody on the file system does not.
template<typename Work> void asNobody(Work work)
{
    // On Linux, setfsuid affects the calling thread only, so a thread of its own keeps the rest of
    // the test running as before. An exception that left the thread would end the process, so work
    // has to catch what it expects and hand it out through a captured variable.
    std::thread([&] {
        const int before = ::setfsuid(65534);
        work();
        ::setfsuid(before);
    }).join();
}

TEST(Exporter, aReadOnlyFolderFailsWithTheSentenceAndKeepsTheOldFile)
{
    TemporaryFolder folder;
    // The other user must be able to pass through the temporary folder to reach the locked one;
    // otherwise the failure would come from the wrong folder.
    fs::permissions(folder.path(), fs::perms(0755));
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    writeFile(locked / "Book.md", "old");
    writeFile(locked / "Book.txt", "old");
    // Set after the old files are in place, because 0555 allows listing and entering the folder
    // but no longer creating entries in it.
    fs::permissions(locked, fs::perms(0555));

    for (const std::string& name : {std::string("Book.md"), std::string("Book.txt")}) {
        SCOPED_TRACE(name);
        // Carries the error out of the thread in asNobody. If it is still empty afterwards, the
        // export did not fail and the test stops.
        std::optional<FileError> failure;
        asNobody([&] {
            try {
                Exporter::write(illustratedBook(),
                    a4OptionsFor(name == "Book.md" ? ExportFormat::markdown : ExportFormat::plainText),
                    locked / name, pictures(), stamp);
            } catch (const FileError& error) {
                failure = error;
            }
        });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code(), std::errc::permission_denied);
        // The wording is taken from the standard library, so the test does not depend on how the
        // platform phrases the reason.
        const std::string reason = std::make_error_code(std::errc::permission_denied).message();
        // The two formats fail at different steps. Markdown stops when it creates its picture
        // folder, while plain text has no pictures and gets as far as saving the file.
        if (name == "Book.md") {
            EXPECT_EQ(failure->message(),
                "Could not create the folder " + (locked / "Book images").string() + ": " + reason + ".")
                << "the pictures come before the file";
        } else {
            EXPECT_EQ(failure->message(), "Could not save " + (locked / name).string() + ": " + reason + ".");
        }
        EXPECT_EQ(readFile(locked / name), "old");
    }
    EXPECT_EQ(namesIn(locked), (std::vector<std::string> {"Book.md", "Book.txt"}));
}

TEST(Exporter, progressRunsThroughItsPhasesToTheEnd)
{
    TemporaryFolder folder;
    std::vector<std::pair<double, std::string>> reports;
    const ExportProgress progress(
        [&](double fraction, std::string_view phase) { reports.emplace_back(fraction, std::string(phase)); },
        {});

    Exporter::write(illustratedBook(), a4OptionsFor(ExportFormat::markdown), folder / "Book.md", pictures(),
        stamp, progress);

    ASSERT_FALSE(reports.empty());
    // Equal fractions are allowed, so a new phase may begin at the value where the one before it
    // ended.
    EXPECT_TRUE(std::is_sorted(
        reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
    EXPECT_EQ(reports.front(), std::make_pair(0.0, std::string(Exporter::Phase::preparing)));
    EXPECT_EQ(reports.back(), std::make_pair(1.0, std::string(Exporter::Phase::done)));
    // Keeps one entry for each run of equal phases. A phase that came back later would be listed
    // twice and fail the comparison.
    std::vector<std::string> phases;
    for (const auto& report : reports) {
        if (phases.empty() || phases.back() != report.second)
            phases.push_back(report.second);
    }
    EXPECT_EQ(
        phases, (std::vector<std::string> {"Preparing", "Writing", "Copying pictures", "Saving", "Done"}));
}

// A stop requested from another thread at any phase before saving leaves the old file and folder,
// and no temporary, draft or folder made for the export.
TEST(Exporter, aCancelledExportLeavesNothingBehind)
{
    for (const std::string_view stopAt : {Exporter::Phase::preparing, Exporter::Phase::writing,
             Exporter::Phase::pictures, Exporter::Phase::saving}) {
        SCOPED_TRACE(std::string(stopAt));
        TemporaryFolder folder;
        fs::create_directory(folder / "Old");
        writeFile(folder / "Old" / "Book.md", "old");
        fs::create_directory(folder / "Old" / "Book images");
        writeFile(folder / "Old" / "Book images" / "picture-001.png", "old picture");
        // The first target has an old file and folder to preserve. The second lies in two folders
        // that do not exist, and any that the export makes have to be removed again.
        for (const fs::path& file : {folder / "Old" / "Book.md", folder / "New" / "Deeper" / "Book.md"}) {
            // A stop source cannot be reset once a stop is requested, so each export needs a new
            // one.
            std::stop_source stop;
            const ExportProgress progress(
                [&](double, std::string_view phase) {
                    // Joining here ensures that the stop is visible when the callback returns, so
                    // the export is cancelled in the phase under test and not by chance in a later
                    // one.
                    if (phase == stopAt)
                        std::thread([&] { stop.request_stop(); }).join();
                },
                stop.get_token());
            try {
                Exporter::write(
                    illustratedBook(), a4OptionsFor(ExportFormat::markdown), file, pictures(), stamp, progress);
                ADD_FAILURE() << "not cancelled";
            } catch (const ExportError& error) {
                EXPECT_EQ(error, ExportError::cancelled());
                EXPECT_EQ(error.message(), "The export was cancelled.");
            }
        }
        // Only "Old" may remain, so "New" must be gone together with the "Deeper" inside it.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string> {"Old"});
        EXPECT_EQ(namesIn(folder / "Old"), (std::vector<std::string> {"Book images", "Book.md"}));
        EXPECT_EQ(readFile(folder / "Old" / "Book.md"), "old");
        EXPECT_EQ(namesIn(folder / "Old" / "Book images"), std::vector<std::string> {"picture-001.png"});
    }
}

TEST(Exporter, sectionMarkdownShowsEveryHeadingAndNoPictures)
{
    const Project book = illustratedBook();
    // An unknown section gives a single newline here, whereas write and render throw for it.
    EXPECT_EQ(Exporter::sectionMarkdown(book, std::string("sec_gone"), false), "\n");

    const std::string whole = Exporter::sectionMarkdown(book, std::nullopt, false);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(whole.rfind("# The Long Field\n\nAda Quill\n", 0), 0u) << whole;

    const std::string two = Exporter::sectionMarkdown(book, std::string("sec_two"), false);
    // The chapter starts at the second heading level and its child is one level deeper, even when
    // the chapter is asked for alone.
    EXPECT_EQ(two, "## South\n\nThe river ran.\n\n### The map\n\n*[Illustration: A map]*\n");
}

TEST(Exporter, pendingSuggestionsOfTheProjectOrOneSection)
{
    const Project book = illustratedBook();
    // Without a section the whole project is counted. The only suggestion belongs to sec_two, and
    // an unknown section counts as 0 rather than as an error.
    EXPECT_EQ(Exporter::pendingSuggestionCount(book, std::nullopt), 1);
    EXPECT_EQ(Exporter::pendingSuggestionCount(book, std::string("sec_two")), 1);
    EXPECT_EQ(Exporter::pendingSuggestionCount(book, std::string("sec_one")), 0);
    EXPECT_EQ(Exporter::pendingSuggestionCount(book, std::string("sec_gone")), 0);
}

TEST(Exporter, pageSetupIsTheProjectsOwnElseTheOptions)
{
    Project book = illustratedBook();
    ExportOptions options = a4OptionsFor(ExportFormat::pdf);
    options.pageSize = PageSize::letter;
    // One margin value in the options becomes all four sides of the page setup.
    options.marginMM = 30;
    const PageSetup fromOptions = Exporter::pageSetup(book, options);
    EXPECT_EQ(fromOptions.trim, TrimSize::letter);
    EXPECT_EQ(fromOptions.margins, (Margins {30, 30, 30, 30}));
    EXPECT_EQ(fromOptions.bleedMM, 0);
    EXPECT_EQ(fromOptions.paperThicknessMM, 0.1);
    EXPECT_FALSE(fromOptions.facingPages);

    PageSetup own;
    own.trim = TrimSize::a5;
    own.facingPages = true;
    own.bleedMM = 3;
    book.page = own;
    // The project's setup is returned whole and nothing is merged in: the letter size and the 30
    // mm margins of the options no longer count.
    EXPECT_EQ(Exporter::pageSetup(book, options), own);
}

} // namespace
} // namespace vellory
