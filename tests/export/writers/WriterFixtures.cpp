/*
 * Builds the inputs the writer tests share and compares their output with golden files. Sample
 * data gets predictable identifiers here, because an identifier that changed from run to run would
 * make every comparison fail.
 */
#include "export/writers/WriterFixtures.h"

#include "store/SampleData.h"
#include "support/FileContents.h"
#include "support/PictureBytes.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vellory::testing {

namespace {

// Numbers a section, then its blocks, then its children, all from one counter passed by reference.
// A section with two blocks and one child gets sec_nf1, blk_nf2, blk_nf3 and sec_nf4, so adding a
// block to the sample shifts all later identifiers in the golden files.
void renumber(Section& section, int& next)
{
    section.id = "sec_nf" + std::to_string(next++);
    for (Block& block : section.blocks)
        block.id = "blk_nf" + std::to_string(next++);
    for (Section& child : section.children)
        renumber(child, next);
}

} // namespace

Project nightFerry()
{
    Project project = SampleData::project();
    project.id = "prj_nightfry";
    int next = 1;
    for (Section& section : project.sections)
        renumber(section, next);
    return project;
}

PictureLoader lighthousePictures()
{
    // Any other name yields nullopt, which lets a test cover a picture that cannot be found.
    return [](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
        if (name == "3f2a9c0d1e.png")
            return onePixelPNG;
        return std::nullopt;
    };
}

ExportOptions everythingOptions(ExportFormat format)
{
    ExportOptions options;
    options.format = format;
    options.pageSize = PageSize::a4;
    options.includeSynopses = true;
    options.includeNotes = true;
    return options;
}

ExportDocument documentOf(std::vector<ExportDocument::Item> items, bool titlePage)
{
    ExportDocument document;
    document.title = "Book";
    document.language = "en";
    document.identifier = "prj_testbook";
    document.titlePage = titlePage;
    document.parts.push_back({"sec_one", "One", std::move(items)});
    return document;
}

void expectGolden(std::string_view name, const std::string& actual)
{
    const std::filesystem::path path = std::filesystem::path(vellory::testing::fixturesFolder()) / "writers" / name;
    // Only the exact value "1" rewrites the file; that run compares nothing and so passes.
    if (const char* update = std::getenv("VELLORY_UPDATE_GOLDENS");
        update && std::string_view(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        writeFile(path, actual);
        return;
    }
    // ASSERT leaves this function only, so a test that calls it carries on after a missing file.
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing; VELLORY_UPDATE_GOLDENS=1 writes it";
    EXPECT_EQ(actual, readFile(path)) << "differs from " << path;
}

} // namespace vellory::testing
