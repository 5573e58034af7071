#include "model/records/DisplayText.h"

namespace vellory {

std::string untitled(std::string_view kindLabel)
{
    std::string name = "Untitled ";
    // The labels are plain ASCII; the locale's lower-casing must not apply.
    for (char c : kindLabel)
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return name;
}

} // namespace vellory
