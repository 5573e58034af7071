#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// How a stretch of block text is set once its inline Markdown is read.
struct InlineStyle {
    bool emphasis = false;
    bool strong = false;
    bool code = false;
    bool strikethrough = false;
    // The target of a link or autolink, as written (backslash escapes resolved); empty when none.
    std::string link {};

    friend bool operator==(const InlineStyle&, const InlineStyle&) = default;
};

// One stretch of the text without its markup, in one style.
struct InlineSpan {
    std::string text;
    InlineStyle style {};

    friend bool operator==(const InlineSpan&, const InlineSpan&) = default;
};

// The inline constructs of CommonMark in a block's text: backslash escapes, code spans, emphasis
// and strong emphasis with `*` and `_` (flanking rules and the rule of three; `_` never inside a
// word), `~~` strikethrough, inline links and autolinks. Block-level markers mean nothing here and
// stay, and white space and line breaks are kept exactly as written, so the text reads as typed.
// Markers that close nothing are kept as typed. Adjacent spans of one style are merged; an empty
// text gives no span.
std::vector<InlineSpan> parseInlineMarkdown(std::string_view text);

// The spans' texts, one after the other.
std::string plainText(const std::vector<InlineSpan>& spans);

} // namespace vellory
