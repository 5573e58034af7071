#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// Texts of records are equal when canonically equivalent: a name typed with a precomposed é equals
// the same name pasted with e and a combining accent. Equal bytes answer without normalising.
bool sameText(std::string_view a, std::string_view b);
bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b);
bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b);

} // namespace vellory
