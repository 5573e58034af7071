#include "mcp/tools/BlockParser.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace vellory;

// Each block as kind and text, "|" between blocks: "heading:Title|paragraph:Body".
std::string shape(const std::vector<Block>& blocks)
{
    std::string text;
    for (const Block& block : blocks) {
        if (!text.empty())
            text += "|";
        text += std::string(rawValue(block.kind)) + ":" + std::string(block.text.str());
    }
    return text;
}

TEST(BlockParser, ChunksBecomeParagraphsHeadingsQuotesAndSceneBreaks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\n\r\n  \n", ""},
        {"One line.", "paragraph:One line."},
        {"First\nSecond", "paragraph:First|paragraph:Second"},
        {"First\nSecond\n\nThird", "paragraph:First\nSecond|paragraph:Third"},
        {"First\r\nSecond\r\n\r\nThird", "paragraph:First\nSecond|paragraph:Third"},
        {"First\rSecond\r\rThird", "paragraph:First\nSecond|paragraph:Third"},
        {"  indented\n\n  kept  \n", "paragraph:indented|paragraph:kept"},
        // A blank line holds only spaces and tabs; it separates chunks.
        {"a\n \t \nb", "paragraph:a|paragraph:b"},
        // A heading and the line after it, in one chunk or in two.
        {"# Title\nBody\n\nMore", "heading:Title|paragraph:Body|paragraph:More"},
        {"# Title\nBody", "heading:Title|paragraph:Body"},
        {"###### Six  ", "heading:Six"},
        {"#   Spaced \t", "heading:Spaced"},
        {"####### Seven", "paragraph:####### Seven"},
        {"#Word", "paragraph:#Word"},
        {"# ", "paragraph:#"},
        {"#  \nx", "paragraph:#|paragraph:x"},
        {"# A\n## B\n### C\n\nD", "heading:A|heading:B|heading:C|paragraph:D"},
        {"# A\n***\n\nB", "heading:A|scene_break:|paragraph:B"},
        {"# A\n> q\n\nB", "heading:A|quote:q|paragraph:B"},
        // Scene breaks: three or more of one marker, white space anywhere.
        {"***", "scene_break:"},
        {"* * *", "scene_break:"},
        {"---", "scene_break:"},
        {"- - -", "scene_break:"},
        {"###", "scene_break:"},
        {"# # #", "scene_break:"},
        {"## #", "scene_break:"},
        {"*\n*\n*", "paragraph:*|paragraph:*|paragraph:*"},
        {"*\n*\n*\n\nx", "scene_break:|paragraph:x"},
        {"*\u00a0*\u2003*", "scene_break:"},
        {"**", "paragraph:**"},
        {"--", "paragraph:--"},
        {"*-*", "paragraph:*-*"},
        // Quotes: every line starts with ">", which goes with one following space.
        {"> One\n>Two\n\nx", "quote:One\nTwo|paragraph:x"},
        {"> One\n>Two", "quote:One|quote:Two"},
        {">\ttab\n>\n>  two\n\nx", "quote:\ttab\n\n two|paragraph:x"},
        {"> One\n  > Two\n\nx", "paragraph:> One\n  > Two|paragraph:x"},
        // Emphasis and lists are kept as typed.
        {"*Soft* and **loud**\n- item\n\nx", "paragraph:*Soft* and **loud**\n- item|paragraph:x"},
    };
    for (const auto& [markdown, expected] : cases)
        EXPECT_EQ(shape(BlockParser::parse(markdown)), expected) << markdown;
}

TEST(BlockParser, EveryBlockIsNew)
{
    const auto blocks = BlockParser::parse("# A\n\nB\n\n***\n\n> C");
    std::set<std::string> ids;
    for (const Block& block : blocks) {
        EXPECT_TRUE(block.id.starts_with("blk_"));
        ids.insert(block.id);
        EXPECT_TRUE(block.comments.empty() && block.suggestions.empty());
        EXPECT_FALSE(block.image || block.shape);
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST(BlockParser, HelpersAnswerForOneChunkOrLine)
{
    EXPECT_EQ(BlockParser::chunks("a\r\nb\n\n\n c \n"), (std::vector<std::string> {"a\nb", "c"}));
    EXPECT_EQ(BlockParser::headingText("## Two words "), "Two words");
    EXPECT_EQ(BlockParser::headingText("##"), std::nullopt);
    EXPECT_TRUE(BlockParser::isSceneBreak(" -\n-\t- "));
    EXPECT_FALSE(BlockParser::isSceneBreak("-*-"));
    EXPECT_EQ(shape(BlockParser::parseChunk("# A\n# # #")), "heading:A|scene_break:");
}

// Shapes whose naive parse is quadratic, or recursive per heading, which would take minutes or
// overflow the stack here; bench_tools measures the speed.
TEST(BlockParser, LargeInputsParseInOnePass)
{
    EXPECT_EQ(BlockParser::parse(std::string(1'000'000, 'x')).size(), 1u);
    EXPECT_TRUE(BlockParser::parse(std::string(100'000, '\n')).empty());
    std::string headings = "Intro\n\n";
    for (int i = 0; i < 100'000; ++i)
        headings += "# #\n";
    headings += "# x";
    const auto blocks = BlockParser::parse(headings);
    ASSERT_EQ(blocks.size(), 100'002u);
    EXPECT_EQ(blocks[1].text, "#");
    EXPECT_EQ(blocks.back().text, "x");
}

} // namespace
