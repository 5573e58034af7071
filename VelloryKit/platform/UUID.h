#pragma once

#include <string>

namespace vellory {

enum class LetterCase { lower, upper };

// A new random version-4 UUID from the secure random source, in its 36-character text form
// (8-4-4-4-12 hexadecimal digits): MCP sessions and the activity log write it in lower case, the
// assistant's request_id in upper case.
std::string randomUUID(LetterCase letterCase);
// The same from this thread's batched pool of secure random bytes (RandomPool), for identifiers
// made often, such as one for every tool call's activity entry.
std::string pooledRandomUUID(LetterCase letterCase);

} // namespace vellory
