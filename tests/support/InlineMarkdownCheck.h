#pragma once

#include "model/markup/InlineMarkdown.h"
#include "platform/text/Text.h"

#include <string>
#include <string_view>

namespace vellory::testing {

// What must hold for any text read as inline Markdown: no empty span, neighbours differ in style,
// the markup only ever takes characters away, valid UTF-8 stays valid, and a text without a
// character that can open markup reads back as one plain span. Empty when all hold.
inline std::string checkInlineMarkdown(std::string_view text)
{
    const std::vector<InlineSpan> spans = parseInlineMarkdown(text);
    for (std::size_t index = 0; index < spans.size(); ++index) {
        if (spans[index].text.empty())
            return "an empty span at " + std::to_string(index);
        if (index > 0 && spans[index].style == spans[index - 1].style)
            return "spans " + std::to_string(index - 1) + " and " + std::to_string(index) + " share a style";
    }
    const std::string plain = plainText(spans);
    if (plain.size() > text.size())
        return "the plain text is longer than the text";
    if (text::isValidUTF8(text) && !text::isValidUTF8(plain))
        return "valid UTF-8 read back as invalid";
    if (text.find_first_of("\\`*_~[]<>!") == std::string_view::npos) {
        if (text.empty() ? !spans.empty() : spans.size() != 1 || spans[0].text != text || spans[0].style != InlineStyle {})
            return "a text without markup did not read back as itself";
    }
    return {};
}

} // namespace vellory::testing
