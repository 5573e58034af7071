#pragma once

#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Comment.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "model/records/SectionLayout.h"
#include "model/records/Suggestion.h"
#include "model/time/Instant.h"
#include "platform/json/JSONValue.h"

#include <optional>
#include <string>
#include <vector>

namespace vellory {

// How the tools show the library's objects to a client, as JSON.
class ToolRenderings {
public:
    // Compact: a member whose value would be empty, zero, false or absent is left out.
    // A moment in ISO 8601 in UTC, to the second.
    static JSONValue instantJSON(Instant instant);
    static JSONValue outlineJSON(const Section& section);
    static JSONValue layoutJSON(const SectionLayout& layout);
    static JSONValue blockJSON(
        const Block& block, bool includeResolved, const std::optional<JSONValue>& picture);
    static JSONValue commentJSON(const Comment& comment, const std::optional<std::string>& blockID,
        const std::optional<std::string>& sectionID);
    static JSONValue suggestionJSON(const Suggestion& suggestion, const Block& block,
        const std::optional<std::string>& sectionID, bool withBlock);
    static JSONValue entrySummaryJSON(const CodexEntry& entry, const Project& project);
    static JSONValue attributesJSON(const std::vector<EntryAttribute>& attributes);
    static JSONValue beatsJSON(const std::vector<PlotBeat>& beats);
};

} // namespace vellory
