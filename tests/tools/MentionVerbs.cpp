// The devtool's mention verbs: where story-bible entries are named in one section, and the mentions
// that no section links, each with the UTF-16 ranges of the names in their blocks, as JSON on standard
// output.

#include "platform/json/JSONValue.h"
#include "model/search/Mentions.h"
#include "model/tree/ProjectTree.h"
#include "tools/Devtool.h"

#include <algorithm>
#include <iostream>

namespace vellory::devtool {

namespace {

// A row of the mention finder, with the range of every name of the entry in the blocks it lists.
JSONValue json(const EntryMention& mention, const Project& project)
{
    JSONValue::Array ranges;
    for (const auto& blockID : mention.blockIDs) {
        const auto block = findBlock(project, blockID);
        if (!block)
            continue;
        for (const auto& match : Mentions::nameMatches(block->text, project, {})) {
            if (std::find(match.entryIDs.begin(), match.entryIDs.end(), mention.entryID)
                == match.entryIDs.end())
                continue;
            ranges.push_back(JSONValue::Object {{"blockID", blockID}, {"start", JSONValue(match.range.start)},
                {"end", JSONValue(match.range.end)}});
        }
    }
    return JSONValue::Object {{"entryID", mention.entryID}, {"sectionID", mention.sectionID},
        {"count", JSONValue(mention.count)}, {"blockIDs", JSONValue::stringArray(mention.blockIDs)},
        {"ranges", std::move(ranges)}};
}

void print(const std::vector<EntryMention>& mentions, const Project& project)
{
    JSONValue::Array array;
    for (const auto& mention : mentions)
        array.push_back(json(mention, project));
    std::cout << JSONValue(std::move(array)).prettyText() << '\n';
}

} // namespace

int mentions(std::span<char*> arguments)
{
    const Project project = readProject(arguments[0]);
    const auto section = findSection(project, arguments[1]);
    if (!section)
        throw ToolError {"No section of " + std::string(arguments[0]) + " has the identifier "
            + std::string(arguments[1]) + "."};
    print(Mentions::inSection(*section, project), project);
    return 0;
}

int unlinked(std::span<char*> arguments)
{
    const Project project = readProject(arguments[0]);
    print(Mentions::unlinkedInProject(project), project);
    return 0;
}

} // namespace vellory::devtool
