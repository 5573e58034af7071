#pragma once

#include "mcp/tools/Param.h"
#include "mcp/tools/ToolArguments.h"
#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "platform/json/JSONValue.h"

#include <optional>
#include <string>
#include <vector>

namespace vellory {

// How the tools read the values several of them take: new blocks, story-bible attributes and beats,
// lists of names, and the element types of their array parameters.
class ArgumentRules {
public:
    // The new blocks a call passes as "content" (Markdown) or "blocks" (a list), each with a new ID.
    static std::vector<Block> blocksArgument(const ToolArguments& arguments);
    static Block blockFromItem(const JSONValue& item);
    static std::vector<EntryAttribute> attributesFromItems(const JSONValue::Array& items);
    // A beat keeps its ID only when the item names one of the entry's existing beats.
    static std::optional<PlotBeat> beatFromItem(
        const JSONValue& item, const std::vector<std::string>& existingBeatIDs);
    static std::vector<PlotBeat> beatsFromItems(
        const JSONValue::Array& items, const std::vector<std::string>& existingBeatIDs);
    // Trimmed, without empty names and exact repeats, in order.
    static std::vector<std::string> cleanNames(const std::vector<std::string>& names);
    // Refuses a picture when the author turned the project's pictures off.
    static void ensurePicturesAllowed(const Project& project);
    // Refuses new blocks that hold an illustration when the author turned pictures off.
    static void ensurePicturesAllowed(const Project& project, const std::vector<Block>& newBlocks);

    // Element types of array parameters, built once.
    static const ParamType& blockItemType();
    static const ParamType& attributeItemType();
    static const ParamType& beatItemType();

    // "project_id", optional: the project open in the app stands in for it.
    static Param projectIDParam();
};

} // namespace vellory
