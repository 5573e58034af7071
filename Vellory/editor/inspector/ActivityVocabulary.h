#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory::app {

// How the activity list speaks of a tool: its icon (a symbol name; none for the read/write rule),
// what a call did ("edited"), whether the name of the touched object follows, and what a failed
// call could not do (none for the generic "use …").
struct ToolWording {
    std::optional<std::string_view> symbol;
    std::string_view phrase;
    bool namesObject = false;
    std::optional<std::string_view> failedPhrase;
};

// The tool's wording; none for a tool the tables do not know. Built once, on first use. A call
// that passed one of the switches some tools have ("remove") has that switch's wording.
std::optional<ToolWording> toolWording(std::string_view tool, const std::vector<std::string>& switches = {});
// How many tools the tables know, and how many have a phrase of their own for a failed call.
std::size_t knownToolCount();
std::size_t failedPhraseCount();

} // namespace vellory::app
