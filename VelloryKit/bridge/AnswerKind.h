#pragma once

#include <optional>
#include <string_view>

namespace vellory {

// What an answer of the application is, told at a glance of its compact text, so that the bridge
// can hand it on as it came.
enum class AnswerKind { result, toolList, error };

// No line feed, carriage return, U+0085, U+2028 or U+2029, which some readers take for line ends.
bool isOneLine(std::string_view text);

// A JSON-RPC result (a tool list among them) or error; none when that cannot be told at a glance
// (the full reading then decides) or when the text is not UTF-8.
std::optional<AnswerKind> answerKind(std::string_view line);

} // namespace vellory
