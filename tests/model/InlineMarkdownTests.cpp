#include "model/markup/InlineMarkdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vellory;

// A compact picture of the spans: each span's text in brackets, after its style letters
// (e italic, s strong, c code, x struck, l link), e.g. "s[word] [ then]".
std::string shape(const std::vector<InlineSpan>& spans)
{
    std::string out;
    for (const auto& span : spans) {
        if (!out.empty())
            out += ' ';
        const auto& style = span.style;
        if (style.emphasis)
            out += 'e';
        if (style.strong)
            out += 's';
        if (style.code)
            out += 'c';
        if (style.strikethrough)
            out += 'x';
        if (!style.link.empty())
            out += "l(" + style.link + ")";
        out += '[' + span.text + ']';
    }
    return out;
}

struct Case {
    const char* markdown;
    const char* spans;
};

class InlineMarkdownCases : public ::testing::TestWithParam<Case> {};

TEST_P(InlineMarkdownCases, givesTheSpansAsWritten)
{
    EXPECT_EQ(shape(parseInlineMarkdown(GetParam().markdown)), GetParam().spans) << GetParam().markdown;
}

INSTANTIATE_TEST_SUITE_P(InlineMarkdown, InlineMarkdownCases,
    ::testing::Values(
        // Emphasis and strong emphasis.
        Case {"a **word**", "[a ] s[word]"}, Case {"*it* and _it_", "e[it] [ and ] e[it]"},
        Case {"***both***", "es[both]"}, Case {"**bold *and* more**", "s[bold ] es[and] s[ more]"},
        Case {"*a **b** c*", "e[a ] es[b] e[ c]"}, Case {"__strong__", "s[strong]"},
        // Underscores inside a word stay; asterisks inside a word still mark.
        Case {"snake_case_name", "[snake_case_name]"}, Case {"in*side*word", "[in] e[side] [word]"},
        Case {"_a_b", "[_a_b]"},
        // Markers that close nothing, or do not flank a word, stay as typed.
        Case {"**unclosed", "[**unclosed]"}, Case {"*open", "[*open]"}, Case {"a * b * c", "[a * b * c]"},
        Case {"**a*", "[*] e[a]"}, Case {"*a**", "e[a] [*]"}, Case {"2 * 3 = 6", "[2 * 3 = 6]"},
        // The rule of three.
        Case {"*foo**bar**baz*", "e[foo] es[bar] e[baz]"},
        // Strikethrough needs two tildes.
        Case {"~~gone~~", "x[gone]"}, Case {"~one~", "[~one~]"}, Case {"~~~three~~~", "[~~~three~~~]"},
        // Code spans: literal inside, one space trimmed from both sides, unmatched runs kept.
        Case {"`code`", "c[code]"}, Case {"`*not em*`", "c[*not em*]"}, Case {"`` a`b ``", "c[a`b]"},
        Case {"` `", "c[ ]"}, Case {"`open", "[`open]"}, Case {"``a`", "[``a`]"},
        // Backslash escapes.
        Case {"\\*", "[*]"}, Case {"\\*not\\*", "[*not*]"}, Case {"a\\b", "[a\\b]"}, Case {"\\\\", "[\\]"},
        Case {"\\`x`", "[`x`]"},
        // Links and autolinks.
        Case {"[a](https://x)", "l(https://x)[a]"}, Case {"see [the *site*](https://x.org/a_(b))",
                                                            "[see ] l(https://x.org/a_(b))[the ] el(https://x.org/a_(b))[site]"},
        Case {"[a](<https://x y>)", "l(https://x y)[a]"}, Case {"[a](https://x \"Title\")", "l(https://x)[a]"},
        Case {"[a] (https://x)", "[[a] (https://x)]"}, Case {"[a](https://x", "[[a](https://x]"},
        Case {"[no link]", "[[no link]]"}, Case {"<https://x.org/p>", "l(https://x.org/p)[https://x.org/p]"},
        Case {"<ann@example.com>", "l(mailto:ann@example.com)[ann@example.com]"},
        Case {"<not a link>", "[<not a link>]"}, Case {"[[a](https://in)](https://out)", "[[] l(https://in)[a] [](https://out)]"},
        // White space is kept exactly; block markers mean nothing.
        Case {"two  spaces  kept ", "[two  spaces  kept ]"}, Case {"line\nbreak", "[line\nbreak]"},
        Case {"# not a heading", "[# not a heading]"}, Case {"- not a list", "[- not a list]"},
        Case {"> not a quote", "[> not a quote]"}, Case {"café *été*", "[café ] e[été]"},
        Case {"“*quoted*”", "[“] e[quoted] [”]"}, Case {"", ""}));

TEST(InlineMarkdown, plainTextJoinsTheSpans)
{
    EXPECT_EQ(plainText(parseInlineMarkdown("a **b** `c` [d](https://e) \\*")), "a b c d *");
}

TEST(InlineMarkdown, pathologicalInputStaysLinear)
{
    // Thousands of markers that never match, and deep nesting, parse at once.
    std::string unmatched = "``";
    for (int i = 0; i < 20000; ++i)
        unmatched += "*a [b _c ";
    EXPECT_TRUE(plainText(parseInlineMarkdown(unmatched)) == unmatched);
    std::string nested;
    for (int i = 0; i < 5000; ++i)
        nested += "*a ";
    nested += "x";
    for (int i = 0; i < 5000; ++i)
        nested += " a*";
    EXPECT_EQ(parseInlineMarkdown(nested).size(), 1u);
}

TEST(InlineMarkdown, invalidUTF8IsKeptAsItIs)
{
    const std::string broken = "\xff*a*\xc3";
    EXPECT_EQ(plainText(parseInlineMarkdown(broken)), "\xff" "a\xc3");
}

} // namespace
