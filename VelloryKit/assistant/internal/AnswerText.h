#pragma once

#include "platform/text/Text.h"

#include <optional>
#include <string>

namespace vellory {

// A text of the service's answer as the author sees it: trimmed of white space and newlines, and
// empty when the answer has none.
inline std::string trimmedAnswerText(const std::optional<std::string>& text)
{
    return text ? std::string(text::trimWhitespaceAndNewlines(*text)) : std::string();
}

} // namespace vellory
