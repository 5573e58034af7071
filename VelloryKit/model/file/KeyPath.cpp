/*
 * Builds the text of a key path, outermost parent first, and puts it in front of a problem's
 * description.
 */
#include "model/file/KeyPath.h"

#include <charconv>

namespace vellory {

std::string KeyPath::text() const
{
    std::string text = parent_ ? parent_->text() : std::string();
    if (isIndex_) {
        // Room enough for a 64-bit index, which has at most 20 digits.
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, index_).ptr;
        text.push_back('[');
        text.append(digits, end);
        text.push_back(']');
    } else if (!key_.empty()) {
        // No point goes before the first name: "sections", index 2 and "kind" give
        // "sections[2].kind".
        if (!text.empty())
            text.push_back('.');
        text.append(key_);
    }
    return text;
}

std::string KeyPath::describe(std::string_view problem) const
{
    auto path = text();
    if (path.empty())
        return std::string(problem);
    return path + ": " + std::string(problem);
}

} // namespace vellory
