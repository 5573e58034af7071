#include "model/records/IDGen.h"
#include "model/file/ProjectFile.h"
#include "support/LargeProject.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vellory {
namespace {

std::string fixture(const std::string& name)
{
    std::ifstream in(vellory::testing::fixturesFolder() + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The sample is the fixture every later reader of project files can lean on, so it must keep
// exercising every case of every enumeration the file holds.
TEST(Sample, holdsEveryEnumerationCase)
{
    const auto written = ProjectFile::write(ProjectFile::read(fixture("sample.json")));
    const auto expectEvery = [&]<class E>(E) {
        for (auto value : allCases<E>())
            EXPECT_NE(written.find("\"" + std::string(rawValue(value)) + "\""), std::string::npos)
                << rawValue(value);
    };
    expectEvery(SectionKind {});
    expectEvery(SectionStatus {});
    expectEvery(BlockKind {});
    expectEvery(SuggestionStatus {});
    expectEvery(EntryKind {});
    expectEvery(PictureShape {});
    expectEvery(LayoutKind {});
    expectEvery(PictureFit {});
    expectEvery(PictureCrop {});
    expectEvery(TextPosition {});
    expectEvery(LayoutTextAlignment {});
}

// The library refuses to store a project whose ID it could not have made, so tests built on the
// sample would otherwise pass on a project no author could ever have.
TEST(Sample, hasAProjectIDTheLibraryAccepts)
{
    const std::string id = ProjectFile::read(fixture("sample.json")).id;
    ASSERT_EQ(id.size(), 12u) << id;
    EXPECT_EQ(id.substr(0, 4), "prj_");
    for (const char c : id.substr(4))
        EXPECT_NE(IDGen::alphabet.find(c), std::string_view::npos) << id;
}

TEST(Sample, readsAsWrittenByHandAndSurvivesARoundTrip)
{
    const auto sample = ProjectFile::read(fixture("sample.json"));
    EXPECT_EQ(sample.kind, ProjectKind::childrensBook);
    EXPECT_EQ(sample.page->trim, TrimSize::custom(200, 250));
    EXPECT_EQ(sample.sections[3].blocks[0].shape, std::nullopt); // "hexagon"
    EXPECT_EQ(sample.sections[5].layout, std::nullopt); // not an object
    EXPECT_EQ(sample.sections[5].status, SectionStatus::draft); // null
    EXPECT_EQ(sample.entries[8].kind, EntryKind::note); // no kind
    EXPECT_EQ(sample.entries[0].attributeValue("age"), "61");

    const auto written = ProjectFile::write(sample);
    EXPECT_EQ(ProjectFile::read(written), sample);
    EXPECT_EQ(ProjectFile::write(ProjectFile::read(written)), written);
    EXPECT_NE(fixture("sample.json").find("unknownTopLevelKey"), std::string::npos);
    EXPECT_EQ(written.find("unknownTopLevelKey"), std::string::npos);
    EXPECT_NE(written.find(R"("updatedAt" : "2025-03-10T17:45:00.000Z")"), std::string::npos);
}

TEST(LargeProject, hasTheAdvertisedSizeAndSurvivesARoundTrip)
{
    const auto large = testdata::makeLargeProject();
    std::size_t blocks = 0;
    for (const auto& part : large.sections)
        for (const auto& chapter : part.children)
            for (const auto& scene : chapter.children)
                blocks += scene.blocks.size();
    EXPECT_EQ(blocks, 3000u);
    EXPECT_EQ(large.wordCount(), 150'000);
    EXPECT_EQ(large.entries.size(), 200u);
    EXPECT_GT(large.openCommentCount(), 0);
    EXPECT_GT(large.pendingSuggestionCount(), 0);
    EXPECT_EQ(ProjectFile::read(ProjectFile::write(large)), large);
}

} // namespace
} // namespace vellory
