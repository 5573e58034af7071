#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "support/LargeProject.h"

using namespace editortest;

namespace {

class TestKitTest : public EditorTest { };

// The assistant of the kit is the real service: its work on a block shows in `running` while the
// fake service holds the answer, and ends as a suggestion once it is released.
TEST_F(TestKitTest, theAssistantWorksAgainstTheFakeServiceWithHeldAnswers)
{
    using Answer = vellory::testing::FakeAssistantService::Answer;
    auto& fake = useFakeAssistant();
    fake.script("/v1/actions",
        {Answer::hold(HTTPResponse {200, {{"Content-Type", "application/json"}},
            R"({"result":{"type":"suggestion","text":"Shorter."},"credits":{"charged":1,"balance":99}})"})});
    open(makeProject(
        "prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "A long line.")})}));
    auto& assistant = model->assistant();
    ASSERT_TRUE(assistant.isReady());

    assistant.runAction("tighten", "blk_aaaaaaaa");
    ASSERT_TRUE(fake.waitForRequests(1, 30s));
    EXPECT_EQ(assistant.running().at("blk_aaaaaaaa"), "Tighten");
    fake.release();
    ASSERT_TRUE(waitUntil([&] { return !assistant.isRunning("blk_aaaaaaaa"); }));
    ASSERT_EQ(block("blk_aaaaaaaa")->suggestions.size(), 1u);
    EXPECT_EQ(block("blk_aaaaaaaa")->suggestions[0].proposedText, "Shorter.");
    EXPECT_EQ(assistant.creditsLeft(), 99);
}

TEST_F(TestKitTest, theLargeProjectHasALongAndAShortSection)
{
    const auto made = vellory::testdata::makeLargeProjectWithEditorSections();
    EXPECT_EQ(findSection(made.project, made.longSectionID)->blocks.size(), 2000u);
    EXPECT_EQ(findSection(made.project, made.shortSectionID)->blocks.size(), 10u);
    EXPECT_EQ(made.project, vellory::testdata::makeLargeProjectWithEditorSections().project);
}

} // namespace
