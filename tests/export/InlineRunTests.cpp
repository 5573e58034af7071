#include "export/InlineRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace vellory {

void PrintTo(const InlineRun& run, std::ostream* out)
{
    *out << "(\"" << run.text << "\"" << (run.bold ? " bold" : "") << (run.italic ? " italic" : "") << ")";
}

namespace {

InlineRun plain(std::string text)
{
    return {std::move(text), false, false};
}
InlineRun italic(std::string text)
{
    return {std::move(text), false, true};
}
InlineRun bold(std::string text)
{
    return {std::move(text), true, false};
}
InlineRun both(std::string text)
{
    return {std::move(text), true, true};
}

TEST(InlineRunTest, parsesTheMarksOfBoldAndItalic)
{
    const struct {
        std::string text;
        std::vector<InlineRun> runs;
    } cases[] = {
        {"a *b* c", {plain("a "), italic("b"), plain(" c")}},
        {"**bold** and ***both***", {bold("bold"), plain(" and "), both("both")}},
        {"2 * 3 * 4", {plain("2 * 3 * 4")}},
        {"**open", {plain("**open")}},
        {"\\*not\\*", {plain("*not*")}},
        {"****x****", {plain("****x****")}},
        {"*a **b** c*", {italic("a "), both("b"), italic(" c")}},
        {"no marks at all", {plain("no marks at all")}},
        {"", {}},
        // A closing run must follow a character that is not white space, line breaks included.
        {"*a *b*", {italic("a *b")}},
        {"*a\n* b*", {italic("a\n* b")}},
        // Runs of another length are skipped whole while looking for the closing one.
        {"*a **b*", {italic("a **b")}},
        // An escaped asterisk inside a mark is text and never closes it.
        {"*a\\*b*", {italic("a*b")}},
        {"a\\b", {plain("a\\b")}},
        {"trailing \\", {plain("trailing \\")}},
        {"*a**b*", {italic("a**b")}},
        {"*a* *b*", {italic("a"), plain(" "), italic("b")}},
        // A run opens only with a closing run of its own length; these stay text.
        {"***a* b**", {plain("***a* b**")}},
        // Bold inside bold and italic adds nothing, and runs of one style that meet are merged.
        {"***a **b** c***", {both("a b c")}},
        // An asterisk joined to a combining mark is one character, not a mark.
        {"*a*\u0301 b*", {italic("a*\u0301 b")}},
        {"*é*", {italic("é")}},
        {"*a\r\n* b*", {italic("a\r\n* b")}},
        {"*\U0001F600*", {italic("\U0001F600")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InlineRun::parse(c.text), c.runs) << c.text;
}

TEST(InlineRunTest, plainTextDropsTheMarks)
{
    EXPECT_EQ(InlineRun::plainText("The Long *Field*"), "The Long Field");
    EXPECT_EQ(InlineRun::plainText("2 * 3 \\* 4 ***x***"), "2 * 3 * 4 x");
    EXPECT_EQ(InlineRun::plainText(""), "");
}

TEST(InlineRunTest, longTextsFullOfMarksThatNeverCloseStayLinear)
{
    std::string unclosed;
    while (unclosed.size() < 200'000)
        unclosed += "*word **word ***word ";
    const auto start = std::chrono::steady_clock::now();
    const std::vector<InlineRun> runs = InlineRun::parse(unclosed);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], plain(unclosed));
    // Far beyond what one linear pass needs even under sanitizers; a quadratic search takes minutes.
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

} // namespace
} // namespace vellory
